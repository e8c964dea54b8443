/*
 * Implements OperationFeedback for a console on one stdio stream. Message pane texts and wait-box
 * texts both go to showProgress, which throttles them onto one overwritten line. message() first
 * clears that line, then writes a prefixed line of its own. A wait box is only a flag and a text,
 * so setProgress prints nothing unless openWaitBox came first and closeWaitDialog has not
 * followed. Other panes, sounds and cursors are ignored.
 */
#include "cli/ConsoleFeedback.h"

namespace dw {

ConsoleFeedback::ConsoleFeedback(std::FILE* stream, bool showProgress)
    : stream_(stream), showProgress_(showProgress) {}

void ConsoleFeedback::write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream_);
    // Flushing after every write matters because progress lines end in no newline, and the stream
    // may buffer them.
    std::fflush(stream_);
}

void ConsoleFeedback::showPane(Pane pane, std::string_view text) {
    if (pane != MessagePane) return;
    status_ = text;
    showProgress(text);
}

OperationFeedback::ActiveDialog ConsoleFeedback::activeDialog() const {
    return waitOpen_ ? ActiveDialog::WaitDialog : ActiveDialog::None;
}

void ConsoleFeedback::openWaitBox(std::string_view text, bool) {
    waitOpen_ = true;
    waitText_ = text;
    showProgress(text);
}

void ConsoleFeedback::setProgress(std::uint64_t done, std::uint64_t total) {
    if (!waitOpen_ || total == 0) return;
    // A done count that reaches total is shown as 100. For example, 3 of 8 gives 300 / 8 = 37%.
    const std::uint64_t percent = done >= total ? 100 : done * 100 / total;
    showProgress(waitText_ + " " + std::to_string(percent) + "%");
}

void ConsoleFeedback::showProgress(std::string_view text) {
    if (!showProgress_) return;
    const std::uint64_t at = now();
    if (!started_) {
        started_ = true;
        startedAt_ = at;
    }
    // The first text of a run only starts the clock. Nothing is shown until 250 ms after it.
    if (at - startedAt_ < ProgressDelayMs) return;
    // The spacing between lines applies only while a line is on screen, so the first line after
    // endProgress may appear at once.
    if (lineWidth_ > 0 && at - lastLineAt_ < ProgressDelayMs) return;
    lastLineAt_ = at;
    std::string line = "\r";
    line += text;
    // A shorter text leaves no tail of the longer one before it.
    if (text.size() < lineWidth_) line.append(lineWidth_ - text.size(), ' ');
    lineWidth_ = text.size();
    write(line);
}

void ConsoleFeedback::endProgress() {
    // Clearing writes spaces over the line's width and then returns the cursor, so the next write
    // starts at column 0.
    if (lineWidth_ == 0) return;
    std::string blank = "\r";
    blank.append(lineWidth_, ' ');
    blank += '\r';
    lineWidth_ = 0;
    write(blank);
}

void ConsoleFeedback::message(std::string_view text) {
    endProgress();
    std::string line(MessagePrefix);
    line += text;
    line += '\n';
    write(line);
}

OperationFeedback::Answer ConsoleFeedback::ask(std::string_view text, std::string_view, Icon,
                                               Buttons buttons) {
    message(text);
    switch (buttons) {
        case Buttons::OkCancel:
        // The cautious answer is given without waiting for input.
        case Buttons::YesNoCancel: return Answer::Cancel;
        case Buttons::YesNo: return Answer::No;
        case Buttons::Ok: break;
    }
    return Answer::Ok;
}

}  // namespace dw
