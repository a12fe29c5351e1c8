// The card model with the pictures the build draws into the resource
// folder; skipped while the folder holds none.
#include "TestTable.h"
#include "cards/CardClass.h"
#include "cards/CardbackClass.h"
#include "cards/DeckClass.h"
#include "cards/PlaceholderClass.h"
#include "cards/StackFullMarkerClass.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QPainter>

#include <cmath>

namespace {

QSize MaskSize(int size)
{
    static const char* const masks[] = {"", "cardMask_60", "cardMask_80", "cardMask_110"};
    return Resources::Picture(QLatin1String(masks[size])).size();
}

bool HaveArtwork()
{
    return !Resources::Picture(QStringLiteral("cardMask_110")).isNull();
}

} // namespace

TEST(RealArtwork, EveryPictureOfEverySizeFitsTheCardSize)
{
    if (!HaveArtwork())
        GTEST_SKIP() << "no pictures in " << qPrintable(Resources::ResourceFolder());
    for (int size = 1; size <= 3; ++size) {
        const QSize card = MaskSize(size);
        ASSERT_FALSE(card.isEmpty()) << size;
        DeckClass deck(1, size);
        for (const CardRef& c : deck.mDeck) {
            ASSERT_FALSE(c->mPicture.isNull()) << size << " " << c->mRank << "/" << c->mSuit;
            EXPECT_EQ(QSize(c->mWidth, c->mHeight), card);
        }
        for (int back = 0; back < 4; ++back)
            EXPECT_EQ(CardbackClass(back, size).mPicture.size(), card) << back;
        for (int kind = 0; kind <= 17; ++kind) {
            PlaceholderClass p(kind, size);
            p.SetContrast(QColor(0, 0x70, 0x20));
            ASSERT_FALSE(p.mPicture.isNull()) << kind;
            int shown = 0, hidden = 0;
            for (int y = 0; y < p.mHeight; ++y)
                for (int x = 0; x < p.mWidth; ++x)
                    (qAlpha(p.mPicture.pixel(x, y)) > 128 ? shown : hidden) += 1;
            EXPECT_GT(shown, 0) << kind;
            EXPECT_GT(hidden, 0) << kind;
        }
        EXPECT_FALSE(StackFullMarkerClass(size).mPicture.isNull());
    }
}

TEST(RealArtwork, FannedColumnDrawsWithoutLeavingTheCardsCorners)
{
    if (!HaveArtwork())
        GTEST_SKIP() << "no pictures in " << qPrintable(Resources::ResourceFolder());
    TestTable table(500, 700);
    table.mDeck = std::make_unique<DeckClass>(1, 3);
    table.mDeck->Shuffle(1);
    StackRef column = table.CreateStack(0);
    column->mPosX = 20;
    column->mPosY = 20;
    column->mFaceDownDisplaceY = 0.07;
    column->mFaceUpDisplaceY = 0.26;
    for (int i = 0; i < 8; ++i) {
        CardRef c = table.mDeck->DrawCard();
        c->mFace = i < 3 ? 2 : 1;
        column->AddCard(c);
    }
    StackRef empty = table.CreateStack(1);
    empty->mPosX = 250;
    empty->mPosY = 20;
    table.DrawAll();
    // Left of the column and inside the empty stack's outline the table
    // shows; the cards cover their column.
    EXPECT_EQ(table.BufferPixel(10, 100), TestTable::Background().rgb());
    const CardClass* top = column->mTopCard.get();
    EXPECT_NE(table.BufferPixel(top->mPosX + top->mWidth / 2, top->mPosY + top->mHeight / 2),
              TestTable::Background().rgb());
}

// A fanned column of face-down and face-up cards at every ratio from 1 to 3
// and every card size: each strip a card draws shows its picture's device
// pixels, put where the ratio puts them, over what lay below; the quick
// paths of the surface (opaque rows copied over an erased area, the fill
// left for later) give exactly what drawing every strip plainly gives.
TEST(RealArtwork, FannedColumnsShowEveryStripAsItsPictureAtEveryRatio)
{
    if (!HaveArtwork())
        GTEST_SKIP() << "no pictures in " << qPrintable(Resources::ResourceFolder());
    for (int size = 1; size <= 3; ++size) {
        for (qreal ratio = 1.0; ratio <= 3.0; ratio += 0.25) {
            SCOPED_TRACE(QStringLiteral("size %1 at %2").arg(size).arg(ratio).toStdString());
            TestTable table(300, 420, size, ratio);
            ASSERT_EQ(table.BufferPixelRatio(), ratio);
            StackRef column = table.CreateStack(0);
            column->mPosX = 21;
            column->mPosY = 13;
            column->mFaceDownDisplaceY = 0.07;
            column->mFaceUpDisplaceY = 0.26;
            QHash<qint64, QImage> pictures{{table.mCardback->mPicture.cacheKey(), table.mCardback->mPicture}};
            for (int i = 0; i < 7; ++i) {
                CardRef c = std::make_shared<CardClass>(13 - i, 1 + i % 4, size);
                c->mFace = i < 5 ? 2 : 1;
                column->AddCard(c);
                pictures.insert(c->mPicture.cacheKey(), c->mPicture);
            }
            table.DrawAll(); // a first drawing, then the one that counts
            table.mRecording = true;
            table.DrawAll();
            const QImage& buffer = table.Buffer();

            // Every strip drawn plainly: its picture's pixels from where its
            // logical edges fall (outwards) onto the device pixels of its
            // picture's origin.
            QImage expected(buffer.size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(TestTable::Background());
            QPainter painter(&expected);
            ASSERT_FALSE(table.mPieces.empty());
            for (const TestTable::Piece& piece : table.mPieces) {
                const QImage picture = pictures.value(piece.picture);
                ASSERT_FALSE(picture.isNull());
                const RectClass& s = piece.source;
                const QPoint left(int(std::floor(s.mPosX * ratio + 1e-6)), int(std::floor(s.mPosY * ratio + 1e-6)));
                const QPoint right(int(std::ceil((s.mPosX + s.mWidth) * ratio - 1e-6)),
                                   int(std::ceil((s.mPosY + s.mHeight) * ratio - 1e-6)));
                const QRect part = QRect(left, right - QPoint(1, 1)) & picture.rect();
                const QPoint origin(int(std::floor((piece.x - s.mPosX) * ratio)),
                                    int(std::floor((piece.y - s.mPosY) * ratio)));
                painter.drawImage(part.translated(origin), picture, part);
            }
            painter.end();
            if (buffer == expected)
                continue;
            int unlike = 0;
            for (int y = 0; y < buffer.height(); ++y)
                for (int x = 0; x < buffer.width(); ++x)
                    if (buffer.pixel(x, y) != expected.pixel(x, y))
                        ++unlike;
            ADD_FAILURE() << unlike << " device pixels differ";
        }
    }
}
