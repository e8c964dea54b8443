#pragma once
#include <cstdint>
#include <string>

#include "platform/DosAttributes.h"
#include "platform/ObjectIdentity.h"

namespace dw {

// One result of a directory search or a one-path look-up. The name is the real
// name as the kernel gives it (a byte string, not necessarily valid UTF-8).
struct SearchRecord {
    std::string name;
    std::uint64_t size = 0;  // 0 for directories
    std::uint16_t time = 0;  // packed, see DosDateTime.h
    std::uint16_t date = 0;
    std::uint8_t attributes = 0;
    // Identity of the entry itself (links are not followed); lets a walk notice a
    // directory it is already inside, and a removal notice that the name no
    // longer holds what was listed.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint8_t type = 0;  // see ObjectIdentity

    ObjectIdentity identity() const { return {device, inode, type}; }

    bool isDirectory() const { return (attributes & attr::Directory) != 0; }
    // Whether a search with this attribute mask yields the entry: directories
    // need the directory bit, hidden and system entries theirs.
    static bool maskAllows(std::uint8_t mask, std::uint8_t attributes) {
        return !(((attributes & attr::Directory) != 0 && (mask & attr::Directory) == 0) ||
                 ((attributes & attr::Hidden) != 0 && (mask & attr::Hidden) == 0) ||
                 ((attributes & attr::System) != 0 && (mask & attr::System) == 0));
    }
    // "." and "..": the directory itself and its parent, never real entries.
    bool isSelfOrParent() const { return name == "." || name == ".."; }
};

}  // namespace dw
