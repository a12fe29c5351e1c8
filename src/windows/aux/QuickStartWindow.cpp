#include "windows/aux/QuickStartWindow.h"

#include "platform/MainMenuBar.h"
#include "platform/WindowFunctions.h"
#include "platform/WindowMenuItem.h"
#include "resources/Resources.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>

namespace {
QPointer<QuickStartWindow> gOpenQuickStart;
}

QuickStartWindow* QuickStartWindow::Instance()
{
    if (!gOpenQuickStart)
        gOpenQuickStart = new QuickStartWindow();
    return gOpenQuickStart;
}

QuickStartWindow::QuickStartWindow()
{
    setWindowTitle(QStringLiteral("Quick Start Guide"));
    mWindowMenuItem = std::make_shared<WindowMenuItem>(this);
    mWindowMenuItem->SetText(windowTitle());
    MainMenuBar::Instance()->Child(QStringLiteral("WindowMenu"))->Append(mWindowMenuItem);

    setAttribute(Qt::WA_DeleteOnClose);
    MainMenuBar::Instance()->InstallOn(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    auto* content = new QWidget(this);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    content->setPalette(palette);

    auto* picture = new QLabel(content);
    picture->setGeometry(0, 0, 300, 310);
    const QImage about = Resources::Picture(QStringLiteral("about"));
    if (!about.isNull())
        picture->setPixmap(QPixmap::fromImage(about.copy(0, 0, 300, 310)));

    auto* title = new QLabel(QStringLiteral("Quick Start Guide"), content);
    title->setGeometry(300, 25, 340, 22);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);

    const QString hints = QStringLiteral(
        "\u2022 Use the Game Finder to start a game.\n\n"
        "\u2022 Resize the cards and window to a comfortable size.\n\n"
        "\u2022 Click and drag cards to move them.\n\n"
        "\u2022 Use the Rules Drawer to learn a game's rules as you play.\n\n"
        "\u2022 Play until you win or get stuck. If stuck, close the window or start a new game.\n\n"
        "\u2022 Have fun!");
    auto* text = new QLabel(hints, content);
    text->setGeometry(330, 59, 280, 227);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(content);
    setFixedSize(640, 310 + menuBar()->sizeHint().height());

    AddMenuHandler(QStringLiteral("GameCloseWindow"), [this] {
        close();
        return false;
    });
    show();
}

QuickStartWindow::~QuickStartWindow()
{
    if (mWindowMenuItem)
        mWindowMenuItem->RemoveFromMenu();
}

void QuickStartWindow::Show()
{
    Platform::ShowWindow(this);
}

void QuickStartWindow::closeEvent(QCloseEvent* event)
{
    if (mWindowMenuItem) {
        mWindowMenuItem->RemoveFromMenu();
        mWindowMenuItem.reset();
    }
    if (gOpenQuickStart == this)
        gOpenQuickStart = nullptr;
    event->accept();
}

void QuickStartWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (mWindowMenuItem)
            mWindowMenuItem->SetChecked(isActiveWindow() && !isMinimized());
    } else if (event->type() == QEvent::WindowStateChange) {
        // A minimised guide is not the window in front: its mark goes too.
        mMinimized = isMinimized();
        if (mMinimized && mWindowMenuItem)
            mWindowMenuItem->SetChecked(false);
    }
}
