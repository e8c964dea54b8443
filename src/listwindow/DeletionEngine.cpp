#include "listwindow/DeletionEngine.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "text/TextFormat.h"
#include "fileops/TreeDeleter.h"
#include "ports/BusyScope.h"
#include "ports/CommandIds.h"
#include "listwindow/FileListWindow.h"
#include "text/StringTable.h"
#include "platform/DosAttributes.h"

namespace dw {

namespace {

using Answer = OperationFeedback::Answer;

// Lines removed during Delete All wait for a flush of at least this many, or
// the square root of the line count when that is more: each flush moves the
// whole list once, and the search for the next candidate passes over the lines
// still waiting, so this keeps both small for a million lines.
constexpr std::size_t MinimumFlush = 256;

std::uint64_t lessBy(std::uint64_t total, std::uint64_t amount) {
    return total > amount ? total - amount : 0;
}

// Whether directory lies inside root or is root itself, component by component.
bool inside(const std::string& directory, const std::string& root) {
    if (directory.size() < root.size() || directory.compare(0, root.size(), root) != 0) {
        return false;
    }
    return directory.size() == root.size() || directory[root.size()] == '/' || root == "/";
}

}  // namespace

DeletionEngine::DeletionEngine(FileListWindow& window, DeletionDialogView& dialog)
    : window_(window), dialog_(dialog), self_(std::make_shared<DeletionEngine*>(this)) {}

DeletionEngine::~DeletionEngine() {
    if (dialogOpen_) dialog_.closeDialog();
    // The handlers stay registered on the window but find the engine gone.
    *self_ = nullptr;
    window_.pipeline().hooks().endDeletion = nullptr;
}

void DeletionEngine::install() {
    const std::weak_ptr<DeletionEngine*> self = self_;
    auto engine = [self]() -> DeletionEngine* {
        const auto held = self.lock();
        return held ? *held : nullptr;
    };
    window_.registerCommand(
        cmd::DeleteFile,
        [engine] {
            if (DeletionEngine* e = engine()) e->startDeletion();
        },
        [engine] {
            DeletionEngine* e = engine();
            const bool enabled = e != nullptr && e->window_.state().list.selectedCount() > 0 &&
                                 !e->window_.feedback().isBusy();
            return CommandState{enabled, false, {}};
        });
    struct DialogCommand {
        std::uint16_t id;
        void (DeletionEngine::*run)();
    };
    for (const DialogCommand& c :
         {DialogCommand{DeleteCommand, &DeletionEngine::deleteCurrent},
          DialogCommand{SkipCommand, &DeletionEngine::skipCurrent},
          DialogCommand{DeleteAllCommand, &DeletionEngine::deleteAllRemaining},
          DialogCommand{CancelCommand, &DeletionEngine::cancelDeletion}}) {
        const auto run = c.run;
        window_.registerCommand(
            c.id,
            [engine, run] {
                if (DeletionEngine* e = engine()) (e->*run)();
            },
            [engine] {
                DeletionEngine* e = engine();
                return CommandState{e != nullptr && e->deletionActive_, false, {}};
            });
    }
    window_.pipeline().hooks().endDeletion = [engine] {
        if (DeletionEngine* e = engine()) e->endDeletion();
    };
}

DeletionEngine::State DeletionEngine::state() const {
    if (!deletionActive_) return State::Idle;
    return deleteAllMode_ ? State::DeletingAll : State::Asking;
}

void DeletionEngine::setRedraw(bool on) {
    auto& hook = window_.pipeline().hooks().setRedraw;
    if (hook) hook(on);
}

std::string DeletionEngine::shortDisplayPath(const std::string& path) {
    std::size_t characters = characterCount(path);
    if (characters < ShortenFrom) return path;
    // Counted once; each cut component takes its own characters off.
    std::string_view rest = path;
    do {
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) break;
        characters -= characterCount(rest.substr(0, slash + 1));
        rest.remove_prefix(slash + 1);
    } while (characters >= ShortenBelow);
    return ".../" + std::string(rest);
}

std::uint64_t DeletionEngine::freeSpace() const {
    FileServices::FreeSpace space;
    if (window_.services().freeSpace("", space) != 0) return 0;
    return space.availableUnits * space.unitBytes;
}

void DeletionEngine::startDeletion() {
    OperationFeedback& feedback = window_.feedback();
    if (feedback.isBusy() || window_.state().list.selectedCount() == 0) return;
    deletionActive_ = true;
    deleteAllMode_ = false;
    currentIndex_ = -1;
    candidate_ = nullptr;
    removedLines_.clear();
    removedTrees_.clear();
    window_.texts().showListSummary();

    shownEntry_ = nullptr;
    dialog_.setCaption(std::string(strings::text(strings::DeletingFiles)));
    dialog_.setQuestion({});
    if (!dialog_.openDialog()) {
        deletionActive_ = false;
        return;
    }
    dialogOpen_ = true;
    nextCandidate();
    filesDeleted_ = 0;
    dirsDeleted_ = 0;
    freeAtStart_ = freeSpace();
}

bool DeletionEngine::lineAwaitsRemoval(std::size_t line) const {
    return std::binary_search(removedLines_.begin(), removedLines_.end(), line);
}

long DeletionEngine::nextCandidate(std::string* path, std::uint8_t* attributes) {
    ListBox& list = window_.state().list;
    long i = currentIndex_;
    for (;;) {
        // The held line must still carry the entry the dialog names; nothing
        // that reorders lines runs while the window is busy, but a line that
        // changed would otherwise be deleted under another file's name.
        if (i >= 0 && (static_cast<std::size_t>(i) >= list.count() ||
                       list.entryAt(static_cast<std::size_t>(i)) != candidate_)) {
            i = -1;
        }
        if (i < 0) i = window_.selection().firstSelectedLine(false);
        if (i < 0) {
            currentIndex_ = -1;
            return -1;
        }
        // The list stays live during Delete All: a line whose file is already
        // gone (it leaves at the next flush) may have been selected again.
        if (!lineAwaitsRemoval(static_cast<std::size_t>(i))) break;
        list.setSelected(static_cast<std::size_t>(i), false);
        i = -1;
    }
    currentIndex_ = i;
    const auto line = static_cast<std::size_t>(i);
    const FileEntry& entry = *list.entryAt(line);
    candidate_ = &entry;
    const std::string full = entry.fullPath();
    if (path != nullptr) *path = full;
    if (attributes != nullptr) *attributes = entry.attributes();

    list.setCaret(i);
    if (window_.view().caretMoved) window_.view().caretMoved();

    // Delete All asks for the same candidate more than once; its texts are
    // made again only when something in them changed.
    const std::size_t selected = list.selectedCount();
    if (&entry == shownEntry_ && selected == shownSelected_ && deleteAllMode_ == shownDeleteAll_) {
        return i;
    }
    shownEntry_ = &entry;
    shownSelected_ = selected;
    shownDeleteAll_ = deleteAllMode_;
    const NationalSettings& national = window_.state().national;
    dialog_.setCaption(strings::format(strings::DeletingCount,
                                       {formatNumber("%d", selected, national),
                                        selected > 1 ? strings::text(strings::PluralSuffix) : ""}));

    const std::string shortened = shortDisplayPath(full);
    const bool isDirectory = (entry.attributes() & attr::Directory) != 0 && shortened != "/";
    dialog_.setQuestion(
        strings::format(deleteAllMode_ ? strings::DeletingStatement : strings::DeleteQuestion,
                        {shortened,
                         isDirectory ? strings::text(strings::DirectorySuffix) : ""}));
    return i;
}

void DeletionEngine::deleteCurrent() {
    if (!deletionActive_ || stepping_) return;
    OperationFeedback& feedback = window_.feedback();
    // The window is busy anyway while the dialog is open; counting the step as
    // an operation also keeps a drop, which only waits for running operations,
    // from replacing the catalogue under it.
    bool finished = false;
    {
        BusyScope busy(feedback);
        stepping_ = true;
        finished = deleteStep();
        stepping_ = false;
    }
    if (cancelPending_) {
        cancelPending_ = false;
        feedback.setStopRequested(true);
        finished = true;
    }
    if (finished) endDeletion();
}

bool DeletionEngine::deleteStep() {
    OperationFeedback& feedback = window_.feedback();
    ListBox& list = window_.state().list;
    std::string path;
    std::uint8_t attributes = 0;
    // Only what the dialog named when the user answered may go.
    const FileEntry* named = currentIndex_ >= 0 ? candidate_ : nullptr;
    long i = nextCandidate(&path, &attributes);
    if (i < 0) return true;
    if (named == nullptr || candidate_ != named) return false;  // named afresh: ask again
    const FileEntry& entry = *named;
    const auto line = static_cast<std::size_t>(i);
    // What the user reads; every operation below uses path itself.
    const std::string& shown = path;
    const bool isDirectory = (attributes & attr::Directory) != 0;

    // A directory's tree is surveyed before the user is asked, so that what
    // goes is at most what was there when the question was answered, and a
    // mount point inside is reported before anything is removed.
    TreeDeleter tree(feedback, recorder_);
    bool proceed = true;
    bool gone = false;
    if (isDirectory) {
        switch (prepareTree(entry, path, shown, tree)) {
            case Prepared::Ready:
                break;
            case Prepared::Gone:
                gone = true;
                proceed = false;
                break;
            case Prepared::Refused:
                proceed = false;
                break;
        }
    }

    if (proceed && (attributes & ~attr::Archive) != 0) {
        std::string text(strings::text(strings::WarningLead));
        text += strings::text(isDirectory ? strings::WarningDirectory : strings::WarningAttributes);
        text += strings::text(strings::WarningTail);
        // The list should be current behind the box.
        if (deleteAllMode_) setRedraw(true);
        showPendingTotals();
        const Answer answer = feedback.ask(text, shown, OperationFeedback::Icon::Exclamation,
                                           OperationFeedback::Buttons::YesNoCancel);
        if (answer == Answer::Cancel) {
            deletionActive_ = false;
            deleteAllMode_ = false;
            feedback.setStopRequested(true);
            proceed = false;
        } else if (answer == Answer::No) {
            proceed = false;
        }
        // Yes: a read-only file is removed as it is. Removing a name needs only
        // the directory's permission here; making the file writable first would
        // change every other hard link of it, and would leave it changed when
        // the removal fails.
        if (deleteAllMode_) setRedraw(false);
    }

    if (deletionActive_) {
        if (list.isSelected(line)) window_.selection().toggleLineSelection(line, false);
        currentIndex_ = -1;
        candidate_ = nullptr;
    }

    if (proceed) {
        setRedraw(false);
        gone = isDirectory ? removeTree(entry, path, shown, tree) : removeFile(entry, path, shown);
        if (!deleteAllMode_) setRedraw(true);
    }
    if (gone) {
        forget(line);
        // During Delete All the totals change many times a second: they are
        // shown at each turn of the pump, and before any box, instead.
        if (deleteAllMode_) {
            totalsPending_ = true;
        } else {
            showDeletionTotals();
        }
    }

    if (deletionActive_) i = nextCandidate();
    return i < 0 || !deletionActive_;
}

DeletionEngine::Prepared DeletionEngine::prepareTree(const FileEntry& entry,
                                                     const std::string& path,
                                                     const std::string& shown, TreeDeleter& tree) {
    // The survey may have something to report.
    showPendingTotals();
    struct stat found;
    const EntryLocator::Result where = locator_.locate(entry, found);
    switch (where.status) {
        case EntryLocator::Status::Found:
            break;
        case EntryLocator::Status::Gone:
            // Entries listed inside it may have gone with it.
            removedTrees_.push_back(path);
            return Prepared::Gone;
        case EntryLocator::Status::Changed:
            warnNotRemoved(entry, where, found, path, shown);
            return Prepared::Refused;
        case EntryLocator::Status::Failed:
            warnFileFailure(where.error, shown);
            return Prepared::Refused;
    }
    const std::string name(entry.name());
    if (!tree.survey(locator_.directoryFd(), name, path, entry.identity())) {
        if (tree.outcome() != TreeDeleter::Outcome::Vanished) return Prepared::Refused;
        removedTrees_.push_back(path);
        return Prepared::Gone;
    }
    // What the list shows inside the directory must still be what was listed
    // (or be gone): an object put in the place of a listed one is not part of
    // what the user confirms with the directory.
    if (const FileEntry* changed = changedInside(path, entry)) {
        struct stat now;
        const EntryLocator::Result where = locator_.locate(*changed, now);
        warnNotRemoved(*changed, where, now, changed->fullPath(),
                       changed->fullPath());
        return Prepared::Refused;
    }
    return Prepared::Ready;
}

const FileEntry* DeletionEngine::changedInside(const std::string& root, const FileEntry& top) {
    std::unordered_map<const std::string*, bool> within;
    auto walk = window_.state().catalogue.walk(true);
    while (const FileEntry* entry = walk.next()) {
        if (entry == &top) continue;
        const std::string& directory = entry->path();
        auto found = within.find(&directory);
        if (found == within.end()) {
            found = within.emplace(&directory, inside(directory, root)).first;
        }
        if (!found->second) continue;
        struct stat now;
        if (locator_.locate(*entry, now).status == EntryLocator::Status::Changed) return entry;
    }
    return nullptr;
}

bool DeletionEngine::removeTree(const FileEntry& entry, const std::string& path,
                                const std::string& shown, TreeDeleter& tree) {
    // Found afresh: the question may have taken any time.
    struct stat found;
    const EntryLocator::Result where = locator_.locate(entry, found);
    switch (where.status) {
        case EntryLocator::Status::Found:
            break;
        case EntryLocator::Status::Gone:
            removedTrees_.push_back(path);
            return true;
        case EntryLocator::Status::Changed:
            warnNotRemoved(entry, where, found, path, shown);
            return false;
        case EntryLocator::Status::Failed:
            warnFileFailure(where.error, shown);
            return false;
    }
    const TreeDeleter::Outcome outcome = tree.removeSurveyed(locator_.directoryFd());
    filesDeleted_ += tree.filesDeleted();
    dirsDeleted_ += tree.directoriesDeleted();
    const bool gone =
        outcome == TreeDeleter::Outcome::Removed || outcome == TreeDeleter::Outcome::Vanished;
    // Entries listed inside the tree may have lost their files too.
    if (gone || tree.filesDeleted() + tree.directoriesDeleted() > 0) removedTrees_.push_back(path);
    return gone;
}

bool DeletionEngine::removeFile(const FileEntry& entry, const std::string& path,
                                const std::string& shown) {
    struct stat found;
    const EntryLocator::Result where = locator_.locate(entry, found);
    switch (where.status) {
        case EntryLocator::Status::Found:
            break;
        case EntryLocator::Status::Gone:
            // Removed by someone else: nothing of ours to record or count, but
            // the line no longer stands for a file.
            return true;
        case EntryLocator::Status::Changed:
            warnNotRemoved(entry, where, found, path, shown);
            return false;
        case EntryLocator::Status::Failed:
            warnFileFailure(where.error, shown);
            return false;
    }
    const std::string name(entry.name());
    if (::unlinkat(locator_.directoryFd(), name.c_str(), 0) != 0) {
        const int error = errno;
        if (error == ENOENT) return true;
        warnFileFailure(error, shown);
        return false;
    }
    if (recorder_ != nullptr) recorder_->recordDeleted(path);
    ++filesDeleted_;
    return true;
}

void DeletionEngine::warnNotRemoved(const FileEntry& entry, const EntryLocator::Result& where,
                                    const struct stat& found, const std::string& path,
                                    const std::string& shown) {
    // A listed file whose name now holds a directory: what removing a file
    // there answers says it best.
    if (where.error == 0 && found.st_mode != 0 && S_ISDIR(found.st_mode) && !entry.isDirectory()) {
        warnFileFailure(EISDIR, shown);
        return;
    }
    showPendingTotals();
    OperationFeedback& feedback = window_.feedback();
    feedback.beep(OperationFeedback::Sound::Exclamation);
    const std::string text = strings::format(strings::ChangedContinue, {path});
    if (feedback.ask(text, strings::text(strings::Caption), OperationFeedback::Icon::Stop,
                     OperationFeedback::Buttons::OkCancel) == Answer::Cancel) {
        deletionActive_ = false;
        deleteAllMode_ = false;
        feedback.setStopRequested(true);
    }
}

void DeletionEngine::warnFileFailure(int error, const std::string& shownPath) {
    showPendingTotals();
    OperationFeedback& feedback = window_.feedback();
    feedback.beep(OperationFeedback::Sound::Exclamation);
    const std::string text =
        strings::format(strings::RemoveFailedContinue, {FileServices::errorText(error), shownPath});
    const std::string caption = strings::format(
        strings::ErrorWithNumber, {strings::text(strings::Caption), std::to_string(error)});
    if (feedback.ask(text, caption, OperationFeedback::Icon::Stop,
                     OperationFeedback::Buttons::OkCancel) == Answer::Cancel) {
        deletionActive_ = false;
        deleteAllMode_ = false;
        feedback.setStopRequested(true);
    }
}

void DeletionEngine::forget(std::size_t line) {
    const auto at = std::lower_bound(removedLines_.begin(), removedLines_.end(), line);
    if (at == removedLines_.end() || *at != line) removedLines_.insert(at, line);
    const std::size_t count = window_.state().list.count();
    const auto root = static_cast<std::size_t>(std::sqrt(static_cast<double>(count)));
    if (!deleteAllMode_ || removedLines_.size() >= std::max(MinimumFlush, root)) flushRemovals();
}

void DeletionEngine::flushRemovals() {
    if (removedLines_.empty() && removedTrees_.empty()) return;
    ListState& state = window_.state();
    ListBox& list = state.list;
    FileCatalogue& catalogue = state.catalogue;

    std::unordered_set<FileEntry*> doomed;
    doomed.reserve(removedLines_.size());
    std::vector<std::uint8_t> dropLine(list.count(), 0);
    for (const std::size_t line : removedLines_) {
        if (line >= list.count()) continue;
        dropLine[line] = 1;
        doomed.insert(list.entryAt(line));
    }

    if (!removedTrees_.empty()) {
        // Entries inside a removed tree whose files are gone leave with them;
        // one walk of the catalogue, one comparison per directory.
        std::unordered_map<const std::string*, bool> within;
        std::vector<FileEntry*> nested;
        auto walk = catalogue.walk(true);
        while (FileEntry* entry = walk.next()) {
            const std::string& directory = entry->path();
            auto found = within.find(&directory);
            if (found == within.end()) {
                bool in = false;
                for (const std::string& root : removedTrees_) {
                    if (inside(directory, root)) {
                        in = true;
                        break;
                    }
                }
                found = within.emplace(&directory, in).first;
            }
            if (found->second) nested.push_back(entry);
        }
        // Each is looked for as a removal would look for it, from the top
        // and never through a link; those of one directory in a row, so that
        // the directory is found once.
        std::stable_sort(nested.begin(), nested.end(), [](const FileEntry* a, const FileEntry* b) {
            return &a->path() < &b->path();
        });
        std::unordered_set<const FileEntry*> nestedGone;
        for (FileEntry* entry : nested) {
            struct stat found;
            const EntryLocator::Status status = locator_.locate(*entry, found).status;
            // Changed: what the line stood for is no longer at its place.
            if (status == EntryLocator::Status::Gone || status == EntryLocator::Status::Changed) {
                doomed.insert(entry);
                nestedGone.insert(entry);
            }
        }
        if (!nestedGone.empty()) {
            for (std::size_t line = 0; line < list.count(); ++line) {
                if (nestedGone.count(list.entryAt(line)) != 0) dropLine[line] = 1;
            }
        }
    }
    removedLines_.clear();
    removedTrees_.clear();
    // An entry made later may take the address of one destroyed here.
    shownEntry_ = nullptr;

    list.removeLinesIf([&dropLine](std::size_t line) { return dropLine[line] != 0; });
    ListTotals& totals = list.totals();
    const std::uint64_t unit = catalogue.clusterSize();
    for (FileEntry* entry : doomed) {
        totals.totalBytes = lessBy(totals.totalBytes, entry->size());
        totals.totalAllocated = lessBy(totals.totalAllocated, entry->allocatedSize(unit));
        catalogue.remove(*entry, true);
    }
}

void DeletionEngine::deleteAllRemaining() {
    if (!deletionActive_ || deleteAllMode_ || stepping_) return;
    OperationFeedback& feedback = window_.feedback();
    BusyScope busy(feedback);
    deleteAllMode_ = true;
    busy.showWaitCursor();
    setRedraw(false);
    while (deleteAllMode_ && deletionActive_ && nextCandidate() >= 0) {
        deleteCurrent();
        // The dialog's buttons and the list stay live between candidates.
        if (feedback.pumpMessages(300)) showPendingTotals();
    }
    endDeletion();
}

void DeletionEngine::skipCurrent() {
    if (!deletionActive_ || stepping_) return;
    ListBox& list = window_.state().list;
    if (currentIndex_ >= 0 && static_cast<std::size_t>(currentIndex_) < list.count() &&
        list.isSelected(static_cast<std::size_t>(currentIndex_))) {
        window_.selection().toggleLineSelection(static_cast<std::size_t>(currentIndex_), true);
    }
    currentIndex_ = -1;
    candidate_ = nullptr;
    if (nextCandidate() == -1) endDeletion();
    window_.texts().showListSummary();
}

void DeletionEngine::cancelDeletion() {
    if (stepping_) {
        // A candidate is half dealt with; the run ends right after it.
        cancelPending_ = true;
        return;
    }
    window_.feedback().setStopRequested(true);
    endDeletion();
}

void DeletionEngine::endDeletion() {
    // Every new list asks first; without a run there is nothing to end.
    if (!deletionActive_ && !deleteAllMode_ && !dialogOpen_ && removedLines_.empty() &&
        removedTrees_.empty()) {
        return;
    }
    // Line indexes must hold until the step that uses them is over; the step
    // ends the run itself when it sees the flags down.
    if (!stepping_) flushRemovals();
    showDeletionTotals();
    deletionActive_ = false;
    deleteAllMode_ = false;
    currentIndex_ = -1;
    candidate_ = nullptr;
    if (dialogOpen_) {
        dialogOpen_ = false;
        dialog_.closeDialog();
    }
    locator_.forget();
    setRedraw(true);
}

void DeletionEngine::showPendingTotals() {
    if (totalsPending_) showDeletionTotals();
}

void DeletionEngine::showDeletionTotals() {
    totalsPending_ = false;
    if (!deletionActive_ && !deleteAllMode_) return;
    // Other programs may have written meanwhile; the run never released less
    // than nothing.
    const std::uint64_t now = freeSpace();
    const std::uint64_t released = now > freeAtStart_ ? now - freeAtStart_ : 0;
    const NationalSettings& national = window_.state().national;
    std::string text;
    if (dirsDeleted_ != 0) {
        text = strings::format(
            strings::DirsAndFilesDeleted,
            {formatNumber("%d", dirsDeleted_, national),
             formatNumber("%d", filesDeleted_, national), formatNumber("%lu", released, national)});
    } else {
        text = strings::format(strings::FilesDeleted, {formatNumber("%d", filesDeleted_, national),
                                                       formatNumber("%lu", released, national)});
    }
    window_.feedback().showStatus(text);
}

}  // namespace dw
