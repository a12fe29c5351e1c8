// The play window's toolbar buttons show hover only while the pointer is
// over them, on a desktop with the pointer moved and clicked through the X
// server: after the Game menu's "Play Deal Number…", chosen where the menu
// lies over a button and answered from the keyboard, a button the pointer
// then leaves shows no hover; nor does a button the window takes away from
// under a pointer at rest, by moving or growing.

#include "DesktopProgram.h"

#include "app/App.h"

#include "windows/play/PlayGameNumberWindow.h"
#include "windows/play/PlayWindowToolbarClass.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <functional>
#include <utility>

namespace {

class ToolbarHover : public DesktopTest::Fixture
{
public:
    static bool Xdotool(const QStringList& arguments) { return Run(QStringLiteral("xdotool"), arguments); }
    static bool MoveMouse(const QPoint& to)
    {
        return Xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())})
               && WaitUntil([to] { return QCursor::pos() == to; }, 3000);
    }
    static bool Click() { return Xdotool({QStringLiteral("click"), QStringLiteral("1")}); }
};

TEST_F(ToolbarHover, AButtonLeftAfterADealNumberChosenOverItShowsNoHover)
{
    // A click on the table starts the game: the next deal number is dealt
    // over it without a question.
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")},
             {QStringLiteral("ShowRulesSidebar"), false},
             {QStringLiteral("ConfirmNewGame"), false}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(QStringLiteral("Klondike Deal 1"), 1);
    PlayWindow* play = Globals::PlayWindowObject();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(Front(play));
    X11Properties::Settle(200);
    PlayWindowToolbarClass* toolbar = play->Toolbar();
    QAction* gameMenu = play->menuBar()->actions().value(0);
    ASSERT_NE(gameMenu, nullptr);
    ASSERT_EQ(gameMenu->text(), QStringLiteral("&Game"));
    QAction* dealNumber = nullptr;
    for (QAction* item : gameMenu->menu()->actions())
        if (item->text().startsWith(QStringLiteral("Play &Deal Number")))
            dealNumber = item;
    ASSERT_NE(dealNumber, nullptr);
    // Low on the table, where no pile lies.
    const QPoint away = play->Table()->mapToGlobal(QPoint(20, play->Table()->height() - 20));

    // The buttons the opened menu's item lies over.
    for (QAction* item : {toolbar->GameFinderToolItem, toolbar->NewGameToolItem}) {
        SCOPED_TRACE(item->text().toStdString());
        QWidget* button = toolbar->widgetForAction(item);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(MoveMouse(away));
        X11Properties::Settle(100);
        ASSERT_FALSE(button->underMouse());
        const QImage resting = button->grab().toImage();

        // The pointer on the button, the Game menu opened with a click on
        // its title, and the item lying over the button clicked.
        ASSERT_TRUE(MoveMouse(button->mapToGlobal(button->rect().center())));
        ASSERT_TRUE(WaitUntil([button] { return button->underMouse(); }, 3000));
        const QRect title = play->menuBar()->actionGeometry(gameMenu);
        ASSERT_TRUE(MoveMouse(play->menuBar()->mapToGlobal(title.center())));
        ASSERT_TRUE(Click());
        QMenu* menu = gameMenu->menu();
        ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }, 3000)) << "the Game menu did not open";
        const QPoint item = menu->mapToGlobal(menu->actionGeometry(dealNumber).center());
        const QPoint overButton(button->mapToGlobal(button->rect().center()).x(), item.y());
        ASSERT_TRUE(button->rect().contains(button->mapFromGlobal(overButton))) << "the item lies off the button";
        ASSERT_TRUE(menu->actionGeometry(dealNumber).contains(menu->mapFromGlobal(overButton)))
            << "the button lies beside the menu";
        ASSERT_TRUE(MoveMouse(overButton));

        // A number typed in the sheet, and Return.
        bool typed = false;
        const bool shown = WithSheet([] { Click(); },
                                     [&](QWidget* sheet) {
                                         typed = sheet == PlayGameNumberWindow::Current()
                                                 && Xdotool({QStringLiteral("type"), QStringLiteral("1234")})
                                                 && Xdotool({QStringLiteral("key"), QStringLiteral("Return")})
                                                 && WaitUntil([sheet] { return !sheet->isVisible(); }, 3000);
                                     });
        ASSERT_TRUE(shown) << "no deal number sheet";
        ASSERT_TRUE(typed) << "the sheet did not take the number";
        ASSERT_TRUE(WaitUntil([] { return Globals::gTable->mCurrentGame->mGameNumber == 1234; }, 3000));
        X11Properties::Settle(200);

        // The pointer leaves the button for the table and clicks there.
        ASSERT_TRUE(MoveMouse(away));
        ASSERT_TRUE(Click());
        X11Properties::Settle(200);
        EXPECT_FALSE(button->underMouse()) << "the button still counts the pointer over it";
        EXPECT_TRUE(button->grab().toImage() == resting) << "the button still shows hover";
    }
}

// The pointer rests on a button while the window moves or grows: where the
// button is no longer under the pointer then, it shows no hover; where it
// still is (a screen wide enough for the larger window where it stood), it
// keeps it.
TEST_F(ToolbarHover, AButtonTheWindowTakesFromUnderAPointerAtRestShowsNoHover)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}, {QStringLiteral("ShowRulesSidebar"), false}});
    ASSERT_EQ(Open(), 0);
    // Spider One Suit at small cards: Large makes the window much wider, and
    // on a narrow screen moves it to the left.
    Globals::gPrefsDatabase->SetCardSize(QStringLiteral("Spider One Suit"), 1);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(QStringLiteral("Spider One Suit"), 1);
    PlayWindow* play = Globals::PlayWindowObject();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(Front(play));
    X11Properties::Settle(200);
    ASSERT_EQ(Globals::gTable->mCardSize, 1);
    PlayWindowToolbarClass* toolbar = play->Toolbar();
    // The window's frame, once it has stopped changing.
    const auto settledFrame = [play] {
        QRect frame;
        WaitUntil(
            [&] {
                X11Properties::Settle(100);
                const QRect now = play->frameGeometry();
                return std::exchange(frame, now) == now;
            },
            3000);
        return frame;
    };

    // Seventy pixels to the side where the screen has room for them.
    const auto aside = [play] {
        const QRect room = play->screen()->availableGeometry();
        const QRect frame = play->frameGeometry();
        play->move(play->pos() + QPoint(frame.right() + 70 <= room.right() ? 70 : -70, 0));
    };
    const struct
    {
        const char* what;
        QAction* item;
        std::function<void()> before; // with the pointer away
        std::function<void()> move;   // with the pointer on the button
    } cases[] = {
        {"moved by the program", toolbar->UndoToolItem, [] {}, aside},
        {"Reset All to Default Positions", toolbar->CardsMediumToolItem,
         [aside] {
             App::Instance()->_WindowResetAlltoDefaultPositions_Action();
             aside();
         },
         [] { App::Instance()->_WindowResetAlltoDefaultPositions_Action(); }},
        {"Large clicked", toolbar->CardsLargeToolItem, [] {},
         [] {
             Click();
             WaitUntil([] { return Globals::gTable->mCardSize == 3; }, 3000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* button = toolbar->widgetForAction(c.item);
        ASSERT_NE(button, nullptr);
        // The pointer low on the table, where no pile lies.
        ASSERT_TRUE(MoveMouse(play->Table()->mapToGlobal(QPoint(20, play->Table()->height() - 20))));
        c.before();
        const QRect before = settledFrame();
        ASSERT_FALSE(button->underMouse());
        const QImage resting = button->grab().toImage();

        const QPoint pointer = button->mapToGlobal(button->rect().center());
        ASSERT_TRUE(MoveMouse(pointer));
        ASSERT_TRUE(WaitUntil([button] { return button->underMouse(); }, 3000));
        c.move();
        ASSERT_NE(settledFrame(), before) << "the window neither moved nor changed its size";
        ASSERT_EQ(QCursor::pos(), pointer);
        ASSERT_TRUE(play->frameGeometry().contains(pointer)) << "the pointer is outside the window";

        if (button->rect().contains(button->mapFromGlobal(pointer))) {
            EXPECT_TRUE(button->underMouse()) << "the button under the pointer lost its hover";
        } else {
            EXPECT_TRUE(WaitUntil([button] { return !button->underMouse(); }, 3000))
                << "the button still counts the pointer over it";
            EXPECT_TRUE(button->grab().toImage() == resting) << "the button still shows hover";
        }
    }
}

} // namespace
