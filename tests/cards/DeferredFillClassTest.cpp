#include "cards/DeferredFillClass.h"

#include <gtest/gtest.h>

namespace {

// A buffer of 100 x 60 device pixels in the background colour.
class DeferredFill : public ::testing::Test
{
protected:
    DeferredFill() { fill.Reset(QRect(0, 0, 100, 60)); }
    DeferredFillClass fill;
};

TEST_F(DeferredFill, ANewBufferHasNothingToFillAndAnEraseOfItNeedsNothing)
{
    EXPECT_FALSE(fill.HasPending());
    fill.Erase(QRect(10, 10, 30, 20));
    EXPECT_FALSE(fill.HasPending()) << "it holds the background already";
    EXPECT_TRUE(fill.TakeFill().isEmpty());
}

TEST_F(DeferredFill, AnEraseOverADrawingIsPendingUntilTaken)
{
    fill.Drawn(QRect(10, 10, 30, 20));
    fill.Erase(QRect(0, 0, 100, 60));
    EXPECT_TRUE(fill.HasPending());
    EXPECT_TRUE(fill.MayBePending(QRect(20, 20, 1, 1)));
    EXPECT_FALSE(fill.MayBePending(QRect(60, 40, 5, 5)));
    // Taken a part at a time: what is taken is filled and known from then on.
    EXPECT_EQ(fill.TakeFill(QRect(0, 0, 20, 60)), QRegion(QRect(10, 10, 10, 20)));
    EXPECT_EQ(fill.TakeFill(), QRegion(QRect(20, 10, 20, 20)));
    EXPECT_FALSE(fill.HasPending());
    fill.Erase(QRect(0, 0, 100, 60));
    EXPECT_FALSE(fill.HasPending());
}

TEST_F(DeferredFill, OpaqueRowsCopiedOverAPendingAreaNeedNoFill)
{
    fill.Drawn(QRect(0, 0, 50, 60));
    fill.Erase(QRect(0, 0, 100, 60));
    // A card's strips, drawn one below the other, opaque all across.
    for (int y = 0; y < 60; y += 6) {
        fill.Cover(QRect(5, y, 30, 6));
        fill.Drawn(QRect(5, y, 30, 6));
    }
    EXPECT_EQ(fill.TakeFill(), QRegion(QRect(0, 0, 5, 60)) + QRegion(QRect(35, 0, 15, 60)));
    // What the strips cover is no longer known to be background.
    fill.Erase(QRect(0, 0, 100, 60));
    EXPECT_EQ(fill.TakeFill(), QRegion(QRect(5, 0, 30, 60)));
}

TEST_F(DeferredFill, ANewColourOrANewBufferForgetsWhatWasKnown)
{
    fill.ForgetBackground();
    fill.Erase(QRect(0, 0, 10, 10));
    EXPECT_EQ(fill.TakeFill(), QRegion(QRect(0, 0, 10, 10)));
    fill.Erase(QRect(0, 0, 20, 10));
    EXPECT_EQ(fill.TakeFill(), QRegion(QRect(10, 0, 10, 10)));

    fill.Reset(QRect()); // ratio 1: nothing kept
    fill.Erase(QRect(0, 0, 10, 10));
    EXPECT_EQ(fill.TakeFill(), QRegion(QRect(0, 0, 10, 10)));
    fill.Reset(QRect(0, 0, 100, 60));
    fill.Erase(QRect(0, 0, 10, 10));
    EXPECT_FALSE(fill.HasPending());
}

} // namespace
