#pragma once
#include <cstdint>
#include <string>

#include "platform/DirectorySearch.h"
#include "platform/DosDateTime.h"
#include "platform/SearchRecord.h"

namespace dw {

// The program's one road to the file system. The current directory is state of
// this object, never the process's: tests and several windows can work side by
// side. Every operation that fails returns the errno value and leaves it in
// lastError(); 0 means success.
class FileServices {
public:
    // Starts in the process's working directory (or "/" when that is unknown).
    FileServices();
    explicit FileServices(std::string currentDirectory);

    // Absolute, without a trailing "/" except for the root itself.
    const std::string& currentDirectory() const { return current_; }
    // Relative paths are taken from the current directory; the result is made
    // lexically normal ("." and ".." and repeated slashes resolved). The target
    // must be a directory that can be searched.
    int changeDirectory(const std::string& path);
    // path resolved against the current directory, lexically normalised.
    std::string absolutePath(const std::string& path) const;

    // find-first over a directory (relative to the current directory).
    DirectorySearch search(const std::string& directory, std::uint8_t mask) const;
    // One-path look-up: the record of the entry that path names itself, when the
    // mask allows it (ENOENT otherwise).
    int findPath(const std::string& path, std::uint8_t mask, SearchRecord& out);

    // Removal by path. Deleting what the user listed goes through
    // PathResolver instead, which also checks that it is the listed object.
    int removeFile(const std::string& path);
    // Refuses the current directory with EBUSY, as removing it would leave the
    // services without a place to stand.
    int removeDirectory(const std::string& path);

    // Read-only from the owner's write permission, hidden from a leading dot or
    // the stored bits, system for anything that is not a regular file, directory
    // or symbolic link, directory, archive from the stored bits.
    int getAttributes(const std::string& path, std::uint8_t& attributes);
    // Sets read-only, hidden, system and archive as given (directory is ignored).
    int setAttributes(const std::string& path, std::uint8_t attributes);

    struct FreeSpace {
        std::uint64_t availableUnits = 0;
        std::uint64_t totalUnits = 0;
        std::uint64_t unitBytes = 0;  // allocation unit (fragment size)
        std::uint64_t sectorBytes = 512;
    };
    // Free space of the file system that holds path ("" = the current directory).
    int freeSpace(const std::string& path, FreeSpace& out);

    static CalendarDate currentDate();

    int lastError() const { return lastError_; }
    // The C library's English text for an error number.
    static std::string errorText(int error);

private:
    int fail(int error);
    int removeName(const std::string& full, int flags);

    std::string current_;
    int lastError_ = 0;
};

}  // namespace dw
