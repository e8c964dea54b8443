/*
 * Tests SelectionInput on its own against a ListState. It checks how clicks and keys with Ctrl and
 * Shift change the marks, the caret and the anchor, and whether each call reports a change. Cases
 * form a table of steps. Between cases the marks, caret and anchor are reset directly, while the
 * ten listed files stay. The last tests check that input only marks lines, leaving totals alone,
 * and that an empty list or a line past the end changes nothing.
 */
#include "listwindow/SelectionInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/ListPipeline.h"
#include "ports/RecordingFeedback.h"
#include "support/MemoryEntries.h"
#include "support/ScriptedDialogs.h"

namespace dw {
namespace {

using Key = SelectionInput::Key;

// Ten files, f0.txt to f9.txt, listed by name so that line i is fi.txt.
class SelectionInputTest : public testing::Test {
protected:
    SelectionInputTest() : pipeline(state, services, feedback, dialogs) {}
    void listTen() {
        std::vector<test::MemoryEntry> entries;
        for (int i = 0; i < 10; ++i) entries.push_back({"f" + std::to_string(i) + ".txt", 10});
        ASSERT_EQ(test::listInMemory(state, pipeline, mode::ByName, entries), ListOutcome::Listed);
        ASSERT_EQ(state.list.count(), 10u);
        ASSERT_EQ(state.list.entryAt(3)->name(), "f3.txt");
    }
    std::vector<std::size_t> selected() const { return state.list.selectedLines(); }

    ListState state;
    FileServices services{test::MemoryRoot};
    RecordingFeedback feedback;
    test::ScriptedDialogs dialogs;
    ListPipeline pipeline;
    // Initialised after pipeline and state in declaration order, on the same list that listTen
    // fills.
    SelectionInput input{state.list};
};

// A click ignores key and a press ignores line. changes is the result that call must return.
struct Step {
    enum Kind { Click, Press } kind;
    std::size_t line;  // Click
    Key key;           // Press
    bool ctrl;
    bool shift;
    bool changes;
};
Step click(std::size_t line, bool ctrl = false, bool shift = false, bool changes = true) {
    // Key::Space only fills the unused key field of a click.
    return Step{Step::Click, line, Key::Space, ctrl, shift, changes};
}
Step press(Key key, bool ctrl = false, bool shift = false, bool changes = true) {
    return Step{Step::Press, 0, key, ctrl, shift, changes};
}

// selected holds the marked lines in ascending order, as selectedLines() gives them.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::size_t> selected;
    long caret;
    long anchor;
};

TEST_F(SelectionInputTest, ExtendedSelectionRules) {
    listTen();
    // Two traces. For "shift move", Shift+Down twice from anchor 4 gives 4 to 6, and three
    // Shift+Ups put the caret on 3, leaving 3 and 4. For "home, end and pages", End goes to 9 and
    // PageUp to 6, 3 and 0; a fourth PageUp changes nothing, then PageDown goes to 3 and Home to
    // 0.
    const std::vector<Case> cases = {
        {"plain click selects that line alone", {click(3), click(6)}, {6}, 6, 6},
        {"plain click on the one selected line changes nothing",
         {click(3), click(3, false, false, false)},
         {3},
         3,
         3},
        {"ctrl click toggles and moves the anchor",
         {click(3), click(6, true), click(8, true), click(3, true)},
         {6, 8},
         3,
         3},
        {"shift click selects exactly anchor to line",
         {click(3), click(6, false, true), click(1, false, true)},
         {1, 2, 3},
         1,
         3},
        {"ctrl shift click adds the range",
         {click(1), click(5, true), click(7, true, true)},
         {1, 5, 6, 7},
         7,
         5},
        {"plain move selects the caret line alone",
         {click(2), click(5, true), press(Key::Down)},
         {6},
         6,
         6},
        {"shift move selects anchor to caret",
         {click(4), press(Key::Down, false, true), press(Key::Down, false, true),
          press(Key::Up, false, true), press(Key::Up, false, true), press(Key::Up, false, true)},
         {3, 4},
         3,
         4},
        {"ctrl move moves the focus only",
         {click(4), press(Key::Down, true), press(Key::Down, true)},
         {4},
         6,
         4},
        {"space toggles the caret line, with or without ctrl",
         {click(4), press(Key::Down, true), press(Key::Space), press(Key::Down, true),
          press(Key::Space, true), press(Key::Space)},
         {4, 5},
         6,
         6},
        {"shift space adds anchor to caret",
         {click(2), click(8, true), press(Key::Down, true), press(Key::Space, false, true)},
         {2, 8, 9},
         9,
         8},
        {"ctrl shift move adds anchor to caret",
         {click(1), click(5, true), press(Key::Down, true, true), press(Key::Down, true, true)},
         {1, 5, 6, 7},
         7,
         5},
        {"home, end and pages move within the list",
         {click(5), press(Key::End), press(Key::PageUp), press(Key::PageUp), press(Key::PageUp),
          press(Key::PageUp, false, false, false), press(Key::PageDown), press(Key::Home)},
         {0},
         0,
         0},
        {"page down stops at the last line",
         {click(5), press(Key::PageDown), press(Key::PageDown),
          press(Key::PageDown, false, false, false)},
         {9},
         9,
         9},
        {"up on the first line with it alone selected changes nothing",
         {click(0), press(Key::Up, false, false, false)},
         {0},
         0,
         0},
        {"shift end from the anchor", {click(7), press(Key::End, false, true)}, {7, 8, 9}, 9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.list.setAllMarks(false);
        state.list.setCaret(0);
        state.list.setAnchor(0);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // Pages of four lines move by three.
            const bool changed = s.kind == Step::Click ? input.click(s.line, s.ctrl, s.shift)
                                                       : input.key(s.key, s.ctrl, s.shift, 4);
            // The step index tells which step of the case returned the wrong result.
            EXPECT_EQ(changed, s.changes) << "step " << i;
        }
        EXPECT_EQ(selected(), c.selected);
        EXPECT_EQ(state.list.selectedCount(), c.selected.size());
        EXPECT_EQ(state.list.caret(), c.caret);
        EXPECT_EQ(state.list.anchor(), c.anchor);
    }
}

TEST_F(SelectionInputTest, PlainClickClearsAWholeSelection) {
    listTen();
    // Marks are set on the list directly, so no total is counted for them.
    state.list.setAllMarks(true);
    EXPECT_TRUE(input.click(4, false, false));
    EXPECT_EQ(selected(), (std::vector<std::size_t>{4}));
    // Marks only: the total is left to the selection rules.
    EXPECT_EQ(state.list.totals().selectedAllocated, 0u);
}

TEST_F(SelectionInputTest, EmptyListIgnoresClicksAndKeys) {
    EXPECT_FALSE(input.click(0, false, false));
    EXPECT_FALSE(input.click(0, true, true));
    for (Key key :
         {Key::Up, Key::Down, Key::PageUp, Key::PageDown, Key::Home, Key::End, Key::Space}) {
        EXPECT_FALSE(input.key(key, false, false, 10));
        EXPECT_FALSE(input.key(key, false, true, 10));
    }
    // With nothing listed the caret is −1.
    EXPECT_EQ(state.list.caret(), -1);
    EXPECT_EQ(state.list.selectedCount(), 0u);

    listTen();
    EXPECT_FALSE(input.click(10, false, false)) << "beyond the last line";
    EXPECT_EQ(state.list.selectedCount(), 0u);
}

}  // namespace
}  // namespace dw
