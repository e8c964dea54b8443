#pragma once
#include <sys/stat.h>

#include <cstdint>

namespace dw {

// Which object a name stood for when it was looked at: its device, its inode
// and its kind (the file type bits of its mode). A later look found the same
// object when all three agree; a link, a directory or another file put in its
// place differs in at least one of them.
struct ObjectIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint8_t type = 0;  // (st_mode & S_IFMT) >> 12; 0 when unknown

    // Made by hand (tests, dropped names without a look): nothing to compare.
    bool known() const { return inode != 0; }
    bool isDirectory() const { return type == typeOf(S_IFDIR); }

    static constexpr std::uint8_t typeOf(mode_t mode) {
        return static_cast<std::uint8_t>((mode & S_IFMT) >> 12);
    }
    static ObjectIdentity of(const struct stat& st) {
        return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                typeOf(st.st_mode)};
    }
    // Whether st is this object; an unknown kind is not compared.
    bool sameAs(const struct stat& st) const {
        return static_cast<std::uint64_t>(st.st_dev) == device &&
               static_cast<std::uint64_t>(st.st_ino) == inode &&
               (type == 0 || typeOf(st.st_mode) == type);
    }
};

}  // namespace dw
