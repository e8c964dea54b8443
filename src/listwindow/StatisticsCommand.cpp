/*
 * Registers the Statistics command on a FileListWindow and builds its dialog data. figures gathers
 * the free space of the current directory's disk and the window's listed and catalogue totals.
 * showStatistics runs the dialog unless the window is busy, and the command is enabled only while
 * it is not busy.
 */
#include "listwindow/StatisticsCommand.h"

#include "fileops/StatisticsFigures.h"
#include "listwindow/FileListWindow.h"
#include "ports/CommandIds.h"

namespace dw::statisticscommand {

void install(FileListWindow& window, DialogHost& dialogs) {
    window.registerCommand(
        cmd::Statistics, [&window, &dialogs] { showStatistics(window, dialogs); },
        [&window] {
            return CommandState{!window.feedback().isBusy(), false, {}};
        });
}

StatisticsDialogData figures(FileListWindow& window) {
    FileServices& services = window.services();
    const std::string directory = services.currentDirectory();
    // A file system that cannot be asked shows zeros rather than no dialog:
    // the file table below is still worth seeing.
    FileServices::FreeSpace space;
    // A nonzero return from freeSpace resets the space figures to zero.
    if (services.freeSpace(directory, space) != 0) space = FileServices::FreeSpace{};
    const ListState& state = window.state();
    const ListTotals& sums = state.list.totals();
    StatisticsFigures::Totals totals;
    totals.listedCount = state.list.count();
    totals.listedBytes = sums.listedBytes;
    totals.listedAllocated = sums.listedAllocated;
    // allCount counts the whole catalogue, listed or not.
    totals.allCount = state.catalogue.count();
    totals.allBytes = sums.totalBytes;
    totals.allAllocated = sums.totalAllocated;
    return StatisticsFigures::make(space, directory, StatisticsFigures::mountPointOf(directory),
                                   totals, state.national);
}

void showStatistics(FileListWindow& window, DialogHost& dialogs) {
    if (window.feedback().isBusy()) return;
    dialogs.runStatisticsDialog(figures(window));
}

}  // namespace dw::statisticscommand
