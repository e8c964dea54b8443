#pragma once
#include <string>

namespace dw {

// Only one copy of the program runs per user: the first takes an exclusive
// lock on a file in the user's runtime directory and holds it until it ends
// (the kernel lets go of it even after a crash, so no stale lock remains).
class SingleInstance {
public:
    // directory empty: $XDG_RUNTIME_DIR, else a private directory under /tmp.
    explicit SingleInstance(std::string directory = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the first copy. A lock file that cannot be made at all
    // does not keep the program from starting.
    bool acquire();
    const std::string& lockPath() const { return path_; }

    static std::string defaultDirectory();

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace dw
