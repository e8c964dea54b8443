#pragma once
#include "catalogue/FileEntry.h"
#include "listing/PipelineHooks.h"
#include "listing/ListState.h"
#include "ports/OperationFeedback.h"
#include "listing/StatusTexts.h"

namespace dw {

// Fills the displayed list from the catalogue in the current mode: every entry
// by name, or the groups of duplicate or identical files. includeAll takes the
// whole catalogue; without it only the entries that are listed now take part
// (the user's hidden lines stay hidden).
class ListBuilder {
public:
    static constexpr int ListFull = -1;

    ListBuilder(ListState& state, OperationFeedback& feedback, PipelineHooks& hooks);

    // Builds the list for the current mode and reports the result: 1 when the
    // list has lines, 0 when it is empty.
    int generateList(bool includeAll);
    // 0, or ListFull when the displayed list refused a line.
    int buildPlainList(bool includeAll);
    int buildGroupList(bool includeAll);
    // Whether current belongs to the group of previous in the current mode.
    bool sameGroup(const FileEntry& previous, const FileEntry& current) const;

    // The displayed list refused a line: tell the user, but only while a list is
    // being filled after a scan or drop.
    void reportListFull();

private:
    bool append(FileEntry& entry);
    void setRedraw(bool on);

    ListState& state_;
    OperationFeedback& feedback_;
    PipelineHooks& hooks_;
    StatusTexts texts_;
};

}  // namespace dw
