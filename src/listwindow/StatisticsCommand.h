#pragma once
#include "ports/DialogHost.h"
#include "ports/MenuItem.h"

namespace dw {

class FileListWindow;

// Statistics (537): the disk that holds the current directory and the
// window's totals, in a dialog that changes nothing.
namespace statisticscommand {

// Registers the command; window and dialogs must outlive it.
void install(FileListWindow& window, DialogHost& dialogs);
// What the dialog would show now.
StatisticsDialogData figures(FileListWindow& window);
void showStatistics(FileListWindow& window, DialogHost& dialogs);

}  // namespace statisticscommand

}  // namespace dw
