#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quillon {

// Storage for many small objects of sizes known to their deleter: blocks in size classes of 8
// bytes, carved one after the other from large chunks and kept on a free list per class when
// given back, so that a block costs a few instructions, carries no header and the objects made
// together lie together. Chunks stay with the pool until it goes; blocks go back to their class
// and serve the next objects of that size. Safe to use from several threads.
class SizeClassPool {
public:
    // The size classes step by this many bytes.
    static constexpr std::size_t kGranularity = 8;
    // Larger blocks come from the global operator new.
    static constexpr std::size_t kLargest = 1024;
    // The size of the chunks the pool takes from the system, and their alignment.
    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;

    constexpr SizeClassPool() = default;
    // Gives the chunks back to the system: every block must have been freed (or be unused).
    ~SizeClassPool();
    SizeClassPool(const SizeClassPool&) = delete;
    SizeClassPool& operator=(const SizeClassPool&) = delete;

    // A block of at least size bytes, aligned to 16 bytes when size is a multiple of 16 and to 8
    // otherwise (what any type of that size needs); throws std::bad_alloc when the system has
    // no memory left. Freed with Free and the same size.
    void* Allocate(std::size_t size);

    // Takes back a block that Allocate gave for the same size.
    void Free(void* block, std::size_t size) noexcept;

    // The bytes the pool holds from the system in chunks.
    std::size_t ReservedBytes() const;

    // The bytes of those chunks that are carved into blocks (with the padding between blocks and
    // the ends of full chunks): constant while every block comes from a free list.
    std::size_t CarvedBytes() const;

private:
    // A free block: the first word links to the next free block of its class.
    struct FreeBlock {
        FreeBlock* next;
    };
    // A chunk: the first bytes link to the chunk taken before it.
    struct Chunk {
        Chunk* previous;
    };
    // Class i holds blocks of (i + 1) * kGranularity bytes.
    static constexpr std::size_t kClasses = kLargest / kGranularity;

    // Holds the pool for the calling thread until Unlock, waiting while another holds it.
    void Lock() const noexcept {
        if (m_busy.test_and_set(std::memory_order_acquire))
            WaitAndLock();
    }
    [[gnu::noinline]] void WaitAndLock() const noexcept;
    void Unlock() const noexcept { m_busy.clear(std::memory_order_release); }
    // Takes a new chunk and carves a block of bytes from its start; called with the pool held,
    // which it releases.
    void* CarveFromNewChunk(std::size_t bytes);

    mutable std::atomic_flag m_busy;
    FreeBlock* m_free[kClasses] = {};
    // The part of the current chunk not carved yet.
    std::uintptr_t m_next = 0;
    std::uintptr_t m_end = 0;
    Chunk* m_chunks = nullptr;
    std::size_t m_reserved = 0;
};

// The storage of the model's objects (properties, elements and rows), which it makes by the
// hundred thousand and frees all together: a SizeClassPool that lives until the program ends, so
// objects freed during exit still find it. Builds that check memory errors pass every block to
// the global operator new and delete instead, so freed objects stay poisoned.
struct ModelStorage {
    // True when the blocks come from the pool, false when they come from operator new.
    static const bool kPooled;

    // A block for an object of size bytes; throws std::bad_alloc.
    static void* Allocate(std::size_t size);

    // Takes back the block of an object of size bytes that Allocate gave.
    static void Free(void* block, std::size_t size) noexcept;

    // The bytes the model's pool holds from the system (0 when it is not used).
    static std::size_t ReservedBytes();

    // The bytes of the model's pool that are carved into blocks (0 when it is not used).
    static std::size_t CarvedBytes();
};

// The program's main heap, where the objects outside the pool (texts, vectors, tables, the parsed
// document) live. Where the system allows it, it grows in steps of kGrowthBytes and asks for huge
// pages on each new part of it, so that a large model touches a few thousand pages instead of
// tens of thousands; elsewhere, and in builds that check memory errors, nothing changes.
struct ProgramHeap {
    // The room the heap takes beyond each request that makes it grow.
    static constexpr std::size_t kGrowthBytes = std::size_t{32} << 20;

    // True when the heap can grow in large steps and be advised (Linux with its C library).
    static const bool kAdvised;

    // Makes the heap grow in large steps from now on; once is enough, later calls do nothing.
    // The model's pool calls it with its first chunk; a program calls it at start-up to cover
    // what it allocates before.
    static void GrowInLargeSteps() noexcept;

    // Asks for huge pages on the part of the heap between the end advised last and the current
    // end of the heap, so that most of the room a step added is advised before it is touched;
    // the heap below the end at the first GrowInLargeSteps is left as it is. Cheap when the
    // heap has not grown. The pool calls it with each new chunk.
    static void AdviseNewPart() noexcept;

    // The end of the part advised so far (0 before GrowInLargeSteps or without advice): page-
    // aligned, never beyond the end of the heap as last seen, and it only grows while the heap
    // does not shrink.
    static std::uintptr_t AdvisedEnd() noexcept;

    // The current end of the heap (0 without advice).
    static std::uintptr_t End() noexcept;
};

} // namespace quillon
