#include "catalogue/FileCatalogue.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "text/AsciiCase.h"

namespace dw {

namespace {
constexpr std::uint32_t kPending = std::numeric_limits<std::uint32_t>::max();
// Below this many holes squeezing costs more than stepping over them.
constexpr std::size_t kMinHolesToCompact = 1024;
}  // namespace

FileCatalogue::~FileCatalogue() { clear(true); }

FileCatalogue::FileCatalogue(FileCatalogue&& other) noexcept { *this = std::move(other); }

FileCatalogue& FileCatalogue::operator=(FileCatalogue&& other) noexcept {
    if (this != &other) {
        clear(true);
        std::swap(sorted_, other.sorted_);
        std::swap(pending_, other.pending_);
        std::swap(holes_, other.holes_);
        std::swap(count_, other.count_);
        std::swap(identity_, other.identity_);
        std::swap(identityStale_, other.identityStale_);
        std::swap(listMode_, other.listMode_);
        std::swap(clusterSize_, other.clusterSize_);
    }
    return *this;
}

FileCatalogue::Slot FileCatalogue::slotOf(FileEntry* entry) {
    const std::string_view name = entry->name();
    unsigned char bytes[16] = {};
    std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), sizeof bytes));
    std::uint64_t keys[2];
    std::memcpy(keys, bytes, sizeof bytes);
    for (std::uint64_t& key : keys) {
        key = asciiCaseOfWord(key, false);
        // The first byte must weigh most in a comparison of the numbers.
        if constexpr (std::endian::native == std::endian::little) key = __builtin_bswap64(key);
    }
    return Slot{keys[0], keys[1], entry};
}

bool FileCatalogue::slotLess(const Slot& a, const Slot& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.key2 != b.key2) return a.key2 < b.key2;
    // Equal keys: the first sixteen bytes agree already.
    return FileEntry::compareFrom(*a.entry, *b.entry, 16) < 0;
}

void FileCatalogue::ensureIdentity() const {
    if (!identityStale_) return;
    identity_.clear();
    identity_.reserve(count_);
    for (const Slot& s : sorted_) {
        if (s.entry != nullptr) identity_.insert(s.entry);
    }
    for (const Slot& s : pending_) identity_.insert(s.entry);
    identityStale_ = false;
}

void FileCatalogue::reservePending() {
    if (pending_.size() == pending_.capacity()) {
        // Doubling: capacity not yet used is address space the system has not
        // handed out, so it costs no memory, and a million adds copy the
        // slots only a few times.
        pending_.reserve(pending_.size() * 2 + 1024);
    }
}

// Every allocation happens before the entry is taken, so running out of
// memory leaves the catalogue as it was and the entry with the caller.
bool FileCatalogue::add(EntryPtr& entry) {
    if (!entry) return false;
    ensureIdentity();
    reservePending();
    if (identity_.insert(entry.get()) != nullptr) return false;
    append(entry.release());
    return true;
}

void FileCatalogue::addUnique(EntryPtr& entry) {
    if (!entry) return;
    reservePending();
    if (!identityStale_) {
        identityStale_ = true;
        identity_.clear();
    }
    append(entry.release());
}

void FileCatalogue::append(FileEntry* raw) {
    raw->slot_ = kPending;
    pending_.push_back(slotOf(raw));
    ++count_;
}

FileEntry* FileCatalogue::find(const FileEntry& like) const {
    ensureIdentity();
    return identity_.find(like);
}

FileEntry* FileCatalogue::unlink(const FileEntry& like) {
    ensureIdentity();
    FileEntry* held = identity_.find(like);
    if (held == nullptr) return nullptr;
    if (held->slot_ == kPending) settle();
    identity_.erase(*held);
    sorted_[held->slot_].entry = nullptr;
    ++holes_;
    --count_;
    if (holes_ >= kMinHolesToCompact && holes_ * 2 > sorted_.size()) compact();
    return held;
}

bool FileCatalogue::remove(const FileEntry& like, bool destroy) {
    FileEntry* held = unlink(like);
    if (held == nullptr) return false;
    if (destroy) FileEntryDeleter{}(held);
    return true;
}

EntryPtr FileCatalogue::take(const FileEntry& like) { return EntryPtr(unlink(like)); }

void FileCatalogue::destroyAll() {
    for (const Slot& s : sorted_) FileEntryDeleter{}(s.entry);
    for (const Slot& s : pending_) FileEntryDeleter{}(s.entry);
}

void FileCatalogue::clear(bool destroy) {
    if (destroy) destroyAll();
    std::vector<Slot>().swap(sorted_);
    std::vector<Slot>().swap(pending_);
    identity_.clear();
    identityStale_ = false;
    holes_ = 0;
    count_ = 0;
}

void FileCatalogue::restorePlaces() {
    settle();
    compact();
}

void FileCatalogue::settle() {
    if (pending_.empty()) return;
    // Stable, so that entries equal in the order keep the order of adding.
    // A lambda, not the function's address, so that the comparison is inlined
    // into the sort's loops.
    const auto less = [](const Slot& a, const Slot& b) { return slotLess(a, b); };
    std::stable_sort(pending_.begin(), pending_.end(), less);
    if (holes_ > 0) compact();
    if (sorted_.empty()) {
        sorted_.swap(pending_);
    } else {
        std::vector<Slot> merged;
        merged.reserve(sorted_.size() + pending_.size());
        // On ties std::merge takes the first range first: the older entries.
        std::merge(sorted_.begin(), sorted_.end(), pending_.begin(), pending_.end(),
                   std::back_inserter(merged), less);
        sorted_.swap(merged);
    }
    std::vector<Slot>().swap(pending_);
    renumber(0);
}

void FileCatalogue::compact() {
    std::erase_if(sorted_, [](const Slot& s) { return s.entry == nullptr; });
    holes_ = 0;
    renumber(0);
}

void FileCatalogue::renumber(std::size_t from) {
    // Every entry is written once; see Walk::next for why the look ahead.
    constexpr std::size_t Ahead = 8;
    const std::size_t count = sorted_.size();
    for (std::size_t i = from; i < count; ++i) {
        if (i + Ahead < count) __builtin_prefetch(sorted_[i + Ahead].entry, 1);
        sorted_[i].entry->slot_ = static_cast<std::uint32_t>(i);
    }
}

FileCatalogue::Walk FileCatalogue::walk(bool ascending) {
    settle();
    return Walk(this, ascending);
}

FileCatalogue::Walk::Walk(const FileCatalogue* catalogue, bool ascending)
    : catalogue_(catalogue),
      position_(ascending ? 0 : catalogue->sorted_.size()),
      ascending_(ascending) {}

FileEntry* FileCatalogue::Walk::next() {
    // Entries lie in memory in the order they were found, not in the order of
    // a walk, so every step would wait for memory; asking a few steps ahead
    // lets those waits overlap.
    constexpr std::size_t Ahead = 8;
    const std::vector<Slot>& slots = catalogue_->sorted_;
    if (ascending_) {
        while (position_ < slots.size()) {
            if (position_ + Ahead < slots.size()) __builtin_prefetch(slots[position_ + Ahead].entry);
            FileEntry* e = slots[position_++].entry;
            if (e != nullptr) return e;
        }
    } else {
        while (position_ > 0) {
            if (position_ > Ahead) __builtin_prefetch(slots[position_ - 1 - Ahead].entry);
            FileEntry* e = slots[--position_].entry;
            if (e != nullptr) return e;
        }
    }
    return nullptr;
}

}  // namespace dw
