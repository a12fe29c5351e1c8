#pragma once

#include "windows/aux/AuxWindow.h"

class CanvasControl;
class QLabel;

// The about box: the program's picture with three lines over it, the
// version, the web site's address (a press on it opens the site's front page
// in the browser) and the copyright line. At most one is open (Instance); it
// has no Window-menu entry, stores nothing and only closes (its close box,
// Game › "Close Window" or Escape). Tab reaches the link, and Return or Space
// there opens the page as a press does.
class AboutQuintellWindow : public AuxWindow
{
    Q_OBJECT

public:
    // The open about box, or a new one (shown) when none is open.
    static AboutQuintellWindow* Instance();

    AboutQuintellWindow();
    ~AboutQuintellWindow() override;

    CanvasControl* Canvas1 = nullptr;
    QLabel* CopyrightStaticText = nullptr;
    QLabel* VersionStaticText = nullptr;
    QLabel* URLStaticText = nullptr;

    // A press on the link: the site's front page opens at once.
    bool URLStaticText_MouseDown(int x, int y);

protected:
    void Event_Close() override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void VersionStaticText_Open();
    void URLStaticText_Open();
};
