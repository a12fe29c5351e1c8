#include "windows/aux/HelpWindow.h"

#include "platform/MainMenuBar.h"
#include "platform/WindowMenuItem.h"
#include "windows/aux/AuxGlobals.h"
#include "windows/play/WindowFramePrefs.h"

#include <QCloseEvent>
#include <QLabel>

HelpWindow::HelpWindow()
{
    setWindowTitle(QStringLiteral("Quintell Help"));
    mWindowMenuItem = std::make_shared<WindowMenuItem>(this);
    mWindowMenuItem->SetText(windowTitle());
    MainMenuBar::Instance()->Child(QStringLiteral("WindowMenu"))->Append(mWindowMenuItem);

    setAttribute(Qt::WA_DeleteOnClose);
    MainMenuBar::Instance()->InstallOn(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(500, 320);
    setMinimumSize(400, 320);

    auto* text = new QLabel(QStringLiteral("Please select a help topic."), this);
    text->setAlignment(Qt::AlignCenter);
    setCentralWidget(text);

    AddMenuHandler(QStringLiteral("GameCloseWindow"), [this] {
        close();
        return false;
    });

    Event_Open();
    show();
}

HelpWindow::~HelpWindow()
{
    if (mWindowMenuItem)
        mWindowMenuItem->RemoveFromMenu();
}

void HelpWindow::Event_Open()
{
    WindowFramePrefs::Restore(this, WindowFramePrefs::kHelpWindow);
}

void HelpWindow::closeEvent(QCloseEvent* event)
{
    if (!mClosed)
        Event_Close();
    event->accept();
}

void HelpWindow::Event_Close()
{
    mClosed = true;
    WindowFramePrefs::Store(this, WindowFramePrefs::kHelpWindow);
    if (mWindowMenuItem) {
        mWindowMenuItem->RemoveFromMenu();
        mWindowMenuItem.reset();
    }
    if (Globals::gHelpWindow == this)
        Globals::gHelpWindow = nullptr;
}

void HelpWindow::changeEvent(QEvent* event)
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
