#include "catalogue/FileCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr std::uint16_t year(int y) {
    return static_cast<std::uint16_t>(((y - 1980) << 9) | 0x21);
}

EntryPtr entry(const std::string& dir, const std::string& name, std::uint16_t date = year(1995),
               std::uint64_t size = 10) {
    return FileEntry::create(SharedPath(dir), name, size, date, 0, 0);
}

// Adds and returns the raw pointer, failing the test when the catalogue refuses.
FileEntry* adopt(FileCatalogue& catalogue, EntryPtr e) {
    FileEntry* raw = e.get();
    EXPECT_TRUE(catalogue.add(e));
    return raw;
}

std::vector<FileEntry*> walkAll(FileCatalogue& catalogue, bool ascending) {
    std::vector<FileEntry*> out;
    auto w = catalogue.walk(ascending);
    while (FileEntry* e = w.next()) out.push_back(e);
    return out;
}

TEST(FileCatalogueTest, SecondEntryOfTheSameFileIsRefused) {
    FileCatalogue catalogue;
    adopt(catalogue, entry("/w", "x.txt"));
    EntryPtr again = entry("/w", "x.txt");
    EXPECT_FALSE(catalogue.add(again));
    EXPECT_TRUE(again) << "a refused entry stays with the caller";
    EXPECT_EQ(catalogue.count(), 1u);
    // Same name in another case, or another directory, is another file.
    adopt(catalogue, entry("/w", "X.TXT"));
    adopt(catalogue, entry("/v", "x.txt"));
    EXPECT_EQ(catalogue.count(), 3u);
}

TEST(FileCatalogueTest, EqualEntriesWalkInOrderOfAddingAndReverse) {
    FileCatalogue catalogue;
    FileEntry* b = adopt(catalogue, entry("/1", "B.TXT"));
    FileEntry* a95 = adopt(catalogue, entry("/1", "A.TXT", year(1995)));
    FileEntry* xa = adopt(catalogue, entry("/a", "X.TXT"));
    FileEntry* a94 = adopt(catalogue, entry("/2", "a.txt", year(1994)));
    FileEntry* xb = adopt(catalogue, entry("/b", "x.txt"));
    FileEntry* xc = adopt(catalogue, entry("/c", "X.txt"));

    const std::vector<FileEntry*> up = {a94, a95, b, xa, xb, xc};
    EXPECT_EQ(walkAll(catalogue, true), up);
    EXPECT_EQ(walkAll(catalogue, false), std::vector<FileEntry*>(up.rbegin(), up.rend()));

    // Entries added after a walk still come after the equal entries already held.
    FileEntry* xd = adopt(catalogue, entry("/0", "x.TXT"));
    FileEntry* a00 = adopt(catalogue, entry("/0", "A.TXT", year(1994)));
    const std::vector<FileEntry*> up2 = {a94, a00, a95, b, xa, xb, xc, xd};
    EXPECT_EQ(walkAll(catalogue, true), up2);
    EXPECT_EQ(walkAll(catalogue, false), std::vector<FileEntry*>(up2.rbegin(), up2.rend()));
}

TEST(FileCatalogueTest, RemoveKeepsEveryOtherEntryInOrder) {
    FileCatalogue catalogue;
    std::vector<FileEntry*> all;
    for (char c = 'A'; c <= 'G'; ++c)
        all.push_back(adopt(catalogue, entry("/d", std::string(1, c))));
    (void)walkAll(catalogue, true);
    // Take out one from the middle, the first and the last, and one never held.
    EXPECT_TRUE(catalogue.remove(*entry("/d", "D"), true));
    EXPECT_TRUE(catalogue.remove(*entry("/d", "A"), true));
    EXPECT_TRUE(catalogue.remove(*entry("/d", "G"), true));
    EXPECT_FALSE(catalogue.remove(*entry("/d", "Q"), true));
    EXPECT_EQ(catalogue.count(), 4u);
    EXPECT_EQ(walkAll(catalogue, true), (std::vector<FileEntry*>{all[1], all[2], all[4], all[5]}));
    EXPECT_EQ(walkAll(catalogue, false), (std::vector<FileEntry*>{all[5], all[4], all[2], all[1]}));
    // A removed file can be added again.
    FileEntry* d = adopt(catalogue, entry("/d", "D"));
    EXPECT_EQ(walkAll(catalogue, true),
              (std::vector<FileEntry*>{all[1], all[2], d, all[4], all[5]}));
}

TEST(FileCatalogueTest, TakeHandsTheEntryOverAndRemoveFindsByIdentityNotOrder) {
    FileCatalogue catalogue;
    FileEntry* held = adopt(catalogue, entry("/d", "f.txt", year(1990), 5));
    // Identity is path and name: another date or size still names the same file.
    EntryPtr taken = catalogue.take(*entry("/d", "f.txt", year(2020), 99));
    EXPECT_EQ(taken.get(), held);
    EXPECT_EQ(catalogue.count(), 0u);
    EXPECT_EQ(catalogue.find(*taken), nullptr);
    EXPECT_EQ(walkAll(catalogue, true), std::vector<FileEntry*>{});
}

TEST(FileCatalogueTest, ClearWithoutDestroyLeavesEntriesToTheirNewOwner) {
    auto old = std::make_unique<FileCatalogue>();
    adopt(*old, entry("/a", "one"));
    adopt(*old, entry("/a", "two"));
    FileCatalogue next;
    for (FileEntry* e : walkAll(*old, true)) {
        EntryPtr moved(e);
        ASSERT_TRUE(next.add(moved));
    }
    old->clear(false);
    EXPECT_EQ(old->count(), 0u);
    old.reset();
    // Still alive and readable (the sanitizer build would catch a use after free).
    std::vector<std::string> names;
    for (FileEntry* e : walkAll(next, true)) names.emplace_back(e->name());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
}

// Against a straightforward model (a stable sort of what is held), with adds,
// removals and walks mixed, in sorted, reverse and random orders.
TEST(FileCatalogueTest, MatchesAStableSortModelUnderMixedChanges) {
    std::mt19937 rng(7);
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        FileCatalogue catalogue;
        std::vector<FileEntry*> model;  // in order of adding
        std::vector<int> ids(5000);
        for (int i = 0; i < 5000; ++i) ids[i] = i;
        if (order == 1) std::reverse(ids.begin(), ids.end());
        if (order == 2) std::shuffle(ids.begin(), ids.end(), rng);
        for (int i : ids) {
            // Few distinct names and dates, so that many entries tie.
            auto e = entry("/d" + std::to_string(i), "N" + std::to_string(i % 37),
                           year(1990 + i % 3), 10);
            model.push_back(adopt(catalogue, std::move(e)));
            if (i % 7 == 0) {
                const std::size_t victim = rng() % model.size();
                ASSERT_TRUE(catalogue.remove(*model[victim], true));
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(victim));
            }
            if (i % 500 == 0) (void)walkAll(catalogue, i % 1000 == 0);
        }
        (void)walkAll(catalogue, true);
        // Remove most of what is left, so that the holes get squeezed out.
        while (model.size() > 600) {
            const std::size_t victim = rng() % model.size();
            ASSERT_TRUE(catalogue.remove(*model[victim], true));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(victim));
        }
        model.push_back(adopt(catalogue, entry("/late", "N5", year(1991))));
        std::vector<FileEntry*> expected = model;
        std::stable_sort(expected.begin(), expected.end(), [](FileEntry* a, FileEntry* b) {
            return FileEntry::catalogueLess(*a, *b);
        });
        EXPECT_EQ(catalogue.count(), expected.size());
        EXPECT_EQ(walkAll(catalogue, true), expected);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(walkAll(catalogue, false), expected);
    }
}

TEST(FileCatalogueTest, OrderOfNamesWithBytesAroundTheLettersAndAboveAscii) {
    // The walk must agree with the entry order for every byte: the neighbours of
    // A-Z and a-z, and bytes of 0x80 and above whose low seven bits look like
    // letters (they are not letters and keep their case). Lengths run across the
    // eight- and sixteen-byte marks.
    const char alphabet[] = {'@', 'A', 'Z', '[', '`', 'a', 'z', '{', '.', '\x7F',
                             '\x80', '\xC1', '\xDA', '\xE1', '\xFA', '\xFF'};
    std::mt19937 rng(11);
    FileCatalogue catalogue;
    std::vector<FileEntry*> model;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t length = 1 + rng() % 20;
        std::string name;
        for (std::size_t k = 0; k < length; ++k) name += alphabet[rng() % sizeof alphabet];
        // Every third name shares a long prefix, so that many ties need the rest.
        if (i % 3 == 0) name = "SharedPrefixOf17c" + name;
        model.push_back(adopt(catalogue, entry("/d" + std::to_string(i), name)));
    }
    std::vector<FileEntry*> expected = model;
    std::stable_sort(expected.begin(), expected.end(), [](FileEntry* a, FileEntry* b) {
        return FileEntry::catalogueLess(*a, *b);
    });
    EXPECT_EQ(walkAll(catalogue, true), expected);
}

TEST(FileCatalogueTest, BatchesOfEverySizeComeOutInStableOrder) {
    // One batch of adds is put in order at the first walk; the sizes cover the
    // short runs, their edges and uneven tails, with few names so that many
    // entries tie and must keep the order of adding.
    std::mt19937 rng(3);
    std::vector<std::size_t> sizes;
    for (std::size_t n = 0; n <= 70; ++n) sizes.push_back(n);
    for (std::size_t n : {127u, 128u, 129u, 255u, 257u, 1000u, 4097u, 6001u}) sizes.push_back(n);
    for (const std::size_t n : sizes) {
        SCOPED_TRACE(n);
        FileCatalogue catalogue;
        std::vector<FileEntry*> model;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string name = "Name" + std::to_string(rng() % 9) + (rng() % 2 ? ".TXT" : ".txt");
            model.push_back(adopt(catalogue, entry("/d" + std::to_string(i), name,
                                                   year(1990 + static_cast<int>(rng() % 2)))));
        }
        std::vector<FileEntry*> expected = model;
        std::stable_sort(expected.begin(), expected.end(), [](FileEntry* a, FileEntry* b) {
            return FileEntry::catalogueLess(*a, *b);
        });
        ASSERT_EQ(walkAll(catalogue, true), expected);
    }
}

TEST(FileCatalogueTest, ClearDestroysAndStartsOver) {
    FileCatalogue catalogue;
    adopt(catalogue, entry("/a", "x"));
    catalogue.clear(true);
    EXPECT_EQ(catalogue.count(), 0u);
    EXPECT_EQ(catalogue.find(*entry("/a", "x")), nullptr);
    adopt(catalogue, entry("/a", "x"));
    EXPECT_EQ(catalogue.count(), 1u);
}

}  // namespace
}  // namespace dw
