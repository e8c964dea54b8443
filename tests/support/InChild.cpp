/*
 * Forks, then the child writes body's text into a pipe and exits with _exit. The parent reads
 * until end of file before waiting for the child, so a text larger than the pipe's buffer cannot
 * leave both sides blocked.
 */
#include "support/InChild.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace dw::test {

std::string textFromChild(const std::function<std::string()>& body) {
    const std::string failed = "(child failed)";
    int ends[2];
    // O_CLOEXEC keeps the pipe's ends out of any program that body might start.
    if (::pipe2(ends, O_CLOEXEC) != 0) return failed;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return failed;
    }
    if (child == 0) {
        ::close(ends[0]);
        const std::string text = body();
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(ends[1], text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            // A failed or empty write ends the child with status 1, which the parent turns into
            // the failure text.
            if (n <= 0) ::_exit(1);
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string text;
    char block[65536];
    // The parent closed its own write end first, so read sees end of file once the child's end
    // closes.
    for (;;) {
        const ssize_t n = ::read(ends[0], block, sizeof block);
        if (n > 0) {
            text.append(block, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return failed;
    }
    // The text read so far is dropped unless the child exited with status 0, so a partial text is
    // never returned.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : failed;
}

}  // namespace dw::test
