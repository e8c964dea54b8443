// The pattern fields take exactly what the user types: a pattern completed
// from the history would select, and so later delete, other files than the
// ones asked for.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "ports/DialogHost.h"
#include "qt/FindSelectDialog.h"
#include "qt/ListDialog.h"
#include "qt/QtDialogHost.h"
#include "qt/WidgetEvents.h"

namespace dw {
namespace {

using test::ModalWatcher;

// Each character becomes a keyless press and release carrying text, so the line edit handles it as
// typing, the path on which a completer would fill in the rest.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

TEST(PatternField, FindAndSelectTakesWhatWasTypedNotACompletionFromTheHistory) {
    // Each typed text is the start of a history entry ("*.b" of "*.bak;*.bk!;*.~*", "*.T" of
    // "*.TMP"), and each case leaves by Enter or by accept, the two ways a completion could be
    // taken.
    const struct {
        QString typed;
        bool withEnter;
    } cases[] = {{"*", false}, {"*", true}, {"*.b", true}, {"*.T", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.typed + (c.withEnter ? " + Enter" : " + OK")).toStdString());
        FindSelectData data;
        data.patternText = "*.bak;*.bk!;*.~*";
        data.patternHistory = {"*.bak;*.bk!;*.~*", "*.TMP", "*.DOC"};
        data.searchAttributes = 0x8000;
        QtDialogHost host;
        // The lambda answers the dialog once runFindSelectDialog has shown it modally.
        ModalWatcher<FindSelectDialog> watch([&](FindSelectDialog* dialog) {
            QLineEdit* edit = dialog->patternCombo()->lineEdit();
            // Cleared first so the typed text replaces the preset pattern instead of adding to it.
            edit->clear();
            typeText(edit, c.typed);
            EXPECT_EQ(edit->text(), c.typed) << "the field completed the text";
            if (c.withEnter) {
                test::pressKey(edit, Qt::Key_Return);
            } else {
                dialog->accept();
            }
        });
        ASSERT_TRUE(host.runFindSelectDialog(data));
        // The stored pattern is exactly what was typed, with no completion added.
        EXPECT_EQ(data.patternText, c.typed.toStdString());
        // The history stays offered in the drop-down list.
        EXPECT_EQ(data.patternHistory.size(), 3u);
    }
}

TEST(PatternField, ThePatternFieldsHaveNoCompleter) {
    FindSelectData find;
    find.patternHistory = {"*.bak;*.bk!;*.~*", "*.TXT"};
    FindSelectDialog findDialog(find);
    // Neither pattern field has a completer, while the history still fills the drop-down list.
    EXPECT_EQ(findDialog.patternCombo()->completer(), nullptr);
    EXPECT_EQ(findDialog.patternCombo()->count(), 2);
    ListDialogData list;
    list.patterns = "*.*";
    list.filter = "All Files (*.*)|*.*|";
    ListDialog listDialog(list);
    EXPECT_EQ(listDialog.patternsEdit()->completer(), nullptr);
}

}  // namespace
}  // namespace dw
