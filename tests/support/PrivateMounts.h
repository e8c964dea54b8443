#pragma once
#include <functional>
#include <string>

namespace dw::test {

// Runs body in a forked child that has a mount namespace of its own, so that
// whatever it mounts is seen by nobody else and is gone when it ends. Where
// the process may not make one (not root), a user namespace is tried first.
// Returns what body returned (0-254; it travels back as the exit status),
// Refused when no namespace can be had here, -1 when the child failed.
// body must not throw, and must unmount what it mounted before objects that
// remove files (temporary trees) are destroyed.
class PrivateMounts {
public:
    static constexpr int Refused = 77;
    static int run(const std::function<int()>& body);

    // Binds source onto target (both directories); false when not allowed.
    static bool bind(const std::string& source, const std::string& target);
    // Lazily unmounts whatever is mounted on target.
    static void unmount(const std::string& target);
};

}  // namespace dw::test
