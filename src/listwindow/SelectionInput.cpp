/*
 * Turns clicks and navigation keys into changes of marks, caret and anchor on a ListBox. click and
 * key pick among three helpers. selectOnly clears every mark and sets one. selectRange marks
 * anchor..target, either as the whole selection or added to it. anchorOr supplies the anchor, or
 * the target line when no anchor is set. Each entry point returns whether a mark or the caret
 * changed.
 */
#include "listwindow/SelectionInput.h"

#include <algorithm>

namespace dw {

std::size_t SelectionInput::anchorOr(std::size_t fallback) const {
    const long anchor = list_.anchor();
    return anchor >= 0 ? static_cast<std::size_t>(anchor) : fallback;
}

bool SelectionInput::selectOnly(std::size_t line) {
    if (list_.selectedCount() == 1 && list_.isSelected(line)) return false;
    // Clearing everything is a memset; a million selected lines cost no more
    // than one.
    list_.setAllMarks(false);
    list_.setMark(line, true);
    return true;
}

bool SelectionInput::selectRange(std::size_t from, std::size_t to, bool exclusive) {
    if (!exclusive) return list_.setMarkRange(from, to, true) > 0;
    // Example: from 7, to 3 gives length 5; if those 5 lines are marked and nothing else is, the
    // selection is already exact and nothing changes.
    const std::size_t length = (from > to ? from - to : to - from) + 1;
    const std::size_t inside = list_.countMarks(from, to);
    if (inside == length && list_.selectedCount() == length) return false;
    list_.setAllMarks(false);
    list_.setMarkRange(from, to, true);
    return true;
}

bool SelectionInput::click(std::size_t line, bool ctrl, bool shift) {
    if (line >= list_.count()) return false;
    const long before = list_.caret();
    bool changed = false;
    if (shift) {
        changed = selectRange(anchorOr(line), line, !ctrl);
    } else if (ctrl) {
        changed = list_.setMark(line, !list_.isSelected(line));
        list_.setAnchor(static_cast<long>(line));
    } else {
        changed = selectOnly(line);
        list_.setAnchor(static_cast<long>(line));
    }
    list_.setCaret(static_cast<long>(line));
    return changed || before != list_.caret();
}

bool SelectionInput::key(Key key, bool ctrl, bool shift, std::size_t pageLines) {
    const std::size_t count = list_.count();
    if (count == 0) return false;
    const long before = list_.caret();
    const std::size_t caret = before < 0 ? 0 : static_cast<std::size_t>(before);

    if (key == Key::Space) {
        if (shift) return selectRange(anchorOr(caret), caret, false);
        list_.setAnchor(static_cast<long>(caret));
        return list_.setMark(caret, !list_.isSelected(caret));
    }

    const std::size_t page = pageLines > 1 ? pageLines - 1 : 1;
    std::size_t target = caret;
    switch (key) {
        case Key::Up:
            target = caret > 0 ? caret - 1 : 0;
            break;
        case Key::Down:
            target = std::min(caret + 1, count - 1);
            break;
        case Key::PageUp:
            target = caret > page ? caret - page : 0;
            break;
        case Key::PageDown:
            // Written as count - 1 - caret > page so that caret + page never passes the last line;
            // with 10 lines, caret 5 and page 4, 4 > 4 fails and the target is 9.
            target = count - 1 - caret > page ? caret + page : count - 1;
            break;
        case Key::Home:
            target = 0;
            break;
        case Key::End:
            target = count - 1;
            break;
        case Key::Space:
            break;
    }
    list_.setCaret(static_cast<long>(target));
    bool changed = before != static_cast<long>(target);
    if (shift) {
        // selectRange is called before changed is tested, so a caret move never skips it.
        changed = selectRange(anchorOr(target), target, !ctrl) || changed;
    } else if (!ctrl) {
        changed = selectOnly(target) || changed;
        list_.setAnchor(static_cast<long>(target));
    }
    return changed;
}

}  // namespace dw
