/*
 * Keeps the displayed list's lines, their one-byte selection marks, the caret, the anchor and the
 * byte totals in step. appendToList and the removal paths change listedBytes, listedAllocated and
 * each entry's Listed flag together; forgetLine takes one line's share back out before that line
 * leaves. Every change to the lines or their marks bumps generation_. The mark methods change
 * selectedCount_ only, and setSelected also changes selectedAllocated.
 */
#include "listing/ListBox.h"

#include <new>

#include <cstring>
#include <utility>

namespace dw {

std::optional<std::size_t> ListBox::appendToList(FileEntry& entry) {
    if (lines_.size() >= capacity_) return std::nullopt;
    // Out of memory is one more way for the list to refuse a line: the builders
    // stop there and the catalogue keeps every entry.
    try {
        // Room is reserved ahead of push_back so that a bad_alloc can arise only here, inside the
        // try. The vector grows to twice its size plus 256; a full 1000-line vector is reserved to
        // 2256.
        if (lines_.size() == lines_.capacity()) lines_.reserve(lines_.size() * 2 + 256);
        // selected_ follows the capacity of lines_, so its push_back below cannot allocate either.
        if (selected_.size() == selected_.capacity()) selected_.reserve(lines_.capacity());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    lines_.push_back(&entry);
    selected_.push_back(0);
    totals_.listedBytes += entry.size();
    totals_.listedAllocated += entry.allocatedSize(catalogue_->clusterSize());
    entry.setFlag(entryflag::Listed);
    // The first line appended to an empty list places the caret and the anchor, so they stay at -1
    // only while the list is empty.
    if (caret_ < 0) caret_ = 0;
    if (anchor_ < 0) anchor_ = 0;
    ++generation_;
    return lines_.size() - 1;
}

void ListBox::forgetLine(std::size_t line) {
    FileEntry& entry = *lines_[line];
    const std::uint64_t allocated = entry.allocatedSize(catalogue_->clusterSize());
    entry.clearFlag(entryflag::Listed);
    totals_.listedBytes -= entry.size();
    totals_.listedAllocated -= allocated;
    if (selected_[line] != 0) {
        totals_.selectedAllocated -= allocated;
        --selectedCount_;
    }
}

long ListBox::placeAfterRemoval(long old, std::size_t keptBefore) const {
    // An unset position stays unset, and an emptied list unsets every position; otherwise the
    // position is clamped to the last line.
    if (old < 0 || lines_.empty()) return -1;
    return static_cast<long>(std::min(keptBefore, lines_.size() - 1));
}

void ListBox::removeFromList(std::size_t line) {
    if (line >= lines_.size()) return;
    forgetLine(line);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    selected_.erase(selected_.begin() + static_cast<std::ptrdiff_t>(line));
    ++generation_;
    // Lines before the removed one keep their index; the removed line's place
    // goes to the line that followed it.
    auto keptBefore = [line](long old) {
        const auto at = static_cast<std::size_t>(old);
        return at > line ? at - 1 : at;
    };
    // The ternary keeps -1 out of the size_t cast in keptBefore.
    caret_ = placeAfterRemoval(caret_, caret_ >= 0 ? keptBefore(caret_) : 0);
    anchor_ = placeAfterRemoval(anchor_, anchor_ >= 0 ? keptBefore(anchor_) : 0);
}

// The totals and the entries' Listed flags are left as they are; the builders reset the totals
// themselves.
void ListBox::clearList() {
    lines_.clear();
    selected_.clear();
    selectedCount_ = 0;
    caret_ = -1;
    anchor_ = -1;
    ++generation_;
}

void ListBox::setSelected(std::size_t line, bool selected) {
    // Totals move only when the mark really changed, so selecting an already selected line does
    // not count its size twice.
    if (!setMark(line, selected)) return;
    const std::uint64_t allocated = lines_[line]->allocatedSize(catalogue_->clusterSize());
    if (selected) {
        totals_.selectedAllocated += allocated;
    } else {
        totals_.selectedAllocated -= allocated;
    }
}

bool ListBox::setMark(std::size_t line, bool selected) {
    if (line >= lines_.size() || (selected_[line] != 0) == selected) return false;
    selected_[line] = selected ? 1 : 0;
    if (selected) {
        ++selectedCount_;
    } else {
        --selectedCount_;
    }
    ++generation_;
    return true;
}

std::size_t ListBox::countMarks(std::size_t from, std::size_t to) const {
    if (from > to) std::swap(from, to);
    if (from >= lines_.size()) return 0;
    to = std::min(to, lines_.size() - 1);
    // Marks are 0 or 1, so a sum counts them; the compiler vectorises it.
    std::size_t n = 0;
    const std::uint8_t* p = selected_.data();
    for (std::size_t i = from; i <= to; ++i) n += p[i];
    return n;
}

std::size_t ListBox::setMarkRange(std::size_t from, std::size_t to, bool selected) {
    if (from > to) std::swap(from, to);
    if (from >= lines_.size()) return 0;
    to = std::min(to, lines_.size() - 1);
    const std::size_t length = to - from + 1;
    const std::size_t marked = countMarks(from, to);
    const std::size_t changed = selected ? length - marked : marked;
    if (changed == 0) return 0;
    // Writing the whole range is harmless because changed already counts only the lines whose mark
    // differed.
    std::memset(selected_.data() + from, selected ? 1 : 0, length);
    if (selected) {
        selectedCount_ += changed;
    } else {
        selectedCount_ -= changed;
    }
    ++generation_;
    return changed;
}

std::size_t ListBox::setAllMarks(bool selected) {
    // This relies on selectedCount_ matching the marks exactly.
    const std::size_t changed = selected ? lines_.size() - selectedCount_ : selectedCount_;
    if (changed == 0) return 0;
    std::memset(selected_.data(), selected ? 1 : 0, selected_.size());
    selectedCount_ = selected ? lines_.size() : 0;
    ++generation_;
    return changed;
}

std::vector<std::size_t> ListBox::selectedLines() const {
    std::vector<std::size_t> out;
    out.reserve(selectedCount_);
    const std::uint8_t* p = selected_.data();
    const std::size_t n = selected_.size();
    // The loop stops once selectedCount_ lines are found, so the tail after the last selected line
    // is never read.
    for (std::size_t i = 0; i < n && out.size() < selectedCount_; ++i) {
        if (p[i] != 0) out.push_back(i);
    }
    return out;
}

long ListBox::firstSelected() const {
    if (selectedCount_ == 0) return -1;
    // Searching for byte 1 works because marks are only ever 0 or 1.
    const void* hit = std::memchr(selected_.data(), 1, selected_.size());
    if (hit == nullptr) return -1;
    return static_cast<long>(static_cast<const std::uint8_t*>(hit) - selected_.data());
}

void ListBox::setCaret(long line) {
    if (line < 0 || static_cast<std::size_t>(line) >= lines_.size()) return;
    caret_ = line;
}

void ListBox::setAnchor(long line) {
    if (line < 0 || static_cast<std::size_t>(line) >= lines_.size()) return;
    anchor_ = line;
}

// Marks and selectedCount_ stay as they are; only the three byte totals go to zero.
void ListBox::resetListTotals() {
    totals_.listedBytes = 0;
    totals_.listedAllocated = 0;
    totals_.selectedAllocated = 0;
}

}  // namespace dw
