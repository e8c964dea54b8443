// The columns' first widths in the real main window: every column shows the
// widest text it is meant to hold whole, in the bold font of every second
// group, and a column shown again takes its room from Path alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "catalogue/FileEntry.h"
#include "catalogue/LineFormatter.h"
#include "listwindow/FileListWindow.h"
#include "platform/DosAttributes.h"
#include "platform/DosDateTime.h"
#include "ports/CommandIds.h"
#include "ports/ListMode.h"
#include "ports/Options.h"
#include "qt/ColumnHeader.h"
#include "qt/FileListView.h"
#include "qt/MainFrame.h"
#include "text/TextFormat.h"

namespace dw {
namespace {

std::vector<int> widthsOf(const ColumnLayout& layout) {
    std::vector<int> out;
    for (std::size_t i = 0; i < layout.count(); ++i) out.push_back(layout.width(i));
    return out;
}

// What a user can meet in each column, found by trying every value the
// column can show and keeping the one that is widest in the bold font.
struct WidestValues {
    std::uint64_t size = 0;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    std::uint8_t attributes = 0;
};

WidestValues widestValues(const QFontMetrics& bold, const LineFormatter& formatter) {
    const NationalSettings& national = formatter.nationalSettings();
    const LetterCase shownCase = formatter.lowercase() ? LetterCase::Lower : LetterCase::Upper;
    auto width = [&](const std::string& text) {
        return bold.horizontalAdvance(QString::fromStdString(withCase(text, shownCase)));
    };
    WidestValues widest;
    int most = -1;
    // Sizes of twelve digits, each digit in turn, and the largest of all.
    for (std::uint64_t digit = 1; digit <= 9; ++digit) {
        std::uint64_t size = 0;
        for (int i = 0; i < 12; ++i) size = size * 10 + digit;
        for (const std::uint64_t candidate : {size, std::uint64_t{999'999'999'999}}) {
            const int w = width(formatNumber("%lu", candidate, national));
            if (w > most) {
                most = w;
                widest.size = candidate;
            }
        }
    }
    most = -1;
    for (int year = 1980; year <= 2107; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                const std::uint16_t date = packDosDate(year, month, day);
                const int w = width(formatDate(date, national));
                if (w > most) {
                    most = w;
                    widest.date = date;
                }
            }
        }
    }
    most = -1;
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
            for (int second = 0; second < 60; second += 2) {
                const std::uint16_t time = packDosTime(hour, minute, second);
                const int w = width(formatTime(time, !formatter.twentyFourHour(), national));
                if (w > most) {
                    most = w;
                    widest.time = time;
                }
            }
        }
    }
    most = -1;
    for (int bits = 0; bits < 32; ++bits) {
        const std::uint8_t attributes = static_cast<std::uint8_t>(
            ((bits & 1) ? attr::Hidden : 0) | ((bits & 2) ? attr::System : 0) |
            ((bits & 4) ? attr::ReadOnly : 0) | ((bits & 8) ? attr::Archive : 0) |
            ((bits & 16) ? attr::Directory : 0));
        std::string text;
        LineFormatter::appendAttributeText(text, attributes);
        const int w = width(text);
        if (w > most) {
            most = w;
            widest.attributes = attributes;
        }
    }
    return widest;
}

// Pixels of a cell that stand out from the white background.
int inkIn(const QImage& image, int left, int right) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) < 3 * 255 - 90) ++ink;
        }
    }
    return ink;
}

QImage drawn(FileListView& view, const FileEntry& entry, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    FileListView::LineStyle style = view.lineStyle();
    style.scrollX = 0;
    style.clipRight = width;
    view.drawLine(painter, entry, QRect(0, 0, width, height), style);
    return image;
}

TEST(ColumnWidths, EveryColumnShowsTheWidestTextItHoldsWholeInTheGroupFont) {
    MainFrame frame;
    frame.resize(980, 600);
    frame.show();
    FileListWindow& window = frame.listWindow();
    FileListView& view = *frame.listView();
    ListState& state = window.state();
    // Every second group of a duplicate list is drawn in the other weight.
    state.currentMode = mode::Duplicates;
    const std::uint32_t columnsAndIcons = option::AllColumns | option::Icons;
    const ColumnLayout measured = window.columns();

    // Names and version texts are free text: they hold their number of
    // characters. These are of the kind that were cut before.
    const std::vector<std::string> names = {"name with spaces.txt", "Quarterly Report.pdf",
                                            "backup of thesis.bak"};
    const std::string version = "10.0.19041";

    for (const bool lowercase : {true, false}) {
        for (const bool hour24 : {true, false}) {
            SCOPED_TRACE(testing::Message() << "lowercase " << lowercase << ", 24-hour " << hour24);
            state.options = columnsAndIcons | (lowercase ? option::Lowercase : 0u) |
                            (hour24 ? option::Hour24 : 0u);
            const LineFormatter formatter(state.national,
                                          static_cast<std::uint16_t>(state.options));
            const WidestValues widest = widestValues(QFontMetrics(view.alternateFont()), formatter);
            for (const std::string& name : names) {
                SCOPED_TRACE(name);
                EntryPtr entry = FileEntry::create(SharedPath("/srv/data"), name, widest.size,
                                                   widest.date, widest.time, widest.attributes);
                entry->setVersionText(&version);
                entry->setFlag(entryflag::AlternateGroup);
                const int height = window.lineHeight();
                // The same line with every column far wider shows every text
                // whole: a cell that fits its text has just as much ink.
                ColumnLayout& layout = window.columns();
                layout = measured;
                const QImage asMeasured = drawn(view, *entry, 3000, height);
                for (std::size_t i = 0; i < layout.count(); ++i) {
                    layout.setWidth(i, measured.width(i) + 300);
                }
                const QImage roomy = drawn(view, *entry, 3000, height);
                layout = measured;
                for (std::size_t i = 0; i + 1 < measured.count(); ++i) {
                    SCOPED_TRACE(measured.column(i).title);
                    const int left = measured.leftOf(i);
                    const int roomyLeft = left + 300 * static_cast<int>(i);
                    const int ink = inkIn(asMeasured, left, left + measured.width(i));
                    EXPECT_GT(ink, 0);
                    EXPECT_EQ(ink, inkIn(roomy, roomyLeft, roomyLeft + measured.width(i) + 300))
                        << "width " << measured.width(i);
                }
            }
        }
    }
}

TEST(ColumnWidths, AColumnShownAgainTakesItsRoomFromPathAlone) {
    MainFrame frame;
    frame.resize(980, 600);
    frame.show();
    FileListWindow& window = frame.listWindow();
    const int pathIndex = window.columns().indexOfId(option::ColumnPath);
    ASSERT_EQ(pathIndex, 6);
    // Shown through their menu items; Filename, which has none, by its command.
    const std::uint16_t commands[] = {cmd::ShowFilename, cmd::ShowVersion, cmd::ShowSize,
                                      cmd::ShowDate,     cmd::ShowTime,    cmd::ShowAttributes};
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(window.columns().column(i).title);
        const std::vector<int> before = widthsOf(window.columns());
        auto toggle = [&] {
            if (QAction* a = frame.action(commands[i])) {
                frame.updateActions();
                a->trigger();
            } else {
                window.command(commands[i]);
            }
        };
        toggle();
        ASSERT_FALSE(window.columns().column(i).visible);
        toggle();
        ASSERT_TRUE(window.columns().column(i).visible);
        std::vector<int> after = widthsOf(window.columns());
        // Path gives the shown column's width, down to three header heights.
        const int floor = 3 * frame.header()->preferredHeight();
        EXPECT_EQ(after[6],
                  before[6] <= floor ? before[6] : std::max(before[6] - before[i], floor));
        after[6] = before[6];
        EXPECT_EQ(after, before) << "no column but Path gave room";
    }
}

}  // namespace
}  // namespace dw
