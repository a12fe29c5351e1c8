/*
 * Loads a card's face picture, tests points against the card, links it to a stack, draws it and
 * compares rank and suit codes. The constructor runs Constructor, which puts the card face up at
 * (0, 0) and calls SetPicture for the picture and the size's corner and shadow offsets. Draw
 * combines those offsets with the next card in the chain and the holding stack's fan to choose
 * which part of the picture goes into Globals::gDrawingSurface. Every wrapping rank step shares
 * IsWrappedHigherThan.
 */
#include "cards/CardClass.h"

#include "cards/BufferedCanvasClass.h"
#include "cards/CardPictures.h"
#include "cards/CardTableInterface.h"
#include "cards/CardbackClass.h"
#include "cards/CardsGlobals.h"
#include "cards/StackClass.h"
#include "resources/Resources.h"

CardClass::CardClass(int rank, int suit, int size)
{
    Constructor(rank, suit, size);
}

void CardClass::Constructor(int rank, int suit, int size)
{
    mRank = rank;
    mSuit = suit;
    mPosX = 0;
    mPosY = 0;
    mFace = 1;
    SetPicture(rank, suit, size);
    mStackID = 0;
    mStackOrder = 0;
    // The weak back-reference is cleared, so a card belongs to no stack until SetStack is called.
    mStack.reset();
}

bool CardClass::SetPicture(int rank, int suit, int size)
{
    // clang-format off
    switch (size) {
    case 3: mOffsetCornerCurve = 10; mOffsetShadow = 5; break;
    case 2: mOffsetCornerCurve = 8; mOffsetShadow = 4; break;
    case 1: mOffsetCornerCurve = 5; mOffsetShadow = 3; break;
    default: return false;
    }
    // clang-format on
    if (suit < 1 || suit > 4 || rank < 1 || rank > 13)
        return false;
    // Rank 10, suit 1, size 2 gives "card10C_80", and rank 13, suit 4, size 3 gives "cardKS".
    const QString name = QStringLiteral("card") + CardPictures::RankLetters(rank) + CardPictures::SuitLetter(suit)
                         + CardPictures::FaceSuffix(size);
    QImage picture = CardPictures::Picture(name);
    if (picture.isNull())
        return false;
    mPicture = picture;
    // Width and height come from the picture's logical size, not its pixel dimensions, and hit
    // testing and fanning use them.
    const QSize logicalSize = Resources::LogicalSize(picture);
    mWidth = logicalSize.width();
    mHeight = logicalSize.height();
    return true;
}

bool CardClass::IsPointInside(int x, int y) const
{
    return RectClass(mPosX, mPosY, mWidth, mHeight).IsPointInside(x, y);
}

void CardClass::SetStack(const StackRef& stack)
{
    // A null stack is ignored, so the old link and mStackID stay.
    if (!stack)
        return;
    mStack = stack;
    mStackID = stack->mStackID;
}

void CardClass::Draw()
{
    BufferedCanvasClass* surface = Globals::gDrawingSurface;
    if (!surface)
        return;

    QImage picture;
    if (mFace == 1) {
        picture = mPicture;
    } else if (Globals::gCardTable) {
        if (CardbackClass* back = Globals::gCardTable->GetCardback())
            picture = back->mPicture;
    }
    if (picture.isNull())
        return;

    const CardClass* next = mNextCard.get();
    int w = mWidth;
    int h = mHeight;
    // Only the strip that the next card leaves uncovered, plus the corner curve, is drawn. For
    // example, width 71 with the next card 20 pixels to the right and curve 8 gives w = 28.
    if (next && next->mPosX != mPosX)
        w = std::abs(next->mPosX - mPosX) + mOffsetCornerCurve;
    // With the next card 15 pixels lower and curve 5, h = 15 + 5 = 20.
    if (next && next->mPosY != mPosY)
        h = std::abs(next->mPosY - mPosY) + mOffsetCornerCurve;

    bool vertical = false;
    bool horizontal = false;
    if (const StackRef stack = mStack.lock()) {
        // A stack's bottom card always draws its plain rectangle. Other cards use two strips when
        // the stack fans, and a vertical fan is checked before a horizontal one.
        if (stack->mBottomCard.get() != this) {
            if (stack->mFaceDownDisplaceY != 0.0 || stack->mFaceUpDisplaceY != 0.0)
                vertical = true;
            else if (stack->mFaceDownDisplaceX != 0.0 || stack->mFaceUpDisplaceX != 0.0)
                horizontal = true;
        }
    }

    const int shadow = mOffsetShadow;
    const int curve = mOffsetCornerCurve;
    if (vertical) {
        // The first curve rows are copied with shadow pixels left off each side, and the rest is
        // copied at full width from row curve down. Size 3, for example, trims 5 pixels per side
        // from the top 10 rows.
        surface->DrawPictureRect(picture, mPosX + shadow, mPosY, RectClass(shadow, 0, w - 2 * shadow, curve));
        surface->DrawPictureRect(picture, mPosX, mPosY + curve, RectClass(0, curve, w, h - curve));
    } else if (horizontal) {
        // This is the horizontal counterpart: the first curve columns lose shadow pixels at top
        // and bottom, and the rest is copied at full height.
        surface->DrawPictureRect(picture, mPosX, mPosY + shadow, RectClass(0, shadow, curve, h - 2 * shadow));
        surface->DrawPictureRect(picture, mPosX + curve, mPosY, RectClass(curve, 0, w - curve, h));
    } else {
        surface->DrawPictureRect(picture, mPosX, mPosY, RectClass(0, 0, w, h));
    }
}

bool CardClass::IsSameColorAs(const CardClass* other) const
{
    if (!other)
        return false;
    if (IsRedSuit(mSuit))
        return IsRedSuit(other->mSuit);
    // Black means suit 1 or 4, so an other card with a suit code outside 1..4 matches no card.
    return other->mSuit == 1 || other->mSuit == 4;
}

bool CardClass::IsKingHigherThan(const CardClass* other) const
{
    if (!other)
        return false;
    // Queen (12) on jack (11) is true. An ace never counts as above a king.
    return mRank != 1 && other->mRank != 13 && mRank == other->mRank + 1;
}

bool CardClass::IsSameSuitAs(const CardClass* other) const
{
    return other && mSuit == other->mSuit;
}

bool CardClass::IsAceHigherThan(const CardClass* other) const
{
    if (!other)
        return false;
    if (mRank == 1 && other->mRank == 13)
        return true;
    // Ace (1) above king (13) is true, and 2 on ace is false because the ace is high here.
    return mRank != 2 && other->mRank != 1 && mRank == other->mRank + 1;
}

bool CardClass::IsWrappedHigherThan(const CardClass* other, int step) const
{
    if (!other)
        return false;
    // The rank step wraps from king to ace. Step 1 on king 13: (13 + 0) % 13 = 0, so ace 1. Step 4
    // on jack 11: 14 % 13 = 1, so 2. The extra + 13 and % 13 keep the value in 0..12 when the sum
    // is negative.
    return mRank == ((other->mRank + step - 1) % 13 + 13) % 13 + 1;
}

bool CardClass::IsConsecutiveHigherThan(const CardClass* other) const
{
    return IsWrappedHigherThan(other, 1);
}

bool CardClass::IsByTwosHigherThan(const CardClass* other) const
{
    return IsWrappedHigherThan(other, 2);
}

bool CardClass::IsSameRankAs(const CardClass* other) const
{
    return other && mRank == other->mRank;
}

bool CardClass::IsByThreesHigherThan(const CardClass* other) const
{
    return IsWrappedHigherThan(other, 3);
}

bool CardClass::IsByFoursHigherThan(const CardClass* other) const
{
    return IsWrappedHigherThan(other, 4);
}
