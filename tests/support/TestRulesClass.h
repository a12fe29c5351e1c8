#pragma once

#include "engine/GameClass.h"

#include <QStringList>

#include <vector>

// What a TestRulesClass deals and how it lays its stacks out.
struct TestRulesOptions
{
    // Stacks made by Initialize, IDs 0 .. stackCount - 1.
    int stackCount = 3;
    // Cards dealt onto each stack, in stack order; the last stack takes
    // whatever is left. Empty: 3 on every stack but the last.
    std::vector<int> dealCounts;
    // How many cards at the top of each stack are dealt face up.
    int faceUpOnTop = 1;
    // Stacks (from ID 0) that fan downwards; the others show their top card
    // only. -1: all.
    int fannedStacks = -1;
    // Stacks (from ID 0) in the top row, 10 pixels apart; the others stand
    // in a column at the right edge of the table. -1: all in the row.
    int rowStacks = -1;
    // The game is won when every card lies on the last stack.
    bool winWhenAllOnLastStack = true;
    // Placeholder kind of every stack.
    int placeholderKind = 0;
};

// A small rules object for tests of the engine and the table: a row of
// stacks onto which any face-up card, with the cards on it, may be moved.
//
// - A press on a face-up card selects it; a press on a face-down top card
//   turns it up (one move, one undo level).
// - A release offers the run to the overlapped stacks from the largest
//   overlap down; the first stack that is not the run's own takes it (undo
//   level, move, +3 points, win test).
// - AutoPlay starts the game and moves the top card of stack 0 onto the
//   last stack with a slide when it is face up (undo level, move), else
//   cancels its undo level; then tests for a win, as the real rules do,
//   without looking at mWon first.
// - Every operation the table calls is logged in mCalls ("MouseDown 10,20",
//   "MouseUp 30,40", "MouseDoubleClick 5,6", "AutoPlay", "InitialDeal",
//   "Initialize", "SetDataAfterRestore").
class TestRulesClass : public GameClass
{
public:
    explicit TestRulesClass(const QString& name, const TestRulesOptions& options = Defaults());

    // The options the next objects are made with (the harness's factory
    // makes them with these).
    static TestRulesOptions& Defaults();

    void Constructor() override;
    void InitialDeal() override;
    void MouseDown(int x, int y) override;
    void AutoPlay() override;
    void CheckForWin() override;
    void Initialize() override;
    void MouseUp(int x, int y) override;
    void MouseDoubleClick(int x, int y) override;
    void SetStackPositions() override;
    void SetDataAfterRestore() override;

    // The stack (and the card on it) under the point; the last made wins.
    StackRef StackAt(int x, int y) const;

    TestRulesOptions mOptions;
    std::vector<StackRef> mPiles; // refreshed by every Initialize
    QStringList mCalls;
    int mWinReports = 0; // CheckForWin calls that found a win

private:
    QString mGameName;
};
