#pragma once
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QRect>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace dw {

class ColumnHeader;
class FileListView;
class FileListWindow;

// Print and Print Setup: the list, or its selected lines, on paper or in a PDF
// file. Each page carries a heading line (program and list title, page
// number, date and time), the column header scaled to the printer and as many
// list lines as fit, drawn by the list view's own line drawing in a font
// scaled for the printer. How many pages there are is found only while
// printing: pages follow one another until the list is exhausted.
class ListPrinter {
public:
    ListPrinter(FileListWindow& window, FileListView& view, ColumnHeader& header,
                QWidget* owner = nullptr);
    ~ListPrinter();
    ListPrinter(const ListPrinter&) = delete;
    ListPrinter& operator=(const ListPrinter&) = delete;

    // Registers Print and Print Setup with the window.
    void install();

    // The printer the commands use, made on first need and kept.
    QPrinter& printer();

    // Print: the print dialog (with "Selection" chosen when lines are
    // selected), then the job. false when the dialog was cancelled or the job
    // failed or was cancelled; the status bar then reads "Printing aborted".
    bool printCommand();
    // Print Setup: the page setup dialog for the kept printer.
    void printSetupCommand();

    // Prints on the given printer, set up already (tests give one that writes
    // a PDF file). Every line, or only the selected ones. false when the job
    // could not start, failed or was cancelled.
    bool printTo(QPrinter& printer, bool selectionOnly);

    // The dialogs, replaceable so that tests can answer them. The print
    // dialog gets whether "Selection" is offered (and chosen); it leaves its
    // choice in the printer's print range.
    std::function<bool(QPrinter&, bool selectionOffered)> runPrintDialog;
    std::function<bool(QPrinter&)> runSetupDialog;
    // The date and time put in the heading; the clock unless replaced.
    std::function<QDateTime()> now;

    // The figures of the last page made, in printer pixels.
    struct PageFigures {
        int page = 0;
        QRect pageRect;       // the printable area
        double scaleX = 1.0;  // printer dots per inch over the screen's
        double scaleY = 1.0;
        int headingHeight = 0;  // the heading font's height and leading
        QRect headerBand;       // where the column header was drawn
        int listTop = 0;
        int lineHeight = 0;
        int linesPerPage = 0;
        int linesPrinted = 0;
        QFont printFont;
    };
    const PageFigures& lastPage() const { return figures_; }
    int pagesPrinted() const { return pagesPrinted_; }

    // The heading's date and time: "December 10, 1994 3:07:05 pm", with the
    // month names of the given locale.
    static QString headingTime(const QDateTime& time, const QLocale& locale);
    // The list font made for a printer: the screen height in pixels read as
    // points, made printer pixels, then 100/110 of it.
    static int printFontPixels(int screenPixels, int printerDpiY);

private:
    // Prints pages first..last of the list on page (printer pixels); true when
    // the list is finished, so that no further page is due.
    bool printPages(QPainter& painter, const QRect& page, int firstPage, int lastPage,
                    bool selection);
    void paintHeading(QPainter& painter, const QRect& page, int pageNumber);
    void paintHeaderBand(QPainter& painter, const QRect& band);
    bool anySelectedFrom(std::size_t line) const;

    FileListWindow& window_;
    FileListView& view_;
    ColumnHeader& header_;
    QWidget* owner_;
    std::unique_ptr<QPrinter> printer_;
    std::size_t nextPrintLine_ = 0;
    bool cancelled_ = false;
    int pagesPrinted_ = 0;
    PageFigures figures_;
};

}  // namespace dw
