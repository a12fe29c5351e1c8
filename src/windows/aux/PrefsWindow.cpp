#include "windows/aux/PrefsWindow.h"

#include "platform/MainMenuBar.h"
#include "windows/aux/AuxGlobals.h"

#include <QCloseEvent>
#include <QMenuBar>

PrefsWindow::PrefsWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    MainMenuBar::Instance()->InstallOn(this);
    setWindowTitle(QStringLiteral("Quintell Preferences"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setCentralWidget(new QWidget(this));
    // The fixed size is the content's; the menu bar comes on top of it.
    setFixedSize(354, 506 + menuBar()->sizeHint().height());

    AddMenuHandler(QStringLiteral("GameCloseWindow"), [this] {
        close();
        return false;
    });
    show();
}

void PrefsWindow::closeEvent(QCloseEvent* event)
{
    if (Globals::gPrefsWindow == this)
        Globals::gPrefsWindow = nullptr;
    event->accept();
}
