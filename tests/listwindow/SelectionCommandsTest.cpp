/*
 * Tests the selection commands of a file list window: select all or none, hiding selected or
 * unselected lines, find-and-select with its dialog and questions, the idle-time recount of the
 * allocated total, and eviction when the list is full. Each test lists entries made in memory
 * through the fixture, drives the window with clicks and keys as the view would report them, then
 * reads back the list, the status pane and what the feedback recorded: questions, beeps, status
 * history and busy count. Dialog results and message-box answers are scripted before each command
 * runs. A pump hook can raise the stop request on a chosen turn, as Esc would.
 */
#include "listwindow/SelectionCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "listwindow/FileListWindow.h"
#include "listwindow/SelectionInput.h"
#include "platform/DosAttributes.h"
#include "ports/RecordingFeedback.h"
#include "support/ListLines.h"
#include "support/MemoryEntries.h"
#include "support/ScriptedDialogs.h"
#include "support/SteppingClock.h"
#include "text/TextFormat.h"

namespace dw {
namespace {

using Answer = OperationFeedback::Answer;
using Key = SelectionInput::Key;

// The find dialog is expected to offer this as the first history item, and as its text when
// nothing is selected and no pattern was entered yet.
const std::string BackupPatterns = "*.bak;*.bk!;*.~*";

// A list window over entries made in memory: the selection rules see what a
// scan would have listed, on 512-byte allocation units.
class SelectionCommandsTest : public testing::Test {
protected:
    // Members are built in declaration order, so services, feedback and dialogs exist before the
    // window takes them. The three references are then bound to parts of the finished window.
    SelectionCommandsTest()
        : window(services, feedback, dialogs),
          state(window.state()),
          pipeline(window.pipeline()),
          commands(window.selection()) {
        clock.attach(feedback);
    }

    void list(const std::vector<test::MemoryEntry>& entries,
              std::uint16_t listMode = mode::ByName) {
        // Some tests give the list a small capacity on purpose.
        const ListOutcome outcome = test::listInMemory(state, pipeline, listMode, entries);
        // An ASSERT in a helper returns only from the helper, so a failed listing is reported
        // while the calling test still goes on. Empty is accepted as well as the full outcome.
        ASSERT_TRUE(outcome == ListOutcome::Listed || outcome == ListOutcome::Empty ||
                    outcome == ListOutcome::ListFull);
    }

    // A press of the left button on a line, and a key, as the view reports them.
    void click(long line, bool ctrl = false, bool shift = false) {
        // A negative line, as from a name lookup that found nothing, stops here before it reaches
        // the window.
        ASSERT_GE(line, 0) << "no such line";
        window.onLeftPress(line, ctrl, shift);
    }
    void press(Key key, bool ctrl = false, bool shift = false) {
        // Every key goes in with a page of 10 lines; SelectionInputTest passes 4 to check page
        // moves.
        window.onKey(key, ctrl, shift, 10);
    }
    // Counts the final call that returns false too: 1 means the first call already had nothing
    // more to do, and three true calls followed by a false one give 4.
    int idleUntilDone() {
        int calls = 1;
        while (commands.idleAction()) ++calls;
        return calls;
    }

    std::vector<std::string> names() const { return test::names(state.list); }
    std::vector<std::string> selectedNames() const { return test::selectedNames(state.list); }
    long lineOf(const std::string& name) const { return test::lineOf(state.list, name); }
    FileEntry* entryNamed(const std::string& name) {
        return test::entryNamed(state.catalogue, name);
    }
    // The message pane holds the latest status; shown() searches every status set so far, for
    // messages that were later replaced.
    std::string status() const { return feedback.pane[OperationFeedback::MessagePane]; }
    bool shown(const std::string& text) const {
        return std::find(feedback.statusHistory.begin(), feedback.statusHistory.end(), text) !=
               feedback.statusHistory.end();
    }
    // Raises the stop request on the given turn of the pump, as Esc would.
    void escOnPump(int turn) {
        // The counter lives in the mutable lambda and starts at 0 on each call, so turn 3 fires on
        // exactly the third pump and never again.
        feedback.onPump = [this, turn, count = 0]() mutable {
            if (++count == turn) feedback.setStopRequested(true);
        };
    }

    test::SteppingClock clock;
    FileServices services{test::MemoryRoot};
    RecordingFeedback feedback;
    test::ScriptedDialogs dialogs;
    FileListWindow window;
    // These references point into the window member and stay valid for the fixture's lifetime.
    ListState& state;
    ListPipeline& pipeline;
    SelectionCommands& commands;
};

std::uint64_t units512(std::uint64_t size) {
    // Rounds up to whole 512-byte units: 0 gives 0, 1 and 100 give 512, 600 gives 1024, 1500 gives
    // 1536.
    return (size + 511) / 512 * 512;
}

// count entries named prefix + number + suffix from first on, each of size bytes.
std::vector<test::MemoryEntry> numbered(const std::string& prefix, int first, int count,
                                        const std::string& suffix, std::uint64_t size) {
    // numbered("f", 1000, 150, "", 10) gives f1000 to f1149, ten bytes each.
    std::vector<test::MemoryEntry> out;
    for (int i = first; i < first + count; ++i) {
        out.push_back({prefix + std::to_string(i) + suffix, size});
    }
    return out;
}

TEST_F(SelectionCommandsTest, SelectAllCountsWholeClusters) {
    list({{"a.txt", 100}, {"b.txt", 1}, {"c.txt", 0}});

    commands.selectAllOrNone();
    EXPECT_TRUE(shown("Selecting all files..."));
    EXPECT_EQ(state.list.selectedCount(), 3u);
    // 100 and 1 bytes take one unit each and the empty file none: 512 + 512 + 0 = 1024, while the
    // listed bytes are 100 + 1 + 0 = 101.
    EXPECT_EQ(state.list.totals().selectedAllocated, 1024u);
    EXPECT_EQ(status(), "3 file(s) listed  (101 bytes),  3 selected  (1,024 allocated)");

    commands.selectAllOrNone();
    EXPECT_TRUE(shown("Deselecting all files..."));
    EXPECT_EQ(state.list.selectedCount(), 0u);
    EXPECT_EQ(status(), "3 file(s) listed  (101 bytes),  0 selected  (0 allocated)");

    // The same lines as a Shift range come to the same total through the recount.
    click(0);
    click(2, false, true);
    // Right after the Shift range the allocated figure is left off the status until the recount
    // has run.
    EXPECT_EQ(status(), "3 file(s) listed  (101 bytes),  3 selected");
    // Three lines are done by the first idle call, so it already returns false.
    EXPECT_EQ(idleUntilDone(), 1);
    EXPECT_EQ(status(), "3 file(s) listed  (101 bytes),  3 selected  (1,024 allocated)");
    EXPECT_FALSE(state.recountPending);
}

// Each one-line change adjusts the total at once: 512, then +1536 = 2048, then −512 = 1536, a
// plain click on b alone 1024, Down moves to c alone 1536, and Space clears it to 0.
TEST_F(SelectionCommandsTest, ClicksAndKeysKeepTheTotalExactWithoutARecount) {
    list({{"a.txt", 100}, {"b.txt", 600}, {"c.txt", 1500}});  // 512, 1024, 1536 allocated
    // Held by reference so every check below reads the current total.
    const std::uint64_t& total = state.list.totals().selectedAllocated;

    click(0);
    EXPECT_EQ(total, 512u);
    click(2, true);
    EXPECT_EQ(total, 2048u);
    click(0, true);
    EXPECT_EQ(total, 1536u);
    click(1);
    EXPECT_EQ(total, 1024u);
    press(Key::Down);
    EXPECT_EQ(total, 1536u);
    press(Key::Space);  // takes the mark off the only selected line
    EXPECT_EQ(total, 0u);
    // A recount state of 0 means nothing was scheduled.
    EXPECT_EQ(commands.recountState(), 0);
    EXPECT_EQ(status(), "3 file(s) listed  (2,200 bytes),  0 selected  (0 allocated)");
}

TEST_F(SelectionCommandsTest, ChangesThatAreNotOneLineFallBackToTheRecount) {
    list({{"a.txt", 100}, {"b.txt", 600}, {"c.txt", 1500}});
    const std::uint64_t& total = state.list.totals().selectedAllocated;

    // Space without Ctrl on the second of two selected lines leaves the first:
    // the plain-click rule ("that line alone") would give 1536.
    click(0);
    click(2, true);
    press(Key::Space);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"a.txt"}));
    // State 1 is a recount waiting to start, as idleUntilDone then brings the total to a.txt's
    // 512.
    EXPECT_EQ(commands.recountState(), 1);
    idleUntilDone();
    EXPECT_EQ(total, 512u);

    // Ctrl+Up moves the focus off the one selected line.
    press(Key::Up, true);
    idleUntilDone();
    EXPECT_EQ(total, 512u);
    EXPECT_EQ(state.list.caret(), 1);
}

TEST_F(SelectionCommandsTest, ShiftRangeIsRecountedInIdleTimeAndStartsOverWhenBusy) {
    std::uint64_t bytes = 0;
    std::uint64_t allocated = 0;
    std::vector<test::MemoryEntry> entries;
    for (int i = 0; i < 250; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "n%03d.dat", i);
        // Sizes are i × 7 bytes, so n100.dat has 700 bytes and takes 1024 allocated.
        entries.push_back({name, static_cast<std::uint64_t>(i) * 7});
        bytes += static_cast<std::uint64_t>(i) * 7;
        if (i != 249) allocated += units512(static_cast<std::uint64_t>(i) * 7);
    }
    list(entries);
    // formatNumber with the list's national settings gives the grouped figure the status pane
    // uses.
    const std::string lines =
        "250 file(s) listed  (" + formatNumber("%lu", bytes, state.national) + " bytes),  ";

    click(0);
    click(249, false, true);
    EXPECT_TRUE(state.recountPending);
    EXPECT_EQ(status(), lines + "250 selected");

    EXPECT_TRUE(commands.idleAction());  // lines 0 to 99
    // State 2 is a recount partway through its pass.
    EXPECT_EQ(commands.recountState(), 2);
    EXPECT_EQ(status(), lines + "250 selected");

    // An operation starts: the recount gives up its snapshot, and a change made
    // meanwhile is part of the next one.
    feedback.enterBusy();
    // While busy, idle calls do no work and send the recount back to waiting.
    EXPECT_FALSE(commands.idleAction());
    EXPECT_EQ(commands.recountState(), 1);
    // This toggle happens while the recount waits, so the restarted pass counts 249 lines.
    commands.toggleLineSelection(249, false);
    feedback.leaveBusy();

    EXPECT_TRUE(commands.idleAction());   // 0 to 99 again
    EXPECT_TRUE(commands.idleAction());   // 100 to 199
    EXPECT_FALSE(commands.idleAction());  // 200 to 248: done
    EXPECT_EQ(commands.recountState(), 0);
    EXPECT_FALSE(state.recountPending);
    EXPECT_EQ(state.list.totals().selectedAllocated, allocated);
    EXPECT_EQ(status(), lines + "249 selected  (" + formatNumber("%lu", allocated, state.national) +
                            " allocated)");
    // With nothing scheduled, further idle calls return false at once.
    EXPECT_FALSE(commands.idleAction());
}

TEST_F(SelectionCommandsTest, ARecountSeesLinesThatWentMeanwhile) {
    list(numbered("f", 1000, 150, "", 10));
    click(0);
    click(149, false, true);
    EXPECT_TRUE(commands.idleAction());
    // Lines go without the window being busy (a deletion dialog, say): the
    // snapshot of line numbers no longer fits the list.
    state.list.removeLinesIf([](std::size_t line) { return line >= 50; });
    idleUntilDone();
    // The finished count covers only the 50 lines that remain, each 10-byte file taking one
    // 512-byte unit.
    EXPECT_EQ(state.list.totals().selectedAllocated, 50u * 512);
}

TEST_F(SelectionCommandsTest, HideSelectedWaitsForAPendingRecount) {
    list(numbered("f", 0, 10, ".txt", 10));
    click(0);
    click(4, false, true);
    ASSERT_TRUE(state.recountPending);

    // With a recount pending, hiding does nothing at all: no lines go and no status is shown.
    commands.hideLines(true);
    EXPECT_EQ(state.list.count(), 10u);
    EXPECT_FALSE(state.entriesHidden);
    EXPECT_FALSE(shown("Hiding selected files. Press Esc to stop..."));

    idleUntilDone();
    FileEntry* f2 = state.list.entryAt(2);
    commands.hideLines(true);
    EXPECT_TRUE(shown("Hiding selected files. Press Esc to stop..."));
    EXPECT_EQ(names(),
              (std::vector<std::string>{"f5.txt", "f6.txt", "f7.txt", "f8.txt", "f9.txt"}));
    EXPECT_FALSE(f2->hasFlag(entryflag::Listed));
    EXPECT_TRUE(state.entriesHidden);
    EXPECT_EQ(feedback.pane[OperationFeedback::ModePane], "Sorted by Name");
    EXPECT_EQ(status(), "5 file(s) listed  (50 bytes),  0 selected  (0 allocated)");
    EXPECT_EQ(state.list.caret(), 0);
    // A busy count of 0 shows every enter was matched by a leave.
    EXPECT_EQ(feedback.busyCount(), 0);
}

TEST_F(SelectionCommandsTest, HidingStoppedWithEscKeepsWhatWasDone) {
    struct Case {
        bool hideSelected;
        Answer answer;
        std::vector<std::string> left;
        std::size_t selected;
    };
    // Esc arrives on the third turn of the pump, after lines 9, 8 and 7.
    const std::vector<Case> cases = {
        {false, Answer::Yes, {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f8"}, 5},
        {false, Answer::No, {"f0", "f2", "f4", "f6", "f8"}, 5},
        {true, Answer::Yes, {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f9"}, 4},
        {true, Answer::No, {"f1", "f3", "f5", "f7", "f9"}, 0},
    };
    list(numbered("f", 0, 10, "", 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hideSelected ? "selected, " : "unselected, ") +
                     (c.answer == Answer::Yes ? "Yes" : "No"));
        // Lists all ten files again so that each case starts from the full list.
        pipeline.listAllFiles();
        ASSERT_EQ(state.list.count(), 10u);
        for (std::size_t line = 0; line < 10; line += 2) click(line, line != 0);
        // Cleared so that index 0 below is this case's question.
        feedback.questions.clear();
        feedback.scriptAnswers({c.answer});
        escOnPump(3);

        commands.hideLines(c.hideSelected);
        // Removed so that later pumps do not raise the stop request again.
        feedback.onPump = nullptr;

        EXPECT_EQ(names(), c.left);
        ASSERT_EQ(feedback.questions.size(), 1u);
        EXPECT_EQ(feedback.questions[0].text, "Stop current operation?");
        // Yes leaves the stop request raised; No clears it and the hiding goes on to the top.
        EXPECT_EQ(feedback.stopRequested(), c.answer == Answer::Yes);
        EXPECT_EQ(state.list.selectedCount(), c.selected);
        EXPECT_EQ(state.list.totals().selectedAllocated, c.selected * 512);
        EXPECT_EQ(state.list.totals().listedBytes, c.left.size() * 10);
        EXPECT_TRUE(state.entriesHidden);
        EXPECT_EQ(feedback.busyCount(), 0);
    }
}

TEST_F(SelectionCommandsTest, SelectAllOnAnEmptyListListsTheCatalogueAgain) {
    list({{"a.txt", 1}, {"b.txt", 2}});
    commands.selectAllOrNone();
    commands.hideLines(true);
    ASSERT_TRUE(state.list.empty());
    ASSERT_TRUE(state.entriesHidden);

    // Only reached with an empty list: it lists the catalogue again, clears the hidden state and
    // selects nothing.
    commands.selectAllOrNone();
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_FALSE(state.entriesHidden);
    EXPECT_EQ(state.list.selectedCount(), 0u);
    EXPECT_EQ(status(), "2 file(s) listed  (3 bytes),  0 selected  (0 allocated)");
}

// a.bak, b.tmp, c.txt, f.doc and sub listed; d.BAK and e.tmp hidden; c.txt selected.
class FindAndSelectTest : public SelectionCommandsTest {
protected:
    void SetUp() override {
        list({{"a.bak", 10},
              {"b.tmp", 20},
              {"c.txt", 30},
              {"d.BAK", 40},
              {"f.doc", 60},
              {"sub", 0, attr::Directory},
              {"sub/e.tmp", 50}});
        ASSERT_EQ(names(), (std::vector<std::string>{"a.bak", "b.tmp", "c.txt", "d.BAK", "e.tmp",
                                                     "f.doc", "sub"}));
        click(3);
        click(4, true);
        commands.hideLines(true);
        click(lineOf("c.txt"));
        dialogs.find.pattern = "*.bak;*.tmp";
        dialogs.find.keepClear = false;
    }
};

TEST_F(FindAndSelectTest, YesSelectsListedMatchesAndListsTheOthers) {
    feedback.scriptAnswers({Answer::Yes});
    // Listed matches are selected first; the unlisted d.BAK and e.tmp are then added at the bottom
    // and selected. d.BAK matching *.bak shows that the match ignores case.
    EXPECT_EQ(commands.findAndSelect(), 1);

    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text,
              "Some files are not listed. Include them in search result, too?");
    EXPECT_EQ(feedback.questions[0].caption, "Diskwarden");
    EXPECT_EQ(feedback.questions[0].icon, OperationFeedback::Icon::Question);
    EXPECT_EQ(feedback.questions[0].buttons, OperationFeedback::Buttons::YesNoCancel);

    EXPECT_EQ(names(), (std::vector<std::string>{"a.bak", "b.tmp", "c.txt", "f.doc", "sub", "d.BAK",
                                                 "e.tmp"}));
    EXPECT_EQ(selectedNames(),
              (std::vector<std::string>{"a.bak", "b.tmp", "c.txt", "d.BAK", "e.tmp"}));
    EXPECT_TRUE(shown("Searching, press Esc to stop..."));
    EXPECT_TRUE(shown("Searching (1 found), press Esc to stop..."));
    // Found bytes are 10 + 20 + 40 + 50 = 120. The 5 selected include c.txt, which was kept, so 5
    // × 512 = 2560.
    EXPECT_EQ(status(), "4 file(s) found  (120 bytes),  5 selected  (2,560 allocated)");
    EXPECT_EQ(state.list.totals().selectedAllocated, 2560u);
    EXPECT_EQ(state.list.caret(), 0);
    EXPECT_EQ(feedback.busyCount(), 0);
    EXPECT_TRUE(feedback.beeps.empty());
}

TEST_F(FindAndSelectTest, NoSearchesTheListedLinesOnly) {
    feedback.scriptAnswers({Answer::No});
    EXPECT_EQ(commands.findAndSelect(), 1);
    // No leaves the hidden entries out; only a.bak and b.tmp are found (30 bytes), next to the
    // kept c.txt.
    EXPECT_EQ(names(), (std::vector<std::string>{"a.bak", "b.tmp", "c.txt", "f.doc", "sub"}));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"a.bak", "b.tmp", "c.txt"}));
    EXPECT_EQ(status(), "2 file(s) found  (30 bytes),  3 selected  (1,536 allocated)");
    EXPECT_FALSE(entryNamed("d.BAK")->hasFlag(entryflag::Listed));
}

TEST_F(FindAndSelectTest, CancelInTheDialogOrTheQuestionStops) {
    test::ScriptedDialogs::FindAnswer cancel;
    cancel.ok = false;
    dialogs.script(cancel);
    // A cancelled dialog returns −1 and raises the stop request without asking anything.
    EXPECT_EQ(commands.findAndSelect(), -1);
    EXPECT_TRUE(feedback.stopRequested());
    EXPECT_TRUE(feedback.questions.empty());

    feedback.setStopRequested(false);
    // Cancel in the question also returns −1 before any search starts, so the selection stays as
    // it was.
    feedback.scriptAnswers({Answer::Cancel});
    EXPECT_EQ(commands.findAndSelect(), -1);
    EXPECT_TRUE(feedback.stopRequested());
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"c.txt"}));
    EXPECT_FALSE(shown("Searching, press Esc to stop..."));
}

TEST_F(FindAndSelectTest, EscDuringTheSearchKeepsWhatWasFound) {
    // The first Yes includes unlisted files; the second answers the stop question.
    feedback.scriptAnswers({Answer::Yes, Answer::Yes});
    // Esc comes after a.bak and b.tmp have matched, so the search of the unlisted files never
    // starts.
    escOnPump(2);  // the turn after the second match
    EXPECT_EQ(commands.findAndSelect(), 1);
    ASSERT_EQ(feedback.questions.size(), 2u);
    EXPECT_EQ(feedback.questions[1].text, "Stop current operation?");
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"a.bak", "b.tmp", "c.txt"}));
    EXPECT_EQ(state.list.count(), 5u) << "the unlisted files are not searched after a stop";
    EXPECT_EQ(status(), "2 file(s) found  (30 bytes),  3 selected  (1,536 allocated)");
}

TEST_F(SelectionCommandsTest, AttributeBoxesFilterWhatIsFound) {
    list({{"plain.dat", 1},
          {"ro.dat", 1, attr::ReadOnly},
          {".hidden.dat", 1, attr::Hidden},
          {"folder.dat", 0, attr::Directory}});
    struct Case {
        std::uint16_t attributes;
        std::vector<std::string> selected;
    };
    // Each expected list comes from the entries' bits: 0x0010 finds only folder.dat, 0x0003 finds
    // ro.dat and .hidden.dat, and 0x8000 finds all four. Results are in list order.
    const std::vector<Case> cases = {
        {0x0000, {"plain.dat"}},  // no box: only entries without any bit
        {0x0010, {"folder.dat"}},
        {0x0003, {".hidden.dat", "ro.dat"}},
        {0x8000, {".hidden.dat", "folder.dat", "plain.dat", "ro.dat"}},
    };
    dialogs.find.pattern = "*.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        dialogs.find.attributes = c.attributes;
        EXPECT_EQ(commands.findAndSelect(), 1);
        EXPECT_EQ(selectedNames(), c.selected);
    }
    // The find data keeps the attributes of the last search.
    EXPECT_EQ(commands.findData().searchAttributes, 0x8000);
}

TEST_F(SelectionCommandsTest, DuplicateListsAskOnlyAfterLinesWereHidden) {
    list({{"a", 0, attr::Directory},
          {"b", 0, attr::Directory},
          {"c", 0, attr::Directory},
          {"a/x.tmp", 1},
          {"b/x.tmp", 1},
          {"c/y.tmp", 1}},
         mode::Duplicates);
    // In duplicate mode only the two x.tmp lines are listed; y.tmp, with no twin, is not.
    ASSERT_EQ(names(), (std::vector<std::string>{"x.tmp", "x.tmp"}));
    dialogs.find.pattern = "*.tmp";

    // Nothing has been hidden yet, so the unlisted y.tmp raises no question and stays unlisted.
    EXPECT_EQ(commands.findAndSelect(), 1);
    EXPECT_TRUE(feedback.questions.empty());
    EXPECT_EQ(state.list.selectedCount(), 2u);
    EXPECT_FALSE(entryNamed("y.tmp")->hasFlag(entryflag::Listed));

    click(0);
    commands.hideLines(true);
    feedback.scriptAnswers({Answer::No});
    // Once a line has been hidden, the same search asks whether to include unlisted files.
    EXPECT_EQ(commands.findAndSelect(), 1);
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text,
              "Some files are not listed. Include them in search result, too?");
}

TEST_F(SelectionCommandsTest, NothingFoundBeepsAndClearsOnlyWhenAsked) {
    list({{"a.txt", 1}, {"b.txt", 1}});
    click(1);
    dialogs.find.pattern = "*.zip";

    dialogs.find.keepClear = false;
    EXPECT_EQ(commands.findAndSelect(), 0);
    ASSERT_EQ(dialogs.findShown.size(), 1u);
    // With one line selected, the dialog opens with clearing proposed; keepClear false is the
    // scripted answer that unticks it.
    EXPECT_TRUE(dialogs.findShown[0].clearExisting);
    EXPECT_EQ(status(), "Specified files not found");
    EXPECT_EQ(feedback.beeps,
              (std::vector<OperationFeedback::Sound>{OperationFeedback::Sound::Exclamation}));
    // Nothing found keeps the existing selection when clearing was declined.
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"b.txt"}));

    dialogs.find.keepClear = true;
    EXPECT_EQ(commands.findAndSelect(), 0);
    EXPECT_EQ(feedback.beeps.size(), 2u);
    // Clearing was kept this time, so even with nothing found the selection and its total go to
    // zero.
    EXPECT_EQ(state.list.selectedCount(), 0u);
    EXPECT_EQ(state.list.totals().selectedAllocated, 0u);
}

TEST_F(SelectionCommandsTest, FindWhileARecountIsPendingReportsTheExactTotal) {
    list(numbered("f", 0, 5, ".txt", 10));
    click(0);
    click(2, false, true);
    ASSERT_TRUE(state.recountPending);
    dialogs.find.pattern = "f4.txt";
    dialogs.find.keepClear = false;
    EXPECT_EQ(commands.findAndSelect(), 1);
    EXPECT_EQ(status(), "1 file(s) found  (10 bytes),  4 selected  (2,048 allocated)");
    EXPECT_EQ(commands.recountState(), 0);
}

TEST_F(SelectionCommandsTest, TheDialogProposesThePatternOfTheOneSelectedLine) {
    list({{"letter.doc"}, {"README"}, {"notes.TXT"}});
    // Every dialog up to the typed pattern is cancelled; the checks read what the dialog was
    // offered.
    dialogs.find.ok = false;

    // Nothing selected and no pattern yet: the first item of the history.
    EXPECT_EQ(commands.findAndSelect(), -1);
    EXPECT_TRUE(feedback.stopRequested());
    EXPECT_EQ(dialogs.findShown.back().patternText, BackupPatterns);
    EXPECT_FALSE(dialogs.findShown.back().clearExisting);
    EXPECT_EQ(dialogs.findShown.back().patternHistory, (std::vector<std::string>{BackupPatterns}));

    // The extension keeps the name's case, in the field and in the history
    // alike: the history offers the very text the field proposed.
    click(lineOf("letter.doc"));
    commands.findAndSelect();
    EXPECT_EQ(dialogs.findShown.back().patternText, "*.doc");
    EXPECT_TRUE(dialogs.findShown.back().clearExisting);
    EXPECT_EQ(dialogs.findShown.back().patternHistory,
              (std::vector<std::string>{BackupPatterns, "*.doc"}));
    click(lineOf("notes.TXT"));
    commands.findAndSelect();
    EXPECT_EQ(dialogs.findShown.back().patternText, "*.TXT");
    EXPECT_EQ(dialogs.findShown.back().patternHistory,
              (std::vector<std::string>{BackupPatterns, "*.doc", "*.TXT"}));

    click(lineOf("README"));
    commands.findAndSelect();
    // A name without an extension gives "*.".
    EXPECT_EQ(dialogs.findShown.back().patternText, "*.");

    // Two lines: the last pattern stays.
    click(lineOf("letter.doc"), true);
    commands.findAndSelect();
    // "*." is not added to the history a second time.
    EXPECT_EQ(dialogs.findShown.back().patternText, "*.");

    // What the user typed is kept as typed and added to the history once.
    dialogs.find.ok = true;
    dialogs.find.pattern = "Letter.*";
    // The typed case is kept, and the match with letter.doc ignores it.
    EXPECT_EQ(commands.findAndSelect(), 1);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"letter.doc"}));
    EXPECT_EQ(commands.findData().patternText, "Letter.*");
    dialogs.find.pattern = "LETTER.*";
    commands.findAndSelect();
    // "LETTER.*" differs from "Letter.*" only in case and is not added again.
    EXPECT_EQ(commands.findData().patternHistory,
              (std::vector<std::string>{BackupPatterns, "*.doc", "*.TXT", "*.", "Letter.*"}));

    dialogs.find.pattern = std::string(300, 'x');
    commands.findAndSelect();
    // A 300-character pattern is cut to 259 characters in both the field and the history.
    EXPECT_EQ(commands.findData().patternText, std::string(259, 'x'));
    EXPECT_EQ(commands.findData().patternHistory.back(), std::string(259, 'x'));
}

// The second argument of addLineEvicting marks the first call of a walk, and the third selects the
// added line: f goes in unselected, while g and h are selected, as the final count of 5 shows.
TEST_F(SelectionCommandsTest, EvictionTakesUnselectedLinesFromTheBottomUp) {
    state.list.setCapacity(5);
    // Capacity 5 lets only a to e in; the list helper accepts the full outcome.
    list({{"a", 10}, {"b", 10}, {"c", 10}, {"d", 10}, {"e", 10}, {"f", 10}, {"g", 10}, {"h", 10}});
    ASSERT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    click(0);
    click(1, true);
    click(3, true);

    // The walk starts at the bottom: e is unselected and makes room for f.
    EXPECT_TRUE(commands.addLineEvicting(*entryNamed("f"), true, false));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d", "f"}));
    EXPECT_FALSE(entryNamed("e")->hasFlag(entryflag::Listed));
    // The walk goes on from where it stopped, above the new line: d is
    // selected, so c goes and the unselected f stays.
    EXPECT_TRUE(commands.addLineEvicting(*entryNamed("g"), false, true));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "d", "f", "g"}));
    // A first call starts again at the bottom.
    EXPECT_TRUE(commands.addLineEvicting(*entryNamed("h"), true, true));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "d", "g", "h"}));
    // Only selected lines are left.
    EXPECT_FALSE(commands.addLineEvicting(*entryNamed("e"), false, true));
    EXPECT_FALSE(entryNamed("e")->hasFlag(entryflag::Listed));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "d", "g", "h"}));
    EXPECT_EQ(state.list.selectedCount(), 5u);
    EXPECT_EQ(state.list.totals().selectedAllocated, 5u * 512);
    EXPECT_EQ(state.list.totals().listedBytes, 50u);
}

// Capacity 4 lists a.tmp to d.txt. The search selects the three listed matches, puts e.tmp in
// place of the unselected d.txt, and then finds no room for f.tmp.
TEST_F(SelectionCommandsTest, FindTellsWhenTheListCannotTakeMoreLines) {
    state.list.setCapacity(4);
    list({{"a.tmp", 10},
          {"b.tmp", 10},
          {"c.tmp", 10},
          {"d.txt", 10},
          {"e.tmp", 10},
          {"f.tmp", 10},
          {"g.tmp", 10}});
    // Cleared so that any question from the listing does not count below.
    feedback.questions.clear();
    dialogs.find.pattern = "*.tmp";
    feedback.scriptAnswers({Answer::Yes});

    EXPECT_EQ(commands.findAndSelect(), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.tmp", "b.tmp", "c.tmp", "e.tmp"}));
    EXPECT_EQ(state.list.selectedCount(), 4u);
    ASSERT_EQ(feedback.questions.size(), 2u);
    const auto& box = feedback.questions[1];
    EXPECT_EQ(box.text,
              "The maximum number of lines reached. Not all found files could be added to the "
              "list.");
    EXPECT_EQ(box.caption, "Diskwarden Limitation");
    EXPECT_EQ(box.icon, OperationFeedback::Icon::Information);
    EXPECT_EQ(box.buttons, OperationFeedback::Buttons::Ok);
    // rfind at position 0 checks only the start of the status.
    EXPECT_EQ(status().rfind("4 file(s) found  (40 bytes),  4 selected", 0), 0u) << status();
    EXPECT_FALSE(entryNamed("f.tmp")->hasFlag(entryflag::Listed));
}

TEST_F(SelectionCommandsTest, CommandsDoNothingWhileBusy) {
    list({{"a.txt", 1}, {"b.txt", 1}});
    click(0);
    feedback.enterBusy();
    EXPECT_EQ(commands.findAndSelect(), -1);
    EXPECT_TRUE(dialogs.findShown.empty());
    commands.selectAllOrNone();
    commands.hideLines(false);
    EXPECT_EQ(state.list.count(), 2u);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"a.txt"}));
    feedback.leaveBusy();
}

TEST_F(SelectionCommandsTest, FirstSelectedLineMovesTheCaretOnlyWhenAsked) {
    list(numbered("f", 0, 5, "", 1));
    // With nothing selected the result is −1, even when asked to move the caret.
    EXPECT_EQ(commands.firstSelectedLine(true), -1);
    click(3);
    click(2, true);
    press(Key::End, true);
    EXPECT_EQ(commands.firstSelectedLine(false), 2);
    EXPECT_EQ(state.list.caret(), 4);
    EXPECT_EQ(commands.firstSelectedLine(true), 2);
    EXPECT_EQ(state.list.caret(), 2);
}

}  // namespace
}  // namespace dw
