#include "catalogue/EntryArena.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace dw {

#if defined(__SANITIZE_ADDRESS__)

void* EntryArena::allocate(std::size_t bytes) noexcept {
    if (bytes > LargestRecord) return nullptr;
    return ::operator new(bytes, std::nothrow);
}

void EntryArena::release(void* memory) noexcept {
    ::operator delete(memory);
}

#else

namespace {
// Blocks are aligned to their own size, so the block of a record is found by
// rounding its address down.
constexpr std::size_t BlockSize = std::size_t{1} << 20;
constexpr std::size_t Alignment = EntryArena::Alignment;

struct Block {
    std::size_t live = 0;  // records not yet released
};
constexpr std::size_t FirstRecord = (sizeof(Block) + Alignment - 1) & ~(Alignment - 1);

Block* current = nullptr;
std::size_t used = 0;  // bytes of current handed out, header included

Block* blockOf(void* memory) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(memory) & ~(BlockSize - 1));
}
}  // namespace

void* EntryArena::allocate(std::size_t bytes) noexcept {
    static_assert(LargestRecord <= BlockSize - FirstRecord);
    if (bytes > LargestRecord) return nullptr;
    bytes = (bytes + Alignment - 1) & ~(Alignment - 1);
    if (current == nullptr || used + bytes > BlockSize) {
        void* memory = std::aligned_alloc(BlockSize, BlockSize);
        if (memory == nullptr) return nullptr;
        Block* fresh = new (memory) Block;
        // The full block is done with; if nothing in it is still held it can
        // go at once.
        if (current != nullptr && current->live == 0) std::free(current);
        current = fresh;
        used = FirstRecord;
    }
    void* record = reinterpret_cast<char*>(current) + used;
    used += bytes;
    ++current->live;
    return record;
}

void EntryArena::release(void* memory) noexcept {
    if (memory == nullptr) return;
    Block* block = blockOf(memory);
    if (--block->live == 0 && block != current) std::free(block);
}

#endif

}  // namespace dw
