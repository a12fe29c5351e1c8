// The saved-game record: layout, round trip, and damaged records.
#include "engine/SavedGameRecord.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <random>

namespace {

// A record of a full deck of `packs` packs laid over `stacks` stacks, with
// `levels` undo levels.
SavedGameRecord MakeRecord(int packs, int stacks, int levels, unsigned seed = 1)
{
    // A fixed seed makes each record the same on every run, so the layout test can look up a card
    // by index and the fuzz seeds never change.
    std::mt19937 random(seed);
    SavedGameRecord r;
    // The header values are all different from each other, so the layout test can find each at its
    // offset; the negative score and extra data check two's-complement encoding, and false and
    // true give flag bytes 0 and 1.
    r.mScore = -1234;
    r.mElapsedSeconds = 3661;
    r.mMoves = 77;
    r.mWon = false;
    r.mUsedUndo = true;
    r.mExtraData = -5;
    // Each call draws fresh random faces and stacks, so the cards and every undo level hold
    // different positions of the same full deck.
    auto deck = [&] {
        UndoDeckClass d;
        std::vector<int> heights(std::size_t(stacks), 0);
        for (int p = 0; p < packs; ++p)
            for (int s = 1; s <= 4; ++s)
                for (int rank = 1; rank <= 13; ++rank) {
                    UndoCardClass c;
                    c.mSuit = s;
                    c.mRank = rank;
                    // The face is always 1 or 2.
                    c.mFace = 1 + int(random() % 2);
                    c.mStackID = int(random() % unsigned(stacks));
                    // Counting a height per stack gives each stack the orders 0, 1, 2 and so on
                    // with no gap or repeat, which is what the record check demands of a sound
                    // position.
                    c.mStackOrder = heights[std::size_t(c.mStackID)]++;
                    d.mUndoDeck.push_back(c);
                }
        return d;
    };
    r.mCards = deck();
    for (int i = 0; i < levels; ++i)
        r.mUndo.push_back(UndoSnapshot{deck(), -100 - i, i, i});
    return r;
}

// Reads a big-endian 32-bit integer at a byte offset; the caller must keep offset + 4 within the
// array, as nothing here checks it.
qint32 IntAt(const QByteArray& bytes, qint64 offset)
{
    return qFromBigEndian<qint32>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

void PutInt(QByteArray& bytes, qint64 offset, qint32 value)
{
    qToBigEndian<qint32>(value, reinterpret_cast<uchar*>(bytes.data()) + offset);
}

// The index of the top card of the stack among the 52 card records that
// start at `cards`.
qint64 TopCardOfStack(const QByteArray& bytes, qint64 cards, qint32 stack)
{
    // Scans all 52 card records for the highest stack order in that stack; -1 means the stack is
    // empty.
    qint64 top = -1;
    for (qint64 i = 0; i < 52; ++i)
        if (IntAt(bytes, cards + 20 * i + 8) == stack
            && (top < 0 || IntAt(bytes, cards + 20 * i + 12) > IntAt(bytes, cards + 20 * top + 12)))
            top = i;
    return top;
}

bool SameRecord(const SavedGameRecord& a, const SavedGameRecord& b)
{
    // Compares every header field and the card list, then the level count, so the loop below can
    // index b by a's size.
    if (a.mScore != b.mScore || a.mElapsedSeconds != b.mElapsedSeconds || a.mMoves != b.mMoves || a.mWon != b.mWon
        || a.mUsedUndo != b.mUsedUndo || a.mExtraData != b.mExtraData || a.mCards.mUndoDeck != b.mCards.mUndoDeck
        || a.mUndo.size() != b.mUndo.size())
        return false;
    for (std::size_t i = 0; i < a.mUndo.size(); ++i)
        if (a.mUndo[i].deck.mUndoDeck != b.mUndo[i].deck.mUndoDeck || a.mUndo[i].score != b.mUndo[i].score
            || a.mUndo[i].extraData != b.mUndo[i].extraData || a.mUndo[i].moves != b.mUndo[i].moves)
            return false;
    return true;
}

} // namespace

TEST(SavedGameRecord, LayoutIsBigEndianInTheFieldOrder)
{
    const SavedGameRecord r = MakeRecord(1, 4, 2);
    const QByteArray bytes = r.Encode();
    // A 52-card record is 26 + 20 * 52 = 1066 bytes with no undo levels, and each level adds 20 *
    // 52 cards plus 12 bytes, so 1052.
    ASSERT_EQ(bytes.size(), 1066 + 1052 * 2);
    EXPECT_EQ(IntAt(bytes, 0), -1234);
    // -1234 as a big-endian 32-bit two's-complement value starts with the byte 0xFF.
    EXPECT_EQ(quint8(bytes[0]), 0xFF); // two's complement, most significant byte first
    EXPECT_EQ(IntAt(bytes, 4), 3661);
    EXPECT_EQ(IntAt(bytes, 8), 77);
    // Byte 12 is the won flag (false) and byte 13 the used-undo flag (true), one byte each.
    EXPECT_EQ(bytes[12], 0);
    EXPECT_EQ(bytes[13], 1);
    EXPECT_EQ(IntAt(bytes, 14), -5);
    // The card count sits at offset 18, and the 20-byte card records start at 22.
    EXPECT_EQ(IntAt(bytes, 18), 52);
    // Card record: face, rank, stack ID, stack order, suit.
    const UndoCardClass& c = r.mCards.mUndoDeck[7];
    EXPECT_EQ(IntAt(bytes, 22 + 20 * 7 + 0), c.mFace);
    EXPECT_EQ(IntAt(bytes, 22 + 20 * 7 + 4), c.mRank);
    EXPECT_EQ(IntAt(bytes, 22 + 20 * 7 + 8), c.mStackID);
    EXPECT_EQ(IntAt(bytes, 22 + 20 * 7 + 12), c.mStackOrder);
    EXPECT_EQ(IntAt(bytes, 22 + 20 * 7 + 16), c.mSuit);
    // The undo level count follows the last card, at 22 + 20 * 52 = 1062.
    EXPECT_EQ(IntAt(bytes, 22 + 20 * 52), 2);
    // Level 0 starts at 1066, right after the count, so level 1 starts 1052 bytes later; its three
    // integers follow its 1040 bytes of cards.
    const qint64 level1 = 26 + 20 * 52 + 1052;
    EXPECT_EQ(IntAt(bytes, level1 + 20 * 52), -101);
    EXPECT_EQ(IntAt(bytes, level1 + 20 * 52 + 4), 1);
    EXPECT_EQ(IntAt(bytes, level1 + 20 * 52 + 8), 1);

    EXPECT_EQ(MakeRecord(1, 4, 0).Encode().size(), 26 + 20 * 52);
    // With 104 cards the base is 26 + 2080 = 2106 and each level is 2080 + 12 = 2092.
    EXPECT_EQ(SavedGameRecord::RecordSize(104, 3), 2106 + 2092 * 3);
}

TEST(SavedGameRecord, RoundTripIsExact)
{
    // One, two and eight packs give 52, 104 and 416 cards over 13 stacks; each pack and level
    // combination gets its own seed.
    for (int packs : {1, 2, 8})
        for (int levels : {0, 1, 5}) {
            const SavedGameRecord r = MakeRecord(packs, 13, levels, unsigned(packs * 10 + levels));
            const QByteArray bytes = r.Encode();
            const auto back = SavedGameRecord::Decode(bytes);
            ASSERT_TRUE(back.has_value()) << packs << " " << levels;
            EXPECT_TRUE(SameRecord(r, *back));
            // Re-encoding the decoded record must give the same bytes, so decoding loses nothing.
            EXPECT_EQ(back->Encode(), bytes); // byte for byte
            // MakeRecord obeys every rule, so the check accepts the record at its own pack and
            // stack counts.
            EXPECT_TRUE(back->Check(packs, 13));
        }
}

TEST(SavedGameRecord, DamagedRecordsAreRefused)
{
    const SavedGameRecord good = MakeRecord(1, 4, 2);
    const QByteArray bytes = good.Encode();
    const qint64 n = 52;
    const qint64 undoCountAt = 22 + 20 * n;
    const qint64 level0 = undoCountAt + 4;

    struct Case
    {
        const char* title;
        std::function<void(QByteArray&)> damage;
        // When false, Decode itself refuses the bytes; when true, the layout decodes and Check(1,
        // 4) must refuse it.
        bool decodes; // the layout is readable; the check must refuse it
    };
    const Case cases[] = {
        {"empty", [](QByteArray& b) { b.clear(); }, false},
        {"header only", [](QByteArray& b) { b.truncate(20); }, false},
        {"truncated in the cards", [](QByteArray& b) { b.truncate(500); }, false},
        {"truncated in an undo level", [](QByteArray& b) { b.chop(7); }, false},
        {"a byte too many", [](QByteArray& b) { b.append('\0'); }, false},
        {"negative card count", [](QByteArray& b) { PutInt(b, 18, -1); }, false},
        {"card count larger than the record", [](QByteArray& b) { PutInt(b, 18, 0x7fffffff); }, false},
        {"card count one less", [](QByteArray& b) { PutInt(b, 18, 51); }, false},
        {"huge undo count", [=](QByteArray& b) { PutInt(b, undoCountAt, 0x7fffffff); }, false},
        {"negative undo count", [=](QByteArray& b) { PutInt(b, undoCountAt, -3); }, false},
        {"undo count one more", [=](QByteArray& b) { PutInt(b, undoCountAt, 3); }, false},
        {"flag byte 2", [](QByteArray& b) { b[13] = 2; }, false},
        {"rank 0", [](QByteArray& b) { PutInt(b, 22 + 4, 0); }, true},
        {"rank 14 in an undo level", [=](QByteArray& b) { PutInt(b, level0 + 20 * 3 + 4, 14); }, true},
        {"suit 5", [](QByteArray& b) { PutInt(b, 22 + 16, 5); }, true},
        {"face 3", [](QByteArray& b) { PutInt(b, 22, 3); }, true},
        {"stack ID out of range", [](QByteArray& b) { PutInt(b, 22 + 20 * 9 + 8, 4); }, true},
        {"negative stack ID", [](QByteArray& b) { PutInt(b, 22 + 8, -1); }, true},
        {"negative stack order", [](QByteArray& b) { PutInt(b, 22 + 12, -1); }, true},
        {"a card twice",
         [](QByteArray& b) {
             // Card 1 becomes a copy of card 0's rank and suit.
             PutInt(b, 22 + 20 + 4, IntAt(b, 22 + 4));
             // Card 1 now has card 0's rank and suit, so one pack holds that card twice.
             PutInt(b, 22 + 20 + 16, IntAt(b, 22 + 16));
         },
         true},
        {"negative time", [](QByteArray& b) { PutInt(b, 4, -1); }, true},
        {"negative moves", [](QByteArray& b) { PutInt(b, 8, -9); }, true},
        {"negative moves in an undo level", [=](QByteArray& b) { PutInt(b, level0 + 1040 + 8, -1); }, true},
        {"two cards at one place",
         [](QByteArray& b) {
             // The top card of card 0's stack one place lower.
             const qint64 at = 22 + 20 * TopCardOfStack(b, 22, IntAt(b, 22 + 8)) + 12;
             // Lowering the top card's order by one makes it share a place with the card beneath
             // it.
             PutInt(b, at, IntAt(b, at) - 1);
         },
         true},
        {"a gap in a stack",
         [](QByteArray& b) {
             const qint64 at = 22 + 20 * TopCardOfStack(b, 22, IntAt(b, 22 + 8)) + 12;
             // Raising the top card's order by one leaves an empty place under it.
             PutInt(b, at, IntAt(b, at) + 1);
         },
         true},
        {"a gap in an undo level",
         [=](QByteArray& b) {
             // level0 + 1052 is where the second undo level's cards start.
             const qint64 cards = level0 + 1052;
             const qint64 at = cards + 20 * TopCardOfStack(b, cards, IntAt(b, cards + 8)) + 12;
             PutInt(b, at, IntAt(b, at) + 1);
         },
         true},
    };
    for (const Case& c : cases) {
        QByteArray damaged = bytes;
        c.damage(damaged);
        QString why;
        // Decode writes why it refused into why.
        const auto decoded = SavedGameRecord::Decode(damaged, &why);
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.title;
        if (decoded) {
            // Check fills the same why when it refuses a record that decoded.
            EXPECT_FALSE(decoded->Check(1, 4, &why)) << c.title;
        }
        // Whichever step refuses, a reason must be given.
        EXPECT_FALSE(why.isEmpty()) << c.title;
    }
    // A record of another game's deck size is refused too.
    EXPECT_FALSE(SavedGameRecord::Decode(bytes)->Check(2, 4));
}

// The game's rules see the cards and every undo level, stack by stack from
// the bottom card up, and a refusal of any of them refuses the record.
TEST(SavedGameRecord, TheRulesJudgeTheCardsAndEveryUndoLevel)
{
    const SavedGameRecord r = MakeRecord(1, 4, 2, 5);
    std::vector<StackPiles> seen;
    // The check is called once per position, with the piles indexed by stack ID and each pile
    // ordered from the bottom card up.
    const SavedGameRecord::PositionCheck watch = [&seen](const StackPiles& piles, QString*) {
        seen.push_back(piles);
        return true;
    };
    ASSERT_TRUE(r.Check(1, 4, nullptr, watch));
    // One call for the cards and one for each of the two undo levels, in that order.
    ASSERT_EQ(seen.size(), 3u);
    const UndoDeckClass* decks[] = {&r.mCards, &r.mUndo[0].deck, &r.mUndo[1].deck};
    for (std::size_t level = 0; level < 3; ++level) {
        ASSERT_EQ(seen[level].size(), 4u);
        std::size_t cards = 0;
        for (std::size_t id = 0; id < 4; ++id) {
            const std::vector<UndoCardClass>& pile = seen[level][id];
            cards += pile.size();
            for (std::size_t i = 0; i < pile.size(); ++i) {
                EXPECT_EQ(pile[i].mStackID, int(id));
                EXPECT_EQ(pile[i].mStackOrder, int(i));
            }
        }
        EXPECT_EQ(cards, decks[level]->mUndoDeck.size());
        // Each card of the snapshot at its own place.
        for (const UndoCardClass& card : decks[level]->mUndoDeck)
            EXPECT_EQ(seen[level][std::size_t(card.mStackID)][std::size_t(card.mStackOrder)], card);
    }

    // Refusing only the oldest level refuses the record, and says so.
    int calls = 0;
    // Only the third call refuses, which is the last undo level, mUndo[1].
    const SavedGameRecord::PositionCheck lastRefused = [&calls](const StackPiles&, QString* error) {
        if (++calls < 3)
            return true;
        *error = QStringLiteral("not this one");
        return false;
    };
    QString why;
    EXPECT_FALSE(r.Check(1, 4, &why, lastRefused));
    // A refusal in an undo level is reported with the prefix "in an undo level, " before the
    // rule's own message.
    EXPECT_EQ(why, "in an undo level, not this one");
    // CheckCards judges a single deck, and a rule that refuses everything makes it fail with a
    // reason.
    EXPECT_FALSE(SavedGameRecord::CheckCards(r.mCards, 1, 4, &why, [](const StackPiles&, QString*) { return false; }));
    EXPECT_FALSE(why.isEmpty());
}

// Random mutations of valid records: whatever the bytes, decoding and
// checking end without a crash or a hang, and whatever passes both is a
// well-formed record that encodes back to the same bytes. A million inputs
// (a few seconds); QUINTELL_FUZZ_ITERATIONS sets another count.
TEST(SavedGameRecord, RandomMutationsNeverBreakTheDecoder)
{
    // A value that is not a number parses as 0, which runs no iterations.
    const qint64 iterations = qEnvironmentVariableIsSet("QUINTELL_FUZZ_ITERATIONS")
                                  ? qEnvironmentVariable("QUINTELL_FUZZ_ITERATIONS").toLongLong()
                                  : 1000000;
    std::vector<QByteArray> seeds;
    for (int levels : {0, 1, 3})
        seeds.push_back(MakeRecord(1, 8, levels, unsigned(levels + 7)).Encode());
    seeds.push_back(MakeRecord(2, 12, 1, 99).Encode());

    // A fixed seed makes any failure repeatable with the same iteration count.
    std::mt19937_64 random(20240611);
    qint64 accepted = 0;
    for (qint64 i = 0; i < iterations; ++i) {
        QByteArray bytes = seeds[std::size_t(random() % seeds.size())];
        // Each input gets one to four edits, applied one after another to the same copy.
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const qint64 size = bytes.size();
            switch (random() % 6) {
            case 0: // flip a bit
                if (size)
                    bytes[qsizetype(random() % size)] ^= char(1u << (random() % 8));
                break;
            case 1: // an interesting integer at a 4-byte boundary
                if (size >= 4) {
                    static const qint32 values[] = {
                        0, 1, -1, 2, 3, 13, 14, 51, 52, 53, 104, 0x7fffffff, qint32(0x80000000), 1 << 20};
                    // A quarter of the time the write may land at any offset, even unaligned;
                    // otherwise it lands at a multiple of 4. Both choices keep at + 4 within size.
                    const qint64 at =
                        random() % 4 == 0 ? qint64(random() % (size - 3)) : qint64(random() % (size / 4)) * 4;
                    PutInt(bytes, at, values[random() % std::size(values)]);
                }
                break;
            case 2: // truncate
                // The new length is anywhere from 0 up to the whole array.
                bytes.truncate(qsizetype(random() % (size + 1)));
                break;
            case 3: // append junk
                for (int k = int(random() % 40); k > 0; --k)
                    bytes.append(char(random()));
                break;
            case 4: // a random byte
                if (size)
                    bytes[qsizetype(random() % size)] = char(random());
                break;
            default: // remove a run of bytes
                if (size)
                    bytes.remove(qsizetype(random() % size), qsizetype(random() % 64));
                break;
            }
        }
        const auto decoded = SavedGameRecord::Decode(bytes);
        // A refusal is a correct outcome for a damaged input, so only accepted inputs are checked
        // further.
        if (!decoded)
            continue;
        // Any record Decode accepts must have exactly the size its counts imply.
        ASSERT_EQ(qint64(bytes.size()),
                  SavedGameRecord::RecordSize(qint64(decoded->mCards.mUndoDeck.size()), qint64(decoded->mUndo.size())));
        // The two tries cover the one-pack, 8-stack seeds and the two-pack, 12-stack seed; a
        // record that passes must re-encode to the same bytes.
        if (decoded->Check(1, 8) || decoded->Check(2, 12)) {
            ++accepted;
            ASSERT_EQ(decoded->Encode(), bytes);
        }
    }
    // The count of accepted mutations is only reported; the test does not depend on it.
    SUCCEED() << accepted << " mutated records were still valid";
}
