#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ObjectIdentity.h"

namespace dw {

// Finds a directory of a listed tree again, so that a name inside it can be
// checked and removed on its descriptor (fstatat, unlinkat), never through a
// whole path.
//
// A listed directory's path has two parts. The top is where the scan started:
// the user's own way to the tree, opened as it is given, links included. Below
// the top every component was a real directory when the scan walked it, so it
// is walked again one real directory at a time and a link there is refused,
// never followed: openat2 with RESOLVE_NO_SYMLINKS where the kernel has it,
// otherwise openat with O_NOFOLLOW per component. Neither has a length limit
// for the whole path. When the directory's identity was recorded, the
// directory found must be that very object.
//
// The last directory found is kept open for the next look-up of the same
// directory (Delete All goes through many files of one directory in a row).
// It is used again only while its path still leads to it: one lstat of the
// path must find the same object, otherwise it is looked up afresh.
class PathResolver {
public:
    enum class Status {
        Found,    // the directory, or the name, holds what was listed
        Gone,     // nothing of that name, or a directory on the way is gone
        Changed,  // something else is there: another object, a link or a
                  // file where a directory was listed
        Failed,   // it could not be looked at; error says why
    };
    struct Result {
        Status status = Status::Failed;
        // The errno behind the status; 0 when an object was found but another
        // one than listed.
        int error = 0;
    };

    PathResolver() = default;
    ~PathResolver();
    PathResolver(const PathResolver&) = delete;
    PathResolver& operator=(const PathResolver&) = delete;

    // Opens directory (absolute, normalised), whose first topLength bytes are
    // the top. On Found, directoryFd() is an O_PATH descriptor of it, owned by
    // the resolver until the next call or forget().
    Result openDirectory(const std::string& directory, std::size_t topLength,
                         const ObjectIdentity& expected);
    int directoryFd() const { return fd_; }
    // Closes the kept directory.
    void forget();

    // What name inside the open directory is now, without following a link:
    // Found when it is the expected object (any object when nothing was
    // recorded), with found filled in.
    static Result lookAt(int directoryFd, const char* name, const ObjectIdentity& expected,
                         struct stat& found);

    // Opens a directory by a path that may pass through links (the caller's
    // own path), in pieces when it is longer than the kernel takes at once.
    // An O_PATH descriptor, or -1 with errno set.
    static int openFollowing(const std::string& path);

    // The mount that an open object belongs to. false where the kernel cannot
    // tell (statx without STATX_MNT_ID); then only devices can be compared.
    static bool mountId(int fd, std::uint64_t& id);

    // Tests turn openat2 off to run the walk by components.
    static void allowOpenat2(bool allowed);

private:
    Result resolve(const std::string& directory, std::size_t topLength);
    Result keep(int fd, const std::string& directory, std::size_t topLength);

    int fd_ = -1;
    std::string path_;
    std::size_t topLength_ = 0;
    ObjectIdentity identity_;
    // The last top found to pass through a link, which the whole path cannot.
    std::string linkedTop_;
};

}  // namespace dw
