/*
 * Hands out job records from growing blocks and takes them back for reuse. New prefers the latest
 * freed slot, then the next unused one in the last block. Free, Holds and the reuse path of New
 * all turn a pointer into block and index through Find, whose cost grows with the number of
 * blocks.
 */
#include "joblist/JobRecordPool.h"

#include <new>
#include <type_traits>

static_assert(std::is_trivially_destructible_v<JobItemInfo>, "records are let go of without running a destructor");
static_assert(alignof(JobItemInfo) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "a block's storage holds records in place");

JobItemInfo* JobRecordPool::New()
{
    size_t block = 0, index = 0;
    if (!m_free.empty()) {
        Find(m_free.back(), block, index);
        m_free.pop_back();
    } else {
        if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().capacity)
            AddBlock(kBlockRecords);
        block = m_blocks.size() - 1;
        index = m_blocks[block].used++;
    }
    m_blocks[block].live[index] = true;
    ++m_live;
    return new (Slot(m_blocks[block], index)) JobItemInfo();
}

void JobRecordPool::Free(const JobItemInfo* record)
{
    size_t block = 0, index = 0;
    // The live check keeps a slot from entering m_free twice, which would hand one record to two
    // callers.
    if (!Find(record, block, index) || !m_blocks[block].live[index])
        return;
    m_blocks[block].live[index] = false;
    --m_live;
    m_free.push_back(Slot(m_blocks[block], index));
}

bool JobRecordPool::Holds(const JobItemInfo* record) const
{
    size_t block = 0, index = 0;
    return Find(record, block, index) && m_blocks[block].live[index];
}

void JobRecordPool::Reserve(size_t count)
{
    size_t room = m_free.size();
    if (!m_blocks.empty())
        room += m_blocks.back().capacity - m_blocks.back().used;
    if (room >= count)
        return;
    // The room left in the last block would be passed over: the new block takes the whole count.
    if (!m_blocks.empty() && m_blocks.back().used < m_blocks.back().capacity)
        room = m_free.size();
    // With 3 freed slots and 500 of 512 used, Reserve(100) finds room for 15, drops the 12 and
    // adds a block of 97.
    AddBlock(count - room);
}

void JobRecordPool::AddBlock(size_t capacity)
{
    Block block;
    block.storage.reset(new unsigned char[capacity * sizeof(JobItemInfo)]);
    block.live = std::make_unique<bool[]>(capacity);
    block.capacity = capacity;
    // Moving a block moves only its pointers, so records keep their addresses when m_blocks grows.
    m_blocks.push_back(std::move(block));
}

bool JobRecordPool::Find(const JobItemInfo* record, size_t& block, size_t& index) const
{
    if (!record)
        return false;
    const auto at = reinterpret_cast<uintptr_t>(record);
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const auto first = reinterpret_cast<uintptr_t>(Slot(m_blocks[b], 0));
        if (at < first || at >= first + m_blocks[b].used * sizeof(JobItemInfo))
            continue;
        // An address inside a record is no record, and no other block can contain it.
        if ((at - first) % sizeof(JobItemInfo) != 0)
            return false;
        block = b;
        index = (at - first) / sizeof(JobItemInfo);
        return true;
    }
    return false;
}
