#include "ports/OperationFeedback.h"

#include "text/StringTable.h"

#include <time.h>

namespace dw {

OperationFeedback::OperationFeedback()
    : clock_([] {
          // The coarse clock is read once per entry of a scan, and its few
          // milliseconds of grain are nothing against the intervals asked for.
          timespec now{};
          ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
          return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                 static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
      }) {}

bool OperationFeedback::pumpMessages(unsigned intervalMs) {
    const std::uint64_t now = clock_();
    // A full 64-bit difference: a step of more than a minute does not make the
    // next turn late.
    const std::uint64_t elapsed = now - lastPump_;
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
    stopRequested_ = false;
    return false;
}

void OperationFeedback::openWaitDialog(std::string_view text, bool withGauge) {
    if (activeDialog() != ActiveDialog::None) return;
    openWaitBox(text, withGauge);
}

}  // namespace dw
