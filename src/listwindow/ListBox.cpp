/*
 * Keeps the displayed lines, their selection marks and the running totals in step. appendToList
 * adds an entry's size and allocated size to the listed totals and marks it Listed. forgetLine
 * takes those back out, together with any selected share. setSelected moves a line's allocated
 * size into or out of the selected totals only when its mark actually changes.
 */
#include "listwindow/ListBox.h"

namespace dw {

std::optional<std::size_t> ListBox::appendToList(FileEntry& entry) {
    // A full list refuses without touching the entry, the vectors or the totals, and the caller
    // gets nullopt.
    if (lines_.size() >= capacity_) return std::nullopt;
    lines_.push_back(&entry);
    selected_.push_back(0);
    totals_.listedBytes += entry.size();
    totals_.listedAllocated += entry.allocatedSize(catalogue_->clusterSize());
    entry.setFlag(entryflag::Listed);
    return lines_.size() - 1;
}

// Shared by removeFromList and removeLinesIf: it only undoes the line's share of the totals, its
// selection count and its Listed flag, and leaves shrinking the vectors to the caller.
void ListBox::forgetLine(std::size_t line) {
    FileEntry& entry = *lines_[line];
    const std::uint64_t allocated = entry.allocatedSize(catalogue_->clusterSize());
    entry.clearFlag(entryflag::Listed);
    totals_.listedBytes -= entry.size();
    totals_.listedAllocated -= allocated;
    // Only a selected line ever added to the selected totals, so only then is its share taken
    // back.
    if (selected_[line] != 0) {
        totals_.selectedAllocated -= allocated;
        --selectedCount_;
    }
}

void ListBox::removeFromList(std::size_t line) {
    if (line >= lines_.size()) return;
    forgetLine(line);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    selected_.erase(selected_.begin() + static_cast<std::ptrdiff_t>(line));
}

// The totals are left as they are; resetListTotals or resetAllTotals clears them separately.
void ListBox::clearList() {
    lines_.clear();
    selected_.clear();
    selectedCount_ = 0;
}

void ListBox::setSelected(std::size_t line, bool selected) {
    if (line >= lines_.size() || (selected_[line] != 0) == selected) return;
    selected_[line] = selected ? 1 : 0;
    const std::uint64_t allocated = lines_[line]->allocatedSize(catalogue_->clusterSize());
    if (selected) {
        ++selectedCount_;
        totals_.selectedAllocated += allocated;
    } else {
        --selectedCount_;
        totals_.selectedAllocated -= allocated;
    }
}

void ListBox::resetListTotals() {
    totals_.listedBytes = 0;
    totals_.listedAllocated = 0;
    totals_.selectedAllocated = 0;
}

}  // namespace dw
