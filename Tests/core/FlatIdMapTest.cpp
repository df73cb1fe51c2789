// The flat id map answers as a standard map would through every mix of adds, changes and erases: also when the
// ids crowd into one run of slots, when a run wraps around the end of the array, and across growth. An erase
// that left a gap in a run would make a later look-up of an id behind the gap miss it.
#include "Platform/containers/FlatIdMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

template <typename Key>
void ExpectSame(const FlatIdMap<Key, int>& map, const std::unordered_map<Key, int>& wanted, const std::vector<Key>& ids)
{
    ASSERT_EQ(map.Size(), wanted.size());
    for (const Key id : ids) {
        const auto it = wanted.find(id);
        const int* value = map.Find(id);
        if (it == wanted.end()) {
            EXPECT_EQ(value, nullptr) << "id " << id << " has no value";
        } else {
            ASSERT_NE(value, nullptr) << "id " << id << " lost";
            EXPECT_EQ(*value, it->second) << "id " << id;
        }
    }
}

// Random adds, changes and erases over a set of ids, checked against the standard map after every step.
template <typename Key> void RunAgainstStandardMap(const std::vector<Key>& ids, unsigned seed)
{
    FlatIdMap<Key, int> map;
    std::unordered_map<Key, int> wanted;
    std::mt19937 random(seed);
    for (int step = 0; step < 6000; ++step) {
        const Key id = ids[random() % ids.size()];
        const int value = static_cast<int>(random() % 1000);
        if (random() % 3 == 0) {
            EXPECT_EQ(map.Erase(id), wanted.erase(id) == 1) << "erase of id " << id;
        } else {
            map.Set(id, value);
            wanted[id] = value;
        }
        ExpectSame(map, wanted, ids);
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(FlatIdMapTest, AnswersAsAStandardMapThroughAddsChangesAndErases)
{
    struct Case {
        const char* name;
        std::vector<int> ids;
    };
    std::vector<Case> cases;
    {
        Case numbered { "numbered tickets", {} };
        for (int id = 1; id <= 300; ++id)
            numbered.ids.push_back(id);
        cases.push_back(numbered);
    }
    {
        // Ids whose low bits agree: the multiplicative hash must still spread them.
        Case strided { "ids a power of two apart", {} };
        for (int n = 0; n < 200; ++n)
            strided.ids.push_back(n << 16);
        cases.push_back(strided);
    }
    {
        Case signs { "negative, zero and extreme ids", { -1, 0, 1, -2, INT32_MIN, INT32_MAX, 42, -42 } };
        cases.push_back(signs);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunAgainstStandardMap(c.ids, 5);
    }
}

TEST(FlatIdMapTest, WideKeysAnswerAsAStandardMap)
{
    // Kind in the high half, id in the low one, as the ticket store keys its tickets.
    std::vector<uint64_t> keys;
    for (uint64_t kind = 0; kind < 6; ++kind) {
        for (uint64_t id = 0; id < 60; ++id)
            keys.push_back(kind << 32 | id);
    }
    RunAgainstStandardMap(keys, 9);
}

TEST(FlatIdMapTest, EveryIdOfACrowdedRunIsFoundAfterErasesInsideIt)
{
    // Enough ids that runs of occupied slots form and wrap around the end of the array; each erase of one
    // id of a run is followed by a look-up of every other one.
    FlatIdMap<int, int> map;
    std::vector<int> ids;
    for (int id = 0; id < 31; ++id) {
        map.Set(id * 64, id);
        ids.push_back(id * 64);
    }
    for (size_t gone = 0; gone < ids.size(); gone += 2) {
        ASSERT_TRUE(map.Erase(ids[gone]));
        EXPECT_FALSE(map.Erase(ids[gone])) << "an id erased twice";
        for (size_t n = 0; n < ids.size(); ++n) {
            const bool erased = n % 2 == 0 && n <= gone;
            EXPECT_EQ(map.Contains(ids[n]), !erased) << "id " << ids[n] << " after erasing " << ids[gone];
        }
    }
}

TEST(FlatIdMapTest, AnEmptyOrClearedMapFindsNothingAndTakesNewIds)
{
    FlatIdMap<int, int> map;
    EXPECT_EQ(map.Find(3), nullptr);
    EXPECT_FALSE(map.Erase(3));
    map.Set(3, 30);
    map.Set(3, 31);
    ASSERT_NE(map.Find(3), nullptr);
    EXPECT_EQ(*map.Find(3), 31);
    EXPECT_EQ(map.Size(), 1u);
    map.Clear();
    EXPECT_EQ(map.Find(3), nullptr);
    EXPECT_EQ(map.Size(), 0u);
    map.Set(4, 40);
    EXPECT_EQ(*map.Find(4), 40);
}

// Room made ahead, in an empty map and in one that holds ids (whose slots it moves), loses nothing and still
// answers as a standard map through adds beyond it, erases included.
TEST(FlatIdMapTest, RoomMadeAheadKeepsEveryId)
{
    for (const size_t before : { size_t(0), size_t(5), size_t(300) }) {
        SCOPED_TRACE(before);
        FlatIdMap<int, int> map;
        std::unordered_map<int, int> wanted;
        std::vector<int> ids;
        const auto add = [&](int id) {
            map.Set(id, id * 3);
            wanted[id] = id * 3;
            ids.push_back(id);
        };
        for (size_t i = 0; i < before; ++i)
            add(static_cast<int>(i * 7));
        map.Reserve(0);
        map.Reserve(before + 1000);
        ExpectSame(map, wanted, ids);
        for (int i = 0; i < 1500; ++i)
            add(100000 + i);
        for (int i = 0; i < 1500; i += 3) {
            EXPECT_TRUE(map.Erase(100000 + i));
            wanted.erase(100000 + i);
        }
        ExpectSame(map, wanted, ids);
    }
}

} // namespace
