#pragma once

// A small table for card-model tests: a drawing surface that answers the
// card model's questions, as the real table does, and registers itself in
// the card model's globals while it lives. It can record the pictures drawn,
// and it can act as on a screen of any device pixel ratio (SetPixelRatio).

#include "cards/BufferedCanvasClass.h"
#include "cards/CardClass.h"
#include "cards/CardPictures.h"
#include "cards/CardTableInterface.h"
#include "cards/CardbackClass.h"
#include "cards/CardsGlobals.h"
#include "cards/DeckClass.h"
#include "cards/DragStackClass.h"
#include "cards/PlaceholderClass.h"
#include "cards/StackClass.h"
#include "cards/StackFullMarkerClass.h"
#include "support/FakeCardPictures.h"

#include <QtMath>

#include <memory>
#include <vector>

class TestTable : public BufferedCanvasClass, public CardTableInterface
{
public:
    struct Piece
    {
        qint64 picture; // cacheKey of the picture drawn
        int x, y;
        RectClass source;
        bool operator==(const Piece&) const = default;
    };

    static QColor Background() { return QColor(0x10, 0x70, 0x30); }

    // `ratio` > 0: as on a screen of that device pixel ratio; the table is
    // then the card model's drawing surface before it takes any picture.
    TestTable(int width, int height, int cardSize = 3, qreal ratio = 0) : mCardSize(cardSize), mRatio(ratio)
    {
        if (ratio > 0) {
            Globals::gDrawingSurface = this;
            Globals::gCardTable = this;
        }
        resize(width, height);
        SetBackgroundColor(Background());
        InitializeBuffer();
        mCardback = std::make_unique<CardbackClass>(0, cardSize);
        mStackFullMarker = std::make_unique<StackFullMarkerClass>(cardSize);
        for (int kind = 0; kind < 20; ++kind) {
            mPlaceholders.push_back(std::make_unique<PlaceholderClass>(kind, cardSize));
            mPlaceholders.back()->SetContrast(Background());
        }
        Globals::gDrawingSurface = this;
        Globals::gCardTable = this;
    }

    ~TestTable() override
    {
        mDragStack.reset();
        for (const StackRef& s : mStacks)
            s->Destroy();
        Globals::gDrawingSurface = nullptr;
        Globals::gCardTable = nullptr;
    }

    // --- CardTableInterface
    int TableWidth() const override { return width(); }
    int TableHeight() const override { return height(); }
    int GetCardWidth() const override { return FakeCardPictures::CardSize(mCardSize).width(); }
    int GetCardHeight() const override { return FakeCardPictures::CardSize(mCardSize).height(); }
    DragStackClass* GetDragStack() const override { return mDragStack.get(); }
    StackFullMarkerClass* GetStackFullMarker() const override { return mStackFullMarker.get(); }
    CardbackClass* GetCardback() const override { return mCardback.get(); }
    DeckClass* GetDeck() const override { return mDeck.get(); }
    int GetGameNumber() const override { return mGameNumber; }
    void AnimateDragStack(int x, int y) override
    {
        // One step straight to the end, as a slide of no duration does.
        mDragStack->SetPosition(x, y);
        mDragStack->Draw();
        FlipBuffer();
    }

    // As on a screen of that device pixel ratio from now on: a new buffer,
    // and the pictures taken again, as when the window goes to that screen.
    void SetPixelRatio(qreal ratio)
    {
        mRatio = ratio;
        InitializeBuffer();
    }
    int mPixelRatioChanges = 0;

    // --- recording
    void DrawPicture(const QImage& picture, int x, int y) override
    {
        if (mRecording)
            mPieces.push_back({picture.cacheKey(), x, y, RectClass(0, 0, picture.width(), picture.height())});
        BufferedCanvasClass::DrawPicture(picture, x, y);
    }
    void DrawPictureRect(const QImage& picture, int x, int y, const RectClass& source) override
    {
        if (mRecording)
            mPieces.push_back({picture.cacheKey(), x, y, source});
        BufferedCanvasClass::DrawPictureRect(picture, x, y, source);
    }

    // --- what the real table does around the card model
    StackRef CreateStack(int kind)
    {
        auto stack = std::make_shared<StackClass>();
        stack->SetPlaceholder(mPlaceholders[kind].get());
        stack->mStackID = int(mStacks.size());
        mStacks.push_back(stack);
        return stack;
    }

    // Erases the whole buffer and draws every stack (not the drag stack).
    void DrawAll()
    {
        EraseRect(0, 0, width(), height());
        for (const StackRef& s : mStacks)
            s->Draw();
    }

    // The lift: the run from card up goes into a new drag stack; the table
    // is redrawn without it and the background under it saved.
    void Lift(const CardRef& card, int pressX, int pressY)
    {
        card->GetStack()->Erase();
        mDragStack = std::make_shared<DragStackClass>();
        mDragStack->SetPlaceholder(mPlaceholders[18].get());
        mDragStack->mStackID = -1;
        mDragStack->mGrabPosX = pressX - card->mPosX;
        mDragStack->mGrabPosY = pressY - card->mPosY;
        mDragStack->AddCard(card);
        DrawAll();
        mDragStack->CreateBuffer();
        mDragStack->SetBuffer();
    }

    // A drag step to the pointer.
    void DragTo(int x, int y)
    {
        mDragStack->SetPositionFromGrabPosition(x, y);
        mDragStack->Draw();
        FlipBuffer();
    }

    // The drop onto target (or back to the source when target is null),
    // then the drag stack released, as the table's mouse-up does.
    void Drop(const StackRef& target)
    {
        if (target) {
            int x = 0, y = 0;
            target->GetNextTopCardPosition(x, y);
            AnimateDragStack(x, y);
            target->AddCard(mDragStack->mBottomCard);
        } else {
            mDragStack->ReturnToStack();
        }
        mDragStack->Destructor();
        mDragStack.reset();
    }

    int mCardSize;
    qreal mRatio;
    int mGameNumber = 1;
    std::unique_ptr<DeckClass> mDeck;
    DragStackRef mDragStack;
    std::unique_ptr<CardbackClass> mCardback;
    std::unique_ptr<StackFullMarkerClass> mStackFullMarker;
    std::vector<std::unique_ptr<PlaceholderClass>> mPlaceholders;
    std::vector<StackRef> mStacks;
    bool mRecording = false;
    std::vector<Piece> mPieces;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        if (mRatio > 0 && metric == PdmDevicePixelRatio)
            return qCeil(mRatio);
        if (mRatio > 0 && metric == PdmDevicePixelRatioScaled)
            return qRound(mRatio * devicePixelRatioFScale());
        return BufferedCanvasClass::metric(metric);
    }

    // Every picture again at the new ratio, by the table's own road.
    void Event_PixelRatioChanged() override
    {
        ++mPixelRatioChanges;
        CardPictures::TakeAllAgain(mDeck.get(), mCardback.get(), mStackFullMarker.get(), mPlaceholders, mCardSize);
    }
};
