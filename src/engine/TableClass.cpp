// The table's set-up, its stacks and their drawing, the animated moves, the
// game commands and the card size. The mouse input and the drag are in
// TableInput.cpp; the game's session (a new game, the win, saving and
// resuming) in TableSession.cpp.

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
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/PlayWindowInterface.h"
#include "platform/CardSizes.h"
#include "platform/Diagnostics.h"
#include "platform/Termination.h"
#include "platform/Ticks.h"
#include "resources/Resources.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"

#include <algorithm>

PlayWindowInterface* TableClass::PlayWindow()
{
    return Globals::gPlayWindow;
}

TableClass::StillShowing::StillShowing(TableClass* table)
    : StillShowing(table, table ? table->mCurrentGame.get() : nullptr)
{}

TableClass::StillShowing::StillShowing(TableClass* table, const GameClass* game)
    : mTable(table), mGame(game ? game->mSerial : 0)
{}

bool TableClass::StillShowing::SameGame() const
{
    const GameClass* game = mTable ? mTable->mCurrentGame.get() : nullptr;
    return game ? game->mSerial == mGame : mTable && mGame == 0;
}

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
    const StillShowing still(this);
    const QString name = mCurrentGame->mName;
    mCurrentGame->AutoPlay();
    if (still.Alive() && mCurrentGame)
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
    const StillShowing still(this, game);
    const bool restart = PlayWindow()->AskToRestart();
    if (!still.SameGame())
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

void TableClass::ResizePictures(int size)
{
    if (mCardback)
        mCardback->ChangeSize(size);
    if (mStackFullMarker)
        mStackFullMarker->ChangeSize(size);
    for (const auto& placeholder : mPlaceholders)
        placeholder->ChangeSize(size);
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
