// Random play over many deals of each Spider game: presses, drags (mostly
// legal ones, some anywhere), row deals, automatic play, double-clicks, undo
// and restart, with the invariants checked after every step:
// - every card on exactly one stack, properly linked; the set-aside cards
//   untouched;
// - the score is the starting score plus 3 per face-up same-suit link;
// - one move per undo level, and undo (or restart) gives back exactly the
//   table, score and moves from before;
// - the stock holds a multiple of ten and the status line shows its count;
// - won exactly when the stock and the columns are empty.
// The same play, saved and resumed now and then, comes back card by card;
// and real records with one card moved never resume a position the game
// cannot reach.

#include "SpiderTestSupport.h"

#include "platform/Random.h"
#include "store/GlobalPrefsClass.h"

using namespace SpiderTest;

namespace {

struct State
{
    std::vector<int> cards; // the columns, stock and waste
    int score = 0;
    int moves = 0;
    bool operator==(const State& o) const { return cards == o.cards && score == o.score && moves == o.moves; }
};

// A lifted run that some stack would take: the run's column, the index of its
// bottom card and the target stack.
struct Move
{
    int from;
    int index;
    int to;
};

class RandomPlayer
{
public:
    RandomPlayer(SpiderTable& t, const QString& name, std::int64_t seed) : t(t), name(name), random(seed) {}

    State Now() { return {t.Cards(), t.h.Score(), t.h.Moves()}; }

    // The set-aside cards, in their order.
    QString Holder() { return holder ? t.h.StackDump(kHolder) : QString(); }

    // The legal moves of the position.
    std::vector<Move> LegalMoves()
    {
        std::vector<Move> moves;
        for (int from = 0; from < 10; ++from) {
            const StackRef s = t.Stack(from);
            int index = 0;
            for (const CardClass* c = s->mBottomCard.get(); c; c = c->mNextCard.get(), ++index) {
                if (c->mFace != 1)
                    continue;
                bool run = true;
                int length = 1;
                for (const CardClass* k = c; k->mNextCard; k = k->mNextCard.get(), ++length)
                    run = run && k->IsKingHigherThan(k->mNextCard.get()) && k->IsSameSuitAs(k->mNextCard.get());
                if (!run)
                    continue;
                for (int to = 0; to < 10; ++to) {
                    if (to == from)
                        continue;
                    const StackRef target = t.Stack(to);
                    if (target->IsEmpty() || target->mTopCard->IsKingHigherThan(c))
                        moves.push_back({from, index, to});
                }
                if (length == 13 && c->mRank == 13)
                    moves.push_back({from, index, kWaste});
            }
        }
        return moves;
    }

    // How much a player would like the move: discards most, then moves that
    // make a same-suit link or turn a card up; never one that breaks a link.
    int Worth(const Move& m)
    {
        if (m.to == kWaste)
            return 100;
        const StackRef from = t.Stack(m.from);
        CardRef bottom = from->mBottomCard;
        CardRef below;
        for (int i = 0; i < m.index; ++i) {
            below = bottom;
            bottom = bottom->mNextCard;
        }
        int worth = 0;
        const StackRef target = t.Stack(m.to);
        if (!target->IsEmpty())
            worth += target->mTopCard->IsSameSuitAs(bottom) ? 10 : 0;
        else
            worth -= 5;
        if (below && below->mFace == 2)
            worth += 6;
        if (!below && !target->IsEmpty())
            worth += 4; // a column emptied
        if (below && below->mFace == 1 && below->IsKingHigherThan(bottom))
            worth -= below->IsSameSuitAs(bottom) ? 30 : 2;
        if (!below && target->IsEmpty())
            worth -= 20;
        return worth;
    }

    // The move a simple player makes: the best legal one, else a row.
    void GoodMove()
    {
        const std::vector<Move> moves = LegalMoves();
        int best = 0;
        std::vector<Move> choice;
        for (const Move& m : moves) {
            const int w = Worth(m);
            if (w > best) {
                best = w;
                choice.clear();
            }
            if (w == best && w > 0)
                choice.push_back(m);
        }
        if (!choice.empty()) {
            const Move m = choice[std::size_t(random.LessThan(int(choice.size())))];
            EXPECT_TRUE(t.Drag(m.from, m.index, m.to)) << m.from << "/" << m.index << " -> " << m.to;
        } else if (!moves.empty() && (t.Stack(kStock)->IsEmpty() || random.LessThan(3) == 0)) {
            const Move m = moves[std::size_t(random.LessThan(int(moves.size())))];
            EXPECT_TRUE(t.Drag(m.from, m.index, m.to)) << m.from << "/" << m.index << " -> " << m.to;
        } else {
            t.ClickStock();
        }
    }

    // One action: with a good player mostly good moves, else any.
    void Step()
    {
        const int before = t.h.UndoLevels();
        const int wasteBefore = t.Count(kWaste);
        const State was = Now();
        int pick = random.LessThan(100);
        if (goodPlayer && pick < 85)
            pick = -1;
        else if (goodPlayer)
            pick = 60 + random.LessThan(40); // no aimless moves
        if (pick < 0) {
            GoodMove();
        } else if (pick < 45) {
            const std::vector<Move> moves = LegalMoves();
            if (!moves.empty()) {
                const Move m = moves[std::size_t(random.LessThan(int(moves.size())))];
                EXPECT_TRUE(t.Drag(m.from, m.index, m.to)) << m.from << "/" << m.index << " -> " << m.to;
            }
        } else if (pick < 60) {
            // Any card of a column onto any stack: mostly refused.
            const int from = random.LessThan(10);
            const int count = t.Count(from);
            const int index = count ? random.LessThan(count) : 0;
            t.Drag(from, index, random.LessThan(13) % 12);
        } else if (pick < 64) {
            // A drag to anywhere on the table.
            const int from = random.LessThan(10);
            const int count = t.Count(from);
            const QPoint p = t.h.CardPoint(from, count ? random.LessThan(count) : 0);
            t.h.Drag(p, QPoint(random.LessThan(t.Table().width()), random.LessThan(t.Table().height())));
        } else if (pick < 76) {
            t.ClickStock();
        } else if (pick < 80) {
            const int stack = random.LessThan(12);
            const int count = t.Count(stack);
            t.ClickCard(stack, count ? random.LessThan(count) : 0);
        } else if (pick < 83) {
            t.h.AutoPlay();
        } else if (pick < 85) {
            // Anywhere but on the stock, where the two presses of a
            // double-click would deal two rows.
            const QPoint p(random.LessThan(t.Table().width()), random.LessThan(t.Table().height()));
            if (t.Stack(kStock)->IsPointInside(p.x(), p.y()))
                return Check();
            t.h.AdvanceTicks(1000);
            if (random.LessThan(2))
                t.h.DoubleClick(p.x(), p.y());
            else
                t.h.ContextClick(p.x(), p.y());
        } else if (pick < 99) {
            if (!levels.empty()) {
                t.h.Undo();
                EXPECT_TRUE(Now() == levels.back()) << "undo of level " << levels.size();
                EXPECT_EQ(Holder(), holderCards);
                levels.pop_back();
                ++undos;
            }
            return Check();
        } else {
            t.h.AnswerSheets({Platform::MessageAnswer::Action});
            t.h.Restart();
            if (!levels.empty()) {
                EXPECT_TRUE(Now() == levels.front()) << "restart";
                EXPECT_EQ(Holder(), holderCards);
                levels.clear();
            }
            return Check();
        }
        const int after = t.h.UndoLevels();
        if (t.h.Won()) {
            levels.clear();
        } else if (after == before + 1) {
            levels.push_back(was);
            ++accepted;
            if (t.Count(kWaste) > wasteBefore)
                ++discards;
        } else {
            EXPECT_EQ(after, before) << "an action left more than one undo level";
        }
        Check();
    }

    void Check()
    {
        ++steps;
        SpiderGameClass* game = t.Game();
        ASSERT_EQ(t.CheckCards(), QString()) << "step " << steps;
        ASSERT_EQ(t.h.Score(), start + 3 * t.Links()) << "step " << steps;
        const int stock = t.Count(kStock);
        EXPECT_EQ(stock % 10, 0);
        EXPECT_EQ(t.h.Window().mStockText, QString::number(stock));
        EXPECT_EQ(t.Stack(kStock)->GetNumCards(1), 0);
        if (!t.h.Won()) {
            EXPECT_EQ(t.h.Moves(), t.h.UndoLevels());
            EXPECT_EQ(int(levels.size()), t.h.UndoLevels());
        }
        EXPECT_EQ(int(t.Table().mStacks.size()), holder ? 13 : 12);
        if (holder) {
            EXPECT_EQ(t.Stack(kHolder)->GetNumCards(2), holder);
            EXPECT_EQ(t.Stack(kHolder)->GetNumCards(3), holder);
        }
        bool emptied = t.Stack(kStock)->IsEmpty();
        for (int k = 1; k <= 10; ++k) {
            emptied = emptied && game->Tableau(k)->IsEmpty();
            if (!game->Tableau(k)->IsEmpty()) {
                EXPECT_EQ(game->Tableau(k)->mTopCard->mFace, 1) << "column " << k;
            }
        }
        EXPECT_EQ(t.h.Won(), emptied);
    }

    // Saves the game in progress and resumes it through the table
    // (TableHarness::SaveAndResume), sometimes while a run is lifted from a
    // column; everything must come back card by card, the cards set aside
    // too. Play goes on in the resumed game. With `records`, the stored
    // record only goes there and play goes on in the game that was saved.
    void SaveAndResume()
    {
        if (records) {
            QString fault;
            records->push_back(t.h.SaveAndTakeRecord(&fault));
            ASSERT_EQ(fault, "");
            return;
        }
        const auto liftARun = [this] {
            return saves.LessThan(3) == 0 && t.h.LiftTopCard(saves.LessThan(10), [](int id) { return id < 10; });
        };
        bool midDrag = false;
        ASSERT_EQ(t.h.SaveAndResume(liftARun, &midDrag), "");
        ++resumed;
        resumedMidDrag += midDrag ? 1 : 0;
        EXPECT_EQ(Holder(), holderCards);
        Check();
    }

    // A deal by number, or (number 0) the prepared deal that can be won.
    void Play(int number, int actions, bool good)
    {
        goodPlayer = good;
        if (number)
            t.NewGame(name, number);
        else
            t.DealInOrder(name, WinnableDeal(name));
        start = t.h.Score();
        holder = int(t.Table().mStacks.size()) == 13 ? t.Count(kHolder) : 0;
        holderCards = Holder();
        levels.clear();
        for (int i = 0; i < actions && !t.h.Won() && !testing::Test::HasFatalFailure(); ++i) {
            Step();
            if (saveOneIn > 0 && !t.h.Won() && saves.LessThan(saveOneIn) == 0)
                SaveAndResume();
        }
    }

    SpiderTable& t;
    QString name;
    Random random;
    int start = 0;
    int holder = 0;
    bool goodPlayer = false;
    QString holderCards;
    std::vector<State> levels; // the state under each undo level
    int steps = 0;
    int undos = 0;
    int accepted = 0; // actions that made a move
    int discards = 0;

    // With saveOneIn > 0, about one action in that many is followed by
    // SaveAndResume (which with `records` only collects the records).
    int saveOneIn = 0;
    std::vector<QByteArray>* records = nullptr;
    Random saves{7};
    int resumed = 0;
    int resumedMidDrag = 0;
};

// `deals` deals of random play, `actions` actions each; every fifth deal
// played by a player who looks for good moves, for `goodActions` actions;
// every tenth the deal prepared to be won.
void PlayMany(const QString& name, int deals, int actions, int goodActions)
{
    SpiderTable t(800, 600);
    RandomPlayer player(t, name, 20240611);
    int wins = 0;
    for (int deal = 1; deal <= deals && !testing::Test::HasFailure(); ++deal) {
        // Every tenth deal the prepared one, so that runs are completed in
        // every game.
        const int number = deal % 10 == 0 ? 0 : deal * 7919;
        SCOPED_TRACE(testing::Message() << name.toStdString() << " deal "
                                        << (number ? std::to_string(number) : std::string("prepared to win")));
        const bool good = deal % 5 == 0;
        player.Play(number, good ? goodActions : actions, good);
        wins += t.h.Won() ? 1 : 0;
    }
    EXPECT_GT(player.undos, deals);
    EXPECT_GT(player.discards, 0);
    // At least half the deals prepared to be won (one in ten) are won by the
    // simple player: a win, and the table after it, are checked in every
    // game too.
    EXPECT_GE(wins, deals / 10 / 2) << "the deals prepared to be won were seldom won";
    testing::Test::RecordProperty("steps", player.steps);
    testing::Test::RecordProperty("moves", player.accepted);
    testing::Test::RecordProperty("discards", player.discards);
    testing::Test::RecordProperty("undos", player.undos);
    testing::Test::RecordProperty("wins", wins);
}

TEST(SpiderRandomPlay, Spider)
{
    PlayMany(QStringLiteral("Spider"), 200, 50, 300);
}

TEST(SpiderRandomPlay, SpiderOneSuit)
{
    PlayMany(QStringLiteral("Spider One Suit"), 200, 50, 300);
}

TEST(SpiderRandomPlay, SpiderTwoSuits)
{
    PlayMany(QStringLiteral("Spider Two Suits"), 200, 50, 300);
}

// Every game saved in the middle of random play (with undo levels, dealt
// rows, discarded runs, a run lifted) is accepted and comes back card by
// card, and play goes on from it.
TEST(SpiderRandomPlay, SavedGamesComeBackCardByCard)
{
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        SpiderTable t(800, 600);
        t.h.Prefs().SetShowGameLoadedMessage(false);
        RandomPlayer player(t, name, 20240612);
        player.saveOneIn = 8;
        for (int deal = 1; deal <= 3 && !HasFailure(); ++deal) {
            // The second deal the prepared one, played well, so that runs
            // are discarded.
            const bool prepared = deal == 2;
            player.Play(prepared ? 0 : deal * 104729, prepared ? 150 : 50, prepared);
        }
        EXPECT_GT(player.resumed, 20);
        EXPECT_GT(player.resumedMidDrag, 4);
        EXPECT_GT(player.discards, 1);
        EXPECT_GT(player.undos, 10);
        RecordProperty(name.toStdString() + " resumed", player.resumed);
        RecordProperty(name.toStdString() + " discards", player.discards);
    }
}

// The faults of the position on the table: cards lost or doubled, face-down
// cards anywhere but under the face-up cards of a column and more of them
// than the deal gave it, a face-up card in the stock or a stock of no
// whole rows, waste cards that are no King-to-Ace runs of one suit, and set
// aside cards (`holder` of them, suits 1 to `lastSuit`) that moved.
QString PositionFaults(SpiderTable& t, int holder, int lastSuit)
{
    QStringList faults;
    faults << t.CheckCards();
    for (int k = 1; k <= 10; ++k) {
        const StackRef column = t.Stack(Column(k));
        int down = 0;
        bool upSeen = false;
        for (const CardClass* c = column->mBottomCard.get(); c; c = c->mNextCard.get()) {
            if (c->mFace == 2 && upSeen)
                faults << QStringLiteral("column %1: a face-down card on a face-up one").arg(k);
            down += c->mFace == 2 ? 1 : 0;
            upSeen = upSeen || c->mFace == 1;
        }
        if (down > (k <= 4 ? 5 : 4) || (!column->IsEmpty() && column->mTopCard->mFace != 1))
            faults << QStringLiteral("column %1: %2").arg(k).arg(t.h.StackDump(Column(k)));
    }
    const StackRef stock = t.Stack(kStock);
    if (stock->GetNumCards(1) != 0 || stock->GetNumCards(3) % 10 != 0)
        faults << QStringLiteral("stock: %1").arg(t.h.StackDump(kStock));
    int i = 0;
    int suit = 0;
    for (const CardClass* c = t.Stack(kWaste)->mBottomCard.get(); c; c = c->mNextCard.get(), ++i) {
        if (i % 13 == 0)
            suit = c->mSuit;
        if (c->mFace != 1 || c->mSuit != suit || c->mRank != 13 - i % 13)
            faults << QStringLiteral("waste: %1").arg(t.h.StackDump(kWaste));
    }
    if (i % 13 != 0)
        faults << QStringLiteral("waste: %1").arg(t.h.StackDump(kWaste));
    for (int id = 0; id < int(t.Table().mStacks.size()); ++id)
        for (const CardClass* c = t.Stack(id)->mBottomCard.get(); c; c = c->mNextCard.get())
            if ((c->mSuit <= lastSuit) != (id == kHolder) || (id == kHolder && c->mFace != 2))
                faults << QStringLiteral("a card set aside moved, stack %1").arg(id);
    if (holder && t.Count(kHolder) != holder)
        faults << QStringLiteral("%1 cards set aside").arg(t.Count(kHolder));
    faults.removeAll(QString());
    faults.removeDuplicates();
    return faults.join(QStringLiteral("; "));
}

// Records written by real play, each with one card moved: its stack ID or
// its place given a bit flip, or the card put on top of another stack. A
// record that is resumed must show exactly the cards it describes, in a
// position the game can reach, and so must each of its undo levels. (Every
// record the check accepts is resumed through the table; of those it
// refuses, every twentieth, to see the table refuse it too.)
TEST(SpiderRandomPlay, RecordsWithAMovedCardResumeNoImpossiblePosition)
{
    TableHarness::MovedCardTotals totals;
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        std::vector<QByteArray> records;
        {
            SpiderTable t(800, 600);
            RandomPlayer player(t, name, 20240613);
            player.saveOneIn = 6;
            player.records = &records;
            player.Play(0, 120, true);
            player.Play(3571, 60, false);
        }
        ASSERT_GE(records.size(), 20u);

        SpiderTable t(800, 600);
        t.h.Prefs().SetShowGameLoadedMessage(false);
        t.NewGame(name, 1);
        const int lastSuit = name == QLatin1String("Spider One Suit")    ? 3
                             : name == QLatin1String("Spider Two Suits") ? 2
                                                                         : 0;
        const int holderCards = int(t.Table().mStacks.size()) == 13 ? t.Count(kHolder) : 0;
        Random dice(41);
        t.h.ResumeRecordsWithAMovedCard(
            name, records, 300, [&dice](int n) { return dice.LessThan(n); },
            [&] { return PositionFaults(t, holderCards, lastSuit); }, totals);
        if (HasFatalFailure())
            return;
    }
    totals.ExpectMoreThan(700, 5);
}

} // namespace
