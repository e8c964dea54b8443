#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace dw::test {

int Unprivileged::run(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The child must never return into the test runner: _exit skips the
        // destructors, which would remove the parent's temporary trees.
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(Id) != 0 || ::setuid(Id) != 0) {
                ::_exit(255);
            }
            // Dropping must be for good, or the test proves nothing.
            if (::setuid(0) == 0) ::_exit(255);
        }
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
