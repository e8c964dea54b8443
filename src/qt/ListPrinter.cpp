/*
 * Prints the file list page by page. The print command runs the replaceable print dialog on a
 * printer made on first use. printTo then opens a painter and asks printPages for one page at a
 * time, starting a new page between calls until printPages reports the list finished or the wait
 * dialog is cancelled. printPages keeps the next list line in nextPrintLine_ across calls and
 * records each page's geometry in figures_. Each page gets a heading, the column header band and
 * as many lines as fit, drawn by the view's own line drawing in a printer-scaled font. Screen
 * repaints of the view and header are held off for the whole job and restored afterwards.
 */
#include "qt/ListPrinter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>

#include "listwindow/FileListWindow.h"
#include "ports/BusyScope.h"
#include "ports/CommandIds.h"
#include "qt/ColumnHeader.h"
#include "qt/FileListView.h"
#include "qt/QtText.h"
#include "text/StringTable.h"

namespace dw {

namespace {

// Handed to pumpMessages after each list line is drawn.
constexpr unsigned kPumpIntervalMs = 300;
constexpr int kHeadingPixels = 12;  // the heading and header fonts, in screen pixels
// Gap kept between a header cell's box and its title on each side, in printer pixels.
constexpr int kCellMargin = 2;

// a * b / c rounded to the nearest integer, halves away from zero, in 64 bits:
// the page figures must not depend on the order of the operations.
int mulDiv(long long a, long long b, long long c) {
    // A zero divisor yields -1 instead of a division by zero.
    if (c == 0) return -1;
    const long long product = a * b;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (product < 0 ? -product : product);
    const long long divisor = c < 0 ? -c : c;
    // The magnitude is rounded and the sign restored afterwards, so halves go away from zero on
    // both sides: mulDiv(7, 3, 2) is 21 / 2 = 10.5, giving 11, and mulDiv(-7, 3, 2) gives -11.
    const long long rounded = (magnitude + divisor / 2) / divisor;
    return static_cast<int>(negative ? -rounded : rounded);
}

QFont arial(double scale, int weight) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // The pixel size is the 12-pixel heading size times the scale, with the scale kept to
    // thousandths. At scale 6.25, 12 * 6250 / 1000 gives 75. The size is never below 1.
    font.setPixelSize(
        std::max(1, mulDiv(kHeadingPixels, static_cast<long long>(scale * 1000), 1000)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Height and external leading, as the page layout counts a line.
int lineHeightOf(const QFont& font, QPaintDevice* device) {
    const QFontMetrics metrics(font, device);
    // Negative leading is not subtracted. A font reporting no height falls back to 8 pixels, so
    // line counts never divide by zero.
    const int height = metrics.height() + std::max(0, metrics.leading());
    return height > 0 ? height : 8;
}

std::string number(long long n) {
    return std::to_string(n);
}

}  // namespace

ListPrinter::ListPrinter(FileListWindow& window, FileListView& view, ColumnHeader& header,
                         QWidget* owner)
    : window_(window), view_(view), header_(header), owner_(owner) {
    runPrintDialog = [this](QPrinter& printer, bool selectionOffered) {
        QPrintDialog dialog(&printer, owner_);
        // Pages are counted only while printing, so there is no page range
        // to choose: all lines or the selected ones.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // Selection is offered only when printCommand found selected lines.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
        return dialog.exec() == QDialog::Accepted;
    };
    runSetupDialog = [this](QPrinter& printer) {
        QPageSetupDialog dialog(&printer, owner_);
        return dialog.exec() == QDialog::Accepted;
    };
    now = [] { return QDateTime::currentDateTime(); };
}

ListPrinter::~ListPrinter() = default;

void ListPrinter::install() {
    // Qt prints to a PDF file even where no printer is installed, so a printer
    // is always set up.
    window_.registerCommand(
        cmd::Print, [this] { printCommand(); },
        [this] {
            // The state's first field is true only when no operation is running and the list has
            // lines; Print Setup below needs only the idle check.
            return CommandState{
                !window_.feedback().isBusy() && !window_.state().list.empty(), false, {}};
        });
    window_.registerCommand(
        cmd::PrintSetup, [this] { printSetupCommand(); },
        [this] {
            return CommandState{!window_.feedback().isBusy(), false, {}};
        });
}

QPrinter& ListPrinter::printer() {
    // Made once at high resolution and kept, so Print Setup and Print work on the same printer
    // object and its settings.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool ListPrinter::printCommand() {
    OperationFeedback& feedback = window_.feedback();
    // Repeats the state check, since this public method can be called without going through the
    // registered command state.
    if (feedback.isBusy() || window_.state().list.empty()) return false;
    QPrinter& target = printer();
    target.setDocName(
        qtext(strings::format(strings::PrintTitle, {strings::text(strings::Caption)})));
    // With lines selected the dialog opens with "Selection" chosen.
    const bool offerSelection = window_.state().list.selectedCount() > 0;
    target.setPrintRange(offerSelection ? QPrinter::Selection : QPrinter::AllPages);
    if (!runPrintDialog(target, offerSelection)) {
        feedback.showStatus(strings::text(strings::PrintingAborted));
        return false;
    }
    // Selection printing needs both that it was offered and that the dialog left the range on
    // Selection; with nothing selected, a Selection range left in the printer is ignored.
    const bool selection = offerSelection && target.printRange() == QPrinter::Selection;
    return printTo(target, selection);
}

void ListPrinter::printSetupCommand() {
    if (window_.feedback().isBusy()) return;
    runSetupDialog(printer());
}

bool ListPrinter::printTo(QPrinter& printer, bool selectionOnly) {
    OperationFeedback& feedback = window_.feedback();
    BusyScope busy(feedback, BusyScope::Cursor::Wait);
    // Reset for each job; printPages sets cancelled_ from the wait dialog, and it decides the
    // outcome below.
    cancelled_ = false;
    pagesPrinted_ = 0;

    QPainter painter;
    // A printer that cannot be opened ends the job here, before the wait dialog opens or view
    // updates are touched.
    if (!painter.begin(&printer)) {
        feedback.showStatus(strings::text(strings::PrintingAborted));
        return false;
    }
    feedback.openWaitDialog(strings::format(strings::PrintTitle, {strings::text(strings::Caption)}),
                            true);
    // The screen keeps its picture while the line drawing runs with printer
    // fonts and scales.
    const bool viewUpdates = view_.updatesEnabled();
    const bool headerUpdates = header_.updatesEnabled();
    view_.setUpdatesEnabled(false);
    header_.setUpdatesEnabled(false);

    // Layout uses the printable area moved to origin 0,0, because the painter's origin on a
    // printer already sits at that area's corner.
    const QRect paintRect = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect page(0, 0, paintRect.width(), paintRect.height());
    bool failed = false;
    // One page per printPages call, numbered from 1 so the first call resets the line cursor;
    // newPage runs only between pages, never after the last.
    for (int n = 1;; ++n) {
        const bool finished = printPages(painter, page, n, n, selectionOnly);
        if (cancelled_ || finished) break;
        // A failed page feed ends the job as failed.
        if (!printer.newPage()) {
            failed = true;
            break;
        }
    }
    if (cancelled_) printer.abort();
    if (!painter.end()) failed = true;
    feedback.closeWaitDialog();

    // Restores the update flags as they were, not simply true, then repaints both, since their
    // pictures were frozen during the job.
    view_.setUpdatesEnabled(viewUpdates);
    header_.setUpdatesEnabled(headerUpdates);
    view_.viewport()->update();
    header_.update();
    if (cancelled_ || failed) {
        feedback.showStatus(strings::text(strings::PrintingAborted));
        return false;
    }
    return true;
}

bool ListPrinter::anySelectedFrom(std::size_t line) const {
    const ListBox& list = window_.state().list;
    if (list.selectedCount() == 0) return false;
    for (std::size_t i = line; i < list.count(); ++i) {
        if (list.isSelected(i)) return true;
    }
    return false;
}

bool ListPrinter::printPages(QPainter& painter, const QRect& page, int firstPage, int lastPage,
                             bool selection) {
    OperationFeedback& feedback = window_.feedback();
    const ListBox& list = window_.state().list;
    const std::size_t count = list.count();
    if (firstPage == 1) nextPrintLine_ = 0;
    // In selection mode something is left only if a selected line lies at or after the cursor;
    // otherwise any line past the cursor counts.
    const bool somethingLeft = selection ? anySelectedFrom(nextPrintLine_) : nextPrintLine_ < count;

    if (!page.isEmpty() && somethingLeft) {
        QPaintDevice* device = painter.device();
        PageFigures figures;
        // Printer dots per inch over the view's: a 600 dpi printer and a 96 dpi view give 6.25.
        figures.scaleX = static_cast<double>(device->logicalDpiX()) / view_.logicalDpiX();
        figures.scaleY = static_cast<double>(device->logicalDpiY()) / view_.logicalDpiY();

        QFont printFont = view_.font();
        // The font is sized from the pixel size the view's font actually resolves to, converted by
        // printFontPixels and never below one pixel.
        printFont.setPixelSize(std::max(
            1, printFontPixels(QFontInfo(view_.font()).pixelSize(), device->logicalDpiY())));
        figures.printFont = printFont;
        FileListView::LineStyle style = view_.lineStyle();
        // The view's own line style, changed so that lines start at their first column whatever
        // the screen's horizontal scroll, are clipped at the page's right edge and are scaled to
        // the printer.
        style.scrollX = 0;
        style.clipRight = page.left() + page.width();
        style.printing = true;
        style.scale = figures.scaleX;
        style.normalFont = printFont;
        style.alternateFont = FileListView::alternateFontFor(printFont);
        // The shared figures are stored before the page loop, which then fills in the per-page
        // fields.
        figures_ = figures;

        for (int n = firstPage; n <= lastPage; ++n) {
            feedback.showStatus(strings::format(strings::PrintingPage, {number(n)}));
            figures_.page = n;
            figures_.pageRect = page;
            paintHeading(painter, page, n);
            // paintHeading sets headingHeight, so it must run before the band is placed. The band
            // sits 3 pixels below the heading and is the screen header's height scaled by scaleY.
            const int bandTop = page.top() + figures_.headingHeight + 3;
            const int bandBottom = bandTop + static_cast<int>(header_.height() * figures_.scaleY);
            figures_.headerBand = QRect(page.left(), bandTop, page.width(), bandBottom - bandTop);
            paintHeaderBand(painter, figures_.headerBand);

            const int listTop = bandBottom + 1;
            const int lineHeight = lineHeightOf(printFont, device);
            // Only 97 percent of the remaining height is filled: 6000 pixels left with 100-pixel
            // lines gives 6000 * 97 / 10000 = 58.2, so 58 lines.
            const int linesPerPage = mulDiv(page.top() + page.height() - listTop, 97,
                                            static_cast<long long>(lineHeight) * 100);
            figures_.listTop = listTop;
            figures_.lineHeight = lineHeight;
            figures_.linesPerPage = linesPerPage;

            painter.setPen(Qt::black);
            int printed = 0;
            std::size_t line = nextPrintLine_;
            // Lines skipped in selection mode, and lines without an entry, advance the cursor but
            // take no slot, so a page still gets linesPerPage printed lines when enough remain.
            while (printed < linesPerPage && line < count) {
                const FileEntry* entry = list.entryAt(line);
                if (entry != nullptr && (!selection || list.isSelected(line))) {
                    view_.drawLine(painter, *entry,
                                   QRect(page.left(), listTop + printed * lineHeight, page.width(),
                                         lineHeight),
                                   style);
                    ++printed;
                }
                ++line;
                // Progress and the cancel button are looked at only when pumpMessages returns
                // true. A cancel stops in the middle of the page and keeps the lines drawn so far.
                if (feedback.pumpMessages(kPumpIntervalMs)) {
                    feedback.setProgress(line, count);
                    if (feedback.waitDialogCancelled()) {
                        cancelled_ = true;
                        break;
                    }
                }
            }
            figures_.linesPrinted = printed;
            // The cursor survives to the next call, which starts the next page from here.
            nextPrintLine_ = line;
            pagesPrinted_ = n;
            if (cancelled_ || nextPrintLine_ >= count) break;
        }
    }

    // The list is done when the cursor has passed the end or no selected line remains. It is also
    // done when the cursor is still 0: a first page that moved no line, because the page is empty
    // or no line fits, ends the job instead of feeding blank pages without end.
    const bool finished = nextPrintLine_ >= count || nextPrintLine_ == 0 ||
                          (selection && !anySelectedFrom(nextPrintLine_));
    if (finished && !cancelled_) {
        feedback.showStatus(strings::format(
            strings::PagesPrinted,
            {number(lastPage), lastPage == 1 ? "" : strings::text(strings::PluralSuffix)}));
    }
    return finished;
}

void ListPrinter::paintHeading(QPainter& painter, const QRect& page, int pageNumber) {
    const QFont font = arial(figures_.scaleX, 700);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font, painter.device());
    // All three heading texts share one baseline, one ascent below the page top.
    const int baseline = page.top() + metrics.ascent();
    const int width = page.width();

    const QString title = qtext(strings::format(
        strings::PrintHeading, {strings::text(strings::Caption), window_.texts().modeTitle()}));
    const QString pageText = qtext(strings::format(strings::PrintPageNumber, {number(pageNumber)}));
    const QString time = headingTime(now(), QLocale());
    painter.drawText(QPoint(0, baseline), title);
    // Title at the left edge, page number centred on the page width, time ending one pixel inside
    // the right edge.
    painter.drawText(QPoint(width / 2 - metrics.horizontalAdvance(pageText) / 2, baseline),
                     pageText);
    painter.drawText(QPoint(width - 1 - metrics.horizontalAdvance(time), baseline), time);
    // Kept for printPages, which places the header band below it.
    figures_.headingHeight = lineHeightOf(font, painter.device());
}

void ListPrinter::paintHeaderBand(QPainter& painter, const QRect& band) {
    const ColumnLayout& layout = window_.columns();
    const QFont font = arial(figures_.scaleX, 400);
    painter.save();
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    painter.setPen(QPen(Qt::black, 0));
    const int top = band.top();
    const int bottom = band.top() + band.height() - 1;
    const int areaRight = band.left() + band.width() - 1;
    std::size_t visibleLeft = 0;
    // Counts the visible columns so that the last one can be stretched to the band's right edge.
    for (std::size_t i = 0; i < layout.count(); ++i) visibleLeft += layout.column(i).visible;
    int left = band.left();
    for (std::size_t i = 0; i < layout.count() && visibleLeft > 0; ++i) {
        const ColumnLayout::Column& column = layout.column(i);
        if (!column.visible) continue;
        --visibleLeft;
        // Each visible column but the last keeps its screen width scaled by scaleX; the last one
        // takes whatever width remains.
        const int right = visibleLeft > 0
                              ? left + static_cast<int>(column.width * figures_.scaleX) - 1
                              : areaRight;
        // In print a column is a plain box.
        painter.drawLine(right, top, right, bottom);
        painter.drawLine(right, bottom, left, bottom);
        painter.drawLine(left, bottom, left, top);
        painter.drawLine(left, top, right, top);

        const int textLeft = left + kCellMargin;
        const int textRight = right - kCellMargin;
        if (textRight > textLeft) {
            const QString title =
                QString::fromUtf8(column.title.data(), static_cast<qsizetype>(column.title.size()));
            const int advance = metrics.horizontalAdvance(title);
            int x = textLeft;
            if (column.alignment == ColumnAlignment::Right) {
                x = textRight - advance;
            } else if (column.alignment == ColumnAlignment::Centre) {
                // Centring example: with textLeft 10, textRight 110 and a 40-pixel title, x = 10 +
                // 50 - 20 = 40.
                x = textLeft + (textRight - textLeft) / 2 - advance / 2;
            }
            painter.save();
            // The clip keeps a title wider than its cell out of the neighbours; the inner restore
            // undoes it.
            painter.setClipRect(QRect(textLeft, top, textRight - textLeft, bottom - top),
                                Qt::IntersectClip);
            painter.drawText(QPoint(x, top + metrics.ascent()), title);
            painter.restore();
        }
        left = right + 1;
        // Columns that would start past the band are not drawn.
        if (left >= band.left() + band.width()) break;
    }
    painter.restore();
}

QString ListPrinter::headingTime(const QDateTime& time, const QLocale& locale) {
    const QDate date = time.date();
    const QTime clock = time.time();
    // Twelve-hour clock: 15:07:05 becomes 3:07:05 pm, and hour 12 stays 12 and counts as pm.
    const int hour = clock.hour() > 12 ? clock.hour() - 12 : clock.hour();
    return QStringLiteral("%1 %2, %3 %4:%5:%6 %7")
        .arg(locale.standaloneMonthName(date.month(), QLocale::LongFormat))
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(hour)
        .arg(clock.minute(), 2, 10, QLatin1Char('0'))
        .arg(clock.second(), 2, 10, QLatin1Char('0'))
        .arg(clock.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

int ListPrinter::printFontPixels(int screenPixels, int printerDpiY) {
    // The screen pixel size is read as points and converted to printer pixels, then 100/110 of
    // that is taken. Example: 16 pixels at 600 dpi gives 16 * 600 / 72 = 133.3, rounded to 133,
    // then 133 * 100 / 110 = 120.9, rounded to 121.
    return mulDiv(mulDiv(screenPixels, printerDpiY, 72), 100, 110);
}

}  // namespace dw
