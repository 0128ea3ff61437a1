#include "util/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace quillon;

namespace {

std::uintptr_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(SizeClassPool, GivesEverySizeAnAlignedBlockOfItsOwn) {
    SizeClassPool pool;
    // Two blocks of every size, so blocks of one class sit next to each other as well as next
    // to blocks of other classes and of other alignments.
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t size = 1; size <= SizeClassPool::kLargest; ++size) {
            auto* block = static_cast<unsigned char*>(pool.Allocate(size));
            SCOPED_TRACE(size);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(Address(block) % (size % 16 == 0 ? 16 : 8), 0u);
            std::memset(block, static_cast<int>(size % 251), size);
            blocks.emplace_back(block, size);
        }
    }
    // A block that overlapped another would have lost some of its bytes to it.
    for (auto [block, size] : blocks) {
        SCOPED_TRACE(size);
        const auto expected = static_cast<unsigned char>(size % 251);
        EXPECT_TRUE(
            std::all_of(block, block + size, [&](unsigned char b) { return b == expected; }));
    }
    for (auto [block, size] : blocks)
        pool.Free(block, size);
}

TEST(SizeClassPool, ReusesAFreedBlockForTheSameSizeClassOnly) {
    SizeClassPool pool;
    void* forty = pool.Allocate(40);
    pool.Free(forty, 40);
    EXPECT_NE(pool.Allocate(48), forty) << "a 40-byte block cannot hold 48 bytes";
    EXPECT_NE(pool.Allocate(32), forty) << "a 32-byte request has a class of its own";
    EXPECT_EQ(pool.Allocate(33), forty) << "33 to 40 bytes share the class of 40";
    // A pool that took its blocks back in the wrong class would hand a small block out for a
    // larger object.
    void* big = pool.Allocate(112);
    void* small = pool.Allocate(48);
    pool.Free(big, 112);
    pool.Free(small, 48);
    EXPECT_EQ(pool.Allocate(112), big);
    EXPECT_EQ(pool.Allocate(48), small);
}

TEST(SizeClassPool, MakingAndFreeingManyBlocksKeepsReusingTheFirstChunks) {
    SizeClassPool pool;
    const std::size_t sizes[] = {40, 56, 64, 88, 96, 112, 120, 664};
    std::size_t reserved = 0, carved = 0;
    for (int round = 0; round < 20; ++round) {
        std::vector<std::pair<void*, std::size_t>> blocks;
        for (int i = 0; i < 20000; ++i) {
            const std::size_t size = sizes[i % std::size(sizes)];
            blocks.emplace_back(pool.Allocate(size), size);
        }
        // Freed in another order than made, as closing a project frees its modules.
        std::reverse(blocks.begin(), blocks.begin() + blocks.size() / 2);
        for (auto [block, size] : blocks)
            pool.Free(block, size);
        SCOPED_TRACE(round);
        if (round == 0) {
            reserved = pool.ReservedBytes();
            carved = pool.CarvedBytes();
            EXPECT_GT(reserved, SizeClassPool::kChunkBytes) << "the blocks take several chunks";
        } else {
            EXPECT_EQ(pool.ReservedBytes(), reserved);
            EXPECT_EQ(pool.CarvedBytes(), carved) << "every block came from a free list";
        }
    }
}

TEST(SizeClassPool, LeavesEmptyAndLargeRequestsToOperatorNew) {
    SizeClassPool pool;
    void* empty = pool.Allocate(0);
    void* other = pool.Allocate(0);
    void* large = pool.Allocate(SizeClassPool::kLargest + 1);
    EXPECT_NE(empty, other) << "every object has an address of its own";
    EXPECT_EQ(Address(large) % 16, 0u);
    std::memset(large, 1, SizeClassPool::kLargest + 1);
    EXPECT_EQ(pool.ReservedBytes(), 0u);
    pool.Free(empty, 0);
    pool.Free(other, 0);
    pool.Free(large, SizeClassPool::kLargest + 1);
    pool.Free(nullptr, 40);
    EXPECT_EQ(pool.ReservedBytes(), 0u);
}

TEST(SizeClassPool, ThreadsNeverShareABlock) {
    SizeClassPool pool;
    constexpr int kThreads = 4;
    std::atomic<int> damaged{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &damaged, t] {
            // Each thread keeps a few blocks alive, stamped with its number and a count, and
            // checks the stamp before it frees one: a block handed to two threads at once, or
            // a free list broken by two threads at once, shows as a changed stamp or a crash.
            constexpr int kLive = 16;
            std::vector<std::pair<std::uint64_t*, std::size_t>> live(kLive, {nullptr, 0});
            for (int i = 0; i < 50000; ++i) {
                auto& [block, size] = live[i % kLive];
                if (block) {
                    if (block[0] != static_cast<std::uint64_t>(t) ||
                        block[size / 8 - 1] != static_cast<std::uint64_t>(i - kLive))
                        ++damaged;
                    pool.Free(block, size);
                }
                size = 16 + 8 * ((i * 7 + t) % 40);
                block = static_cast<std::uint64_t*>(pool.Allocate(size));
                block[0] = static_cast<std::uint64_t>(t);
                block[size / 8 - 1] = static_cast<std::uint64_t>(i);
            }
            for (auto [block, size] : live)
                pool.Free(block, size);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(damaged.load(), 0);
}

} // namespace

namespace {

TEST(ProgramHeap, AdvisesEachNewPartOfTheHeapUpToItsEnd) {
    ProgramHeap::GrowInLargeSteps();
    if (!ProgramHeap::kAdvised) {
        EXPECT_EQ(ProgramHeap::AdvisedEnd(), 0u);
        EXPECT_EQ(ProgramHeap::End(), 0u);
        return;
    }
    const std::uintptr_t page = 4096;
    std::uintptr_t advised = ProgramHeap::AdvisedEnd();
    ASSERT_NE(advised, 0u);
    // Blocks of 64 KiB come from the heap, which grows by several steps for them.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 2048; ++i) {
        blocks.emplace_back(new char[64 << 10]);
        blocks.back()[0] = 1;
        if (i % 64 != 0)
            continue;
        ProgramHeap::AdviseNewPart();
        SCOPED_TRACE(i);
        const std::uintptr_t now = ProgramHeap::AdvisedEnd();
        EXPECT_GE(now, advised);
        EXPECT_EQ(now % page, 0u);
        EXPECT_LE(now, ProgramHeap::End());
        // Everything below the break is advised, the room of the last step included.
        EXPECT_EQ(now, ProgramHeap::End() & ~(page - 1));
        advised = now;
    }
}

} // namespace
