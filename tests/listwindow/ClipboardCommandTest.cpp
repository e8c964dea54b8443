/*
 * Tests the command that copies the file list to a clipboard. With no selection every line is
 * copied in list order; with a selection only the selected lines are copied, top to bottom. Each
 * copied line must match what the window's formatter shows under the current column and case
 * options. A recording clipboard keeps every text it is handed and answers with a result the test
 * can set, and linesOf splits a copied text back into lines. The fixture sets up the window,
 * installs the command against that clipboard and creates ten files, but a list command must run
 * before there is anything to copy.
 */
#include "listwindow/ClipboardCommand.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "catalogue/LineFormatter.h"
#include "listwindow/FileListWindow.h"
#include "ports/CommandIds.h"
#include "ports/Options.h"
#include "support/ListLines.h"
#include "support/MemoryEntries.h"
#include "support/WindowRig.h"

namespace dw {
namespace {

// Keeps every text in call order, so a test can count the copies and read the last one. Setting
// accept to false makes setText report a refusal.
class RecordingClipboard : public Clipboard {
public:
    bool setText(std::string text) override {
        texts.push_back(std::move(text));
        return accept;
    }
    std::vector<std::string> texts;
    bool accept = true;
};

// Splits on line feeds and drops each terminator, so "a\nb\n" gives {"a", "b"}. A trailing piece
// with no line feed fails the expectation and is not returned, and an empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "every line ends with a line feed";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class ClipboardCommandTest : public testing::Test, protected test::WindowRig {
protected:
    // The ten files exist on disk but are not listed until a test issues a list command, which is
    // why copying starts out disabled.
    ClipboardCommandTest() {
        window.setupWindow(8);
        clipboardcommand::install(window, clipboard);
        for (int i = 0; i < 10; ++i) tree.file("File" + std::to_string(i) + ".TXT", 100 + i);
    }
    ListBox& list() { return window.state().list; }
    // Checks that exactly one clipboard text was added. An empty string comes back only when
    // nothing was ever recorded, so a copy that adds nothing after earlier copies returns the
    // previous text.
    std::string copy() {
        const std::size_t before = clipboard.texts.size();
        EXPECT_TRUE(window.command(cmd::CopyToClipboard));
        EXPECT_EQ(clipboard.texts.size(), before + 1);
        return clipboard.texts.empty() ? std::string() : clipboard.texts.back();
    }
    // The line of the list as the window shows it with its current options.
    std::string shown(std::size_t line) {
        // The same narrowed options value feeds the formatter and, masked with AllColumns, picks
        // the columns, so the expected line follows exactly the options the copy used.
        const auto options = static_cast<std::uint16_t>(window.state().options);
        return LineFormatter(window.state().national, options)
            .lineText(*list().entryAt(line), options & option::AllColumns);
    }

    RecordingClipboard clipboard;
};

TEST_F(ClipboardCommandTest, WithoutASelectionEveryLineIsCopiedInListOrder) {
    // The files are not listed yet, so the command starts out disabled.
    EXPECT_FALSE(window.enabler(cmd::CopyToClipboard).enabled) << "an empty list";
    ASSERT_TRUE(window.command(cmd::ListByName));
    ASSERT_EQ(list().count(), 10u);
    EXPECT_TRUE(window.enabler(cmd::CopyToClipboard).enabled);
    const std::vector<std::string> lines = linesOf(copy());
    ASSERT_EQ(lines.size(), 10u);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], shown(i)) << i;
    // The display's lower case, the real path, and the cursor back to the arrow.
    EXPECT_NE(lines[0].find("file0.txt"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("100"), std::string::npos) << lines[0];
    // The last two cursor changes must be the wait cursor and then the arrow.
    ASSERT_GE(feedback.cursors.size(), 2u);
    EXPECT_EQ(feedback.cursors[feedback.cursors.size() - 2], OperationFeedback::Cursor::Wait);
    EXPECT_EQ(feedback.cursors.back(), OperationFeedback::Cursor::Arrow);
}

TEST_F(ClipboardCommandTest, OnlyTheSelectedLinesTheUpperOneFirst) {
    ASSERT_TRUE(window.command(cmd::ListByName));
    list().setSelected(7, true);
    list().setSelected(2, true);
    const std::vector<std::string> lines = linesOf(copy());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], shown(2));
    EXPECT_EQ(lines[1], shown(7));
}

TEST_F(ClipboardCommandTest, HiddenColumnsAndTheCaseOptionFollowTheList) {
    ASSERT_TRUE(window.command(cmd::ListByName));
    // The lines are in the display's case, the path included.
    std::string root = tree.root();
    for (char& c : root) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string text = copy();
    EXPECT_NE(text.find(root), std::string::npos) << "the path column is shown";
    EXPECT_NE(text.find("109"), std::string::npos) << "the size column is shown";

    // Each command flips its option, so afterwards the path and size columns are gone and the
    // names keep their upper case.
    ASSERT_TRUE(window.command(cmd::ShowPath));
    ASSERT_TRUE(window.command(cmd::ShowSize));
    ASSERT_TRUE(window.command(cmd::Lowercase));
    text = copy();
    // The path must be absent in the upper case too, so the column is really hidden and not just
    // shown in a different case.
    EXPECT_EQ(text.find(test::asciiUpper(root)), std::string::npos) << text;
    EXPECT_EQ(text.find("109"), std::string::npos) << text;
    EXPECT_NE(text.find("FILE9.TXT"), std::string::npos) << text;
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[9], shown(9));
}

TEST_F(ClipboardCommandTest, ANameWithALineFeedStaysOneLine) {
    // A real line feed in a name must come out as a backslash and an n, so the text still splits
    // into exactly eleven lines.
    tree.file("two\nlines.txt", 1);
    ASSERT_TRUE(window.command(cmd::ListByName));
    ASSERT_EQ(list().count(), 11u);
    const std::string text = copy();
    EXPECT_EQ(linesOf(text).size(), 11u);
    EXPECT_NE(text.find("two\\nlines.txt"), std::string::npos) << text;
}

TEST_F(ClipboardCommandTest, ALongListIsNeverCut) {
    // Far more than the 64 KiB that a 16-bit clipboard block could hold.
    std::vector<test::MemoryEntry> entries;
    for (int i = 0; i < 5000; ++i) {
        entries.push_back({"some/deeper/directory/entry" + std::to_string(i) + ".tmp", 1});
    }
    ASSERT_EQ(test::listInMemory(window.state(), window.pipeline(), mode::ByName, entries),
              ListOutcome::Listed);
    const std::string text = copy();
    // The text must exceed 65520 × 4 = 262,080 bytes, and the line count and last line checked
    // below show that nothing was dropped at the end.
    EXPECT_GT(text.size(), 65520u * 4);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(lines.back(), shown(4999));
}

TEST_F(ClipboardCommandTest, BusyOrRefusedLeavesNothingBehind) {
    ASSERT_TRUE(window.command(cmd::ListByName));
    // While the window is busy the command is disabled, yet issuing it still reports handled and
    // writes nothing to the clipboard.
    feedback.enterBusy();
    EXPECT_FALSE(window.enabler(cmd::CopyToClipboard).enabled);
    EXPECT_TRUE(window.command(cmd::CopyToClipboard));
    EXPECT_TRUE(clipboard.texts.empty());
    feedback.leaveBusy();

    // When the clipboard refuses the text, the copy returns false, asks the user nothing and still
    // ends on the arrow cursor.
    clipboard.accept = false;
    EXPECT_FALSE(clipboardcommand::copyListToClipboard(window, clipboard));
    EXPECT_TRUE(feedback.questions.empty()) << "no message either way";
    EXPECT_EQ(feedback.cursors.back(), OperationFeedback::Cursor::Arrow);
}

}  // namespace
}  // namespace dw
