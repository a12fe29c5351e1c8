#include "windows/finder/GameFinderWindow.h"

#include "engine/EngineGlobals.h"
#include "engine/GameList.h"
#include "platform/MainMenuBar.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"
#include "windows/play/WindowFramePrefs.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

GameFinderWindow::GameFinderWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    MainMenuBar::Instance()->InstallOn(this);
    setWindowTitle(QStringLiteral("Quintell Game Finder"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(450, 400);
    setMinimumSize(450, 400);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(20, 14, 20, 14);
    mGameName = new QLabel(central);
    QFont nameFont = mGameName->font();
    nameFont.setPointSize(18);
    nameFont.setBold(true);
    mGameName->setFont(nameFont);
    layout->addWidget(mGameName);
    mTabs = new QTabWidget(central);
    mTabs->addTab(new QWidget(mTabs), QStringLiteral("Rules"));
    mTabs->addTab(new QWidget(mTabs), QStringLiteral("Statistics"));
    mTabs->addTab(new QWidget(mTabs), QStringLiteral("Winnable Deals"));
    layout->addWidget(mTabs, 1);
    setCentralWidget(central);

    AddMenuHandler(QStringLiteral("WindowMinimize"), [this] {
        showMinimized();
        mMinimized = true;
        if (mWindowMenuItem)
            mWindowMenuItem->SetChecked(false);
        return false;
    });
    AddMenuHandler(QStringLiteral("GameCloseWindow"), [this] {
        close();
        return false;
    });
    AddMenuHandler(QStringLiteral("ViewStatistics"), [this] {
        SetTab(1);
        return false;
    });
    AddMenuHandler(QStringLiteral("HelpGameRules"), [this] {
        SetTab(0);
        return false;
    });

    Event_Open();
    show();
}

GameFinderWindow::~GameFinderWindow()
{
    if (Globals::gGameFinderWindow == this)
        Globals::gGameFinderWindow = nullptr;
}

void GameFinderWindow::Event_Open()
{
    mWindowMenuItem = MainMenuBar::Instance()->FindItem(QStringLiteral("WindowMenu"), QStringLiteral("WindowGameFinder"));
    WindowFramePrefs::Restore(this, WindowFramePrefs::kGameFinderWindow);
    if (Globals::gPrefsDatabase) {
        const QVariant tab = Globals::gPrefsDatabase->GetPref(QLatin1String(PrefKeys::kGameFinderWindowTabIndex));
        if (tab.isValid())
            SetTab(PrefsDatabaseClass::PrefToInteger(tab, 0));
        QString game = PrefsDatabaseClass::PrefToText(
            Globals::gPrefsDatabase->GetPref(QLatin1String(PrefKeys::kCurrentGame)));
        SelectGame(Globals::IsGameName(game) ? game : Globals::DefaultGameName());
    } else {
        SelectGame(Globals::DefaultGameName());
    }
}

void GameFinderWindow::SelectGame(const QString& name)
{
    if (name.isEmpty())
        return;
    mSelectedGame = name;
    mGameName->setText(name);
}

void GameFinderWindow::SetTab(int index)
{
    if (index >= 0 && index < mTabs->count())
        mTabs->setCurrentIndex(index);
}

int GameFinderWindow::SelectedTab() const
{
    return mTabs->currentIndex();
}

void GameFinderWindow::Event_EnableMenuItems()
{
    if (mMinimized)
        return;
    MainMenuBar* bar = MainMenuBar::Instance();
    if (MenuItem* item = bar->FindItem(QStringLiteral("ViewMenu"), QStringLiteral("ViewStatistics")))
        item->SetEnabled(SelectedTab() != 1);
    if (MenuItem* item = bar->FindItem(QStringLiteral("HelpMenu"), QStringLiteral("HelpGameRules")))
        item->SetEnabled(SelectedTab() != 0);
    if (MenuItem* item = bar->FindItem(QStringLiteral("WindowMenu"), QStringLiteral("WindowMinimize")))
        item->SetEnabled(true);
}

void GameFinderWindow::closeEvent(QCloseEvent* event)
{
    if (!mClosed)
        Event_Close();
    event->accept();
}

void GameFinderWindow::Event_Close()
{
    mClosed = true;
    WindowFramePrefs::Store(this, WindowFramePrefs::kGameFinderWindow);
    if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->SetPref(QLatin1String(PrefKeys::kGameFinderWindowTabIndex), qint32(SelectedTab()));
    if (mWindowMenuItem)
        mWindowMenuItem->SetChecked(false);
    if (Globals::gGameFinderWindow == this)
        Globals::gGameFinderWindow = nullptr;
}

void GameFinderWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (mWindowMenuItem)
            mWindowMenuItem->SetChecked(isActiveWindow() && !isMinimized());
    } else if (event->type() == QEvent::WindowStateChange) {
        mMinimized = isMinimized();
        if (mMinimized && mWindowMenuItem)
            mWindowMenuItem->SetChecked(false);
    }
}
