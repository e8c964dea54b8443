#pragma once
#include <cstdint>
#include <string>

#include "platform/SearchRecord.h"

namespace dw {

// The find-first / find-next pair over one directory. Entries come in the order
// the directory returns them. An entry is yielded when the mask allows it:
// directories (and "." and "..") only with attr::Directory in the mask, hidden
// entries only with attr::Hidden, system entries only with attr::System.
// Symbolic links are never followed; a link is reported as what it is.
// An entry that vanishes between reading the directory and looking at it is
// skipped; the search carries on.
class DirectorySearch {
public:
    DirectorySearch(const std::string& directory, std::uint8_t mask);
    ~DirectorySearch();
    DirectorySearch(DirectorySearch&& other) noexcept;
    DirectorySearch& operator=(DirectorySearch&& other) noexcept;
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;

    // 0 when the directory could be opened, otherwise the errno of the failure.
    int error() const { return error_; }

    // Fills out with the next entry; false at the end, or on a read error (then
    // error() tells which).
    bool next(SearchRecord& out);

private:
    void close();

    void* dir_ = nullptr;  // DIR*
    std::string directory_;
    std::uint8_t mask_ = 0;
    int error_ = 0;
};

}  // namespace dw
