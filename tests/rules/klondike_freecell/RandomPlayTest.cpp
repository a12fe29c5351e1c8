// Random play: many deals of each game, each played by thousands of random
// presses, drags, stock clicks, double-clicks, Auto Plays, undos and the
// odd restart through the table. After every step: no card lost or
// doubled, the position sound for the game, the score the starting score
// less 52 plus 3 per foundation card; a step that left no undo level changed
// nothing; an undo gives back exactly the position, score and moves before
// the step it takes back. The same play, saved and resumed now and then,
// comes back card by card; and real records with one card moved never
// resume a position the game cannot reach.

#include "PatienceTestSupport.h"

#include "cards/CardClass.h"
#include "cards/StackClass.h"
#include "engine/TableClass.h"
#include "rules/klondike_freecell/FreeCellClass.h"
#include "rules/klondike_freecell/Klondike1Class.h"
#include "rules/klondike_freecell/Klondike3Class.h"
#include "rules/klondike_freecell/PatienceRules.h"
#include "store/GlobalPrefsClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

using namespace PatienceTest;

namespace {

// A small generator of our own, so the sequence is the same everywhere.
class Dice
{
public:
    explicit Dice(std::uint64_t seed) : mState(seed * 2862933555777941757ULL + 3037000493ULL) {}
    std::uint32_t Next()
    {
        mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(mState >> 33);
    }
    int Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint32_t(n)); }

private:
    std::uint64_t mState;
};

// The rules object's stack fields name the table's stacks of their IDs.
QString FieldFaults(TableHarness& h)
{
    auto same = [&](const StackRef& field, int id) { return field.get() == h.Table().GetStackFromID(id).get(); };
    GameClass* g = h.Game();
    bool ok = true;
    if (auto* k1 = dynamic_cast<Klondike1Class*>(g))
        ok = same(k1->foundation1, 0) && same(k1->foundation4, 3) && same(k1->tableau1, 4) && same(k1->tableau7, 10)
             && same(k1->stock, 11) && same(k1->wastepile, 12);
    else if (auto* k3 = dynamic_cast<Klondike3Class*>(g))
        ok = same(k3->foundation1, 0) && same(k3->tableau7, 10) && same(k3->stock, 11) && same(k3->wastepile, 12)
             && same(k3->fan, 13);
    else if (auto* fc = dynamic_cast<FreeCellClass*>(g))
        ok = same(fc->foundation1, 0) && same(fc->tableau1, 4) && same(fc->tableau8, 11) && same(fc->reserve1, 12)
             && same(fc->reserve4, 15);
    return ok ? QString() : QStringLiteral("stack fields out of step with the table");
}

enum class Action { Drag, AimedDrag, Click, StockClick, DoubleClick, AutoPlay, Undo, Restart, Scribble };

const char* ActionName(Action a)
{
    // clang-format off
    switch (a) {
    case Action::Drag: return "drag";
    case Action::AimedDrag: return "aimed drag";
    case Action::Click: return "click";
    case Action::StockClick: return "stock click";
    case Action::DoubleClick: return "double-click";
    case Action::AutoPlay: return "Auto Play";
    case Action::Undo: return "undo";
    case Action::Restart: return "restart";
    case Action::Scribble: return "scribble";
    }
    // clang-format on
    return "?";
}

class RandomPlayer
{
public:
    RandomPlayer(TableHarness& h, Dice& dice, bool klondike) : h(h), dice(dice), klondike(klondike) {}

    Action Pick(bool stockHeavy)
    {
        // Some deals turn the stock over and over (so that it runs out and is
        // dealt again); the others mostly move cards.
        if (klondike && dice.Below(100) < (stockHeavy ? 60 : 12))
            return Action::StockClick;
        const int r = dice.Below(100);
        if (r < 50)
            return dice.Below(4) == 0 ? Action::Drag : Action::AimedDrag;
        if (r < 63)
            return Action::Click;
        if (r < 71)
            return Action::DoubleClick;
        if (r < 79)
            return Action::AutoPlay;
        if (r < 96)
            return Action::Undo;
        if (r < 97)
            return Action::Restart;
        return Action::Scribble;
    }

    void Do(Action a)
    {
        // No step is ever the second click of a double-click.
        h.AdvanceTicks(1000);
        const int stacks = int(h.Table().mStacks.size());
        switch (a) {
        case Action::Drag: {
            int from = 0;
            int index = 0;
            if (PickCard(from, index))
                h.DragCard(from, index, dice.Below(stacks));
            break;
        }
        case Action::AimedDrag: {
            int from = 0;
            int index = 0;
            if (!PickCard(from, index))
                break;
            const std::vector<int> fits = Fitting(from, index);
            h.DragCard(from, index,
                       fits.empty() ? dice.Below(stacks) : fits[std::size_t(dice.Below(int(fits.size())))]);
            break;
        }
        case Action::Click: {
            const int id = dice.Below(stacks);
            const int n = Count(h, id);
            const QPoint p = h.CardPoint(id, n > 0 ? dice.Below(n) : 0);
            h.Click(p.x(), p.y());
            break;
        }
        case Action::StockClick: {
            const QPoint p = TopPoint(h, kStock);
            h.Click(p.x(), p.y());
            break;
        }
        case Action::DoubleClick: {
            const int id = dice.Below(stacks);
            const int n = Count(h, id);
            const QPoint p = h.CardPoint(id, n > 0 ? dice.Below(n) : 0);
            h.ContextClick(p.x(), p.y());
            break;
        }
        case Action::AutoPlay:
            h.AutoPlay();
            break;
        case Action::Undo:
            h.Undo();
            break;
        case Action::Restart:
            h.Restart();
            break;
        case Action::Scribble: {
            const int w = h.Table().width();
            const int ht = h.Table().height();
            h.Drag(QPoint(dice.Below(w), dice.Below(ht)), QPoint(dice.Below(w), dice.Below(ht)));
            break;
        }
        }
    }

private:
    // A card of a non-empty stack: mostly the top card, often a face-up
    // card below it, sometimes any card.
    bool PickCard(int& from, int& index)
    {
        std::vector<int> candidates;
        for (int id = 0; id < int(h.Table().mStacks.size()); ++id)
            if (Count(h, id) > 0)
                candidates.push_back(id);
        if (candidates.empty())
            return false;
        from = candidates[std::size_t(dice.Below(int(candidates.size())))];
        const StackRef stack = h.Table().GetStackFromID(from);
        const int n = stack->GetNumCards(3);
        const int up = stack->GetNumCards(1);
        const int r = dice.Below(4);
        index = r == 0 || up == 0 ? dice.Below(n) : r == 1 ? n - 1 - dice.Below(up) : n - 1;
        return true;
    }

    // The stacks the card would fit on by colour, rank and suit.
    std::vector<int> Fitting(int from, int index)
    {
        const StackRef source = h.Table().GetStackFromID(from);
        const CardClass* card = source->mBottomCard.get();
        for (int i = 0; card && i < index; ++i)
            card = card->mNextCard.get();
        std::vector<int> fits;
        if (!card)
            return fits;
        const int stacks = int(h.Table().mStacks.size());
        for (int id = 0; id < stacks; ++id) {
            if (id == from)
                continue;
            const StackRef target = h.Table().GetStackFromID(id);
            const bool foundation = id <= 3;
            const bool column = klondike ? id >= kT1 && id <= kT7 : id >= fT1 && id <= fT8;
            const bool reserve = !klondike && id >= fR1;
            bool fit = false;
            if (foundation)
                fit = !card->mNextCard && PatienceRules::FitsOnFoundation(card, *target);
            else if (column)
                fit = target->IsEmpty() ? (!klondike || card->mRank == 13)
                                        : PatienceRules::FitsOnColumnCard(target->mTopCard.get(), card);
            else if (reserve)
                fit = target->IsEmpty() && !card->mNextCard;
            if (fit)
                fits.push_back(id);
        }
        return fits;
    }

    TableHarness& h;
    Dice& dice;
    bool klondike;
};

struct Totals
{
    int steps = 0, undos = 0, movesTaken = 0, redeals = 0, wins = 0;
    int resumed = 0, resumedMidDrag = 0;
};

// --- Saved and resumed ----------------------------------------------------------------

// Saves the game in progress and resumes it through the table
// (TableHarness::SaveAndResume), sometimes while a run is lifted from a stack
// other than the stock and the foundations. Empty when all came back, the
// position sound. With `records`, the stored record only goes there and play
// goes on in the game that was saved.
QString SaveAndResume(TableHarness& h, Dice& dice, Totals& totals, std::vector<QByteArray>* records)
{
    if (records) {
        QString fault;
        records->push_back(h.SaveAndTakeRecord(&fault));
        return fault;
    }
    const auto liftARun = [&h, &dice] {
        if (dice.Below(3) != 0)
            return false;
        return h.LiftTopCard(dice.Below(int(h.Table().mStacks.size())),
                             [](int id) { return id > kF4 && id != kStock; });
    };
    bool midDrag = false;
    QStringList faults;
    faults << h.SaveAndResume(liftARun, &midDrag);
    if (!faults.front().isEmpty())
        return faults.front();
    ++totals.resumed;
    totals.resumedMidDrag += midDrag ? 1 : 0;
    faults << CheckInvariants(h) << FieldFaults(h);
    faults.removeAll(QString());
    return faults.join(QStringLiteral("; "));
}

// Plays `deals` deals of the game at random. With saveOneIn > 0, about one
// step in that many is followed by a save and a resume (SaveAndResume), and
// play goes on in the resumed game; with `records` as well, the saved
// records are only collected there.
void PlayAtRandom(const char* game, int deals, int stepsPerDeal, std::uint64_t seed, Totals& totals, int saveOneIn = 0,
                  std::vector<QByteArray>* records = nullptr)
{
    TableHarness h;
    UseRules(h);
    if (saveOneIn > 0) {
        h.Prefs().SetShowGameLoadedMessage(false);
        // A release after a resume must not play anything.
        h.Prefs().SetAlwaysAutoPlay(false);
    }
    Dice dice(seed);
    Dice saves(seed + 1000);
    const bool klondike = QLatin1String(game) != QLatin1String("Free Cell");
    RandomPlayer player(h, dice, klondike);
    for (int d = 0; d < deals; ++d) {
        const int number = 1 + dice.Below(999999999);
        h.NewGameDropping(game, number); // no settling of the last deal
        ASSERT_EQ(CheckInvariants(h), "") << game << " deal " << number;
        const bool stockHeavy = dice.Below(3) == 0;
        std::vector<State> levels; // the state before each undo level
        for (int s = 0; s < stepsPerDeal; ++s) {
            const Action action = player.Pick(stockHeavy);
            const State before = Snapshot(h);
            const int levelsBefore = h.UndoLevels();
            const int stockBefore = klondike ? Count(h, kStock) : 0;
            player.Do(action);
            ++totals.steps;

            const QString where = QStringLiteral("%1 deal %2 step %3 (%4)")
                                      .arg(QLatin1String(game))
                                      .arg(number)
                                      .arg(s)
                                      .arg(QLatin1String(ActionName(action)));
            const QString faults = CheckInvariants(h) + FieldFaults(h);
            ASSERT_EQ(faults, "") << where.toStdString();
            ASSERT_FALSE(h.Table().mDragStack) << where.toStdString();
            if (h.Won()) {
                ++totals.wins;
                break;
            }
            const State after = Snapshot(h);
            const int levelsAfter = h.UndoLevels();
            if (action == Action::Undo) {
                if (levelsBefore == 0) {
                    ASSERT_EQ(after, before) << where.toStdString();
                } else {
                    ASSERT_EQ(levelsAfter, levelsBefore - 1) << where.toStdString();
                    ASSERT_EQ(after, levels.back()) << where.toStdString();
                    levels.pop_back();
                    ++totals.undos;
                }
            } else if (action == Action::Restart) {
                ASSERT_EQ(levelsAfter, 0) << where.toStdString();
                ASSERT_EQ(after, levels.empty() ? before : levels.front()) << where.toStdString();
                levels.clear();
            } else if (levelsAfter == levelsBefore + 1) {
                levels.push_back(before);
                ++totals.movesTaken;
                if (klondike && Count(h, kStock) > stockBefore)
                    ++totals.redeals;
            } else {
                ASSERT_EQ(levelsAfter, levelsBefore) << where.toStdString();
                ASSERT_EQ(after, before) << where.toStdString();
            }
            ASSERT_EQ(int(levels.size()), levelsAfter) << where.toStdString();
            if (saveOneIn > 0 && saves.Below(saveOneIn) == 0) {
                ASSERT_EQ(SaveAndResume(h, saves, totals, records), "") << where.toStdString();
                ASSERT_EQ(h.UndoLevels(), levelsAfter) << where.toStdString();
            }
        }
    }
}

// The games played at random: for each, the seed of its long run and how
// much of the game that run must have gone through at least.
struct RandomGame
{
    const char* testName;
    const char* game;
    std::uint64_t seed;
    int movesTaken;
    int redeals; // -1: the game has no stock to deal again
};

const RandomGame kGames[] = {
    {"KlondikeDealOne", "Klondike Deal 1", 1, 2000, 5},
    {"KlondikeDealThree", "Klondike Deal 3", 2, 2000, 20},
    {"FreeCell", "Free Cell", 3, 1000, -1},
};

void PrintTo(const RandomGame& c, std::ostream* out)
{
    *out << c.game;
}

class PatienceRandomPlay : public ::testing::TestWithParam<RandomGame>
{};

// 150 deals of 60 steps each.
TEST_P(PatienceRandomPlay, ManyDeals)
{
    const RandomGame& c = GetParam();
    Totals totals;
    PlayAtRandom(c.game, 150, 60, c.seed, totals);
    EXPECT_GT(totals.undos, 500);
    EXPECT_GT(totals.movesTaken, c.movesTaken);
    if (c.redeals >= 0) {
        EXPECT_GT(totals.redeals, c.redeals);
    }
    RecordProperty("steps", totals.steps);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, PatienceRandomPlay, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<RandomGame>& info) {
                             return std::string(info.param.testName);
                         });

} // namespace

// Every game saved in the middle of random play (with undo levels, after
// redeals, with a run lifted) is accepted and comes back card by card, and
// play goes on from it.
TEST(PatienceRandomPlay, SavedGamesComeBackCardByCard)
{
    for (std::size_t i = 0; i < std::size(kGames); ++i) {
        const char* game = kGames[i].game;
        Totals totals;
        PlayAtRandom(game, 15, 60, 11 + i, totals, 15);
        if (HasFatalFailure())
            return;
        EXPECT_GT(totals.resumed, 40) << game;
        EXPECT_GT(totals.resumedMidDrag, 6) << game;
        EXPECT_GT(totals.undos, 50) << game;
    }
}

namespace {

// The faults of the position on the table, the score left out: a record
// whose cards were moved keeps the score of the position it came from.
QString PositionFaults(TableHarness& h)
{
    QStringList faults = CheckInvariants(h).split(QStringLiteral("; "), Qt::SkipEmptyParts);
    faults.removeIf([](const QString& fault) { return fault.startsWith(QLatin1String("score ")); });
    return faults.join(QStringLiteral("; "));
}

} // namespace

// Records written by real play, each with one card moved: its stack ID or
// its place given a bit flip, or the card put on top of another stack. A
// record that is resumed must show exactly the cards it describes, in a
// position the game can reach, and so must each of its undo levels. (Every
// record the check accepts is resumed through the table; of those it
// refuses, every twentieth, to see the table refuse it too.)
TEST(PatienceRandomPlay, RecordsWithAMovedCardResumeNoImpossiblePosition)
{
    TableHarness::MovedCardTotals totals;
    for (std::size_t g = 0; g < std::size(kGames); ++g) {
        const char* game = kGames[g].game;
        SCOPED_TRACE(game);
        Totals played;
        std::vector<QByteArray> records;
        PlayAtRandom(game, 6, 40, 21 + g, played, 4, &records);
        ASSERT_GE(records.size(), 30u);

        TableHarness h;
        UseRules(h);
        h.Prefs().SetShowGameLoadedMessage(false);
        Dice dice(31 + g);
        h.ResumeRecordsWithAMovedCard(
            QLatin1String(game), records, 400, [&dice](int n) { return dice.Below(n); },
            [&h] { return PositionFaults(h); }, totals);
        if (HasFatalFailure())
            return;
    }
    totals.ExpectMoreThan(1000, 10);
}
