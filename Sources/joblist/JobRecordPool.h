// The records of the job list's rows, kept in blocks of many.
#pragma once

#include "joblist/JobItemInfo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A list of thousands of jobs makes its records without an allocation each and without a table to find them by;
// a record let go of is taken again by the next row. Records stay where they are until the pool goes.
class JobRecordPool {
public:
    JobRecordPool() = default;
    JobRecordPool(const JobRecordPool&) = delete;
    JobRecordPool& operator=(const JobRecordPool&) = delete;

    // A new record: every number 0 and every flag false.
    JobItemInfo* New();
    // Lets go of a record handed out; anything else (null, freed already, not from this pool) is left alone.
    void Free(const JobItemInfo* record);
    // Whether the record was handed out and is not freed.
    bool Holds(const JobItemInfo* record) const;
    // Room for count more records taken at once, so that a fill of that many rows allocates one block.
    void Reserve(size_t count);
    size_t Size() const { return m_live; }

    template <class Visit> void ForEach(Visit visit)
    {
        for (const Block& block : m_blocks) {
            for (size_t n = 0; n < block.used; ++n) {
                if (block.live[n])
                    visit(*Slot(block, n));
            }
        }
    }

private:
    struct Block {
        std::unique_ptr<unsigned char[]> storage; // room for capacity records, made as they are taken
        std::unique_ptr<bool[]> live;
        size_t capacity = 0;
        size_t used = 0;
    };
    static constexpr size_t kBlockRecords = 512;

    static JobItemInfo* Slot(const Block& block, size_t n)
    {
        return reinterpret_cast<JobItemInfo*>(block.storage.get()) + n;
    }
    void AddBlock(size_t capacity);
    // The block and the index of the record in it; false when the record is not in any block's used part.
    bool Find(const JobItemInfo* record, size_t& block, size_t& index) const;

    std::vector<Block> m_blocks;
    std::vector<JobItemInfo*> m_free;
    size_t m_live = 0;
};
