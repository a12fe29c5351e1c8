// The program's windows on a desktop: whatever opens, grows or is placed
// from stored values lies wholly on the screen - title bar and borders of the
// window manager, menu bar, toolbar and status line - and nothing lies under
// the panel. Each frame is checked as the X server and the window manager
// report it, against the work area the window manager reports.
#include "DesktopProgram.h"

#include "cards/CardClass.h"
#include "cards/StackClass.h"
#include "engine/TableClass.h"
#include "platform/DefaultWindowFrames.h"
#include "platform/MenuItem.h"
#include "platform/WindowFrameWatch.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoreGlobals.h"
#include "support/QRectPrinter.h"
#include "support/Screenshots.h"
#include "support/X11Properties.h"
#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/CanvasControl.h"
#include "windows/aux/ColorWell.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/aux/ProgrammableCheckboxClass.h"
#include "windows/aux/ProgrammableRadioButtonClass.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"
#include "windows/play/PlayWindowToolbarClass.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class Desktop : public DesktopTest::Fixture
{
public:
    void SetUp() override
    {
        DesktopTest::Fixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mWorkArea = X11Properties::WorkArea();
        ASSERT_FALSE(mWorkArea.isEmpty());
    }

    // The window's frame as the X server and the window manager have it,
    // once the window manager has framed the window and the server holds
    // the geometry the program last asked for.
    static QRect SettledFrame(QWidget* window)
    {
        const std::uint32_t id = std::uint32_t(window->winId());
        EXPECT_TRUE(WaitUntil([&] { return WindowFrameWatch::Instance()->Knows(window); }, 3000))
            << "the window manager told no frame for " << window->windowTitle().toStdString();
        // The placement the frame called for.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(WaitUntil(
            [&] {
                return X11Properties::FrameExtents(id).top() > 0 && X11Properties::ClientArea(id) == window->geometry();
            },
            3000))
            << window->windowTitle().toStdString();
        return X11Properties::Frame(id);
    }

    void ExpectWhollyOnTheScreen(QWidget* window, const std::string& what) const
    {
        ASSERT_NE(window, nullptr) << what;
        const QRect frame = SettledFrame(window);
        EXPECT_TRUE(mWorkArea.contains(frame)) << what << ": frame " << testing::PrintToString(frame) << ", work area "
                                               << testing::PrintToString(mWorkArea);
    }

    // The whole screen, for a person to look at (QUINTELL_SCREENSHOT_DIR).
    static void Picture(const QString& name)
    {
        if (!Screenshots::Wanted())
            return;
        const QString screen = qEnvironmentVariable("QUINTELL_TEST_SCREEN", QStringLiteral("screen"));
        EXPECT_TRUE(Screenshots::Save(QGuiApplication::primaryScreen()->grabWindow(0), screen + "-" + name));
    }

    // The play window with deal 1 of the game on it.
    static PlayWindow* Play(const QString& game)
    {
        Globals::ShowPlayWindow();
        Globals::gTable->NewGame(game, 1);
        Settle();
        return Globals::PlayWindowObject();
    }

    static void ChooseMenuItem(const char* menu, const char* item)
    {
        MenuItem* found = MainMenuBar::Instance()->FindItem(QLatin1String(menu), QLatin1String(item));
        ASSERT_NE(found, nullptr) << item;
        ASSERT_NE(found->Action(), nullptr) << item;
        found->Action()->trigger();
        Settle();
    }

    QRect mWorkArea;
};

TEST_F(Desktop, FirstStartOpensTheFinderAndTheQuickStartGuideWhollyOnTheScreen)
{
    ASSERT_EQ(Open(), 0);
    ExpectWhollyOnTheScreen(Globals::GameFinderWindowObject(), "game finder");
    ExpectWhollyOnTheScreen(QuickStartWindow::Instance(), "quick start");
    Picture(QStringLiteral("first-start"));
}

TEST_F(Desktop, EveryGameAtEveryCardSizeWithTheRulesSidebarOpenAndShutStaysOnTheScreen)
{
    Prepare({{"RanOnce", "Yes"}});
    ASSERT_EQ(Open(), 0);
    PlayWindow* play = Play(QStringLiteral("Klondike Deal 1"));
    ASSERT_NE(play, nullptr);
    QWidget* sidebarButton = play->Toolbar()->widgetForAction(play->Toolbar()->RulesSidebarToolItem);
    ASSERT_NE(sidebarButton, nullptr);
    const char* sizes[] = {"ViewSmallCards", "ViewMediumCards", "ViewLargeCards"};

    for (const char* game :
         {"Klondike Deal 1", "Klondike Deal 3", "Free Cell", "Spider", "Spider One Suit", "Spider Two Suits"}) {
        ASSERT_EQ(Play(QLatin1String(game)), play);
        ASSERT_TRUE(QTest::qWaitForWindowActive(play)) << game;
        ExpectWhollyOnTheScreen(play, std::string(game) + ", as dealt");
        for (const bool sidebar : {false, true}) {
            for (const char* size : sizes) {
                ChooseMenuItem("ViewMenu", size);
                ExpectWhollyOnTheScreen(play, std::string(game) + ", " + size + (sidebar ? ", sidebar open" : ""));
            }
            QTest::mouseClick(sidebarButton, Qt::LeftButton);
            Settle();
            ExpectWhollyOnTheScreen(play, std::string(game) + (sidebar ? ", sidebar shut" : ", sidebar opened"));
        }
    }
    Picture(QStringLiteral("play-spider-two-suits"));
}

// Long columns close up to the table's visible height: with large cards,
// every pile's top card - the one the player plays - lies whole on the table
// above the status bar, and on the screen, straight after the deal and, in
// the Spider games, with every row of the stock dealt onto the columns.
// Spider at large cards is wider than a 1024-pixel screen (the README says
// so): where the table is narrower than the game needs, only the heights are
// checked.
TEST_F(Desktop, AtLargeCardsEveryPilesTopCardLiesWholeAboveTheStatusBar)
{
    Prepare({{"RanOnce", "Yes"}, {"ShowRulesSidebar", false}});
    ASSERT_EQ(Open(), 0);
    // A Spider game played from its stock is asked about when the next game
    // is dealt: it is given up.
    Platform::SetMessageAnswerer(
        [](QWidget*, const Platform::MessageDialog&) { return Platform::MessageAnswer::Alternate; });
    for (const char* game :
         {"Klondike Deal 1", "Klondike Deal 3", "Free Cell", "Spider", "Spider One Suit", "Spider Two Suits"}) {
        SCOPED_TRACE(game);
        const bool spider = QLatin1String(game).startsWith(QLatin1String("Spider"));
        Globals::gPrefsDatabase->SetCardSize(QLatin1String(game), 3);
        PlayWindow* play = Play(QLatin1String(game));
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(play));
        ASSERT_EQ(Globals::gTable->mCardSize, 3);
        TableClass* table = play->Table();
        for (int rows = 0; rows <= (spider ? 5 : 0); ++rows) {
            SCOPED_TRACE(testing::Message() << rows << " rows dealt from the stock");
            if (rows > 0) {
                // The stock (stack 10) deals a row onto the ten columns.
                const RectClass stock = table->GetStackFromID(10)->GetRectangle();
                const QPoint at(stock.mPosX + stock.mWidth / 2, stock.mPosY + stock.mHeight / 2);
                QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier, at);
                QTest::qWait(QApplication::doubleClickInterval() + 50); // each click a click of its own
                Settle();
            }
            SettledFrame(play);
            Settle();
            table->repaint(); // laid out for the table as it now is
            const QRect tableOnScreen(table->mapToGlobal(QPoint(0, 0)), table->size());
            const int statusBarTop = play->StatusBarBgCanvas()->mapToGlobal(QPoint(0, 0)).y();
            const bool wideEnough = table->width() >= play->NeededTableSize().width();
            int piles = 0;
            for (const StackRef& stack : table->mStacks) {
                // Cards set aside lie off the table, at negative places.
                if (!stack || stack->IsEmpty() || stack->mPosX < 0 || stack->mPosY < 0)
                    continue;
                ++piles;
                const CardClass* top = stack->mTopCard.get();
                const QRect card(table->mapToGlobal(QPoint(top->mPosX, top->mPosY)), QSize(top->mWidth, top->mHeight));
                const std::string where =
                    "stack " + std::to_string(stack->mStackID) + ": top card " + testing::PrintToString(card)
                    + ", table " + testing::PrintToString(tableOnScreen) + ", status bar from y "
                    + std::to_string(statusBarTop) + ", work area " + testing::PrintToString(mWorkArea);
                EXPECT_GE(card.top(), tableOnScreen.top()) << where;
                EXPECT_LT(card.bottom(), statusBarTop) << where;
                EXPECT_GE(card.top(), mWorkArea.top()) << where;
                EXPECT_LE(card.bottom(), mWorkArea.bottom()) << where;
                if (wideEnough) {
                    EXPECT_GE(card.left(), tableOnScreen.left()) << where;
                    EXPECT_LE(card.right(), tableOnScreen.right()) << where;
                    EXPECT_GE(card.left(), mWorkArea.left()) << where;
                    EXPECT_LE(card.right(), mWorkArea.right()) << where;
                }
            }
            // The columns (ten in Spider, seven or eight in the others) and more.
            EXPECT_GE(piles, spider ? 10 : 8);
            if (spider && rows == 5) {
                EXPECT_TRUE(table->GetStackFromID(10)->IsEmpty());
            }
            // Spider at large cards is the only game wider than a screen.
            EXPECT_TRUE(wideEnough || (spider && mWorkArea.width() < 1540)) << table->width();
        }
        Picture(QStringLiteral("large-") + QString::fromLatin1(game).replace(QLatin1Char(' '), QLatin1Char('-')));
    }
}

TEST_F(Desktop, HelpPreferencesQuickStartAndAboutOpenWhollyOnTheScreen)
{
    Prepare({{"RanOnce", "Yes"}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowHelpWindow();
    ExpectWhollyOnTheScreen(Globals::gHelpWindow, "help");
    App::Instance()->_ApplePreferences_Action();
    Settle();
    QWidget* prefs = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<PrefsWindow*>(window) && window->isVisible())
            prefs = window;
    ExpectWhollyOnTheScreen(prefs, "preferences");
    Picture(QStringLiteral("help-and-preferences"));
    App::Instance()->_HelpQuickStartGuide_Action();
    Settle();
    ExpectWhollyOnTheScreen(QuickStartWindow::Instance(), "quick start");
    App::Instance()->_AppleAboutQuintell_Action();
    Settle();
    ExpectWhollyOnTheScreen(AboutQuintellWindow::Instance(), "about");
    Picture(QStringLiteral("quick-start-and-about"));
}

// The preferences window keeps its designed size where its whole frame fits
// the work area; on a shorter one it is made as tall as the work area allows
// and its content scrolls, so that every control can be brought into view.
TEST_F(Desktop, PreferencesFitTheWorkAreaWithEveryControlWithinReach)
{
    Prepare({{"RanOnce", "Yes"}});
    ASSERT_EQ(Open(), 0);
    App::Instance()->_ApplePreferences_Action();
    Settle();
    PrefsWindow* prefs = Globals::gPrefsWindow;
    ASSERT_NE(prefs, nullptr);
    ExpectWhollyOnTheScreen(prefs, "preferences");
    Picture(QStringLiteral("preferences"));

    auto* scroller = qobject_cast<QScrollArea*>(prefs->centralWidget());
    ASSERT_NE(scroller, nullptr);
    const QSize designed(354, 506);
    const int topExtra = WindowPlacement::TopExtra(prefs);
    const QRect whole = QRect(QPoint(mWorkArea.topLeft()), designed + QSize(0, topExtra))
                            .marginsAdded(WindowPlacement::WindowSystemMargins(prefs));
    if (mWorkArea.height() >= whole.height()) {
        EXPECT_EQ(scroller->size(), designed);
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
        return;
    }
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    // Only the height gives way: the content keeps its width beside the bar.
    EXPECT_EQ(scroller->viewport()->width(), designed.width());
    QWidget* const controls[] = {prefs->SaveGamesPopupMenu,     prefs->ShowGameLoadedMessageCheckBox,
                                 prefs->ConfirmNewGameCheckBox, prefs->UseClickLockCheckBox,
                                 prefs->ShowScoreCheckBox,      prefs->ShowScorePopupMenu,
                                 prefs->ShowTimerCheckBox,      prefs->ShowMovesCheckBox,
                                 prefs->GreenRadioButton,       prefs->RedRadioButton,
                                 prefs->BlueRadioButton,        prefs->CustomRadioButton,
                                 prefs->BackgroundColorWell,    prefs->CardbackSelectCanvas};
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        scroller->ensureWidgetVisible(control, 0, 0);
        Settle();
        const QRect seen(scroller->viewport()->mapToGlobal(QPoint(0, 0)), scroller->viewport()->size());
        const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_TRUE(seen.contains(at)) << testing::PrintToString(at) << " outside " << testing::PrintToString(seen);
        EXPECT_TRUE(mWorkArea.contains(at)) << testing::PrintToString(at);
    }
}

TEST_F(Desktop, FramesStoredOnALargerScreenComeBackWhollyOnThisOne)
{
    // Where a 1920 x 1200 desktop left the three windows: lower right.
    Prepare({{"RanOnce", "Yes"},
             {"PlayWindowPosX", 1100},
             {"PlayWindowPosY", 620},
             {"PlayWindowWidth", 780},
             {"PlayWindowHeight", 520},
             {"GameFinderWindowPosX", 1420},
             {"GameFinderWindowPosY", 760},
             {"GameFinderWindowWidth", 450},
             {"GameFinderWindowHeight", 400},
             {"HelpWindowPosX", 1300},
             {"HelpWindowPosY", 820},
             {"HelpWindowWidth", 600},
             {"HelpWindowHeight", 340}});
    ASSERT_EQ(Open(), 0);
    ExpectWhollyOnTheScreen(Globals::GameFinderWindowObject(), "game finder");
    Globals::ShowHelpWindow();
    ExpectWhollyOnTheScreen(Globals::gHelpWindow, "help");
    ExpectWhollyOnTheScreen(Play(QStringLiteral("Spider")), "play");
    Picture(QStringLiteral("stored-on-a-larger-screen"));
}

TEST_F(Desktop, ResetAllToDefaultPositionsGivesTheDesignedFramesWhereTheyFit)
{
    Prepare({{"RanOnce", "Yes"}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowHelpWindow();
    PlayWindow* play = Play(QStringLiteral("Free Cell"));
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    HelpWindow* help = Globals::gHelpWindow;
    for (QWidget* window : {static_cast<QWidget*>(play), static_cast<QWidget*>(finder), static_cast<QWidget*>(help)})
        SettledFrame(window);

    App::Instance()->_WindowResetAlltoDefaultPositions_Action();
    Settle();

    QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(screen->availableGeometry(), mWorkArea);
    const DefaultWindowFrames designed = DefaultWindowFrames::Designed(mWorkArea, screen->geometry().size());
    const struct
    {
        const char* name;
        QMainWindow* window;
        QRect designed;
    } windows[] = {
        {"play", play, designed.play}, {"game finder", finder, designed.finder}, {"help", help, designed.help}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        ExpectWhollyOnTheScreen(w.window, w.name);
        const QRect whole = w.designed.adjusted(0, -WindowPlacement::TopExtra(w.window), 0, 0)
                                .marginsAdded(WindowPlacement::WindowSystemMargins(w.window));
        if (mWorkArea.contains(whole)) {
            EXPECT_EQ(WindowPlacement::ContentFrame(w.window), w.designed);
        }
    }
    Picture(QStringLiteral("after-reset"));
}

} // namespace
