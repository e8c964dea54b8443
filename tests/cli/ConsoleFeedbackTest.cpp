// What diskwarden-list writes to standard error while it runs, on a memory
// stream instead of the terminal, with a clock the tests step by hand.

#include "cli/ConsoleFeedback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/ExitStatus.h"

namespace dw {
namespace {

using Answer = OperationFeedback::Answer;
using Buttons = OperationFeedback::Buttons;
using Icon = OperationFeedback::Icon;

// Each test gets a memory stream from open_memstream in place of standard error. The stream
// updates buffer and size whenever it is flushed. The destructor closes the stream before freeing
// the buffer, because fclose can still write into it.
class ConsoleFeedbackTest : public testing::Test {
protected:
    ConsoleFeedbackTest() : stream(::open_memstream(&buffer, &size)) {}
    ~ConsoleFeedbackTest() override {
        std::fclose(stream);
        std::free(buffer);
    }

    // What was written so far (every write is flushed).
    std::string written() const { return std::string(buffer, size); }

    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream;
    // Milliseconds for the clock lambdas to return. Tests move it by hand to cross the feedback's
    // time thresholds exactly.
    std::uint64_t now = 1000;
};

// With progress turned off, status, progress and pane calls write nothing, yet status() still
// returns the last status text. This clock advances 1000 ms on every read, so timing plays no part
// here. Only message() writes, with the program-name prefix and a newline.
TEST_F(ConsoleFeedbackTest, WithoutProgressOnlyMessagesAreWrittenAndTheLastStatusIsKept) {
    ConsoleFeedback feedback(stream, false);
    feedback.setClock([this] { return now += 1000; });
    feedback.openWaitDialog("Reading directory structure", false);
    feedback.showStatus("Directories read: 1,  files found: 2");
    feedback.setProgress(1, 2);
    feedback.closeWaitDialog();
    feedback.showPane(OperationFeedback::ModePane, "Sorted by Name");
    feedback.showStatus("2 file(s) listed");
    feedback.endProgress();
    EXPECT_EQ(written(), "");
    EXPECT_EQ(feedback.status(), "2 file(s) listed");

    feedback.message("Out of memory. Not all files searched");
    EXPECT_EQ(written(), "diskwarden-list: Out of memory. Not all files searched\n");
}

// Nobody is there to choose, so nothing is ever answered with a yes.
TEST_F(ConsoleFeedbackTest, AQuestionIsWrittenAndGetsTheCautiousAnswer) {
    // Each ask writes its text once, with the prefix. The title is not written. The answer is the
    // most cautious button the set offers.
    ConsoleFeedback feedback(stream, false);
    const struct {
        Buttons buttons;
        Answer answer;
    } cases[] = {
        {Buttons::Ok, Answer::Ok},
        {Buttons::OkCancel, Answer::Cancel},
        {Buttons::YesNo, Answer::No},
        {Buttons::YesNoCancel, Answer::Cancel},
    };
    std::string expected;
    for (const auto& c : cases) {
        EXPECT_EQ(
            feedback.ask("Only the first 2 files", "Diskwarden", Icon::Information, c.buttons),
            c.answer);
        expected += "diskwarden-list: Only the first 2 files\n";
    }
    EXPECT_EQ(written(), expected);
}

// The clock stands still between explicit steps, so each check sees an exact time. The status at
// +100 ms is held back, and the one at +300 ms is written after a carriage return. At +400 and
// +500 ms less than 250 ms has passed since that line, so nothing is written. At +600 ms only the
// newest text appears, padded with spaces to the length of the text before it.
TEST_F(ConsoleFeedbackTest, ProgressWaitsAQuarterSecondThenAtMostFourLinesASecond) {
    ConsoleFeedback feedback(stream, true);
    feedback.setClock([this] { return now; });
    feedback.openWaitDialog("Reading directory structure", false);
    now += 100;
    feedback.showStatus("Directories read: 1");
    EXPECT_EQ(written(), "") << "a quick run shows no progress";

    now += 200;  // 300 ms into the run
    feedback.showStatus("Directories read: 22");
    EXPECT_EQ(written(), "\rDirectories read: 22");
    now += 100;
    feedback.showStatus("Directories read: 333");
    now += 100;
    feedback.showStatus("Directories read: 4444");
    EXPECT_EQ(written(), "\rDirectories read: 22") << "two texts within 250 ms of the line";

    now += 100;  // 300 ms after the line
    feedback.showStatus("Listed");
    // The shorter text covers what is left of the longer one.
    EXPECT_EQ(written(), "\rDirectories read: 22\rListed              ");

    feedback.closeWaitDialog();
    now += 1000;
    feedback.openWaitDialog("Searching for duplicate files...", true);
    now += 1000;
    // A wait dialog opened with true shows progress as a percentage after its title, so 1 of 4
    // prints as 25%.
    feedback.setProgress(1, 4);
    EXPECT_EQ(written().substr(written().rfind('\r')), "\rSearching for duplicate files... 25%");

    // A message starts on a clean line, and so does what follows the run.
    const std::size_t before = written().size();
    // The message first blanks the progress line: a carriage return, 36 spaces (the length of
    // "Searching for duplicate files... 25%") and another carriage return. Then it writes its own
    // prefixed line.
    feedback.message("Only the first 2 files");
    EXPECT_EQ(written().substr(before),
              "\r" + std::string(36, ' ') + "\rdiskwarden-list: Only the first 2 files\n");
    now += 1000;
    feedback.showStatus("2 file(s) listed");
    const std::size_t end = written().size();
    // endProgress blanks the last status line. For the 16-character "2 file(s) listed" that is a
    // carriage return, 16 spaces and a carriage return, 18 bytes. A second call finds nothing to
    // clear.
    feedback.endProgress();
    EXPECT_EQ(written().substr(end), "\r" + std::string(16, ' ') + "\r");
    feedback.endProgress();
    EXPECT_EQ(written().size(), end + 18) << "nothing to clear the second time";
}

// Listed gives 0; Empty and Incomplete give 1; every other outcome gives 2. troubleText is empty
// exactly when an outcome's status is not exitstatus::Trouble.
TEST(ExitStatusTest, EachOutcomeHasItsStatusAndEveryTroubleItsReason) {
    const struct {
        ListOutcome outcome;
        int status;
    } cases[] = {
        {ListOutcome::Listed, 0},    {ListOutcome::Empty, 1},       {ListOutcome::Refused, 2},
        {ListOutcome::Cancelled, 2}, {ListOutcome::OutOfMemory, 2}, {ListOutcome::ListFull, 2},
        {ListOutcome::Incomplete, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        EXPECT_EQ(exitstatus::of(c.outcome), c.status);
        EXPECT_EQ(exitstatus::troubleText(c.outcome).empty(), c.status != exitstatus::Trouble);
    }
    EXPECT_EQ(exitstatus::troubleText(ListOutcome::OutOfMemory),
              "Out of memory. Not all files searched");
}

}  // namespace
}  // namespace dw
