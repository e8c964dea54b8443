/*
 * Tests how ProgressGauge paints and how QtFeedback manages its one wait-dialog slot. The gauge is
 * checked pixel by pixel after render: a pure-blue fill of the rounded share of its width on
 * white, with the percentage or a label drawn dark. Wait-dialog tests go through ScriptedFeedback,
 * whose QtFeedback opens the dialog, feeds setProgress, answers the cancel question from a
 * scripted list and closes the box. They cover percent rounding, when the gauge repaints, cancel
 * confirmation, one dialog at a time, a deletion dialog taking the slot, the parent's lifetime and
 * centring.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "qt/WidgetEvents.h"
#include "qt/ProgressGauge.h"
#include "qt/QtFeedback.h"
#include "qt/WaitDialog.h"
#include "support/SteppingClock.h"

namespace dw {
namespace {

using test::click;
using test::ModalWatcher;
using test::pressKey;


using Answer = OperationFeedback::Answer;

using test::PaintCounter;

// Only exact pure blue counts, so a shaded or blended fill fails.
bool isBlue(QRgb pixel) {
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 255;
}
bool isWhite(QRgb pixel) {
    return pixel == qRgb(255, 255, 255);
}
// Below 96 on every channel, loose enough to catch anti-aliased black text.
bool isDark(QRgb pixel) {
    return qRed(pixel) < 96 && qGreen(pixel) < 96 && qBlue(pixel) < 96;
}

QImage render(QWidget& widget) {
    // Converting to RGB32 makes pixel() return plain RGB values that compare with qRgb whatever
    // format the grab had.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int darkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += isDark(image.pixel(x, y)) ? 1 : 0;
    return dark;
}

// Feedback whose questions are recorded and answered from a list, with a clock
// that moves on every reading so that every forced pump really dispatches.
struct ScriptedFeedback {
    struct Asked {
        std::string text;
        std::string caption;
        OperationFeedback::Icon icon;
        OperationFeedback::Buttons buttons;
    };

    ScriptedFeedback() {
        clock.attach(feedback);
        feedback.questionOverride = [this](std::string_view text, std::string_view caption,
                                           OperationFeedback::Icon icon,
                                           OperationFeedback::Buttons buttons) {
            // Each question is kept with its caption, icon and buttons for later checks. The first
            // scripted answer is used up, and No is given once the list is empty.
            asked.push_back({std::string(text), std::string(caption), icon, buttons});
            const Answer answer = answers.empty() ? Answer::No : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return answer;
        };
    }

    QtFeedback feedback;
    std::vector<Asked> asked;
    std::vector<Answer> answers;
    test::SteppingClock clock;
};

TEST(ProgressGauge, FillsTheRoundedShareOfItsWidthInPureBlue) {
    ProgressGauge gauge;
    gauge.resize(400, 20);
    gauge.setValue(43);
    // 43% of 400 pixels is 172, so columns 0 to 171 are blue and column 172 is the first white
    // one.
    EXPECT_EQ(gauge.fillWidth(), 172);
    EXPECT_EQ(gauge.displayedText(), "43%");
    const QImage image = render(gauge);
    // The top row lies above the centred text.
    EXPECT_TRUE(isBlue(image.pixel(0, 0)));
    EXPECT_TRUE(isBlue(image.pixel(171, 0)));
    EXPECT_TRUE(isWhite(image.pixel(172, 0)));
    // The bottom-right corner lies past the fill and is white.
    EXPECT_TRUE(isWhite(image.pixel(399, 19)));
    EXPECT_GT(darkPixels(image), 0) << "the percentage is drawn in black";

    gauge.resize(201, 20);
    gauge.setValue(50);
    // 100.5 pixels round to 101.
    EXPECT_EQ(gauge.fillWidth(), 101);
    const QImage half = render(gauge);
    EXPECT_TRUE(isBlue(half.pixel(100, 0)));
    EXPECT_TRUE(isWhite(half.pixel(101, 0)));

    gauge.setValue(100);
    // At 100 the last column, 200 of a 201-wide gauge, is blue.
    EXPECT_TRUE(isBlue(render(gauge).pixel(200, 0)));
}

TEST(ProgressGauge, ZeroWithoutLabelIsAnEmptyWhiteField) {
    ProgressGauge gauge;
    gauge.resize(200, 20);
    gauge.setValue(0);
    // At 0 with no label no text is drawn at all, which the all-white loop below relies on.
    EXPECT_EQ(gauge.displayedText(), "");
    const QImage image = render(gauge);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_TRUE(isWhite(image.pixel(x, y))) << x << "," << y;
}

TEST(ProgressGauge, ValueClearsLabelAndIsClamped) {
    ProgressGauge gauge;
    gauge.setLabel("Please wait...");
    EXPECT_EQ(gauge.displayedText(), "Please wait...");
    // Setting a value drops the label, and 250 is clamped to 100 and -5 to 0.
    gauge.setValue(250);
    EXPECT_EQ(gauge.value(), 100);
    EXPECT_EQ(gauge.label(), "");
    EXPECT_EQ(gauge.displayedText(), "100%");
    gauge.setValue(-5);
    EXPECT_EQ(gauge.value(), 0);
}

TEST(ProgressGauge, RepaintsAtOnceWhenTheValueIsSet) {
    ProgressGauge gauge;
    gauge.resize(200, 20);
    gauge.show();
    // Paints left pending from show are handled before counting starts.
    QApplication::processEvents();
    PaintCounter counter(&gauge);
    gauge.setValue(30);
    // No event loop ran: the paint happened inside setValue.
    EXPECT_EQ(counter.paints, 1);
}

TEST(WaitDialog, PercentIsRoundedToNearestAndBadTotalsAreIgnored) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t done, total;
        int percent;
    };
    // Rounding is to nearest with halves up: 3/7 is 42.86, giving 43; 1/8 is 12.5, giving 13;
    // 1/200 is 0.5, giving 1; 1/201 is 0.497, giving 0. Done above total or a zero total gives -1.
    // The cases at max check that huge values still give 100 and 50.
    const Case cases[] = {
        {3, 7, 43},      {7, 7, 100},        {8, 7, -1},          {5, 0, -1},  {0, 0, -1},
        {0, 7, 0},       {1, 8, 13},         {1, 200, 1},         {1, 201, 0}, {2, 3, 67},
        {max, max, 100}, {max / 2, max, 50}, {max - 1, max, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WaitDialog::percentOf(c.done, c.total), c.percent) << c.done << " of " << c.total;
    }
}

TEST(WaitDialog, GaugeFollowsProgressAndRepaintsOnlyOnANewPercentage) {
    ScriptedFeedback s;
    s.feedback.openWaitDialog("Resorting the list...", true);
    WaitDialog* dialog = s.feedback.waitDialog();
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    ProgressGauge* gauge = dialog->gauge();
    // A dialog with a gauge starts at 0 with no text.
    EXPECT_EQ(dialog->lastPercent(), 0);
    EXPECT_EQ(gauge->displayedText(), "");

    // Whatever the first show left pending is painted before counting starts.
    gauge->repaint();
    PaintCounter counter(gauge);
    // setProgress paints at once, without the event loop running.
    s.feedback.setProgress(3, 7);
    EXPECT_EQ(gauge->value(), 43);
    EXPECT_EQ(gauge->displayedText(), "43%");
    EXPECT_EQ(counter.paints, 1);
    const int fill = gauge->fillWidth();
    const QImage image = render(*gauge);
    counter.paints = 1;  // grabbing the pixels painted too
    EXPECT_TRUE(isBlue(image.pixel(fill - 1, 0)));
    EXPECT_TRUE(isWhite(image.pixel(fill, 0)));

    // 300/700 also rounds to 43, so there is no new percentage and no paint.
    s.feedback.setProgress(300, 700);  // still 43
    EXPECT_EQ(counter.paints, 1);

    s.feedback.setProgress(7, 7);
    EXPECT_EQ(gauge->value(), 100);
    EXPECT_EQ(counter.paints, 2);

    // 8 of 7 and a zero total give -1 and are ignored, so the value, lastPercent and paint count
    // all stay.
    s.feedback.setProgress(8, 7);
    s.feedback.setProgress(5, 0);
    EXPECT_EQ(gauge->value(), 100);
    EXPECT_EQ(dialog->lastPercent(), 100);
    EXPECT_EQ(counter.paints, 2);
    s.feedback.closeWaitDialog();
}

TEST(WaitDialog, WithoutGaugeShowsPleaseWaitAndNeverAPercentage) {
    ScriptedFeedback s;
    // false opens the dialog without a gauge, whose field shows Please wait... instead.
    s.feedback.openWaitDialog("Reading directory structure", false);
    WaitDialog* dialog = s.feedback.waitDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), "Reading directory structure");
    EXPECT_EQ(dialog->gauge()->displayedText(), "Please wait...");
    // The text stays on one line: the label is as wide as the text.
    const QLabel* label = dialog->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    dialog->adjustSize();
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing());

    // Progress is ignored without a gauge: the field keeps its label and the value stays 0.
    s.feedback.setProgress(3, 7);
    s.feedback.setProgress(7, 7);
    EXPECT_EQ(dialog->gauge()->displayedText(), "Please wait...");
    EXPECT_EQ(dialog->gauge()->value(), 0);

    dialog->gauge()->resize(300, 20);
    const QImage image = render(*dialog->gauge());
    // The top row has no blue fill anywhere.
    for (int x = 0; x < image.width(); ++x) ASSERT_FALSE(isBlue(image.pixel(x, 0))) << x;
    EXPECT_GT(darkPixels(image), 0) << "the label is drawn";
    s.feedback.closeWaitDialog();
}

TEST(WaitDialog, EveryWayToCancelAsksAndOnlyYesCancelsButTheDialogStays) {
    struct Way {
        const char* name;
        void (*act)(WaitDialog*);
    };
    // Five ways to ask for cancel: Esc on the dialog, Esc on the focused Cancel button, a click,
    // Enter with Cancel as the default button, and closing the window.
    const Way ways[] = {
        {"Esc", [](WaitDialog* d) { pressKey(d, Qt::Key_Escape); }},
        {"Esc on the focused button",
         [](WaitDialog* d) { pressKey(d->cancelButton(), Qt::Key_Escape); }},
        {"Cancel button", [](WaitDialog* d) { click(d->cancelButton()); }},
        {"Enter (Cancel is the default button)",
         [](WaitDialog* d) { pressKey(d, Qt::Key_Return); }},
        {"close box", [](WaitDialog* d) { d->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // A fresh feedback for each way makes the questions and the cancel flag start clean.
        ScriptedFeedback s;
        s.feedback.openWaitDialog("Searching for duplicate files...", true);
        WaitDialog* dialog = s.feedback.waitDialog();
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        ASSERT_TRUE(dialog->isVisible());

        // A No answer leaves the operation running: not cancelled, the dialog shown and still
        // registered, and the feedback busy.
        s.answers = {Answer::No};
        way.act(dialog);
        ASSERT_EQ(s.asked.size(), 1u);
        EXPECT_EQ(s.asked[0].text, "Stop current operation?");
        EXPECT_EQ(s.asked[0].caption, "Diskwarden");
        EXPECT_EQ(s.asked[0].icon, OperationFeedback::Icon::Question);
        EXPECT_EQ(s.asked[0].buttons, OperationFeedback::Buttons::YesNo);
        EXPECT_FALSE(s.feedback.waitCancelled());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(s.feedback.waitDialog(), dialog);
        EXPECT_TRUE(s.feedback.isBusy());

        // Yes only sets the cancelled flag; the dialog stays up and holds the slot until
        // closeWaitDialog is called.
        s.answers = {Answer::Yes};
        way.act(dialog);
        EXPECT_EQ(s.asked.size(), 2u);
        EXPECT_TRUE(s.feedback.waitCancelled());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(s.feedback.activeDialog(), OperationFeedback::ActiveDialog::WaitDialog);

        s.feedback.closeWaitDialog();
        // Closing resets the cancelled flag for the next operation.
        EXPECT_FALSE(s.feedback.waitCancelled());
    }
}

TEST(WaitDialog, ASecondOpenKeepsTheOpenDialogWithItsText) {
    ScriptedFeedback s;
    s.feedback.openWaitDialog("Reading directory structure", false);
    QPointer<WaitDialog> first = s.feedback.waitDialog();
    ASSERT_FALSE(first.isNull());
    // A second open while the first is up changes nothing, even with other text and a gauge.
    s.feedback.openWaitDialog("Searching for identical files...", true);
    EXPECT_EQ(s.feedback.waitDialog(), first.data());
    EXPECT_EQ(first->text(), "Reading directory structure");
    EXPECT_FALSE(first->withGauge());
    // Counts every top-level WaitDialog to show that no second one was made.
    int dialogs = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<WaitDialog*>(widget) != nullptr) ++dialogs;
    }
    EXPECT_EQ(dialogs, 1);
    s.feedback.closeWaitDialog();
}

TEST(WaitDialog, CloseShowsFullGaugePumpsThenDestroys) {
    ScriptedFeedback s;
    EXPECT_FALSE(s.feedback.isBusy());
    s.feedback.openWaitDialog("Reading version info...", true);
    QPointer<WaitDialog> dialog = s.feedback.waitDialog();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(s.feedback.isBusy());
    s.feedback.setProgress(1, 4);

    // Runs inside the pump of closeWaitDialog, while the dialog still exists.
    int valueDuringPump = -1;
    // A zero-delay timer fires only when events are pumped. It runs inside closeWaitDialog before
    // the dialog is destroyed, and sees 100 although setProgress left 25.
    QTimer::singleShot(0, [&] {
        if (!dialog.isNull()) valueDuringPump = dialog->gauge()->value();
    });
    s.feedback.closeWaitDialog();
    EXPECT_EQ(valueDuringPump, 100);
    // Once closeWaitDialog returns, the dialog is gone and the slot is free.
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(s.feedback.waitDialog(), nullptr);
    EXPECT_EQ(s.feedback.activeDialog(), OperationFeedback::ActiveDialog::None);
    EXPECT_FALSE(s.feedback.isBusy());

    // Nothing open: a no-op, and a new box can be opened.
    s.feedback.closeWaitDialog();
    s.feedback.openWaitDialog("Reading version info...", true);
    EXPECT_NE(s.feedback.waitDialog(), nullptr);
    s.feedback.closeWaitDialog();
}

TEST(WaitDialog, DeletionDialogHoldsTheSlot) {
    ScriptedFeedback s;
    auto* deletion = new QWidget;
    // A registered deletion widget takes the single dialog slot and makes the feedback busy.
    s.feedback.setDeletionDialog(deletion);
    EXPECT_EQ(s.feedback.activeDialog(), OperationFeedback::ActiveDialog::DeletionDialog);
    EXPECT_TRUE(s.feedback.isBusy());
    s.feedback.openWaitDialog("Reading directory structure", false);
    // While it holds the slot, opening a wait dialog makes nothing.
    EXPECT_EQ(s.feedback.waitDialog(), nullptr);
    s.feedback.setProgress(1, 2);  // nothing to act on
    EXPECT_FALSE(s.feedback.waitCancelled());

    // Destroying the widget alone frees the slot, without any call to the feedback.
    delete deletion;
    EXPECT_EQ(s.feedback.activeDialog(), OperationFeedback::ActiveDialog::None);
    EXPECT_FALSE(s.feedback.isBusy());
}

TEST(WaitDialog, GoesWithItsParentWindowWithoutLeavingTheSlotTaken) {
    ScriptedFeedback s;
    auto* window = new QWidget;
    s.feedback.setParentWidget(window);
    s.feedback.openWaitDialog("Reading directory structure", false);
    ASSERT_NE(s.feedback.waitDialog(), nullptr);
    EXPECT_EQ(s.feedback.waitDialog()->parentWidget(), window);
    // Deleting the parent takes the dialog with it; the feedback's pointer is cleared and the slot
    // released.
    delete window;
    EXPECT_EQ(s.feedback.waitDialog(), nullptr);
    EXPECT_FALSE(s.feedback.isBusy());
    // After that, closing has nothing to close.
    s.feedback.closeWaitDialog();
    s.feedback.openWaitDialog("Reading directory structure", false);
    EXPECT_NE(s.feedback.waitDialog(), nullptr) << "a box without owner can still be made";
    s.feedback.closeWaitDialog();
}

TEST(WaitDialog, IsCentredOverItsVisibleParent) {
    QWidget window;
    window.setGeometry(200, 150, 900, 700);
    window.show();
    QApplication::processEvents();
    ScriptedFeedback s;
    s.feedback.setParentWidget(&window);
    s.feedback.openWaitDialog("Reading directory structure", false);
    WaitDialog* dialog = s.feedback.waitDialog();
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowTitle(), "Diskwarden");
    EXPECT_FALSE(dialog->isModal());
    // The two frame centres may differ by rounding, and up to 2 pixels in x plus y is allowed.
    const QPoint offset = dialog->frameGeometry().center() - window.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    s.feedback.closeWaitDialog();
}

}  // namespace
}  // namespace dw
