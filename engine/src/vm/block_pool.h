// vm/block_pool: the memory the heap's objects live in.
//
// Every object is one block: its header and its fields or elements together.
// Small blocks (up to MAX_POOLED bytes) come from large chunks, carved in
// size classes of 8 bytes, and go back to their class's free list when
// released; that saves malloc's per-block header and rounding, which for the
// small objects games keep by the thousand would cost a third of the object.
// Larger blocks come from calloc directly. Blocks never move.
//
// A block from take() is zero-filled and 8-byte aligned. give_back() must get
// the same size that take() was given. Chunks are returned to the system
// only when the pool is destroyed. Thread: one owner; nothing here locks.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace zrv {

class BlockPool {
public:
    static constexpr std::size_t GRAIN = 8;
    static constexpr std::size_t MAX_POOLED = 256;
    static constexpr std::size_t CHUNK_SIZE = std::size_t(256) << 10;

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    BlockPool(BlockPool&& other) noexcept;
    BlockPool& operator=(BlockPool&& other) noexcept;
    ~BlockPool();

    // A zero-filled block of at least `bytes` bytes (at least GRAIN).
    // Running out of memory throws std::bad_alloc.
    void* take(std::size_t bytes);
    void give_back(void* block, std::size_t bytes);

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static std::size_t class_of(std::size_t bytes) { return (bytes + GRAIN - 1) / GRAIN; }
    void* carve(std::size_t rounded);
    void release_all();

    std::array<FreeBlock*, MAX_POOLED / GRAIN + 1> m_free {};
    std::vector<void*> m_chunks;
    char* m_cursor = nullptr;  // unused rest of the newest chunk
    char* m_end = nullptr;
};

} // namespace zrv
