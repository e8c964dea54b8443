#pragma once
#include "ports/OperationFeedback.h"

namespace dw {

// Holds the busy gate of an OperationFeedback for as long as it lives, and the
// wait cursor with it when asked. Whatever way the operation ends (its last
// line, an early return, an exception), the gate is left and a wait cursor it
// showed goes back to the arrow, in that order: arrow first, then not busy.
class BusyScope {
public:
    enum class Cursor {
        Untouched,   // the scope never sets the cursor
        Wait,        // the wait cursor now, the arrow at the end
        ArrowAtEnd,  // the steps show the wait cursor themselves; the arrow at the end
    };

    explicit BusyScope(OperationFeedback& feedback, Cursor cursor = Cursor::Untouched);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // The wait cursor from now on; the arrow is due at the end.
    void showWaitCursor();
    // The arrow now, before the texts that close the operation; none is due at the end.
    void restoreArrow();

private:
    OperationFeedback& feedback_;
    bool arrowDue_ = false;
};

}  // namespace dw
