#include "windows/aux/AuxWindow.h"

#include "platform/MainMenuBar.h"
#include "platform/WindowFunctions.h"
#include "platform/WindowMenuItem.h"

#include <QCloseEvent>
#include <QKeyEvent>

AuxWindow::AuxWindow(const QString& title, Qt::WindowFlags flags, WindowMenuEntry entry,
                     WhileMouseDown closeWhileMouseDown)
{
    setWindowTitle(title);
    if (entry == WindowMenuEntry::Listed) {
        mWindowMenuItem = std::make_shared<WindowMenuItem>(this);
        mWindowMenuItem->SetText(title);
        MainMenuBar::Instance()->Child(MenuNames::kWindowMenu)->Append(mWindowMenuItem);
    }
    setAttribute(Qt::WA_DeleteOnClose);
    MainMenuBar::Instance()->InstallOn(this);
    setWindowFlags(flags);

    AddMenuHandler(
        MenuNames::kGameCloseWindow,
        [this] {
            close();
            return false;
        },
        closeWhileMouseDown);
}

AuxWindow::~AuxWindow()
{
    // A window dropped without closing still leaves the menu clean.
    if (mWindowMenuItem)
        mWindowMenuItem->RemoveFromMenu();
}

void AuxWindow::Show()
{
    Platform::ShowWindow(this);
}

void AuxWindow::closeEvent(QCloseEvent* event)
{
    if (!mClosed) {
        mClosed = true;
        Event_Close();
        if (mWindowMenuItem) {
            mWindowMenuItem->RemoveFromMenu();
            mWindowMenuItem.reset();
        }
    }
    event->accept();
}

void AuxWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape that no control took (as a dialog takes it) is Close Window,
    // held back as it is. A popup list or a menu that is open closes on
    // Escape itself: it is a window of its own.
    if (event->matches(QKeySequence::Cancel)) {
        RunMenuHandler(QString(MenuNames::kGameCloseWindow.item));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void AuxWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Activate, Deactivate, Minimize and Restore: the Window-menu entry and
    // mMinimized follow the window.
    WindowMenuItem::FollowWindow(this, event, mWindowMenuItem.get(), mMinimized);
}
