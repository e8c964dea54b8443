/*
 * Wires the rig's clock to its feedback and points the list dialog at the tree's root.
 */
#include "support/WindowRig.h"

namespace dw::test {

WindowRig::WindowRig() : services(tree.root()), window(services, feedback, dialogs) {
    clock.attach(feedback);
    dialogs.list.directory = tree.root();
}

}  // namespace dw::test
