// The keypad's Enter does what Return does, wherever Return does something:
// each place below is tried afresh with Return and with the keypad's Enter
// (which comes with the keypad's modifier), and both come to the same.

#include "ShellTestSupport.h"

#include "support/WaitUntil.h"
#include "sync/SyncWindow.h"
#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/HelpWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayGameNumberWindow.h"
#include "windows/play/PlayWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Adds to the shell fixture what each place below needs: bringing the finder to the front, reading
// what the table has dealt, reaching a modal sheet from inside its own wait, and pressing a key
// and letting it take effect.
class KeypadEnter : public ShellTest::Fixture
{
public:
    // The finder in front, as a later run opens it (no quick start).
    GameFinderWindow* FinderInFront()
    {
        // The setting is prepared before Open reads it, and Open is expected to return 0.
        Prepare({{"RanOnce", "Yes"}});
        EXPECT_EQ(Open(), 0);
        GameFinderWindow* finder = Globals::GameFinderWindowObject();
        // Activation is asked for and then waited on, so that the key clicks that follow go to the
        // finder's window and not to whichever window was in front before.
        if (finder) {
            finder->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(finder));
        }
        return finder;
    }

    // The game the table shows ("<game> #<deal>" with its deal number), or
    // "no game".
    static QString Dealt(bool withNumber = false)
    {
        // A missing table and a table with no current game both read "no game", and the expected
        // strings below depend on this exact text.
        if (!Globals::gTable || !Globals::gTable->mCurrentGame)
            return QStringLiteral("no game");
        const GameClass* game = Globals::gTable->mCurrentGame.get();
        // For example, a game named "Spider" with deal number 1234 reads "Spider #1234" when
        // withNumber is true and "Spider" when it is false.
        return withNumber ? game->mName + QStringLiteral(" #") + QString::number(game->mGameNumber) : game->mName;
    }

    // Runs `inside` on the sheet `show` brings up, from inside its wait for
    // an answer; a sheet still up afterwards is closed.
    static void OnSheet(const std::function<void()>& show, const std::function<void(QWidget*)>& inside)
    {
        // The timer is started before show() is called, because a show that waits for an answer
        // does not return until the sheet is gone, and only a tick that fires inside that wait can
        // reach the sheet.
        auto* look = new QTimer;
        QObject::connect(look, &QTimer::timeout, look, [look, inside] {
            QWidget* sheet = QApplication::activeModalWidget();
            // Ticks that come before the sheet is up do nothing, and the check runs again 20 ms
            // later.
            if (!sheet || !sheet->isVisible())
                return;
            // The timer is stopped before inside() runs, because inside() settles the event loop,
            // and a tick during that settling would run this lambda a second time.
            look->stop();
            look->deleteLater();
            // The QPointer becomes null if inside() closes and deletes the sheet, so the close
            // below touches only a sheet that still exists.
            QPointer<QWidget> up = sheet;
            inside(sheet);
            Settle();
            if (up && up->isVisible())
                up->close();
        });
        look->start(20);
        show();
        Settle();
    }

    // The key goes to the window's QWindow, so it arrives as a real key event would and is
    // delivered to whichever widget has focus; Settle then lets its effects happen before anything
    // is checked.
    static void Press(QWidget* window, const std::pair<Qt::Key, Qt::KeyboardModifiers>& key)
    {
        QTest::keyClick(window->windowHandle(), key.first, key.second);
        Settle();
    }
};

using Key = std::pair<Qt::Key, Qt::KeyboardModifiers>;

// Each place is run once for each key, each time on a fixture rebuilt from scratch, so that the
// first run leaves nothing behind for the second.
TEST_F(KeypadEnter, DoesWhatReturnDoesEverywhere)
{
    // clang-format off
    const struct
    {
        const char* place;
        // Turns what the key did into a string, which is compared with expected.
        std::function<QString(KeypadEnter&, const Key&)> run; // what came of the key
        const char* expected;
    } places[] = {
        {"the about box's address, with the keyboard",
         [](KeypadEnter& t, const Key& key) {
             AboutQuintellWindow* about = AboutQuintellWindow::Instance();
             about->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(about));
             // The Tab moves focus onto the address label, so the key that follows acts on the
             // link.
             Press(about, {Qt::Key_Tab, Qt::NoModifier});
             EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(about->URLStaticText));
             Press(about, key);
             // Every URL that was opened is joined with spaces, so opening none, or opening one
             // twice, does not match the single address that is expected.
             QStringList opened;
             for (const QUrl& url : t.mUrls)
                 opened << url.toString();
             return opened.join(QLatin1Char(' '));
         },
         "https://quintell.example/"},
        {"the game finder's game list",
         [](KeypadEnter& t, const Key& key) {
             GameFinderWindow* finder = t.FinderInFront();
             // The finder opens with the keyboard on its game list.
             EXPECT_TRUE(finder->GamesListPopupMenu->hasFocus());
             // Down moves the selection off the first game, so the game that gets played is the
             // one the key chose and not the one selected at the start.
             Press(finder, {Qt::Key_Down, Qt::NoModifier});
             Press(finder, key);
             return Dealt();
         },
         "Klondike Deal 3"},
        {"the game finder's open game list",
         [](KeypadEnter& t, const Key& key) {
             GameFinderWindow* finder = t.FinderInFront();
             QComboBox* list = finder->GamesListPopupMenu;
             // The popup is the window that holds the list's view; it may take time to show and to
             // take focus, so the test waits up to 3000 ms for both.
             list->showPopup();
             QWidget* popup = list->view()->window();
             EXPECT_TRUE(WaitUntil([&] { return popup->isVisible() && list->view()->hasFocus(); }, 3000));
             Press(popup, {Qt::Key_Down, Qt::NoModifier});
             // An "open, " prefix means the key left the popup up; "no game" shows that choosing a
             // game in the open list did not also start it.
             Press(popup, key);
             // Chosen, not played.
             return (popup->isVisible() ? QStringLiteral("open, ") : QString()) + finder->SelectedGame() + QStringLiteral(", ")
                    + Dealt();
         },
         "Klondike Deal 3, no game"},
        {"the game finder's Play button, with the keyboard",
         [](KeypadEnter& t, const Key& key) {
             GameFinderWindow* finder = t.FinderInFront();
             // One Tab moves the focus from the game list to the Play button, so the key presses
             // the button.
             Press(finder, {Qt::Key_Tab, Qt::NoModifier});
             EXPECT_TRUE(finder->PlayButton->hasFocus());
             Press(finder, key);
             return Dealt();
         },
         "Klondike Deal 1"},
        {"an open menu",
         [](KeypadEnter& t, const Key& key) {
             GameFinderWindow* finder = t.FinderInFront();
             // Alt+H opens the Help menu as a popup, and the key is then sent to that popup.
             Press(finder, {Qt::Key_H, Qt::AltModifier});
             QWidget* menu = QApplication::activePopupWidget();
             EXPECT_EQ(menu, MainMenuBar::Instance()->Child(MenuNames::kHelpMenu)->Menu());
             if (menu)
                 Press(menu, key); // on its first item, Quintell Help
             // A help window that is missing, or hidden, counts as "no help".
             return QString::fromLatin1(Globals::gHelpWindow && Globals::gHelpWindow->isVisible() ? "help shown" : "no help");
         },
         "help shown"},
        {"the Play Deal Number sheet",
         [](KeypadEnter& t, const Key& key) {
             // A Spider game is dealt first, so that Play Deal Number has a current game and the
             // sheet's number replaces deal 1.
             t.FinderInFront();
             Globals::ShowPlayWindow();
             Globals::gTable->NewGame(QStringLiteral("Spider"), 1);
             Settle();
             // Choosing the menu item brings up the sheet; while it waits, the number 1234 is
             // typed into its field and the key is pressed.
             OnSheet([] { MainMenuBar::Instance()->Choose(MainMenuBar::Instance()->FindItem(MenuNames::kGamePlayGameNumber)); },
                     [&key](QWidget* sheet) {
                         QTest::keyClicks(static_cast<PlayGameNumberWindow*>(sheet)->GameNumberEditField, QStringLiteral("1234"));
                         Press(sheet, key);
                     });
             return Dealt(true);
         },
         "Spider #1234"},
        {"a question",
         [](KeypadEnter& t, const Key& key) {
             t.FinderInFront();
             Platform::SetMessageAnswerer({});
             // The answer starts as Cancel, so a question that was never answered reads as Cancel.
             Platform::MessageAnswer answer = Platform::MessageAnswer::Cancel;
             OnSheet([&answer] {
                         Platform::MessageDialog question;
                         question.message = QStringLiteral("Reset?");
                         question.actionText = QStringLiteral("Reset");
                         question.cancelText = QStringLiteral("Cancel");
                         // The answer is captured by reference and written only when the dialog
                         // call returns, which happens after the timer has pressed the key.
                         answer = Platform::ShowMessageDialog(Globals::GameFinderWindowObject(), question);
                     },
                     [&key](QWidget* sheet) { Press(sheet, key); });
             return QString::fromLatin1(answer == Platform::MessageAnswer::Action ? "Reset" : "Cancel");
         },
         "Reset"},
        {"the sync sheet, once its run has ended",
         [](KeypadEnter& t, const Key& key) {
             GameFinderWindow* finder = t.FinderInFront();
             // Tab 2 holds the Sync button; the wait of up to 20 s ends when the sheet is gone or
             // has moved past page 0.
             finder->SetTab(2);
             finder->SyncButton->click();
             QPointer<SyncWindow> sheet = finder->findChild<SyncWindow*>();
             EXPECT_TRUE(WaitUntil([&] { return !sheet || sheet->CurrentPage() != 0; }, 20000));
             if (sheet)
                 Press(sheet, key);
             // A sheet that has been deleted counts as closed.
             return QString::fromLatin1(sheet && sheet->isVisible() ? "still up" : "closed");
         },
         "closed"},
    };
    // clang-format on
    const Key keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.place);
        for (const Key& key : keys) {
            SCOPED_TRACE(key.first == Qt::Key_Return ? "Return" : "the keypad's Enter");
            // TearDown then SetUp gives each run a fresh application; the URLs are cleared by
            // hand, so that only the URLs opened during this run count.
            TearDown();
            SetUp();
            mUrls.clear();
            EXPECT_EQ(place.run(*this, key), QLatin1String(place.expected));
        }
    }
}

} // namespace
