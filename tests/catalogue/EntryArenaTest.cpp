#include "catalogue/EntryArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace dw {
namespace {

struct Held {
    unsigned char* memory;
    std::size_t size;
    unsigned char mark;
};

// Fills a record with its own mark, so that a record that shares room with
// another, or whose block went back too early, shows up as a changed byte.
void stamp(const Held& held) {
    std::memset(held.memory, held.mark, held.size);
}

bool intact(const Held& held) {
    return std::all_of(held.memory, held.memory + held.size,
                       [&](unsigned char b) { return b == held.mark; });
}

TEST(EntryArena, RecordsStayApartAndWholeThroughReleasesInAnyOrder) {
    std::mt19937 rng(5);
    std::vector<Held> held;
    // Several blocks' worth of records of the sizes entries have (a record
    // plus a name), a few as large as the longest name allows.
    auto allocateSome = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const std::size_t size = i % 997 == 0 ? 65536 + 64 : 40 + rng() % 260;
            auto* memory = static_cast<unsigned char*>(EntryArena::allocate(size));
            ASSERT_NE(memory, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % EntryArena::Alignment, 0u);
            held.push_back({memory, size, static_cast<unsigned char>(rng())});
            stamp(held.back());
        }
    };
    allocateSome(30000);
    // Release a random half, then make more records in the room that is left
    // or in new blocks.
    std::shuffle(held.begin(), held.end(), rng);
    for (std::size_t i = 0; i < held.size() / 2; ++i) EntryArena::release(held[i].memory);
    held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(held.size() / 2));
    allocateSome(20000);
    for (const Held& h : held) ASSERT_TRUE(intact(h));
    // Everything goes, oldest first, then everything that is new comes back.
    for (const Held& h : held) EntryArena::release(h.memory);
    held.clear();
    allocateSome(5000);
    for (const Held& h : held) ASSERT_TRUE(intact(h));
    for (const Held& h : held) EntryArena::release(h.memory);
}

TEST(EntryArena, ARecordLargerThanABlockIsRefused) {
    EXPECT_EQ(EntryArena::allocate(std::size_t{64} << 20), nullptr);
}

}  // namespace
}  // namespace dw
