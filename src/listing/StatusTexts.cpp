/*
 * Builds the status bar's texts from ListState, with every number in the user's national format,
 * and puts them in the feedback's panes. The show methods write to a pane; the text methods only
 * build strings, which ScanTally also uses for its progress. Nothing here changes the state.
 */
#include "listing/StatusTexts.h"

#include "text/TextFormat.h"
#include "text/StringTable.h"

namespace dw {

std::string StatusTexts::number(const char* format, std::uint64_t value) const {
    return formatNumber(format, value, state_.national);
}

std::string StatusTexts::listSummaryText() const {
    const ListBox& list = state_.list;
    const std::string lines = number("%d", list.count());
    const std::string bytes = number("%lu", list.totals().listedBytes);
    const std::string selected = number("%d", list.selectedCount());
    // While the selection is recounted, its allocated size is left out, as that total is not yet
    // known.
    if (state_.recountPending) {
        return strings::format(strings::ListSummaryRecounting, {lines, bytes, selected});
    }
    const std::string allocated = number("%lu", list.totals().selectedAllocated);
    return strings::format(strings::ListSummary, {lines, bytes, selected, allocated});
}

void StatusTexts::showListSummary() {
    // During a scan the status bar belongs to the scan's progress text.
    if (state_.scanRunning) return;
    feedback_.showStatus(listSummaryText());
}

void StatusTexts::showLinePosition(std::size_t line) {
    if (state_.catalogue.empty()) {
        feedback_.showPane(OperationFeedback::PositionPane, "");
        return;
    }
    feedback_.showPane(OperationFeedback::PositionPane,
                       strings::format(strings::LinePosition,
                                       {number("%u", line + 1), number("%u", state_.catalogue.count())}));
}

std::string StatusTexts::modeTitle() const {
    switch (state_.currentMode) {
        case mode::Duplicates: return std::string(strings::text(strings::ModeDuplicateFiles));
        case mode::Identical: return std::string(strings::text(strings::ModeIdenticalFiles));
        // Every mode other than the duplicate and identical ones, the reserved ones included,
        // shows the by-name title.
        default: return std::string(strings::text(strings::ModeSortedByName));
    }
}

void StatusTexts::showModeTitle() { feedback_.showPane(OperationFeedback::ModePane, modeTitle()); }

void StatusTexts::showLogIndicator(bool logOpen) {
    // An empty text clears the log pane when no log is open.
    feedback_.showPane(OperationFeedback::LogPane,
                       logOpen ? strings::text(strings::LogIndicator) : std::string_view());
}

std::string StatusTexts::scanProgressText(std::uint64_t directoriesRead,
                                          std::uint64_t filesFound) const {
    std::string text = strings::format(strings::ScanProgress,
                                       {number("%u", directoriesRead), number("%u", filesFound)});
    const std::uint64_t total = state_.catalogue.count();
    // The catalogue's count is added only when it differs from the files found, as when some found
    // files were already there.
    if (total != filesFound) text += strings::format(strings::ScanProgressTotal, {number("%u", total)});
    return text;
}

}  // namespace dw
