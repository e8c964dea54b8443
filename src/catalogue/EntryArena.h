#pragma once
#include <cstddef>

namespace dw {

// Where file entries live. A scan makes a million small records that mostly go
// together (a new scan clears them all), so they are cut from large blocks
// instead of one heap allocation each: no per-record header or rounding, and a
// million adds cost a million pointer bumps. A block goes back to the system
// when the last record in it is released; a record released alone leaves its
// room unused until then. One thread only, like the catalogue.
//
// Builds under AddressSanitizer hand each record to the heap, so that a record
// used after its release is still caught.
class EntryArena {
public:
    // Every record starts at a multiple of this.
    static constexpr std::size_t Alignment = alignof(void*) > alignof(long long) ? alignof(void*)
                                                                                 : alignof(long long);

    // No record is larger (an entry with the longest name is far smaller).
    static constexpr std::size_t LargestRecord = (std::size_t{1} << 20) - 64;

    // Room for a record of bytes bytes; nullptr when memory runs out or bytes
    // is above LargestRecord.
    static void* allocate(std::size_t bytes) noexcept;
    // Gives back room from allocate.
    static void release(void* memory) noexcept;
};

}  // namespace dw
