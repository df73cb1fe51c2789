// The fixed-size block pool of the XML trees: blocks handed out once at a time, and the free blocks of a thread
// that ended serving the threads after it instead of new slabs.
#include "xml/BlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// A size of its own, so that no other user of the pool in this program shares these lists.
using Pool = BlockPool<200>;
constexpr size_t kBlocks = Pool::kBlocksPerSlab * 3 / 2;

// Takes `count` blocks, fills each with its own pattern, checks that no block was handed out twice and that no
// pattern was overwritten, then frees them all.
void UseBlocks(size_t count)
{
    std::vector<void*> blocks;
    std::set<void*> distinct;
    for (size_t i = 0; i < count; ++i) {
        void* block = Pool::Allocate();
        std::memset(block, static_cast<int>(i & 0xFF), 200);
        blocks.push_back(block);
        distinct.insert(block);
    }
    EXPECT_EQ(distinct.size(), count);
    for (size_t i = 0; i < count; ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
        ASSERT_EQ(bytes[0], static_cast<unsigned char>(i & 0xFF)) << i;
        ASSERT_EQ(bytes[199], static_cast<unsigned char>(i & 0xFF)) << i;
    }
    for (void* block : blocks)
        Pool::Release(block);
}

TEST(BlockPool, ThreadsThatEndLeaveTheirBlocksToTheNextOnes)
{
    std::thread(UseBlocks, kBlocks).join();
    const size_t slabs = Pool::SlabCount();
    EXPECT_GE(slabs, 2u);
    // Each later thread takes over what the one before gave back.
    for (int round = 0; round < 4; ++round) {
        std::thread(UseBlocks, kBlocks).join();
        EXPECT_EQ(Pool::SlabCount(), slabs) << "round " << round;
    }
}

TEST(BlockPool, BlocksFreedByAnotherThreadServeThatThread)
{
    std::vector<void*> blocks;
    for (size_t i = 0; i < kBlocks; ++i)
        blocks.push_back(Pool::Allocate());
    const size_t slabs = Pool::SlabCount();
    // Freed on a thread that then ends: they join its list, and from there the shared one.
    std::thread([&blocks] {
        for (void* block : blocks)
            Pool::Release(block);
    }).join();
    std::thread(UseBlocks, kBlocks).join();
    EXPECT_EQ(Pool::SlabCount(), slabs);
}

} // namespace
