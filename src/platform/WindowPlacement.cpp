#include "platform/WindowPlacement.h"

#include "platform/WindowFrameWatch.h"
#include "platform/WindowGeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace {

std::optional<WindowPlacement::ScreenMetrics>& TestScreen()
{
    static std::optional<WindowPlacement::ScreenMetrics> screen;
    return screen;
}

bool LeftAsItIs(const QWidget* window)
{
    return window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

// Keeps one window placed by its rule: when it is shown (before the window
// manager maps it, with the frame it is expected to get) and when the window
// manager tells the frame it really got. The window is its parent; events
// and frames are matched against it as a plain object, since they also come
// while the window is being destroyed, when it is no QMainWindow any more.
class PlacementTracker : public QObject
{
public:
    PlacementTracker(QMainWindow* window, WindowPlacement::Rule rule, WindowPlacement::Fit fit)
        : QObject(window), mWindow(window), mRule(rule), mFit(std::move(fit))
    {
        window->installEventFilter(this);
        if (WindowFrameWatch* watch = WindowFrameWatch::Instance()) {
            // Queued: Qt takes in the same event before the window moves.
            connect(
                watch, &WindowFrameWatch::FrameChanged, this,
                [this](QWidget* framed) {
                    if (framed == parent())
                        Place();
                },
                Qt::QueuedConnection);
        }
        Place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Show)
            Place();
        return false;
    }

private:
    void Place()
    {
        if (!mWindow || LeftAsItIs(mWindow))
            return;
        // Centred until the player moves it from there; then, like the
        // others, kept inside where it is.
        const bool centre =
            mRule == WindowPlacement::Rule::Centre && (!mCentredAt || mWindow->geometry().topLeft() == *mCentredAt);
        if (mFit) {
            const QMargins margins = WindowPlacement::WindowSystemMargins(mWindow);
            const QRect whole = mWindow->geometry().marginsAdded(margins);
            const QRect area =
                centre ? WindowPlacement::MainScreen().available : WindowPlacement::AvailableAreaFor(whole);
            if (!area.isEmpty())
                mFit(area.marginsRemoved(margins).size());
        }
        if (centre) {
            WindowPlacement::CentreOnMainScreen(mWindow);
            mCentredAt = mWindow->geometry().topLeft();
            return;
        }
        WindowPlacement::SetContentFrame(mWindow, WindowPlacement::ContentFrame(mWindow));
    }

    QPointer<QMainWindow> mWindow;
    WindowPlacement::Rule mRule;
    WindowPlacement::Fit mFit;
    std::optional<QPoint> mCentredAt;
};

} // namespace

int WindowPlacement::TopExtra(const QMainWindow* window)
{
    if (!window)
        return 0;
    if (QLayout* layout = window->layout())
        layout->activate();
    // Shown, the layout has placed the content below them.
    const QWidget* content = window->centralWidget();
    if (content && window->isVisible() && content->geometry().top() > 0)
        return content->geometry().top();
    int extra = 0;
    if (const QWidget* bar = window->menuWidget(); bar && !bar->isHidden())
        extra += bar->sizeHint().height();
    for (QToolBar* toolbar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (window->toolBarArea(toolbar) == Qt::TopToolBarArea && toolbar->isVisibleTo(window))
            extra += toolbar->sizeHint().height();
    return extra;
}

QSize WindowPlacement::MinimumSize(const QMainWindow* window)
{
    if (!window)
        return QSize();
    QSize minimum = window->minimumSize();
    if (QLayout* layout = window->layout())
        minimum = minimum.expandedTo(layout->minimumSize());
    return minimum;
}

QMargins WindowPlacement::WindowSystemMargins(const QWidget* window)
{
    WindowFrameWatch* watch = WindowFrameWatch::Instance();
    return watch ? watch->Margins(window) : QMargins();
}

QRect WindowPlacement::ContentFrame(const QMainWindow* window)
{
    if (!window)
        return QRect();
    const int extra = TopExtra(window);
    const QRect outer = window->geometry();
    return QRect(outer.x(), outer.y() + extra, outer.width(), outer.height() - extra);
}

void WindowPlacement::SetContentFrame(QMainWindow* window, const QRect& frame)
{
    if (!window || LeftAsItIs(window))
        return;
    const int extra = TopExtra(window);
    const QMargins margins = WindowSystemMargins(window);
    const QRect whole = frame.adjusted(0, -extra, 0, 0).marginsAdded(margins);
    const QRect placed =
        WindowGeometry::KeepContentInside(frame, extra, margins, AvailableAreaFor(whole), MinimumSize(window))
            .adjusted(0, -extra, 0, 0);
    // Qt sets the client area (static gravity): the window manager's frame
    // goes around it, where the margins were counted.
    if (placed != window->geometry())
        window->setGeometry(placed);
}

void WindowPlacement::CentreOnMainScreen(QWidget* window)
{
    if (!window || LeftAsItIs(window))
        return;
    const QRect area = MainScreen().available;
    if (area.isEmpty())
        return;
    const QRect placed = WindowGeometry::Centred(window->size(), WindowSystemMargins(window), area);
    if (placed != window->geometry())
        window->setGeometry(placed);
}

void WindowPlacement::Track(QMainWindow* window, Rule rule, Fit fit)
{
    if (window)
        new PlacementTracker(window, rule, std::move(fit));
}

void WindowPlacement::SetScreenForTest(std::optional<ScreenMetrics> screen)
{
    TestScreen() = screen;
}

WindowPlacement::ScreenMetrics WindowPlacement::MainScreen()
{
    if (TestScreen())
        return *TestScreen();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? ScreenMetrics{screen->geometry(), screen->availableGeometry()} : ScreenMetrics{};
}

QRect WindowPlacement::AvailableAreaFor(const QRect& frame)
{
    if (TestScreen())
        return TestScreen()->available;
    const QPoint centre = frame.center();
    QScreen* found = QGuiApplication::screenAt(centre);
    if (!found) {
        // The screen nearest to the frame's centre (a monitor since removed
        // leaves the frame beside the ones left).
        qint64 best = -1;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            const int dx = std::max({area.left() - centre.x(), 0, centre.x() - area.right()});
            const int dy = std::max({area.top() - centre.y(), 0, centre.y() - area.bottom()});
            const qint64 distance = qint64(dx) * dx + qint64(dy) * dy;
            if (best < 0 || distance < best) {
                best = distance;
                found = screen;
            }
        }
    }
    if (!found)
        found = QGuiApplication::primaryScreen();
    return found ? found->availableGeometry() : QRect();
}
