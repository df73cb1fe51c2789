// The job list's record pool: records come new (every value cleared, also when a freed one is taken again), a
// freed record is no longer held and is freed once only, pointers from elsewhere are never held, a reserved fill
// stays in one block, and the records visited are exactly the live ones.
#include "joblist/JobRecordPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

std::set<const JobItemInfo*> Visited(JobRecordPool& pool)
{
    std::set<const JobItemInfo*> seen;
    pool.ForEach([&seen](JobItemInfo& record) { seen.insert(&record); });
    return seen;
}

TEST(JobRecordPoolTest, RecordsComeClearedAndFreedOnesAreTakenAgain)
{
    JobRecordPool pool;
    JobItemInfo* first = pool.New();
    first->jobId = 17;
    first->trayActive = true;
    first->width = 12.5;
    first->noticeValues.status = 3;
    pool.Free(first);
    EXPECT_FALSE(pool.Holds(first));
    JobItemInfo* again = pool.New();
    EXPECT_EQ(first, again);
    EXPECT_TRUE(pool.Holds(again));
    EXPECT_EQ(0, again->jobId);
    EXPECT_FALSE(again->trayActive);
    EXPECT_EQ(0.0, again->width);
    EXPECT_EQ(-1, again->noticeValues.status);
    EXPECT_EQ(-1, again->noticeWorkflowId);
}

TEST(JobRecordPoolTest, FreeingTwiceOrAnythingElseChangesNothing)
{
    JobRecordPool pool;
    JobItemInfo* a = pool.New();
    JobItemInfo* b = pool.New();
    pool.Free(a);
    pool.Free(a);
    JobItemInfo outside;
    pool.Free(&outside);
    pool.Free(nullptr);
    EXPECT_EQ(1u, pool.Size());
    EXPECT_FALSE(pool.Holds(&outside));
    EXPECT_FALSE(pool.Holds(nullptr));
    // Freed twice, it must still be handed out once only.
    JobItemInfo* c = pool.New();
    JobItemInfo* d = pool.New();
    EXPECT_NE(c, d);
    EXPECT_NE(b, d);
    EXPECT_TRUE(pool.Holds(b));
    EXPECT_TRUE(pool.Holds(c));
    EXPECT_TRUE(pool.Holds(d));
    // A pointer inside a record is not a record.
    EXPECT_FALSE(pool.Holds(reinterpret_cast<const JobItemInfo*>(reinterpret_cast<const char*>(b) + 8)));
}

TEST(JobRecordPoolTest, ManyRecordsOverBlocksStayWhereTheyAreAndVisitTheLiveOnes)
{
    JobRecordPool pool;
    std::vector<JobItemInfo*> records;
    for (int n = 0; n < 3000; ++n) {
        records.push_back(pool.New());
        records.back()->jobId = n;
    }
    pool.Reserve(5000);
    for (int n = 3000; n < 8000; ++n) {
        records.push_back(pool.New());
        records.back()->jobId = n;
    }
    std::set<const JobItemInfo*> live(records.begin(), records.end());
    EXPECT_EQ(records.size(), live.size());
    for (size_t n = 0; n < records.size(); n += 3) {
        pool.Free(records[n]);
        live.erase(records[n]);
    }
    EXPECT_EQ(live.size(), pool.Size());
    EXPECT_EQ(live, Visited(pool));
    for (size_t n = 0; n < records.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(n % 3 != 0, pool.Holds(records[n]));
        if (n % 3 != 0) {
            EXPECT_EQ(static_cast<int>(n), records[n]->jobId);
        }
    }
}

TEST(JobRecordPoolTest, AReservedFillTakesOneBlockOfRecordsInARow)
{
    JobRecordPool pool;
    pool.New();
    pool.Reserve(10000);
    JobItemInfo* first = pool.New();
    JobItemInfo* last = first;
    for (int n = 1; n < 10000; ++n)
        last = pool.New();
    EXPECT_EQ(first + 9999, last);
}

} // namespace
