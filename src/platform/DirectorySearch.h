#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/SearchRecord.h"

struct stat;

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

    // Fills the record's size, time, date, attributes and identity from what
    // lstat said; the name is the caller's.
    static void fillFromStat(SearchRecord& out, const struct ::stat& st, std::uint8_t attributes);

    // "." and ".." are not yielded even when the mask asks for directories: a
    // walk that only skips them saves two look-ups per directory.
    void skipSelfAndParent() { skipSpecial_ = true; }

    // Fills out with the next entry; false at the end, or on a read error (then
    // error() tells which).
    bool next(SearchRecord& out);

private:
    void close();
    std::uint32_t storedBits(int directoryFd, const char* name, std::uint64_t device);

    void* dir_ = nullptr;  // DIR*
    // The directory and a "/" unless it ends in one; each entry's name is put
    // after it in turn, so a full path costs no allocation per entry.
    std::string directory_;
    std::size_t prefixLength_ = 0;
    std::uint8_t mask_ = 0;
    bool skipSpecial_ = false;
    int error_ = 0;
    // The last device that answered that it keeps no user attributes: its other
    // entries are not asked again.
    std::uint64_t noXattrDevice_ = 0;
    bool noXattrKnown_ = false;
};

}  // namespace dw
