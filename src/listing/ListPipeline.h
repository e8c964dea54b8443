#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "listing/DirectoryScanner.h"
#include "listing/ListBuilder.h"
#include "listing/ListOutcome.h"
#include "listing/ListState.h"
#include "listing/PipelineHooks.h"
#include "listing/ScanTally.h"
#include "listing/StatusTexts.h"
#include "platform/FileServices.h"
#include "ports/DialogHost.h"
#include "ports/OperationFeedback.h"

namespace dw {

// The road from a list command to a filled list: ask for a directory and
// patterns, scan the tree into the catalogue, and list it in the chosen mode;
// re-list, reverse and re-sort without scanning; take dropped files.
class ListPipeline {
public:
    ListPipeline(ListState& state, FileServices& services, OperationFeedback& feedback,
                 DialogHost& dialogs);

    PipelineHooks& hooks() { return hooks_; }
    DirectoryScanner& scanner() { return scanner_; }
    ListBuilder& builder() { return builder_; }

    // The three list commands of the File menu (503, 505, 515; any other id
    // counts as 515), and the re-list path when relistOnly is set or id is 525.
    void listCommand(std::uint16_t id);
    // Scans (scan) or re-sorts the catalogue for mode, then builds the list.
    // The outcome is what happened first that stands in the way (see
    // ListOutcome): a scan that was cancelled or ran out of memory is reported
    // as such although what it found is listed, and one that could not read
    // some directories is Incomplete.
    ListOutcome runList(std::string patterns, std::uint16_t mode, bool includeAll, bool scan);
    ListOutcome generateList(bool includeAll) { return builder_.generateList(includeAll); }

    // Takes dropped files and directories: the catalogue is replaced by them.
    void addDroppedItems(const std::vector<std::string>& paths);

    // 504, 506, 516, 526 (and the reserved re-list ids): lists again in the
    // mode of the id (mode::ofRelist) without a scan.
    void relistCommand(std::uint16_t id);
    // A click on a column title that acts as a button.
    void headerClick(std::uint32_t columnId);
    bool sameOrderFamily(std::uint16_t newMode) const;
    // Puts the catalogue in the order of newMode. Cancelled or OutOfMemory
    // leave the catalogue as it was.
    WalkOutcome resort(std::uint16_t newMode);
    // Command 545: lists the whole catalogue again after lines were hidden.
    void listAllFiles();

    static std::uint16_t reverseTwin(std::uint16_t mode);

private:
    // runList, with the direction flipped first when reverse is set; the flip
    // is undone when the list is not built again.
    ListOutcome run(std::string patterns, std::uint16_t mode, bool includeAll, bool scan,
                    bool reverse);
    // A re-list of the catalogue in mode, without a scan.
    ListOutcome relist(std::uint16_t mode, bool includeAll, bool reverse);
    // The position pane after a scan or drop: line 1 of the new count.
    void showNewCatalogue();
    void resetForNewCatalogue();
    // Tells the user when a scan or drop stopped for lack of memory.
    void reportShortScan(WalkOutcome outcome);

    ListState& state_;
    FileServices& services_;
    OperationFeedback& feedback_;
    DialogHost& dialogs_;
    PipelineHooks hooks_;
    StatusTexts texts_;
    ScanTally tally_;
    DirectoryScanner scanner_;
    ListBuilder builder_;
};

}  // namespace dw
