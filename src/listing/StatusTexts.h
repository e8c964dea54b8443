#pragma once
#include <cstdint>
#include <string>

#include "listing/ListState.h"
#include "ports/OperationFeedback.h"

namespace dw {

// The standard texts of the status bar's panes.
class StatusTexts {
public:
    StatusTexts(const ListState& state, OperationFeedback& feedback)
        : state_(state), feedback_(feedback) {}

    // Line count, listed bytes, selected lines and (unless a recount is pending)
    // the selected allocation; nothing while a scan runs.
    void showListSummary();
    // "line:entries" in the position pane; empty when the catalogue is empty.
    void showLinePosition(std::size_t line);
    void showModeTitle();
    void showLogIndicator(bool logOpen);

    std::string listSummaryText() const;
    std::string modeTitle() const;
    // Directories read, files found and, when it differs, the catalogue's count.
    std::string scanProgressText(std::uint64_t directoriesRead, std::uint64_t filesFound) const;

private:
    std::string number(const char* format, std::uint64_t value) const;

    const ListState& state_;
    OperationFeedback& feedback_;
};

}  // namespace dw
