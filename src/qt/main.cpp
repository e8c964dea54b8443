#include <QApplication>
#include <QMessageBox>

#include "listwindow/StringTable.h"
#include "qt/MainFrame.h"
#include "shell/SingleInstance.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Diskwarden");
    QApplication::setApplicationVersion(DW_VERSION);
    QApplication::setDesktopFileName("diskwarden");
    // The program's own tool tips: light yellow, like the rest of its look.
    app.setStyleSheet("QToolTip { background-color: #ffff80; color: black; border: 1px solid #404040; }");

    dw::SingleInstance instance;
    if (!instance.acquire()) {
        QApplication::beep();
        QMessageBox box(QMessageBox::Critical, "Diskwarden",
                        QString::fromUtf8(dw::strings::text(dw::strings::AlreadyActive).data()),
                        QMessageBox::Ok);
        box.setObjectName("AlreadyActive");
        box.exec();
        return 0;
    }

    dw::MainFrame frame;
    frame.show();
    return app.exec();
}
