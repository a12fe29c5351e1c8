#pragma once

#include "platform/MenuTarget.h"

#include <QMainWindow>

// The about box: the program's picture with its version, the web site's
// address (a link) and the copyright line. At most one is open; it has no
// Window-menu entry.
class AboutQuintellWindow : public QMainWindow, public MenuTarget
{
    Q_OBJECT

public:
    // The open about box, or a new one when none is open.
    static AboutQuintellWindow* Instance();

    AboutQuintellWindow();

    void Show();

protected:
    void closeEvent(QCloseEvent* event) override;
};
