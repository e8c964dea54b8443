#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <map>
#include <memory>

#include "listwindow/DeletionEngine.h"
#include "fileops/DeletionLog.h"
#include "listwindow/FileListWindow.h"
#include "platform/FileServices.h"
#include "qt/QtClipboard.h"
#include "qt/QtDialogHost.h"
#include "qt/QtFeedback.h"

class QAction;
class QMenu;
class QToolBar;

namespace dw {

class ColumnHeader;
class DeletionDialog;
class FileListView;
class ListPrinter;

// The program's one top-level window: tool bar, column header, the file list
// and the status bar around the headless list window, with the main menu and
// its accelerators built from the command tables.
class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    FileListWindow& listWindow() { return *window_; }
    DeletionLog& deletionLog() { return log_; }
    DeletionDialog* deletionDialog() const { return deletionDialog_; }
    QtFeedback& feedback() { return feedback_; }
    QtDialogHost& dialogs() { return dialogs_; }
    FileListView* listView() const { return view_; }
    ColumnHeader* header() const { return header_; }
    QLabel* statusPane(int pane) const { return panes_[static_cast<std::size_t>(pane)]; }
    QLabel* directoryField() const { return directoryField_; }
    QAction* action(std::uint16_t id) const;
    QToolBar* toolBar() const { return toolBar_; }
    ListPrinter& listPrinter() { return *printer_; }

    // Applies every enabler to its action (menus, buttons).
    void updateActions();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    QAction* makeAction(std::uint16_t id, const QString& text);
    void runCommand(std::uint16_t id);
    void applyEnabler(std::uint16_t id, QAction* action);
    void idle();

    FileServices services_;
    QtFeedback feedback_;
    QtDialogHost dialogs_;
    // Declared before the window: the window's commands use it until the end.
    DeletionLog log_;
    QtClipboard clipboard_;
    std::unique_ptr<FileListWindow> window_;
    // After the window, so that it goes first.
    std::unique_ptr<DeletionEngine> deletion_;
    std::unique_ptr<ListPrinter> printer_;
    ColumnHeader* header_ = nullptr;
    FileListView* view_ = nullptr;
    DeletionDialog* deletionDialog_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* directoryField_ = nullptr;
    std::array<QLabel*, 4> panes_{};
    std::map<std::uint16_t, QAction*> actions_;
    QTimer idleTimer_;
    std::string shownDirectory_;
    long shownCaret_ = -2;
    std::size_t shownEntries_ = 0;
};

}  // namespace dw
