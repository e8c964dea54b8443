#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/FileEntry.h"
#include "ports/DeletionDialogView.h"
#include "fileops/DeletionRecorder.h"
#include "fileops/EntryLocator.h"

namespace dw {

class FileListWindow;
class TreeDeleter;

// Delete File (command 530): a run that names the selected lines one at a time
// in a modeless dialog and deletes, skips, deletes all the rest or stops as the
// user answers. Read-only, hidden and system files and every directory are
// confirmed first; a directory goes with its whole tree (TreeDeleter). Every
// removal is recorded and counted, and the status line shows the totals of the
// run and the space the file system gained.
//
// Safety: every removal acts on the object that was listed, found again
// without following a link (EntryLocator: the directory from the scan's top,
// one real directory at a time, then the name, which must still hold the
// listed object) and removed on its directory's descriptor. An object that
// changed since it was listed is not removed, and the user is told so. An
// entry leaves the list and the catalogue only when its file is really gone.
// Entries listed inside a directory that was removed (or partly removed)
// leave with their files, so the list never keeps a line whose file no longer
// exists because of the run. Upper case appears only in what the user reads.
class DeletionEngine {
public:
    enum class State { Idle, Asking, DeletingAll };

    // Dialog commands, sent by the dialog's buttons to the list window.
    static constexpr std::uint16_t DeleteCommand = 201;
    static constexpr std::uint16_t SkipCommand = 202;
    static constexpr std::uint16_t DeleteAllCommand = 203;
    static constexpr std::uint16_t CancelCommand = 206;

    // Paths of 35 characters or more are shortened in the dialog's question.
    static constexpr std::size_t ShortenFrom = 35;
    static constexpr std::size_t ShortenBelow = 32;

    // The window and the dialog must outlive the engine.
    DeletionEngine(FileListWindow& window, DeletionDialogView& dialog);
    ~DeletionEngine();
    DeletionEngine(const DeletionEngine&) = delete;
    DeletionEngine& operator=(const DeletionEngine&) = delete;

    // Registers 530 and the dialog's commands on the window and lets a new list
    // or a drop end a run first.
    void install();
    // Where removals are recorded (the deletion log); null while logging is off.
    void setRecorder(DeletionRecorder* recorder) { recorder_ = recorder; }

    void startDeletion();
    // The lowest selected line, shown in the dialog and made the caret line;
    // -1 when no line is selected. path and attributes receive the entry's exact
    // full path and attribute byte when given.
    long nextCandidate(std::string* path = nullptr, std::uint8_t* attributes = nullptr);
    void deleteCurrent();
    void deleteAllRemaining();
    void skipCurrent();
    void cancelDeletion();
    void endDeletion();
    void showDeletionTotals();
    // Free bytes of the file system that holds the current directory; 0 when
    // it cannot be asked.
    std::uint64_t freeSpace() const;

    // The path as the question shows it: cut at the front, component by
    // component, once it is 35 characters or longer, with ".../" in front.
    static std::string shortDisplayPath(const std::string& path);

    State state() const;
    long currentIndex() const { return currentIndex_; }
    std::uint64_t filesDeleted() const { return filesDeleted_; }
    std::uint64_t dirsDeleted() const { return dirsDeleted_; }

private:
    void setRedraw(bool on);
    // Shows the run's totals if they changed since they were last shown.
    void showPendingTotals();
    // The candidate's confirmation and removal; true when the run is over (no
    // candidate left, or the user cancelled it in a box).
    bool deleteStep();
    enum class Prepared { Ready, Gone, Refused };
    // Finds a directory candidate and surveys its tree (reporting what stops it).
    Prepared prepareTree(const FileEntry& entry, const std::string& path, const std::string& shown,
                         TreeDeleter& tree);
    // The first entry listed inside the directory root that is no longer the
    // object listed (gone is fine); null when there is none.
    const FileEntry* changedInside(const std::string& root, const FileEntry& top);
    // The removals after the question; true when the entry's file is gone.
    bool removeTree(const FileEntry& entry, const std::string& path, const std::string& shown,
                    TreeDeleter& tree);
    bool removeFile(const FileEntry& entry, const std::string& path, const std::string& shown);
    // The candidate is not what was listed any more: the user is told, and
    // may end the run.
    void warnNotRemoved(const FileEntry& entry, const EntryLocator::Result& where,
                        const struct stat& found, const std::string& path,
                        const std::string& shown);
    void warnFileFailure(int error, const std::string& path);
    // The entry of a line is gone from disk: its line and its catalogue entry go
    // at the next flush. During Delete All that is only every so many lines, so
    // that a long run does not move the whole list for every line.
    void forget(std::size_t line);
    void flushRemovals();
    bool lineAwaitsRemoval(std::size_t line) const;

    FileListWindow& window_;
    DeletionDialogView& dialog_;
    DeletionRecorder* recorder_ = nullptr;
    // Keeps the directory of the last candidate open for the next one.
    EntryLocator locator_;
    bool deletionActive_ = false;
    bool deleteAllMode_ = false;
    bool dialogOpen_ = false;
    bool stepping_ = false;       // a candidate is being dealt with
    bool cancelPending_ = false;  // Cancel arrived while it was
    long currentIndex_ = -1;
    const FileEntry* candidate_ = nullptr;  // the entry of currentIndex_ as the dialog names it
    // What the dialog's texts were last made for.
    const FileEntry* shownEntry_ = nullptr;
    std::size_t shownSelected_ = 0;
    bool shownDeleteAll_ = false;
    std::uint64_t filesDeleted_ = 0;
    std::uint64_t dirsDeleted_ = 0;
    std::uint64_t freeAtStart_ = 0;
    bool totalsPending_ = false;
    // Lines whose files are gone and that leave at the next flush; ascending.
    std::vector<std::size_t> removedLines_;
    // Directories that lost at least part of their tree: entries listed inside
    // them are checked at the next flush.
    std::vector<std::string> removedTrees_;
    // The window's handlers find the engine gone through this.
    std::shared_ptr<DeletionEngine*> self_;
};

}  // namespace dw
