/*
 * Drives the read-only attribute item through a real MainFrame: scripted dialogs list a temporary
 * directory, one line is selected, and the triggered action must change the file's mode and show a
 * check mark only while exactly one file is selected.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>

#include "ports/CommandIds.h"
#include "qt/MainFrame.h"
#include "support/ScriptedDialogs.h"
#include "support/TempTree.h"

namespace dw {
namespace {

TEST(AttributeMenuTest, TheItemsChangeTheFileAndCarryTheMarkOfTheOneSelectedFile) {
    test::TempTree tree;
    tree.file("a.txt", 10);
    tree.file("b.txt", 10);
    // 0644 leaves the owner write bit set, so the item starts unchecked.
    tree.chmod("a.txt", 0644);
    test::ScriptedDialogs dialogs;
    dialogs.list.directory = tree.root();
    MainFrame frame;
    frame.dialogs().answerWith(&dialogs);
    frame.updateActions();
    frame.action(cmd::ListByName)->trigger();
    ListBox& list = frame.listWindow().state().list;
    ASSERT_EQ(list.count(), 2u);
    list.setSelected(0, true);
    frame.updateActions();
    QAction* readOnly = frame.action(cmd::AttrReadOnly);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_TRUE(readOnly->isEnabled());
    EXPECT_FALSE(readOnly->isChecked());

    readOnly->trigger();
    frame.updateActions();
    struct stat st;
    ASSERT_EQ(::stat(tree.path("a.txt").c_str(), &st), 0);
    // The 0222 mask covers every write bit, and all of them must now be clear.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_TRUE(readOnly->isChecked());

    // Two selected lines: no mark, whatever the first has.
    list.setSelected(1, true);
    // The check mark is refreshed only by updateActions.
    frame.updateActions();
    EXPECT_FALSE(readOnly->isChecked());
}

}  // namespace
}  // namespace dw
