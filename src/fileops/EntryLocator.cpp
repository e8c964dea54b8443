/*
 * Finds a list entry on disk by opening its directory through the resolver, checked against the
 * stored directory identity, then looking up the entry's name there against the entry's own
 * identity.
 */
#include "fileops/EntryLocator.h"

#include <cstring>
#include <string>

namespace dw {

EntryLocator::Result EntryLocator::locate(const FileEntry& entry, struct stat& found) {
    std::memset(&found, 0, sizeof found);
    const SharedPath& directory = entry.sharedPath();
    const Result where =
        resolver_.openDirectory(directory.text(), directory.topLength(), directory.identity());
    // Any status other than Found from opening the directory is returned as it is, and found then
    // stays all zeros.
    if (where.status != Status::Found) return where;
    const std::string name(entry.name());
    return PathResolver::lookAt(resolver_.directoryFd(), name.c_str(), entry.identity(), found);
}

}  // namespace dw
