#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "listing/ListState.h"
#include "listing/PipelineHooks.h"
#include "listing/ScanObserver.h"
#include "listing/StatusTexts.h"
#include "ports/OperationFeedback.h"
#include "text/StringTable.h"

namespace dw {

// The list pipeline's side of a scan or a drop: what the scanner reports
// becomes the catalogue's byte totals, the count of files already present, the
// count of directories that could not be read and the progress text in the
// status bar. Each directory that could not be read also goes to the hooks'
// directoryNotRead, with the reason in words.
class ScanTally final : public ScanObserver {
public:
    ScanTally(ListState& state, OperationFeedback& feedback, const PipelineHooks& hooks);

    void entryAdded(std::uint64_t size, std::uint64_t allocatedSize) override;
    void entryAlreadyPresent() override;
    void directoryRead() override;
    void directoriesNotRead(std::string_view path, SearchProblem problem, int error,
                            std::uint64_t count) override;
    void progressTurn() override;

    // Starts the counts of a new scan or drop. The byte totals are not touched:
    // they cover the whole catalogue and go with it.
    void reset();
    // "Directories read: ..." with the counts so far.
    void showProgress();
    // The closing status text of a scan or drop: when some files were there
    // already, how many were new and how many not, in the given text (one for
    // a scan, one for a drop), or else listText, the text the list build left;
    // with the count of directories that could not be read after it when
    // there are any. Nothing is shown when there is nothing to add to what
    // the list build showed.
    void showClosingText(strings::Id alreadyPresentText, const std::string& listText);

    std::uint64_t filesAdded() const { return filesAdded_; }
    std::uint64_t directoriesRead() const { return directoriesRead_; }
    std::uint64_t unreadDirectories() const { return unreadDirectories_; }

    // Why a directory could not be read, in words: the C library's text for
    // an error, or what stands in the directory's place.
    static std::string notReadReason(SearchProblem problem, int error);

private:
    ListState& state_;
    OperationFeedback& feedback_;
    const PipelineHooks& hooks_;
    StatusTexts texts_;
    std::uint64_t filesAdded_ = 0;
    std::uint64_t directoriesRead_ = 0;
    std::uint64_t unreadDirectories_ = 0;
};

}  // namespace dw
