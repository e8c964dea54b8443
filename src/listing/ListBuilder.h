#pragma once
#include <string>

#include "catalogue/FileEntry.h"
#include "listing/ListOutcome.h"
#include "listing/ListState.h"
#include "listing/PipelineHooks.h"
#include "listing/StatusTexts.h"
#include "ports/OperationFeedback.h"

namespace dw {

// Fills the displayed list from the catalogue in the current mode: every entry
// by name, or the groups of duplicate or identical files. includeAll takes the
// whole catalogue; without it only the entries that are listed now take part
// (the user's hidden lines stay hidden).
class ListBuilder {
public:
    ListBuilder(ListState& state, OperationFeedback& feedback, PipelineHooks& hooks);

    // Builds the list for the current mode, shows the summary or "... not
    // found", and says how it went: Listed, Empty, ListFull (the list holds its
    // first lines only) or Refused (a group list while a modeless dialog is
    // open; the list is left as it was).
    ListOutcome generateList(bool includeAll);
    // The text generateList closes with: the list's summary, or "... not
    // found" for the current mode when the list is empty.
    std::string resultText() const;
    // The two builders behind it (only the group list can be Refused); they
    // show no summary.
    ListOutcome buildPlainList(bool includeAll);
    ListOutcome buildGroupList(bool includeAll);
    // Whether current belongs to the group of previous in the current mode.
    bool sameGroup(const FileEntry& previous, const FileEntry& current) const;

    // The displayed list refused a line: tell the user, but only while a list is
    // being filled after a scan or drop.
    void reportListFull();

private:
    bool append(FileEntry& entry);
    // ListFull when a build stopped at a refused line, else by what the list holds.
    ListOutcome outcomeOfBuild(bool full) const;
    void setRedraw(bool on);

    ListState& state_;
    OperationFeedback& feedback_;
    PipelineHooks& hooks_;
    StatusTexts texts_;
};

}  // namespace dw
