/*
 * Drives the list-command dialog and the Find and Select dialog the way a user would, with clicks,
 * key presses and the QtDialogHost entry points, and checks what each dialog shows and writes
 * back. Modal windows are answered by ModalWatcher objects, each built before the call that opens
 * the modal window so that its callback can fill in fields and close it from inside the dialog's
 * event loop. A watcher's seen count tells whether any box appeared at all. The listData and
 * findData helpers build the input every case starts from. The host tests check that OK writes the
 * data back, while Cancel or Escape leaves it as it was passed in.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qt/WidgetEvents.h"
#include "text/StringTable.h"
#include "qt/FindSelectDialog.h"
#include "qt/ListDialog.h"
#include "qt/QtDialogHost.h"
#include "support/TempTree.h"

namespace dw {
namespace {

using test::click;
using test::ModalWatcher;
using test::pressKey;


// The filter list that every listData carries; the first test shows that it parses into three
// description and pattern pairs, so the type combo holds three entries in each list-dialog test.
const std::string Filter(strings::text(strings::ListFilter));

// Searches every descendant push button for an exact label, mnemonic ampersand included, and
// returns null when no label matches.
QPushButton* buttonNamed(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// Goes through the dialog's first QDialogButtonBox and yields null when the dialog has no box or
// the box lacks that standard button.
QPushButton* standardButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box != nullptr ? box->button(which) : nullptr;
}

// The title is fixed and the filter is always the shared list; patterns defaults to empty, which
// the first test shows makes the dialog fall back to the first filter's patterns.
ListDialogData listData(const std::string& directory, const std::string& patterns = {}) {
    ListDialogData data;
    data.title = "List Duplicate Files";
    data.directory = directory;
    data.patterns = patterns;
    data.filter = Filter;
    return data;
}

// --- the list commands' dialog ---

TEST(ListDialog, ReadsTheFilterListAndShowsTitleAndPatterns) {
    // The filter string alternates descriptions and patterns separated by bars, and the two
    // parsers return parallel lists in the same order.
    EXPECT_EQ(
        ListDialog::filterDescriptions(Filter),
        (QStringList{"All Files (*.*)", "backup files (*.bak;*.bk!;*.~*)", "zip files (*.zip)"}));
    EXPECT_EQ(ListDialog::filterPatterns(Filter),
              (QStringList{"*.*", "*.bak;*.bk!;*.~*", "*.zip"}));
    // A description left without patterns is dropped.
    EXPECT_EQ(ListDialog::filterDescriptions("Text (*.txt)|*.txt|Broken"),
              QStringList{"Text (*.txt)"});

    test::TempTree tree;
    struct Case {
        std::string patterns;
        QString shown;
        int type;
    };
    // An empty value falls back to index 0, unknown patterns keep index 0, and text that spells a
    // filter's patterns selects it; the match ignores case, since *.BAK picks index 1 while the
    // field keeps the typed capitals.
    const Case cases[] = {
        {"", "*.*", 0},                               // nothing typed yet: the first filter
        {"*.tmp;~*.*", "*.tmp;~*.*", 0},              // kept as typed
        {"*.BAK;*.bk!;*.~*", "*.BAK;*.bk!;*.~*", 1},  // spells a filter: that one shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patterns);
        ListDialog dialog(listData(tree.root(), c.patterns));
        EXPECT_EQ(dialog.windowTitle(), "List Duplicate Files");
        EXPECT_EQ(dialog.directoryEdit()->text(), QString::fromStdString(tree.root()));
        EXPECT_EQ(dialog.patternsEdit()->text(), c.shown);
        EXPECT_EQ(dialog.typeCombo()->count(), 3);
        EXPECT_EQ(dialog.typeCombo()->currentIndex(), c.type);
    }
}

TEST(ListDialog, ChoosingAFileTypePutsItsPatternsIntoTheField) {
    test::TempTree tree;
    // *.tmp matches no filter, so the combo opens at index 0 while the field keeps *.tmp until a
    // type is chosen.
    ListDialog dialog(listData(tree.root(), "*.tmp"));
    dialog.show();
    QApplication::processEvents();
    QComboBox* types = dialog.typeCombo();
    ASSERT_EQ(types->currentIndex(), 0);

    // Arrow keys on the combo move its index, and each move copies that filter's patterns into the
    // field.
    pressKey(types, Qt::Key_Down);
    EXPECT_EQ(types->currentIndex(), 1);
    EXPECT_EQ(dialog.patternsEdit()->text(), "*.bak;*.bk!;*.~*");
    pressKey(types, Qt::Key_Down);
    EXPECT_EQ(dialog.patternsEdit()->text(), "*.zip");

    // Typing over the field, then choosing the shown type again, fills it again.
    dialog.patternsEdit()->setText("*.old");
    // Choosing the already current item changes no index, so activated is emitted directly; the
    // refilled field shows that the copy follows activation, not an index change.
    emit types->activated(types->currentIndex());
    EXPECT_EQ(dialog.patternsEdit()->text(), "*.zip");
}

TEST(ListDialog, OkIsRefusedForAMissingDirectoryOrAFile) {
    test::TempTree tree;
    // A ten-byte regular file, so that the second case names a path that exists but is not a
    // directory.
    tree.file("notes.txt", 10);
    struct Case {
        std::string typed;
        QString message;
    };
    const Case cases[] = {
        {tree.path("missing"), "does not exist"},
        {tree.path("notes.txt"), "not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ListDialog dialog(listData(tree.root()));
        dialog.show();
        dialog.directoryEdit()->setText(QString::fromStdString(c.typed));
        QString caption, text;
        // Answers the refusal box as soon as it opens, recording its caption and text and closing
        // it so that the click can return.
        ModalWatcher<QMessageBox> watch([&](QMessageBox* box) {
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        });
        // OK runs the dialog's check; on a refusal the dialog stays open and its result stays
        // Rejected.
        click(standardButton(&dialog, QDialogButtonBox::Ok));
        EXPECT_EQ(caption, "Diskwarden");
        EXPECT_TRUE(text.contains(QString::fromStdString(c.typed))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.message)) << text.toStdString();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays for a correction";
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST(ListDialog, OkThroughTheHostReturnsDirectoryAndTypedPatterns) {
    test::TempTree tree;
    // Creates the nested directory and returns its path, which the watcher types in as the chosen
    // directory.
    const std::string target = tree.dir("projects/old");
    QtDialogHost host;
    ListDialogData data = listData(tree.root(), "*.*");
    // Registered before runListDialog because the dialog is modal; the callback fills both fields
    // and presses OK from inside the dialog.
    ModalWatcher<ListDialog> watch([&](ListDialog* dialog) {
        dialog->directoryEdit()->setText(QString::fromStdString(target));
        dialog->patternsEdit()->setText("*.bak;*.tmp;~*.*");
        click(standardButton(dialog, QDialogButtonBox::Ok));
    });
    // On accept the host copies directory and patterns back into data and returns true; the title
    // passes through unchanged.
    ASSERT_TRUE(host.runListDialog(data));
    EXPECT_EQ(data.directory, target);
    EXPECT_EQ(data.patterns, "*.bak;*.tmp;~*.*");
    EXPECT_EQ(data.title, "List Duplicate Files");

    // Cancel changes nothing.
    ModalWatcher<ListDialog> cancelWatch([&](ListDialog* dialog) {
        dialog->patternsEdit()->setText("*.zip");
        // Escape rejects, so runListDialog returns false and data keeps the values of the accepted
        // run even though the pattern field was edited.
        pressKey(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(host.runListDialog(data));
    EXPECT_EQ(data.directory, target);
    EXPECT_EQ(data.patterns, "*.bak;*.tmp;~*.*");
}

TEST(ListDialog, TypedDirectoriesAreMadeAbsoluteAndPlain) {
    test::TempTree tree;
    const std::string sub = tree.dir("a/b");
    tree.dir("c");
    struct Case {
        QString typed;
        std::string expected;
    };
    // Typed values resolve against tree.root(), the directory the dialog opened on, and are then
    // made plain: trailing slash dropped except on the root, dot-dot folded, ~ expanded.
    const Case cases[] = {
        {"a/b", sub},                              // relative to where the dialog opened
        {QString::fromStdString(sub + "/"), sub},  // no trailing slash
        {"a/b/../../c", tree.path("c")},           // dot-dot resolved
        {"/", "/"},                                // the root keeps its slash
        {"~", QDir::homePath().toStdString()},     // the home directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ListDialog dialog(listData(tree.root()));
        dialog.directoryEdit()->setText(c.typed);
        EXPECT_EQ(dialog.chosenDirectory(), c.expected);
        // Every case names an existing directory, so accept must close with no box; the watcher
        // counts any box that appears.
        ModalWatcher<QMessageBox> refusal([](QMessageBox* box) { box->accept(); });
        dialog.accept();
        EXPECT_EQ(refusal.seen, 0);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST(ListDialog, AnUntouchedDirectoryKeepsItsBytes) {
    test::TempTree tree;
    // Not UTF-8: the field shows a replacement character, the core needs the bytes.
    const std::string odd = tree.dir("caf\xe9");
    // The odd path is the starting directory and the field stays untouched, so writeBack must
    // return the original bytes, not the lossy text of the field.
    ListDialog dialog(listData(odd, "*.*"));
    EXPECT_TRUE(dialog.directoryEdit()->text().contains(QChar(0xFFFD)));
    ModalWatcher<QMessageBox> refusal([](QMessageBox* box) { box->accept(); });
    dialog.accept();
    EXPECT_EQ(refusal.seen, 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ListDialogData out;
    dialog.writeBack(out);
    EXPECT_EQ(out.directory, odd);
}

TEST(ListDialog, EmptyFieldsAreRefusedWithoutClosing) {
    test::TempTree tree;
    // Each pass empties one of the two fields; accept must then neither close the dialog nor open
    // any box.
    for (const bool emptyDirectory : {true, false}) {
        ListDialog dialog(listData(tree.root(), "*.*"));
        dialog.show();
        if (emptyDirectory) {
            dialog.directoryEdit()->clear();
        } else {
            dialog.patternsEdit()->clear();
        }
        ModalWatcher<QMessageBox> refusal([](QMessageBox* box) { box->accept(); });
        dialog.accept();
        EXPECT_EQ(refusal.seen, 0) << "an empty field needs no message";
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(dialog.isVisible());
    }
}

// --- Find and Select ---

FindSelectData findData(std::uint16_t attributes, bool clearExisting) {
    // The history holds three patterns, the last equal to the current pattern, so the combo shows
    // *.DOC as its text.
    FindSelectData data;
    data.patternText = "*.DOC";
    data.searchAttributes = attributes;
    data.patternHistory = {"*.bak;*.bk!;*.~*", "*.TMP", "*.DOC"};
    data.clearExisting = clearExisting;
    return data;
}

TEST(FindSelectDialog, ShowsTheDataItIsGiven) {
    // 0x8037 checks All and all five attribute boxes, as the next test's table shows;
    // clearExisting true makes its box both checked and enabled.
    FindSelectDialog dialog(findData(0x8037, true));
    EXPECT_EQ(dialog.windowTitle(), "Find and Select");
    QComboBox* combo = dialog.patternCombo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "*.bak;*.bk!;*.~*");
    EXPECT_EQ(combo->itemText(2), "*.DOC");
    EXPECT_EQ(combo->currentText(), "*.DOC");
    EXPECT_TRUE(dialog.clearExistingBox()->isChecked());
    EXPECT_TRUE(dialog.clearExistingBox()->isEnabled());

    // With no pattern yet, the first item of the list is proposed.
    FindSelectData fresh = findData(0x8037, false);
    // With patternText empty the dialog proposes history[0] instead of leaving the edit blank.
    fresh.patternText.clear();
    FindSelectDialog first(fresh);
    EXPECT_EQ(first.patternCombo()->currentText(), "*.bak;*.bk!;*.~*");

    // The labels and their mnemonics.
    const std::vector<std::pair<QAbstractButton*, QString>> labels = {
        {dialog.clearExistingBox(), "Cl&ear existing selections"},
        {dialog.allBox(), "A&ll"},
        {dialog.archiveBox(), "&Archive"},
        {dialog.readOnlyBox(), "&ReadOnly"},
        {dialog.directoryBox(), "&Directory"},
        {dialog.systemBox(), "&System"},
        {dialog.hiddenBox(), "Hidde&n"},
    };
    // Texts are compared with their ampersands, so a moved mnemonic letter fails here.
    for (const auto& [box, text] : labels) EXPECT_EQ(box->text(), text);
    EXPECT_NE(buttonNamed(&dialog, "&OK"), nullptr);
    EXPECT_NE(buttonNamed(&dialog, "&Cancel"), nullptr);
    EXPECT_NE(buttonNamed(&dialog, "&Help"), nullptr);
}

TEST(FindSelectDialog, BoxesReflectTheAttributesAndAllDisablesTheFive) {
    struct Case {
        std::uint16_t attributes;
        bool all, archive, readOnly, directory, system, hidden;
    };
    // Per the table, 0x0021 sets archive and read-only, 0x0012 directory and hidden, 0x0004
    // system, and 0x8000 alone checks All with the five boxes clear.
    const Case cases[] = {
        {0x8037, true, true, true, true, true, true},
        {0x0021, false, true, true, false, false, false},
        {0x0012, false, false, false, true, false, true},
        {0x0004, false, false, false, false, true, false},
        {0x0000, false, false, false, false, false, false},
        {0x8000, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        FindSelectDialog dialog(findData(c.attributes, false));
        EXPECT_EQ(dialog.allBox()->isChecked(), c.all);
        EXPECT_EQ(dialog.archiveBox()->isChecked(), c.archive);
        EXPECT_EQ(dialog.readOnlyBox()->isChecked(), c.readOnly);
        EXPECT_EQ(dialog.directoryBox()->isChecked(), c.directory);
        EXPECT_EQ(dialog.systemBox()->isChecked(), c.system);
        EXPECT_EQ(dialog.hiddenBox()->isChecked(), c.hidden);
        for (QCheckBox* box : {dialog.archiveBox(), dialog.readOnlyBox(), dialog.directoryBox(),
                               dialog.systemBox(), dialog.hiddenBox()}) {
            EXPECT_EQ(box->isEnabled(), !c.all) << box->text().toStdString();
        }
        // attributes() returns the value given, bit for bit, so the five bits below a checked All
        // survive the round trip, as 0x8037 shows.
        EXPECT_EQ(dialog.attributes(), c.attributes);
    }

    FindSelectDialog dialog(findData(0x8037, false));
    dialog.show();
    // Unchecking All re-enables the five boxes with their earlier states; checking it again
    // disables them, and a click on a disabled box changes nothing.
    click(dialog.allBox());
    EXPECT_FALSE(dialog.allBox()->isChecked());
    EXPECT_TRUE(dialog.hiddenBox()->isEnabled());
    click(dialog.hiddenBox());
    EXPECT_FALSE(dialog.hiddenBox()->isChecked());
    click(dialog.allBox());
    EXPECT_FALSE(dialog.hiddenBox()->isEnabled());
    click(dialog.hiddenBox());  // disabled: no effect
    EXPECT_FALSE(dialog.hiddenBox()->isChecked());
}

TEST(FindSelectDialog, ClearExistingIsOfferedOnlyWhenItCameInTrue) {
    // clearExisting came in false, so its box is disabled; the click cannot turn it on, and
    // writeBack overwrites out.clearExisting with false.
    FindSelectDialog dialog(findData(0x8037, false));
    dialog.show();
    EXPECT_FALSE(dialog.clearExistingBox()->isChecked());
    EXPECT_FALSE(dialog.clearExistingBox()->isEnabled());
    click(dialog.clearExistingBox());
    EXPECT_FALSE(dialog.clearExistingBox()->isChecked());
    FindSelectData out;
    out.clearExisting = true;
    dialog.writeBack(out);
    EXPECT_FALSE(out.clearExisting);
}

TEST(FindSelectDialog, OkThroughTheHostWritesWhatTheUserSet) {
    QtDialogHost host;
    FindSelectData data = findData(0x8037, true);
    // From 0x8037, turning All off leaves 0x0037; clearing directory (0x0010) and system (0x0004)
    // leaves 0x0023.
    ModalWatcher<FindSelectDialog> watch([](FindSelectDialog* dialog) {
        dialog->patternCombo()->setEditText("*.log;*.Tmp");
        click(dialog->clearExistingBox());  // off
        click(dialog->allBox());            // off: the five as they were
        click(dialog->directoryBox());      // off
        click(dialog->systemBox());         // off
        click(buttonNamed(dialog, "&OK"));
    });
    ASSERT_TRUE(host.runFindSelectDialog(data));
    EXPECT_EQ(data.patternText, "*.log;*.Tmp") << "kept exactly as typed";
    EXPECT_EQ(data.searchAttributes, 0x0023);  // archive, read-only, hidden
    EXPECT_FALSE(data.clearExisting);
    // The list is handed back as it was; adding the typed text is the window's part.
    EXPECT_EQ(data.patternHistory,
              (std::vector<std::string>{"*.bak;*.bk!;*.~*", "*.TMP", "*.DOC"}));

    // Enter in the pattern field is OK, and does not put the text into the list.
    FindSelectData again = findData(0x0001, false);
    // Return in the combo's line edit accepts the dialog; the edit text becomes patternText, the
    // history stays at three entries and attributes 0x0001 pass through unchanged.
    ModalWatcher<FindSelectDialog> enterWatch([](FindSelectDialog* dialog) {
        dialog->patternCombo()->setEditText("*.xls");
        pressKey(dialog->patternCombo()->lineEdit(), Qt::Key_Return);
    });
    ASSERT_TRUE(host.runFindSelectDialog(again));
    EXPECT_EQ(again.patternText, "*.xls");
    EXPECT_EQ(again.searchAttributes, 0x0001);
    EXPECT_EQ(again.patternHistory.size(), 3u);
}

TEST(FindSelectDialog, CancelLeavesTheDataAlone) {
    QtDialogHost host;
    FindSelectData data = findData(0x8037, true);
    // The pattern and the All box are both changed before Cancel, so each written field would show
    // any leak.
    ModalWatcher<FindSelectDialog> watch([](FindSelectDialog* dialog) {
        dialog->patternCombo()->setEditText("*.exe");
        click(dialog->allBox());
        click(buttonNamed(dialog, "&Cancel"));
    });
    EXPECT_FALSE(host.runFindSelectDialog(data));
    EXPECT_EQ(data.patternText, "*.DOC");
    EXPECT_EQ(data.searchAttributes, 0x8037);
    EXPECT_TRUE(data.clearExisting);
}

TEST(FindSelectDialog, PatternIsCutToTheLengthTheSearchKeeps) {
    FindSelectDialog dialog(findData(0x8037, false));
    // 300 characters are typed, and writeBack keeps only the first 259.
    dialog.patternCombo()->setEditText(QString(300, QLatin1Char('a')));
    FindSelectData out;
    dialog.writeBack(out);
    EXPECT_EQ(out.patternText, std::string(259, 'a'));
}

TEST(FindSelectDialog, HelpIsOfferedOnlyWithAHelpHandler) {
    FindSelectDialog without(findData(0x8037, false));
    // Without a showHelp handler the Help button is present but disabled.
    EXPECT_FALSE(buttonNamed(&without, "&Help")->isEnabled());

    QtDialogHost host;
    std::vector<std::uint16_t> topics;
    // The handler records each topic id it receives; one click on Help must deliver exactly one
    // id, 535, before Escape closes the dialog.
    host.showHelp = [&](std::uint16_t id) { topics.push_back(id); };
    FindSelectData data = findData(0x8037, false);
    ModalWatcher<FindSelectDialog> watch([](FindSelectDialog* dialog) {
        QPushButton* help = buttonNamed(dialog, "&Help");
        EXPECT_TRUE(help->isEnabled());
        click(help);
        pressKey(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(host.runFindSelectDialog(data));
    EXPECT_EQ(topics, std::vector<std::uint16_t>{535});
}

}  // namespace
}  // namespace dw
