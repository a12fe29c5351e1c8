#pragma once

#include "platform/MenuTarget.h"

#include <QMainWindow>

// The preferences window. Created (visible) by Globals::ShowPrefsWindow; it
// keeps no frame and has no Window-menu entry. Closing it clears
// Globals::gPrefsWindow, so the next Show makes a new one.
//
// This first form carries the window's life cycle; its controls join it
// later.
class PrefsWindow : public QMainWindow, public MenuTarget
{
    Q_OBJECT

public:
    PrefsWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
};
