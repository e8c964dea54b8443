/*
 * Enters busy before touching the cursor, and in the destructor puts back the arrow only while
 * arrowDue_ says a wait cursor may still show, then leaves busy.
 */
#include "ports/BusyScope.h"

namespace dw {

BusyScope::BusyScope(OperationFeedback& feedback, Cursor cursor) : feedback_(feedback) {
    feedback_.enterBusy();
    if (cursor == Cursor::Wait) showWaitCursor();
    // ArrowAtEnd sets no cursor now but still makes the destructor restore the arrow.
    if (cursor == Cursor::ArrowAtEnd) arrowDue_ = true;
}

BusyScope::~BusyScope() {
    if (arrowDue_) feedback_.setCursor(OperationFeedback::Cursor::Arrow);
    feedback_.leaveBusy();
}

void BusyScope::showWaitCursor() {
    feedback_.setCursor(OperationFeedback::Cursor::Wait);
    arrowDue_ = true;
}

void BusyScope::restoreArrow() {
    feedback_.setCursor(OperationFeedback::Cursor::Arrow);
    arrowDue_ = false;
}

}  // namespace dw
