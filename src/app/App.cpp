#include "app/App.h"

#include "app/Globals.h"
#include "app/StoreNotices.h"
#include "engine/TableClass.h"
#include "platform/DefaultWindowFrames.h"
#include "platform/FocusMarks.h"
#include "platform/MainMenuBar.h"
#include "platform/MessageDialog.h"
#include "platform/Random.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"
#include "platform/Termination.h"
#include "platform/WebSite.h"
#include "platform/WindowFunctions.h"
#include "platform/WindowPlacement.h"
#include "resources/ItemNames.h"
#include "resources/PreloadPictures.h"
#include "resources/Resources.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/WindowFramePrefs.h"
#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSet>
#include <QTimer>

namespace {

App* gApp = nullptr;

// The missing pictures, named by their files, for the start-up report.
QString MissingPicturesText(const QStringList& items)
{
    QStringList files;
    for (const QString& item : items) {
        const QString file = Resources::PictureFileName(item);
        files << (file.isEmpty() ? item : file);
    }
    const int shown = 8;
    QString text = QStringLiteral("Missing from %1: ").arg(Resources::ResourceFolder());
    text += QStringList(files.mid(0, shown)).join(QStringLiteral(", "));
    if (files.size() > shown)
        text += QStringLiteral(" and %1 more").arg(files.size() - shown);
    return text + QLatin1Char('.');
}

} // namespace

// ---- life cycle ----------------------------------------------------------------

App::App() = default;
App::~App() = default;

App* App::Instance()
{
    return gApp;
}

App* App::Startup()
{
    if (!gApp) {
        gApp = new App();
        gApp->_NewAppInstance();
        gApp->_ApplicationAddMenuHandlers();
        Globals::InstallShellFunctions();
        // A click on a window under a question leaves the keys with the
        // question.
        Platform::KeepTheKeyboardWithModalWindows();
        // A button the pointer has left shows no hover.
        Platform::KeepHoverWithThePointer();
        // The control that has the keyboard shows it plainly.
        Platform::ShowTheFocusPlainly();
        // The store's problems are told by the shell, from the first on.
        StoreNotices::Install();
        // What the table and the game finder could not read while another
        // program held the file is settled and fills in once it can be read:
        // the table first, whose settling may count a win the finder shows.
        PrefsDatabaseClass::SetReadableAgainHandler([] {
            if (Globals::gTable)
                Globals::gTable->SettleWinnable();
            if (GameFinderWindow* finder = Globals::GameFinderWindowObject()) {
                finder->SetStatistics();
                finder->SetWinnableDeals();
            }
        });
    }
    return gApp;
}

void App::_NewAppInstance()
{
    MainMenuBar* bar = MainMenuBar::Instance();
    bar->SetApplication(this);
    bar->SetQuitHandler([] {
        if (App* app = App::Instance(); app && app->Quit())
            QCoreApplication::exit(0);
    });
}

void App::QuitOnTerminationSignals()
{
    // A logout or shutdown quits the way the Quit command does, without
    // questions: every open sheet has been answered Cancel by now, and a game
    // in progress is kept as the preferences say, saved where they would
    // have asked. During start-up the message that is up has been answered
    // by then, and the start ends with its code before this runs; a
    // program that has already ended with a fatal failure ends with its
    // code.
    Platform::InstallTerminationHandler([] {
        if (App* app = App::Instance(); app && app->Quit())
            QCoreApplication::exit(app->ExitCode());
        else
            Platform::SetSessionEnding(false);
    });
}

void App::Shutdown()
{
    if (gApp)
        gApp->Event_Close();
    // Windows closed on the way are deleted now, while Qt still runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainMenuBar::Release();
    Globals::gRandom.reset();
    Resources::ClearCache();
    delete gApp;
    gApp = nullptr;
}

int App::Event_Open()
{
    if (mOpened)
        return 0;
    mOpened = true;
    // One copy per configuration folder: a second start brings the running
    // copy forward instead of opening the same store again.
    if (const int code = TakeConfiguration(); code != 0 || mHandedOver)
        return code;
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        application->setQuitOnLastWindowClosed(false);

    // A system too old to run on ends the start before anything is opened
    // (SystemInfo: no Linux desktop is).
    if (SystemInfo::SystemIsTooOld()) {
        Platform::MessageDialog dialog;
        dialog.icon = Platform::MessageIcon::Question;
        dialog.message = QStringLiteral("Newer system version required.");
        dialog.explanation = QStringLiteral("Quintell requires a newer version of the operating system.");
        dialog.actionText = QStringLiteral("Quit");
        Platform::ShowMessageDialog(nullptr, dialog);
        return 1;
    }
    // The drawing path for this processor (SystemInfo: the normal one).
    Globals::gUseOldRenderer = SystemInfo::ProcessorArchitecture() != 10;
    Globals::gRandom = std::make_unique<Random>();
    // The store comes before the screen and the pictures are looked at, so
    // that a file that is no database ends the start before anything else.
    if (Globals::CreateStore() == PrefsDatabaseClass::OpenStatus::OpenFailed)
        return 1; // the store has shown its message
    if (QScreen* screen = QGuiApplication::primaryScreen())
        Globals::gBitDepth = screen->depth();
    // Every card picture must be there before any game can start. A
    // missing file ends the program before any window opens; the pictures
    // themselves are read right after the first window shows (ReadPictures),
    // still before the player can start a game.
    const QStringList missing = MissingPictureFiles();
    if (!missing.isEmpty()) {
        ReportMissingPictures(missing);
        return 1;
    }
    // Only a missing "RanOnce" row makes a first run: a read that failed is
    // not taken for one.
    PrefsDatabaseClass* database = Globals::gPrefsDatabase.get();
    const StoreRead<QVariant> ranOnce = database->GetPref(QLatin1String(PrefKeys::kRanOnce));
    if (ranOnce.IsRead() && !ranOnce.Value().isValid()) {
        database->RememberPrefs({{QLatin1String(PrefKeys::kRanOnce), QStringLiteral("Yes")},
                                 {QLatin1String(PrefKeys::kCurrentGame), Globals::DefaultGameName()}});
        Globals::ShowGameFinderWindow(-1);
        QuickStartWindow::Instance()->Show();
    } else {
        // A current game that is no game's name (a damaged row) becomes the
        // first game again, so every reader finds a game.
        const StoreRead<QVariant> game = database->GetPref(QLatin1String(PrefKeys::kCurrentGame));
        if (ranOnce.IsRead() && game.IsRead() && !Globals::IsGameName(PrefsDatabaseClass::PrefToText(game.Value())))
            database->RememberPrefs({{QLatin1String(PrefKeys::kCurrentGame), Globals::DefaultGameName()}});
        Globals::ShowGameFinderWindow(-1);
    }
    // Closing the last window quits only once the first windows are up (a
    // message box closed during the start must not end the program).
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        application->setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, [] {
        if (App* app = App::Instance())
            app->ReadPictures();
    });
    return 0;
}

int App::TakeConfiguration()
{
    const QString lockFile = PrefsDatabaseClass::FilePath() + QStringLiteral(".lock");
    mInstance = std::make_unique<SingleInstance>(lockFile);
    switch (mInstance->Take([] { BringFrontWindowForward(); })) {
    case SingleInstance::Claim::Running:
        return 0;
    case SingleInstance::Claim::HandedOver:
        mInstance.reset();
        mHandedOver = true;
        return 0;
    case SingleInstance::Claim::NoAnswer:
        break;
    }
    mInstance.reset();
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Caution;
    dialog.message = QStringLiteral("Quintell is already running, but it does not answer.");
    dialog.explanation = QStringLiteral("Another copy of Quintell is using the preferences in %1. Quit that copy "
                                        "(or end it), then start Quintell again.")
                             .arg(QDir::toNativeSeparators(QFileInfo(lockFile).absolutePath()));
    dialog.actionText = QStringLiteral("Quit");
    Platform::ShowMessageDialog(nullptr, dialog);
    return kOtherCopyDoesNotAnswer;
}

void App::EnsureConfigurationHeld()
{
    if (mInstance)
        mInstance->EnsureHeld();
}

void App::BringFrontWindowForward()
{
    if (!gApp || !gApp->mOpened || gApp->mClosed || Platform::SessionEnding())
        return;
    // A sheet waiting for its answer comes forward with its window.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (QWidget* parent = modal->parentWidget())
            Platform::ShowWindow(parent->window());
        Platform::ShowWindow(modal);
        return;
    }
    QWidget* window = QApplication::activeWindow();
    if (!window) {
        // The program is not in front: its play window when it shows (even
        // minimised), else the game finder.
        PlayWindow* play = Globals::PlayWindowObject();
        if (play && play->isVisible())
            window = play;
    }
    if (!window) {
        Globals::ShowGameFinderWindow(-1);
        window = Globals::GameFinderWindowObject();
    }
    Platform::ShowWindow(window);
}

QStringList App::MissingPictureFiles()
{
    // The preloaded items and the masks that shape them.
    QStringList items;
    for (const QString& name : Globals::PreloadPictureNames()) {
        items << name;
        if (const Resources::PictureItem* item = Resources::FindPictureItem(name); item && !item->mask.isEmpty())
            items << item->mask;
    }
    items.removeDuplicates();
    // One listing of the folder: far quicker than a look at each file.
    const QStringList listed = QDir(Resources::ResourceFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    const QSet<QString> present(listed.cbegin(), listed.cend());
    QStringList missing;
    for (const QString& item : std::as_const(items)) {
        if (!present.contains(Resources::PictureFileName(item)))
            missing << item;
    }
    return missing;
}

void App::ReportMissingPictures(const QStringList& items)
{
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Caution;
    dialog.message = QStringLiteral("Error creating card image. The application will quit.");
    dialog.explanation = MissingPicturesText(items);
    Platform::ShowMessageDialog(nullptr, dialog);
}

void App::ReadPictures()
{
    if (!mOpened || mClosed || mPicturesRead)
        return;
    mPicturesRead = true;
    // At the density of the screen the windows open on: a screen of ratio 1
    // reads no "@2x" file.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QStringList missing = Globals::PreloadPictures(screen ? screen->devicePixelRatio() : 1.0);
    if (missing.isEmpty())
        return;
    // A file that is there but cannot be read as a picture.
    ReportMissingPictures(missing);
    mExitCode = 1;
    if (PlayWindow* play = Globals::PlayWindowObject())
        play->AllowClose();
    QApplication::closeAllWindows();
    Event_Close();
    QCoreApplication::exit(mExitCode);
}

bool App::Event_CancelClose()
{
    return false;
}

bool App::Quit()
{
    if (mClosed)
        return true;
    if (Event_CancelClose())
        return false;
    // The play window may keep the program running (its save prompt); it is
    // asked once, before any other window closes. At a logout nothing keeps
    // it running: a window that stays up (a dialog in a loop that is not
    // ours, which did not take the Cancel answer) goes with the program.
    const bool ending = Platform::SessionEnding();
    // The program quits on this road, after the store is done: the last
    // window's closing must not queue a quit of its own, which would end
    // the event loop under the store's notices.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const bool quitOnLastWindow = application && application->quitOnLastWindowClosed();
    if (application)
        application->setQuitOnLastWindowClosed(false);
    const auto keepRunning = [application, quitOnLastWindow] {
        if (application)
            application->setQuitOnLastWindowClosed(quitOnLastWindow);
        return false;
    };
    if (PlayWindow* play = Globals::PlayWindowObject()) {
        if (play->Event_CancelClose(true) && !ending)
            return keepRunning();
        play->AllowClose();
        play->close();
    }
    QApplication::closeAllWindows();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop && !ending)
            return keepRunning();
    }
    Event_Close();
    return true;
}

void App::Event_Close()
{
    if (mClosed)
        return;
    mClosed = true;
    // The typed preferences write themselves while the database is open,
    // then the database reports any pending error and closes its file.
    Globals::ReleaseStore();
    // Only now may another copy open the store.
    if (mInstance)
        mInstance->Release();
    mInstance.reset();
    // The windows are closed by now; their objects go when control returns
    // to the event loop.
    if (Globals::gPrefsWindow)
        Globals::gPrefsWindow->deleteLater();
    Globals::gPrefsWindow = nullptr;
    if (Globals::gHelpWindow)
        Globals::gHelpWindow->deleteLater();
    Globals::gHelpWindow = nullptr;
    if (GameFinderWindow* finder = Globals::GameFinderWindowObject())
        finder->deleteLater();
    Globals::gGameFinderWindow = nullptr;
    Globals::gTable = nullptr;
    if (PlayWindow* play = Globals::PlayWindowObject())
        play->deleteLater();
    Globals::gPlayWindow = nullptr;
}

void App::Event_EnableMenuItems()
{
    // Bring All to Front is enabled while some window can come forward. The
    // windows are looked at as they are; nothing runs the event loop here.
    MainMenuBar::Instance()->SetItemEnabled(MenuNames::kWindowBringAlltoFront, !Platform::VisibleWindows().isEmpty());
}

// ---- menu commands ---------------------------------------------------------------

void App::_ApplicationAddMenuHandlers()
{
    using namespace MenuNames;
    AddMenuHandler(kAppleAboutQuintell, [this] { return _AppleAboutQuintell_Action(); });
    AddMenuHandler(kWindowBringAlltoFront, [this] { return _WindowBringAlltoFront_Action(); });
    AddMenuHandler(kWindowGameFinder, [this] { return _WindowGameFinder_Action(); });
    AddMenuHandler(kApplePreferences, [this] { return _ApplePreferences_Action(); });
    AddMenuHandler(kHelpQuintellHelp, [this] { return _HelpQuintellHelp_Action(); });
    AddMenuHandler(kOnlineVisitQuintell, [this] { return _OnlineVisitQuintell_Action(); });
    AddMenuHandler(kHelpContactCorvane, [this] { return _HelpContactCorvane_Action(); });
    AddMenuHandler(kHelpQuickStartGuide, [this] { return _HelpQuickStartGuide_Action(); });
    AddMenuHandler(kOnlineTellFriends, [this] { return _OnlineTellFriends_Action(); });
    AddMenuHandler(kOnlineGetUpgradeNotices, [this] { return _OnlineGetUpgradeNotices_Action(); });
    AddMenuHandler(kOnlineCheckforUpdate, [this] { return _OnlineCheckforUpdate_Action(); });
    AddMenuHandler(kWindowResetAlltoDefaultPositions, [this] { return _WindowResetAlltoDefaultPositions_Action(); });
}

bool App::OpenWebPage(const QString& path)
{
    WebSite::OpenPage(path, MainMenuBar::Instance()->FrontWindow());
    return false;
}

bool App::_AppleAboutQuintell_Action()
{
    AboutQuintellWindow::Instance()->Show();
    return false;
}

bool App::_WindowBringAlltoFront_Action()
{
    Platform::BringAllToFront();
    return false;
}

bool App::_WindowGameFinder_Action()
{
    Globals::ShowGameFinderWindow(-1);
    return false;
}

bool App::_ApplePreferences_Action()
{
    Globals::ShowPrefsWindow();
    return false;
}

bool App::_HelpQuintellHelp_Action()
{
    Globals::ShowHelpWindow();
    return false;
}

bool App::_OnlineVisitQuintell_Action()
{
    return OpenWebPage(QStringLiteral("/"));
}

bool App::_HelpContactCorvane_Action()
{
    return OpenWebPage(QStringLiteral("/contact/"));
}

bool App::_HelpQuickStartGuide_Action()
{
    QuickStartWindow::Instance()->Show();
    return false;
}

bool App::_OnlineTellFriends_Action()
{
    return OpenWebPage(QStringLiteral("/share/"));
}

bool App::_OnlineGetUpgradeNotices_Action()
{
    return OpenWebPage(QStringLiteral("/elist/"));
}

bool App::_OnlineCheckforUpdate_Action()
{
    return OpenWebPage(QStringLiteral("/upgrade/?version=") + Version());
}

bool App::_WindowResetAlltoDefaultPositions_Action()
{
    const WindowPlacement::ScreenMetrics screen = WindowPlacement::MainScreen();
    if (screen.available.isEmpty())
        return false;
    // Frames are content areas: what stands above them (menu bar, toolbar)
    // must fit on the screen too. A window that is not open is kept inside
    // with its own when it opens.
    PlayWindow* play = Globals::PlayWindowObject();
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    HelpWindow* help = Globals::gHelpWindow;
    DefaultWindowFrames::TopExtras extras;
    extras.play = WindowPlacement::TopExtra(play);
    extras.finder = WindowPlacement::TopExtra(finder);
    extras.help = WindowPlacement::TopExtra(help);
    const DefaultWindowFrames frames = DefaultWindowFrames::Compute(screen.available, screen.geometry.size(), extras);

    // An open window takes its frame at once (also made no smaller than
    // its minimum) and stores where it went.
    auto reset = [](QMainWindow* window, const QRect& frame, const WindowFrameKeys& keys) {
        if (window) {
            WindowPlacement::SetContentFrame(window, frame);
            WindowFramePrefs::Store(window, keys);
        } else {
            WindowFramePrefs::StoreRect(frame, keys);
        }
    };
    reset(play, frames.play, WindowFramePrefs::kPlayWindow);
    reset(finder, frames.finder, WindowFramePrefs::kGameFinderWindow);
    reset(help, frames.help, WindowFramePrefs::kHelpWindow);
    return false;
}
