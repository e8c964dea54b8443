/*
 * Shows the list window's modal dialogs, unless answers_ is set, in which case each call is
 * forwarded to it and nothing is shown. The dialogs are parented to parent_, a QPointer that
 * becomes null if that widget is destroyed. Each result-bearing dialog copies its values into data
 * only when accepted; on reject it returns false with data untouched.
 */
#include "qt/QtDialogHost.h"

#include "ports/CommandIds.h"
#include "qt/AboutDialog.h"
#include "qt/FindSelectDialog.h"
#include "qt/ListDialog.h"
#include "qt/LoggingDialog.h"
#include "qt/StatisticsDialog.h"

namespace dw {

bool QtDialogHost::runListDialog(ListDialogData& data) {
    if (answers_ != nullptr) return answers_->runListDialog(data);
    ListDialog dialog(data, parent_.data());
    if (dialog.exec() != QDialog::Accepted) return false;
    // Only an accepted dialog writes back, so a cancelled one leaves the caller's data as it was.
    dialog.writeBack(data);
    return true;
}

bool QtDialogHost::runFindSelectDialog(FindSelectData& data) {
    if (answers_ != nullptr) return answers_->runFindSelectDialog(data);
    std::function<void()> help;
    // With no showHelp set, the dialog gets an empty function.
    if (showHelp) help = [this] { showHelp(cmd::FindAndSelect); };
    FindSelectDialog dialog(data, parent_.data(), help);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.writeBack(data);
    return true;
}

bool QtDialogHost::runLoggingDialog(LoggingDialogData& data) {
    if (answers_ != nullptr) return answers_->runLoggingDialog(data);
    LoggingDialog dialog(data, parent_.data());
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.writeBack(data);
    return true;
}

void QtDialogHost::runStatisticsDialog(const StatisticsDialogData& data) {
    if (answers_ != nullptr) {
        answers_->runStatisticsDialog(data);
        return;
    }
    StatisticsDialog dialog(data, parent_.data());
    // The result of exec is ignored: these dialogs return nothing to the caller.
    dialog.exec();
}

void QtDialogHost::runAboutDialog(AboutDialogData& data) {
    if (answers_ != nullptr) {
        answers_->runAboutDialog(data);
        return;
    }
    AboutDialog dialog(data, parent_.data());
    dialog.exec();
}

}  // namespace dw
