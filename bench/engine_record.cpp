// Saved-game record speed: encoding and decoding (with the full check) of
// a Spider record, 104 cards and 200 undo levels (about 420 KB).
//
//   build/bin/bench_engine_record

#include "engine/SavedGameRecord.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Builds 104 cards (two packs of four suits by thirteen ranks), each given face 1 or 2 and one of
// stacks 0 to 11 at random; heights counts the cards per stack, so each stack's orders run 0, 1, 2
// without gaps.
UndoDeckClass SpiderDeck(std::mt19937& random)
{
    UndoDeckClass deck;
    std::vector<int> heights(12, 0);
    for (int pack = 0; pack < 2; ++pack)
        for (int suit = 1; suit <= 4; ++suit)
            for (int rank = 1; rank <= 13; ++rank) {
                UndoCardClass card;
                card.mSuit = suit;
                card.mRank = rank;
                card.mFace = 1 + int(random() % 2);
                card.mStackID = int(random() % 12);
                card.mStackOrder = heights[std::size_t(card.mStackID)]++;
                deck.mUndoDeck.push_back(card);
            }
    return deck;
}

SavedGameRecord SpiderRecord(int levels)
{
    // A fixed seed makes every call build the same record, so encoding and decoding times compare
    // from run to run.
    std::mt19937 random(11);
    SavedGameRecord record;
    record.mScore = 377;
    record.mElapsedSeconds = 1234;
    record.mMoves = levels;
    record.mUsedUndo = true;
    record.mCards = SpiderDeck(random);
    for (int i = 0; i < levels; ++i)
        record.mUndo.push_back(UndoSnapshot{SpiderDeck(random), 500 - i, 0, i});
    return record;
}

void BM_EncodeSpider200(benchmark::State& state)
{
    const SavedGameRecord record = SpiderRecord(200);
    for (auto _ : state) {
        QByteArray bytes = record.Encode();
        benchmark::DoNotOptimize(bytes.data());
    }
    // Encoded once more after the loop, outside the timing, only to report the size.
    state.counters["bytes"] = double(record.Encode().size());
}
BENCHMARK(BM_EncodeSpider200)->Unit(benchmark::kMicrosecond);

void BM_DecodeSpider200(benchmark::State& state)
{
    // Encoding happens before the loop, so only Decode is timed.
    const QByteArray bytes = SpiderRecord(200).Encode();
    for (auto _ : state) {
        auto record = SavedGameRecord::Decode(bytes);
        benchmark::DoNotOptimize(record->mUndo.data());
    }
}
BENCHMARK(BM_DecodeSpider200)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndCheckSpider200(benchmark::State& state)
{
    const QByteArray bytes = SpiderRecord(200).Encode();
    for (auto _ : state) {
        auto record = SavedGameRecord::Decode(bytes);
        bool ok = record && record->Check(2, 12);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_DecodeAndCheckSpider200)->Unit(benchmark::kMicrosecond);

// What the store keeps: Base64 in lines of 76 characters, and back.
void BM_EncodeSpider200AsStoredText(benchmark::State& state)
{
    const SavedGameRecord record = SpiderRecord(200);
    for (auto _ : state) {
        const QByteArray base64 = record.Encode().toBase64();
        QByteArray text;
        // Room for the Base64, one newline per 76 characters and one spare: 152 characters give
        // two lines, one newline, 155 bytes reserved.
        text.reserve(base64.size() + base64.size() / 76 + 1);
        for (qsizetype i = 0; i < base64.size(); i += 76) {
            // Newlines go only between lines, none before the first or after the last.
            if (i)
                text += '\n';
            text += base64.mid(i, 76);
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_EncodeSpider200AsStoredText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
