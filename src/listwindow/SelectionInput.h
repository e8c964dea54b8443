#pragma once
#include <cstddef>

#include "listing/ListBox.h"

namespace dw {

// Mouse and keyboard selection of an extended-selection list: a plain click or
// move selects one line, Ctrl toggles or moves the focus alone, Shift selects
// the range from the anchor. Only marks, caret and anchor change here; the
// window then lets SelectionCommands bring the selection total up to date.
class SelectionInput {
public:
    enum class Key { Up, Down, PageUp, PageDown, Home, End, Space };

    explicit SelectionInput(ListBox& list) : list_(list) {}

    // A left click on a line. Plain: that line alone, caret and anchor there.
    // Ctrl: that line toggles, caret and anchor there. Shift: exactly the lines
    // from the anchor to the clicked one. Ctrl+Shift: that range is added.
    // Returns whether a mark or the caret changed; a line beyond the end does
    // nothing.
    bool click(std::size_t line, bool ctrl, bool shift);

    // A key. Moves: plain selects the new caret line alone (anchor follows),
    // Shift selects exactly anchor..caret, Ctrl moves the focus alone and
    // Ctrl+Shift adds anchor..caret. Space toggles the caret line (anchor there);
    // Shift+Space adds anchor..caret. Page Up and Page Down move by a page less
    // one line, so the line at the edge stays in sight; pageLines is the number
    // of lines the view shows. Returns whether a mark or the caret changed.
    bool key(Key key, bool ctrl, bool shift, std::size_t pageLines);

private:
    // Makes the range from..to the whole selection (exclusive) or adds it.
    bool selectRange(std::size_t from, std::size_t to, bool exclusive);
    bool selectOnly(std::size_t line);
    std::size_t anchorOr(std::size_t fallback) const;

    ListBox& list_;
};

}  // namespace dw
