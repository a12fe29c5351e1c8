// Saved games whose position the rules cannot reach are refused as a whole:
// the player is told once and plays a new deal, never the impossible table.
// Unusual positions that play does reach come back as they were saved.

#include "PatienceTestSupport.h"

#include <gtest/gtest.h>

using namespace PatienceTest;

namespace {

// The game names as the harness takes them, held as QString so that they fill PositionCase::game
// directly.
const QString kDeal1 = QStringLiteral("Klondike Deal 1");
const QString kDeal3 = QStringLiteral("Klondike Deal 3");
const QString kFree = QStringLiteral("Free Cell");

// Whole suits, as a foundation holds them.
const char* const kClubs = "AC 2C 3C 4C 5C 6C 7C 8C 9C 10C JC QC KC";
// Each suit runs ace to king, bottom to top, all face up, since no card carries the # mark that
// the cases use for face-down cards.
const char* const kDiamonds = "AD 2D 3D 4D 5D 6D 7D 8D 9D 10D JD QD KD";
const char* const kHearts = "AH 2H 3H 4H 5H 6H 7H 8H 9H 10H JH QH KH";
const char* const kSpades = "AS 2S 3S 4S 5S 6S 7S 8S 9S 10S JS QS KS";

// One saved game to try. The cases are written as braced lists, so the two flags after possible
// default to false and appear only where a case needs them, as in "a freshly dealt game marked
// won", which ends with false, false, true.
struct PositionCase
{
    // Given to SCOPED_TRACE, so a failure names the case it came from.
    const char* title;
    QString game;
    // Stacks and their cards, bottom to top, as laid out by Arrange.
    std::vector<Pile> piles;
    int restStack; // -1: the deal as it is
    // Passed to Arrange unchanged together with restStack, and not used when restStack is -1.
    int restFace;
    // Tells ExpectSavedPositionResumedOrRefused whether resuming this record must succeed or must
    // be refused.
    bool possible;
    // The position is stored as the undo level under the deal, not as the
    // cards on the table.
    bool asUndoLevel = false;
    // The record says the game is won.
    bool won = false;
};

} // namespace

// Several cases hinge on card counts. In Klondike, 28 cards are dealt to the columns, so at most
// 24 can be in the stock and the waste. Clubs and hearts on foundations (26) plus KS give 27 cards
// outside the stock and waste, which leaves 25 for them, and that case is refused. Adding AS to a
// foundation leaves 24, and that case is resumed.
TEST(PatienceSavedPosition, ImpossiblePositionsAreRefusedAndPossibleOnesResumed)
{
    // clang-format off
    const PositionCase cases[] = {
        // Refused.
        {"a non-ace alone on a foundation", kDeal1, {{kF1, "8C"}}, kStock, 2, false},
        {"a foundation out of suit", kFree, {{fF2, "AC 2D"}}, fT1, 1, false},
        {"a foundation out of order", kDeal3, {{kF3, "AH 3H"}}, kStock, 2, false},
        {"a face-down card on a face-up one in a column", kDeal1, {{kT5, "#4C 9H #5D 8S"}}, kStock, 2, false},
        {"more face-down cards than the column was dealt", kDeal1, {{kT2, "#4C #5D 9H"}}, kStock, 2, false},
        {"a column whose top card is face down", kDeal3, {{kT4, "#4C #5D"}}, kStock, 2, false},
        {"a column not built down in alternating colour", kDeal1, {{kT1, "9H 8D"}}, kStock, 2, false},
        {"a face-up card in the stock", kDeal1, {{kStock, "#4C 5D"}}, kWaste, 1, false},
        {"a face-down card on the waste", kDeal3, {{kWaste, "4C #5D"}}, kStock, 2, false},
        {"four cards in the fan", kDeal3, {{kFan, "4C 5D 6H 7S"}}, kStock, 2, false},
        {"a free cell holding two cards", kFree, {{fR1, "4C 5D"}}, fT1, 1, false},
        {"a face-down card in Free Cell", kFree, {{fT2, "#4C 9H"}}, fT1, 1, false},
        {"an undo level with a non-ace alone on a foundation", kDeal1, {{kF1, "8C"}}, kStock, 2, false, true},
        {"25 cards in the stock and the waste", kDeal1,
         {{kF1, kClubs}, {kF2, kHearts}, {kT1, "KS"}, {kWaste, "QS"}}, kStock, 2, false},
        {"25 cards in the stock, the waste and the fan", kDeal3,
         {{kF1, kClubs}, {kF2, kHearts}, {kT1, "KS"}, {kWaste, "JS"}, {kFan, "QS"}}, kStock, 2, false},
        {"a column holding more than its deal under its top card", kFree,
         {{fF1, kSpades}, {fF2, kHearts}, {fF3, "AC 2C 3C 4C 5C 6C"}, {fT5, "7C 9C 8C 10C JC QC KC"},
          {fT1, "AD 2D 3D 4D 5D 6D 7D"}, {fT2, "8D 9D 10D JD QD KD"}},
         fT8, 1, false},
        {"a freshly dealt game marked won", kDeal1, {}, -1, 0, false, false, true},
        {"a game marked won with a card left in a free cell", kFree,
         {{fF1, kSpades}, {fF2, kHearts}, {fF3, kClubs}, {fF4, "AD 2D 3D 4D 5D 6D 7D 8D 9D 10D JD QD"}, {fR2, "KD"}},
         fT8, 1, false, false, true},
        // Resumed.
        {"every card turned, the stock empty, a king on an empty column", kDeal1,
         {{kF1, "AC 2C 3C"}, {kF2, "AH 2H 3H 4H 5H 6H 7H"}, {kF3, "AS 2S 3S 4S 5S 6S 7S 8S 9S"},
          {kT1, "KS QH JC"}, {kT2, "#5D 9C 8H"}, {kT7, "#2D #3D #4D #6D #7D #8D 10S"}},
         kWaste, 1, true},
        {"a full fan over the waste, the stock and the turned cards 24", kDeal3,
         {{kWaste, "2C 3C"}, {kFan, "4C 5D 6H"}, {kT3, "#7S #8S 9D"}, {kF1, "AS 2S 3S 4S 5S 6S"},
          {kF2, "AH 2H 3H 4H 5H"}, {kF3, "AD 2D 3D 4D"}, {kF4, "AC"}, {kT7, "KH QC JH 10C 9H 8C 7H"},
          {kT6, "KC QD"}},
         kStock, 2, true},
        {"24 cards in the stock and the waste", kDeal1,
         {{kF1, kClubs}, {kF2, kHearts}, {kF3, "AS"}, {kT1, "KS"}, {kWaste, "QS"}}, kStock, 2, true},
        {"four full free cells and empty columns", kFree,
         {{fF1, "AS 2S 3S"}, {fF2, "AH 2H 3H 4H 5H 6H 7H 8H 9H 10H"}, {fF3, "AD 2D 3D"},
          {fF4, "AC 2C 3C 4C 5C 6C 7C 8C 9C 10C JC"}, {fR1, "KD"}, {fR2, "QC"}, {fR3, "JH"}, {fR4, "10S"},
          {fT8, "9S 4D"}, {fT2, "4S 5S 6S 7S 8S KS QS"}, {fT3, "5D 6D 7D 8D 9D"}},
         fT1, 1, true},
        {"a column holding its deal and a run built on its top card", kFree,
         {{fF1, kSpades}, {fF2, kHearts}, {fF3, "AC 2C 3C 4C 5C 6C"}, {fT5, "7C 9C 8C 10C JC KC QD"},
          {fT1, "AD 2D 3D 4D 5D 6D 7D"}, {fT2, "8D 9D 10D JD KD QC"}},
         fT8, 1, true},
        {"a position kept as an undo level", kDeal1,
         {{kF1, "AC 2C 3C"}, {kF2, "AH 2H 3H 4H 5H 6H 7H 8H"}, {kF3, "AS 2S 3S 4S 5S 6S 7S 8S 9S 10S JS QS"},
          {kF4, kDiamonds}, {kT1, "KS QH"}, {kT3, "#4C 9H"}},
         kStock, 2, true, true},
        {"a finished game marked won", kFree,
         {{fF1, kSpades}, {fF2, kHearts}, {fF3, kClubs}, {fF4, kDiamonds}}, fT8, 1, true, false, true},
    };
    // clang-format on
    for (const PositionCase& c : cases) {
        // The trace lasts one loop pass, so each failure carries only its own case's title.
        SCOPED_TRACE(c.title);
        // A fresh harness for each case, so no table, undo level or preference from the last
        // resume carries into the next.
        TableHarness h;
        UseRules(h);
        // Handed to the harness rather than run here, so the harness decides when the position is
        // laid over the deal.
        const auto arrange = [&h, &c] {
            // With -1 the freshly dealt cards stay as they are. The case using it is refused only
            // because the record says the game is won.
            if (c.restStack >= 0)
                Arrange(h, c.piles, c.restStack, c.restFace);
        };
        // The braced fields go in order: game, arrange, possible, asUndoLevel, won. The lambda
        // lets the harness check the position on the table with CheckInvariants when it needs to.
        h.ExpectSavedPositionResumedOrRefused({c.game, arrange, c.possible, c.asUndoLevel, c.won},
                                              [&h] { return CheckInvariants(h); });
    }
}
