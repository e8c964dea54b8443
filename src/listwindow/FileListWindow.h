#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "listing/ListPipeline.h"
#include "listwindow/ColumnLayout.h"
#include "listwindow/ColumnMeasure.h"
#include "ports/CommandIds.h"
#include "ports/DialogHost.h"
#include "listing/ListState.h"
#include "ports/MenuItem.h"
#include "ports/OperationFeedback.h"
#include "listwindow/SelectionCommands.h"
#include "listwindow/SelectionInput.h"
#include "listing/StatusTexts.h"
#include "platform/FileServices.h"

namespace dw {

// The heart of the program without its widgets: owns the catalogue, the
// displayed list, the options and the busy state, and carries out every
// command and enabler by id. The desktop view draws what this holds and turns
// input into these calls; tests drive it the same way.
class FileListWindow {
public:
    using Handler = std::function<void()>;
    using Enabler = std::function<CommandState()>;

    // What the window asks of its view. Each may be left empty.
    struct ViewHooks {
        // Repaint every line (erase: clear the background first).
        std::function<void(bool erase)> invalidateList;
        // Line height in pixels with the list font (alternate: the group font).
        std::function<int(bool alternate)> lineHeight;
        // The header's height, which limits how far showColumn narrows Path.
        std::function<int()> headerHeight;
        // The room a cell needs for a text in the list's fonts: the columns'
        // first widths are measured with it (see ColumnMeasure).
        ColumnMeasure::CellWidth cellWidth;
        // The header should repaint with the new visible columns.
        std::function<void()> headerChanged;
        // The caret moved: scroll it into view and repaint at once.
        std::function<void()> caretMoved;
        // Settings are written when the window may close.
        std::function<void()> saveSettings;
    };

    FileListWindow(FileServices& services, OperationFeedback& feedback, DialogHost& dialogs);

    // The set-up after the view exists: national settings, columns, mode and
    // log panes, line height. The columns' widths are measured through the
    // view's cellWidth; a window without one counts averageCharWidth pixels a
    // character.
    void setupWindow(int averageCharWidth);

    ListState& state() { return state_; }
    const ListState& state() const { return state_; }
    ListPipeline& pipeline() { return pipeline_; }
    SelectionCommands& selection() { return selection_; }
    ColumnLayout& columns() { return columns_; }
    OperationFeedback& feedback() { return feedback_; }
    FileServices& services() { return services_; }
    StatusTexts& texts() { return texts_; }
    ViewHooks& view() { return view_; }

    // Runs a command; false when the id has no handler here.
    bool command(std::uint16_t id);
    // Enabled, checked and text of a command; a command without a handler is
    // disabled.
    CommandState enabler(std::uint16_t id) const;
    bool hasHandler(std::uint16_t id) const { return handlers_.count(id) != 0; }
    // Later features plug their commands in here.
    void registerCommand(std::uint16_t id, Handler handler, Enabler enabler);

    // Keyboard and mouse, as the view reports them.
    void onChar(std::uint32_t ch);
    void onLeftPress(long line, bool ctrl, bool shift);
    void onKey(SelectionInput::Key key, bool ctrl, bool shift, std::size_t pageLines);
    void onMouseMove() { feedback_.noteMouseMoved(); }
    // A double click, or Enter: see the handlers.
    void onDoubleClick();

    std::vector<MenuItem> contextMenu() const;
    // The header's popup for a column; remembers the column for Hide Column.
    std::vector<MenuItem> headerMenu(std::uint16_t columnId);

    // Line height from the font, the header's visible columns from the options.
    void remeasure();
    int lineHeight() const { return lineHeight_; }
    // National settings changed: read them again, repaint, show the totals.
    void nationalSettingsChanged();
    // The main window asks whether it may close.
    bool canClose();
    // Lines of the list by caret: what Execute File and friends act on.
    long caretLine() const { return state_.list.caret(); }

private:
    void registerBuiltInCommands();
    void toggleOption(std::uint32_t bit);
    void toggleColumn(std::uint32_t bit);
    void typeAheadSearch(char ch);
    CommandState notBusy() const;
    CommandState optionState(std::uint32_t bit) const;
    bool busy() const { return feedback_.isBusy(); }

    FileServices& services_;
    OperationFeedback& feedback_;
    DialogHost& dialogs_;
    ListState state_;
    ListPipeline pipeline_;
    SelectionCommands selection_;
    SelectionInput input_;
    StatusTexts texts_;
    ColumnLayout columns_;
    ViewHooks view_;
    std::map<std::uint16_t, std::pair<Handler, Enabler>> handlers_;
    std::uint16_t headerMenuColumn_ = 0;
    int lineHeight_ = 16;
};

}  // namespace dw
