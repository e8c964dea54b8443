#pragma once
#include <memory>

#include "platform/SingleInstance.h"

namespace dw {

class MainFrame;

// The application object: the single-instance rule, the main window, and the
// run of the event loop.
class DiskwardenApp {
public:
    DiskwardenApp();
    ~DiskwardenApp();
    // 0 when a second copy was turned away (after telling the user) or when the
    // program ran and ended normally.
    int run();

private:
    bool checkSingleInstance();

    SingleInstance instance_;
    std::unique_ptr<MainFrame> frame_;
};

}  // namespace dw
