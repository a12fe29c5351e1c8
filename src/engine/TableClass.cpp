#include "engine/TableClass.h"

#include "cards/BufferedPictureClass.h"
#include "cards/CardClass.h"
#include "cards/CardPictures.h"
#include "cards/CardbackClass.h"
#include "cards/CardsGlobals.h"
#include "cards/DeckClass.h"
#include "cards/DragStackClass.h"
#include "cards/PlaceholderClass.h"
#include "cards/StackClass.h"
#include "cards/StackFullMarkerClass.h"
#include "engine/DealNumber.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/GameFinderInterface.h"
#include "engine/PlayWindowInterface.h"
#include "engine/SavedGameRecord.h"
#include "platform/CardSizes.h"
#include "platform/Diagnostics.h"
#include "platform/Mouse.h"
#include "platform/PlatformGlobals.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "platform/SystemInfo.h"
#include "platform/Termination.h"
#include "platform/Ticks.h"
#include "resources/Resources.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

PlayWindowInterface* PlayWindow()
{
    return Globals::gPlayWindow;
}

// The game's own judgement of a whole card layout, for the record checks.
SavedGameRecord::PositionCheck PositionRulesOf(GameClass* game)
{
    return [game](const StackPiles& piles, QString* error) { return game->CheckPosition(piles, error); };
}

SavedGameRecord::FinishedCheck FinishedPositionOf(GameClass* game)
{
    return [game](const StackPiles& piles) { return game->IsFinishedPosition(piles); };
}

// Whether the game's winnable list holds the deal, won before or not;
// Unsettled while the list cannot be read.
GameClass::Winnable WinnableFromList(const QString& name, qint32 number)
{
    if (!Globals::gPrefsDatabase)
        return GameClass::Winnable::No;
    const StoreRead<bool> listed = Globals::gPrefsDatabase->IsWinnableGame(name, number);
    if (!listed.IsRead())
        return GameClass::Winnable::Unsettled;
    return listed.Value() ? GameClass::Winnable::Yes : GameClass::Winnable::No;
}

} // namespace

// =============================================================================
// Set-up, stacks and drawing
// =============================================================================

TableClass::TableClass(QWidget* parent) : BufferedCanvasClass(parent)
{
    setObjectName(QStringLiteral("Table"));
    setMouseTracking(true);
    Event_Open();
}

TableClass::~TableClass()
{
    // The drag stack puts its background back while the table still draws.
    mDragStack.reset();
    mCurrentGame.reset();
    if (Globals::gTable == this)
        Globals::gTable = nullptr;
    if (Globals::gDrawingSurface == this)
        Globals::gDrawingSurface = nullptr;
    if (Globals::gCardTable == this)
        Globals::gCardTable = nullptr;
}

void TableClass::Event_Open()
{
    // The window that holds the table lays it out (the play window beside
    // its rules sidebar); the table only sets itself up.
    Initialize();
}

void TableClass::Initialize()
{
    Globals::gTable = this;
    Globals::gDrawingSurface = this;
    Globals::gCardTable = this;
    InitializeBuffer();
    const int back = Globals::gPrefs ? Globals::gPrefs->GetCardBack() : GlobalPrefsClass::kDefaultCardBack;
    mCardback = std::make_unique<CardbackClass>(back, mCardSize);
    mStackFullMarker = std::make_unique<StackFullMarkerClass>(mCardSize);
    InitializePlaceholders();
    SetBackgroundColor(Globals::gPrefs ? Globals::gPrefs->GetBackgroundColor()
                                       : QColor::fromRgb(GlobalPrefsClass::kDefaultBackgroundColor));
}

void TableClass::InitializePlaceholders()
{
    mPlaceholders.clear();
    for (int kind = 0; kind < kPlaceholderCount; ++kind)
        mPlaceholders.push_back(std::make_unique<PlaceholderClass>(kind, mCardSize));
}

PlaceholderClass* TableClass::Placeholder(int kind) const
{
    if (kind < 0 || kind >= int(mPlaceholders.size()))
        return nullptr;
    return mPlaceholders[std::size_t(kind)].get();
}

StackRef TableClass::CreateStack(int kind)
{
    auto stack = std::make_shared<StackClass>();
    stack->SetPlaceholder(Placeholder(kind));
    stack->mStackID = mNextStackID;
    mStacks.push_back(stack);
    ++mNextStackID;
    return stack;
}

StackRef TableClass::GetStackFromID(int id) const
{
    if (id < 0 || id >= int(mStacks.size()))
        return StackRef();
    return mStacks[std::size_t(id)];
}

void TableClass::InitializeStacks()
{
    for (StackRef& stack : mStacks) {
        if (stack)
            stack->Destroy();
        stack.reset();
    }
    mStacks.clear();
    mNextStackID = 0;
}

void TableClass::SetBackgroundColor(const QColor& color)
{
    BufferedCanvasClass::SetBackgroundColor(color);
    // The tint follows the stored preference: the preferences window stores
    // it before it calls here.
    const QColor tintFrom = Globals::gPrefs ? Globals::gPrefs->GetBackgroundColor() : color;
    for (const auto& placeholder : mPlaceholders)
        placeholder->SetContrast(tintFrom);
}

void TableClass::Draw(bool flip)
{
    if (!BufferFitsControl())
        InitializeBuffer();
    EraseRect(0, 0, width(), height());
    for (const StackRef& stack : mStacks)
        if (stack)
            stack->Draw();
    if (flip)
        FlipBuffer();
}

bool TableClass::BufferFitsControl() const
{
    return BufferWidth() == width() && BufferHeight() == height()
           && BufferPixelRatio() == std::max<qreal>(1.0, devicePixelRatioF());
}

void TableClass::Event_PixelRatioChanged()
{
    // The window went to a screen of another density: every picture is taken
    // again at the new ratio; the redraw that follows shows them.
    CardPictures::TakeAllAgain(mDeck.get(), mCardback.get(), mStackFullMarker.get(), mPlaceholders, mCardSize);
    if (mDragStack)
        mDragStack->mBuffer = QImage();
}

void TableClass::Event_Paint()
{
    if (!BufferFitsControl())
        InitializeBuffer();
    if (mCurrentGame)
        mCurrentGame->SetStackPositions();
    Draw(false);
    if (mDragStack) {
        // The buffer was drawn again without the run: what the run saved
        // under it before is stale, so it saves afresh.
        mDragStack->mBuffer = QImage();
        mDragStack->Draw();
    }
    FlipBuffer();
    // Laid out anew (a new size, a new game), another pile may lie under a
    // pointer that has not moved. The status line is written after the
    // paint.
    if (!mStackHelpQueued) {
        mStackHelpQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                mStackHelpQueued = false;
                ShowStackHelpUnderPointer();
            },
            Qt::QueuedConnection);
    }
}

// =============================================================================
// Mouse input and click lock
// =============================================================================

void TableClass::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A release that never came (a sheet took it): the button that opened
    // the cycle is pressed again, or is no longer held.
    if (mMouseClickCycleInProgress
        && (event->button() == Qt::MouseButton(mCycleButton) || !(event->buttons() & Qt::MouseButton(mCycleButton))))
        CloseLostClickCycle();
    const bool contextual = event->button() == Qt::RightButton;
    if (Event_MouseDown(p.x(), p.y(), contextual))
        mCycleButton = int(event->button());
    event->accept();
}

void TableClass::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (mMouseClickCycleInProgress && (event->buttons() & Qt::MouseButton(mCycleButton)))
        Event_MouseDrag(p.x(), p.y());
    else if (event->buttons() == Qt::NoButton)
        Event_MouseMove(p.x(), p.y());
    event->accept();
}

void TableClass::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mMouseClickCycleInProgress || event->button() != Qt::MouseButton(mCycleButton))
        return;
    const QPoint p = event->position().toPoint();
    Event_MouseUp(p.x(), p.y(), false);
    event->accept();
}

void TableClass::leaveEvent(QEvent* event)
{
    Event_MouseExit();
    BufferedCanvasClass::leaveEvent(event);
}

bool TableClass::Event_MouseDown(int x, int y, bool contextual)
{
    if (mMouseClickCycleInProgress)
        return false;
    if (contextual) {
        MouseRightClick(x, y);
        return false;
    }
    mMouseClickCycleInProgress = true;
    QPointer<TableClass> self(this);
    MouseDown(x, y);
    if (!self)
        return false;
    mLastMouseDownX = x;
    mLastMouseDownY = y;
    mLastMouseDragX = x;
    mLastMouseDragY = y;
    return true;
}

void TableClass::Event_MouseDrag(int x, int y)
{
    if (x == mLastMouseDragX && y == mLastMouseDragY)
        return;
    MouseDrag(x, y);
    mLastMouseDragX = x;
    mLastMouseDragY = y;
}

void TableClass::Event_MouseUp(int x, int y, bool contextual)
{
    QPointer<TableClass> self(this);
    MouseUp(x, y);
    if (!self || !mMouseClickCycleInProgress)
        return;
    mMouseClickCycleInProgress = false;
    if (contextual) {
        MouseDoubleClick(x, y);
    } else {
        const qint64 now = Platform::Ticks();
        if (mHadFirstClick && now - mLastClickTicks <= Platform::DoubleClickTicks() && std::abs(x - mLastMouseUpX) <= 5
            && std::abs(y - mLastMouseUpY) <= 5)
            MouseDoubleClick(x, y);
    }
    if (!self)
        return;
    mLastClickTicks = Platform::Ticks();
    mLastMouseUpX = x;
    mLastMouseUpY = y;
    mHadFirstClick = true;
}

void TableClass::Event_MouseMove(int x, int y)
{
    MouseMove(x, y);
}

void TableClass::Event_MouseExit()
{
    MouseExit();
}

bool TableClass::GameIsWon() const
{
    return mCurrentGame && mCurrentGame->mWon;
}

bool TableClass::AlwaysAutoPlay() const
{
    return Globals::gPrefs && Globals::gPrefs->GetAlwaysAutoPlay();
}

bool TableClass::UseClickLock()
{
    const bool on = Globals::gPrefs && Globals::gPrefs->GetUseClickLock();
    if (mClickLockWasOn && !on)
        ReturnHeldRun();
    mClickLockWasOn = on;
    return on;
}

void TableClass::ClickLockPreferenceChanged()
{
    UseClickLock();
}

bool TableClass::CheckForClickLockCycle() const
{
    return Globals::gPrefs && Globals::gPrefs->GetUseClickLock() && mClickLockFirstMouseUp;
}

void TableClass::ReturnHeldRun()
{
    // Only a run that click lock holds between its two clicks; a run
    // dragged with the button down belongs to its click cycle.
    if (!mMouseClickCycleInProgress && mDragStack) {
        mDragStack->ReturnToStack();
        DestroyDragStack();
        mSelectedCard.reset();
        Draw(true);
    }
    if (!mMouseClickCycleInProgress)
        mSelectedCard.reset();
    mClickLockFirstMouseDown = false;
    mClickLockFirstMouseUp = false;
}

void TableClass::CloseLostClickCycle()
{
    mMouseClickCycleInProgress = false;
    if (mDragStack) {
        mDragStack->ReturnToStack();
        DestroyDragStack();
        Draw(true);
    }
    mSelectedCard.reset();
    mClickLockFirstMouseDown = false;
    mClickLockFirstMouseUp = false;
}

void TableClass::MouseDown(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    mCurrentGame->Start();
    if (UseClickLock()) {
        if (mClickLockFirstMouseDown)
            return;
        mClickLockFirstMouseDown = true;
    }
    QPointer<TableClass> self(this);
    mCurrentGame->MouseDown(x, y);
    if (self)
        CheckForStackHelpText(x, y);
}

void TableClass::MouseDrag(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    if (!mDragStack && mSelectedCard) {
        CreateDragStack(mSelectedCard);
        if (PlayWindow())
            PlayWindow()->SetStackText(QString());
    }
    if (mDragStack) {
        mDragStack->SetPositionFromGrabPosition(x, y);
        mDragStack->Draw();
        FlipBuffer();
    }
}

void TableClass::MouseUp(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    if (UseClickLock()) {
        if (!mClickLockFirstMouseUp) {
            if (mSelectedCard) {
                mClickLockFirstMouseUp = true;
            } else {
                mClickLockFirstMouseDown = false;
                mClickLockFirstMouseUp = false;
            }
            return;
        }
        mClickLockFirstMouseDown = false;
        mClickLockFirstMouseUp = false;
    }
    QPointer<TableClass> self(this);
    mCurrentGame->MouseUp(x, y);
    if (!self)
        return;
    if (mDragStack) {
        mDragStack->ReturnToStack();
        DestroyDragStack();
    }
    mSelectedCard.reset();
    Draw(true);
    // Automatic play never runs on a won game: the win has been counted and
    // announced, and automatic play would start its clock again.
    if (AlwaysAutoPlay() && mCurrentGame && !mCurrentGame->mWon) {
        mCurrentGame->AutoPlay();
        if (!self)
            return;
    }
    CheckForStackHelpText(x, y);
}

void TableClass::MouseDoubleClick(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    // A contextual click opens no click cycle, so no press has started the
    // game: a card it plays must count as play (clock, question on closing,
    // statistics), as one played by dragging does.
    mCurrentGame->Start();
    QPointer<TableClass> self(this);
    mCurrentGame->MouseDoubleClick(x, y);
    if (!self)
        return;
    CheckForStackHelpText(x, y);
    if (UseClickLock()) {
        mClickLockFirstMouseDown = false;
        mClickLockFirstMouseUp = false;
        mSelectedCard.reset();
    }
}

void TableClass::MouseRightClick(int x, int y)
{
    MouseDoubleClick(x, y);
}

void TableClass::MouseMove(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    if (UseClickLock()) {
        MouseDrag(x, y);
        if (!mDragStack)
            CheckForStackHelpText(x, y);
    } else {
        CheckForStackHelpText(x, y);
    }
}

void TableClass::MouseExit()
{
    if (UseClickLock() && mDragStack) {
        mDragStack->ReturnToStack();
        DestroyDragStack();
        mSelectedCard.reset();
        Draw(true);
        mClickLockFirstMouseDown = false;
        mClickLockFirstMouseUp = false;
    }
    // The pointer is over no stack now, in either mode: a help text left
    // behind would describe a pile the player is not pointing at (and, after
    // the next deal, perhaps a pile of another game).
    if (PlayWindow())
        PlayWindow()->SetStackText(QString());
}

void TableClass::ShowStackHelpUnderPointer()
{
    // A lifted run shows no help (it went when the run was lifted), and a won
    // game keeps the line its last move left.
    if (!PlayWindow() || mDragStack || mMouseClickCycleInProgress || mClickLockFirstMouseUp || GameIsWon())
        return;
    const std::optional<QPoint> at = mCurrentGame ? Platform::PointerOn(this) : std::nullopt;
    if (at)
        CheckForStackHelpText(at->x(), at->y());
    else
        PlayWindow()->SetStackText(QString());
}

void TableClass::CheckForStackHelpText(int x, int y)
{
    QString text;
    for (const StackRef& stack : mStacks)
        if (stack && stack->IsPointInside(x, y))
            text = stack->mHelpText;
    if (PlayWindow())
        PlayWindow()->SetStackText(text);
}

// =============================================================================
// Drag and drop
// =============================================================================

void TableClass::SelectCard(CardRef card)
{
    mSelectedCard = card;
}

void TableClass::CreateDragStack(CardRef card)
{
    if (!card)
        return;
    if (StackClass* from = card->GetStack())
        from->Erase();
    mDragStack = std::make_shared<DragStackClass>();
    mDragStack->SetPlaceholder(Placeholder(kNoPlaceholder));
    mDragStack->mStackID = -1;
    mDragStack->mGrabPosX = mLastMouseDownX - card->mPosX;
    mDragStack->mGrabPosY = mLastMouseDownY - card->mPosY;
    mDragStack->AddCard(card);
    Draw(false);
    mDragStack->CreateBuffer();
    mDragStack->SetBuffer();
}

void TableClass::DestroyDragStack()
{
    // Reset first: while the drag stack puts its background back, the table
    // no longer has it.
    DragStackRef dying = std::move(mDragStack);
    mDragStack.reset();
    dying.reset();
}

void TableClass::GetStacksOverlappedByDragStack(std::vector<StackRef>& stacks) const
{
    if (!mDragStack || mDragStack->IsEmpty() || !mDragStack->mBottomCard)
        return;
    if (mStacks.empty())
        return;
    stacks.clear();
    const CardClass* grabbed = mDragStack->mBottomCard.get();
    const RectClass probe(grabbed->mPosX, grabbed->mPosY, grabbed->mWidth, grabbed->mHeight);
    std::vector<std::pair<qint64, StackRef>> found;
    for (const StackRef& stack : mStacks) {
        if (!stack)
            continue;
        if (const auto overlap = probe.GetRectOverlap(stack->GetRectangle()))
            found.emplace_back(qint64(overlap->mWidth) * overlap->mHeight, stack);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : found)
        stacks.push_back(std::move(entry.second));
}

void TableClass::MoveSelectedCardTo(StackRef stack)
{
    if (!mDragStack || !stack)
        return;
    int x = 0;
    int y = 0;
    stack->GetNextTopCardPosition(x, y);
    AnimateDragStack(x, y);
    stack->AddCard(mDragStack->mBottomCard);
    if (const StackRef from = mDragStack->mStackFrom) {
        from->AutoFlip();
        from->Draw();
    }
    FlipBuffer();
    DestroyDragStack();
}

void TableClass::MoveStackToStackAnimated(CardRef card, StackRef stack)
{
    if (!card || !stack)
        return;
    const int x = card->mPosX;
    const int y = card->mPosY;
    SelectCard(card);
    CreateDragStack(mSelectedCard);
    if (!mDragStack)
        return;
    mDragStack->SetPosition(x, y);
    MoveSelectedCardTo(stack);
    stack->Draw();
}

// =============================================================================
// Animated moves
// =============================================================================

template <typename Step>
void TableClass::Slide(int fx, int fy, int tx, int ty, int ticks, Step step)
{
    const qint32 dx = tx - fx;
    const qint32 dy = ty - fy;
    const qint64 start = Platform::Ticks();
    // A termination request ends the slide at once: the object lands on
    // its target and the quit waiting on the event loop runs.
    while (!Platform::TerminationRequested() && Platform::Ticks() < start + ticks) {
        // Elapsed ticks, never past the end: the object never overshoots.
        const qint64 e = std::min<qint64>(Platform::Ticks() - start, ticks);
        const int ox = int(double(qint64(dx) * e) / ticks);
        const int oy = int(double(qint64(dy) * e) / ticks);
        step(fx + ox, fy + oy);
    }
    step(tx, ty);
}

void TableClass::AnimatePicture(const QImage& picture, int fx, int fy, int tx, int ty, int ticks)
{
    BufferedPictureClass moving(picture, fx, fy);
    Slide(fx, fy, tx, ty, ticks, [&](int x, int y) {
        moving.SetPosition(x, y);
        moving.Draw();
        FlipBuffer();
    });
    moving.Destructor();
}

void TableClass::AnimateDragStack(int x, int y)
{
    if (!mDragStack)
        return;
    Slide(mDragStack->mPosX, mDragStack->mPosY, x, y, kSlideTicks, [&](int px, int py) {
        mDragStack->SetPosition(px, py);
        mDragStack->Draw();
        FlipBuffer();
    });
}

void TableClass::MoveCardToStackAnimated(CardRef card, StackRef target, int face)
{
    if (!card || !target)
        return;
    const QImage picture = card->mFace == 2 ? (mCardback ? mCardback->mPicture : QImage()) : card->mPicture;
    if (const StackRef from = card->GetStackRef()) {
        from->Erase();
        from->RemoveCard(card);
        from->AutoFlip();
        from->Draw();
    }
    int x = 0;
    int y = 0;
    target->GetNextTopCardPosition(x, y);
    // Without a picture (artwork missing) the card moves without a slide.
    if (!picture.isNull())
        AnimatePicture(picture, card->mPosX, card->mPosY, x, y, kSlideTicks);
    if (face > 0)
        card->mFace = face;
    target->Erase();
    target->AddCard(card);
    target->Draw();
}

void TableClass::RedealStackToStack(StackRef from, StackRef to, int face)
{
    if (!from || !to)
        return;
    from->Erase();
    to->Erase();
    from->RedealTo(to, face);
    from->Draw();
    to->Draw();
}

void TableClass::SetStackPlaceholderFromRank(StackRef stack, int rank)
{
    if (stack && rank >= 0 && rank < kPlaceholderCount)
        stack->SetPlaceholder(Placeholder(rank));
}

// =============================================================================
// Commands and messages
// =============================================================================

void TableClass::GameAutoPlay()
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    QPointer<TableClass> self(this);
    const QString name = mCurrentGame->mName;
    mCurrentGame->AutoPlay();
    if (self && mCurrentGame)
        qCInfo(lcGames).noquote() << "auto play done:" << name << "moves" << mCurrentGame->mMoves->mNumMoves;
}

void TableClass::GameUndo()
{
    if (mCurrentGame)
        mCurrentGame->UndoLoad();
}

void TableClass::GameRestart()
{
    // Nobody to ask, no restart: it would throw the player's moves away.
    if (!mCurrentGame || !PlayWindow())
        return;
    GameClass* game = mCurrentGame.get();
    QPointer<TableClass> self(this);
    const bool restart = PlayWindow()->AskToRestart();
    if (!self || mCurrentGame.get() != game)
        return;
    if (restart)
        game->Restart();
}

void TableClass::ShowMessage(const QString& message, const QString& explanation)
{
    if (PlayWindow())
        PlayWindow()->ShowNotice(message, explanation);
}

void TableClass::SetAutoPlayButton()
{
    if (PlayWindow())
        PlayWindow()->SetAutoPlayEnabled(mCurrentGame && mCurrentGame->mGameDetails
                                         && mCurrentGame->mGameDetails->mUsesAutoplay && !mCurrentGame->mWon);
}

// =============================================================================
// New game, win, saving and resuming
// =============================================================================

void TableClass::RecordGameAsLost()
{
    GameClass* game = mCurrentGame.get();
    if (!game)
        return;
    // Counted once, and its saved game (if it was resumed) goes with it.
    game->SaveStats();
    if (Globals::gGameFinderWindow && Globals::gGameFinderWindow->SelectedGame() == game->mName)
        Globals::gGameFinderWindow->SetStatistics();
}

void TableClass::SetTitleForCurrentGame(const QString& name)
{
    if (PlayWindow() && mCurrentGame)
        PlayWindow()->SetTitle(name + QStringLiteral(" - Deal #") + QString::number(mCurrentGame->mGameNumber));
}

void TableClass::ResizePictures(int size)
{
    if (mCardback)
        mCardback->ChangeSize(size);
    if (mStackFullMarker)
        mStackFullMarker->ChangeSize(size);
    for (const auto& placeholder : mPlaceholders)
        placeholder->ChangeSize(size);
}

void TableClass::NewGame(const QString& name, int number)
{
    // The program is quitting for a logout: the game in progress is about to
    // be saved, and nothing new starts (code after a sheet answered Cancel
    // by the quit comes here).
    if (Platform::SessionEnding())
        return;
    if (PlayWindowInterface* playWindow = PlayWindow(); playWindow && playWindow->SheetIsUp()) {
        playWindow->Show();
        Platform::Beep();
        return;
    }
    if (!GameDetailsClass::IsGameName(name)) {
        if (PlayWindow())
            PlayWindow()->TellNoSuchGame(name);
        return;
    }
    if (!DealNumber::IsValid(number))
        number = 0;

    QPointer<TableClass> self(this);
    // Whether a saved game of that name waits must be known before anything
    // changes. While the store cannot say (the player has been told why),
    // the game in progress stays, and a play window that is not up (made for
    // this game) stays down.
    if (Globals::gPrefsDatabase && !Globals::gPrefsDatabase->GetSaveGame(name).IsRead())
        return;
    if (!self)
        return;
    Globals::ShowPlayWindow();
    if (!self)
        return;

    // The game in progress is settled first, as the play window decides
    // (it asks, saves or counts it); a game it keeps keeps the table.
    if (GameClass* current = mCurrentGame.get(); current && current->IsInProgress()) {
        PlayWindowInterface* playWindow = PlayWindow();
        const bool goOn = playWindow ? playWindow->SettleGameForNewGame(name) : (RecordGameAsLost(), true);
        if (!self || !goOn || mCurrentGame.get() != current)
            return;
    }

    // The lifted run and the selection belong to the cards about to go.
    if (mDragStack)
        DestroyDragStack();
    mSelectedCard.reset();
    mClickLockFirstMouseDown = false;
    mClickLockFirstMouseUp = false;
    mCurrentGame.reset();
    // The old game's title and help text must not outlive it (a saved game
    // that fails to come back is reported before the new deal is on).
    if (PlayWindow()) {
        PlayWindow()->SetTitle(SystemInfo::ProgramName());
        PlayWindow()->SetStackText(QString());
    }

    GameDetailsClass details;
    details.SetGameDetails(name);
    // A size that cannot be read now is the game's own.
    const int stored = Globals::gPrefsDatabase ? Globals::gPrefsDatabase->GetCardSize(name).ValueOr(0) : 0;
    SetCardSize(CardSizes::IsValid(stored) ? stored : details.mDefaultCardSize);
    ResizePictures(mCardSize);
    if (PlayWindow())
        PlayWindow()->SetRulesText(details.mRules);

    const Resume resume = LoadGame(name);
    if (!self)
        return;
    if (resume == Resume::Unreadable) {
        // Whether a saved game waits cannot be told now (the player has
        // heard why): nothing is dealt over it.
        ShowNoGame();
        return;
    }
    if (resume == Resume::NotResumed) {
        mDeck = std::make_unique<DeckClass>(details.mNumDecks, mCardSize);
        mCurrentGame = Globals::CreateGameObjectFromName(name);
        if (!mCurrentGame) {
            ShowNoGame();
            return;
        }
        if (number != 0) {
            mDeck->Shuffle(number);
            mCurrentGame->mGameNumber = number;
            // A typed number is a winnable deal when the winnable list of
            // the game holds it, won before or not: settled now, or once the
            // list can be read.
            mCurrentGame->mWinnable = WinnableFromList(name, number);
            if (!self || !mCurrentGame)
                return;
        } else {
            static Random fallback;
            Random& random = Globals::gRandom ? *Globals::gRandom : fallback;
            const int n = random.InRange(DealNumber::kFirst, DealNumber::kLast);
            mDeck->Shuffle(n);
            mCurrentGame->mGameNumber = n;
            // A random number is hardly ever on the list: it is looked up
            // when the game is resumed or won.
            mCurrentGame->mWinnable = GameClass::Winnable::Unsettled;
        }
        mCurrentGame->InitialDeal();
        qCInfo(lcGames).noquote() << "dealt:" << name << "deal" << mCurrentGame->mGameNumber;
        Draw(true);
        if (PlayWindow())
            PlayWindow()->DisableUndoButton();
    }
    if (!mCurrentGame)
        return;

    SetTitleForCurrentGame(name);
    SetAutoPlayButton();
    if (PlayWindow())
        PlayWindow()->SetGameButtonsEnabled(true);
    if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->RememberPrefs({{QString::fromLatin1(PrefKeys::kCurrentGame), mCurrentGame->mName}});
    // The pointer may rest on the table without moving: the help is of the
    // pile of the new game under it (the window has made room for the game
    // by now; a paint that lays the table out anew looks again).
    ShowStackHelpUnderPointer();
}

void TableClass::ShowNoGame()
{
    if (PlayWindow()) {
        PlayWindow()->SetTitle(SystemInfo::ProgramName());
        PlayWindow()->DisableUndoButton();
        PlayWindow()->SetGameButtonsEnabled(false);
    }
    SetAutoPlayButton();
    Draw(true);
}

void TableClass::SettleWinnable()
{
    // The store's reads may run the event loop while they wait: one
    // settling at a time.
    if (mSettlingWinnable)
        return;
    mSettlingWinnable = true;
    QPointer<TableClass> self(this);
    if (GameClass* game = mCurrentGame.get()) {
        if (game->mWinnable == GameClass::Winnable::Unsettled) {
            const GameClass::Winnable winnable = WinnableFromList(game->mName, game->mGameNumber);
            if (!self)
                return;
            if (mCurrentGame.get() == game)
                game->mWinnable = winnable;
        }
        if (mCurrentGame.get() == game)
            game->FillUnreadStats();
        if (!self)
            return;
    }
    const QList<std::pair<QString, qint32>> wins = std::exchange(mUnsettledWins, {});
    for (const auto& [name, number] : wins) {
        PrefsDatabaseClass* db = Globals::gPrefsDatabase.get();
        const GameClass::Winnable winnable = WinnableFromList(name, number);
        if (!self)
            return;
        switch (winnable) {
        case GameClass::Winnable::Yes:
            // Marked won already, when it was won: counted now.
            if (db)
                db->UpdateStats(name, [](StatClass& s) {
                    s.mWinnableGamesWins = GameScoreClass::Bounded(qint64(s.mWinnableGamesWins) + 1);
                });
            break;
        case GameClass::Winnable::No:
            if (db)
                db->AddUnsyncedWinnableGame(name, number);
            break;
        case GameClass::Winnable::Unsettled:
            mUnsettledWins.append({name, number});
            break;
        }
        if (!self)
            return;
    }
    mSettlingWinnable = false;
}

void TableClass::ShowWin()
{
    GameClass* game = mCurrentGame.get();
    // Counted and announced once, whoever reports the win again.
    if (!game || game->mWinRecorded)
        return;
    game->mWinRecorded = true;
    game->mWon = true;

    if (game->mTimer)
        game->mTimer->Pause();
    // Whether the deal is on the winnable list decides how its win counts
    // and where it goes.
    QPointer<TableClass> self(this);
    SettleWinnable();
    if (!self || mCurrentGame.get() != game)
        return;
    game->SaveStats();
    const QString name = game->mName;
    if (Globals::gGameFinderWindow && Globals::gGameFinderWindow->SelectedGame() == name)
        Globals::gGameFinderWindow->SetStatistics();

    if (Globals::gPrefsDatabase) {
        switch (game->mWinnable) {
        case GameClass::Winnable::Yes:
            Globals::gPrefsDatabase->MarkWinnableGameAsWon(name, game->mGameNumber);
            break;
        case GameClass::Winnable::No:
            Globals::gPrefsDatabase->AddUnsyncedWinnableGame(name, game->mGameNumber);
            break;
        case GameClass::Winnable::Unsettled:
            // The list cannot tell now: marked won should the list hold it
            // (a mark of a deal it does not hold changes nothing), and
            // counted as a winnable win or queued for upload once it can.
            Globals::gPrefsDatabase->MarkWinnableGameAsWon(name, game->mGameNumber);
            mUnsettledWins.append({name, game->mGameNumber});
            break;
        }
    }
    game->UndoClear();
    SetAutoPlayButton();

    const qint32 wins = game->mStats.mWins;
    // The winning move is on screen before the sheet covers the table.
    Draw(true);
    if (PlayWindow())
        PlayWindow()->AnnounceWin(name, wins);
    if (!self)
        return;

    Globals::ShowGameFinderWindow(-1);
    if (Globals::gGameFinderWindow) {
        Globals::gGameFinderWindow->SelectGame(name);
        Globals::gGameFinderWindow->SetTab(1);
    }
}

bool TableClass::SaveGame(StoreReport* why)
{
    GameClass* game = mCurrentGame.get();
    if (!game || !Globals::gPrefsDatabase)
        return false;
    SavedGameRecord record;
    record.mScore = game->mScore ? game->mScore->GetScore() : 0;
    record.mElapsedSeconds = game->mTimer ? game->mTimer->mElapsedSeconds : 0;
    record.mMoves = game->mMoves ? game->mMoves->mNumMoves : 0;
    record.mWon = game->mWon;
    record.mUsedUndo = game->mUsedUndo;
    record.mExtraData = game->mExtraData;
    record.mCards = GetUndoDeck();
    record.mUndo = game->mUndo;
    // A flag not settled yet stores as not winnable: the resumed game looks
    // at the list again.
    return Globals::gPrefsDatabase->SetSaveGame(game->mName, record.Encode(), game->mGameNumber,
                                                game->mWinnable == GameClass::Winnable::Yes, why);
}

void TableClass::DiscardUnrestorableGame(const QString& name)
{
    // A record that does not decode or describes no possible game never
    // will: it goes now, so that the player hears of it once.
    if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->ClearSaveGame(name);
    if (PlayWindow())
        PlayWindow()->TellSavedGameUnrestorable(name);
}

TableClass::Resume TableClass::LoadGame(const QString& name)
{
    GameDetailsClass details;
    details.SetGameDetails(name);
    if (details.mNumDecks <= 0)
        return Resume::NotResumed;
    if (!CardSizes::IsValid(mCardSize)) {
        SetCardSize(details.mDefaultCardSize);
        ResizePictures(mCardSize);
    }
    if (mDragStack)
        DestroyDragStack();
    mSelectedCard.reset();
    mDeck = std::make_unique<DeckClass>(details.mNumDecks, mCardSize);

    if (!Globals::gPrefsDatabase)
        return Resume::NotResumed;
    const StoreRead<std::optional<SavedGameRow>> read = Globals::gPrefsDatabase->GetSaveGame(name);
    if (!read.IsRead())
        return Resume::Unreadable;
    if (!read.Value())
        return Resume::NotResumed;
    const SavedGameRow& saved = *read.Value();
    const qint32 number = saved.number;

    QPointer<TableClass> self(this);
    // Everything the bytes say is checked before the game is replaced: the
    // layout, then (once the game has made its stacks) every card and level,
    // each a position the game's rules can reach.
    std::optional<SavedGameRecord> record = SavedGameRecord::Decode(saved.data);
    if (!DealNumber::IsValid(number) || !record
        || !SavedGameRecord::CheckCards(record->mCards, details.mNumDecks, INT_MAX)) {
        DiscardUnrestorableGame(name);
        return Resume::NotResumed;
    }
    mCurrentGame.reset();
    mCurrentGame = Globals::CreateGameObjectFromName(name);
    if (!mCurrentGame) {
        DiscardUnrestorableGame(name);
        return Resume::NotResumed;
    }
    if (!record->Check(details.mNumDecks, int(mStacks.size()), nullptr, PositionRulesOf(mCurrentGame.get()),
                       FinishedPositionOf(mCurrentGame.get()))) {
        mCurrentGame.reset();
        DiscardUnrestorableGame(name);
        return Resume::NotResumed;
    }

    GameClass* game = mCurrentGame.get();
    game->mGameNumber = number;
    // A game saved as not winnable may have been saved before the list
    // could tell, or the list may have taken its deal since: it looks again
    // once the game is on.
    game->mWinnable = saved.winnable ? GameClass::Winnable::Yes : GameClass::Winnable::Unsettled;
    // The record holds the running total itself: shown whether or not the
    // statistics could be read.
    game->mScore->mTotalUnread = false;
    game->mScore->SetScore(record->mScore);
    game->mScore->UpdateDisplay();
    game->mTimer->SetTime(record->mElapsedSeconds);
    game->mTimer->UpdateDisplay();
    game->mMoves->mNumMoves = record->mMoves;
    if (PlayWindow())
        PlayWindow()->SetMovesText(QString::number(record->mMoves));
    game->mWon = record->mWon;
    game->mWinRecorded = record->mWon;
    game->mUsedUndo = record->mUsedUndo;
    game->mExtraData = record->mExtraData;
    ApplyCardRecords(record->mCards);
    game->mUndo = std::move(record->mUndo);
    if (!Restore()) {
        mCurrentGame.reset();
        DiscardUnrestorableGame(name);
        return Resume::NotResumed;
    }
    if (PlayWindow()) {
        if (game->mUndo.empty())
            PlayWindow()->DisableUndoButton();
        else
            PlayWindow()->EnableUndoButton();
    }
    qCInfo(lcGames).noquote() << "resumed:" << name << "deal" << number;
    // The stored game stays until a save replaces it or the game is
    // settled (won, or counted as lost): a crash meanwhile loses nothing.

    if (game->mWinnable == GameClass::Winnable::Unsettled) {
        const GameClass::Winnable winnable = WinnableFromList(name, number);
        if (!self)
            return Resume::NotResumed;
        if (mCurrentGame.get() != game)
            return Resume::NotResumed;
        game->mWinnable = winnable;
    }
    if (PlayWindow() && Globals::gPrefs && Globals::gPrefs->GetShowGameLoadedMessage()) {
        PlayWindow()->TellSavedGameLoaded(name, game->mWinnable == GameClass::Winnable::Yes, saved.savedAt);
        if (!self)
            return Resume::NotResumed;
    }
    if (mCurrentGame.get() != game)
        return Resume::NotResumed;
    // A record of a won game (never written by this program) comes back
    // won, with its clock standing; it is settled already, so it goes from
    // the file.
    if (game->mWon) {
        game->mStarted = true;
        game->mTimer->Pause();
        Globals::gPrefsDatabase->ClearSaveGame(name);
    } else {
        game->Start();
    }
    return Resume::Resumed;
}

// =============================================================================
// Undo support
// =============================================================================

UndoDeckClass TableClass::GetUndoDeck() const
{
    UndoDeckClass deck;
    if (mDeck) {
        deck.mUndoDeck.reserve(mDeck->mDeck.size());
        for (const CardRef& card : mDeck->mDeck)
            deck.AddCard(card);
    }
    return deck;
}

bool TableClass::CanRestore(const UndoDeckClass& records, QString* error) const
{
    if (!mCurrentGame || !mCurrentGame->mGameDetails || !mDeck)
        return false;
    return SavedGameRecord::CheckCards(records, mCurrentGame->mGameDetails->mNumDecks, int(mStacks.size()), error);
}

void TableClass::ApplyCardRecords(const UndoDeckClass& records)
{
    if (mDragStack)
        DestroyDragStack();
    mSelectedCard.reset();
    mClickLockFirstMouseDown = false;
    mClickLockFirstMouseUp = false;

    int packs = mDeck ? mDeck->mNumCardDecks : 0;
    if (mCurrentGame && mCurrentGame->mGameDetails)
        packs = mCurrentGame->mGameDetails->mNumDecks;
    if (!mDeck)
        mDeck = std::make_unique<DeckClass>(packs, mCardSize);
    else
        mDeck->Initialize(packs, mCardSize);
    const std::size_t n = std::min(records.mUndoDeck.size(), mDeck->mDeck.size());
    for (std::size_t i = 0; i < n; ++i) {
        CardClass& card = *mDeck->mDeck[i];
        const UndoCardClass& record = records.mUndoDeck[i];
        card.mFace = record.mFace;
        card.mRank = record.mRank;
        card.mSuit = record.mSuit;
        card.mStackOrder = record.mStackOrder;
        card.mStackID = record.mStackID;
        card.SetPicture(card.mRank, card.mSuit, mCardSize);
    }
}

bool TableClass::Restore()
{
    if (!mCurrentGame || !mDeck)
        return false;
    // Every card must name a stack the game has: checked before anything
    // changes, so a bad card leaves the table as it was.
    const int stackCount = int(mStacks.size());
    for (const CardRef& card : mDeck->mDeck)
        if (!card || card->mStackID < 0 || card->mStackID >= stackCount)
            return false;

    mCurrentGame->Initialize();
    if (int(mStacks.size()) != stackCount)
        return false;

    std::stable_sort(mDeck->mDeck.begin(), mDeck->mDeck.end(),
                     [](const CardRef& a, const CardRef& b) { return a->mStackOrder < b->mStackOrder; });
    for (const CardRef& card : mDeck->mDeck) {
        card->mNextCard.reset();
        if (const StackRef stack = GetStackFromID(card->mStackID))
            stack->AddCard(card);
    }
    mCurrentGame->SetDataAfterRestore();
    Draw(true);
    SetTitleForCurrentGame(mCurrentGame->mName);
    return true;
}

// =============================================================================
// Card size
// =============================================================================

void TableClass::MarkCardSize(int size)
{
    if (PlayWindowInterface* playWindow = PlayWindow(); playWindow && CardSizes::IsValid(size))
        playWindow->MarkCardSize(size);
}

void TableClass::SetCardSize(int size)
{
    mCardSize = size;
    MarkCardSize(size);
}

void TableClass::ChangeCardSize(int size)
{
    // Only the three sizes exist; without a game there is nothing to size.
    if (!mCurrentGame || !CardSizes::IsValid(size))
        return;
    if (mDragStack) {
        if (const StackRef from = mDragStack->mStackFrom)
            from->AddCard(mDragStack->mBottomCard);
        DestroyDragStack();
    }
    mSelectedCard.reset();
    mClickLockFirstMouseDown = false;
    mClickLockFirstMouseUp = false;

    mCardSize = size;
    MarkCardSize(size);
    if (mDeck)
        mDeck->ChangeCardSize(size);
    if (mCardback)
        mCardback->ChangeSize(size);
    for (const auto& placeholder : mPlaceholders)
        placeholder->ChangeSize(size);
    if (mStackFullMarker)
        mStackFullMarker->ChangeSize(size);
    mCurrentGame->SetStackPositions();
    Draw(true);
    if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->SetCardSize(mCurrentGame->mName, size);
}

void TableClass::CardSizeGrow()
{
    if (mCardSize == CardSizes::kLarge)
        return;
    if (mCardSize == CardSizes::kMedium)
        ChangeCardSize(CardSizes::kLarge);
    if (mCardSize == CardSizes::kSmall)
        ChangeCardSize(CardSizes::kMedium);
}

void TableClass::CardSizeShrink()
{
    if (mCardSize == CardSizes::kSmall)
        return;
    if (mCardSize == CardSizes::kMedium)
        ChangeCardSize(CardSizes::kSmall);
    if (mCardSize == CardSizes::kLarge)
        ChangeCardSize(CardSizes::kMedium);
}

QSize TableClass::CardMaskSize() const
{
    static const char* const kMasks[] = {"cardMask_60", "cardMask_80", "cardMask_110"};
    if (!CardSizes::IsValid(mCardSize))
        return QSize(0, 0);
    return Resources::LogicalSize(CardPictures::Picture(QLatin1String(kMasks[mCardSize - CardSizes::kSmall])));
}

int TableClass::GetCardWidth() const
{
    return CardMaskSize().width();
}

int TableClass::GetCardHeight() const
{
    return CardMaskSize().height();
}

int TableClass::GetGameNumber() const
{
    return mCurrentGame ? mCurrentGame->mGameNumber : 0;
}
