#include "util/ObjectPool.h"

#include <cstdint>
#include <new>
#include <thread>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define QUILLON_POOL_MMAP 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUILLON_POOL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLON_POOL_CHECKED 1
#endif
#endif

namespace quillon {

namespace {

// The first bytes of a chunk hold its link; blocks start after them, aligned to 16.
constexpr std::size_t kChunkHeader = 16;

#ifdef QUILLON_POOL_MMAP

char* AlignUp(char* p, std::size_t alignment) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return p + ((alignment - address % alignment) % alignment);
}

void* MapAligned() {
    constexpr std::size_t size = SizeClassPool::kChunkBytes;
    // The system places a new mapping next to the last one, so after the first chunk a mapping
    // of exactly one chunk is mostly aligned already; otherwise map twice as much and trim.
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    if (reinterpret_cast<std::uintptr_t>(p) % size == 0)
        return p;
    munmap(p, size);
    p = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    char* start = static_cast<char*>(p);
    char* aligned = AlignUp(start, size);
    if (aligned > start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    char* end = start + 2 * size;
    if (end > aligned + size)
        munmap(aligned + size, static_cast<std::size_t>(end - (aligned + size)));
    return aligned;
}

void* TakeChunk() {
    void* chunk = MapAligned();
#ifdef MADV_HUGEPAGE
    // Huge pages spare the faults and translation misses of a model of several hundred MB; a
    // system without them keeps ordinary pages, which is no error.
    madvise(chunk, SizeClassPool::kChunkBytes, MADV_HUGEPAGE);
#endif
    return chunk;
}

void GiveBackChunk(void* chunk) {
    munmap(chunk, SizeClassPool::kChunkBytes);
}

#else

void* TakeChunk() {
    return ::operator new (SizeClassPool::kChunkBytes,
                           std::align_val_t{SizeClassPool::kChunkBytes});
}

void GiveBackChunk(void* chunk) {
    ::operator delete (chunk, std::align_val_t{SizeClassPool::kChunkBytes});
}

#endif

} // namespace

void SizeClassPool::WaitAndLock() const noexcept {
    // A block is taken or given back in a few instructions, so a waiting thread spins, and
    // yields only while another thread maps a chunk.
    do {
        while (m_busy.test(std::memory_order_relaxed))
            std::this_thread::yield();
    } while (m_busy.test_and_set(std::memory_order_acquire));
}

SizeClassPool::~SizeClassPool() {
    while (m_chunks) {
        Chunk* previous = m_chunks->previous;
        GiveBackChunk(m_chunks);
        m_chunks = previous;
    }
}

void* SizeClassPool::Allocate(std::size_t size) {
    // One comparison sends both the empty and the large requests to operator new.
    const std::size_t index = (size - 1) / kGranularity;
    if (index >= kClasses)
        return ::operator new(size);
    Lock();
    if (FreeBlock* block = m_free[index]) {
        m_free[index] = block->next;
        Unlock();
        return block;
    }
    const std::size_t bytes = (index + 1) * kGranularity;
    // A type whose size is a multiple of 16 may need 16-byte alignment; no other type needs
    // more than the 8 that every block start has.
    const std::uintptr_t mask = 7 | (~bytes & 8);
    // Neither rounding passes the chunk's end, which is aligned to the chunk size.
    const std::uintptr_t block = (m_next + mask) & ~mask;
    if (m_end - block >= bytes) {
        m_next = block + bytes;
        Unlock();
        return reinterpret_cast<void*>(block);
    }
    return CarveFromNewChunk(bytes);
}

void SizeClassPool::Free(void* block, std::size_t size) noexcept {
    if (!block)
        return;
    const std::size_t index = (size - 1) / kGranularity;
    if (index >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    Lock();
    freed->next = m_free[index];
    m_free[index] = freed;
    Unlock();
}

void* SizeClassPool::CarveFromNewChunk(std::size_t bytes) {
    // Called with the pool held: the threads that wait meanwhile yield.
    Chunk* chunk;
    try {
        chunk = static_cast<Chunk*>(TakeChunk());
    } catch (...) {
        Unlock();
        throw;
    }
    chunk->previous = m_chunks;
    m_chunks = chunk;
    m_reserved += kChunkBytes;
    const auto start = reinterpret_cast<std::uintptr_t>(chunk);
    m_next = start + kChunkHeader + bytes;
    m_end = start + kChunkBytes;
    Unlock();
    return reinterpret_cast<void*>(start + kChunkHeader);
}

std::size_t SizeClassPool::ReservedBytes() const {
    Lock();
    const std::size_t reserved = m_reserved;
    Unlock();
    return reserved;
}

std::size_t SizeClassPool::CarvedBytes() const {
    Lock();
    const std::size_t carved = m_reserved - (m_end - m_next);
    Unlock();
    return carved;
}

namespace {

// The model's pool, made before any other object (constant initialisation) and never destroyed:
// objects freed by destructors of other statics at exit still find it.
union ModelPool {
    constexpr ModelPool() : pool() {}
    ~ModelPool() {}
    SizeClassPool pool;
};
constinit ModelPool g_modelPool;

} // namespace

#ifdef QUILLON_POOL_CHECKED

const bool ModelStorage::kPooled = false;

void* ModelStorage::Allocate(std::size_t size) {
    return ::operator new(size);
}

void ModelStorage::Free(void* block, std::size_t size) noexcept {
    ::operator delete(block, size);
}

#else

const bool ModelStorage::kPooled = true;

void* ModelStorage::Allocate(std::size_t size) {
    return g_modelPool.pool.Allocate(size);
}

void ModelStorage::Free(void* block, std::size_t size) noexcept {
    g_modelPool.pool.Free(block, size);
}

#endif

std::size_t ModelStorage::ReservedBytes() {
    return g_modelPool.pool.ReservedBytes();
}

std::size_t ModelStorage::CarvedBytes() {
    return g_modelPool.pool.CarvedBytes();
}

} // namespace quillon
