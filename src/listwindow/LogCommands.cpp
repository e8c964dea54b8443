#include "listwindow/LogCommands.h"

#include "fileops/DeletionLog.h"
#include "ports/CommandIds.h"
#include "listwindow/FileListWindow.h"
#include "text/StringTable.h"
#include "platform/FileServices.h"

namespace dw {

namespace {

using Feedback = OperationFeedback;

// The text carries the C library's words for the error; its number would
// tell the user nothing more.
void reportError(Feedback& feedback, Feedback::Sound sound, Feedback::Icon icon,
                 const std::string& text) {
    feedback.beep(sound);
    feedback.ask(text, strings::text(strings::Caption), icon, Feedback::Buttons::Ok);
}

}  // namespace

void installLogCommands(FileListWindow& window, DeletionLog& log, DialogHost& dialogs) {
    window.registerCommand(
        cmd::Logging, [&window, &log, &dialogs] { toggleLogging(window, log, dialogs); },
        [&window, &log] { return loggingCommandState(window, log); });
    // Once per run of failures, not once per deleted file: the log goes on
    // trying with every entry.
    log.setWriteFailureHandler([&window, &log](int error) {
        reportError(window.feedback(), Feedback::Sound::Exclamation, Feedback::Icon::Exclamation,
                    strings::format(strings::CannotWriteLog,
                                    {log.pathFor(), FileServices::errorText(error)}));
    });
    window.texts().showLogIndicator(log.isOpen());
}

CommandState loggingCommandState(FileListWindow& window, const DeletionLog& log) {
    const bool open = log.isOpen();
    return CommandState{
        !window.feedback().isBusy(), open,
        std::string(strings::text(open ? strings::StopLogItem : strings::StartLogItem))};
}

void toggleLogging(FileListWindow& window, DeletionLog& log, DialogHost& dialogs) {
    Feedback& feedback = window.feedback();
    if (feedback.isBusy()) return;
    if (log.isOpen()) {
        log.close();
    } else {
        LoggingDialogData data;
        data.name = DeletionLog::normaliseLogName(log.name());
        data.logExists = [&log](const std::string& typed) { return log.logExists(typed); };
        data.viewLog = [&window, &log](const std::string& typed) { viewLog(window, log, typed); };
        if (dialogs.runLoggingDialog(data) && !log.open({}, data.name, data.overwrite)) {
            // The user has just asked for logging: saying nothing would leave
            // them believing that their deletions are recorded.
            reportError(feedback, Feedback::Sound::Stop, Feedback::Icon::Stop,
                        strings::format(strings::CannotStartLog,
                                        {log.pathFor(), FileServices::errorText(log.lastError())}));
        }
    }
    window.texts().showLogIndicator(log.isOpen());
}

void viewLog(FileListWindow& window, const DeletionLog& log, const std::string& typedName) {
    const std::string name = DeletionLog::normaliseLogName(typedName);
    const int result = log.viewLogFile(name);
    if (result == 0) return;
    reportError(window.feedback(), Feedback::Sound::Exclamation, Feedback::Icon::Stop,
                strings::format(strings::CannotOpenLogFile, {log.pathFor(name)}) + "\n" +
                    FileServices::errorText(result));
}

}  // namespace dw
