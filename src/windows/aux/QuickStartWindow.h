#pragma once

#include "platform/MenuTarget.h"

#include <QMainWindow>

#include <memory>

class CanvasControl;
class QLabel;
class WindowMenuItem;

// The quick-start guide: the program's picture on the left and six short
// hints for new players on the right. Shown on the first run and from
// Help › "Quick Start Guide". At most one is open (Instance); while open it
// has an entry "Quick Start Guide" in the Window menu, checked while the
// window is in front. Game › "Close Window" closes it. It stores nothing.
class QuickStartWindow : public QMainWindow, public MenuTarget
{
    Q_OBJECT

public:
    // The hints as shown, an empty line between two hints.
    static const QString& HintText();

    // The open quick-start window, or a new one (shown) when none is open.
    static QuickStartWindow* Instance();

    QuickStartWindow();
    ~QuickStartWindow() override;

    // Shows the window and brings it to the front.
    void Show();

    std::shared_ptr<WindowMenuItem> mWindowMenuItem;
    bool mMinimized = false;

    CanvasControl* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void AddMenuHandlers();
    void Event_Close();
    bool _GameCloseWindow_Action();

    bool mClosed = false;
};
