#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SearchRecord.h"

struct stat;

namespace dw {

// Why a search has no directory open, as far as the user is concerned: the
// system refused (error() gives the errno), a symbolic link stands where the
// directory was (links are never followed, so there is nothing to open), or
// another directory stands where the one opened before was.
enum class SearchProblem { None, Error, SymbolicLink, Replaced };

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
    // Searches the subdirectory name of the directory that parent has open,
    // reached from parent's descriptor only: never by its whole path again, and
    // never through a link that has taken its place. path is its full path, for
    // the records' sake. A parent without a descriptor (released) has nothing to
    // open from: the search fails with EBADF.
    DirectorySearch(const DirectorySearch& parent, const std::string& name, const std::string& path,
                    std::uint8_t mask);
    ~DirectorySearch();
    DirectorySearch(DirectorySearch&& other) noexcept;
    DirectorySearch& operator=(DirectorySearch&& other) noexcept;
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;

    // 0 when the directory could be opened, otherwise the errno of the failure.
    int error() const { return error_; }
    // The directory that was opened (not necessarily what its path names by
    // now); unknown when it is not open.
    ObjectIdentity identity() const;
    // What error() means to the user; None while all is well.
    SearchProblem problem() const { return problem_; }
    // The first errno of an entry that was listed but could not be looked at
    // (other than one that vanished): the directory was read, not all of it.
    int lookupError() const { return lookupError_; }
    // Whether the search holds its directory open.
    bool isOpen() const { return fd_ >= 0; }
    // The directory that was opened, as its descriptor says (a name can change
    // hands; the descriptor cannot).
    std::uint64_t device() const { return device_; }
    std::uint64_t inode() const { return inode_; }

    // Fills the record's size, time, date, attributes and identity from what
    // lstat said; the name is the caller's.
    static void fillFromStat(SearchRecord& out, const struct ::stat& st, std::uint8_t attributes);

    // "." and ".." are not yielded even when the mask asks for directories: a
    // walk that only skips them saves two look-ups per directory.
    void skipSelfAndParent() { skipSpecial_ = true; }

    // Fills out with the next entry; false at the end, or on a read error (then
    // error() tells which).
    bool next(SearchRecord& out);

    // Closes the directory once its entries are read. A walk keeps one open
    // directory per level to open the next level from; a very deep walk gives
    // some of them up rather than run out of descriptors.
    void releaseDirectory();
    // Opens a released directory again from parent's descriptor, to open its
    // subdirectories from; its entries are not read again. True when the
    // directory that name leads to now is the very one this search had open;
    // otherwise the search stays closed and problem() says why.
    bool reopen(const DirectorySearch& parent, const std::string& name);

private:
    void openAt(int parentFd, const std::string& name, int flags);
    // Sets problem_ after a failed open of name below parentFd.
    void explainFailure(int parentFd, const std::string& name);
    // Points entry_ at the next raw entry, reading more when needed; false at
    // the end or on an error.
    bool nextRaw();
    std::uint32_t storedBits(int directoryFd, const char* name, std::uint64_t device);

    int fd_ = -1;
    // Raw entries as the kernel returns them; freed at the end of the
    // directory, so that the open levels of a walk hold no buffers.
    std::unique_ptr<char[]> buffer_;
    std::size_t filled_ = 0;
    std::size_t offset_ = 0;
    bool finished_ = false;
    // The directory and a "/" unless it ends in one; each entry's name is put
    // after it in turn, so a full path costs no allocation per entry.
    std::string directory_;
    std::size_t prefixLength_ = 0;
    std::uint8_t mask_ = 0;
    bool skipSpecial_ = false;
    int error_ = 0;
    SearchProblem problem_ = SearchProblem::None;
    int lookupError_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    // The last device that answered that it keeps no user attributes: its other
    // entries are not asked again.
    std::uint64_t noXattrDevice_ = 0;
    bool noXattrKnown_ = false;
};

}  // namespace dw
