/*
 * Tests StoreRead's Map. A read that was made gives f's result and leaves the source as it was. An
 * unread one stays unread without calling f. A temporary read moves its value into f, which lets a
 * move-only unique_ptr through.
 */
#include "store/StoreRead.h"

#include <QList>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

TEST(StoreRead, MapGivesWhatItMakesOfAReadThatWasMade)
{
    const StoreRead<std::map<qint32, bool>> deals(std::map<qint32, bool>{{3, true}, {7, false}});
    const StoreRead<qint32> count = deals.Map([](const std::map<qint32, bool>& read) { return qint32(read.size()); });
    ASSERT_TRUE(count.IsRead());
    EXPECT_EQ(count.Value(), 2);
    // The read mapped is left as it was.
    EXPECT_EQ(deals.Value().size(), 2u);
}

TEST(StoreRead, MapOfAReadThatWasNotMadeIsNotMadeAndDoesNotRun)
{
    int runs = 0;
    const StoreRead<QList<qint32>> unread = StoreRead<QList<qint32>>::Unread();
    const StoreRead<bool> mapped = unread.Map([&runs](const QList<qint32>& read) {
        ++runs;
        return read.isEmpty();
    });
    EXPECT_FALSE(mapped.IsRead());
    // ValueOr gives its fallback whenever nothing was read, so this true comes from the fallback,
    // not from f.
    EXPECT_EQ(mapped.ValueOr(true), true);
    // Counting runs proves f was never called, which the unread result alone would not show.
    EXPECT_EQ(runs, 0);
}

TEST(StoreRead, MapOfATemporaryReadHandsOverItsValue)
{
    // A value that cannot be copied reaches f only by being moved.
    auto make = [] { return StoreRead<std::unique_ptr<int>>(std::make_unique<int>(5)); };
    const StoreRead<int> value = make().Map([](std::unique_ptr<int> held) { return *held + 1; });
    EXPECT_EQ(value, 6);
    const StoreRead<int> none =
        StoreRead<std::unique_ptr<int>>::Unread().Map([](std::unique_ptr<int> held) { return *held; });
    EXPECT_FALSE(none.IsRead());
}

} // namespace
