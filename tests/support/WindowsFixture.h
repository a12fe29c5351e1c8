#pragma once

// The fixture of the tests of the program's windows (the shell's, the play
// window's, the preferences window's, the game finder's and the small
// windows'), on top of ConfigFixture:
//
// - web pages are recorded instead of handed to the desktop (mUrls;
//   mBrowserOpens says whether they count as opened);
// - InstantSlides makes every slide end at once (a stepping tick source);
// - StartStore and WirePlayWindow make the store and fill the hooks that
//   make games and the play window, as the shell does, for tests without
//   the shell;
// - each test ends with every window closed and deleted, the store
//   released, the hooks empty and the menu bar gone (ReleaseEverything).
//
// A fixture derives from it, sets up its own part in SetUpWindows and calls
// TearDown last.

#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/MainMenuBar.h"
#include "platform/MenuItem.h"
#include "platform/Ticks.h"
#include "platform/WebSite.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoreGlobals.h"
#include "support/ConfigFixture.h"
#include "windows/play/PlayWindow.h"

#include <QApplication>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class WindowsFixture : public ConfigFixture
{
public:
    using GameMaker = std::function<std::unique_ptr<GameClass>(const QString& name)>;

    void SetUp() override
    {
        ConfigFixture::SetUp();
        if (HasFatalFailure())
            return;
        WebSite::SetUrlOpener([this](const QUrl& url) {
            mUrls.push_back(url);
            return mBrowserOpens;
        });
        SetUpWindows();
    }

    void TearDown() override
    {
        ReleaseEverything();
        WebSite::SetUrlOpener({});
        Platform::SetTickSource(nullptr);
        ConfigFixture::TearDown();
    }

    // From now on every slide ends at once.
    void InstantSlides() { Platform::SetTickSource(&mTicks); }

    // The store as the shell makes it (Globals::gPrefsDatabase, gPrefs).
    static void StartStore() { ASSERT_NE(Globals::CreateStore(), PrefsDatabaseClass::OpenStatus::OpenFailed); }

    // The play window as the shell makes it: hidden at the first
    // ShowPlayWindow, shown at the next; its games come from makeGame, its
    // card-size marks go to the real menu bar.
    static void WirePlayWindow(GameMaker makeGame)
    {
        Globals::CreateGameObjectFromName = std::move(makeGame);
        Globals::ShowPlayWindow = [] {
            if (!Globals::gPlayWindow) {
                Globals::gPlayWindow = new PlayWindow();
                return;
            }
            Globals::gPlayWindow->Show();
        };
    }

    // Closes every window (the play window without a question about its
    // game) and deletes them.
    static void CloseEveryWindow()
    {
        if (PlayWindow* play = PlayWindow::Instance())
            play->AllowClose();
        QApplication::closeAllWindows();
        Settle();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->inherits("QMainWindow") || window->inherits("QDialog"))
                window->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Globals::gPlayWindow = nullptr;
        Globals::gTable = nullptr;
    }

    // What a quit leaves: no window, no store, no hook, no menu bar.
    static void ReleaseEverything()
    {
        CloseEveryWindow();
        Globals::gGameFinderWindow = nullptr;
        Globals::ReleaseStore();
        Globals::CreateGameObjectFromName = GameMaker();
        Globals::ShowPlayWindow = std::function<void()>();
        Globals::ShowGameFinderWindow = std::function<void(int)>();
        MainMenuBar::Release();
    }

    // Lets Qt deliver what it has posted (deferred deletes, activation).
    static void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The texts of the Window menu, in order.
    static QStringList WindowMenuTexts()
    {
        QStringList texts;
        MenuItem* menu = MainMenuBar::Instance()->Child(QStringLiteral("WindowMenu"));
        for (int i = 0; i < menu->Count(); ++i)
            texts << menu->Item(i)->Text();
        return texts;
    }

    std::vector<QUrl> mUrls;
    bool mBrowserOpens = true;
    Platform::SteppingTickSource mTicks{1};

protected:
    // What a fixture sets up beyond this one: runs at the end of SetUp,
    // once all before it has been set up.
    virtual void SetUpWindows() {}
};
