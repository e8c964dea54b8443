/*
 * Reads a ListBox's lines back as names, relative paths or line numbers, and finds a catalogue
 * entry by name, so tests can compare a listing with plain strings. The list is only read, never
 * changed.
 */
#include "support/ListLines.h"

#include <gtest/gtest.h>

namespace dw::test {

std::vector<std::string> names(const ListBox& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.count(); ++i) out.emplace_back(list.entryAt(i)->name());
    return out;
}

std::vector<std::string> selectedNames(const ListBox& list) {
    std::vector<std::string> out;
    // selectedLines gives line numbers, and each one is mapped back to its entry's name.
    for (std::size_t line : list.selectedLines()) out.emplace_back(list.entryAt(line)->name());
    return out;
}

std::vector<std::string> relativePaths(const ListBox& list, const std::string& root) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const FileEntry* e = list.entryAt(i);
        // root must be a prefix of every entry's path. For root "/r", a path "/r/sub" leaves
        // "/sub" and gives "sub/x.txt", while "/r" leaves "" and gives "x.txt".
        const std::string dir = e->path().substr(root.size());
        out.push_back((dir.empty() ? "" : dir.substr(1) + "/") + std::string(e->name()));
    }
    return out;
}

long lineOf(const ListBox& list, std::string_view name, std::size_t from) {
    for (std::size_t i = from; i < list.count(); ++i) {
        // The names must match exactly, case included.
        if (list.entryAt(i)->name() == name) return static_cast<long>(i);
    }
    return -1;
}

long lineOfPath(const ListBox& list, const std::string& fullPath) {
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (list.entryAt(i)->fullPath() == fullPath) return static_cast<long>(i);
    }
    return -1;
}

FileEntry* entryNamed(FileCatalogue& catalogue, std::string_view name) {
    auto walk = catalogue.walk(true);
    while (FileEntry* e = walk.next()) {
        if (e->name() == name) return e;
    }
    // ADD_FAILURE marks the test failed but lets it go on, so the caller must still handle
    // nullptr.
    ADD_FAILURE() << name << " is not in the catalogue";
    return nullptr;
}

}  // namespace dw::test
