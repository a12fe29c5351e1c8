// Card sizes, stack creation and painting.
#include "EngineTestSupport.h"

#include "support/TableHarness.h"
#include "support/TestRulesClass.h"
#include "support/WaitUntil.h"

#include "cards/CardClass.h"
#include "cards/CardbackClass.h"
#include "cards/DeckClass.h"
#include "cards/PlaceholderClass.h"
#include "cards/StackClass.h"
#include "cards/StackFullMarkerClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "resources/ItemNames.h"
#include "resources/Resources.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"
#include "support/PaintLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

using namespace EngineTest;

TEST(CardSize, ChangingSizeKeepsTheGameAndIsRememberedPerGame)
{
    TableHarness::Options shown;
    shown.shown = true;
    TableHarness h(shown);
    h.Prefs().SetSaveGames(1);
    GameClass* game = h.NewGame(kKlondike, 12);
    EXPECT_EQ(h.Table().mCardSize, 3);
    EXPECT_EQ(h.Window().mCardSizeMarked, 3);
    EXPECT_EQ(h.Table().GetCardWidth(), 110);
    ASSERT_TRUE(h.DragCard(0, 2, 1));
    const QString dump = h.Dump();

    QCoreApplication::processEvents();
    const PaintLog log(&h.Table());
    h.Table().ChangeCardSize(1);
    EXPECT_EQ(h.Game(), game);
    EXPECT_EQ(h.Dump(), dump);
    EXPECT_EQ(h.UndoLevels(), 1);
    EXPECT_EQ(h.Window().mCardSizeMarked, 1);
    EXPECT_EQ(h.Table().GetCardWidth(), 60);
    EXPECT_EQ(h.Table().GetCardHeight(), 82);
    EXPECT_EQ(h.Table().mStacks[0]->mTopCard->mWidth, 60);
    EXPECT_EQ(h.Table().mCardback->mSize, 1);
    EXPECT_EQ(h.Table().Placeholder(0)->mWidth, 60);
    EXPECT_EQ(h.Table().mStacks[1]->mPosX, 10 + 60 + 10); // laid out again
    EXPECT_GT(log.Count(), 0);                            // shown at once
    EXPECT_EQ(h.Database().GetCardSize(kKlondike), 1);

    // The same size again still redraws and stores.
    h.Database().SetCardSize(kKlondike, 3);
    const int again = log.Count();
    h.Table().ChangeCardSize(1);
    EXPECT_GT(log.Count(), again);
    EXPECT_EQ(h.Database().GetCardSize(kKlondike), 1);

    // Another game keeps its own size; coming back restores this one.
    h.NewGame("Free Cell", 3);
    EXPECT_EQ(h.Table().mCardSize, 2);
    EXPECT_EQ(h.Window().mCardSizeMarked, 2);
    h.NewGame(kKlondike, 12);
    EXPECT_EQ(h.Table().mCardSize, 1);
    EXPECT_EQ(h.Table().mStacks[0]->mBottomCard->mWidth, 60);

    // Undo after a size change deals pictures of the current size.
    ASSERT_TRUE(h.DragCard(0, 2, 1));
    h.Table().ChangeCardSize(2);
    h.Undo();
    EXPECT_EQ(h.Table().mStacks[0]->mTopCard->mWidth, 80);
}

TEST(CardSize, GrowAndShrinkOneStep)
{
    const struct
    {
        int from;
        bool grow;
        int to;
    } cases[] = {
        {1, true, 2}, {2, true, 3}, {3, true, 3}, {3, false, 2}, {2, false, 1}, {1, false, 1},
    };
    for (const auto& c : cases) {
        TableHarness h;
        h.NewGame(kKlondike, 1);
        h.Table().ChangeCardSize(c.from);
        if (c.grow)
            h.Table().CardSizeGrow();
        else
            h.Table().CardSizeShrink();
        EXPECT_EQ(h.Table().mCardSize, c.to) << c.from << (c.grow ? " grow" : " shrink");
    }
}

TEST(CardSize, OnlyTheThreeSizesExist)
{
    TableHarness h;
    EXPECT_EQ(h.Table().mCardSize, 0);
    EXPECT_EQ(h.Table().GetCardWidth(), 0);
    EXPECT_EQ(h.Table().GetCardHeight(), 0);
    h.NewGame(kKlondike, 1);
    for (int bad : {0, 4, -1}) {
        h.Table().ChangeCardSize(bad);
        EXPECT_EQ(h.Table().mCardSize, 3) << bad;
        EXPECT_EQ(h.Table().mStacks[0]->mTopCard->mWidth, 110) << bad;
    }
    EXPECT_EQ(h.Database().GetCardSize(kKlondike), 0);
}

TEST(TableSetUp, NewTableStacksAndPlaceholders)
{
    TableHarness h;
    TableClass& t = h.Table();
    EXPECT_EQ(Globals::gTable, &t);
    EXPECT_EQ(t.mDeck, nullptr);
    EXPECT_TRUE(t.mStacks.empty());
    EXPECT_EQ(t.mCurrentGame, nullptr);
    EXPECT_EQ(t.mDragStack, nullptr);
    EXPECT_EQ(t.mNextStackID, 0);
    ASSERT_NE(t.mCardback, nullptr);
    ASSERT_NE(t.mStackFullMarker, nullptr);
    for (int kind = 0; kind < TableClass::kPlaceholderCount; ++kind)
        EXPECT_EQ(t.Placeholder(kind)->mPlaceholder, kind);

    t.InitializeStacks();
    EXPECT_EQ(t.mNextStackID, 0);
    const StackRef a = t.CreateStack(1);
    const StackRef b = t.CreateStack(1);
    const StackRef c = t.CreateStack(5);
    EXPECT_EQ(a->mStackID, 0);
    EXPECT_EQ(c->mStackID, 2);
    EXPECT_EQ(a->mPlaceholder, b->mPlaceholder);
    EXPECT_NE(a->mPlaceholder, c->mPlaceholder);
    EXPECT_EQ(t.GetStackFromID(1), b);
    EXPECT_EQ(t.GetStackFromID(3), nullptr);
    EXPECT_EQ(t.GetStackFromID(-1), nullptr);
    t.InitializeStacks();
    EXPECT_TRUE(t.mStacks.empty());
    EXPECT_EQ(t.CreateStack(0)->mStackID, 0);
}

TEST(TableSetUp, PaintLaysOutAndDrawsDrawOnlyFlipsWhenAsked)
{
    TableHarness::Options options;
    options.shown = true;
    TableHarness h(options);
    TableClass& t = h.Table();

    // No game: the background only.
    t.repaint();
    const QColor background = t.BackgroundColor();
    EXPECT_EQ(t.Buffer().pixelColor(400, 300), background);

    h.NewGame(kKlondike, 3);
    auto* rules = static_cast<TestRulesClass*>(h.Game());
    QCoreApplication::processEvents();
    const PaintLog log(&t);
    t.Draw(false);
    EXPECT_EQ(log.Count(), 0);
    t.Draw(true);
    EXPECT_EQ(log.Count(), 1);

    // A resize makes a new buffer of the new size before drawing, laid out
    // for the new width.
    rules->mOptions.rowStacks = 1; // stacks 1 and 2 stand at the right edge
    h.Window().mWidget->resize(700, 500);
    t.resize(700, 500);
    QCoreApplication::processEvents();
    t.repaint();
    EXPECT_EQ(t.BufferWidth(), 700);
    EXPECT_EQ(t.BufferHeight(), 500);
    EXPECT_EQ(t.mStacks[1]->mPosX, 700 - 110 - 10);
}

// On a screen of any density the buffer holds the table's logical size in
// device pixels, and a card drawn on the table is its picture at that
// density pixel for pixel: on a screen of ratio 2 (QT_SCALE_FACTOR=2) the
// buffer is twice the logical size and every card shows its "@2x" picture.
TEST(TableSetUp, CardsShowTheirPicturesAtTheScreensDensityPixelForPixel)
{
    TableHarness h;
    TableClass& t = h.Table();
    const qreal ratio = t.devicePixelRatioF();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        EXPECT_EQ(ratio, 2.0);
    }
    EXPECT_EQ(t.BufferPixelRatio(), ratio);
    EXPECT_EQ(t.Buffer().size(), QSize(qCeil(800 * ratio), qCeil(600 * ratio)));
    EXPECT_EQ(t.BufferWidth(), 800);

    h.NewGame(kKlondike, 3);
    for (int size = 1; size <= 3; ++size) {
        SCOPED_TRACE(size);
        t.ChangeCardSize(size);
        const QImage& buffer = t.Buffer();
        int cardsCompared = 0;
        for (const StackRef& stack : t.mStacks) {
            const CardRef card = stack->mTopCard;
            if (!card || card->mFace != 1 || card->mPosY + card->mHeight > t.height())
                continue;
            const QImage picture = card->mPicture;
            EXPECT_EQ(picture.devicePixelRatio(), ratio);
            EXPECT_EQ(picture.cacheKey(),
                      Resources::Picture(Resources::FaceItemName(card->mRank, card->mSuit, size), ratio).cacheKey());
            EXPECT_EQ(QSize(card->mWidth, card->mHeight), QSize(t.GetCardWidth(), t.GetCardHeight()));
            // Every opaque pixel of the picture below the strip of the top
            // corners (a card on others leaves its corners to the card
            // below).
            const QPoint origin(qFloor(card->mPosX * ratio), qFloor(card->mPosY * ratio));
            int unlike = 0;
            int opaque = 0;
            for (int y = qCeil(card->mOffsetCornerCurve * ratio); y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    if (qAlpha(pixel) != 255)
                        continue;
                    ++opaque;
                    if (buffer.pixel(origin + QPoint(x, y)) != pixel)
                        ++unlike;
                }
            EXPECT_GT(opaque, picture.width() * picture.height() * 8 / 10);
            EXPECT_EQ(unlike, 0) << "card " << card->mRank << "/" << card->mSuit;
            ++cardsCompared;
        }
        EXPECT_GE(cardsCompared, 2);
    }
}

// A play window moved to a screen of another density draws at the new
// ratio: a new buffer, and every picture (faces, backs, placeholders, the
// stack-full marker) taken again at that ratio; layout and hit tests stay as
// they were. Needs two screens of different density: CTest runs it as
// "TableOnTwoScreens" on two offscreen screens of ratio 1 and 2 (see
// CMakeLists.txt); elsewhere it is skipped.
TEST(TableOnTwoScreens, MovedToAScreenOfAnotherDensityItDrawsAtItsRatio)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[0]->devicePixelRatio() == screens[1]->devicePixelRatio()) {
        if (qEnvironmentVariableIsSet("QUINTELL_TWO_SCREENS"))
            FAIL() << "the platform gave no two screens of different density";
        GTEST_SKIP() << "needs two screens of different density";
    }
    TableHarness::Options options;
    options.shown = true;
    TableHarness h(options);
    TableClass& t = h.Table();
    h.NewGame(kFreeCell, 5);
    const QString dealt = h.Dump();
    const int firstX = t.mStacks[0]->mPosX;
    const int cardWidth = t.GetCardWidth();
    ASSERT_GT(cardWidth, 0);

    for (QScreen* screen : {screens[1], screens[0], screens[1]}) {
        const qreal ratio = screen->devicePixelRatio();
        SCOPED_TRACE(ratio);
        h.Window().mWidget->move(screen->availableGeometry().topLeft() + QPoint(20, 20));
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.devicePixelRatioF() == ratio; }));
        // The table draws again by itself, at the new ratio.
        ASSERT_TRUE(WaitUntil([&] { return t.BufferPixelRatio() == ratio; })) << t.BufferPixelRatio();
        EXPECT_EQ(t.Buffer().size(), QSize(800, 600) * ratio);
        EXPECT_EQ(t.BufferWidth(), 800);
        for (const CardRef& card : t.mDeck->mDeck) {
            EXPECT_EQ(card->mPicture.devicePixelRatio(), ratio);
            EXPECT_EQ(card->mWidth, cardWidth);
        }
        EXPECT_EQ(t.GetCardWidth(), cardWidth);
        EXPECT_EQ(t.mCardback->mPicture.devicePixelRatio(), ratio);
        EXPECT_EQ(t.mStackFullMarker->mPicture.devicePixelRatio(), ratio);
        EXPECT_EQ(t.Placeholder(0)->mPicture.devicePixelRatio(), ratio);
        EXPECT_EQ(t.Placeholder(0)->mWidth, cardWidth);
        EXPECT_EQ(t.mStacks[0]->mPosX, firstX);
        EXPECT_EQ(h.Dump(), dealt);
        // What the screen shows is the buffer, pixel for pixel.
        const QImage shown = t.grab().toImage();
        EXPECT_EQ(shown.size(), t.Buffer().size());
        const CardRef top = t.mStacks[0]->mTopCard;
        const QPoint inCard(cardWidth / 2, t.GetCardHeight() / 2);
        const QPoint middle = (QPoint(top->mPosX, top->mPosY) + inCard) * ratio;
        EXPECT_EQ(shown.pixel(middle), t.Buffer().pixel(middle));
        EXPECT_EQ(shown.pixel(middle), top->mPicture.pixel(inCard * ratio));
    }
}

TEST(TableSetUp, BackgroundColourRetintsFromThePreference)
{
    TableHarness h;
    h.Prefs().SetBackgroundColor(QColor(200, 30, 30));
    h.Table().SetBackgroundColor(QColor(200, 30, 30));
    EXPECT_EQ(h.Table().BackgroundColor(), QColor(200, 30, 30));
    h.NewGame(kKlondike, 1);
    h.Table().Draw(false);
    EXPECT_EQ(h.Table().Buffer().pixelColor(790, 590), QColor(200, 30, 30));
}

namespace {
// A window that is the play window as the engine sees it.
class PlayWindowStandIn : public QWidget, public FakePlayWindow
{};
} // namespace

// The window that holds the table lays it out: the table reads no
// preference of the window's (its rules sidebar) and keeps the size it is
// given.
TEST(TableSetUp, LeavesItsSizeToItsWindow)
{
    for (bool sidebar : {true, false}) {
        SCOPED_TRACE(sidebar);
        TableHarness h;
        h.Database().SetPref("ShowRulesSidebar", sidebar);
        PlayWindowStandIn window;
        window.resize(780, 520);
        TableClass table(&window);
        EXPECT_EQ(Globals::gTable, &table);
        const QWidget plain(&window);
        EXPECT_EQ(table.size(), plain.size());
    }
}
