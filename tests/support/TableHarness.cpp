#include "support/TableHarness.h"

#include "support/TestRulesClass.h"

#include "cards/CardClass.h"
#include "cards/CardPictures.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/GameDetailsClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

// The store objects the harness replaced, put back when it goes.
struct SavedGlobals
{
    std::unique_ptr<GlobalPrefsClass> prefs;
    std::unique_ptr<PrefsDatabaseClass> database;
};

SavedGlobals& Saved()
{
    static SavedGlobals saved;
    return saved;
}

} // namespace

// --- FakePlayWindow -----------------------------------------------------------

FakePlayWindow::FakePlayWindow()
    : mWidget(std::make_unique<QWidget>())
{
    mAutoPlayButton.setObjectName(QStringLiteral("AutoPlayToolItem"));
    mUndoButton.setObjectName(QStringLiteral("UndoToolItem"));
}

FakePlayWindow::~FakePlayWindow() = default;

QAction* FakePlayWindow::GetToolbarButton(const QString& name)
{
    if (name == QLatin1String("AutoPlayToolItem"))
        return &mAutoPlayButton;
    if (name == QLatin1String("UndoToolItem"))
        return &mUndoButton;
    return nullptr;
}

// --- TableHarness -----------------------------------------------------------------

TableHarness::TableHarness()
    : TableHarness(Options())
{
}

TableHarness::TableHarness(const Options& options)
    : mOptions(options)
{
    Saved().prefs = std::move(Globals::gPrefs);
    Saved().database = std::move(Globals::gPrefsDatabase);
    Globals::gPrefs = std::make_unique<GlobalPrefsClass>();
    Globals::gPrefsDatabase = std::make_unique<PrefsDatabaseClass>(mConfig.filePath(QStringLiteral("test.prefs")));
    Globals::gPrefs->LoadPrefs();

    Platform::SetTickSource(&mTicks);
    Platform::SetMessageAnswerer([this](QWidget*, const Platform::MessageDialog& dialog) {
        mSheets.push_back(dialog);
        mSheetFlags.push_back(Globals::gPlayWindow && Globals::gPlayWindow->mModalDialogIsShowing);
        if (mAnswerer)
            return mAnswerer(dialog);
        if (!mAnswers.empty()) {
            const Platform::MessageAnswer answer = mAnswers.front();
            mAnswers.pop_front();
            return answer;
        }
        return Platform::MessageAnswer::Action;
    });

    mWindow = std::make_unique<FakePlayWindow>();
    mWindow->mWidget->resize(options.width, options.height);
    Globals::gPlayWindow = mWindow.get();
    Globals::gGameFinderWindow = nullptr;
    Globals::ShowPlayWindow = [this] { ++mShowPlayWindowCount; };
    Globals::ShowGameFinderWindow = [this](int tab) {
        ++mFinder.mShowCount;
        Globals::gGameFinderWindow = &mFinder;
        if (tab > -1)
            mFinder.SetTab(tab);
    };
    SetGameFactory(nullptr);

    mTable = new TableClass(mWindow->mWidget.get());
    mTable->setGeometry(0, 0, options.width, options.height);
    mTable->InitializeBuffer();
    if (options.shown) {
        mWindow->mWidget->show();
        (void)QTest::qWaitForWindowExposed(mWindow->mWidget.get());
    }
}

TableHarness::~TableHarness()
{
    Platform::SetMessageAnswerer(nullptr);
    // The table goes with the window's widget; it clears its globals.
    mTable = nullptr;
    mWindow->mWidget.reset();
    Globals::gPlayWindow = nullptr;
    Globals::gGameFinderWindow = nullptr;
    Globals::ShowPlayWindow = nullptr;
    Globals::ShowGameFinderWindow = nullptr;
    Globals::CreateGameObjectFromName = nullptr;
    Platform::SetTickSource(nullptr);
    if (Globals::gPrefs)
        Globals::gPrefs.reset();
    if (Globals::gPrefsDatabase) {
        Globals::gPrefsDatabase->Release();
        Globals::gPrefsDatabase.reset();
    }
    Globals::gPrefs = std::move(Saved().prefs);
    Globals::gPrefsDatabase = std::move(Saved().database);
}

GameClass* TableHarness::Game() const
{
    return mTable ? mTable->mCurrentGame.get() : nullptr;
}

PrefsDatabaseClass& TableHarness::Database()
{
    return *Globals::gPrefsDatabase;
}

GlobalPrefsClass& TableHarness::Prefs()
{
    return *Globals::gPrefs;
}

void TableHarness::OpenGameFinder(const QString& selected)
{
    mFinder.mSelected = selected;
    Globals::gGameFinderWindow = &mFinder;
}

void TableHarness::SetGameFactory(GameFactory factory)
{
    if (!factory) {
        factory = [](const QString& name) -> std::unique_ptr<GameClass> {
            if (!GameDetailsClass::IsGameName(name))
                return nullptr;
            return std::make_unique<TestRulesClass>(name);
        };
    }
    mFactory = std::move(factory);
    Globals::CreateGameObjectFromName = [this](const QString& name) -> std::unique_ptr<GameClass> {
        std::unique_ptr<GameClass> game = mFactory(name);
        if (game)
            game->Construct();
        return game;
    };
}

GameClass* TableHarness::NewGame(const QString& name, int number)
{
    mTable->NewGame(name, number);
    return Game();
}

GameClass* TableHarness::DealInOrder(const QString& name, const QStringList& cardsDrawnFirst)
{
    // Drop the game in progress without settling it, then deal normally.
    if (GameClass* game = Game())
        game->mStarted = false;
    mTable->NewGame(name, 1);
    GameClass* game = Game();
    if (!game)
        return nullptr;

    DeckClass& deck = *mTable->mDeck;
    std::vector<CardRef> rest = deck.mDeck;
    std::vector<CardRef> first;
    for (const QString& text : cardsDrawnFirst) {
        const int rank = ParseRank(text.left(text.size() - 1));
        const int suit = text.isEmpty() ? 0 : ParseSuit(text.back());
        bool found = false;
        for (auto it = rest.begin(); it != rest.end(); ++it) {
            if ((*it)->mRank == rank && (*it)->mSuit == suit) {
                first.push_back(*it);
                rest.erase(it);
                found = true;
                break;
            }
        }
        EXPECT_TRUE(found) << "no card left for " << text.toStdString();
    }
    // DrawCard hands out from the end of the list.
    std::vector<CardRef> order = rest;
    for (auto it = first.rbegin(); it != first.rend(); ++it)
        order.push_back(*it);
    deck.mDeck = order;
    for (const CardRef& card : deck.mDeck) {
        card->mFace = 2;
        card->mNextCard.reset();
        card->mStack.reset();
    }
    deck.mTopCardIndex = int(deck.mDeck.size()) - 1;
    game->Initialize();
    game->InitialDeal();
    game->UndoClear();
    mTable->Draw(true);
    return game;
}

// --- Gestures -----------------------------------------------------------------------

void TableHarness::SendMouse(int type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPointF local(x, y);
    QMouseEvent event(QEvent::Type(type), local, mTable->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(mTable, &event);
}

void TableHarness::Press(int x, int y, Qt::MouseButton button)
{
    mButtons |= button;
    SendMouse(QEvent::MouseButtonPress, x, y, button, mButtons);
}

void TableHarness::DragTo(int x, int y)
{
    SendMouse(QEvent::MouseMove, x, y, Qt::NoButton, mButtons == Qt::NoButton ? Qt::LeftButton : mButtons);
}

void TableHarness::Release(int x, int y, Qt::MouseButton button)
{
    mButtons &= ~button;
    SendMouse(QEvent::MouseButtonRelease, x, y, button, mButtons);
}

void TableHarness::Move(int x, int y)
{
    SendMouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
}

void TableHarness::Leave()
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(mTable, &event);
}

void TableHarness::Click(int x, int y)
{
    Press(x, y);
    Release(x, y);
}

void TableHarness::DoubleClick(int x, int y)
{
    Click(x, y);
    mButtons |= Qt::LeftButton;
    SendMouse(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, mButtons);
    Release(x, y);
}

void TableHarness::ContextClick(int x, int y)
{
    Press(x, y, Qt::RightButton);
    Release(x, y, Qt::RightButton);
}

void TableHarness::Drag(QPoint from, QPoint to)
{
    Press(from.x(), from.y());
    DragTo((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    DragTo(to.x(), to.y());
    Release(to.x(), to.y());
}

QPoint TableHarness::CardPoint(int stackId, int index) const
{
    const StackRef stack = mTable->GetStackFromID(stackId);
    if (!stack)
        return QPoint(-1, -1);
    int i = 0;
    for (CardClass* c = stack->mBottomCard.get(); c; c = c->mNextCard.get(), ++i)
        if (i == index)
            return QPoint(c->mPosX + c->mWidth / 2, c->mPosY + 1);
    return QPoint(stack->mPosX + mTable->GetCardWidth() / 2, stack->mPosY + 1);
}

QPoint TableHarness::DropPoint(int stackId, int index, int targetId) const
{
    const StackRef target = mTable->GetStackFromID(targetId);
    if (!target)
        return QPoint(-1, -1);
    const QPoint grab = CardPoint(stackId, index);
    const StackRef stack = mTable->GetStackFromID(stackId);
    int cardX = grab.x();
    int cardY = grab.y();
    int i = 0;
    for (CardClass* c = stack ? stack->mBottomCard.get() : nullptr; c; c = c->mNextCard.get(), ++i)
        if (i == index) {
            cardX = c->mPosX;
            cardY = c->mPosY;
        }
    int x = 0;
    int y = 0;
    target->GetNextTopCardPosition(x, y);
    return QPoint(x + grab.x() - cardX, y + grab.y() - cardY);
}

bool TableHarness::DragCard(int stackId, int index, int targetId)
{
    const StackRef stack = mTable->GetStackFromID(stackId);
    if (!stack)
        return false;
    const int before = stack->GetNumCards(3);
    Drag(CardPoint(stackId, index), DropPoint(stackId, index, targetId));
    return stack->GetNumCards(3) < before;
}

// --- Commands --------------------------------------------------------------------------

void TableHarness::Undo()
{
    mTable->GameUndo();
}

void TableHarness::Restart()
{
    mTable->GameRestart();
}

void TableHarness::AutoPlay()
{
    mTable->GameAutoPlay();
}

void TableHarness::AnswerSheets(std::initializer_list<Platform::MessageAnswer> answers)
{
    for (Platform::MessageAnswer answer : answers)
        mAnswers.push_back(answer);
}

void TableHarness::OnSheet(std::function<Platform::MessageAnswer(const Platform::MessageDialog&)> answerer)
{
    mAnswerer = std::move(answerer);
}

// --- Observation -------------------------------------------------------------------------

QString TableHarness::CardName(int rank, int suit)
{
    return CardPictures::RankLetters(rank) + CardPictures::SuitLetter(suit);
}

int TableHarness::ParseRank(const QString& text)
{
    if (text == QLatin1String("A"))
        return 1;
    if (text == QLatin1String("J"))
        return 11;
    if (text == QLatin1String("Q"))
        return 12;
    if (text == QLatin1String("K"))
        return 13;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 2 && n <= 10 ? n : 0;
}

int TableHarness::ParseSuit(QChar c)
{
    switch (c.toUpper().toLatin1()) {
    case 'C': return 1;
    case 'D': return 2;
    case 'H': return 3;
    case 'S': return 4;
    default: return 0;
    }
}

QString TableHarness::StackDump(int stackId) const
{
    const StackRef stack = mTable->GetStackFromID(stackId);
    if (!stack)
        return QString();
    QStringList cards;
    for (const CardClass* c = stack->mBottomCard.get(); c; c = c->mNextCard.get())
        cards << (c->mFace == 2 ? QStringLiteral("#") : QString()) + CardName(c->mRank, c->mSuit);
    return cards.join(QLatin1Char(' '));
}

QString TableHarness::Dump() const
{
    QStringList lines;
    for (int id = 0; id < int(mTable->mStacks.size()); ++id)
        lines << QStringLiteral("%1: %2").arg(id).arg(StackDump(id));
    return lines.join(QLatin1Char('\n'));
}

int TableHarness::Score() const
{
    return Game() && Game()->mScore ? Game()->mScore->GetScore() : 0;
}

int TableHarness::Moves() const
{
    return Game() && Game()->mMoves ? Game()->mMoves->mNumMoves : 0;
}

int TableHarness::UndoLevels() const
{
    return Game() ? int(Game()->mUndo.size()) : 0;
}

bool TableHarness::Won() const
{
    return Game() && Game()->mWon;
}
