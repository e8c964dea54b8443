#pragma once
#include <functional>
#include <string>

namespace dw::test {

// Tests run as root, for whom no permission check ever fails. These helpers run a
// piece of a test as the unprivileged user nobody (uid and gid 65534) instead.
class Unprivileged {
public:
    static constexpr unsigned Id = 65534;

    // Runs body in a forked child that has dropped every group and its user and
    // group ids to nobody (when the tests already run unprivileged, it keeps its
    // own ids). Returns what body returned, which travels back as the child's
    // exit status and so must lie in 0-254; -1 when the child could not drop its
    // privileges, crashed or could not be started. body must not throw.
    static int run(const std::function<int()>& body);
    // The same for a body that describes what it saw: its text comes back
    // whole (textFromChild), so that a test can compare it in the parent with
    // a readable failure. A child that could not drop its privileges gives
    // "(not run)".
    static std::string capture(const std::function<std::string()>& body);

    // Lets nobody reach into a directory made by mkdtemp, which only its owner
    // may enter.
    static void openUp(const std::string& directory);

    // Gives an entry to nobody (without following a link).
    static void giveAway(const std::string& path);
};

}  // namespace dw::test
