/*
 * Tests ListBox, the list of lines shown over a FileCatalogue. Each test adds entries to the
 * catalogue through the fixture, appends them as lines, and then checks four things as lines come
 * and go: the running totals, each entry's Listed flag, the marks, and the caret and anchor.
 * Allocated sizes are rounded up to the fixture's 1024-byte cluster, so most expected allocated
 * totals are whole multiples of 1024.
 */
#include "listing/ListBox.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// Every test entry sits in the directory "/d"; only its name, size and attributes vary from test
// to test.
EntryPtr entry(const std::string& name, std::uint64_t size, std::uint8_t attributes = 0) {
    return FileEntry::create(SharedPath("/d"), name, size, 0x21, 0, attributes);
}

class ListBoxTest : public testing::Test {
protected:
    ListBoxTest() { catalogue.setClusterSize(1024); }
    FileEntry& add(const std::string& name, std::uint64_t size, std::uint8_t attributes = 0) {
        EntryPtr e = entry(name, size, attributes);
        // The raw pointer is taken before e is passed to the catalogue, so the test can still
        // reach the entry whatever add does with e.
        FileEntry* raw = e.get();
        EXPECT_TRUE(catalogue.add(e));
        return *raw;
    }
    FileCatalogue catalogue;
    ListBox list{catalogue};
};

TEST_F(ListBoxTest, AppendAndRemoveKeepTotalsAndListedFlag) {
    FileEntry& a = add("a", 1500);
    FileEntry& d = add("dir", 0, attr::Directory);
    FileEntry& big = add("big", 5ULL << 30);
    ASSERT_EQ(list.appendToList(a), 0u);
    ASSERT_EQ(list.appendToList(d), 1u);
    ASSERT_EQ(list.appendToList(big), 2u);
    EXPECT_TRUE(a.hasFlag(entryflag::Listed));
    EXPECT_EQ(list.totals().listedBytes, 1500u + (5ULL << 30));
    // With 1024-byte clusters, 1500 bytes take two clusters (2048), the empty directory still
    // takes one (1024), and 5 GiB is already a whole number of clusters.
    EXPECT_EQ(list.totals().listedAllocated, 2048u + 1024u + (5ULL << 30));

    list.setSelected(0, true);
    list.setSelected(1, true);
    list.setSelected(1, true);  // selecting twice counts once
    EXPECT_EQ(list.selectedCount(), 2u);
    EXPECT_EQ(list.totals().selectedAllocated, 3072u);

    list.removeFromList(1);
    EXPECT_FALSE(d.hasFlag(entryflag::Listed));
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.entryAt(1), &big);
    EXPECT_EQ(list.totals().selectedAllocated, 2048u);
    EXPECT_EQ(list.selectedCount(), 1u);
    list.removeFromList(0);
    list.removeFromList(0);
    EXPECT_EQ(list.totals().listedBytes, 0u);
    EXPECT_EQ(list.totals().listedAllocated, 0u);
    EXPECT_EQ(list.totals().selectedAllocated, 0u);
}

TEST_F(ListBoxTest, FullListRefusesAndLeavesTheEntryUnlisted) {
    list.setCapacity(1);
    FileEntry& a = add("a", 1);
    FileEntry& b = add("b", 1);
    EXPECT_TRUE(list.appendToList(a).has_value());
    // A refused append returns no line and changes neither the entry's flag nor the totals.
    EXPECT_FALSE(list.appendToList(b).has_value());
    EXPECT_FALSE(b.hasFlag(entryflag::Listed));
    EXPECT_EQ(list.totals().listedBytes, 1u);
}

TEST_F(ListBoxTest, ClearKeepsFlagsAndRemoveLinesIfKeepsOrder) {
    FileEntry* e[5];
    for (int i = 0; i < 5; ++i) {
        e[i] = &add(std::string(1, static_cast<char>('a' + i)), 100);
        list.appendToList(*e[i]);
    }
    list.setSelected(1, true);
    list.setSelected(3, true);
    EXPECT_EQ(list.removeLinesIf([&](std::size_t line) { return list.isSelected(line); }), 2u);
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.entryAt(0), e[0]);
    EXPECT_EQ(list.entryAt(1), e[2]);
    EXPECT_EQ(list.entryAt(2), e[4]);
    EXPECT_FALSE(e[1]->hasFlag(entryflag::Listed));
    EXPECT_EQ(list.totals().listedBytes, 300u);
    EXPECT_EQ(list.totals().selectedAllocated, 0u);
    EXPECT_EQ(list.selectedCount(), 0u);

    list.clearList();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_TRUE(e[0]->hasFlag(entryflag::Listed)) << "entries keep their flags";
}

TEST_F(ListBoxTest, MarkOperationsKeepTheCountAndLeaveTheTotalToTheCaller) {
    for (int i = 0; i < 8; ++i)
        list.appendToList(add(std::string(1, static_cast<char>('a' + i)), 10));
    const std::uint64_t before = list.totals().selectedAllocated;
    const std::uint64_t generation = list.generation();

    EXPECT_TRUE(list.setMark(2, true));
    EXPECT_FALSE(list.setMark(2, true));
    EXPECT_EQ(list.setMarkRange(5, 1, true), 4u) << "either order; line 2 was marked";
    EXPECT_EQ(list.selectedCount(), 5u);
    EXPECT_EQ(list.setMarkRange(4, 100, false), 2u) << "lines past the end are ignored";
    EXPECT_EQ(list.selectedLines(), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(list.firstSelected(), 1);
    EXPECT_EQ(list.countMarks(0, 2), 2u);
    EXPECT_EQ(list.setMarkRange(20, 30, true), 0u);

    EXPECT_EQ(list.setAllMarks(true), 5u);
    EXPECT_EQ(list.selectedCount(), 8u);
    EXPECT_EQ(list.setAllMarks(true), 0u);
    EXPECT_EQ(list.setAllMarks(false), 8u);
    EXPECT_EQ(list.selectedCount(), 0u);
    EXPECT_EQ(list.firstSelected(), -1);
    EXPECT_TRUE(list.selectedLines().empty());

    // Marks move the generation but leave selectedAllocated alone. setSelected below adds one
    // whole cluster for a 10-byte file.
    EXPECT_EQ(list.totals().selectedAllocated, before) << "marks alone leave the total";
    EXPECT_NE(list.generation(), generation);

    // setSelected keeps the total with the mark.
    list.setSelected(7, true);
    EXPECT_EQ(list.totals().selectedAllocated, 1024u);
    EXPECT_EQ(list.firstSelected(), 7);
}

TEST_F(ListBoxTest, CaretAndAnchorStayOnValidLinesWhenLinesGo) {
    EXPECT_EQ(list.caret(), -1);
    EXPECT_EQ(list.anchor(), -1);
    for (int i = 0; i < 6; ++i)
        list.appendToList(add(std::string(1, static_cast<char>('a' + i)), 10));
    EXPECT_EQ(list.caret(), 0) << "a list with lines always has a caret";
    list.setCaret(4);
    list.setAnchor(1);
    list.setCaret(6);  // beyond the end: ignored
    EXPECT_EQ(list.caret(), 4);

    list.removeFromList(2);  // above both: they move up with their lines
    EXPECT_EQ(list.caret(), 3);
    EXPECT_EQ(list.anchor(), 1);
    list.removeFromList(3);  // the caret's own line: the next line takes its place
    EXPECT_EQ(list.caret(), 3);
    EXPECT_EQ(list.entryAt(3)->name(), "f");
    list.removeFromList(3);  // the last line: the caret goes to the new last line
    EXPECT_EQ(list.caret(), 2);

    // a b d; remove b and d in one pass: the anchor's line goes, the caret's too.
    list.setCaret(2);
    EXPECT_EQ(list.removeLinesIf([](std::size_t line) { return line >= 1; }), 2u);
    EXPECT_EQ(list.caret(), 0);
    EXPECT_EQ(list.anchor(), 0);

    list.removeFromList(0);
    // With no lines left, the caret and anchor are -1 again, as they were before the first append.
    EXPECT_EQ(list.caret(), -1);
    EXPECT_EQ(list.anchor(), -1);

    list.appendToList(add("x", 1));
    list.appendToList(add("y", 1));
    list.setCaret(1);
    list.clearList();
    EXPECT_EQ(list.caret(), -1);
    EXPECT_EQ(list.anchor(), -1);
}

}  // namespace
}  // namespace dw
