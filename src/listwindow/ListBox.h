#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "catalogue/FileCatalogue.h"
#include "catalogue/FileEntry.h"
#include "listwindow/ListTotals.h"

namespace dw {

// The displayed list: borrowed entries in the order appended, one selection mark
// per line, and the byte totals. The window draws it; the list builders fill it.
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
    // Takes out every line for which remove(line) is true, in one pass.
    template <typename Predicate>
    std::size_t removeLinesIf(Predicate remove);
    // Removes every line; entries keep their flags.
    void clearList();

    void setSelected(std::size_t line, bool selected);

    ListTotals& totals() { return totals_; }
    const ListTotals& totals() const { return totals_; }
    void resetListTotals();
    void resetAllTotals() { totals_ = ListTotals{}; }

private:
    void forgetLine(std::size_t line);

    const FileCatalogue* catalogue_;
    std::vector<FileEntry*> lines_;
    std::vector<std::uint8_t> selected_;
    std::size_t selectedCount_ = 0;
    std::size_t capacity_ = Unlimited;
    ListTotals totals_;
};

template <typename Predicate>
std::size_t ListBox::removeLinesIf(Predicate remove) {
    std::size_t kept = 0;
    const std::size_t before = lines_.size();
    for (std::size_t i = 0; i < before; ++i) {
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
    return before - kept;
}

}  // namespace dw
