// Delete All over every file of a tree, as the desktop program runs it: the
// tree is listed by name, every line that is not a directory is selected, and
// the deletion dialog's Delete All removes them one after the other. Prints
// the seconds the Delete All took and how many files went; bench/delete.sh
// sets that against find -delete on an identical tree.
#include <chrono>
#include <cstdio>
#include <string>

#include "listwindow/DeletionEngine.h"
#include "listwindow/FileListWindow.h"
#include "ports/RecordingFeedback.h"

using namespace dw;
using Clock = std::chrono::steady_clock;

namespace {

class TreeDialog : public DialogHost {
public:
    explicit TreeDialog(std::string directory) : directory_(std::move(directory)) {}
    bool runListDialog(ListDialogData& data) override {
        data.directory = directory_;
        data.patterns = "*.*";
        return true;
    }

private:
    std::string directory_;
};

// The dialog's only job here is to keep the window busy while it is open.
class QuietDialog : public DeletionDialogView {
public:
    explicit QuietDialog(RecordingFeedback& feedback) : feedback_(feedback) {}
    bool openDialog() override {
        feedback_.setDeletionDialogOpen(true);
        return true;
    }
    void closeDialog() override { feedback_.setDeletionDialogOpen(false); }
    void setCaption(const std::string&) override {}
    void setQuestion(const std::string&) override {}

private:
    RecordingFeedback& feedback_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TREE\n", argv[0]);
        return 2;
    }
    const std::string tree = argv[1];
    FileServices services(tree);
    RecordingFeedback feedback;
    TreeDialog dialogs(tree);
    FileListWindow window(services, feedback, dialogs);
    window.setupWindow(8);
    QuietDialog dialog(feedback);
    DeletionEngine engine(window, dialog);
    engine.install();
    if (!window.command(cmd::ListByName)) {
        std::fprintf(stderr, "the tree could not be listed\n");
        return 1;
    }
    ListBox& list = window.state().list;
    std::size_t files = 0;
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (!list.entryAt(i)->isDirectory()) {
            list.setSelected(i, true);
            ++files;
        }
    }
    const auto start = Clock::now();
    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteAllCommand);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.4f %llu %zu\n", seconds, static_cast<unsigned long long>(engine.filesDeleted()),
                files);
    return engine.filesDeleted() == files ? 0 : 1;
}
