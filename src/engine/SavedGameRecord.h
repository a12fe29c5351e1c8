#pragma once

#include "engine/UndoSnapshot.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The saved-game record: the binary form of one game in progress, stored
// (as Base64 text) by the preferences database, one per game name.
//
// Layout, big-endian, 32-bit signed integers, flags one byte (1 / 0):
//
//   0        score (running total)
//   4        elapsed seconds
//   8        moves
//   12       won (1 byte)
//   13       used undo (1 byte)
//   14       extra data
//   18       N = cards in the deck
//   22       N card records, deck order
//   22+20N   U = undo levels
//   26+20N   U undo entries, oldest first: N card records, then score,
//            extra data and moves
//
// A card record is 20 bytes: face, rank, stack ID, stack order, suit.
// The whole record is 26 + 20N + U (20N + 12) bytes.
//
// Decode reads the layout and nothing more; Check looks at what the bytes
// say against the game they are to be restored into. A record is restored
// only after both accept it.
class SavedGameRecord
{
public:
    // The game's own judgement of a whole card layout whose cards and
    // places have passed the card check (GameClass::CheckPosition): true
    // when its rules can reach it; on refusal *error (when given) says why.
    using PositionCheck = std::function<bool(const StackPiles& piles, QString* error)>;
    // The game's judgement whether a layout is a finished game
    // (GameClass::IsFinishedPosition).
    using FinishedCheck = std::function<bool(const StackPiles& piles)>;

    static constexpr int kCardRecordSize = 20;
    static constexpr int kHeaderSize = 22; // up to and including N

    // The size of a record of n cards and u undo levels.
    static qint64 RecordSize(qint64 n, qint64 u);

    QByteArray Encode() const;

    // The record the bytes hold, or nothing when they are not one: too
    // short or too long for the counts they give, a negative count, or a
    // flag byte other than 0 and 1. Counts are checked against the bytes
    // that remain before anything is allocated for them. On failure *error
    // (when given) says why.
    static std::optional<SavedGameRecord> Decode(const QByteArray& bytes, QString* error = nullptr);

    // True when the record fits a game whose deck has numDecks packs and
    // whose rules object makes numStacks stacks: N = 52 x numDecks; in the
    // cards and in every undo level each card of the packs exactly once,
    // faces 1 or 2, ranks 1..13, suits 1..4, stack IDs 0..numStacks - 1,
    // and the places of each stack's cards 0..k - 1, each taken once; the
    // elapsed seconds and the moves of the record and of every level not
    // negative (the clock and the move count stop at the largest count the
    // record holds, so every other count is one the program writes). With
    // `rules`, the cards and every level must be layouts the game can reach
    // as well (numStacks is then the game's stack count); with `finished`,
    // a record marked won must hold a finished game.
    bool Check(int numDecks, int numStacks, QString* error = nullptr, const PositionCheck& rules = {},
               const FinishedCheck& finished = {}) const;

    // The card part of the check, shared with undo: records for exactly the
    // cards of numDecks packs, each placed on one of numStacks stacks, the
    // cards of a stack at places 0..k - 1 without a gap or two cards in one
    // place; with `rules`, a layout the game accepts.
    static bool CheckCards(const UndoDeckClass& deck, int numDecks, int numStacks, QString* error = nullptr,
                           const PositionCheck& rules = {});

    qint32 mScore = 0;
    qint32 mElapsedSeconds = 0;
    qint32 mMoves = 0;
    bool mWon = false;
    bool mUsedUndo = false;
    qint32 mExtraData = 0;
    UndoDeckClass mCards;
    std::vector<UndoSnapshot> mUndo;

private:
    // The cards of a deck that has passed the card check, stack by stack,
    // each stack's cards bottom card first.
    static StackPiles PilesOf(const UndoDeckClass& deck, int numStacks);
};
