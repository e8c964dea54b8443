/*
 * Drives a file-list window through the shared window rig, whose in-memory tree, scripted dialogs
 * and recording feedback replace the disk and the user. Each test builds a tree, runs list
 * commands through command(), then reads back the list, enabler states, menus, status panes and
 * caret. The fixture sets the view's line-height, header-height and repaint callbacks before
 * setupWindow, so the window measures with them from the start. Busy state comes either from the
 * test calling enterBusy on the feedback or from the window itself while a scan pumps messages.
 */
#include "listwindow/FileListWindow.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "support/ListLines.h"
#include "support/WindowRig.h"

namespace dw {
namespace {

using Answer = OperationFeedback::Answer;
using Key = SelectionInput::Key;

class FileListWindowTest : public testing::Test, protected test::WindowRig {
protected:
    FileListWindowTest() {
        // Pattern the scripted find dialog answers with.
        dialogs.find.pattern = "*.bak";
        // The two heights let a test tell which font the window measured with: 15 for the normal
        // font, 17 when the alternate font is asked for.
        window.view().lineHeight = [](bool alternate) { return alternate ? 17 : 15; };
        window.view().headerHeight = [] { return 20; };
        // Counts list repaints; the flag passed in is ignored.
        window.view().invalidateList = [this](bool) { ++repaints; };
        // Called once the view callbacks are in place, so any measuring it does already sees them.
        window.setupWindow(8);
    }
    // Five files in two folders. The two apple.txt share a name but differ in size (100 and 200),
    // which the duplicate and reverse-order checks rely on; the sizes sum to 316 bytes.
    void makeTree() {
        tree.file("one/apple.txt", 100);
        tree.file("two/apple.txt", 200);
        tree.file("two/banana.bak", 10);
        tree.file("cherry.doc", 1);
        tree.file("Date.txt", 5);
    }
    // Names of the window's current list, in display order.
    std::vector<std::string> names() const { return test::names(window.state().list); }

    int repaints = 0;
};

TEST_F(FileListWindowTest, StartsWithAllOptionsAndTheModeTitle) {
    // A fresh window has every bit of the low 16 set in its options, so all columns and toggles
    // start on.
    EXPECT_EQ(window.state().options, 0xFFFFu);
    EXPECT_EQ(window.columns().count(), 7u);
    EXPECT_EQ(window.columns().column(0).width, 160);
    EXPECT_EQ(window.columns().column(6).width, 640);
    EXPECT_EQ(feedback.pane[OperationFeedback::ModePane], "Sorted by Name");
    EXPECT_EQ(feedback.pane[OperationFeedback::LogPane], "");
    // Before any list the window measures with the normal font.
    EXPECT_EQ(window.lineHeight(), 15);
    // While idle, each of these toggles reports enabled and checked, with no text of its own.
    for (std::uint16_t id : {cmd::Lowercase, cmd::UseColours, cmd::Hour24, cmd::ShowIcons,
                             cmd::GridLines, cmd::CompareSize, cmd::CompareDate, cmd::CompareTime,
                             cmd::ShowSize, cmd::ShowVersion, cmd::ShowPath}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(window.enabler(id), (CommandState{true, true, {}}));
    }
}

TEST_F(FileListWindowTest, ListCommandsByIdFillTheListAndSwitchTheLineFont) {
    makeTree();
    // The list is sorted by name ignoring case, so cherry.doc comes before Date.txt, and the
    // folder entries one and two are placed by name among the files.
    ASSERT_TRUE(window.command(cmd::ListByName));
    ASSERT_EQ(dialogs.listShown.size(), 1u);
    EXPECT_EQ(dialogs.listShown[0].title, "List Files by Name");
    EXPECT_EQ(names(), (std::vector<std::string>{"apple.txt", "apple.txt", "banana.bak",
                                                 "cherry.doc", "Date.txt", "one", "two"}));
    EXPECT_EQ(window.lineHeight(), 15);
    // Relisting duplicates keeps only names that occur more than once (the two apple.txt) and
    // switches to the alternate font, so the line height becomes 17.
    window.command(cmd::RelistDuplicates);
    EXPECT_EQ(names(), (std::vector<std::string>{"apple.txt", "apple.txt"}));
    EXPECT_EQ(window.lineHeight(), 17) << "group lists measure with the alternate font";
    EXPECT_EQ(feedback.pane[OperationFeedback::ModePane], "Duplicate Files");
    // After reversing, the 200-byte copy leads the list.
    window.command(cmd::ReverseOrder);
    EXPECT_EQ(window.state().list.entryAt(0)->size(), 200u);
}

TEST_F(FileListWindowTest, EnablersFollowSelectionAndEntries) {
    // Reads only the enabled flag of a command's state.
    auto enabled = [this](std::uint16_t id) { return window.enabler(id).enabled; };
    // Empty: nothing to select, find or hide.
    EXPECT_FALSE(enabled(cmd::SelectAll));
    EXPECT_FALSE(enabled(cmd::FindAndSelect));
    EXPECT_FALSE(enabled(cmd::HideSelected));
    EXPECT_FALSE(enabled(cmd::ListAllFiles));
    EXPECT_FALSE(enabled(cmd::ReverseOrder));
    // ListDuplicates stays enabled on an empty window, unlike the commands that act on the entries
    // already shown.
    EXPECT_TRUE(enabled(cmd::ListDuplicates));
    // Features that are not there have no handler and stay disabled.
    for (std::uint16_t id : {cmd::DeleteFile, cmd::ExecuteFile, cmd::Statistics, cmd::Logging,
                             cmd::CopyToClipboard, cmd::Print}) {
        EXPECT_FALSE(enabled(id)) << id;
        // command() returns false for an id that has no handler.
        EXPECT_FALSE(window.command(id)) << id;
    }

    makeTree();
    window.command(cmd::ListByName);
    EXPECT_TRUE(enabled(cmd::SelectAll));
    EXPECT_EQ(window.enabler(cmd::SelectAll).text, "Select &All\tCtrl+A");
    EXPECT_TRUE(enabled(cmd::HideUnselected));
    EXPECT_FALSE(enabled(cmd::HideSelected));
    // The relist command for the current mode is greyed, as the list is already in that order.
    EXPECT_FALSE(enabled(cmd::RelistByName)) << "already by name";
    EXPECT_TRUE(enabled(cmd::RelistDuplicates));

    // With 512-byte clusters, the 10-byte banana.bak at row 2 counts as 512 allocated bytes.
    window.state().catalogue.setClusterSize(512);
    // Clicking row 2 selects banana.bak alone. The status then reads 7 entries totalling
    // 100+200+10+1+5 = 316 bytes, and the position pane shows the caret as 1-based row 3 of 7.
    window.onLeftPress(2, false, false);
    EXPECT_EQ(window.enabler(cmd::SelectAll).text, "Deselect &All\tCtrl+A");
    EXPECT_TRUE(enabled(cmd::HideSelected));
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane],
              "7 file(s) listed  (316 bytes),  1 selected  (512 allocated)");
    EXPECT_EQ(feedback.pane[OperationFeedback::PositionPane], "3:7");

    // Hiding the selected row leaves 6 entries and enables List All Files, which brings the hidden
    // row back and then greys itself again.
    window.command(cmd::HideSelected);
    EXPECT_TRUE(enabled(cmd::ListAllFiles));
    EXPECT_EQ(names().size(), 6u);
    window.command(cmd::ListAllFiles);
    EXPECT_EQ(names().size(), 7u);
    EXPECT_FALSE(enabled(cmd::ListAllFiles));
}

TEST_F(FileListWindowTest, EveryCommandIsInertWhileBusy) {
    makeTree();
    window.command(cmd::ListByName);
    const auto before = names();
    const auto options = window.state().options;
    // From here on the window sees itself as busy, as it does during a scan.
    feedback.enterBusy();
    for (std::uint16_t id : {cmd::ListByName, cmd::ListDuplicates, cmd::RelistDuplicates,
                             cmd::ReverseOrder, cmd::SelectAll, cmd::FindAndSelect,
                             cmd::HideUnselected, cmd::ShowSize, cmd::CompareSize,
                             cmd::ListAllFiles}) {
        // ListByName and ListDuplicates are left out of this check because they stay enabled while
        // busy.
        if (id != cmd::ListByName && id != cmd::ListDuplicates) {
            EXPECT_FALSE(window.enabler(id).enabled) << id;
        }
    }
    // The three list commands stay enabled but do nothing while busy.
    EXPECT_TRUE(window.enabler(cmd::ListByName).enabled);
    // Each of these is ignored while busy: no dialog opens, the list, selection and options stay
    // as they were, and the window refuses to close.
    window.command(cmd::ListByName);
    window.command(cmd::ReverseOrder);
    window.command(cmd::SelectAll);
    window.command(cmd::HideUnselected);
    window.command(cmd::ShowSize);
    EXPECT_EQ(dialogs.listShown.size(), 1u);
    EXPECT_EQ(names(), before);
    EXPECT_EQ(window.state().list.selectedCount(), 0u);
    EXPECT_EQ(window.state().options, options);
    EXPECT_FALSE(window.canClose());
    // The display options only repaint, so they work even now.
    window.command(cmd::GridLines);
    EXPECT_EQ(window.state().options & option::GridLines, 0u);
    feedback.leaveBusy();
    EXPECT_TRUE(window.canClose());
}

TEST_F(FileListWindowTest, ScanKeepsTheWindowBusyAndEnablersSeeIt) {
    makeTree();
    std::vector<CommandState> during;
    // Runs on the first message pump of the scan, while the window is busy. It samples two
    // enablers and tries to start another list.
    feedback.onPump = [&] {
        if (during.empty()) {
            during.push_back(window.enabler(cmd::SelectAll));
            during.push_back(window.enabler(cmd::FindAndSelect));
            window.command(cmd::ListDuplicates);  // choosing a list command does nothing
        }
    };
    // ListByName shows one dialog; the nested ListDuplicates chosen from inside the pump adds
    // none.
    window.command(cmd::ListByName);
    ASSERT_EQ(during.size(), 2u);
    EXPECT_FALSE(during[0].enabled);
    EXPECT_FALSE(during[1].enabled);
    EXPECT_EQ(dialogs.listShown.size(), 1u);
}

TEST_F(FileListWindowTest, ColumnTogglesMakeRoomAndFollowTheOptions) {
    // Options start all set, so the first toggle hides Path and the second shows it again.
    window.command(cmd::ShowPath);
    EXPECT_EQ(window.state().options & option::ColumnPath, 0u);
    EXPECT_FALSE(window.columns().column(6).visible);
    window.command(cmd::ShowPath);
    EXPECT_TRUE(window.columns().column(6).visible);
    // Path runs to the right edge whatever its width: shown again it takes
    // nobody's room.
    auto widths = [this] {
        std::vector<int> out;
        for (std::size_t i = 0; i < window.columns().count(); ++i)
            out.push_back(window.columns().width(i));
        return out;
    };
    // Path, shown again as the last column, keeps its 640, and no other column shrinks.
    EXPECT_EQ(widths(), (std::vector<int>{160, 80, 80, 80, 80, 64, 640}));
    // Any other column shown again takes its room from Path alone.
    window.command(cmd::ShowDate);
    EXPECT_FALSE(window.columns().column(3).visible);
    // Showing Date (column 3) again takes its 80 from Path, which drops from 640 to 560.
    window.command(cmd::ShowDate);
    EXPECT_TRUE(window.columns().column(3).visible);
    EXPECT_EQ(widths(), (std::vector<int>{160, 80, 80, 80, 80, 64, 560}));

    // Hide Column from the header's popup hides the column it was opened on.
    const auto menu = window.headerMenu(option::ColumnTime);
    ASSERT_EQ(menu.size(), 3u);
    // The third field is grey and the fourth is checked. List All Files is grey because nothing is
    // hidden.
    EXPECT_EQ(menu[0], (MenuItem{cmd::HideColumn, "Hide Column", false, false}));
    EXPECT_TRUE(menu[1].isSeparator());
    EXPECT_EQ(menu[2], (MenuItem{cmd::ListAllFiles, "List All Files", true, false}));
    window.command(cmd::HideColumn);
    EXPECT_EQ(window.state().options & option::ColumnTime, 0u);
    EXPECT_FALSE(window.enabler(cmd::ShowTime).checked);
    EXPECT_FALSE(window.columns().column(4).visible);
}

TEST_F(FileListWindowTest, HeaderMenuOfTheFilenameColumn) {
    // Grey flags of the non-separator items, in menu order.
    auto greys = [](const std::vector<MenuItem>& menu) {
        std::vector<bool> out;
        for (const MenuItem& m : menu) {
            if (!m.isSeparator()) out.push_back(m.grey);
        }
        return out;
    };
    // Empty catalogue: nothing is available.
    EXPECT_EQ(greys(window.headerMenu(option::ColumnFilename)),
              (std::vector<bool>{true, true, true, true, true}));
    makeTree();
    window.command(cmd::ListByName);
    // By name: List by Name grey; the others usable; List All Files grey.
    EXPECT_EQ(greys(window.headerMenu(option::ColumnFilename)),
              (std::vector<bool>{true, false, false, false, true}));
    // In duplicate mode the greyed item moves from the first position to the second, following the
    // current mode.
    window.command(cmd::RelistDuplicates);
    EXPECT_EQ(greys(window.headerMenu(option::ColumnFilename)),
              (std::vector<bool>{false, true, false, false, true}));
}

TEST_F(FileListWindowTest, ContextMenuGreysAndChecks) {
    makeTree();
    window.command(cmd::ListByName);
    // Show Icons starts on, so this turns it off and its item is listed unchecked.
    window.command(cmd::ShowIcons);
    // A row is selected, yet Execute File below still comes out grey.
    window.onLeftPress(0, false, false);
    const auto menu = window.contextMenu();
    ASSERT_EQ(menu.size(), 14u);
    EXPECT_EQ(menu[0], (MenuItem{cmd::ListAllFiles, "List All Files", true, false}));
    EXPECT_EQ(menu[1], (MenuItem{cmd::ReverseOrder, "Reverse Order", false, false}));
    // Not here yet: grey whatever the selection.
    EXPECT_EQ(menu[5], (MenuItem{cmd::ExecuteFile, "Execute File...", true, false}));
    EXPECT_EQ(menu[9], (MenuItem{cmd::Lowercase, "Lowercase", false, true}));
    EXPECT_EQ(menu[12], (MenuItem{cmd::ShowIcons, "Show Icons", false, false}));
    // Busy greys the commands but never the options.
    feedback.enterBusy();
    const auto busyMenu = window.contextMenu();
    EXPECT_TRUE(busyMenu[1].grey);
    EXPECT_FALSE(busyMenu[13].grey);
    feedback.leaveBusy();
}

TEST_F(FileListWindowTest, TypeAheadFindsByFirstLetterWithWrapAround) {
    // Mixed-case names with the default size. The list sorts them ignoring case, so the search
    // must compare letters the same way.
    for (const char* n : {"dog", "Dune", "apple", "dart", "zebra"}) tree.file(n);
    window.command(cmd::ListByName);
    ASSERT_EQ(names(), (std::vector<std::string>{"apple", "dart", "dog", "Dune", "zebra"}));
    window.onLeftPress(3, false, false);  // caret on Dune, the last name with d
    // A lower-case letter searches forward from the row after the caret. Starting from row 3, no
    // later name starts with d, so the search wraps to dart at row 1.
    window.onChar('d');
    EXPECT_EQ(window.state().list.caret(), 1) << "wraps to the first d from the top";
    window.onChar('d');
    EXPECT_EQ(window.state().list.caret(), 2);
    // An upper-case letter starts from row 0 whatever the caret, so the search finds dart again.
    // It moves only the caret, leaving the earlier click's selection at row 3.
    window.onChar('D');
    EXPECT_EQ(window.state().list.caret(), 1) << "upper case always starts at the top";
    EXPECT_TRUE(window.state().list.isSelected(3)) << "the selection stays";

    const auto beeps = feedback.beeps.size();
    // No name starts with q: the window beeps once and shows a message, and the caret stays put.
    window.onChar('q');
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], "File not found");
    EXPECT_EQ(feedback.beeps.size(), beeps + 1);
    EXPECT_EQ(window.state().list.caret(), 1);

    const auto texts = feedback.statusHistory.size();
    // Punctuation, a space and a byte above 127 are ignored without writing any status text.
    for (char c : {'.', ' ', '\\', ';', '|'}) window.onChar(static_cast<unsigned char>(c));
    window.onChar(0xE9);
    EXPECT_EQ(feedback.statusHistory.size(), texts);
    EXPECT_EQ(window.state().list.caret(), 1);

    // Escape (27) asks the running operation to stop.
    window.onChar(27);
    EXPECT_TRUE(feedback.stopRequested());
}

TEST_F(FileListWindowTest, ASearchThatFailsHalfWayLeavesTheWindowUsable) {
    for (const char* n : {"apple", "banana", "cherry"}) tree.file(n);
    window.command(cmd::ListByName);
    // Every pump during the search throws, so the search is left by exception.
    feedback.onPump = [] { throw std::bad_alloc(); };
    EXPECT_THROW(window.onChar('z'), std::bad_alloc);
    feedback.onPump = nullptr;
    // On the way out the window must have left busy state and restored the arrow cursor; otherwise
    // the enablers and the next search would stay blocked.
    EXPECT_FALSE(feedback.isBusy());
    ASSERT_FALSE(feedback.cursors.empty());
    EXPECT_EQ(feedback.cursors.back(), OperationFeedback::Cursor::Arrow);
    EXPECT_TRUE(window.enabler(cmd::SelectAll).enabled);
    window.onChar('c');
    // 'c' finds cherry at row 2.
    EXPECT_EQ(window.state().list.caret(), 2) << "the next search runs";
}

TEST_F(FileListWindowTest, LettersInAnEmptyListDoNothing) {
    const auto texts = feedback.statusHistory.size();
    // With no entries, a typed letter writes no status text at all, not even the not-found
    // message.
    window.onChar('a');
    EXPECT_EQ(feedback.statusHistory.size(), texts);
}

TEST_F(FileListWindowTest, KeyboardSelectionKeepsTheTotalExact) {
    // Three 1-byte files. With 512-byte clusters, each one counts as 512 allocated bytes.
    for (const char* n : {"a", "b", "c"}) tree.file(n, 1);
    window.command(cmd::ListByName);
    window.state().catalogue.setClusterSize(512);
    // Home puts the caret on row 0; a plain Down then moves it to row 1 and selects that row
    // alone.
    window.onKey(Key::Home, false, false, 10);
    window.onKey(Key::Down, false, false, 10);
    EXPECT_EQ(window.state().list.selectedCount(), 1u);
    EXPECT_EQ(window.state().list.totals().selectedAllocated, 512u);
    // Shift+Down extends the selection to rows 1 and 2. The total is not updated at once; it is
    // marked for recount (state 1) and finished by idle steps.
    window.onKey(Key::Down, false, true, 10);  // Shift: a range, recounted when idle
    EXPECT_EQ(window.selection().recountState(), 1);
    // Drains idle work until idleAction reports nothing left, after which the two selected rows
    // give 1024.
    while (window.selection().idleAction()) {
    }
    EXPECT_EQ(window.state().list.totals().selectedAllocated, 1024u);
    // Enter flips the caret line.
    window.command(cmd::SelectForDeletion);
    EXPECT_FALSE(window.state().list.isSelected(2));
    EXPECT_EQ(window.state().list.totals().selectedAllocated, 512u);
}

TEST_F(FileListWindowTest, CompareTogglesChangeTheNextIdenticalList) {
    // The same name in two folders, with sizes 1 and 2: the two match only when size is not
    // compared.
    tree.file("1/r.txt", 1);
    tree.file("2/r.txt", 2);
    // Compare Size starts on, so the identical list comes out empty.
    window.command(cmd::ListIdentical);
    EXPECT_TRUE(names().empty());
    // Toggling changes only the option; the shown list is rebuilt only by RelistIdentical.
    window.command(cmd::CompareSize);
    EXPECT_FALSE(window.enabler(cmd::CompareSize).checked);
    EXPECT_TRUE(names().empty()) << "toggling does not rebuild";
    window.command(cmd::RelistIdentical);
    EXPECT_EQ(names().size(), 2u);
}

}  // namespace
}  // namespace dw
