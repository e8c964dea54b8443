/*
 * Picks the directory for the settings file and, by default, the deletion log, and can create it.
 * fromEnvironment gathers every input once; choose then decides from those Sources, touching the
 * file system only to test the program's own directory. ensureExists creates the chosen directory
 * level by level, so callers run locate first and then ensureExists.
 */
#include "settings/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace dw {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string workingDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // On ERANGE the buffer doubles from 4096 until it passes 1 MiB; any other error, or a path
        // still too long, gives "/".
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writableDirectory(const std::string& path) {
    // The effective ids decide whether a file can be made there.
    return isDirectory(path) && ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

std::string DataDirectory::join(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // An empty directory yields "/name", so the result never becomes a bare relative name.
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string DataDirectory::programDirectory() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink writes no terminating zero and fills the whole buffer when the path may be cut
        // short, so only a shorter result is trusted; a full buffer grows and reads again.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(n));
            const std::size_t slash = path.rfind('/');
            if (slash == std::string::npos) return {};
            // A program directly in the root, as in "/prog", gives "/" rather than an empty
            // string.
            return slash == 0 ? std::string("/") : path.substr(0, slash);
        }
        if (buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

DataDirectory::Sources DataDirectory::fromEnvironment() {
    Sources sources;
    sources.overrideDirectory = environment(OverrideVariable.data());
    // A relative override means the directory where the program was started;
    // the program never changes its working directory, but later readers of
    // the path should not depend on that.
    if (!sources.overrideDirectory.empty() && sources.overrideDirectory.front() != '/') {
        sources.overrideDirectory = join(workingDirectory(), sources.overrideDirectory);
    }
    sources.programDirectory = programDirectory();
    sources.xdgConfigHome = environment("XDG_CONFIG_HOME");
    sources.home = environment("HOME");
    // With HOME unset or empty, the password database entry of the real user id supplies the home
    // directory.
    if (sources.home.empty()) {
        if (const passwd* user = ::getpwuid(::getuid());
            user != nullptr && user->pw_dir != nullptr) {
            sources.home = user->pw_dir;
        }
    }
    return sources;
}

std::string DataDirectory::choose(const Sources& sources) {
    // An override is used as given, without testing that it exists or can be written.
    if (!sources.overrideDirectory.empty())
        return withoutTrailingSlashes(sources.overrideDirectory);

    const std::string program = withoutTrailingSlashes(sources.programDirectory);
    if (!program.empty() &&
        (writableDirectory(program) || isRegularFile(join(program, SettingsFileName)))) {
        return program;
    }

    // XDG base directories must be absolute; a relative value is ignored.
    std::string config;
    if (!sources.xdgConfigHome.empty() && sources.xdgConfigHome.front() == '/') {
        config = withoutTrailingSlashes(sources.xdgConfigHome);
    } else if (!sources.home.empty() && sources.home.front() == '/') {
        config = join(withoutTrailingSlashes(sources.home), ".config");
    }
    // With neither an absolute XDG_CONFIG_HOME nor an absolute home, the program's own directory
    // is used even when it cannot be written, and "/" when that is unknown too.
    if (config.empty()) return program.empty() ? std::string("/") : program;
    return join(config, "diskwarden");
}

std::string DataDirectory::locate() {
    return choose(fromEnvironment());
}

int DataDirectory::ensureExists(const std::string& directory) {
    if (directory.empty()) return ENOENT;
    if (isDirectory(directory)) return 0;
    // Make each missing level from the top down.
    std::size_t pos = directory.front() == '/' ? 1 : 0;
    for (;;) {
        const std::size_t slash = directory.find('/', pos);
        const std::string level = directory.substr(0, slash);
        // A level ending in "/" comes from doubled slashes and is skipped; an existing level
        // counts as success, and the mode 0700 leaves new levels to the user alone.
        if (!level.empty() && level.back() != '/' && ::mkdir(level.c_str(), 0700) != 0 &&
            errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    // A level that already existed as a file passes the EEXIST test above, so the final check
    // reports it as ENOTDIR.
    return isDirectory(directory) ? 0 : ENOTDIR;
}

}  // namespace dw
