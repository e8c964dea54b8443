#pragma once
#include <string>

#include "ports/DialogHost.h"
#include "ports/MenuItem.h"

namespace dw {

class DeletionLog;
class FileListWindow;

// Command 562, Start/Stop Log, on the list window: stops a running log at
// once, or runs the Logging dialog and starts the log it names. Also hands the
// log's write failures to the user and keeps the "Log" pane in step.
//
// window, log and dialogs must outlive the registered command.
void installLogCommands(FileListWindow& window, DeletionLog& log, DialogHost& dialogs);

// The handler of command 562.
void toggleLogging(FileListWindow& window, DeletionLog& log, DialogHost& dialogs);
// Its enabler: checked while the log is open, with the item text that says
// what the command will do; disabled while the window is busy.
CommandState loggingCommandState(FileListWindow& window, const DeletionLog& log);
// View... of the Logging dialog: shows the log that typedName stands for, or
// tells the user why it cannot.
void viewLog(FileListWindow& window, const DeletionLog& log, const std::string& typedName);

}  // namespace dw
