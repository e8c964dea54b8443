#pragma once
#include <functional>
#include <string>

namespace dw::test {

// Runs body in a forked child, so that whatever it changes in the process (its
// descriptor limit, its mounts, its user) ends with it, and gives back the
// text that body returned: a test describes there what it saw and compares
// the description here, where a failure can be reported readably. The text
// travels through a pipe read while the child runs, so it may be of any
// length. A child that does not end normally gives "(child failed)".
//
// The child ends with _exit: it never returns into the test runner, whose
// destructors would remove the parent's temporary trees.
std::string textFromChild(const std::function<std::string()>& body);

}  // namespace dw::test
