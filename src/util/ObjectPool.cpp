#include "util/ObjectPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define QUILLON_POOL_MMAP 1
#endif

#if defined(__linux__) && defined(__GLIBC__) && __has_include(<malloc.h>) && \
    __has_include(<unistd.h>)
#include <malloc.h>
#include <unistd.h>
#define QUILLON_HEAP_ADVICE 1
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
    // The objects made next to the model's take room on the main heap at about the same pace.
    ProgramHeap::GrowInLargeSteps();
    ProgramHeap::AdviseNewPart();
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

// The heap is left alone where its allocator differs (other systems, and builds that check memory
// errors, whose allocator keeps its own heap) and where the system has no huge pages.
#if defined(QUILLON_HEAP_ADVICE) && defined(QUILLON_POOL_MMAP) && defined(MADV_HUGEPAGE) && \
    !defined(QUILLON_POOL_CHECKED)

namespace {

std::atomic_flag g_heapGrowsInSteps;
// The end of the advised part (0 until the heap grows in steps), and whether a thread advises.
std::atomic<std::uintptr_t> g_advisedEnd{0};
std::atomic_flag g_advising;

std::uintptr_t PageBytes() {
    static const auto bytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

std::uintptr_t CurrentBreak() {
    void* end = sbrk(0);
    return end == reinterpret_cast<void*>(-1) ? 0 : reinterpret_cast<std::uintptr_t>(end);
}

} // namespace

const bool ProgramHeap::kAdvised = true;

void ProgramHeap::GrowInLargeSteps() noexcept {
    if (g_heapGrowsInSteps.test_and_set(std::memory_order_relaxed))
        return;
    // Each growth adds this much room beyond the request; freed room at the top goes back to
    // the system only beyond twice as much, so a model that is freed and built again does not
    // make the heap shrink and grow each time. Blocks up to a step come from the heap too (the
    // allocator would otherwise map each block above 128 KiB on its own, in small pages).
    mallopt(M_TOP_PAD, static_cast<int>(kGrowthBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kGrowthBytes));
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kGrowthBytes));
    // The heap from here on is advised; what lies below is in use already.
    const std::uintptr_t page = PageBytes();
    std::uintptr_t none = 0;
    g_advisedEnd.compare_exchange_strong(none, (CurrentBreak() + page - 1) & ~(page - 1),
                                         std::memory_order_relaxed);
    // A first step of room, advised before anything touches it: what a program reads before its
    // model takes the pool's first chunk lands there. The room is only reserved, not used, until
    // blocks are carved from it.
    if (void* room = std::malloc(kGrowthBytes - (std::size_t{4} << 20)))
        std::free(room);
    AdviseNewPart();
}

void ProgramHeap::AdviseNewPart() noexcept {
    // One thread advises at a time; one that comes meanwhile leaves the new part to it.
    if (g_advising.test_and_set(std::memory_order_acquire))
        return;
    std::uintptr_t start = g_advisedEnd.load(std::memory_order_relaxed);
    // Only the pages below the break are mapped.
    const std::uintptr_t end = CurrentBreak() & ~(PageBytes() - 1);
    if (start != 0 && end != 0) {
        // A heap that shrank gave its top pages back: they lose their advice, and the part that
        // grows again needs it anew.
        if (end < start) {
            start = end;
            g_advisedEnd.store(end, std::memory_order_relaxed);
        }
        // A system without huge pages refuses the advice, which is no error: the heap keeps
        // ordinary pages and the next call tries again.
        if (end > start &&
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0)
            g_advisedEnd.store(end, std::memory_order_relaxed);
    }
    g_advising.clear(std::memory_order_release);
}

std::uintptr_t ProgramHeap::AdvisedEnd() noexcept {
    return g_advisedEnd.load(std::memory_order_relaxed);
}

std::uintptr_t ProgramHeap::End() noexcept {
    return CurrentBreak();
}

#else

const bool ProgramHeap::kAdvised = false;

void ProgramHeap::GrowInLargeSteps() noexcept {}

void ProgramHeap::AdviseNewPart() noexcept {}

std::uintptr_t ProgramHeap::AdvisedEnd() noexcept {
    return 0;
}

std::uintptr_t ProgramHeap::End() noexcept {
    return 0;
}

#endif

} // namespace quillon
