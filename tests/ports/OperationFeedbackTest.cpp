#include "ports/OperationFeedback.h"

#include <gtest/gtest.h>

#include "ports/RecordingFeedback.h"

namespace dw {
namespace {

TEST(OperationFeedbackTest, TheWaitDialogCountsAsCancelledOnlyWhileItIsTheOpenDialog) {
    RecordingFeedback feedback;
    EXPECT_FALSE(feedback.waitDialogCancelled());
    feedback.openWaitDialog("Working", false);
    EXPECT_FALSE(feedback.waitDialogCancelled());
    feedback.pressWaitCancel();
    EXPECT_TRUE(feedback.waitDialogCancelled());
    // The deletion dialog in front: the progress box's answer is not the one asked for.
    feedback.setDeletionDialogOpen(true);
    EXPECT_FALSE(feedback.waitDialogCancelled());
    feedback.setDeletionDialogOpen(false);
    feedback.closeWaitDialog();
    EXPECT_FALSE(feedback.waitDialogCancelled());
}

}  // namespace
}  // namespace dw
