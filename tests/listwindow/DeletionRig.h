#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "listwindow/DeletionEngine.h"
#include "listwindow/FileListWindow.h"
#include "ports/RecordingFeedback.h"
#include "support/PathRecorder.h"
#include "support/QuestionFeedback.h"
#include "support/TempTree.h"
#include "support/WindowRig.h"

namespace dw::test {

using Recorder = PathRecorder;

// Stands for the dialog: records what the engine shows and keeps the window's
// busy state as the real one does.
class FakeDialog : public DeletionDialogView {
public:
    explicit FakeDialog(RecordingFeedback& feedback) : feedback_(feedback) {}
    bool openDialog() override {
        if (refuse) return false;
        open = true;
        ++opens;
        feedback_.setDeletionDialogOpen(true);
        return true;
    }
    void closeDialog() override {
        open = false;
        feedback_.setDeletionDialogOpen(false);
    }
    void setCaption(const std::string& text) override { captions.push_back(text); }
    void setQuestion(const std::string& text) override { questions.push_back(text); }

    bool open = false;
    bool refuse = false;
    int opens = 0;
    std::vector<std::string> captions;
    std::vector<std::string> questions;

private:
    RecordingFeedback& feedback_;
};

// A list window over a temporary tree with the deletion engine installed and
// its removals recorded.
struct Rig : WindowRig {
    Rig() : dialog(feedback), engine(window, dialog) {
        window.setupWindow(8);
        engine.install();
        engine.setRecorder(&recorder);
    }

    FakeDialog dialog;
    Recorder recorder;
    DeletionEngine engine;
};

}  // namespace dw::test
