#include "platform/StoredAttributes.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include <errno.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace dw::storedattr {

namespace {
// Room for Samba's whole record as well as the plain text.
constexpr std::size_t ReadBuffer = 256;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a value through the given getter. Most files carry no value at all,
// so the first call only asks for its length: without a buffer the kernel sets
// none aside, and the usual answer (ENODATA) comes at the lowest cost.
template <typename Getter>
int readWith(Getter get, std::uint32_t& value) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The value may grow between the two calls; a few attempts are enough.
        const ssize_t needed = get(nullptr, 0);
        if (needed < 0) return errno;
        char small[ReadBuffer];
        std::vector<char> large;
        char* buffer = small;
        std::size_t size = sizeof small;
        if (static_cast<std::size_t>(needed) >= size) {
            large.resize(static_cast<std::size_t>(needed) + 1);
            buffer = large.data();
            size = large.size();
        }
        const ssize_t length = get(buffer, size);
        if (length >= 0) {
            return parse(buffer, static_cast<std::size_t>(length), value) ? 0 : ENODATA;
        }
        if (errno != ERANGE) return errno;
    }
    return ERANGE;
}
}  // namespace

bool parse(const char* data, std::size_t length, std::uint32_t& value) {
    if (length < 3 || data[0] != '0' || (data[1] != 'x' && data[1] != 'X')) return false;
    std::uint64_t number = 0;
    std::size_t i = 2;
    for (; i < length; ++i) {
        const int digit = hexDigit(data[i]);
        if (digit < 0) break;
        number = number * 16 + static_cast<std::uint64_t>(digit);
        if (number > 0xFFFFFFFFu) return false;
    }
    if (i == 2) return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

int read(const char* path, std::uint32_t& value) {
    return readWith([path](char* buffer,
                           std::size_t size) { return ::lgetxattr(path, XattrName, buffer, size); },
                    value);
}

int readRelative(int directoryFd, const char* name, std::uint32_t& value) {
#ifdef __linux__
    // Linux 6.13 and later; the number is the same on every architecture.
    constexpr long kGetxattrat = 464;
    static bool unsupported = false;
    if (unsupported) return ENOSYS;
    struct Args {
        std::uint64_t value;
        std::uint32_t size;
        std::uint32_t flags;
    };
    const int result = readWith(
        [directoryFd, name](char* buffer, std::size_t size) {
            Args args{reinterpret_cast<std::uintptr_t>(buffer), static_cast<std::uint32_t>(size), 0};
            return static_cast<ssize_t>(::syscall(kGetxattrat, directoryFd, name,
                                                  AT_SYMLINK_NOFOLLOW, XattrName, &args,
                                                  sizeof args));
        },
        value);
    if (result == ENOSYS) {
        // No such call in this kernel: use the path from now on.
        unsupported = true;
        return ENOSYS;
    }
    // A sandbox may forbid the call: this one goes by the path.
    if (result == EPERM) return ENOSYS;
    return result;
#else
    (void)directoryFd;
    (void)name;
    (void)value;
    return ENOSYS;
#endif
}

int readAt(int directoryFd, const char* name, std::uint32_t& value) {
    // O_NONBLOCK and O_NOCTTY keep the open free of side effects; only regular
    // files and directories get here, and O_NOFOLLOW refuses a link that replaced
    // the entry since it was looked at.
    const int fd =
        ::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = readWith(
        [fd](char* buffer, std::size_t size) { return ::fgetxattr(fd, XattrName, buffer, size); },
        value);
    ::close(fd);
    return result;
}

int write(const char* path, std::uint32_t value) {
    if (value == 0) {
        if (::lremovexattr(path, XattrName) == 0 || errno == ENODATA) return 0;
        return errno;
    }
    char text[16];
    const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    if (::lsetxattr(path, XattrName, text, static_cast<std::size_t>(length), 0) != 0) return errno;
    return 0;
}

int readRaw(const char* path, std::string& raw) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t needed = ::lgetxattr(path, XattrName, nullptr, 0);
        if (needed < 0) return errno;
        raw.resize(static_cast<std::size_t>(needed));
        const ssize_t length = ::lgetxattr(path, XattrName, raw.data(), raw.size());
        if (length >= 0) {
            raw.resize(static_cast<std::size_t>(length));
            return 0;
        }
        if (errno != ERANGE) return errno;
    }
    return ERANGE;
}

int writeRaw(const char* path, const std::string& raw) {
    return ::lsetxattr(path, XattrName, raw.data(), raw.size(), 0) == 0 ? 0 : errno;
}

bool dotName(const char* name) {
    return name[0] == '.' && !(name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::uint8_t fromStat(const struct stat& st, const char* name, std::uint32_t stored) {
    std::uint8_t bits = static_cast<std::uint8_t>(stored & Managed);
    const mode_t mode = st.st_mode;
    if (S_ISDIR(mode)) {
        bits |= attr::Directory;
    } else if (!S_ISREG(mode) && !S_ISLNK(mode)) {
        bits |= attr::System;
    }
    // A link's own mode is always 0777 and says nothing about its target.
    if (!S_ISLNK(mode) && (mode & S_IWUSR) == 0) bits |= attr::ReadOnly;
    if (dotName(name)) bits |= attr::Hidden;
    return bits;
}

}  // namespace dw::storedattr
