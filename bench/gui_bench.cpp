// The desktop list with a million lines, on the offscreen platform: first
// paint after the list is built, a page of scrolling, a click and Select All,
// each with its ratio to the budget the program must meet.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdio>
#include <string>

#include "listwindow/FileListWindow.h"
#include "ports/RecordingFeedback.h"
#include "qt/ColumnHeader.h"
#include "qt/FileListView.h"

using namespace dw;

namespace {
// Returns false for every list dialog; the catalogue is filled directly below instead.
class NoDialogs : public DialogHost {
public:
    bool runListDialog(ListDialogData&) override { return false; }
};

// Runs f once, timed in nanoseconds, and prints milliseconds with the ratio to the budget: 25 ms
// against 50 prints 0.50.
template <typename F>
void measure(const char* what, double budgetMs, F&& f) {
    QElapsedTimer timer;
    timer.start();
    f();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("%-40s %9.2f ms  budget %5.0f ms  ratio %5.2f\n", what, ms, budgetMs, ms / budgetMs);
}
}  // namespace

int main(int argc, char** argv) {
    // Uses offscreen unless a platform is already set, so the bench runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::size_t n = argc > 1 ? std::stoul(argv[1]) : 1000000;

    FileServices services("/");
    RecordingFeedback feedback;
    NoDialogs dialogs;
    FileListWindow window(services, feedback, dialogs);
    QWidget frame;
    // The layout and widgets are children of frame, which deletes them when main returns.
    auto* layout = new QVBoxLayout(&frame);
    auto* header = new ColumnHeader(window, &frame);
    auto* view = new FileListView(window, header, &frame);
    layout->addWidget(header);
    layout->addWidget(view, 1);
    // Passes the header font's average character width, where window_bench passes a fixed 8.
    window.setupWindow(QFontMetrics(header->font()).averageCharWidth());
    frame.resize(1200, 800);
    frame.show();
    // Lets the show and layout events run now, so none of them falls inside a measurement.
    QApplication::processEvents();

    const char* extensions[] = {"txt", "bak", "doc", "c", "h", "exe", "tmp", "zip"};
    SharedPath dir;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 40 == 0) dir = SharedPath("/bench/directory" + std::to_string(i / 40));
        const std::size_t stem = (i * 7919) % (n / 3 + 1);
        const std::string name = "name" + std::to_string(stem) + "." + extensions[stem % 8];
        // addUnique skips the duplicate lookup that add makes and marks the identity set stale, to
        // be rebuilt when it is next needed.
        EntryPtr e = FileEntry::create(dir, name, i % 50000, 0x2121, 0x6000, 0);
        window.state().catalogue.addUnique(e);
    }
    // The list is built before any measurement, so only the paints and the input are timed.
    window.pipeline().generateList(true);
    std::printf("%zu lines listed\n", window.state().list.count());

    // repaint paints at once instead of queuing an update, so the paint falls inside the timer.
    measure("first paint after the list is built", 100, [&] { view->viewport()->repaint(); });
    measure("scroll a page down and paint", 50, [&] {
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->value() + bar->pageStep());
        view->viewport()->repaint();
    });
    measure("scroll to the middle and paint", 50, [&] {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        view->viewport()->repaint();
    });
    // Fixed x, and y two pixels below three line heights: 50 for 16-pixel lines.
    const QPoint line(50, window.lineHeight() * 3 + 2);
    measure("click a line and paint", 50, [&] {
        // sendEvent delivers synchronously, so the handling of the press and the release is inside
        // the measurement.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(line), QPointF(line), QPointF(line),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(line), QPointF(line), QPointF(line),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
        view->viewport()->repaint();
    });
    measure("Ctrl+click a line and paint", 50, [&] {
        // Three line heights below the plain click.
        const QPoint other(50, window.lineHeight() * 6 + 2);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(other), QPointF(other), QPointF(other),
                          Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(other), QPointF(other),
                            QPointF(other), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(view->viewport(), &release);
        view->viewport()->repaint();
    });
    window.command(532);  // the clicks left a selection: this clears it first
    measure("Select All and paint", 50, [&] {
        window.command(532);
        view->viewport()->repaint();
    });
    std::printf("%zu lines selected\n", window.state().list.selectedCount());
    return 0;
}
