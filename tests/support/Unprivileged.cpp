#include "support/Unprivileged.h"

#include "support/InChild.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace dw::test {

namespace {
// Drops every group and the user and group ids to nobody for good; true when
// the process runs unprivileged afterwards (or already did).
bool dropPrivileges() {
    if (::geteuid() != 0) return true;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Unprivileged::Id) != 0 ||
        ::setuid(Unprivileged::Id) != 0) {
        return false;
    }
    // Dropping must be for good, or the test proves nothing.
    return ::setuid(0) != 0;
}
}  // namespace

int Unprivileged::run(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The child must never return into the test runner: _exit skips the
        // destructors, which would remove the parent's temporary trees.
        if (!dropPrivileges()) ::_exit(255);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (!WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    return code == 255 ? -1 : code;
}

std::string Unprivileged::capture(const std::function<std::string()>& body) {
    return textFromChild([&] { return dropPrivileges() ? body() : std::string("(not run)"); });
}

void Unprivileged::openUp(const std::string& directory) {
    if (::chmod(directory.c_str(), 0755) != 0) {
        throw std::system_error(errno, std::generic_category(), "chmod " + directory);
    }
}

void Unprivileged::giveAway(const std::string& path) {
    if (::geteuid() != 0) return;  // already the unprivileged owner
    if (::lchown(path.c_str(), Id, Id) != 0) {
        throw std::system_error(errno, std::generic_category(), "lchown " + path);
    }
}

}  // namespace dw::test
