/*
 * Builds a catalogue from entries made in memory, keeps the list's totals as a scan would, then
 * runs the pipeline's list step over the result and returns its outcome.
 */
#include "support/MemoryEntries.h"

#include <gtest/gtest.h>

#include "platform/DosDateTime.h"

namespace dw::test {

ListOutcome listInMemory(ListState& state, ListPipeline& pipeline, std::uint16_t listMode,
                 const std::vector<MemoryEntry>& entries) {
    // List, catalogue and totals are all cleared first, so nothing from an earlier list remains in
    // the counts.
    state.list.clearList();
    state.catalogue.clear(true);
    state.list.resetAllTotals();
    // The same 512 is passed to allocatedSize below, so the allocated total agrees with the
    // catalogue's cluster size.
    state.catalogue.setClusterSize(512);
    state.scanPath = MemoryRoot;
    state.entriesHidden = false;
    state.currentMode = listMode;
    state.catalogue.setListMode(listMode);

    const std::uint16_t date = packDosDate(1995, 6, 1);
    const std::uint16_t time = packDosTime(10, 0, 0);
    for (const MemoryEntry& m : entries) {
        const std::size_t slash = m.path.rfind('/');
        const std::string directory =
            slash == std::string::npos ? MemoryRoot : MemoryRoot + "/" + m.path.substr(0, slash);
        const std::string name = slash == std::string::npos ? m.path : m.path.substr(slash + 1);
        EntryPtr entry =
            FileEntry::create(SharedPath(directory), name, m.size, date, time, m.attributes);
        const std::uint64_t allocated = entry->allocatedSize(512);
        // When add refuses an entry, it is reported as given twice and kept out of the totals.
        if (!state.catalogue.add(entry)) {
            ADD_FAILURE() << m.path << " is given twice";
            continue;
        }
        state.list.totals().totalBytes += m.size;
        state.list.totals().totalAllocated += allocated;
    }
    return pipeline.generateList(true);
}

}  // namespace dw::test
