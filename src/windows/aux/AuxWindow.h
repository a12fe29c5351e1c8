#pragma once

#include "platform/MenuTarget.h"

#include <QMainWindow>

#include <memory>

class WindowMenuItem;

// What the program's small windows (the about box, the quick-start guide,
// the help and the preferences windows) share: each is deleted once it
// closes, shows the program's menu bar, closes by Game › "Close Window"
// (Ctrl+W), by its close box and by Escape, and may stand in the Window menu
// while it is open, its entry checked while it is the active window.
//
// A window derives from it, names its title, title-bar buttons and Window-
// menu entry in the constructor, and does its own part of closing (storing
// its frame, forgetting itself) in Event_Close, which runs once, whatever
// closed the window.
class AuxWindow : public QMainWindow, public MenuTarget
{
    Q_OBJECT

public:
    ~AuxWindow() override;

    // Shows the window (restored when minimised), brings it to the front and
    // gives it the keyboard.
    void Show();

    // The entry "<title>" in the Window menu while the window is open; null
    // for a window that has none, and once it has closed.
    std::shared_ptr<WindowMenuItem> mWindowMenuItem;
    // True from Minimize to Restore.
    bool mMinimized = false;

protected:
    // Whether the window stands in the Window menu while it is open.
    enum class WindowMenuEntry { None, Listed };

    // The window titled `title`, with the window flags `flags` (the title-bar
    // buttons it asks for). A listed window's entry is in the Window menu
    // before the window can first be activated. Close Window is held back
    // while the mouse button is down unless `closeWhileMouseDown` says Run.
    AuxWindow(const QString& title, Qt::WindowFlags flags, WindowMenuEntry entry,
              WhileMouseDown closeWhileMouseDown = WhileMouseDown::Refuse);

    // The window's own part of closing; the Window-menu entry goes after it.
    virtual void Event_Close() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mClosed = false;
};
