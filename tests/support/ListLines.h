#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/FileCatalogue.h"
#include "listing/ListBox.h"

namespace dw::test {

// The names of the displayed lines, top to bottom.
std::vector<std::string> names(const ListBox& list);
// The names of the selected lines, top to bottom.
std::vector<std::string> selectedNames(const ListBox& list);
// Each line as its path relative to root: "sub/x.txt", or "x.txt" for an
// entry of root itself.
std::vector<std::string> relativePaths(const ListBox& list, const std::string& root);
// The first line at or after from whose entry has this name, or -1.
long lineOf(const ListBox& list, std::string_view name, std::size_t from = 0);
// The line of the entry with this full path, or -1.
long lineOfPath(const ListBox& list, const std::string& fullPath);
// The catalogue's first entry of this name; a test failure and nullptr when
// there is none.
FileEntry* entryNamed(FileCatalogue& catalogue, std::string_view name);

}  // namespace dw::test
