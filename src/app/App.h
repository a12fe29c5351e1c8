#pragma once

#include "platform/MenuTarget.h"

#include <QString>
#include <QStringList>

#include <memory>

class SingleInstance;

// The application object: start-up, the application-wide menu commands and
// the quit road. Exactly one exists while the program runs.
//
// Life cycle (main.cpp):
//   App::Startup()      creates the object, gives it the menu bar, registers
//                       its menu handlers and fills the window hooks;
//   QuitOnTerminationSignals()  from here on a termination signal quits
//                       instead of killing the program;
//   Event_Open()        takes the configuration folder (one copy runs per
//                       folder), creates the services and opens the first
//                       windows; a non-zero result is a fatal start-up
//                       failure, after which nothing opens and the program
//                       ends with it; HandedOver() after a 0 result: another
//                       copy runs on this folder and has come forward, and
//                       this one ends with 0 without opening anything;
//   the event loop      whose first turn reads the card pictures
//                       (ReadPictures); exec() answers ExitCode;
//   Event_Close()       releases the services and the window references,
//                       then the configuration folder;
//   App::Shutdown()     the final release (menu bar, random generator,
//                       cached pictures and texts) and the object itself.
//
// Quitting (Quit, the Quit command) asks Event_CancelClose and the play
// window's Event_CancelClose, closes every window (their Close events store
// their frames), then runs Event_Close: the typed preferences are written,
// then the database is closed.
class App : public MenuTarget
{
public:
    // The application object, or null before Startup and after Shutdown.
    static App* Instance();
    static App* Startup();
    static void Shutdown();

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Events, in the order the program meets them.
    void Event_Close();
    void Event_EnableMenuItems() override;
    int Event_Open();
    bool Event_CancelClose();

    // The application-wide menu commands, registered under their items;
    // each returns false. Chosen through the menus, each is refused with a
    // beep while the mouse button is down (MenuTarget).
    bool _AppleAboutQuintell_Action();
    bool _WindowBringAlltoFront_Action();
    bool _WindowGameFinder_Action();
    bool _ApplePreferences_Action();
    bool _HelpQuintellHelp_Action();
    bool _OnlineVisitQuintell_Action();
    bool _HelpContactCorvane_Action();
    bool _HelpQuickStartGuide_Action();
    bool _OnlineTellFriends_Action();
    bool _OnlineGetUpgradeNotices_Action();
    bool _OnlineCheckforUpdate_Action();
    bool _WindowResetAlltoDefaultPositions_Action();

    // The quit road; false when a window kept the program from quitting.
    // On true every window is closed and Event_Close has run; the caller ends
    // the event loop.
    bool Quit();
    // SIGTERM, SIGHUP and SIGINT run Quit without questions, and nothing
    // refuses it: a window that stays up goes with the program. main
    // installs this before start-up: a signal while a start-up message is
    // up answers it, and the start ends with that message's own code (1, or
    // kOtherCopyDoesNotAnswer).
    static void QuitOnTerminationSignals();

    // The card pictures of Globals::PreloadPictures whose files (or mask
    // files) are not in the resource folder.
    static QStringList MissingPictureFiles();
    // Reads every card picture into the catalogue's cache, at the device
    // pixel ratio of the main screen; run once, right after the first window
    // shows. A picture that cannot be read ends the
    // program with exit code 1 (ExitCode) after its message.
    void ReadPictures();
    bool PicturesRead() const { return mPicturesRead; }
    // 0, or the code a fatal failure after start-up ends the program with.
    int ExitCode() const { return mExitCode; }
    // True when Event_Open found another copy running on this configuration
    // folder and that copy came forward: this one ends with 0.
    bool HandedOver() const { return mHandedOver; }
    // The exit code of a start that finds another copy running on this
    // configuration folder that does not answer.
    static constexpr int kOtherCopyDoesNotAnswer = 2;

    // Makes sure this copy still holds its configuration folder, for when
    // the folder may have been emptied under it (the store made its file
    // again): the lock may have gone with it (SingleInstance::EnsureHeld).
    void EnsureConfigurationHeld();

    // What a second start on this configuration asks: the front window (a
    // sheet waiting for its answer first) comes forward, restored when
    // minimised.
    static void BringFrontWindowForward();

    // The program's version, as the update check sends it.
    static QString Version() { return QStringLiteral("1.2.1"); }

private:
    App();
    ~App() override;

    void _NewAppInstance();
    void _ApplicationAddMenuHandlers();
    bool OpenWebPage(const QString& path);
    static void ReportMissingPictures(const QStringList& items);
    // Takes the configuration folder: 0 when this copy runs, or when another
    // copy came forward (mHandedOver); else the exit code, after the message.
    int TakeConfiguration();

    std::unique_ptr<SingleInstance> mInstance;
    bool mHandedOver = false;
    bool mOpened = false;
    bool mClosed = false;
    bool mPicturesRead = false;
    int mExitCode = 0;
};
