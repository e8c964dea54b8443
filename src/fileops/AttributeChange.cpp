#include "fileops/AttributeChange.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/DosAttributes.h"
#include "platform/StoredAttributes.h"
#include "text/StringTable.h"

namespace dw {

int AttributeChange::refuse(int error, std::string reason) {
    reason_ = std::move(reason);
    return error;
}

int AttributeChange::apply(const std::string& path, std::uint8_t attributes) {
    reason_.clear();
    const std::string full = services_.absolutePath(path);
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0) {
        const int error = errno;
        return refuse(error, FileServices::errorText(error));
    }
    // The file services refuse these too, with a bare EPERM; the user should
    // learn what stands in the way, since nothing they can change in the
    // program will make it work.
    const std::size_t slash = full.rfind('/');
    const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    if (storedattr::dotName(name.c_str()) && (attributes & attr::Hidden) == 0) {
        return refuse(EPERM, std::string(strings::text(strings::DotNameStaysHidden)));
    }
    const bool isLink = S_ISLNK(st.st_mode);
    // chmod follows a link, so the only honest answer for a link is no.
    if (isLink && (attributes & attr::ReadOnly) != 0) {
        return refuse(EPERM, std::string(strings::text(strings::LinkHasNoPermissions)));
    }
    const bool systemByKind = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && !isLink;
    if (systemByKind && (attributes & attr::System) == 0) {
        return refuse(EPERM, std::string(strings::text(strings::KindMakesSystem)));
    }
    const int error = services_.setAttributes(full, attributes & ~attr::Directory);
    if (error != 0) return refuse(error, FileServices::errorText(error));
    return 0;
}

}  // namespace dw
