#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ports/OperationFeedback.h"

namespace dw {

// Feedback without a window: records every text, question, beep and progress
// step, and answers questions from a script. Used by the tests and by the
// command-line program.
class RecordingFeedback : public OperationFeedback {
public:
    struct Question {
        std::string text;
        std::string caption;
        Icon icon;
        Buttons buttons;
        Answer answer;
    };
    struct WaitBox {
        std::string text;
        bool withGauge;
    };

    RecordingFeedback();

    void showPane(Pane pane, std::string_view text) override;
    ActiveDialog activeDialog() const override;
    void setProgress(std::uint64_t done, std::uint64_t total) override;
    void closeWaitDialog() override;
    bool waitCancelled() const override { return waitCancelled_; }
    Answer ask(std::string_view text, std::string_view caption, Icon icon,
               Buttons buttons) override;
    void beep(Sound sound) override { beeps.push_back(sound); }
    void setCursor(Cursor cursor) override { cursors.push_back(cursor); }

    // Answers for the next questions, in order. When the script runs out, a
    // question gets its first button (Ok or Yes).
    void scriptAnswers(std::initializer_list<Answer> answers);
    // Called on every turn of the pump: a test's way to act "while" an
    // operation runs (press Cancel, drop files, ...).
    std::function<void()> onPump;
    // Makes the open progress box report a confirmed Cancel.
    void pressWaitCancel() { waitCancelled_ = waitOpen_; }
    // Stands for the deletion dialog being open.
    void setDeletionDialogOpen(bool open) { deletionDialogOpen_ = open; }

    // The current text of each pane, and every text ever shown in the message pane.
    std::string pane[4];
    std::vector<std::string> statusHistory;
    std::vector<Question> questions;
    std::vector<WaitBox> waitBoxes;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    std::vector<Sound> beeps;
    std::vector<Cursor> cursors;
    int pumps = 0;
    bool waitOpen() const { return waitOpen_; }

protected:
    void dispatchMessages() override;
    void openWaitBox(std::string_view text, bool withGauge) override;

private:
    std::deque<Answer> script_;
    bool waitOpen_ = false;
    bool waitCancelled_ = false;
    bool deletionDialogOpen_ = false;
};

}  // namespace dw
