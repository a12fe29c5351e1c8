#pragma once

// The play window tests' fixture: a real preferences store in the test's
// own configuration folder, scripted answers for every question (notices
// with one button are answered at once) and a released mouse button
// (support/WindowsFixture.h), the six real rules objects, the real menu bar,
// a stepping tick source (every slide finishes at once) and a stand-in game
// finder. Every play window is made the way the program makes it
// (Globals::ShowPlayWindow, then the table's NewGame).

#include "cards/CardClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/MainMenuBar.h"
#include "platform/MessageDialog.h"
#include "platform/Mouse.h"
#include "platform/Sound.h"
#include "platform/Ticks.h"
#include "rules/klondike_freecell/FreeCellClass.h"
#include "rules/klondike_freecell/Klondike1Class.h"
#include "rules/klondike_freecell/Klondike3Class.h"
#include "rules/spider/SpiderClass.h"
#include "rules/spider/SpiderOneSuitClass.h"
#include "rules/spider/SpiderTwoSuitsClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"
#include "support/FakeGameFinder.h"
#include "support/QStringPrinter.h"
#include "support/StoreReads.h"
#include "support/WaitUntil.h"
#include "support/WindowsFixture.h"
#include "windows/play/PaddedEditField.h"
#include "windows/play/PlayWindow.h"
#include "windows/play/PlayWindowToolbarClass.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace PlayTest {

// Free Cell's stacks: foundations 0..3, columns 4..11, reserves 12..15.
constexpr int kFirstColumn = 4;
constexpr int kFirstReserve = 12;

template <typename Rules>
std::unique_ptr<GameClass> Make()
{
    auto game = std::make_unique<Rules>();
    game->Construct();
    return game;
}

inline std::unique_ptr<GameClass> CreateGame(const QString& name)
{
    if (name == QLatin1String("Free Cell"))
        return Make<FreeCellClass>();
    if (name == QLatin1String("Klondike Deal 1"))
        return Make<Klondike1Class>();
    if (name == QLatin1String("Klondike Deal 3"))
        return Make<Klondike3Class>();
    if (name == QLatin1String("Spider"))
        return Make<SpiderClass>();
    if (name == QLatin1String("Spider One Suit"))
        return Make<SpiderOneSuitClass>();
    if (name == QLatin1String("Spider Two Suits"))
        return Make<SpiderTwoSuitsClass>();
    return nullptr;
}

class Fixture : public WindowsFixture
{
public:
    void SetUpWindows() override
    {
        // Notices with one button (message boxes, "Loaded a saved game")
        // take no scripted answer.
        mQueueForQuestionsOnly = true;
        InstantSlides();
        StartStore();
        WirePlayWindow(&CreateGame);
        Globals::ShowGameFinderWindow = [this](int tab) {
            ++mFinder.mShowCount;
            Globals::gGameFinderWindow = &mFinder;
            if (tab > -1)
                mFinder.SetTab(tab);
        };
    }

    // --- Windows and games ----------------------------------------------------

    // A play window on that deal, as the game finder starts one.
    PlayWindow* Open(const QString& name, int number)
    {
        Globals::ShowPlayWindow();
        EXPECT_NE(Globals::gTable, nullptr);
        if (Globals::gTable)
            Globals::gTable->NewGame(name, number);
        Settle();
        return PlayWindow::Instance();
    }

    static PlayWindow* Window() { return PlayWindow::Instance(); }
    static TableClass* Table() { return Globals::gTable; }
    static GameClass* Game() { return Globals::gTable ? Globals::gTable->mCurrentGame.get() : nullptr; }

    // Lets Qt deliver what is posted, and the table lay itself out and paint.
    static void Settle()
    {
        WindowsFixture::Settle();
        if (Globals::gTable && Globals::gTable->isVisible())
            Globals::gTable->repaint();
        QCoreApplication::processEvents();
    }

    // --- Menus and toolbar --------------------------------------------------------

    static MenuItem* Item(const char* menu, const char* item)
    {
        return MainMenuBar::Instance()->FindItem(QLatin1String(menu), QLatin1String(item));
    }
    // The item's state after the menus are brought up to date, as when a
    // menu is about to open.
    static bool Enabled(const char* menu, const char* item)
    {
        MainMenuBar::Instance()->Refresh();
        MenuItem* found = Item(menu, item);
        return found && found->Enabled();
    }
    // Chooses the item as the player does (refused while disabled).
    static bool Choose(const char* menu, const char* item)
    {
        // The player's window is the front one (a closed sheet may have
        // left no window active on the offscreen platform).
        if (Window() && Window()->isVisible() && !QApplication::activeModalWidget())
            QApplication::setActiveWindow(Window());
        return MainMenuBar::Instance()->Choose(Item(menu, item));
    }
    // The toolbar item of that name (ToolItemNames), as the table finds it.
    static QAction* Button(QLatin1StringView name) { return Window() ? Window()->GetToolbarButton(name) : nullptr; }
    // A click on the toolbar button, as the player makes it.
    static void ClickButton(QLatin1StringView name)
    {
        QWidget* button = Window()->Toolbar()->widgetForAction(Button(name));
        ASSERT_NE(button, nullptr) << name.data();
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }

    // --- The rules sidebar ------------------------------------------------------------

    // Lets the sidebar's slide run to its end (it moves on a timer of its
    // own): open, the sidebar shows beside the table; shut, it is hidden and
    // the table as wide as the window. False when the slide never ends.
    static bool SlideEnds(PlayWindow* window)
    {
        return WaitUntil(
            [window] {
                PaddedEditField* sidebar = window->RulesPaddedEditField();
                if (window->RulesSidebarOpen())
                    return sidebar->isVisibleTo(window)
                           && window->TableWidth() == std::max(0, window->ContentWidth() - sidebar->width());
                return !sidebar->isVisibleTo(window) && window->TableWidth() == window->ContentWidth();
            },
            5000);
    }

    // --- Gestures on the table --------------------------------------------------------

    static void SendMouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        TableClass* table = Table();
        QMouseEvent event(type, QPointF(p), QPointF(table->mapToGlobal(p)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(table, &event);
    }
    static void Press(QPoint p) { SendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    static void DragTo(QPoint p) { SendMouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    static void Release(QPoint p) { SendMouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    static void Move(QPoint p) { SendMouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    static void Click(QPoint p)
    {
        Press(p);
        Release(p);
        Settle();
    }

    static StackRef Stack(int id) { return Table()->GetStackFromID(id); }
    // The middle of the top card of a stack.
    static QPoint TopCardPoint(int id)
    {
        const CardRef card = Stack(id)->mTopCard;
        return QPoint(card->mPosX + card->mWidth / 2, card->mPosY + card->mHeight / 2);
    }
    // Drags the top card of one stack so that it lands where the target takes
    // its next card.
    void DragTopCard(int fromId, int toId)
    {
        const CardRef card = Stack(fromId)->mTopCard;
        ASSERT_TRUE(card);
        const QPoint grab = TopCardPoint(fromId);
        int x = 0;
        int y = 0;
        Stack(toId)->GetNextTopCardPosition(x, y);
        const QPoint drop = grab + QPoint(x - card->mPosX, y - card->mPosY);
        Press(grab);
        DragTo(grab + (drop - grab) / 2);
        DragTo(drop);
        Release(drop);
        Settle();
    }
    static int CardCount(int id) { return Stack(id)->GetNumCards(3); }
    // "AS", "10H": the top card of a stack, empty for an empty stack (undo
    // and restoring make new card objects, so cards are compared by name).
    static QString TopName(int id)
    {
        const CardRef card = Stack(id)->mTopCard;
        if (!card)
            return QString();
        static const char* const kRanks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
        static const char* const kSuits[] = {"", "C", "D", "H", "S"};
        return QLatin1String(kRanks[card->mRank]) + QLatin1String(kSuits[card->mSuit]);
    }

    // --- Store ---------------------------------------------------------------------------

    static PrefsDatabaseClass& Database() { return *Globals::gPrefsDatabase; }
    static GlobalPrefsClass& Prefs() { return *Globals::gPrefs; }
    static bool HasSavedGame(const QString& name)
    {
        return Database().GetSaveGame(name).ValueOr(std::nullopt).has_value();
    }

    // --- Sheets -------------------------------------------------------------------------

    void AnswerSheets(std::initializer_list<Platform::MessageAnswer> answers)
    {
        for (const Platform::MessageAnswer answer : answers)
            AnswerNext(answer);
    }
    QStringList SheetMessages() const { return MessageTexts(); }
    // Runs while each sheet is up, before it is answered.
    void SetBeforeAnswer(std::function<void()> look) { mBeforeAnswer = std::move(look); }

    FakeGameFinder mFinder;
    // Every message shown, as the play window's tests call them.
    std::vector<Platform::MessageDialog>& mSheets = mMessages;
    // For each sheet, whether the play window held its flag for a sheet
    // showing when it came.
    std::vector<bool> mSheetFlags;
    std::function<void()> mBeforeAnswer;

protected:
    void MessageShown(QWidget*, const Platform::MessageDialog&) override
    {
        mSheetFlags.push_back(Globals::gPlayWindow && Globals::gPlayWindow->SheetIsUp());
        if (mBeforeAnswer)
            mBeforeAnswer();
    }
};

} // namespace PlayTest
