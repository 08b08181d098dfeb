// vm/block_pool: size-class chunks for small blocks, calloc for the rest.
#include "vm/block_pool.h"

#include "common/sanitizer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(ZRV_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
// A released block stays poisoned until it is handed out again, so that a
// use through a stale pointer is still caught under AddressSanitizer.
#define ZRV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZRV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZRV_POISON(p, n) ((void)(p), (void)(n))
#define ZRV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace zrv {

BlockPool::BlockPool(BlockPool&& other) noexcept
    : m_free(std::exchange(other.m_free, {})), m_chunks(std::move(other.m_chunks)),
      m_cursor(std::exchange(other.m_cursor, nullptr)), m_end(std::exchange(other.m_end, nullptr))
{
    other.m_chunks.clear();
}

BlockPool& BlockPool::operator=(BlockPool&& other) noexcept
{
    if (this != &other) {
        release_all();
        m_free = std::exchange(other.m_free, {});
        m_chunks = std::move(other.m_chunks);
        other.m_chunks.clear();
        m_cursor = std::exchange(other.m_cursor, nullptr);
        m_end = std::exchange(other.m_end, nullptr);
    }
    return *this;
}

BlockPool::~BlockPool()
{
    release_all();
}

void BlockPool::release_all()
{
    for (void* chunk : m_chunks) {
        ZRV_UNPOISON(chunk, CHUNK_SIZE);
        std::free(chunk);
    }
    m_chunks.clear();
    m_free = {};
    m_cursor = m_end = nullptr;
}

void* BlockPool::carve(std::size_t rounded)
{
    if (std::size_t(m_end - m_cursor) < rounded) {
        // The tail of the old chunk is too small for this class; it is
        // given to the free list of the class it fits, so nothing is lost.
        if (std::size_t left = std::size_t(m_end - m_cursor); left >= GRAIN)
            give_back(m_cursor, left);
        void* chunk = std::malloc(CHUNK_SIZE);
        if (!chunk)
            throw std::bad_alloc();
        m_chunks.push_back(chunk);
        m_cursor = static_cast<char*>(chunk);
        m_end = m_cursor + CHUNK_SIZE;
        ZRV_POISON(chunk, CHUNK_SIZE);
    }
    void* block = m_cursor;
    m_cursor += rounded;
    return block;
}

void* BlockPool::take(std::size_t bytes)
{
    const std::size_t k = class_of(bytes < GRAIN ? GRAIN : bytes);
    if (k * GRAIN > MAX_POOLED) {
        void* p = std::calloc(k * GRAIN, 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void* block;
    if (FreeBlock* f = m_free[k]) {
        ZRV_UNPOISON(f, sizeof(FreeBlock));
        m_free[k] = f->next;
        block = f;
    } else {
        block = carve(k * GRAIN);
    }
    ZRV_UNPOISON(block, k * GRAIN);
    std::memset(block, 0, k * GRAIN);
    return block;
}

void BlockPool::give_back(void* block, std::size_t bytes)
{
    const std::size_t k = class_of(bytes < GRAIN ? GRAIN : bytes);
    if (k * GRAIN > MAX_POOLED) {
        std::free(block);
        return;
    }
    ZRV_UNPOISON(block, sizeof(FreeBlock));
    FreeBlock* f = static_cast<FreeBlock*>(block);
    f->next = m_free[k];
    m_free[k] = f;
    ZRV_POISON(block, k * GRAIN);
}

} // namespace zrv
