#pragma once
#include <cstddef>
#include <vector>

namespace dw {

class FileEntry;

// A hash set of entries by identity (exact path and name), so that the
// catalogue finds the entry of a file in constant time however many entries are
// equal in the catalogue order (a thousand copies of one LICENSE file). Open
// addressing with linear probing: one pointer per slot.
class IdentityTable {
public:
    FileEntry* find(const FileEntry& like) const;
    // Inserts unless an entry of the same file is present; returns that entry
    // then, nullptr after inserting.
    FileEntry* insert(FileEntry* entry);
    // Removes the entry of the same file; returns it, or nullptr.
    FileEntry* erase(const FileEntry& like);
    void clear();
    // Room for this many entries without growing.
    void reserve(std::size_t entries);
    std::size_t size() const { return size_; }

private:
    static std::size_t hashOf(const FileEntry& entry);
    std::size_t slotOf(const FileEntry& like) const;  // its slot, or the empty slot it would take
    void grow();
    void rehash(std::size_t size);

    std::vector<FileEntry*> slots_;
    std::size_t size_ = 0;
};

}  // namespace dw
