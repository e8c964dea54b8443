#pragma once
#include "listwindow/FileListWindow.h"
#include "platform/FileServices.h"
#include "ports/RecordingFeedback.h"
#include "support/QuestionFeedback.h"
#include "support/ScriptedDialogs.h"
#include "support/SteppingClock.h"
#include "support/TempTree.h"

namespace dw::test {

// A list window over a temporary tree: feedback recorded, the clock moving on
// every reading, and the list dialog answering the tree's root with "*.*".
// setupWindow is left to the test, which may give the window its view first.
struct WindowRig {
    WindowRig();

    TempTree tree;
    SteppingClock clock;
    FileServices services;
    // Records like RecordingFeedback; a test may act while a question is open.
    QuestionFeedback feedback;
    ScriptedDialogs dialogs;
    FileListWindow window;
};

}  // namespace dw::test
