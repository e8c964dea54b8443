/*
 * Implements the windowless feedback: each hook stores what it was given in public records, the
 * two dialogs exist only as flags, and questions are answered from a queue of scripted answers.
 */
#include "ports/RecordingFeedback.h"

namespace dw {

RecordingFeedback::RecordingFeedback() = default;

void RecordingFeedback::showPane(Pane which, std::string_view text) {
    pane[which] = std::string(text);
    if (which == MessagePane) statusHistory.emplace_back(text);
}

OperationFeedback::ActiveDialog RecordingFeedback::activeDialog() const {
    if (deletionDialogOpen_) return ActiveDialog::DeletionDialog;
    if (waitOpen_) return ActiveDialog::WaitDialog;
    return ActiveDialog::None;
}

void RecordingFeedback::openWaitBox(std::string_view text, bool withGauge) {
    waitOpen_ = true;
    // A new box starts uncancelled, so a pressWaitCancel aimed at an earlier box does not carry
    // over.
    waitCancelled_ = false;
    waitBoxes.push_back(WaitBox{std::string(text), withGauge});
}

void RecordingFeedback::setProgress(std::uint64_t done, std::uint64_t total) {
    // Steps reported while no box is open are dropped.
    if (waitOpen_) progress.emplace_back(done, total);
}

void RecordingFeedback::closeWaitDialog() {
    waitOpen_ = false;
    waitCancelled_ = false;
}

OperationFeedback::Answer RecordingFeedback::ask(std::string_view text, std::string_view caption,
                                                 Icon icon, Buttons buttons) {
    // Without a script the first button answers: Yes for YesNo and YesNoCancel, Ok for Ok and
    // OkCancel.
    Answer answer = (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes
                                                                                  : Answer::Ok;
    if (!script_.empty()) {
        answer = script_.front();
        script_.pop_front();
    }
    // The record keeps the answer actually given, scripted or default.
    questions.push_back(Question{std::string(text), std::string(caption), icon, buttons, answer});
    return answer;
}

void RecordingFeedback::scriptAnswers(std::initializer_list<Answer> answers) {
    script_.insert(script_.end(), answers.begin(), answers.end());
}

void RecordingFeedback::dispatchMessages() {
    ++pumps;
    if (onPump) onPump();
}

}  // namespace dw
