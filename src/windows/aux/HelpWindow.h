#pragma once

#include "platform/MenuTarget.h"

#include <QMainWindow>

#include <memory>

class WindowMenuItem;

// The help window: help topics. Created (visible) by Globals::ShowHelpWindow.
//
// This first form carries the window's life cycle (its Window-menu entry,
// frame kept in the preferences, the global it clears); the topic lists and
// texts join it later.
class HelpWindow : public QMainWindow, public MenuTarget
{
    Q_OBJECT

public:
    HelpWindow();
    ~HelpWindow() override;

    std::shared_ptr<WindowMenuItem> mWindowMenuItem;
    bool mMinimized = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Event_Open();
    void Event_Close();

    bool mClosed = false;
};
