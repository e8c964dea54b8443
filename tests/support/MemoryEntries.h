#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "listing/ListPipeline.h"
#include "listing/ListState.h"

namespace dw::test {

// Where entries made in memory claim to be. Nothing is on disk there: tests of
// what is done with a list, rather than of how a tree is read, list these.
inline const std::string MemoryRoot = "/in-memory";

// One entry made in memory: its path below MemoryRoot ("sub/e.tmp"), its size
// and its attribute byte.
struct MemoryEntry {
    std::string path;
    std::uint64_t size = 0;
    std::uint8_t attributes = 0;
};

// Replaces the catalogue with these entries, as a scan of MemoryRoot would have
// found them in this order, all of one date and time on 512-byte allocation
// units; then lists them in listMode as a list command does after its scan.
// The builder's outcome.
ListOutcome listInMemory(ListState& state, ListPipeline& pipeline, std::uint16_t listMode,
                 const std::vector<MemoryEntry>& entries);

}  // namespace dw::test
