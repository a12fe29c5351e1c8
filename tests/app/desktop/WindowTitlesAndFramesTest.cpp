// Every window and sheet of the program as the desktop shows it: the name in
// its title bar and in window lists is its own title (or the program's name
// where it has none), and its frame offers the buttons and sizes it is
// designed with. Sheets are fixed in size, held by their window and offer
// neither minimising nor maximising.

#include "DesktopProgram.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "sync/SyncWindow.h"
#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayGameNumberWindow.h"

#include "support/Screenshots.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using X11Properties::MotifFunction;

// The frames the program's windows come in.
enum class Frame {
    Document,          // resizable, minimise and maximise (the play window)
    ResizableNoZoom,   // resizable, minimise, no maximise (finder, help)
    FixedWithMinimize, // fixed size, minimise, no maximise (preferences, quick start)
    FixedCloseOnly,    // fixed size, close only (about)
    Sheet,             // fixed size, held by its window, no minimise or maximise
};

const char* FrameName(Frame frame)
{
    // clang-format off
    switch (frame) {
    case Frame::Document: return "document window";
    case Frame::ResizableNoZoom: return "resizable window without maximise";
    case Frame::FixedWithMinimize: return "fixed window with minimise";
    case Frame::FixedCloseOnly: return "fixed window with a close box only";
    case Frame::Sheet: return "sheet";
    }
    // clang-format on
    return "";
}

// What the X server holds for one window.
struct Seen
{
    QString what;
    QString expectedName;
    Frame frame = Frame::Document;
    std::uint32_t holder = 0; // a sheet's window

    bool managed = false;
    QString name;
    QStringList actions;
    X11Properties::SizeHints hints;
    std::uint32_t transientFor = 0;
    bool offersMinimize = false;
    bool offersMaximize = false;
    bool offersClose = false;
};

Seen Read(QWidget* window, const QString& what, const QString& expectedName, Frame frame, QWidget* holder = nullptr)
{
    Seen seen;
    seen.what = what;
    seen.expectedName = expectedName;
    seen.frame = frame;
    seen.holder = holder ? DesktopTest::Id(holder) : 0;
    if (!window)
        return seen;
    const std::uint32_t id = DesktopTest::Id(window);
    seen.managed = DesktopTest::Managed(window);
    seen.name = X11Properties::WindowName(window);
    seen.actions = X11Properties::AtomNames(id, "_NET_WM_ALLOWED_ACTIONS");
    seen.hints = X11Properties::NormalHints(id);
    seen.transientFor = X11Properties::TransientFor(id);
    seen.offersMinimize = X11Properties::MotifOffers(id, MotifFunction::Minimize);
    seen.offersMaximize = X11Properties::MotifOffers(id, MotifFunction::Maximize);
    seen.offersClose = X11Properties::MotifOffers(id, MotifFunction::Close);
    // With QUINTELL_SCREENSHOT_DIR set: the window in its frame, as the
    // window manager draws it.
    if (Screenshots::Wanted()) {
        X11Properties::Settle(300); // drawn, inside and out
        const QRect frame = X11Properties::Frame(window);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            EXPECT_TRUE(Screenshots::Save(screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()),
                                          QStringLiteral("desktop-")
                                              + QString(what).replace(QLatin1Char(' '), QLatin1Char('-'))));
        }
    }
    return seen;
}

void ExpectFrame(const Seen& seen)
{
    SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(seen.what, QLatin1String(FrameName(seen.frame))).toStdString());
    ASSERT_TRUE(seen.managed) << "the window manager never took it";
    EXPECT_EQ(seen.name, seen.expectedName);

    const bool fixed = seen.frame != Frame::Document && seen.frame != Frame::ResizableNoZoom;
    const bool resizable = seen.actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE"));
    const bool maximizable = seen.actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ"))
                             || seen.actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT"));
    if (fixed) {
        EXPECT_FALSE(seen.hints.minimum.isEmpty());
        EXPECT_EQ(seen.hints.minimum, seen.hints.maximum);
        EXPECT_FALSE(resizable) << seen.actions.join(' ').toStdString();
        EXPECT_FALSE(maximizable) << seen.actions.join(' ').toStdString();
    } else {
        EXPECT_TRUE(resizable) << seen.actions.join(' ').toStdString();
        EXPECT_TRUE(seen.hints.maximum.isEmpty() || seen.hints.maximum.width() > seen.hints.minimum.width());
    }

    // The buttons asked for (Openbox itself keeps a minimise button on every
    // window, and a maximise button on every resizable one).
    EXPECT_EQ(seen.offersMaximize, seen.frame == Frame::Document);
    const bool minimizes = seen.frame != Frame::FixedCloseOnly && seen.frame != Frame::Sheet;
    EXPECT_EQ(seen.offersMinimize, minimizes);
    if (seen.frame != Frame::Sheet) {
        EXPECT_TRUE(seen.offersClose);
    }

    if (seen.frame == Frame::Sheet) {
        EXPECT_EQ(seen.transientFor, seen.holder) << "the sheet is not held by its window";
    }
}

using WindowTitlesAndFrames = DesktopTest::Fixture;

TEST_F(WindowTitlesAndFrames, EveryWindowAndSheetShowsItsOwnTitleAndFrame)
{
    ASSERT_EQ(Open(), 0); // a first run: the game finder, then the quick start
    std::vector<Seen> seen;
    auto sheet = [&seen](const QString& what, const QString& name, QWidget* holder, const std::function<void()>& show) {
        const bool shown = DesktopTest::Fixture::WithSheet(
            show, [&](QWidget* window) { seen.push_back(Read(window, what, name, Frame::Sheet, holder)); });
        if (!shown)
            seen.push_back(Read(nullptr, what, name, Frame::Sheet, holder));
    };
    const QString program = QStringLiteral("Quintell");

    // The windows.
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    ASSERT_TRUE(Front(finder));
    seen.push_back(Read(finder, "game finder", "Quintell Game Finder", Frame::ResizableNoZoom));
    QWidget* quickStart = QuickStartWindow::Instance();
    ASSERT_TRUE(Front(quickStart));
    seen.push_back(Read(quickStart, "quick start", "Quick Start Guide", Frame::FixedWithMinimize));
    Globals::ShowHelpWindow();
    ASSERT_TRUE(Front(Globals::gHelpWindow));
    seen.push_back(Read(Globals::gHelpWindow, "help", "Quintell Help", Frame::ResizableNoZoom));
    Globals::ShowPrefsWindow();
    ASSERT_TRUE(Front(Globals::gPrefsWindow));
    seen.push_back(Read(Globals::gPrefsWindow, "preferences", "Quintell Preferences", Frame::FixedWithMinimize));
    AboutQuintellWindow* about = AboutQuintellWindow::Instance();
    about->Show();
    ASSERT_TRUE(Front(about));
    seen.push_back(Read(about, "about", "About Quintell", Frame::FixedCloseOnly));

    // The play window, before and after a deal.
    Globals::ShowPlayWindow();
    PlayWindow* play = Globals::PlayWindowObject();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(Front(play));
    seen.push_back(Read(play, "play window before a deal", program, Frame::Document));
    Globals::gTable->NewGame(QStringLiteral("Free Cell"), 42);
    ASSERT_TRUE(Front(play));
    seen.push_back(Read(play, "play window on a deal", "Free Cell - Deal #42", Frame::Document));

    // The play window's sheets.
    sheet("deal-number sheet", "Play Game Number", play, [play] { play->_GamePlayGameNumber_Action(); });
    Globals::gTable->mCurrentGame->Start();
    Globals::gPrefs->SetConfirmNewGame(true);
    Globals::gPrefs->SetSaveGames(2); // Ask me
    sheet("new-game question", program, play, [] { Globals::gTable->NewGame(QStringLiteral("Free Cell"), 0); });
    sheet("save question", program, play, [] { Globals::gTable->NewGame(QStringLiteral("Spider"), 0); });
    sheet("close question", program, play, [play] { play->close(); });
    sheet("restart question", program, play, [play] { play->_GameRestart_Action(); });
    ASSERT_TRUE(Front(play));
    mBrowserOpens = false; // a message box: the page cannot be opened
    sheet("message box", program, play, [] { App::Instance()->_HelpContactCorvane_Action(); });
    sheet("win notice", program, play, [] { Globals::gTable->ShowWin(); });

    // The finder's sheets.
    ASSERT_TRUE(Front(finder));
    finder->SetTab(1);
    sheet("Reset statistics question", program, finder, [finder] { finder->StatisticsResetButton_Action(); });
    finder->SetTab(2);
    finder->SyncButton_Action();
    QPointer<SyncWindow> sync = finder->findChild<SyncWindow*>();
    ASSERT_FALSE(sync.isNull());
    WaitUntil([&] { return DesktopTest::Managed(sync); }, 3000);
    seen.push_back(Read(sync, "sync sheet", program, Frame::Sheet, finder));
    sync->reject();
    WaitUntil([&] { return sync.isNull() || !sync->isVisible(); }, 3000);
    if (sync)
        sync->reject(); // the error page closes on Escape too

    const QStringList whats = [&seen] {
        QStringList list;
        for (const Seen& s : seen)
            list << s.what;
        return list;
    }();
    EXPECT_EQ(seen.size(), 16u) << whats.join(", ").toStdString();
    for (const Seen& s : seen)
        ExpectFrame(s);
}

} // namespace
