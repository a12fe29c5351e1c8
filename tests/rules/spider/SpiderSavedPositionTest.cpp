// Saved Spider games whose position the rules cannot reach are refused as a
// whole: the player is told once and plays a new deal, never the impossible
// table. Unusual positions that play does reach come back as they were
// saved.

#include "SpiderTestSupport.h"

using namespace SpiderTest;

namespace {

const QString kSpider = QStringLiteral("Spider");
const QString kOneSuit = QStringLiteral("Spider One Suit");
const QString kTwoSuits = QStringLiteral("Spider Two Suits");

const char* const kSpadeRun = "KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS";
const char* const kHeartRun = "KH QH JH 10H 9H 8H 7H 6H 5H 4H 3H 2H AH";

struct PositionCase
{
    const char* title;
    QString game;
    std::map<int, QString> piles;
    int rest; // the stack every other played card goes to, face up
    bool possible;
    // The position is stored as the undo level under the deal, not as the
    // cards on the table.
    bool asUndoLevel = false;
    // The record says the game is won.
    bool won = false;
};

// The first n cards of the packs face down, suit by suit (clubs, diamonds,
// hearts, spades), ace to king, as a stock holds them.
QString Stocked(int n)
{
    QStringList cards;
    const char* const ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    for (int i = 0; i < n; ++i)
        cards << QStringLiteral("#%1%2").arg(QLatin1String(ranks[i % 13])).arg(QLatin1Char("CDHS"[(i / 13) % 4]));
    return cards.join(QLatin1Char(' '));
}

// Every suit's run, as many times as given (two packs: twice), as discards
// lay them on the waste.
QString Runs(int times, int leaveOut = 0)
{
    QStringList runs;
    for (int i = 0; i < times * 4 - leaveOut; ++i) {
        QStringList run;
        for (const char* rank : {"K", "Q", "J", "10", "9", "8", "7", "6", "5", "4", "3", "2", "A"})
            run << QLatin1String(rank) + QLatin1Char("CDHS"[i % 4]);
        runs << run.join(QLatin1Char(' '));
    }
    return runs.join(QLatin1Char(' '));
}

} // namespace

TEST(SpiderSavedPosition, ImpossiblePositionsAreRefusedAndPossibleOnesResumed)
{
    // clang-format off
    const PositionCase cases[] = {
        // Refused.
        {"an incomplete run on the waste", kSpider, {{kWaste, "KS QS JS"}}, kRestInRuns, false},
        {"a run of two suits on the waste", kSpider,
         {{kWaste, "KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AH"}}, kRestInRuns, false},
        {"a run out of order on the waste", kTwoSuits,
         {{kWaste, "KH QH JH 9H 10H 8H 7H 6H 5H 4H 3H 2H AH"}}, kRestInRuns, false},
        {"a face-down card on the waste", kSpider,
         {{kWaste, "KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S #AS"}}, kRestInRuns, false},
        {"a face-up card in the stock", kSpider, {{kStock, "#4C 5D"}}, kRestInRuns, false},
        {"a face-down card on a face-up one in a column", kSpider, {{Column(3), "#4C 9H #5D 8S"}}, kRestInRuns, false},
        {"more face-down cards than the column was dealt", kSpider,
         {{Column(6), "#4C #5D #6D #7D #8D 9H"}}, kRestInRuns, false},
        {"a column whose top card is face down", kTwoSuits, {{Column(2), "#4S"}}, kRestInRuns, false},
        {"a card set aside in play", kOneSuit, {{Column(2), "9H"}}, kRestInRuns, false},
        {"a played card set aside", kOneSuit, {{kHolder, "#9S"}}, kRestInRuns, false},
        {"a card set aside face up", kTwoSuits, {{kHolder, "9C"}}, kRestInRuns, false},
        {"an undo level with an incomplete run on the waste", kSpider, {{kWaste, "KS QS JS"}}, kRestInRuns, false,
         true},
        {"a stock of 45 cards", kSpider, {{kStock, Stocked(45)}}, kRestInRuns, false},
        {"a stock of 60 cards", kSpider, {{kStock, Stocked(60)}}, kRestInRuns, false},
        {"a card off a run in a column before any row was dealt", kSpider,
         {{kStock, Stocked(50)}, {Column(5), "9H 4C"}}, kRestInRuns, false},
        {"a game marked won with a run left in a column", kSpider, {{kWaste, Runs(2, 1)}}, kRestInRuns, false,
         false, true},
        // Resumed.
        {"a card off a run in a column after a row was dealt", kSpider,
         {{kStock, Stocked(40)}, {Column(5), "9H 4C"}}, kRestInRuns, true},
        {"a finished game marked won", kSpider, {{kWaste, Runs(2)}}, kRestInRuns, true, false, true},
        {"two complete runs on the waste, an empty column", kSpider,
         {{kWaste, QString::fromLatin1(kSpadeRun) + " " + kHeartRun}, {Column(2), ""},
          {Column(1), "#4C #5D #6D #7D #8D 9H 8S"}},
         kRestInRuns, true},
        {"runs over face-down cards, the stock dealt", kTwoSuits,
         {{Column(10), "#4S #5H #6H #7S 9H 8H 7H"}, {kStock, "#2S #3S #4H #5S #6S #7H #8S #9S #10H #JS"}},
         kRestInRuns, true},
        {"the set-aside cards untouched, a run discarded", kOneSuit, {{kWaste, kSpadeRun}}, kRestInRuns, true},
        {"a position kept as an undo level", kSpider, {{kWaste, kHeartRun}, {Column(4), "#2C 9H"}}, kRestInRuns, true,
         true},
    };
    // clang-format on
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.title);
        SpiderTable t;
        const auto newDealFaults = [&t] {
            QStringList faults{t.CheckCards()};
            if (t.Count(kStock) != 50 || t.Count(kWaste) != 0)
                faults << QStringLiteral("%1 cards in the stock, %2 on the waste")
                              .arg(t.Count(kStock))
                              .arg(t.Count(kWaste));
            faults.removeAll(QString());
            return faults.join(QStringLiteral("; "));
        };
        t.h.ExpectSavedPositionResumedOrRefused(
            {c.game, [&t, &c] { t.Arrange(c.piles, c.rest); }, c.possible, c.asUndoLevel, c.won}, newDealFaults);
    }
}
