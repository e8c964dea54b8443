#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/ListPipeline.h"
#include "ports/DialogHost.h"
#include "listing/ListState.h"
#include "ports/OperationFeedback.h"
#include "listing/StatusTexts.h"

namespace dw {

// Which keys were down when the selection changed; the view reads them from
// the event that caused the change.
struct SelectionKeys {
    bool ctrl = false;
    bool shift = false;
    bool navigation = false;  // an arrow, Home, End, Page Up or Page Down key
};

// Selection totals, Select All, hiding lines and Find and Select.
//
// The selection total (selectedAllocated) follows single-line changes in
// constant time; a range change marks it for a recount that runs in idle time,
// 100 lines per call, so that a million selected lines never freeze the window.
class SelectionCommands {
public:
    // Longest pattern text that Find and Select keeps, in characters.
    static constexpr std::size_t MaxPatternCharacters = 259;

    SelectionCommands(ListState& state, OperationFeedback& feedback, DialogHost& dialogs,
                      ListPipeline& pipeline);

    // The list's selection or caret changed (after a click, a key, ...).
    void selectionChanged(const SelectionKeys& keys);
    // One step of the idle recount; true while it wants to be called again.
    bool idleAction();
    // 0: exact; 1: a recount must start; 2: running.
    int recountState() const { return recountState_; }

    void toggleLineSelection(std::size_t line, bool showStatus);
    // Appends the entry, making room by taking out unselected lines from the
    // bottom up when the list is full; false when only selected lines are left.
    bool addLineEvicting(FileEntry& entry, bool firstCall, bool select);

    void selectAllOrNone();         // 532
    void hideLines(bool selected);  // 539 (false: unselected), 541 (true)
    int findAndSelect();            // 535: -1 cancelled/refused, 0 none, 1 found

    // The two halves of the Find and Select dialog that are not widgets, run by
    // findAndSelect around DialogHost::runFindSelectDialog. prepare proposes the
    // pattern (from the one selected line's extension), offers Clear existing
    // selections when lines are selected, and completes the pattern history;
    // accept keeps what the user typed and adds it to the history.
    void prepareFindDialog();
    void acceptFindDialog();

    // Kept for the whole run.
    FindSelectData& findData() { return find_; }
    const FindSelectData& findData() const { return find_; }

    // Whether an entry with these attribute bits passes the filter of Find and
    // Select: All passes everything; otherwise a shared bit, or no bits at all
    // when no box is checked.
    static bool passesAttributeFilter(std::uint8_t attributes, std::uint16_t filter);

    // The lowest selected line, or -1; with moveCaret the caret goes there.
    long firstSelectedLine(bool moveCaret);

private:
    void setRecountState(int s);
    void setRedraw(bool on);
    // Whether the pattern history holds the text, A-Z compared without case.
    bool inHistory(std::string_view text) const;
    // Adds the text, in its own case, to the pattern history unless the text
    // is there already (letters of A-Z compared without case).
    void addToHistory(const std::string& text);
    void showSearchProgress(std::uint64_t found);
    // Sums the selected lines at once, for the end of a search that has to
    // report an exact figure.
    void recountNow();

    ListState& state_;
    OperationFeedback& feedback_;
    DialogHost& dialogs_;
    ListPipeline& pipeline_;
    StatusTexts texts_;
    FindSelectData find_;
    int recountState_ = 0;
    std::vector<std::size_t> recountLines_;
    std::size_t recountPosition_ = 0;
    std::uint64_t recountSum_ = 0;
    // The list's generation when the recount took its snapshot of line indexes:
    // any later change to lines or marks makes the snapshot stale.
    std::uint64_t recountGeneration_ = 0;
    long evictionPosition_ = -1;
};

}  // namespace dw
