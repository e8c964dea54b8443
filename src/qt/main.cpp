#include <QApplication>

#include "qt/DiskwardenApp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Diskwarden");
    QApplication::setApplicationVersion(DW_VERSION);
    QApplication::setDesktopFileName("diskwarden");
    // The program's own tool tips: light yellow, like the rest of its look.
    app.setStyleSheet(
        "QToolTip { background-color: #ffff80; color: black; border: 1px solid #404040; }");
    dw::DiskwardenApp diskwarden;
    return diskwarden.run();
}
