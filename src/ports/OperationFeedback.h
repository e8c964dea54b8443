#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dw {

// The one channel through which long operations talk to the user: status
// texts, a periodic message pump, the busy gate, the stop request and the
// progress box. The logic is written against this class only; the desktop
// program implements the hooks with its widgets, RecordingFeedback with a
// record of every text and scripted answers.
class OperationFeedback {
public:
    enum class Answer { Ok, Cancel, Yes, No };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Exclamation, Stop };
    enum class Sound { Exclamation, Stop };
    enum class Cursor { Arrow, Wait };
    // Status-bar panes: the message pane, the log indicator, the line position
    // and the mode title.
    enum Pane { MessagePane = 0, LogPane = 1, PositionPane = 2, ModePane = 3 };

    // Milliseconds from any fixed start; tests step it by hand.
    using Clock = std::function<std::uint64_t()>;

    OperationFeedback();
    virtual ~OperationFeedback() = default;
    OperationFeedback(const OperationFeedback&) = delete;
    OperationFeedback& operator=(const OperationFeedback&) = delete;

    // The message pane.
    void showStatus(std::string_view text) { showPane(MessagePane, text); }
    virtual void showPane(Pane pane, std::string_view text) = 0;

    // Gives the rest of the program a turn when more than interval milliseconds
    // have passed since the last turn; true when it did. Interval 0 forces a
    // turn unless the clock has not moved at all.
    bool pumpMessages(unsigned intervalMs);
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Tells the pump that the mouse moved over the list: the platform may have
    // put the arrow back, and the next turn restores the busy cursor.
    void noteMouseMoved() { mouseMoved_ = true; }

    // An operation is running, or a modeless dialog of the list window is open.
    bool isBusy() const { return busyCount_ > 0 || activeDialog() != ActiveDialog::None; }
    // Operations hold the gate through a BusyScope, which cannot forget to leave it.
    void enterBusy() { ++busyCount_; }
    void leaveBusy() {
        if (busyCount_ > 0) --busyCount_;
    }
    int busyCount() const { return busyCount_; }

    bool stopRequested() const { return stopRequested_; }
    void setStopRequested(bool stop) { stopRequested_ = stop; }
    // When a stop was asked for, asks "Stop current operation?"; true when the
    // user confirmed (the request stays set), false otherwise (it is cleared).
    bool confirmStop();

    // The modeless dialog that is open, if any.
    enum class ActiveDialog { None, WaitDialog, DeletionDialog };
    virtual ActiveDialog activeDialog() const = 0;
    // Opens the progress box unless a progress box or the deletion dialog is open
    // already (that one stays as it is).
    void openWaitDialog(std::string_view text, bool withGauge);
    virtual void setProgress(std::uint64_t done, std::uint64_t total) = 0;
    virtual void closeWaitDialog() = 0;
    // The user pressed Cancel in the open progress box and confirmed.
    virtual bool waitCancelled() const = 0;
    // What a loop under the progress box asks: the box is the open dialog and
    // its Cancel was confirmed (a deletion dialog's state never counts).
    bool waitDialogCancelled() const {
        return activeDialog() == ActiveDialog::WaitDialog && waitCancelled();
    }

    virtual Answer ask(std::string_view text, std::string_view caption, Icon icon,
                       Buttons buttons) = 0;
    virtual void beep(Sound sound) = 0;
    virtual void setCursor(Cursor cursor) = 0;

    // The list should show again after a stop (the desktop list freezes its
    // painting during list builds).
    virtual void resumeRedraw() {}

protected:
    // The pump's clock, for implementations that pace their own output by it.
    std::uint64_t now() const { return clock_(); }
    virtual void dispatchMessages() = 0;
    virtual void openWaitBox(std::string_view text, bool withGauge) = 0;

private:
    Clock clock_;
    std::uint64_t lastPump_ = 0;
    int busyCount_ = 0;
    bool stopRequested_ = false;
    bool mouseMoved_ = false;
};

}  // namespace dw
