#pragma once
#include <sys/stat.h>

#include "catalogue/FileEntry.h"
#include "platform/PathResolver.h"

namespace dw {

// Finds a listed entry on disk again before anything is done to it: its
// directory from the scan's top, one real directory at a time and never
// through a link (PathResolver), and then its name in that directory, which
// must still hold the object the scan recorded (device, inode and kind).
//
// The directory it found stays open for the next entry of the same directory.
class EntryLocator {
public:
    using Status = PathResolver::Status;
    using Result = PathResolver::Result;

    // Found: directoryFd() holds the entry's name and found describes the
    // object, which is the one listed. Changed: found describes what is there
    // now when the name itself was looked at (found.st_mode is 0 when the
    // directory on the way had changed already).
    Result locate(const FileEntry& entry, struct stat& found);
    // The entry's directory after a locate that got as far as its name.
    int directoryFd() const { return resolver_.directoryFd(); }
    // Closes the directory kept open.
    void forget() { resolver_.forget(); }

private:
    PathResolver resolver_;
};

}  // namespace dw
