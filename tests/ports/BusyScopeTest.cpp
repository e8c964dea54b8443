/*
 * Checks the busy gate that a BusyScope holds on a RecordingFeedback from construction to
 * destruction, where the recorder's cursors vector is the sequence the user would see and
 * busyCount shows how deep the nesting is. The first test leaves a scope by normal end, early
 * return and exception under each cursor mode, the second asks for the wait cursor and restores
 * the arrow by hand, and the third nests two scopes to show the gate is held until the outer one
 * ends.
 */
#include "ports/BusyScope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ports/RecordingFeedback.h"

namespace dw {
namespace {

using Cursor = OperationFeedback::Cursor;

// The three ways out of operation; each one must release the gate and cursor in exactly the same
// way.
enum class Exit { End, EarlyReturn, Exception };

// An operation in the shape the program's commands have: hold the gate, work,
// and leave by whichever way the case asks for.
int operation(RecordingFeedback& feedback, BusyScope::Cursor cursor, Exit exit, bool& busyInside) {
    // busy is destroyed on every path out, the throw included, which is what the loop below relies
    // on.
    BusyScope busy(feedback, cursor);
    // Read inside the scope, because by the time operation returns the gate must already be
    // released.
    busyInside = feedback.isBusy();
    if (exit == Exit::EarlyReturn) return -1;
    if (exit == Exit::Exception) throw std::runtime_error("failed half way");
    return 0;
}

TEST(BusyScopeTest, EveryWayOutLeavesTheGateAndPutsBackTheArrowItShowed) {
    struct Case {
        BusyScope::Cursor cursor;
        std::vector<Cursor> cursors;  // what the user sees, in order
    };
    // Untouched records no cursor at all, Wait records the wait cursor then the arrow, and
    // ArrowAtEnd records only the closing arrow.
    const Case cases[] = {
        {BusyScope::Cursor::Untouched, {}},
        {BusyScope::Cursor::Wait, {Cursor::Wait, Cursor::Arrow}},
        {BusyScope::Cursor::ArrowAtEnd, {Cursor::Arrow}},
    };
    for (const Case& c : cases) {
        for (Exit exit : {Exit::End, Exit::EarlyReturn, Exit::Exception}) {
            SCOPED_TRACE(testing::Message() << "cursor " << static_cast<int>(c.cursor) << ", exit "
                                            << static_cast<int>(exit));
            RecordingFeedback feedback;
            bool busyInside = false;
            if (exit == Exit::Exception) {
                EXPECT_THROW(operation(feedback, c.cursor, exit, busyInside), std::runtime_error);
            } else {
                operation(feedback, c.cursor, exit, busyInside);
            }
            EXPECT_TRUE(busyInside);
            EXPECT_FALSE(feedback.isBusy());
            // A count of zero, beyond isBusy being false, shows that no enter was left unbalanced.
            EXPECT_EQ(feedback.busyCount(), 0);
            EXPECT_EQ(feedback.cursors, c.cursors);
        }
    }
}

TEST(BusyScopeTest, TheArrowComesBackOnceWhenTheOperationRestoresItEarly) {
    RecordingFeedback feedback;
    {
        BusyScope busy(feedback);
        EXPECT_TRUE(feedback.cursors.empty()) << "no cursor until one is asked for";
        busy.showWaitCursor();
        // Restored early, the arrow must not be recorded again when the scope ends: the expected
        // list below holds Wait and Arrow once each.
        busy.restoreArrow();
        EXPECT_TRUE(feedback.isBusy()) << "the closing texts still run under the gate";
    }
    EXPECT_EQ(feedback.cursors, (std::vector<Cursor>{Cursor::Wait, Cursor::Arrow}));
    EXPECT_FALSE(feedback.isBusy());
}

TEST(BusyScopeTest, NestedScopesKeepTheGateUntilTheOuterOneEnds) {
    RecordingFeedback feedback;
    {
        BusyScope outer(feedback, BusyScope::Cursor::Wait);
        {
            BusyScope inner(feedback, BusyScope::Cursor::Wait);
            // Each live scope adds one to the count, so the inner one makes it two.
            EXPECT_EQ(feedback.busyCount(), 2);
        }
        EXPECT_TRUE(feedback.isBusy());
        EXPECT_EQ(feedback.busyCount(), 1);
    }
    EXPECT_FALSE(feedback.isBusy());
    EXPECT_EQ(feedback.cursors.back(), Cursor::Arrow);
}

}  // namespace
}  // namespace dw
