/*
 * Keeps entries in one power-of-two vector of pointers, probed linearly from a hash of each
 * entry's name and shared path. insert grows the table before it gets over four fifths full, so
 * every probe loop meets an empty slot. erase shifts later chain members back instead of leaving
 * markers.
 */
#include "catalogue/IdentityTable.h"

#include <functional>
#include <string_view>

#include "catalogue/FileEntry.h"

namespace dw {

std::size_t IdentityTable::hashOf(const FileEntry& entry) {
    std::size_t h = std::hash<std::string_view>{}(entry.name());
    h ^= entry.sharedPath().hash() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

std::size_t IdentityTable::slotOf(const FileEntry& like) const {
    // The size is a power of two (64, then doubled on each growth), so the mask wraps indices;
    // callers make sure the table is not empty.
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hashOf(like) & mask;
    while (slots_[i] != nullptr && !FileEntry::sameFile(*slots_[i], like)) i = (i + 1) & mask;
    return i;
}

FileEntry* IdentityTable::find(const FileEntry& like) const {
    if (slots_.empty()) return nullptr;
    return slots_[slotOf(like)];
}

FileEntry* IdentityTable::insert(FileEntry* entry) {
    // Linear probing stays short up to four fifths full.
    if ((size_ + 1) * 5 > slots_.size() * 4) grow();
    const std::size_t i = slotOf(*entry);
    if (slots_[i] != nullptr) return slots_[i];
    slots_[i] = entry;
    ++size_;
    return nullptr;
}

FileEntry* IdentityTable::erase(const FileEntry& like) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slotOf(like);
    FileEntry* found = slots_[i];
    if (found == nullptr) return nullptr;
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    std::size_t j = i;
    for (;;) {
        j = (j + 1) & mask;
        if (slots_[j] == nullptr) break;
        const std::size_t home = hashOf(*slots_[j]) & mask;
        // An entry whose home lies cyclically in (i, j] would sit before its home if moved to i,
        // so it stays. Any other entry moves into the gap, and the gap then moves to j.
        const bool between = (i <= j) ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = nullptr;
    --size_;
    return found;
}

void IdentityTable::clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    size_ = 0;
}

void IdentityTable::reserve(std::size_t entries) {
    std::size_t wanted = 64;
    while (wanted * 4 < entries * 5 + 5) wanted *= 2;
    if (wanted > slots_.size()) rehash(wanted);
}

void IdentityTable::grow() { rehash(slots_.empty() ? 64 : slots_.size() * 2); }

void IdentityTable::rehash(std::size_t size) {
    // The new table is made first: if that fails the old one is still whole.
    std::vector<FileEntry*> old(size, nullptr);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (FileEntry* e : old) {
        if (e == nullptr) continue;
        std::size_t i = hashOf(*e) & mask;
        while (slots_[i] != nullptr) i = (i + 1) & mask;
        slots_[i] = e;
    }
}

}  // namespace dw
