/*
 * Drives a ListPrinter, built over the fixture's real list window, view and header, to print
 * in-memory lists into a PDF in the temporary tree. The PDF is then read back through the
 * pdftotext and pdffonts command-line tools. The tests check page count, heading, line order,
 * selection packing, bold duplicate groups, cancelling mid-job and the Print command's enabling. A
 * fixed clock replaces the printer's now hook so the heading's date is predictable. The static
 * headingTime and printFontPixels are checked directly with worked values.
 */
#include "qt/ListPrinter.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ports/CommandIds.h"
#include "ports/ListMode.h"
#include "qt/ListWindowFixture.h"
#include "support/MemoryEntries.h"

namespace dw {
namespace {

// Captures a shell command's standard output until end of file. It returns an empty string when
// popen fails, which the callers then see as zero pages or missing fonts.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The PDF's pages as text, blanks squeezed to one.
std::vector<QString> pagesOf(const std::string& pdf) {
    // The "-" target makes pdftotext write to stdout, and stderr is dropped. The path is wrapped
    // in single quotes, so it must not itself contain one.
    const QString text =
        QString::fromStdString(run("pdftotext -layout '" + pdf + "' - 2>/dev/null"));
    std::vector<QString> pages;
    // pdftotext ends each page with a form feed; the blank piece after the last one is dropped by
    // the emptiness check.
    for (QString page : text.split(QLatin1Char('\f'))) {
        page.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        if (!page.trimmed().isEmpty()) pages.push_back(page);
    }
    return pages;
}

// The list names (fNNNN.txt) on a page, top to bottom.
std::vector<QString> namesOn(const QString& page) {
    std::vector<QString> names;
    // The word boundaries let "a/g0001.txt" yield just "g0001.txt", so duplicate lists with folder
    // prefixes are counted too.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("\\b[fgh]\\d{4}\\.txt\\b")).globalMatch(page);
    while (it.hasNext()) names.push_back(it.next().captured());
    return names;
}

QString nameOf(int i) {
    // Zero-padded to four digits, e.g. 7 becomes "f0007.txt", so name order equals numeric order.
    return QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0'));
}

class ListPrinterTest : public test::ListWindowFixture {
protected:
    ListPrinterTest() : printer(window, *view, *header) {
        // The heading must read "December 10, 1994 3:07:05 pm" on every page.
        printer.now = [] { return QDateTime(QDate(1994, 12, 10), QTime(15, 7, 5)); };
        pdf = tree.root() + "/out.pdf";
    }

    void listLines(int count, std::uint16_t listMode = mode::ByName) {
        std::vector<test::MemoryEntry> entries;
        for (int i = 0; i < count; ++i) {
            // Line i gets size i + 1, so every size is nonzero and distinct.
            entries.push_back({nameOf(i).toStdString(), static_cast<std::uint64_t>(i + 1), 0});
        }
        test::listInMemory(window.state(), window.pipeline(), listMode, entries);
        view->refresh();
    }

    void usePdf(QPrinter& target) {
        target.setOutputFormat(QPrinter::PdfFormat);
        target.setOutputFileName(QString::fromStdString(pdf));
    }

    bool printToPdf(bool selectionOnly) {
        // HighResolution gives the 1200 dpi that the scale and font checks below assume.
        QPrinter target(QPrinter::HighResolution);
        usePdf(target);
        return printer.printTo(target, selectionOnly);
    }

    ListPrinter printer;
    std::string pdf;
};

TEST_F(ListPrinterTest, PagesFollowUntilTheListEndsWithHeadingAndFullPages) {
    listLines(130);
    ASSERT_TRUE(printToPdf(false));
    const ListPrinter::PageFigures& figures = printer.lastPage();
    const int perPage = figures.linesPerPage;
    ASSERT_GT(perPage, 10);
    // Rounds up, e.g. with 50 lines per page, (130 + 49) / 50 = 3 pages, the last holding 30.
    const int expectedPages = (130 + perPage - 1) / perPage;
    EXPECT_EQ(printer.pagesPrinted(), expectedPages);
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane],
              std::to_string(expectedPages) + " pages printed");
    EXPECT_NE(
        std::find(feedback.statusHistory.begin(), feedback.statusHistory.end(), "Printing page 2"),
        feedback.statusHistory.end());

    // Scaled from the screen to the printer's resolution.
    EXPECT_DOUBLE_EQ(figures.scaleX, 1200.0 / view->logicalDpiX());
    EXPECT_EQ(figures.printFont.pixelSize(),
              ListPrinter::printFontPixels(QFontInfo(view->font()).pixelSize(), 1200));
    // The header band is the on-screen header height scaled to the printer, truncated to whole
    // pixels.
    EXPECT_EQ(figures.headerBand.height(), static_cast<int>(header->height() * figures.scaleY));
    // The lines use 97 % of the list area and stay on the page.
    EXPECT_GT(figures.listTop, figures.headerBand.bottom());
    const double area = figures.pageRect.bottom() + 1 - figures.listTop;
    // Lines per page is a whole count, so the filled height may fall short of 97 % of the area by
    // under one line; half a line plus one is allowed.
    EXPECT_NEAR(perPage * figures.lineHeight, area * 0.97, figures.lineHeight / 2.0 + 1);

    const std::vector<QString> pages = pagesOf(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), expectedPages);
    int next = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QString& page = pages[p];
        EXPECT_TRUE(page.contains(QStringLiteral("Diskwarden: Sorted by Name"))) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1").arg(p + 1))) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("December 10, 1994 3:07:05 pm"))) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("Filename"))) << p;
        const std::vector<QString> names = namesOn(page);
        // Every page but the last is full; the last holds the remainder.
        const int expected = p + 1 < pages.size() ? perPage : 130 - perPage * (expectedPages - 1);
        ASSERT_EQ(static_cast<int>(names.size()), expected) << p;
        for (const QString& name : names) EXPECT_EQ(name, nameOf(next++));
    }
}

TEST_F(ListPrinterTest, OnePageReadsOnePagePrinted) {
    listLines(3);
    ASSERT_TRUE(printToPdf(false));
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], "1 page printed");
    const std::vector<QString> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(namesOn(pages[0]).size(), 3u);
}

TEST_F(ListPrinterTest, SelectionPrintsOnlySelectedLinesPackedTogether) {
    listLines(200);
    // Lines far apart (3, 97, 180) must still land on one page next to each other.
    const std::vector<int> chosen = {3, 50, 51, 97, 180};
    for (int line : chosen) window.state().list.setSelected(static_cast<std::size_t>(line), true);
    ASSERT_TRUE(printToPdf(true));
    const std::vector<QString> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<QString> expected;
    for (int line : chosen) expected.push_back(nameOf(line));
    EXPECT_EQ(namesOn(pages[0]), expected);
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], "1 page printed");
}

TEST_F(ListPrinterTest, SelectionEndingAtThePageBottomMakesNoEmptyPage) {
    listLines(300);
    // An unselected print is made first only to learn linesPerPage.
    ASSERT_TRUE(printToPdf(false));
    const int perPage = printer.lastPage().linesPerPage;
    // Exactly two pages' worth, spread out, then only unselected lines.
    for (int i = 0; i < 2 * perPage; ++i) {
        // i + i / 3 skips every fourth index (0, 1, 2, 4, 5, 6, 8, …), so the selected lines are
        // not contiguous.
        window.state().list.setSelected(static_cast<std::size_t>(i + i / 3), true);
    }
    // The highest selected index stays below 300, leaving trailing unselected lines; these must
    // not start a third page.
    ASSERT_LT(2 * perPage + 2 * perPage / 3, 300);
    ASSERT_TRUE(printToPdf(true));
    EXPECT_EQ(printer.pagesPrinted(), 2);
    EXPECT_EQ(pagesOf(pdf).size(), 2u);
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], "2 pages printed");
}

TEST_F(ListPrinterTest, DuplicateListHasItsTitleAndTheAlternateGroupInBold) {
    // Two duplicate groups of two; the second group is the one expected in bold.
    std::vector<test::MemoryEntry> entries = {
        {"a/g0001.txt", 10, 0},
        {"b/g0001.txt", 10, 0},
        {"a/h0002.txt", 20, 0},
        {"b/h0002.txt", 20, 0},
    };
    test::listInMemory(window.state(), window.pipeline(), mode::Duplicates, entries);
    ASSERT_EQ(window.state().list.count(), 4u);
    ASSERT_TRUE(printToPdf(false));
    const std::vector<QString> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Diskwarden: Duplicate Files")));
    EXPECT_EQ(namesOn(pages[0]).size(), 4u);
    const std::string fonts = run("pdffonts '" + pdf + "'");
    EXPECT_NE(fonts.find("DejaVuSans-Bold"), std::string::npos) << fonts;
    // The trailing space separates the regular face from "DejaVuSans-Bold" in pdffonts' listing.
    EXPECT_NE(fonts.find("DejaVuSans "), std::string::npos) << fonts;

    // Sorted by name there are no groups, so no bold list lines.
    test::listInMemory(window.state(), window.pipeline(), mode::ByName, entries);
    ASSERT_TRUE(printToPdf(false));
    EXPECT_EQ(run("pdffonts '" + pdf + "'").find("DejaVuSans-Bold"), std::string::npos);
}

TEST_F(ListPrinterTest, CancelStopsTheJobWhileTheWindowStaysBusyAndFrozen) {
    // install connects the printer to the window's commands, so the Print enabler below reflects
    // its state.
    printer.install();
    listLines(4000);
    int turns = 0;
    bool busyMeanwhile = true;
    bool frozenMeanwhile = true;
    // Called at each pump during printing. It records whether the window stayed busy, had Print
    // disabled and had drawing frozen, then presses Cancel on the twentieth turn.
    feedback.onPump = [&] {
        busyMeanwhile = busyMeanwhile && feedback.isBusy() && !window.enabler(cmd::Print).enabled;
        frozenMeanwhile = frozenMeanwhile && !view->updatesEnabled() && !header->updatesEnabled();
        if (++turns == 20) feedback.pressWaitCancel();
    };
    EXPECT_FALSE(printToPdf(false));
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_TRUE(frozenMeanwhile);
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], "Printing aborted");
    // Exactly 20 shows the printer pumped no more after the Cancel.
    EXPECT_EQ(turns, 20);  // no line was visited after the Cancel
    // Fewer pages than a full run would produce show the job really stopped early.
    EXPECT_LT(printer.pagesPrinted(), 4000 / printer.lastPage().linesPerPage);
    ASSERT_FALSE(feedback.waitBoxes.empty());
    // Afterwards the window is free and draws again.
    EXPECT_FALSE(feedback.isBusy());
    EXPECT_TRUE(view->updatesEnabled());
    EXPECT_TRUE(window.enabler(cmd::Print).enabled);
}

// Print needs a non-empty list and no busy state, while PrintSetup only needs no busy state. The
// dialog hook then shows that the Selection choice is offered only while some line is selected.
TEST_F(ListPrinterTest, PrintCommandOffersTheSelectionAndReportsACancelledDialog) {
    printer.install();
    EXPECT_FALSE(window.enabler(cmd::Print).enabled);  // nothing listed
    EXPECT_TRUE(window.enabler(cmd::PrintSetup).enabled);
    listLines(10);
    EXPECT_TRUE(window.enabler(cmd::Print).enabled);
    feedback.enterBusy();
    EXPECT_FALSE(window.enabler(cmd::Print).enabled);
    EXPECT_FALSE(window.enabler(cmd::PrintSetup).enabled);
    feedback.leaveBusy();

    std::vector<bool> offered;
    printer.runPrintDialog = [&](QPrinter&, bool selection) {
        offered.push_back(selection);
        // A dialog returning false makes the command still succeed but report "Printing aborted".
        return false;
    };
    ASSERT_TRUE(window.command(cmd::Print));
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], "Printing aborted");

    window.state().list.setSelected(4, true);
    printer.runPrintDialog = [&](QPrinter& target, bool selection) {
        offered.push_back(selection);
        usePdf(target);
        return true;  // the dialog keeps "Selection" chosen
    };
    ASSERT_TRUE(window.command(cmd::Print));
    EXPECT_EQ(offered, (std::vector<bool>{false, true}));
    const std::vector<QString> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(namesOn(pages[0]), std::vector<QString>{nameOf(4)});
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], "1 page printed");
}

TEST(ListPrinterFigures, HeadingTimeAndPrintFont) {
    struct Case {
        QTime time;
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {QTime(15, 7, 5), "en_US", "December 10, 1994 3:07:05 pm"},
        {QTime(0, 5, 9), "en_US", "December 10, 1994 0:05:09 am"},
        {QTime(12, 0, 0), "en_US", "December 10, 1994 12:00:00 pm"},
        {QTime(11, 59, 59), "en_US", "December 10, 1994 11:59:59 am"},
        {QTime(23, 10, 0), "de_DE", "Dezember 10, 1994 11:10:00 pm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListPrinter::headingTime(QDateTime(QDate(1994, 12, 10), c.time),
                                           QLocale(QString::fromLatin1(c.locale))),
                  QString::fromUtf8(c.expected));
    }
    // Screen pixels read as points, on the printer, then 100/110 of it.
    EXPECT_EQ(ListPrinter::printFontPixels(12, 1200), 182);
    // 12 × 300 / 72 = 50, times 100/110 is 45.45, giving 45.
    EXPECT_EQ(ListPrinter::printFontPixels(12, 300), 45);
    // 16 × 600 / 72 = 133.3, times 100/110 is 121.2, giving 121.
    EXPECT_EQ(ListPrinter::printFontPixels(16, 600), 121);
}

}  // namespace
}  // namespace dw
