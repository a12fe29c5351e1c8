#include "windows/play/PlayWindow.h"

#include "engine/EngineGlobals.h"
#include "platform/MainMenuBar.h"
#include "platform/WindowFunctions.h"
#include "platform/WindowMenuItem.h"
#include "windows/play/WindowFramePrefs.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

PlayWindow::PlayWindow()
{
    // The entry stands in the Window menu before the window can first be
    // activated; it has no text until the first title is set.
    mWindowMenuItem = std::make_shared<WindowMenuItem>(this);
    MainMenuBar::Instance()->Child(QStringLiteral("WindowMenu"))->Append(mWindowMenuItem);

    setAttribute(Qt::WA_DeleteOnClose);
    MainMenuBar::Instance()->InstallOn(this);
    setWindowTitle(QStringLiteral("Quintell"));
    resize(780, 520);
    setMinimumSize(64, 64);

    auto* table = new QWidget(this);
    table->setAutoFillBackground(true);
    QPalette palette = table->palette();
    palette.setColor(QPalette::Window, QColor(0x26, 0x40, 0x0D));
    table->setPalette(palette);
    setCentralWidget(table);
    mStatusText = new QLabel(this);
    statusBar()->addWidget(mStatusText, 1);

    AddMenuHandler(QStringLiteral("GameCloseWindow"), [this] {
        close();
        return false;
    });
    AddMenuHandler(QStringLiteral("WindowMinimize"), [this] {
        showMinimized();
        mMinimized = true;
        if (mWindowMenuItem)
            mWindowMenuItem->SetChecked(false);
        return false;
    });

    Event_Open();
}

PlayWindow::~PlayWindow()
{
    // A window dropped without closing (a hidden one at quit) still leaves
    // the menu and the globals clean.
    if (mWindowMenuItem)
        mWindowMenuItem->RemoveFromMenu();
    if (Globals::gPlayWindow == this)
        Globals::gPlayWindow = nullptr;
}

void PlayWindow::Event_Open()
{
    WindowFramePrefs::Restore(this, WindowFramePrefs::kPlayWindow);
    mMinimized = false;
}

void PlayWindow::Show()
{
    Platform::ShowWindow(this);
}

bool PlayWindow::Event_CancelClose(bool /*appQuitting*/)
{
    return false;
}

void PlayWindow::closeEvent(QCloseEvent* event)
{
    if (mClosed) {
        event->accept();
        return;
    }
    if (!mCloseAllowed && Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    Event_Close();
    event->accept();
}

void PlayWindow::Event_Close()
{
    mClosed = true;
    if (mEverShown)
        WindowFramePrefs::Store(this, WindowFramePrefs::kPlayWindow);
    if (mWindowMenuItem) {
        mWindowMenuItem->RemoveFromMenu();
        mWindowMenuItem.reset();
    }
    Globals::gTable = nullptr;
    if (Globals::gPlayWindow == this)
        Globals::gPlayWindow = nullptr;
}

void PlayWindow::showEvent(QShowEvent* event)
{
    mEverShown = true;
    QMainWindow::showEvent(event);
}

void PlayWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (mWindowMenuItem)
            mWindowMenuItem->SetChecked(isActiveWindow() && !isMinimized());
    } else if (event->type() == QEvent::WindowStateChange) {
        mMinimized = isMinimized();
        if (mMinimized && mWindowMenuItem)
            mWindowMenuItem->SetChecked(false);
    }
}

void PlayWindow::SetTitle(const QString& text)
{
    setWindowTitle(text);
    if (mWindowMenuItem)
        mWindowMenuItem->SetText(text);
}

void PlayWindow::SetMovesText(const QString& text)
{
    mMovesText = text;
    UpdateStatusLine();
}

void PlayWindow::SetScoreText(const QString& text)
{
    mScoreText = text;
    UpdateStatusLine();
}

void PlayWindow::SetTimerText(const QString& text)
{
    mTimerText = text;
    UpdateStatusLine();
}

void PlayWindow::SetStockText(const QString& text)
{
    mStockText = text;
    UpdateStatusLine();
}

void PlayWindow::SetStackText(const QString& text)
{
    mStackText = text;
    UpdateStatusLine();
}

void PlayWindow::ResetStatusText()
{
    UpdateStatusLine();
}

void PlayWindow::UpdateStatusLine()
{
    QStringList parts;
    for (const QString* part : {&mMovesText, &mScoreText, &mTimerText, &mStockText, &mStackText}) {
        if (!part->isEmpty())
            parts << *part;
    }
    mStatusText->setText(parts.join(QStringLiteral("    ")));
}
