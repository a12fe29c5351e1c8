#pragma once

// Helpers for the tests of the Klondike and Free Cell rules, on top of the
// table harness (tests/support/TableHarness.h): the rules objects as the
// harness's game factory, a position laid out card by card, points on the
// table and one snapshot of everything a move may change.

#include "support/TableHarness.h"

#include "engine/GameClass.h"

#include <QPoint>
#include <QString>

#include <utility>
#include <vector>

namespace PatienceTest {

// Stack IDs of the Klondike games ("Klondike Deal 3" adds the fan).
enum KlondikeId { kF1 = 0, kF2, kF3, kF4, kT1, kT2, kT3, kT4, kT5, kT6, kT7, kStock, kWaste, kFan };
// Stack IDs of "Free Cell".
enum FreeCellId { fF1 = 0, fF2, fF3, fF4, fT1, fT2, fT3, fT4, fT5, fT6, fT7, fT8, fR1, fR2, fR3, fR4 };

// The rules object of the three games (not yet constructed), null for any
// other name: the factory the harness constructs with.
std::unique_ptr<GameClass> MakeRules(const QString& name);

// A harness whose games are the real rules objects.
void UseRules(TableHarness& h);

// One stack of a position: its ID and its cards from the bottom up, as the
// harness dumps them ("#5C 9H": the five of clubs face down under the nine
// of hearts face up).
using Pile = std::pair<int, const char*>;

// Lays out the current game's cards: the listed piles, then every other
// card onto `restStack` (ascending by rank, so kings lie on top) with face
// `restFace`. Undo levels are dropped; the score and moves stay; the stock
// count is brought up to date.
void Arrange(TableHarness& h, const std::vector<Pile>& piles, int restStack, int restFace);

// The number of cards of a stack.
int Count(TableHarness& h, int stackId);

// Where to release a run grabbed at CardPoint(stackId, index) so that its
// bottom card's top-left corner lands at (x, y).
QPoint ReleaseFor(TableHarness& h, int stackId, int index, int x, int y);

// A point on the top card of the stack (or on the empty stack).
QPoint TopPoint(TableHarness& h, int stackId);

// A click on the top card of the Klondike stock (or on the empty stock).
void ClickStock(TableHarness& h);

// Everything a move changes or must leave alone: the stacks, the score and
// the move count.
struct State
{
    QString dump;
    int score = 0;
    int moves = 0;
    bool operator==(const State&) const = default;
};
State Snapshot(TableHarness& h);

// Empty when the position is sound, else what is wrong: every card of the
// pack exactly once, every chain consistent with its stack, foundations
// built up in suit from the ace, the game's own shape (faces, fan, reserves,
// runs), the stock count shown, the score equal to the starting score less
// 52 plus 3 per foundation card, and a won game holding every card on the
// foundations.
QString CheckInvariants(TableHarness& h);

} // namespace PatienceTest
