// The quick-start window and the about box: at most one of each, closed by
// Game › "Close Window" and Escape; the guide lists itself in the Window menu
// while it is open, the about box does not; Tab reaches the about box's
// link, and Return or Space opens it. Escape closes the preferences and help
// windows too, also once menus opened from the keyboard have been left.

#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/CanvasControl.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/aux/QuickStartWindow.h"

#include "platform/MainMenuBar.h"
#include "platform/WebSite.h"
#include "resources/Resources.h"
#include "support/QStringPrinter.h"
#include "support/WindowsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

const QStringList kFixedWindowMenu = {"Minimize", "-",          "Bring All to Front", "Reset All to Default Positions",
                                      "-",        "Game Finder"};

class AuxWindows : public WindowsFixture
{
protected:
    static MenuItem* WindowMenuEntry(const QString& text)
    {
        MenuItem* menu = MainMenuBar::Instance()->Child(QStringLiteral("WindowMenu"));
        for (int i = 0; i < menu->Count(); ++i)
            if (menu->Item(i)->Text() == text)
                return menu->Item(i);
        return nullptr;
    }

    // Game › "Close Window" with that window in front.
    static void CloseWindowCommand(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        MainMenuBar* bar = MainMenuBar::Instance();
        EXPECT_TRUE(bar->Choose(bar->FindItem(QStringLiteral("GameMenu"), QStringLiteral("GameCloseWindow"))));
        Settle();
    }

    static QSize ContentSize(QMainWindow* window) { return window->centralWidget()->size(); }
};

TEST_F(AuxWindows, QuickStartOpensOnceAndListsItselfInTheWindowMenu)
{
    QPointer<QuickStartWindow> guide = QuickStartWindow::Instance();
    guide->Show();
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->windowTitle(), QStringLiteral("Quick Start Guide"));
    EXPECT_EQ(WindowMenuTexts(), kFixedWindowMenu + QStringList{"Quick Start Guide"});

    // Asked again: the same window, no second entry.
    EXPECT_EQ(QuickStartWindow::Instance(), guide.data());
    QuickStartWindow::Instance()->Show();
    EXPECT_EQ(WindowMenuTexts(), kFixedWindowMenu + QStringList{"Quick Start Guide"});
    int guides = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        guides += qobject_cast<QuickStartWindow*>(w) != nullptr;
    EXPECT_EQ(guides, 1);

    // The entry is checked while the guide is in front.
    guide->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
    EXPECT_TRUE(WindowMenuEntry("Quick Start Guide")->Checked());

    CloseWindowCommand(guide);
    EXPECT_FALSE(guide); // closed and gone
    EXPECT_EQ(WindowMenuTexts(), kFixedWindowMenu);

    // A new request makes a new window with one new entry.
    QPointer<QuickStartWindow> again = QuickStartWindow::Instance();
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(WindowMenuTexts(), kFixedWindowMenu + QStringList{"Quick Start Guide"});
}

TEST_F(AuxWindows, QuickStartEntryFollowsActivationAndMinimising)
{
    QuickStartWindow* guide = QuickStartWindow::Instance();
    QWidget other;
    other.show();
    guide->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
    MenuItem* entry = WindowMenuEntry("Quick Start Guide");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Checked());

    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(entry->Checked());

    guide->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
    EXPECT_TRUE(entry->Checked());
    guide->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(guide->mMinimized);
    EXPECT_FALSE(entry->Checked());
    guide->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(guide->mMinimized);
}

TEST_F(AuxWindows, QuickStartShowsThePictureTitleAndHints)
{
    QuickStartWindow* guide = QuickStartWindow::Instance();
    EXPECT_EQ(ContentSize(guide), QSize(640, 310));
    EXPECT_EQ(guide->minimumSize(), guide->maximumSize()); // not resizable
    EXPECT_FALSE(guide->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(guide->windowFlags() & Qt::WindowMinimizeButtonHint);

    EXPECT_EQ(guide->Canvas1->geometry(), QRect(0, 0, 300, 310));
    EXPECT_EQ(guide->Canvas1->Backdrop(), Resources::Picture(QStringLiteral("about")));
    EXPECT_EQ(guide->StaticText1->text(), QStringLiteral("Quick Start Guide"));
    EXPECT_EQ(guide->StaticText1->geometry(), QRect(300, 25, 340, 22));
    EXPECT_TRUE(guide->StaticText1->font().bold());
    EXPECT_EQ(guide->StaticText1->font().pixelSize(), 18);

    const QStringList hints = guide->StaticText2->text().split(QStringLiteral("\n\n"));
    ASSERT_EQ(hints.size(), 6);
    EXPECT_EQ(hints[0], QStringLiteral("\u2022 Use the Game Finder to start a game."));
    EXPECT_EQ(hints[3], QStringLiteral("\u2022 Use the Rules Sidebar to learn a game's rules as you play."));
    EXPECT_EQ(hints[5], QStringLiteral("\u2022 Have fun!"));
    EXPECT_EQ(guide->StaticText2->geometry(), QRect(330, 59, 280, 227));
    EXPECT_TRUE(guide->StaticText2->wordWrap());
    // The hints fit their rectangle.
    EXPECT_LE(guide->StaticText2->heightForWidth(280), 227);
}

TEST_F(AuxWindows, AboutBoxOpensOnceWithoutWindowMenuEntry)
{
    QPointer<AboutQuintellWindow> about = AboutQuintellWindow::Instance();
    about->Show();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Quintell"));
    EXPECT_EQ(AboutQuintellWindow::Instance(), about.data());
    EXPECT_EQ(WindowMenuTexts(), kFixedWindowMenu);

    CloseWindowCommand(about);
    EXPECT_FALSE(about);
    EXPECT_EQ(WindowMenuTexts(), kFixedWindowMenu);

    QPointer<AboutQuintellWindow> again = AboutQuintellWindow::Instance();
    EXPECT_TRUE(again->isVisible());
}

TEST_F(AuxWindows, CtrlWClosesTheWindowInFront)
{
    QPointer<QuickStartWindow> guide = QuickStartWindow::Instance();
    QPointer<AboutQuintellWindow> about = AboutQuintellWindow::Instance();
    about->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key_W, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(about);
    ASSERT_TRUE(guide);

    guide->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
    QTest::keyClick(guide, Qt::Key_W, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(guide);
    EXPECT_EQ(WindowMenuTexts(), kFixedWindowMenu);
}

TEST_F(AuxWindows, AboutBoxShowsVersionLinkAndCopyright)
{
    AboutQuintellWindow* about = AboutQuintellWindow::Instance();
    EXPECT_EQ(ContentSize(about), QSize(300, 450));
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(about->Canvas1->Backdrop(), Resources::Picture(QStringLiteral("about")));

    EXPECT_EQ(about->VersionStaticText->text(), QStringLiteral("version 1.2.1"));
    EXPECT_EQ(about->VersionStaticText->geometry(), QRect(0, 288, 300, 21));
    const QFontInfo version(about->VersionStaticText->font());
    EXPECT_EQ(version.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(version.italic());
    EXPECT_EQ(about->VersionStaticText->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0xB19972));

    EXPECT_EQ(about->URLStaticText->text(), QStringLiteral("quintell.example"));
    EXPECT_EQ(about->URLStaticText->geometry(), QRect(0, 417, 300, 16));
    EXPECT_TRUE(about->URLStaticText->font().underline());
    EXPECT_TRUE(about->URLStaticText->font().bold());
    EXPECT_EQ(about->URLStaticText->cursor().shape(), Qt::PointingHandCursor);

    EXPECT_TRUE(about->CopyrightStaticText->text().contains(QStringLiteral("Corvane")));
    EXPECT_EQ(about->CopyrightStaticText->geometry(), QRect(0, 434, 300, 16));
    EXPECT_EQ(about->CopyrightStaticText->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0x17485B));
    // One line across the box.
    EXPECT_LE(QFontMetrics(about->CopyrightStaticText->font()).horizontalAdvance(about->CopyrightStaticText->text()),
              300);
}

TEST_F(AuxWindows, PressOnTheLinkOpensTheSiteOncePerPress)
{
    AboutQuintellWindow* about = AboutQuintellWindow::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    QTest::mousePress(about->URLStaticText, Qt::LeftButton, {}, QPoint(150, 8));
    ASSERT_EQ(mUrls.size(), 1u); // on the press, before any release
    EXPECT_EQ(mUrls[0], QUrl(QStringLiteral("https://quintell.example/")));
    QTest::mouseRelease(about->URLStaticText, Qt::LeftButton, {}, QPoint(150, 8));
    EXPECT_EQ(mUrls.size(), 1u);
    QTest::mouseClick(about->URLStaticText, Qt::LeftButton, {}, QPoint(150, 8));
    EXPECT_EQ(mUrls.size(), 2u);
}

// The preferences window, on a store made for it.
QWidget* OpenPrefs()
{
    if (!Globals::gPrefsDatabase)
        Globals::CreateStore();
    return new PrefsWindow();
}

// The small windows that Escape closes, each opened (made when it is not
// there).
const struct
{
    const char* what;
    std::function<QWidget*()> open;
} kEscapedWindows[] = {
    {"quick start", [] { return QuickStartWindow::Instance(); }},
    {"about", [] { return AboutQuintellWindow::Instance(); }},
    {"preferences", OpenPrefs},
    {"help", [] { return new HelpWindow(); }},
};

TEST_F(AuxWindows, EscapeClosesTheGuideAndTheAboutBox)
{
    for (const auto& w : kEscapedWindows) {
        SCOPED_TRACE(w.what);
        QPointer<QWidget> window = w.open();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(window);
        EXPECT_EQ(WindowMenuTexts(), kFixedWindowMenu);
        // The next request makes a new window.
        QPointer<QWidget> again = w.open();
        EXPECT_TRUE(again && again != window);
        CloseEveryWindow();
    }
}

// Menus opened from the keyboard (Alt and a menu's letter, one after the
// other) give the keyboard back to the window as they are left: the Escape
// that closes a menu leaves the menu bar too (no title highlighted), the
// keyboard is back on the control that had it, and the next Escape closes
// the window.
TEST_F(AuxWindows, EscapeClosesTheSmallWindowsAfterMenusFromTheKeyboard)
{
    const struct
    {
        const char* what;
        std::vector<Qt::Key> menus;
    } openings[] = {
        {"Help", {Qt::Key_H}},
        {"Game, then Edit", {Qt::Key_G, Qt::Key_E}},
        {"Game, Edit, then View", {Qt::Key_G, Qt::Key_E, Qt::Key_V}},
        {"Game, then Game again", {Qt::Key_G, Qt::Key_G}},
    };
    for (const auto& w : kEscapedWindows) {
        for (const auto& opening : openings) {
            SCOPED_TRACE(std::string(w.what) + ": " + opening.what);
            QPointer<QWidget> window = w.open();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            const QPointer<QWidget> had = QApplication::focusWidget();
            ASSERT_TRUE(had && had->window() == window);
            for (const Qt::Key letter : opening.menus) {
                QTest::keyClick(window->windowHandle(), letter, Qt::AltModifier);
                Settle();
                QWidget* menu = QApplication::activePopupWidget();
                ASSERT_NE(menu, nullptr) << "Alt and the letter opened no menu";
                QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
                Settle();
                ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
                ASSERT_TRUE(window) << "the Escape that closed the menu closed the window";
                EXPECT_EQ(QApplication::focusWidget(), had.data()) << "the keyboard is not back where it was";
                const QMenuBar* bar = window->findChild<QMenuBar*>();
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(bar->activeAction(), nullptr) << "a title of the menu bar is still highlighted";
            }
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            Settle();
            EXPECT_FALSE(window) << "Escape did not close the window";
            CloseEveryWindow();
        }
    }
}

// An item chosen by its letter from a second menu opened from the keyboard
// (Game › Preferences…, which brings this window forward) leaves the
// keyboard on the window's control: Escape then closes the window.
TEST_F(AuxWindows, AnItemChosenFromASecondMenuLeavesTheKeyboardWithTheWindow)
{
    QPointer<QWidget> prefs = OpenPrefs();
    prefs->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prefs));
    const QPointer<QWidget> had = QApplication::focusWidget();
    ASSERT_NE(had, nullptr);
    QTest::keyClick(prefs->windowHandle(), Qt::Key_E, Qt::AltModifier);
    Settle();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    Settle();
    QTest::keyClick(prefs->windowHandle(), Qt::Key_G, Qt::AltModifier);
    Settle();
    QWidget* game = QApplication::activePopupWidget();
    ASSERT_NE(game, nullptr);
    QTest::keyClick(game->windowHandle(), Qt::Key_E);
    Settle();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "the item was not chosen";
    EXPECT_EQ(QApplication::focusWidget(), had.data()) << "the menu bar kept the keyboard";
    QTest::keyClick(prefs->windowHandle(), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(prefs) << "Escape did not close the window";
}

// The about box opens with the keyboard on no control, so Return opens
// nothing unasked; Tab reaches the link, framed as the keyboard's focus is,
// and Return, Enter or Space there opens the site as a press does.
TEST_F(AuxWindows, TabReachesTheLinkAndReturnOrSpaceOpensTheSite)
{
    AboutQuintellWindow* about = AboutQuintellWindow::Instance();
    about->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    QLabel* link = about->URLStaticText;
    EXPECT_NE(QApplication::focusWidget(), link);
    QTest::keyClick(about->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(mUrls.empty());

    const QImage unfocused = link->grab().toImage();
    QTest::keyClick(about->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link);
    const QImage focused = link->grab().toImage();
    EXPECT_NE(focused, unfocused) << "the link shows no focus";
    // The frame stands around the text, not across the whole line.
    EXPECT_EQ(focused.copy(0, 0, 40, link->height()), unfocused.copy(0, 0, 40, link->height()));

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(about->windowHandle(), key);
    ASSERT_EQ(mUrls.size(), 3u);
    for (const QUrl& url : mUrls)
        EXPECT_EQ(url, QUrl(QStringLiteral("https://quintell.example/")));
    // Tab again: the link is the only stop.
    QTest::keyClick(about->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), link);
}

} // namespace
