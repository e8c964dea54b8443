#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/FileEntry.h"
#include "catalogue/IdentityTable.h"
#include "ports/ListMode.h"

namespace dw {

// The ordered, owning set of every entry of the last scan or drop.
//
// Order: name ignoring ASCII case, date, time, size; entries equal in that
// order keep the order in which they were added (an ascending walk meets them
// first-added first, a descending walk in reverse). Each file (exact path and
// name) is held once.
//
// Entries are gathered unsorted while a scan adds them and put in order, with
// one stable sort and merge, the first time a walk or removal needs the order.
// That keeps adding a million entries cheap whatever order the directory search
// returns them in, and nothing recurses. Removal leaves a hole that walks step
// over; the holes are squeezed out once they make up half the slots.
class FileCatalogue {
public:
    // A new catalogue lists by name until told otherwise.
    FileCatalogue() = default;
    explicit FileCatalogue(std::uint16_t listMode) : listMode_(listMode) {}
    ~FileCatalogue();
    FileCatalogue(const FileCatalogue&) = delete;
    FileCatalogue& operator=(const FileCatalogue&) = delete;
    FileCatalogue(FileCatalogue&& other) noexcept;
    FileCatalogue& operator=(FileCatalogue&& other) noexcept;

    // Takes the entry (entry becomes empty) unless an entry of the same file is
    // held already; then returns false and leaves the entry with the caller.
    bool add(EntryPtr& entry);
    // Takes an entry that the caller knows is not held yet: a walk of a
    // directory tree into an empty catalogue meets each path once. Skips the
    // identity check, which is then made up in one pass when first needed.
    void addUnique(EntryPtr& entry);
    // The held entry of the same file as like, or nullptr.
    FileEntry* find(const FileEntry& like) const;
    // Takes out the held entry of the same file as like and destroys it when
    // destroy is set; false when there is none. Without destroy the caller must
    // already own the entry by other means (see clear).
    bool remove(const FileEntry& like, bool destroy);
    // Takes out the held entry and hands it to the caller.
    EntryPtr take(const FileEntry& like);
    // Empties the catalogue. Without destroy the entries are only forgotten: used
    // when they have been handed to another catalogue that owns them now.
    void clear(bool destroy);
    // Puts back each entry's record of its place here. Adding an entry to a
    // catalogue writes that record, so after entries held here were also added
    // to another catalogue that then let them go (a re-sort that stopped), the
    // records point into the other one until this is called.
    void restorePlaces();

    std::size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::uint16_t listMode() const { return listMode_; }
    void setListMode(std::uint16_t mode) { listMode_ = mode; }

    // Bytes per allocation unit of the file system being catalogued; set at the
    // start of every scan and drop. Used by allocatedSize at the time of each call.
    std::uint64_t clusterSize() const { return clusterSize_; }
    void setClusterSize(std::uint64_t bytes) { clusterSize_ = bytes; }

    // A walk over the entries in catalogue order. The catalogue must not change
    // while a walk is in progress.
    class Walk {
    public:
        // The next entry, or nullptr at the end.
        FileEntry* next();

    private:
        friend class FileCatalogue;
        Walk(const FileCatalogue* catalogue, bool ascending);
        const FileCatalogue* catalogue_;
        std::size_t position_;  // ascending: next index; descending: one past it
        bool ascending_;
    };
    // ascending true is direction 1 (the catalogue order), false direction 0.
    Walk walk(bool ascending);

private:
    struct Slot {
        // The first sixteen name bytes, ASCII-lowered, big-endian: most
        // comparisons of a sort end here without touching the entries.
        std::uint64_t key;
        std::uint64_t key2;
        FileEntry* entry;  // nullptr: a removed entry's hole
    };
    static Slot slotOf(FileEntry* entry);
    void ensureIdentity() const;
    void append(FileEntry* raw);
    void reservePending();
    static bool slotLess(const Slot& a, const Slot& b);

    void settle();
    void compact();
    void renumber(std::size_t from);
    void destroyAll();
    FileEntry* unlink(const FileEntry& like);

    std::vector<Slot> sorted_;
    std::vector<Slot> pending_;  // added since the last settle, in order of adding
    std::size_t holes_ = 0;
    std::size_t count_ = 0;
    mutable IdentityTable identity_;
    mutable bool identityStale_ = false;  // entries were added without the table
    std::uint16_t listMode_ = mode::ByName;
    std::uint64_t clusterSize_ = 4096;
};

}  // namespace dw
