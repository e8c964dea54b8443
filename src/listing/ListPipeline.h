#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "listing/DirectoryScanner.h"
#include "listing/ListBuilder.h"
#include "listing/PipelineHooks.h"
#include "ports/DialogHost.h"
#include "listing/ListState.h"
#include "ports/OperationFeedback.h"
#include "listing/StatusTexts.h"
#include "platform/FileServices.h"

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
    // -1 refused or cancelled, -1/-2 a re-sort that failed or was cancelled,
    // otherwise 1 when the new list has lines and 0 when it is empty.
    int runList(std::string patterns, std::uint16_t mode, bool includeAll, bool scan);
    int scanFromCurrentDirectory(const std::string& patterns) {
        return scanner_.scanFromCurrentDirectory(patterns);
    }
    int generateList(bool includeAll) { return builder_.generateList(includeAll); }

    // Takes dropped files and directories: the catalogue is replaced by them.
    void addDroppedItems(const std::vector<std::string>& paths);

    // 504, 506, 516, 526 (and the reserved re-list ids).
    void relistCommand(std::uint16_t id);
    // A click on a column title that acts as a button.
    void headerClick(std::uint32_t columnId);
    bool sameOrderFamily(std::uint16_t newMode) const;
    // 0, -1 out of memory, -2 cancelled.
    int resort(std::uint16_t newMode);
    // Command 545: lists the whole catalogue again after lines were hidden.
    void listAllFiles();

    static std::uint16_t reverseTwin(std::uint16_t mode);

private:
    void resetForNewCatalogue();

    ListState& state_;
    FileServices& services_;
    OperationFeedback& feedback_;
    DialogHost& dialogs_;
    PipelineHooks hooks_;
    StatusTexts texts_;
    DirectoryScanner scanner_;
    ListBuilder builder_;
};

}  // namespace dw
