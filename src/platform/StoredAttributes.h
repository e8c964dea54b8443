#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DosAttributes.h"

namespace dw {

// The attribute bits that the name and the mode cannot express (hidden, system,
// archive) live in the extended attribute user.DOSATTRIB as the text "0x" and hex
// digits. Samba reads that leading text first and may keep more after it (a NUL
// and a binary record), so only the leading number counts.
namespace storedattr {

inline constexpr const char* XattrName = "user.DOSATTRIB";
// The bits this program keeps in the extended attribute.
inline constexpr std::uint8_t Managed = attr::Hidden | attr::System | attr::Archive;

// The number at the start of a stored value; false when the value does not begin
// with "0x" and at least one hex digit or the number does not fit 32 bits.
bool parse(const char* data, std::size_t length, std::uint32_t& value);

// Reads the stored number of path itself (a link is not followed). 0 on success;
// otherwise the errno: ENODATA when there is none or it is unreadable as a
// number, ENOTSUP when the file system keeps no user attributes.
int read(const char* path, std::uint32_t& value);
// The same for a name inside an open directory, for paths too long to pass whole.
int readAt(int directoryFd, const char* name, std::uint32_t& value);
// The same for a name inside an open directory without opening the entry or
// walking its path (getxattrat); ENOSYS where the kernel does not have that
// call, and then the caller falls back on read.
int readRelative(int directoryFd, const char* name, std::uint32_t& value);
// Stores value as "0x" and lower-case hex digits; a value of 0 removes the
// attribute, since no stored bits and no attribute mean the same.
int write(const char* path, std::uint32_t value);

// The stored bytes as they are, so that a change that has to be undone can put
// back whatever was there, Samba's record included. 0, ENODATA or another errno.
int readRaw(const char* path, std::string& raw);
int writeRaw(const char* path, const std::string& raw);

// Only regular files and directories can carry user attributes on Linux; asking
// for anything else is a wasted system call.
inline bool canHold(mode_t mode) {
    return S_ISREG(mode) || S_ISDIR(mode);
}

// The attribute byte of an entry: read-only when the owner may not write, hidden
// for a leading dot, system for anything but a file, directory or link, the
// directory bit, and the stored hidden, system and archive bits. "." and ".." are
// never hidden.
std::uint8_t fromStat(const struct stat& st, const char* name, std::uint32_t stored);

// True when the name alone makes the entry hidden.
bool dotName(const char* name);

}  // namespace storedattr

}  // namespace dw
