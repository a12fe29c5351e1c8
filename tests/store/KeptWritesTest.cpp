// The writes kept for a file that cannot take them: one entry per thing
// written however often it is written, the latest winning, and the views
// that show the run what it holds over what the file holds.
#include "store/KeptWritesClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

using Deal = KeptWritesClass::Deal;

TEST(KeptWrites, AWriteOfTheSameThingReplacesTheEarlierOneSoTheyNeverGrowPastTheThingsWritten)
{
    KeptWritesClass kept;
    // Each of the ten thousand rounds writes the same seven things again, with values cycling
    // through a few choices, so only the number of distinct things should decide the count.
    for (int i = 0; i < 10000; ++i) {
        kept.SetPref(QStringLiteral("CardBack"), QString::number(i % 4));
        kept.SetPref(QStringLiteral("ShowMoves"), i % 2 ? QStringLiteral("True") : QStringLiteral("False"));
        kept.SetCardSize(QStringLiteral("Spider"), 1 + i % 3);
        kept.UpdateStats(QStringLiteral("Spider"), [](StatClass& s) { ++s.mTotal; });
        kept.Enqueue(QStringLiteral("Spider"), i % 5);
        kept.AddDeals(QStringLiteral("Spider"), {i % 7}, false);
        kept.ClearSaveGame(QStringLiteral("Spider"));
    }
    // Seventeen entries: CardBack and ShowMoves, Spider's card size, its statistics, queue deals 0
    // to 4 (i % 5), deals 0 to 6 (i % 7) and the cleared saved game.
    EXPECT_EQ(kept.Count(), 2 + 1 + 1 + 5 + 7 + 1);
    // The last round has i = 9999, and 9999 % 4 = 3, so the latest write wins with "3".
    EXPECT_EQ(kept.Pref(QStringLiteral("CardBack")), QStringLiteral("3"));
    // 9999 is odd, so the last ShowMoves write was "True".
    EXPECT_EQ(kept.Pref(QStringLiteral("ShowMoves")), QStringLiteral("True"));
    EXPECT_FALSE(kept.Pref(QStringLiteral("Other")).has_value());
    // 9999 % 3 = 0, so the last card size written was 1.
    EXPECT_EQ(kept.CardSize(QStringLiteral("Spider")), 1 + 9999 % 3);
    EXPECT_TRUE(kept.SaveGameCleared(QStringLiteral("Spider")));

    kept.Clear();
    EXPECT_TRUE(kept.IsEmpty());
}

// Changes to statistics are kept as one change, made in their order over
// whatever the file holds when they land; a whole record replaces them.
TEST(KeptWrites, StatisticsChangesComposeOverTheFileRowAndAWholeRecordReplacesThem)
{
    KeptWritesClass kept;
    const QString game = QStringLiteral("Free Cell");
    kept.UpdateStats(game, [](StatClass& s) { ++s.mTotal; });
    kept.UpdateStats(game, [](StatClass& s) { s.mWins = s.mTotal * 10; });
    EXPECT_FALSE(kept.StatsWhole(game));
    StatClass file;
    file.mTotal = 4;
    // Over a file row holding 4 games, the first change gives 5, then the second sets wins to 5 ×
    // 10 = 50; both changes share a single entry.
    EXPECT_EQ(kept.StatsOver(game, file).mTotal, 5);
    EXPECT_EQ(kept.StatsOver(game, file).mWins, 50); // in their order
    EXPECT_EQ(kept.Count(), 1);

    StatClass cleared;
    // A default record is written whole, so the file row no longer counts for this game.
    kept.SetStats(game, cleared);
    EXPECT_TRUE(kept.StatsWhole(game));
    kept.UpdateStats(game, [](StatClass& s) { ++s.mTotal; });
    // The later change lands on the kept whole record, not on the file: 0 + 1 = 1.
    EXPECT_EQ(kept.StatsOver(game, file).mTotal, 1);
    // Nothing is kept for Spider, so the file row passes through unchanged.
    EXPECT_EQ(kept.StatsOver(QStringLiteral("Spider"), file).mTotal, 4);
    EXPECT_EQ(kept.Count(), 1);
}

// A game's winnable list as the run holds it: each row a case of what was
// done to a list holding deal 1 unwon and deal 2 won.
TEST(KeptWrites, WinnableListChangesShowOverTheFilesList)
{
    const QString game = QStringLiteral("Spider");
    const std::map<qint32, bool> file = {{1, false}, {2, true}};
    // clang-format off
    const struct Case
    {
        const char* what;
        std::function<void(KeptWritesClass&)> change;
        std::map<qint32, bool> expected;
    } cases[] = {
        {"adding keeps listed deals as they are", [&](KeptWritesClass& k) { k.AddDeals(game, {1, 2, 3}, false); },
         {{1, false}, {2, true}, {3, false}}},
        {"adding won marks them won", [&](KeptWritesClass& k) { k.AddDeals(game, {1, 4}, true); },
         {{1, true}, {2, true}, {4, true}}},
        {"marking adds nothing", [&](KeptWritesClass& k) { k.MarkDealWon(game, 1), k.MarkDealWon(game, 9); },
         {{1, true}, {2, true}}},
        {"clearing unmarks every deal, earlier marks and adds included",
         [&](KeptWritesClass& k) {
             k.MarkDealWon(game, 1);
             k.AddDeals(game, {5}, true);
             // Clearing comes last, so it unmarks deal 1, deal 2 from the file and the added deal
             // 5 alike, while deal 5 stays listed.
             k.ClearDealsWon(game);
         },
         {{1, false}, {2, false}, {5, false}}},
        {"a mark after clearing stands",
         [&](KeptWritesClass& k) {
             k.ClearDealsWon(game);
             k.MarkDealWon(game, 2);
         },
         {{1, false}, {2, true}}},
        {"a mark, then an add: won where it was listed, unwon where it was not",
         [&](KeptWritesClass& k) {
             // Deal 1 is listed, so its mark stands through an unwon add; deal 7 is not listed, so
             // its mark adds nothing and the add lists it unwon.
             k.MarkDealWon(game, 1);
             k.AddDeals(game, {1}, false);
             k.MarkDealWon(game, 7);
             k.AddDeals(game, {7}, false);
         },
         {{1, true}, {2, true}, {7, false}}},
        {"an add, then a mark", [&](KeptWritesClass& k) { k.AddDeals(game, {7}, false), k.MarkDealWon(game, 7); },
         {{1, false}, {2, true}, {7, true}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty set of kept writes and a fresh copy of the file's list,
        // so cases cannot leak into one another.
        KeptWritesClass kept;
        c.change(kept);
        std::map<qint32, bool> list = file;
        kept.DealsOver(game, list);
        EXPECT_EQ(list, c.expected);
        std::map<qint32, bool> other = file;
        // The changes name only Spider, so Free Cell's copy must come back exactly as the file
        // holds it.
        kept.DealsOver(QStringLiteral("Free Cell"), other);
        EXPECT_EQ(other, file) << "another game's list changed";
    }
}

TEST(KeptWrites, TheUploadQueueShowsEachDealOnceAscending)
{
    const QString game = QStringLiteral("Spider");
    const QList<qint32> file = {8, 3, 8, 5};
    KeptWritesClass kept;
    // With nothing kept, the file's {8, 3, 8, 5} is shown with duplicates dropped and sorted: {3,
    // 5, 8}.
    EXPECT_EQ(kept.QueueOver(game, file), (QList<qint32>{3, 5, 8}));
    kept.Enqueue(game, 9);
    kept.Enqueue(game, 3);
    // Dequeuing 8 hides both of the file's copies; 9 joins, and 3, already queued, still shows
    // once.
    kept.Dequeue(game, {8});
    EXPECT_EQ(kept.QueueOver(game, file), (QList<qint32>{3, 5, 9}));
    // After emptying, the file's entries no longer show, and a later Enqueue shows by itself, as
    // with 4 below.
    kept.EmptyQueue(game);
    EXPECT_TRUE(kept.QueueOver(game, file).isEmpty());
    kept.Enqueue(game, 4);
    EXPECT_EQ(kept.QueueOver(game, file), QList<qint32>{4});
    // Every game's queue, the ones never named too.
    kept.EmptyAllQueues();
    EXPECT_TRUE(kept.QueueOver(QStringLiteral("Free Cell"), {1, 2}).isEmpty());
    kept.Enqueue(QStringLiteral("Free Cell"), 6);
    EXPECT_EQ(kept.QueueOver(QStringLiteral("Free Cell"), {1, 2}), QList<qint32>{6});
    // The test expects two entries here, after six queue writes across both games.
    EXPECT_EQ(kept.Count(), 2);
}

// Writes made while earlier ones are on their way to the file are kept
// apart, then merged over them: the merge holds what the same writes, made
// one after the other on one list, hold. Random runs of every kind of
// write, split at every point.
TEST(KeptWrites, AMergeOfLaterWritesEqualsMakingThemInTurn)
{
    const QStringList games = {QStringLiteral("Spider"), QStringLiteral("Free Cell")};
    const std::map<qint32, bool> fileDeals = {{1, false}, {2, true}, {3, false}};
    const QList<qint32> fileQueue = {2, 4};
    StatClass fileStats;
    fileStats.mTotal = 7;
    // A fixed seed makes every run repeat exactly, so a failure message's run and split numbers
    // can be reproduced.
    std::mt19937 random(1213);
    for (int run = 0; run < 40; ++run) {
        std::vector<std::function<void(KeptWritesClass&)>> writes;
        // Fourteen writes per run, each on a random one of the two games, with n from 0 to 4.
        for (int i = 0; i < 14; ++i) {
            const QString game = games[int(random() % 2)];
            const qint32 n = qint32(random() % 5);
            // clang-format off
            switch (random() % 12) {
            case 0: writes.push_back([=](KeptWritesClass& k) { k.SetPref("CardBack", QString::number(n)); }); break;
            // Doubling then adding does not commute, so a merge that reorders changes shows: from
            // 7, n = 1 then n = 2 gives (7·2+1)·2+2 = 32, while the reverse order gives 33.
            case 1: writes.push_back([=](KeptWritesClass& k) { k.UpdateStats(game, [n](StatClass& s) { s.mTotal = s.mTotal * 2 + n; }); }); break;
            case 2: writes.push_back([=](KeptWritesClass& k) { StatClass s; s.mWins = n; k.SetStats(game, s); }); break;
            case 3: writes.push_back([=](KeptWritesClass& k) { k.SetCardSize(game, 1 + n % 3); }); break;
            case 4: writes.push_back([=](KeptWritesClass& k) { k.ClearSaveGame(game); }); break;
            // Adds deals n and n + 1, marked won when n is even.
            case 5: writes.push_back([=](KeptWritesClass& k) { k.AddDeals(game, {n, qint32(n + 1)}, n % 2 == 0); }); break;
            case 6: writes.push_back([=](KeptWritesClass& k) { k.MarkDealWon(game, n); }); break;
            case 7: writes.push_back([=](KeptWritesClass& k) { k.ClearDealsWon(game); }); break;
            case 8: writes.push_back([=](KeptWritesClass& k) { k.Enqueue(game, n); }); break;
            case 9: writes.push_back([=](KeptWritesClass& k) { k.Dequeue(game, {n}); }); break;
            case 10: writes.push_back([=](KeptWritesClass& k) { k.EmptyQueue(game); }); break;
            case 11: writes.push_back([=](KeptWritesClass& k) { k.EmptyAllQueues(); }); break;
            }
            // clang-format on
        }
        // Renders every view the kept writes offer, for both games, into one string, so that a
        // single comparison covers them all.
        const auto views = [&](const KeptWritesClass& k) {
            QStringList out;
            out << k.Pref("CardBack").value_or(QStringLiteral("-"));
            for (const QString& game : games) {
                std::map<qint32, bool> deals = fileDeals;
                k.DealsOver(game, deals);
                QStringList dealText;
                // Each deal is shown as its number followed by "w" when it is won, for example
                // "2w".
                for (const auto& [number, won] : deals)
                    dealText << QStringLiteral("%1%2").arg(number).arg(won ? "w" : "");
                QStringList queue;
                for (const qint32 number : k.QueueOver(game, fileQueue))
                    queue << QString::number(number);
                const StatClass stats = k.StatsOver(game, fileStats);
                out << QStringLiteral("%1 %2 %3/%4 size %5 cleared %6 [%7] [%8]")
                           .arg(game)
                           .arg(k.StatsWhole(game))
                           .arg(stats.mTotal)
                           .arg(stats.mWins)
                           .arg(k.CardSize(game).value_or(0))
                           .arg(k.SaveGameCleared(game))
                           .arg(dealText.join(','), queue.join(','));
            }
            return out.join('\n').toStdString();
        };
        // The reference: every write made on one object, in order.
        KeptWritesClass inTurn;
        for (const auto& write : writes)
            write(inTurn);
        // The split runs from 0 to the number of writes inclusive, so both the all-later case and
        // the all-earlier case are checked.
        for (std::size_t split = 0; split <= writes.size(); ++split) {
            KeptWritesClass earlier;
            KeptWritesClass later;
            for (std::size_t i = 0; i < writes.size(); ++i)
                writes[i](i < split ? earlier : later);
            earlier.Merge(later);
            // ASSERT ends the test at the first mismatch, so one bad merge yields a single report
            // naming its run and split.
            ASSERT_EQ(views(earlier), views(inTurn)) << "run " << run << ", split at " << split;
        }
    }
}

} // namespace
