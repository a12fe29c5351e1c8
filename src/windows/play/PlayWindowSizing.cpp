// The play window's sizing: its frame, the room the game's piles need, the
// window's minimum size, and the layout of the table, the rules sidebar and
// the status bar in the content area.

#include "windows/play/PlayWindow.h"

#include "cards/CardClass.h"
#include "cards/StackClass.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/WindowPlacement.h"
#include "windows/play/BackdropCanvas.h"
#include "windows/play/PaddedEditField.h"
#include "windows/play/RulesSidebarTimerClass.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <climits>

namespace {

// Design values of the content area (780 x 520).
constexpr int kSidebarBottomGap = PlayWindow::kDesignHeight - 490; // the sidebar and the table end 30 above the bottom
constexpr int kStatusTextRightGap = PlayWindow::kDesignWidth - 20 - 756;

} // namespace

// =============================================================================
// Frame and layout
// =============================================================================

int PlayWindow::TopExtra() const
{
    // The menu bar and the toolbar, as the window's layout stacks them.
    return WindowPlacement::TopExtra(this);
}

QRect PlayWindow::Frame() const
{
    return WindowPlacement::ContentFrame(this);
}

void PlayWindow::SetFrame(const QRect& frame)
{
    const int extra = TopExtra();
    setGeometry(frame.x(), frame.y() - extra, frame.width(), frame.height() + extra);
}

int PlayWindow::ContentWidth() const
{
    return mContent->width();
}

int PlayWindow::ContentHeight() const
{
    return mContent->height();
}

int PlayWindow::TableWidth() const
{
    return mTable->width();
}

void PlayWindow::SetTableWidth(int width)
{
    width = std::max(0, width);
    mTableGap = ContentWidth() - width;
    mTable->resize(width, mTable->height());
}

QSize PlayWindow::NeededTableSize() const
{
    return TableSizeFor(true);
}

QSize PlayWindow::SmallestTableSize() const
{
    return TableSizeFor(false);
}

QSize PlayWindow::TableSizeFor(bool fannedInFull) const
{
    GameClass* game = CurrentGame();
    if (!game || !mTable)
        return QSize();
    game->SetStackPositions();
    const int cardWidth = mTable->GetCardWidth();
    const int cardHeight = mTable->GetCardHeight();
    int left = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (const StackRef& stack : mTable->mStacks) {
        // Stacks kept off the table (cards set aside) lie at negative places.
        if (!stack || stack->mPosX < 0 || stack->mPosY < 0)
            continue;
        // The pile with its fan at full steps, as it lies when there is room,
        // or closed up from top to bottom as far as a short table closes it
        // (StackClass::FitFanSteps: 2 pixels a card).
        StackClass::FanSteps steps = stack->GetFanSteps(cardWidth, cardHeight);
        if (!fannedInFull) {
            steps.upY = std::min(steps.upY, 2);
            steps.downY = std::min(steps.downY, 2);
        }
        int x = stack->mPosX;
        int y = stack->mPosY;
        for (const CardClass* card = stack->mBottomCard.get(); card && card->mNextCard; card = card->mNextCard.get()) {
            x += card->mFace == 1 ? steps.upX : steps.downX;
            y += card->mFace == 1 ? steps.upY : steps.downY;
        }
        left = std::min(left, stack->mPosX);
        right = std::max(right, x + cardWidth);
        bottom = std::max(bottom, y + cardHeight);
    }
    if (left > right)
        return QSize();
    constexpr int kMargin = 5; // the layouts keep stacks this far from the edges
    // Below, the room the fan's fit keeps under a column's top card: a table
    // of this height shows every column at the steps counted.
    return QSize(right - left + 2 * kMargin, bottom + StackClass::kFitMargin);
}

void PlayWindow::MakeRoomForTable()
{
    MakeRoomForTableFrom(Frame());
}

bool PlayWindow::MakeRoomForTableFrom(const QRect& frame)
{
    if (!mTable || isMinimized() || isMaximized() || isFullScreen())
        return false;
    const QSize needed = NeededTableSize();
    if (needed.isEmpty())
        return false;
    const bool sidebar = mRulesPaddedEditField->isVisibleTo(this);
    const int wantedWidth = needed.width() + (sidebar ? kSidebarWidth : 0);
    const int wantedHeight = needed.height() + kSidebarBottomGap;
    if (frame.width() >= wantedWidth && frame.height() >= wantedHeight)
        return false;
    // Larger, as far as the screen allows (with the window manager's frame
    // around it); moved left or up when an edge would leave the screen.
    WindowPlacement::SetContentFrame(this, QRect(frame.topLeft(), QSize(std::max(frame.width(), wantedWidth),
                                                                        std::max(frame.height(), wantedHeight))));
    return true;
}

void PlayWindow::UpdateMinimumSize()
{
    QSize minimum(kSmallestContent, kSmallestContent);
    const QSize table = SmallestTableSize();
    if (!table.isEmpty()) {
        minimum = minimum.expandedTo(
            QSize(table.width() + (mRulesSidebarOpen ? kSidebarWidth : 0), table.height() + kSidebarBottomGap));
        // Never more than the screen holds: the whole window, with the
        // window manager's frame, the menu bar and the toolbar, fits its
        // work area (a game too wide for the screen keeps what fits). The
        // frame counted is the one around the window in its normal state,
        // which a maximised window (with no borders) gets back.
        QMargins margins = WindowPlacement::WindowSystemMargins(this);
        if (isMaximized() || isFullScreen())
            margins = mNormalFrameMargins.value_or(margins);
        else
            mNormalFrameMargins = margins;
        const QRect area = WindowPlacement::AvailableAreaFor(geometry().marginsAdded(margins));
        if (!area.isEmpty())
            minimum = minimum.boundedTo(QSize(area.width() - margins.left() - margins.right(),
                                              area.height() - margins.top() - margins.bottom() - TopExtra())
                                            .expandedTo(QSize(kSmallestContent, kSmallestContent)));
    }
    // The content's minimum is the window's, with the menu bar and the
    // toolbar above it: the layout passes it on at once (and with it the
    // window manager's hints).
    if (mContent->minimumSize() == minimum)
        return;
    mContent->setMinimumSize(minimum);
    if (QLayout* windowLayout = layout())
        windowLayout->activate();
}

void PlayWindow::FitWindowToGame()
{
    MakeRoomForTable();
    UpdateMinimumSize();
    // A window the screen holds no wider keeps its size: the sidebar fits
    // itself to the new piles here.
    LayoutContent(mContent->size());
}

int PlayWindow::SidebarWidthFor(int contentWidth) const
{
    const QSize table = SmallestTableSize();
    if (table.isEmpty())
        return kSidebarWidth;
    return std::clamp(contentWidth - table.width(), kNarrowestSidebarWidth, kSidebarWidth);
}

void PlayWindow::LayoutContent(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    const int sidebarWidth = SidebarWidthFor(w);
    // A table that stands beside the open sidebar stays beside it at the
    // sidebar's new width; a slide goes on from where it is to that width.
    const bool sliding = mRulesSidebarTimer && mRulesSidebarTimer->isActive();
    if (mRulesSidebarOpen && !sliding && mTableGap == mRulesPaddedEditField->width())
        mTableGap = sidebarWidth;
    const int upperHeight = std::max(0, h - kSidebarBottomGap);
    mRulesPaddedEditField->setGeometry(w - sidebarWidth, 0, sidebarWidth, upperHeight);
    mStatusBarBgCanvas->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    mStatusText->setGeometry(kStatusTextLeft, kStatusTextTop, std::max(0, w - kStatusTextLeft - kStatusTextRightGap),
                             kStatusTextHeight);
    // The table keeps its distance to the right edge: the sidebar's width
    // while it is open, none while it is shut, the slide's width during a
    // slide; never less than no width at all.
    mTable->setGeometry(0, 0, std::max(0, w - mTableGap), upperHeight);
}

bool PlayWindow::event(QEvent* event)
{
    // The frame asked for after an un-maximise is looked at again once the
    // frame has stopped changing.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && mRoomAfterUnmaximize.isValid())
        mUnmaximizeSettling.start();
    return QMainWindow::event(event);
}

bool PlayWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mContent && event->type() == QEvent::Resize) {
        LayoutContent(static_cast<QResizeEvent*>(event)->size());
    } else if (watched == mTable) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Leave:
            // After the table has handled the event.
            QMetaObject::invokeMethod(
                this,
                [self = QPointer<PlayWindow>(this)] {
                    if (self)
                        self->UpdateToolbarForClickLock();
                },
                Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget* PlayWindow::StatusBarBgCanvas() const
{
    return mStatusBarBgCanvas;
}
