#pragma once
#include <QPointer>

#include <cstdint>
#include <functional>

#include "ports/DialogHost.h"

class QWidget;

namespace dw {

// The modal dialogs of the list window's commands, shown over the window.
class QtDialogHost : public DialogHost {
public:
    explicit QtDialogHost(QWidget* parent = nullptr) : parent_(parent) {}

    void setParentWidget(QWidget* parent) { parent_ = parent; }
    QWidget* parentWidget() const { return parent_.data(); }

    bool runListDialog(ListDialogData& data) override;
    bool runFindSelectDialog(FindSelectData& data) override;
    // Modal to the main window only, so that a log opened with View... can be
    // read while the dialog is still open.
    bool runLoggingDialog(LoggingDialogData& data) override;
    void runStatisticsDialog(const StatisticsDialogData& data) override;
    void runAboutDialog(AboutDialogData& data) override;

    // Opens the help topic of a command; the dialogs' Help buttons stay
    // disabled while it is empty.
    std::function<void(std::uint16_t commandId)> showHelp;

    // For tests that drive the real menu commands: while set, that host
    // answers every dialog and none is shown.
    void answerWith(DialogHost* answers) { answers_ = answers; }

private:
    QPointer<QWidget> parent_;
    DialogHost* answers_ = nullptr;
};

}  // namespace dw
