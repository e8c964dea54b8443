/*
 * Gives long-running loops a throttled message pump and a Stop prompt. pumpMessages dispatches
 * pending messages at most once per interval and puts back the wait cursor after the mouse moved.
 * confirmStop asks the user only once a stop has been requested.
 */
#include "listwindow/OperationFeedback.h"

#include "listwindow/StringTable.h"

namespace dw {

OperationFeedback::OperationFeedback()
    : clock_([] {
          // The clock is steady_clock in milliseconds, so changing the wall clock never shortens
          // or stretches the pumping interval.
          return static_cast<std::uint64_t>(
              std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count());
      }) {}

bool OperationFeedback::pumpMessages(unsigned intervalMs) {
    const std::uint64_t now = clock_();
    // A full 64-bit difference: a step of more than a minute does not make the
    // next turn late.
    const std::uint64_t elapsed = now - lastPump_;
    // With intervalMs 300, a call 300 ms after the last pump still returns false; only 301 ms or
    // more pumps.
    if (elapsed <= intervalMs) return false;
    lastPump_ = now;
    dispatchMessages();
    if (mouseMoved_) {
        setCursor(Cursor::Wait);
        mouseMoved_ = false;
    }
    return true;
}

bool OperationFeedback::confirmStop() {
    if (!stopRequested_) return false;
    if (ask(strings::text(strings::StopCurrentOperation), strings::text(strings::Caption),
            Icon::Question, Buttons::YesNo) == Answer::Yes) {
        resumeRedraw();
        return true;
    }
    // A No answer clears the request, so the next loop turn runs on without asking again.
    stopRequested_ = false;
    return false;
}

void OperationFeedback::openWaitDialog(std::string_view text, bool withGauge) {
    if (activeDialog() != ActiveDialog::None) return;
    openWaitBox(text, withGauge);
}

}  // namespace dw
