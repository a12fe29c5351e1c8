#pragma once

#include "platform/MenuTarget.h"

#include <QMainWindow>

#include <memory>

class WindowMenuItem;

// The quick-start guide: a picture and six hints for new players. Shown on
// the first run and from Help › "Quick Start Guide"; at most one is open.
class QuickStartWindow : public QMainWindow, public MenuTarget
{
    Q_OBJECT

public:
    // The open quick-start window, or a new one when none is open.
    static QuickStartWindow* Instance();

    QuickStartWindow();
    ~QuickStartWindow() override;

    void Show();

    std::shared_ptr<WindowMenuItem> mWindowMenuItem;
    bool mMinimized = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};
