#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "catalogue/FileCatalogue.h"
#include "catalogue/FileEntry.h"
#include "listing/ListTotals.h"

namespace dw {

// The displayed list: borrowed entries in the order appended, one selection mark
// per line, the caret and anchor of a multiple-selection list, and the byte
// totals. The window draws it; the list builders fill it.
//
// Marks are one byte per line so that selecting or clearing a million lines is
// a memset, never a walk over the entries.
class ListBox {
public:
    static constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

    explicit ListBox(const FileCatalogue& catalogue) : catalogue_(&catalogue) {}

    // The program has no limit; tests set a small one so that refusals happen.
    void setCapacity(std::size_t lines) { capacity_ = lines; }
    std::size_t capacity() const { return capacity_; }

    std::size_t count() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    FileEntry* entryAt(std::size_t line) const { return lines_[line]; }
    bool isSelected(std::size_t line) const { return selected_[line] != 0; }
    std::size_t selectedCount() const { return selectedCount_; }

    // Appends the entry as the last line and marks it Listed; nothing when the
    // list is full (the entry stays unlisted).
    std::optional<std::size_t> appendToList(FileEntry& entry);
    // Unlists the entry of the line and takes the line out.
    void removeFromList(std::size_t line);
    // Takes out every line for which remove(line) is true, in one pass. line is
    // the index the line had before the call.
    template <typename Predicate>
    std::size_t removeLinesIf(Predicate remove);
    // Removes every line; entries keep their flags.
    void clearList();

    // Selects or deselects a line and keeps selectedAllocated with it.
    void setSelected(std::size_t line, bool selected);

    // Marks only: selectedAllocated is left to the caller, whose selection rules
    // know whether an exact figure or a recount is due. Each returns how many
    // lines changed. Ranges are inclusive and may be given in either order;
    // lines beyond the end are ignored.
    bool setMark(std::size_t line, bool selected);
    std::size_t setMarkRange(std::size_t from, std::size_t to, bool selected);
    std::size_t setAllMarks(bool selected);
    // Selected lines among from..to (inclusive, either order).
    std::size_t countMarks(std::size_t from, std::size_t to) const;

    // The selected lines, ascending.
    std::vector<std::size_t> selectedLines() const;
    // The lowest selected line, or -1.
    long firstSelected() const;

    // The focus line: -1 only while the list is empty. Removing lines keeps it
    // on the line that followed, or on the last line.
    long caret() const { return caret_; }
    // Moves the focus only; a line beyond the end is ignored.
    void setCaret(long line);
    // Where a Shift range starts; -1 only while the list is empty.
    long anchor() const { return anchor_; }
    void setAnchor(long line);

    // Changes with every change of the lines or their marks, so that work that
    // spans idle turns (the selection recount) can tell that its snapshot is stale.
    std::uint64_t generation() const { return generation_; }

    ListTotals& totals() { return totals_; }
    const ListTotals& totals() const { return totals_; }
    void resetListTotals();
    void resetAllTotals() { totals_ = ListTotals{}; }

private:
    void forgetLine(std::size_t line);
    // Caret and anchor after lines were taken out; keptBefore is the number of
    // kept lines that stood before the old position.
    long placeAfterRemoval(long old, std::size_t keptBefore) const;

    const FileCatalogue* catalogue_;
    std::vector<FileEntry*> lines_;
    std::vector<std::uint8_t> selected_;
    std::size_t selectedCount_ = 0;
    std::size_t capacity_ = Unlimited;
    long caret_ = -1;
    long anchor_ = -1;
    std::uint64_t generation_ = 0;
    ListTotals totals_;
};

template <typename Predicate>
std::size_t ListBox::removeLinesIf(Predicate remove) {
    std::size_t kept = 0;
    std::size_t keptBeforeCaret = 0;
    std::size_t keptBeforeAnchor = 0;
    const std::size_t before = lines_.size();
    for (std::size_t i = 0; i < before; ++i) {
        if (caret_ >= 0 && i == static_cast<std::size_t>(caret_)) keptBeforeCaret = kept;
        if (anchor_ >= 0 && i == static_cast<std::size_t>(anchor_)) keptBeforeAnchor = kept;
        if (remove(i)) {
            forgetLine(i);
            continue;
        }
        lines_[kept] = lines_[i];
        selected_[kept] = selected_[i];
        ++kept;
    }
    lines_.resize(kept);
    selected_.resize(kept);
    if (kept != before) {
        ++generation_;
        caret_ = placeAfterRemoval(caret_, keptBeforeCaret);
        anchor_ = placeAfterRemoval(anchor_, keptBeforeAnchor);
    }
    return before - kept;
}

}  // namespace dw
