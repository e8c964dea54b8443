/*
 * Exercises TextViewer, a window that opens a file, indexes its lines in steps between event-loop
 * turns and shows them with undisplayable bytes marked. Each test writes a file into a TempTree
 * and opens it with openFile. It then lets indexing complete through waitForIndexing or
 * finishIndexing before comparing lineText and lineCount with what the bytes should give. Cases
 * cover the three line ends, long lines cut into pieces, marked bytes and their colours, open
 * errors returned as errno values, a file emptied while shown, and the static showFile/closeAll
 * pair that manages top-level viewer windows.
 */
#include "qt/TextViewer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempTree.h"

namespace dw {
namespace {

// Binary mode keeps CR bytes unchanged, and the temporary stream is closed at the end of the
// statement, so the content is on disk before the path is returned.
std::string makeFile(test::TempTree& tree, const std::string& name, const std::string& content) {
    const std::string path = tree.path(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Lets the viewer read on until it reports the end. The deadline only keeps a
// broken viewer from hanging the suite; it is not a speed check.
bool waitForIndexing(TextViewer& viewer) {
    QElapsedTimer clock;
    clock.start();
    // Each turn processes events for up to 50 ms, which is when the viewer reads on; 120000 ms is
    // only the point at which the loop gives up.
    while (!viewer.indexingDone() && clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return viewer.indexingDone();
}

void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
}

std::vector<QString> allLines(TextViewer& viewer) {
    std::vector<QString> lines;
    // Reads indexes 0 to lineCount()-1 in order, for comparing a whole file at once.
    for (std::size_t i = 0; i < viewer.lineCount(); ++i) lines.push_back(viewer.lineText(i));
    return lines;
}

QString lineOfBigFile(std::size_t i) {
    // The index is zero-padded to nine decimal digits, so any line can be rebuilt from its number
    // for comparison.
    return QStringLiteral("line %1 of the big file, padded with some text to look like a log entry")
        .arg(i, 9, 10, QLatin1Char('0'));
}

TEST(TextViewer, AHundredMegabyteFileShowsAtOnceAndReadsOnBetweenEvents) {
    test::TempTree tree;
    const std::string path = tree.path("big.log");
    std::size_t total = 0;
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::uint64_t bytes = 0;
        // Appends CRLF lines until at least 100 << 20 = 104,857,600 bytes are written; total ends
        // as the number of lines.
        while (bytes < (std::uint64_t{100} << 20)) {
            const QByteArray line = lineOfBigFile(total).toUtf8() + "\r\n";
            std::fwrite(line.data(), 1, static_cast<std::size_t>(line.size()), out);
            bytes += static_cast<std::uint64_t>(line.size());
            ++total;
        }
        std::fclose(out);
    }

    TextViewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    ASSERT_EQ(viewer.openFile(path), 0);
    // Opening read only the start: the first screen is there, the rest is not
    // read yet.
    EXPECT_FALSE(viewer.indexingDone());
    // Right after openFile only part of the file is indexed, yet enough lines exist to fill the
    // window.
    EXPECT_LT(viewer.lineCount(), total);
    EXPECT_GE(viewer.lineCount(), viewer.visibleLineCount());
    EXPECT_EQ(viewer.firstVisibleLine(), 0u);
    EXPECT_EQ(viewer.lineText(0), lineOfBigFile(0));
    EXPECT_TRUE(viewer.windowTitle().contains("reading"));
    viewer.grab();  // paints the first screen

    // Other events run while the file is read.
    int turns = 0;
    QTimer other;
    // A zero-interval timer fires on each free loop turn, so more than five turns during indexing
    // shows that reading is spread over events rather than done in one blocking call.
    QObject::connect(&other, &QTimer::timeout, [&] { ++turns; });
    other.start(0);
    // Asked for the end while still reading: it follows the end as it grows.
    sendKey(&viewer, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(waitForIndexing(viewer));
    other.stop();
    EXPECT_GT(turns, 5);

    EXPECT_EQ(viewer.lineCount(), total);
    EXPECT_EQ(viewer.lineText(total - 1), lineOfBigFile(total - 1));
    EXPECT_EQ(viewer.lineText(total / 2 + 7), lineOfBigFile(total / 2 + 7));
    // The bottom visible line may be cut off, so only visibleLineCount()-1 lines count as fully
    // shown; the last file line must be among them.
    const std::size_t fullLines = viewer.visibleLineCount() - 1;
    EXPECT_GE(viewer.firstVisibleLine() + fullLines, total - 1);
    // The top of the view lies within the last hundred lines, so the view kept moving to the end
    // as the line count grew.
    EXPECT_GT(viewer.firstVisibleLine(), total - 100);
    EXPECT_EQ(viewer.windowTitle(), "big.log - Text Viewer");

    sendKey(&viewer, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(viewer.firstVisibleLine(), 0u);
    sendKey(&viewer, Qt::Key_PageDown);
    EXPECT_GT(viewer.firstVisibleLine(), 0u);
}

TEST(TextViewer, AllThreeLineEndsSplitLines) {
    test::TempTree tree;
    // CRLF, LF and a lone CR each end a line, and a final line end adds no empty line. A CR
    // followed by CRLF and an LF gives three empty lines, and an empty file has no lines.
    const struct {
        std::string content;
        std::vector<QString> lines;
    } cases[] = {
        {"crlf\r\nlf\ncr\rlast", {"crlf", "lf", "cr", "last"}},
        {"one\r\n", {"one"}},
        {"\n\n", {"", ""}},
        {"\r\r\n\n", {"", "", ""}},
        {"no end", {"no end"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        TextViewer viewer;
        // The same file name is rewritten for each case and opened by a fresh viewer.
        ASSERT_EQ(viewer.openFile(makeFile(tree, "ends.txt", c.content)), 0);
        ASSERT_TRUE(waitForIndexing(viewer));
        EXPECT_EQ(allLines(viewer), c.lines);
    }
}

TEST(TextViewer, ACrLfAcrossTwoReadsIsOneLineEnd) {
    test::TempTree tree;
    // The CR is the last byte of the first read, the LF the first of the next.
    std::string content(TextViewer::FirstStepBytes - 1, 'a');
    // An LF every 100 bytes keeps the lines before the split short; the last run of a's is ended
    // by the CR.
    for (std::size_t i = 100; i < content.size(); i += 100) content[i] = '\n';
    content += "\r\nafter\rcr";
    TextViewer viewer;
    ASSERT_EQ(viewer.openFile(makeFile(tree, "split.txt", content)), 0);
    // finishIndexing completes the index directly, without running the event loop.
    viewer.finishIndexing();
    const std::size_t n = viewer.lineCount();
    ASSERT_GE(n, 3u);
    EXPECT_EQ(viewer.lineText(n - 2), "after");
    EXPECT_EQ(viewer.lineText(n - 1), "cr");
    const std::size_t crAt = TextViewer::FirstStepBytes - 1;
    const std::size_t lastBreak = content.rfind('\n', crAt);
    // The run of a's after the last LF is one line ended by CRLF; reading CR and LF as two ends
    // would put an empty line before after and fail this check.
    EXPECT_EQ(viewer.lineText(n - 3), QString(static_cast<qsizetype>(crAt - lastBreak - 1), 'a'));
    // One line per LF among the a's, plus the run closed by CRLF, plus after and cr.
    EXPECT_EQ(n, crAt / 100 + 3);
}

TEST(TextViewer, LinesFarFromTheirCheckpointAndLongLines) {
    test::TempTree tree;
    std::string content;
    // Resulting lines are rows 0-99, exact at 100, longer at 101-103, accent at 104-105 and end at
    // 106, 107 in all.
    for (int i = 0; i < 100; ++i) content += "row " + std::to_string(i) + "\n";
    const std::string exact(TextViewer::MaxLineBytes, 'e');
    const std::string longer(10000, 'l');
    // An é split by the break goes whole to the next piece.
    const std::string accent = std::string(TextViewer::MaxLineBytes - 1, 'u') + "\xc3\xa9" + "z";
    content += exact + "\n" + longer + "\r\n" + accent + "\nend";
    TextViewer viewer;
    ASSERT_EQ(viewer.openFile(makeFile(tree, "rows.txt", content)), 0);
    ASSERT_TRUE(waitForIndexing(viewer));
    EXPECT_EQ(viewer.lineText(70), "row 70");
    EXPECT_EQ(viewer.lineText(99), "row 99");
    EXPECT_EQ(viewer.lineText(100), QString::fromStdString(exact));  // no empty line after it
    // The 10000 bytes are cut into pieces of 4096, 4096 and 1808 (10000 - 8192).
    EXPECT_EQ(viewer.lineText(101), QString(4096, 'l'));
    EXPECT_EQ(viewer.lineText(102), QString(4096, 'l'));
    EXPECT_EQ(viewer.lineText(103), QString(10000 - 8192, 'l'));
    EXPECT_EQ(viewer.lineText(104), QString(TextViewer::MaxLineBytes - 1, 'u'));
    // The two-byte é does not fit after MaxLineBytes-1 bytes, so the break falls before it and the
    // next piece starts with it.
    EXPECT_EQ(viewer.lineText(105), QString::fromUtf8("\xc3\xa9z"));
    EXPECT_EQ(viewer.lineText(106), "end");
    EXPECT_EQ(viewer.lineCount(), 107u);
    // Asking past the last line gives an empty string.
    EXPECT_EQ(viewer.lineText(107), "");
}

TEST(TextViewer, BytesThatCannotBeShownAreMarked) {
    test::TempTree tree;
    // Bytes that cannot be shown appear as \xNN in upper-case hex, and valid multi-byte characters
    // pass through. Tabs go to the next multiple of 8 columns, counted on the shown text: the
    // first case reaches column 15 after \x01, so its tab is one space, while tab after three
    // letters becomes five spaces.
    const struct {
        std::string bytes;
        QString shown;
    } cases[] = {
        {"ok \xff bad\x01\tx", "ok \\xFF bad\\x01 x"},
        {"tab\there", "tab     here"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80")},
        {"\xc0\xaf", "\\xC0\\xAF"},                    // overlong
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xe2\x82", "\\xE2\\x82"},                    // cut short by the line end
        {"\xc2\x85", "\\xC2\\x85"},                    // a C1 control
        {"a\x7f"
         "b",
         "a\\x7Fb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        TextViewer viewer;
        // A newline is appended so each case is one full line; in the cut-short case the line end
        // lands inside the sequence.
        ASSERT_EQ(viewer.openFile(makeFile(tree, "odd.txt", c.bytes + "\n")), 0);
        ASSERT_TRUE(waitForIndexing(viewer));
        EXPECT_EQ(viewer.lineText(0), c.shown);
    }
}

// A pixel counts when its red, green and blue each lie within the given distance of colour, so
// blended glyph edges can match with a wider tolerance.
int pixelsOf(const QImage& image, const QColor& colour, int within) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= within &&
                std::abs(c.green() - colour.green()) <= within &&
                std::abs(c.blue() - colour.blue()) <= within) {
                ++count;
            }
        }
    }
    return count;
}

TEST(TextViewer, MarkersAreDrawnInTheirOwnColour) {
    test::TempTree tree;
    TextViewer viewer;
    viewer.resize(400, 200);
    ASSERT_EQ(viewer.openFile(makeFile(tree, "plain.txt", "nothing odd here\n")), 0);
    const QImage plain = viewer.viewport()->grab().toImage();
    // The background must match almost exactly (2) and the glyph colour loosely (40); a plain file
    // shows neither.
    EXPECT_EQ(pixelsOf(plain, TextViewer::markerBackground(), 2), 0);
    EXPECT_EQ(pixelsOf(plain, TextViewer::markerColour(), 40), 0);

    ASSERT_EQ(viewer.openFile(makeFile(tree, "odd.txt", "bad \xff\xfe here\n")), 0);
    const QImage odd = viewer.viewport()->grab().toImage();
    // Reopening the same viewer with marked bytes must bring both colours in.
    EXPECT_GT(pixelsOf(odd, TextViewer::markerBackground(), 2), 50);
    EXPECT_GT(pixelsOf(odd, TextViewer::markerColour(), 40), 5);
}

TEST(TextViewer, FilesThatCannotBeShown) {
    test::TempTree tree;
    TextViewer viewer;
    // Failures come back as errno values from openFile.
    EXPECT_EQ(viewer.openFile(tree.path("missing.log")), ENOENT);
    tree.dir("folder");
    EXPECT_EQ(viewer.openFile(tree.path("folder")), EISDIR);
    tree.fifo("pipe");
    EXPECT_EQ(viewer.openFile(tree.path("pipe")), EINVAL);  // and does not wait for a writer
    // After the failed opens the viewer holds no lines, and reading one gives an empty string.
    EXPECT_EQ(viewer.lineCount(), 0u);
    EXPECT_EQ(viewer.lineText(0), "");
}

// View... and then Start with Overwrite Log File empties the log that the
// viewer shows: it must go on without the lines, not crash or show stale text.
TEST(TextViewer, AFileEmptiedWhileShownShowsNothingMore) {
    test::TempTree tree;
    std::string content;
    for (int i = 0; i < 200; ++i) content += "entry " + std::to_string(i) + "\r\n";
    const std::string path = makeFile(tree, "shrinking.log", content);
    TextViewer viewer;
    viewer.resize(300, 200);
    ASSERT_EQ(viewer.openFile(path), 0);
    ASSERT_TRUE(waitForIndexing(viewer));
    EXPECT_EQ(viewer.lineText(150), "entry 150");
    // The file is cut to zero bytes behind the viewer while its index still lists 200 lines.
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    viewer.scrollToLine(150);
    // Scrolling and painting after the truncation must cope with lines that the index has but the
    // file no longer holds.
    viewer.grab();
    EXPECT_EQ(viewer.lineText(150), "");
    EXPECT_EQ(viewer.lineText(0), "");
    // F5 reads the file again.
    makeFile(tree, "shrinking.log", "new start\r\n");
    sendKey(&viewer, Qt::Key_F5);
    ASSERT_TRUE(waitForIndexing(viewer));
    EXPECT_EQ(viewer.lineCount(), 1u);
    EXPECT_EQ(viewer.lineText(0), "new start");
    // A reload starts again at the top.
    EXPECT_EQ(viewer.firstVisibleLine(), 0u);
}

TEST(TextViewer, ShowFileOpensAWindowOfItsOwn) {
    test::TempTree tree;
    // Counts visible top-level TextViewer windows, so the checks are relative to whatever other
    // tests left open.
    const auto openViewers = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<TextViewer*>(widget) != nullptr && widget->isVisible()) ++count;
        }
        return count;
    };
    const int before = openViewers();
    // A failed open returns its errno and adds no window.
    EXPECT_EQ(TextViewer::showFile(tree.path("missing.log")), ENOENT);
    EXPECT_EQ(openViewers(), before);

    const std::string path =
        makeFile(tree, "DISKWRDN.LOG", "\r\nFiles deleted on 03/14/26\r\n/a\r\n");
    ASSERT_EQ(TextViewer::showFile(path), 0);
    QPointer<TextViewer> shown;
    // Finds a visible viewer among all top-level widgets; if several are visible, the last one
    // found is taken.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<TextViewer*>(widget); viewer && viewer->isVisible()) {
            shown = viewer;
        }
    }
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown->isWindow());
    // The window has no parent, so it lives on its own until closeAll disposes of it.
    EXPECT_EQ(shown->parentWidget(), nullptr);
    EXPECT_EQ(shown->path(), path);
    EXPECT_EQ(shown->lineText(1), "Files deleted on 03/14/26");
    EXPECT_EQ(shown->windowTitle(), "DISKWRDN.LOG - Text Viewer");

    TextViewer::closeAll();
    // Deferred deletions are flushed, so any deleteLater queued by closing has run before the
    // QPointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

TEST(TextViewer, EscClosesTheViewer) {
    test::TempTree tree;
    const std::string path = makeFile(tree, "a.txt", "one\ntwo\n");
    ASSERT_EQ(TextViewer::showFile(path), 0);
    QPointer<TextViewer> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<TextViewer*>(widget); viewer && viewer->isVisible()) {
            shown = viewer;
        }
    }
    ASSERT_FALSE(shown.isNull());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(shown.data(), &press);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Being either deleted or merely hidden counts as closed; closeAll then clears what is left
    // for later tests.
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());
    TextViewer::closeAll();
}

}  // namespace
}  // namespace dw
