/*
 * Builds the main window around a FileListWindow and keeps its widgets in step with that window's
 * state. The constructor wires the feedback, dialog host, deletion log and command installers into
 * the list window, then builds the status bar, menus and tool bar, whose QActions all come from
 * makeAction and are kept in actions_ by command id. Every triggered action goes through
 * runCommand, which hands the id to the list window and then reapplies every enabler, so enabled
 * states, check marks and texts follow the window. A 100 ms idle timer recounts the selection in
 * bounded slices, refreshes the position pane and directory field, and reapplies the enablers.
 * Dropped local files and locale changes are passed on to the list window.
 */
#include "qt/QtText.h"
#include "qt/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "listwindow/ClipboardCommand.h"
#include "listwindow/LogCommands.h"
#include "listwindow/StatisticsCommand.h"
#include "ports/CommandIds.h"
#include "qt/TextViewer.h"
#include "settings/DataDirectory.h"
#include "qt/AboutDialog.h"
#include "qt/ColumnHeader.h"
#include "qt/DeletionDialog.h"
#include "qt/FileListView.h"
#include "qt/ListPrinter.h"
#include "qt/ToolBarIcons.h"
#include "listwindow/MenuTable.h"

namespace dw {

MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent), dialogs_(this), log_(DataDirectory::locate()) {
    setWindowTitle("Diskwarden");
    setWindowIcon(QIcon(QPixmap::fromImage(ToolBarIcons::appImage(64))));
    setAcceptDrops(true);
    setObjectName("MainFrame");

    // The list window must exist before the menus and tool bar are built: every action's handler
    // and the updateActions call at the end of the constructor go through window_.
    window_ = std::make_unique<FileListWindow>(services_, feedback_, dialogs_);
    feedback_.setParentWidget(this);

    // Hands the four pane labels to feedback_ before anything else can report status.
    buildStatusBar();
    buildMenus();
    buildToolBar();

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new ColumnHeader(*window_, client);
    view_ = new FileListView(*window_, header_, client);
    layout->addWidget(header_);
    layout->addWidget(view_, 1);
    setCentralWidget(client);
    feedback_.onResumeRedraw = [this] { view_->viewport()->update(); };
    // Setting shownDirectory_ here as well stops idle() from replacing this text with the scan
    // path until the scan path itself changes.
    window_->pipeline().hooks().showDirectory = [this](const std::string& dir) {
        shownDirectory_ = dir;
        directoryField_->setText(QString::fromUtf8(dir.c_str()));
    };

    // Passes the header font's average character width in pixels.
    window_->setupWindow(QFontMetrics(header_->font()).averageCharWidth());
    // Until the settings file is read, the log starts with its default value.
    log_.restore(DeletionLog::DefaultSetting);
    log_.setViewer([](const std::string& path) { return TextViewer::showFile(path); });
    installLogCommands(*window_, log_, dialogs_);
    clipboardcommand::install(*window_, clipboard_);
    statisticscommand::install(*window_, dialogs_);
    deletionDialog_ = new DeletionDialog(*window_, feedback_, this);
    deletion_ = std::make_unique<DeletionEngine>(*window_, *deletionDialog_);
    deletion_->install();
    deletion_->setRecorder(&log_);
    printer_ = std::make_unique<ListPrinter>(*window_, *view_, *header_, this);
    printer_->install();
    AboutDialog::install(*window_, dialogs_);
    view_->setFocus();

    connect(&idleTimer_, &QTimer::timeout, this, &MainFrame::idle);
    // idle() runs every 100 ms for as long as the window lives; closeEvent stops it.
    idleTimer_.start(100);
    updateActions();
    resize(980, 600);
}

MainFrame::~MainFrame() = default;

QAction* MainFrame::action(std::uint16_t id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QAction* MainFrame::makeAction(std::uint16_t id, const QString& text) {
    // A command that appears in the menu, the accelerator table and the tool bar gets one shared
    // QAction, so it has one enabler state and one shortcut; the first caller's text wins.
    if (QAction* existing = action(id)) return existing;
    auto* a = new QAction(text, this);
    a->setStatusTip(qtext(MenuTable::hint(id)));
    a->setToolTip(qtext(MenuTable::hint(id)));
    a->setCheckable(MenuTable::showsCheckMark(id));
    // The command id is kept on the action as well as being captured by the triggered handler.
    a->setData(static_cast<int>(id));
    connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
    actions_[id] = a;
    addAction(a);  // shortcuts work wherever the focus is in the window
    return a;
}

void MainFrame::buildMenus() {
    for (const TopMenu& top : MenuTable::mainMenu()) {
        QMenu* menu = menuBar()->addMenu(qtext(top.title));
        QMenu* current = menu;
        for (const MenuEntry& e : top.entries) {
            switch (e.kind) {
                case MenuEntry::Kind::Separator: current->addSeparator(); break;
                // Submenus nest only one level: each is added to the top menu, and End returns to
                // it.
                case MenuEntry::Kind::Submenu: current = menu->addMenu(qtext(e.text)); break;
                case MenuEntry::Kind::End: current = menu; break;
                case MenuEntry::Kind::Command: {
                    QAction* a = makeAction(e.command, qtext(MenuTable::menuText(e.command)));
                    if (e.initiallyGrey) a->setEnabled(false);
                    current->addAction(a);
                    break;
                }
            }
            // This check runs after every entry while a submenu is current; UniqueConnection keeps
            // that from connecting the same submenu repeatedly.
            if (current != menu) {
                connect(current, &QMenu::aboutToShow, this, &MainFrame::updateActions,
                        Qt::UniqueConnection);
            }
        }
        connect(menu, &QMenu::aboutToShow, this, &MainFrame::updateActions);
    }
    // The list view binds the same keys when it has the focus without this
    // window around it; here the actions take them first.
    for (const Accelerator& acc : MenuTable::accelerators()) {
        // A command without a menu item (Enter) gets its action here.
        QAction* a = makeAction(acc.command, QString());
        // When the id already has a menu action, the shortcut is attached to that action;
        // otherwise the action has empty text and exists only through addAction on the window.
        a->setShortcut(qkey(acc.key));
        a->setShortcutContext(Qt::WindowShortcut);
    }
}

void MainFrame::buildToolBar() {
    toolBar_ = addToolBar("Tools");
    toolBar_->setObjectName("ToolBar");
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(ToolBarIcons::Size, ToolBarIcons::Size));
    for (const ToolBarSlot& slot : MenuTable::toolBar()) {
        // A command id of 0 marks a fixed gap of slot.gap pixels rather than a button.
        if (slot.command == 0) {
            auto* gap = new QWidget(toolBar_);
            gap->setFixedWidth(slot.gap);
            toolBar_->addWidget(gap);
            continue;
        }
        // The hint is the text only for a command not already made by the menus; tool bar buttons
        // reuse the menu's action and text.
        QAction* a = makeAction(slot.command, qtext(MenuTable::hint(slot.command)));
        a->setIcon(ToolBarIcons::icon(slot.command));
        toolBar_->addAction(a);
    }
    directoryField_ = new QLabel(toolBar_);
    directoryField_->setObjectName("DirectoryField");
    directoryField_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    directoryField_->setAlignment(Qt::AlignCenter);
    // The field takes up the rest of the tool bar but never shrinks below ten average characters.
    directoryField_->setMinimumWidth(QFontMetrics(directoryField_->font()).averageCharWidth() * 10);
    directoryField_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    directoryField_->setAccessibleDescription("Directory");
    toolBar_->addWidget(directoryField_);
}

void MainFrame::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    const QFontMetrics fm(bar->font());
    const char* names[4] = {"Message", "Log", "Position", "Mode"};
    // Pane 0 gets no minimum width. The others fit their widest text plus 12 px: the word Log,
    // eight average characters for the position, and Identical Files for the mode.
    const int widths[4] = {0, fm.horizontalAdvance("Log") + 12, fm.averageCharWidth() * 8 + 12,
                           fm.horizontalAdvance("Identical Files") + 12};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString("StatusPane%1").arg(i));
        label->setAccessibleDescription(names[i]);
        if (i == 0) {
            // An Ignored horizontal policy lets a long message be cut off rather than widen the
            // window.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            bar->addWidget(label, 1);
        } else {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setAlignment(Qt::AlignCenter);
            label->setMinimumWidth(widths[i]);
            bar->addPermanentWidget(label);
        }
        // The array order is the Pane order that feedback_ indexes its labels by.
        panes_[static_cast<std::size_t>(i)] = label;
    }
    feedback_.setStatusLabels({panes_[0], panes_[1], panes_[2], panes_[3]});
}

void MainFrame::runCommand(std::uint16_t id) {
    if (id == cmd::Exit) {
        // Exit bypasses the list window: close() reaches closeEvent, where canClose may still
        // refuse.
        close();
        return;
    }
    // A checkable action flips its own mark when triggered; the mark says what
    // is, not what was clicked, until the command has changed it (Start Log
    // may well end in Cancel).
    if (QAction* a = action(id)) applyEnabler(id, a);
    // Enablers are reapplied after every command, because the command may have changed any of
    // them.
    window_->command(id);
    updateActions();
}

void MainFrame::applyEnabler(std::uint16_t id, QAction* a) {
    if (id == cmd::Exit) {
        // Exit is never handed to the list window's enabler and stays enabled.
        a->setEnabled(true);
        return;
    }
    const CommandState state = window_->enabler(id);
    a->setEnabled(state.enabled);
    // A command the table gives no mark (File Attribute) shows one only
    // while its enabler reports it.
    if (!MenuTable::showsCheckMark(id)) a->setCheckable(state.checked);
    if (a->isCheckable()) a->setChecked(state.checked);
    // An empty text from the enabler leaves the action's current text in place.
    if (!state.text.empty()) a->setText(QString::fromUtf8(state.text.c_str()));
}

void MainFrame::updateActions() {
    for (const auto& [id, a] : actions_) applyEnabler(id, a);
}

void MainFrame::idle() {
    // The selection total is recounted in small steps while nothing else runs.
    if (!feedback_.isBusy() && window_->selection().recountState() != 0) {
        QElapsedTimer spent;
        spent.start();
        // idleAction is called until it reports no more work or 15 ms have passed, so each 100 ms
        // tick spends at most about 15 ms on the recount.
        while (window_->selection().idleAction() && spent.elapsed() < 15) {
        }
    }
    // The position pane follows the caret and the catalogue, whatever moved them
    // (a deletion takes lines and entries out without moving the focus).
    const long caret = window_->caretLine();
    const std::size_t entries = window_->state().catalogue.count();
    // shownCaret_ starts at -2, which no caret value matches, so the first tick always refreshes;
    // with a caret below zero and entries still listed, the pane keeps its text.
    if (caret != shownCaret_ || entries != shownEntries_) {
        shownCaret_ = caret;
        shownEntries_ = entries;
        if (caret >= 0) {
            window_->texts().showLinePosition(static_cast<std::size_t>(caret));
        } else if (entries == 0) {
            feedback_.showPane(OperationFeedback::PositionPane, "");
        }
    }
    const std::string& scanned = window_->state().scanPath;
    // An empty scan path leaves the field showing the last directory.
    if (scanned != shownDirectory_ && !scanned.empty()) {
        shownDirectory_ = scanned;
        directoryField_->setText(QString::fromUtf8(scanned.c_str()));
    }
    // The tool bar buttons have no aboutToShow of their own, so this tick is what keeps them
    // current.
    updateActions();
}

bool MainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // Hints go into the message pane's label rather than being painted
        // over a hidden label: the label is what assistive technology reads.
        feedback_.showHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void MainFrame::closeEvent(QCloseEvent* event) {
    if (!window_->canClose()) {
        event->ignore();
        return;
    }
    // The timer is stopped only once the close is accepted, so idle() never runs during teardown.
    idleTimer_.stop();
    TextViewer::closeAll();
    event->accept();
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only local files are taken, converted to the file system's byte encoding; when none
        // remain the drop is left unaccepted.
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    if (paths.empty()) return;
    event->acceptProposedAction();
    window_->pipeline().addDroppedItems(paths);
    updateActions();
}

void MainFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) window_->nationalSettingsChanged();
    QMainWindow::changeEvent(event);
}

}  // namespace dw
