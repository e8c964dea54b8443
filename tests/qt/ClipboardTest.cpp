/*
 * Tests QtClipboard writing UTF-8 text to the system clipboard, and the Ctrl+C CopyToClipboard
 * action of a real MainFrame listing twelve files. With one line selected the action copies just
 * that line; with none selected it copies every line of the list, one per newline.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include "ports/CommandIds.h"
#include "qt/MainFrame.h"
#include "qt/QtClipboard.h"
#include "support/ScriptedDialogs.h"
#include "support/TempTree.h"

namespace dw {
namespace {

TEST(QtClipboardTest, TakesUtf8AsPlainText) {
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.setText("caf\xc3\xa9.txt\nzwei\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\xc3\xa9.txt\nzwei\n"));
}

TEST(QtClipboardTest, CtrlCPutsTheListOnTheClipboard) {
    test::TempTree tree;
    for (int i = 0; i < 12; ++i) tree.file("f" + std::to_string(i) + ".txt", 10);
    test::ScriptedDialogs dialogs;
    dialogs.list.directory = tree.root();
    MainFrame frame;
    frame.dialogs().answerWith(&dialogs);
    frame.updateActions();
    frame.action(cmd::ListByName)->trigger();
    ASSERT_EQ(frame.listWindow().state().list.count(), 12u);
    // Put there first so that the later checks read text the action wrote.
    QGuiApplication::clipboard()->setText("before");

    QAction* copy = frame.action(cmd::CopyToClipboard);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shortcut(), QKeySequence("Ctrl+C"));
    frame.updateActions();
    ASSERT_TRUE(copy->isEnabled());
    frame.listWindow().state().list.setSelected(3, true);
    copy->trigger();
    QString text = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(text.endsWith('\n'));
    // SkipEmptyParts drops the empty piece after the trailing newline.
    QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].trimmed().startsWith("f11.txt")) << lines[0].toStdString();
    // In the list's lower case, as the line shows it.
    EXPECT_TRUE(lines[0].contains(QString::fromUtf8(tree.root().c_str()), Qt::CaseInsensitive));

    // With nothing selected the whole list of twelve lines is copied.
    frame.listWindow().state().list.setSelected(3, false);
    copy->trigger();
    lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 12);
}

}  // namespace
}  // namespace dw
