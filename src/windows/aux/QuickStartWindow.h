#pragma once

#include "windows/aux/AuxWindow.h"

class CanvasControl;
class QLabel;

// The quick-start guide: the program's picture on the left and six short
// hints for new players on the right. Shown on the first run and from
// Help › "Quick Start Guide". At most one is open (Instance); while open it
// has an entry "Quick Start Guide" in the Window menu, checked while the
// window is in front. Game › "Close Window" and Escape close it. It stores
// nothing.
class QuickStartWindow : public AuxWindow
{
    Q_OBJECT

public:
    // The hints as shown, an empty line between two hints.
    static const QString& HintText();

    // The open quick-start window, or a new one (shown) when none is open.
    static QuickStartWindow* Instance();

    QuickStartWindow();
    ~QuickStartWindow() override;

    CanvasControl* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;

protected:
    void Event_Close() override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
};
