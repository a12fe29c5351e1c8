/*
 * Encodes a game in progress into the fixed big-endian layout and decodes it back, then judges a
 * decoded record against the game it would be restored into. Writer fills a buffer sized
 * beforehand by RecordSize; Reader reads without bounds checks from bytes whose length Decode has
 * matched to the counts first. Decode tests only the layout and counts; Check, through CheckCards
 * and the optional rule callbacks, tests the cards of the record and of each undo level.
 */
#include "engine/SavedGameRecord.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

class Writer
{
public:
    // The buffer is sized once; Int and Flag write without a bounds check, so the size passed must
    // equal what is written.
    explicit Writer(qint64 size)
    {
        mBytes.resize(size);
        mData = reinterpret_cast<uchar*>(mBytes.data());
    }

    void Int(qint32 value)
    {
        // Four bytes, most significant first: 1 is written as 00 00 00 01.
        qToBigEndian<qint32>(value, mData + mPos);
        mPos += 4;
    }
    // One byte, 1 or 0, the only two values Decode accepts.
    void Flag(bool value) { mData[mPos++] = value ? 1 : 0; }
    // Five integers per card, 20 bytes, in the same order Reader::Cards reads them back.
    void Cards(const UndoDeckClass& deck)
    {
        for (const UndoCardClass& card : deck.mUndoDeck) {
            Int(card.mFace);
            Int(card.mRank);
            Int(card.mStackID);
            Int(card.mStackOrder);
            Int(card.mSuit);
        }
    }
    // Moves the buffer out; the writer holds nothing afterwards.
    QByteArray Take() { return std::move(mBytes); }

private:
    QByteArray mBytes;
    uchar* mData = nullptr;
    qint64 mPos = 0;
};

// Reads from a range whose length the caller has checked beforehand.
class Reader
{
public:
    // Keeps a pointer into bytes, which must outlive the reader; nothing is range checked here.
    explicit Reader(const QByteArray& bytes) : mData(reinterpret_cast<const uchar*>(bytes.constData())) {}

    qint32 Int()
    {
        const qint32 value = qFromBigEndian<qint32>(mData + mPos);
        mPos += 4;
        return value;
    }
    uchar Byte() { return mData[mPos++]; }
    void Cards(UndoDeckClass& deck, qint32 n)
    {
        // Replaces the deck's records with n new ones and fills each; n has already been matched
        // to the bytes.
        deck.mUndoDeck.resize(std::size_t(n));
        for (UndoCardClass& card : deck.mUndoDeck) {
            card.mFace = Int();
            card.mRank = Int();
            card.mStackID = Int();
            card.mStackOrder = Int();
            card.mSuit = Int();
        }
    }

private:
    const uchar* mData;
    qint64 mPos = 0;
};

// Sets the reason when a place for it is given and returns false, so callers can return its result
// directly.
bool Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

qint64 SavedGameRecord::RecordSize(qint64 n, qint64 u)
{
    // 52 cards and 2 undo levels: 22 + 1040 + 4 + 2 × (1040 + 12) = 3170 bytes.
    return kHeaderSize + kCardRecordSize * n + 4 + u * (kCardRecordSize * n + 12);
}

QByteArray SavedGameRecord::Encode() const
{
    const qint64 n = qint64(mCards.mUndoDeck.size());
    // The size comes from the same counts that are written, so every write lands inside the
    // buffer.
    Writer w(RecordSize(n, qint64(mUndo.size())));
    w.Int(mScore);
    w.Int(mElapsedSeconds);
    w.Int(mMoves);
    w.Flag(mWon);
    w.Flag(mUsedUndo);
    w.Int(mExtraData);
    w.Int(qint32(n));
    w.Cards(mCards);
    w.Int(qint32(mUndo.size()));
    for (const UndoSnapshot& level : mUndo) {
        // Every level holds one record per card of the deck; a level that
        // does not is written padded or cut to N, so the record stays
        // readable (levels are never made that way).
        if (qint64(level.deck.mUndoDeck.size()) == n) {
            w.Cards(level.deck);
        } else {
            // A copy is fitted, so the record's own level stays as it is.
            UndoDeckClass fitted = level.deck;
            fitted.mUndoDeck.resize(std::size_t(n));
            w.Cards(fitted);
        }
        w.Int(level.score);
        w.Int(level.extraData);
        w.Int(level.moves);
    }
    return w.Take();
}

std::optional<SavedGameRecord> SavedGameRecord::Decode(const QByteArray& bytes, QString* error)
{
    const qint64 size = bytes.size();
    // At least 26 bytes: every fixed field and the undo count can be read before any count is
    // checked.
    if (size < kHeaderSize + 4) {
        Fail(error, QStringLiteral("the record is shorter than its header"));
        return std::nullopt;
    }
    Reader r(bytes);
    SavedGameRecord record;
    record.mScore = r.Int();
    record.mElapsedSeconds = r.Int();
    record.mMoves = r.Int();
    const uchar won = r.Byte();
    const uchar usedUndo = r.Byte();
    // Any flag byte other than 0 or 1 refuses the whole record.
    if (won > 1 || usedUndo > 1) {
        Fail(error, QStringLiteral("a flag byte is neither 0 nor 1"));
        return std::nullopt;
    }
    record.mWon = won == 1;
    record.mUsedUndo = usedUndo == 1;
    record.mExtraData = r.Int();
    const qint32 n = r.Int();
    // n may be at most the number of 20-byte records that fit after the 26 fixed bytes; the
    // division keeps the test free of overflow. A 1066-byte record allows at most 52 cards, so 53
    // is refused.
    if (n < 0 || qint64(n) > (size - kHeaderSize - 4) / kCardRecordSize) {
        Fail(error, QStringLiteral("the card count does not fit the record"));
        return std::nullopt;
    }
    // The offset of the undo count, just past the deck's card records.
    const qint64 afterCards = kHeaderSize + qint64(kCardRecordSize) * n;
    record.mCards.mUndoDeck.reserve(std::size_t(n));
    r.Cards(record.mCards, n);
    const qint32 u = r.Int();
    // One undo entry: n card records plus score, extra data and moves, 12 bytes.
    const qint64 entrySize = qint64(kCardRecordSize) * n + 12;
    const qint64 remaining = size - afterCards - 4;
    // The levels must fill the rest exactly, so trailing bytes refuse the record too. With 2104
    // bytes left and 1052-byte entries, only u = 2 passes. entrySize is at least 12, so the
    // division is defined.
    if (u < 0 || qint64(u) > remaining / entrySize || qint64(u) * entrySize != remaining) {
        Fail(error, QStringLiteral("the undo level count does not fit the record"));
        return std::nullopt;
    }
    // Allocation happens only after the count has been proven by the bytes.
    record.mUndo.resize(std::size_t(u));
    for (UndoSnapshot& level : record.mUndo) {
        r.Cards(level.deck, n);
        level.score = r.Int();
        level.extraData = r.Int();
        level.moves = r.Int();
    }
    return record;
}

bool SavedGameRecord::CheckCards(const UndoDeckClass& deck, int numDecks, int numStacks, QString* error,
                                 const PositionCheck& rules)
{
    // Non-positive counts are refused before they are used in any arithmetic.
    if (numDecks <= 0 || numStacks <= 0)
        return Fail(error, QStringLiteral("the game has no cards or no stacks"));
    // 52 cards per pack: two packs give 104.
    const qint64 n = qint64(numDecks) * 52;
    if (qint64(deck.mUndoDeck.size()) != n)
        return Fail(error, QStringLiteral("the card count is not the deck's"));
    // One counter per suit and rank, at (suit − 1) × 13 + (rank − 1): suit 2, rank 1 is counter
    // 13. The range checks below run first, so the index stays within 0..51.
    std::array<int, 4 * 13> seen{};
    for (const UndoCardClass& card : deck.mUndoDeck) {
        if (card.mFace != 1 && card.mFace != 2)
            return Fail(error, QStringLiteral("a card's face is neither up nor down"));
        if (card.mRank < 1 || card.mRank > 13)
            return Fail(error, QStringLiteral("a card's rank is out of range"));
        if (card.mSuit < 1 || card.mSuit > 4)
            return Fail(error, QStringLiteral("a card's suit is out of range"));
        if (card.mStackID < 0 || card.mStackID >= numStacks)
            return Fail(error, QStringLiteral("a card lies on a stack the game does not have"));
        // No place can reach n, since no stack holds more than all the cards.
        if (card.mStackOrder < 0 || card.mStackOrder >= n)
            return Fail(error, QStringLiteral("a card's place in its stack is out of range"));
        int& count = seen[std::size_t((card.mSuit - 1) * 13 + (card.mRank - 1))];
        // A card over its pack count refuses at once.
        if (++count > numDecks)
            return Fail(error, QStringLiteral("a card is there more often than the packs hold it"));
    }
    // n records, none more often than the packs hold it: each card is there
    // exactly as often as the packs hold it.

    // The places: the cards of each stack, ordered by stack ID and place,
    // must lie at 0, 1, 2, ... with none left out and none taken twice.
    std::vector<int> byPlace(deck.mUndoDeck.size());
    // Sorts card indices rather than cards, so the deck itself keeps its order.
    for (std::size_t i = 0; i < byPlace.size(); ++i)
        byPlace[i] = int(i);
    const auto place = [&deck](int i) {
        const UndoCardClass& card = deck.mUndoDeck[std::size_t(i)];
        return std::pair<int, int>(card.mStackID, card.mStackOrder);
    };
    std::sort(byPlace.begin(), byPlace.end(), [&place](int a, int b) { return place(a) < place(b); });
    for (std::size_t i = 0; i < byPlace.size(); ++i) {
        const auto [stack, order] = place(byPlace[i]);
        // The first card of a stack must lie at 0 and each next one a step above the one before:
        // places 0, 1, 1 are refused as a shared place, and 0, 2 as a gap. Stacks with no cards
        // pass.
        const bool firstOfStack = i == 0 || place(byPlace[i - 1]).first != stack;
        const int expected = firstOfStack ? 0 : place(byPlace[i - 1]).second + 1;
        if (order < expected)
            return Fail(error, QStringLiteral("two cards lie at the same place in a stack"));
        if (order > expected)
            return Fail(error, QStringLiteral("a stack has a gap between its cards"));
    }
    // Without rules the structure alone decides.
    if (!rules)
        return true;

    QString why;
    // The rules judge the layout stack by stack; an empty reason is replaced by a general
    // sentence.
    if (!rules(PilesOf(deck, numStacks), &why))
        return Fail(error, why.isEmpty() ? QStringLiteral("the game's rules cannot reach the position") : why);
    return true;
}

StackPiles SavedGameRecord::PilesOf(const UndoDeckClass& deck, int numStacks)
{
    // One pile per stack, empty ones included. mStackID indexes it directly, so only decks whose
    // stack IDs have already passed the card check may come here.
    StackPiles piles(static_cast<std::size_t>(numStacks));
    for (const UndoCardClass& card : deck.mUndoDeck)
        piles[std::size_t(card.mStackID)].push_back(card);
    // Each pile is sorted bottom card first by its place.
    for (std::vector<UndoCardClass>& pile : piles)
        std::sort(pile.begin(), pile.end(),
                  [](const UndoCardClass& a, const UndoCardClass& b) { return a.mStackOrder < b.mStackOrder; });
    return piles;
}

bool SavedGameRecord::Check(int numDecks, int numStacks, QString* error, const PositionCheck& rules,
                            const FinishedCheck& finished) const
{
    // Only the time and the moves are tested; the score and the extra data may hold any value.
    if (mElapsedSeconds < 0 || mMoves < 0)
        return Fail(error, QStringLiteral("the time or the move count is negative"));
    // The cards are checked before PilesOf uses them below, so every stack ID it indexes is in
    // range.
    if (!CheckCards(mCards, numDecks, numStacks, error, rules))
        return false;
    // A game is marked won by its winning move, which finishes it.
    if (mWon && finished && !finished(PilesOf(mCards, numStacks)))
        return Fail(error, QStringLiteral("the game is marked won but is not finished"));
    // Every undo level is held to the same packs, stacks and rules as the current cards; only its
    // moves value is tested among its counts.
    for (const UndoSnapshot& level : mUndo) {
        if (level.moves < 0)
            return Fail(error, QStringLiteral("an undo level's move count is negative"));
        if (!CheckCards(level.deck, numDecks, numStacks, error, rules)) {
            // The level's reason gets a prefix so the message says where the fault lies.
            if (error)
                *error = QStringLiteral("in an undo level, ") + *error;
            return false;
        }
    }
    return true;
}
