/*
 * Checks that a handle, a slot index with a generation, finds its item until that item is removed
 * and never finds a later one in the same slot. Add returns the handle together with the item, and
 * the other calls look the handle up. A removed slot is used again under a higher generation until
 * its last one is spent. Items stay where they are in memory while the pool grows.
 */
#include "engine/core/HandlePool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

using ThingId = Handle<struct ThingTag>;
using OtherId = Handle<struct OtherTag>;

}  // namespace

TEST(HandlePool, TheNullHandleNamesNothing) {
    HandlePool<ThingId, int> pool;
    const ThingId first = pool.Add(7).handle;
    EXPECT_TRUE(ThingId{}.IsNull());
    EXPECT_FALSE(first.IsNull()) << "the first slot is index 0, still not null";
    EXPECT_EQ(ThingId{}.Key(), 0u);
    EXPECT_EQ(pool.Find(ThingId{}), nullptr);
    EXPECT_FALSE(pool.IsStale(ThingId{})) << "null is not stale";
    EXPECT_FALSE(pool.Remove(ThingId{}));
    EXPECT_EQ(pool.Count(), 1u);
    static_assert(!std::is_convertible_v<ThingId, OtherId>, "tags keep kinds of handles apart");
}

TEST(HandlePool, AHandleIsStaleOnceItsItemIsRemoved) {
    HandlePool<ThingId, std::string> pool;
    const ThingId a = pool.Add("a").handle;
    const ThingId b = pool.Add("b").handle;
    ASSERT_NE(a, b);
    EXPECT_EQ(*pool.Find(b), "b");
    EXPECT_TRUE(pool.Remove(a));
    EXPECT_FALSE(pool.Contains(a));
    EXPECT_TRUE(pool.IsStale(a));
    EXPECT_FALSE(pool.Remove(a)) << "a second remove changes nothing";
    EXPECT_EQ(pool.Count(), 1u);
    const ThingId c = pool.Add("c").handle;
    EXPECT_EQ(c.index, a.index) << "the slot is reused";
    EXPECT_EQ(pool.Find(a), nullptr) << "by a new generation";
    EXPECT_EQ(*pool.Find(c), "c");
    // Unlike null, a handle that names a slot the pool never had counts as stale.
    EXPECT_TRUE(pool.IsStale(ThingId{99, 1})) << "never issued";
}

TEST(HandlePool, FiveThousandReusesOfOneSlotNeverMatchAnOldHandle) {
    HandlePool<ThingId, int> pool;
    std::vector<ThingId> old;
    for (int i = 0; i < 5000; ++i) {
        const ThingId h = pool.Add(i).handle;
        // The slot is freed before the next Add, so the pool never needs a second one.
        ASSERT_EQ(h.index, 0u);
        old.push_back(h);
        pool.Remove(h);
    }
    const ThingId live = pool.Add(-1).handle;
    EXPECT_EQ(live.index, 0u);
    for (const ThingId h : old)
        ASSERT_EQ(pool.Find(h), nullptr) << fmt::format("{}", h);
    EXPECT_EQ(std::set<ThingId>(old.begin(), old.end()).size(), old.size()) << "all different";
}

TEST(HandlePool, ASlotRetiresAtItsLastGenerationInsteadOfWrapping) {
    // The argument is the last generation a slot may reach. Slot 0 is issued with generations 1, 2
    // and 3, and the fourth Add opens slot 1 at generation 1.
    HandlePool<ThingId, int> pool(3);
    std::vector<ThingId> issued;
    for (int i = 0; i < 3; ++i) {
        issued.push_back(pool.Add(i).handle);
        pool.Remove(issued.back());
    }
    EXPECT_EQ(issued.back().generation, 3u);
    const ThingId next = pool.Add(3).handle;
    EXPECT_EQ(next.index, 1u) << "slot 0 is retired: a new slot is taken";
    EXPECT_EQ(next.generation, 1u);
    for (const ThingId h : issued)
        EXPECT_EQ(pool.Find(h), nullptr);
    EXPECT_EQ(pool.Count(), 1u);
}

TEST(HandlePool, ItemsKeepTheirAddressWhileThePoolGrows) {
    HandlePool<ThingId, std::unique_ptr<int>> pool;
    const auto [first, item] = pool.Add(std::make_unique<int>(1));
    // The name item refers to the element inside the pool, which is why its address can be
    // compared with what Find returns later.
    const std::unique_ptr<int>* address = &item;
    for (int i = 0; i < 10000; ++i)
        pool.Add(std::make_unique<int>(i));
    EXPECT_EQ(pool.Find(first), address);
    EXPECT_EQ(*item, 1);
}

TEST(HandlePool, VisitsLiveItemsInSlotOrderWithTheirHandles) {
    HandlePool<ThingId, int> pool;
    const ThingId a = pool.Add(10).handle;
    const ThingId b = pool.Add(20).handle;
    const ThingId c = pool.Add(30).handle;
    // Leaves a gap in the middle that both ways of visiting have to skip.
    pool.Remove(b);
    std::vector<int> items;
    for (int& item : pool)
        items.push_back(item);
    EXPECT_EQ(items, (std::vector<int>{10, 30}));
    std::vector<ThingId> handles;
    // Goes through a const pool to cover the read-only visit.
    std::as_const(pool).ForEach([&](ThingId h, const int&) { handles.push_back(h); });
    EXPECT_EQ(handles, (std::vector<ThingId>{a, c}));
}

TEST(Handle, IsHashableComparableAndPrintable) {
    const ThingId a{1, 2}, b{1, 3}, c{2, 1};
    EXPECT_LT(a, b);
    EXPECT_LT(b, c) << "ordered by index first";
    EXPECT_EQ(std::unordered_set<ThingId>({a, b, c, a}).size(), 3u);
    // The key holds both index and generation, so the handle can be rebuilt from it.
    EXPECT_EQ(ThingId::FromKey(b.Key()), b);
    EXPECT_EQ(fmt::format("{}", b), "1:3");
}
