#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "ports/OperationFeedback.h"

namespace dw {

// How diskwarden-list talks to its user: on standard error, with nobody there
// to answer.
//
// Messages (what the list commands would put in a message box) become lines
// starting with the program's name, and a question gets the cautious answer:
// Cancel where it is offered, else No, else Ok. Progress (the status texts and
// progress boxes of a run) is shown only when asked for, that is on a
// terminal: on one line that is written over, not before a run has taken a
// quarter of a second and then at most four times a second, so a quick run
// shows none and a long one does not flood a slow terminal. The last status
// text is kept: after a run it is the summary.
class ConsoleFeedback : public OperationFeedback {
public:
    static constexpr std::string_view MessagePrefix = "diskwarden-list: ";
    // The quiet start of a run, and the least time between two progress lines.
    static constexpr std::uint64_t ProgressDelayMs = 250;

    ConsoleFeedback(std::FILE* stream, bool showProgress);

    void showPane(Pane pane, std::string_view text) override;
    ActiveDialog activeDialog() const override;
    void setProgress(std::uint64_t done, std::uint64_t total) override;
    void closeWaitDialog() override { waitOpen_ = false; }
    // Nobody can press Cancel.
    bool waitCancelled() const override { return false; }
    Answer ask(std::string_view text, std::string_view caption, Icon icon,
               Buttons buttons) override;
    void beep(Sound) override {}
    void setCursor(Cursor) override {}

    // One message line: the program's name, text and a line end.
    void message(std::string_view text);
    // Takes the progress line off the terminal, so that what follows starts on
    // a clean line.
    void endProgress();
    // The message pane's last text.
    const std::string& status() const { return status_; }

protected:
    void dispatchMessages() override {}
    void openWaitBox(std::string_view text, bool withGauge) override;

private:
    void showProgress(std::string_view text);
    void write(std::string_view text);

    std::FILE* stream_;
    bool showProgress_;
    bool waitOpen_ = false;
    std::string waitText_;
    std::string status_;
    bool started_ = false;
    std::uint64_t startedAt_ = 0;  // the first progress text of the run
    std::uint64_t lastLineAt_ = 0;
    std::size_t lineWidth_ = 0;  // bytes of the progress line on the terminal; 0 when none
};

}  // namespace dw
