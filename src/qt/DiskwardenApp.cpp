/*
 * Runs the program. It first takes the single-instance lock; only then does it build and show the
 * main window, run the Qt event loop, and destroy the window before handing back the loop's exit
 * code.
 */
#include "qt/QtText.h"
#include "qt/DiskwardenApp.h"

#include <QApplication>
#include <QMessageBox>

#include "text/StringTable.h"
#include "qt/MainFrame.h"

namespace dw {

DiskwardenApp::DiskwardenApp() = default;

DiskwardenApp::~DiskwardenApp() = default;

bool DiskwardenApp::checkSingleInstance() {
    // When another copy holds the lock, a beep and a modal error box tell the user, and run
    // returns 0 without making a window.
    if (instance_.acquire()) return true;
    // The running copy is left alone; this one says so and ends.
    QApplication::beep();
    QMessageBox box(QMessageBox::Critical, "Diskwarden", qtext(strings::AlreadyActive),
                    QMessageBox::Ok);
    box.setObjectName("AlreadyActive");
    box.exec();
    return false;
}

int DiskwardenApp::run() {
    if (!checkSingleInstance()) return 0;
    frame_ = std::make_unique<MainFrame>();
    frame_->show();
    const int result = QApplication::exec();
    // The main window is destroyed here, while run is still on the stack, not when the application
    // object ends.
    frame_.reset();
    return result;
}

}  // namespace dw
