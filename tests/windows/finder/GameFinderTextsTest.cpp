// The finder's texts from numbers alone: counts, percentages, times, streaks,
// the 27 statistics rows and the Winnable Deals paragraphs.
#include "resources/StyledText.h"
#include "store/StatClass.h"
#include "support/QStringPrinter.h"
#include "windows/finder/GameFinderTexts.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using Row = GameFinderTexts::StatRow;

TEST(GameFinderTexts, CountsAreGroupedByThreeWithACommaWhateverTheLocale)
{
    // The default locale is saved first. EXPECT_EQ does not leave the test on failure, so the
    // restore below always runs.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // would group with "."
    // The cases include a negative count and the largest qint32, 2147483647, all passed as qint64.
    const struct
    {
        qint64 n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {12, "12"},
        {999, "999"},
        {1000, "1,000"},
        {1250, "1,250"},
        {12345, "12,345"},
        {100000, "100,000"},
        {999999999, "999,999,999"},
        {2147483647, "2,147,483,647"},
        {-1500, "-1,500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameFinderTexts::FormatCount(c.n), QString::fromLatin1(c.text)) << c.n;
    QLocale::setDefault(saved);
}

// A zero or negative total gives a bare "0%", but a positive total always gives two decimals. For
// example, 2 of 3 is 66.666…, shown rounded as 66.67%.
TEST(GameFinderTexts, PercentWonHasTwoDecimalsAndAZeroBeforeThePoint)
{
    // clang-format off
    const struct
    {
        qint32 wins, total;
        const char* text;
    } cases[] = {
        {0, 0, "0%"},         // no game yet
        {0, -3, "0%"},        // a damaged total
        {1, 4, "25.00%"},
        {0, 4, "0.00%"},      // not ".00%"
        {1, 200, "0.50%"},    // not ".50%"
        {4, 4, "100.00%"},
        {1, 3, "33.33%"},
        {2, 3, "66.67%"},
        {617, 1234, "50.00%"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(GameFinderTexts::PercentWon(c.wins, c.total), QString::fromLatin1(c.text))
            << c.wins << "/" << c.total;
}

// 4000 seconds stays 66m 40s here. Only the Total Time Played row, as checked below, carries
// minutes into hours.
TEST(GameFinderTexts, MinutesAreNotCarriedIntoHours)
{
    EXPECT_EQ(GameFinderTexts::MinutesSeconds(0), "0m 0s");
    EXPECT_EQ(GameFinderTexts::MinutesSeconds(59), "0m 59s");
    EXPECT_EQ(GameFinderTexts::MinutesSeconds(1862), "31m 2s");
    EXPECT_EQ(GameFinderTexts::MinutesSeconds(4000), "66m 40s");
}

// Direction 2 means wins. Any other nonzero direction, 1 or 7, means losses. A length of 0 is a
// plain "0" whatever the direction.
TEST(GameFinderTexts, StreakNamesItsDirectionOnlyWhenItHasOne)
{
    // clang-format off
    const struct
    {
        qint32 length, direction;
        const char* text;
    } cases[] = {
        {0, 0, "0"},      {0, 1, "0"},        {0, 2, "0"},
        {1, 2, "1 win"},  {3, 2, "3 wins"},
        {1, 1, "1 loss"}, {4, 1, "4 losses"},
        {4, 0, "4"},      // a length without a direction is no losing streak
        {2, 7, "2 losses"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(GameFinderTexts::StreakText(c.length, c.direction), QString::fromLatin1(c.text))
            << c.length << "," << c.direction;
}

// Lines uses the same format as FinderTest::Fixture::StatisticsLines, which reads the finder's
// table: a heading is "[label]", a spacer is an empty line, and a statistic is "label=value".
QStringList Lines(const std::vector<Row>& rows)
{
    QStringList lines;
    for (const Row& row : rows) {
        switch (row.kind) {
        case Row::kHeading:
            lines << QStringLiteral("[") + row.label + QStringLiteral("]");
            break;
        case Row::kSpacer:
            lines << QString();
            break;
        case Row::kStatistic:
            lines << row.label + QStringLiteral("=") + row.value;
            break;
        }
    }
    return lines;
}

// A default StatClass has a total of 0, so Percent Won takes the bare "0%" case, and each average
// stays at 0m 0s.
TEST(GameFinderTexts, AGameNeverPlayedShowsZeroes)
{
    const QStringList expected = {
        "[Plays]",
        "Games Played=0",
        "Games Won=0",
        "Games Lost=0",
        "Percent Won=0%",
        "Wins without Undo=0",
        "Winnable Deals Won=0",
        "",
        "[Times]",
        "Total Time Played=0m 0s",
        "Average Game Time=0m 0s",
        "Average Win Time=0m 0s",
        "Shortest Win Time=0m 0s",
        "Longest Win Time=0m 0s",
        "",
        "[Moves]",
        "Fewest Winning Moves=0",
        "Most Winning Moves=0",
        "",
        "[Streaks]",
        "Current Streak=0",
        "Longest Win Streak=0",
        "Longest Loss Streak=0",
        "",
        "[Scores]",
        "Highest Score=0",
        "Lowest Score=0",
    };
    EXPECT_EQ(Lines(GameFinderTexts::StatisticsRows(StatClass())), expected);
}

// Rows 0, 8, 15, 19 and 24 are headings, and rows 7, 14, 18 and 23 are spacers. That is why the
// checked indices skip them.
TEST(GameFinderTexts, StatisticsOfAPlayedGame)
{
    StatClass s;
    s.mTotal = 4;
    s.mWins = 1;
    s.mTotalGameTime = 3725;
    s.mTotalWinTime = 301;
    s.mShortestWinTime = 301;
    s.mLongestWinTime = 4000;
    s.mFewestWinMoves = 97;
    s.mMostWinMoves = 130;
    s.mCurrentStreak = 3;
    s.mCurrentStreakDirection = 1;
    s.mLongestWinStreak = 1;
    s.mLongestLossStreak = 3;
    s.mHighestScore = 12;
    s.mLowestScore = -156;
    s.mTotalWithoutUndo = 1;
    s.mWinnableGamesWins = 1;
    s.mScore = 77; // not shown
    const QStringList lines = Lines(GameFinderTexts::StatisticsRows(s));
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[1], "Games Played=4");
    EXPECT_EQ(lines[2], "Games Won=1");
    EXPECT_EQ(lines[3], "Games Lost=3");
    EXPECT_EQ(lines[4], "Percent Won=25.00%");
    EXPECT_EQ(lines[5], "Wins without Undo=1");
    EXPECT_EQ(lines[6], "Winnable Deals Won=1");
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, because this row carries into hours.
    EXPECT_EQ(lines[9], "Total Time Played=1h 2m 5s");
    EXPECT_EQ(lines[10], "Average Game Time=15m 31s"); // 3725 \ 4 = 931
    EXPECT_EQ(lines[11], "Average Win Time=5m 1s");
    EXPECT_EQ(lines[12], "Shortest Win Time=5m 1s");
    EXPECT_EQ(lines[13], "Longest Win Time=66m 40s");
    EXPECT_EQ(lines[16], "Fewest Winning Moves=97");
    EXPECT_EQ(lines[17], "Most Winning Moves=130");
    EXPECT_EQ(lines[20], "Current Streak=3 losses");
    EXPECT_EQ(lines[21], "Longest Win Streak=1");
    EXPECT_EQ(lines[22], "Longest Loss Streak=3");
    EXPECT_EQ(lines[25], "Highest Score=12");
    EXPECT_EQ(lines[26], "Lowest Score=-156");
    // mScore is set to 77 and must appear nowhere in the rows.
    EXPECT_FALSE(lines.join('\n').contains("77"));
}

// Game time is divided by games played and win time by wins. With 2 games, 3725 / 2 gives 1862,
// which is 31m 2s.
TEST(GameFinderTexts, AveragesDivideByTheirOwnCounts)
{
    StatClass s;
    s.mTotal = 2;
    s.mTotalGameTime = 3725;
    // With no wins the average win time is not divided at all and stays 0m 0s, even though
    // mTotalWinTime is 500.
    s.mTotalWinTime = 500; // no wins: the average win time stays 0
    const std::vector<Row> rows = GameFinderTexts::StatisticsRows(s);
    EXPECT_EQ(rows[10].value, "31m 2s");
    EXPECT_EQ(rows[11].value, "0m 0s");
}

// The 5 headings, 4 spacers and 18 statistics make the 27 rows, and the list begins with a
// heading.
TEST(GameFinderTexts, TwentySevenRowsOfThreeKinds)
{
    const std::vector<Row> rows = GameFinderTexts::StatisticsRows(StatClass());
    int headings = 0, spacers = 0, statistics = 0;
    for (const Row& row : rows) {
        headings += row.kind == Row::kHeading;
        spacers += row.kind == Row::kSpacer;
        statistics += row.kind == Row::kStatistic;
    }
    EXPECT_EQ(rows.size(), 27u);
    EXPECT_EQ(headings, 5);
    EXPECT_EQ(spacers, 4);
    EXPECT_EQ(statistics, 18);
    EXPECT_EQ(rows.front().kind, Row::kHeading);
}

// The tab's text as the player reads it: paragraphs, bold parts in [].
QString Shown(const QString& markup)
{
    // The bold runs are offsets into styled.text. Inserting from the last run backward keeps the
    // earlier offsets valid; this relies on the runs coming in ascending, non-overlapping order.
    const Globals::StyledText styled = Globals::ParseStyledText(markup);
    QString text = styled.text;
    for (auto it = styled.bold.rbegin(); it != styled.bold.rend(); ++it) {
        // Within a run, ']' goes in first so that the start index is unchanged for '['. For
        // example, for "ab cd" with bold {3, 2}, the result is "ab cd]" and then "ab [cd]".
        text.insert(it->start + it->length, QLatin1Char(']'));
        text.insert(it->start, QLatin1Char('['));
    }
    return text;
}

TEST(GameFinderTexts, WinnableDealsParagraphs)
{
    // Every text begins with the same bold heading and a blank line.
    const QString heading = QStringLiteral("[Quintell Community Project: Winnable Deals]\n\n");
    const struct
    {
        // total counts the identified deals, unwon those not yet played, and queued the wins not
        // uploaded. Played is total minus unwon: for 5 deals with 1 unwon, that is [4].
        qint32 total, unwon, queued;
        const char* text;
    } cases[] = {
        {0, 0, 0, "No winnable deals of Spider have been identified by players yet."},
        {0, 0, 2,
         "No winnable deals of Spider have been identified by players yet.\n\n"
         "You have [2] wins that have not been uploaded to the server."},
        {0, 0, 1,
         "No winnable deals of Spider have been identified by players yet.\n\n"
         "You have [1] win that has not been uploaded to the server."},
        {1, 1, 0, "[1] winnable deal of Spider has been identified by players.\n\nYou have not played it."},
        {1, 0, 0, "[1] winnable deal of Spider has been identified by players.\n\nYou have played it."},
        {5, 5, 0, "[5] winnable deals of Spider have been identified by players.\n\nYou have not played any of them."},
        {5, 0, 0, "[5] winnable deals of Spider have been identified by players.\n\nYou have played all of them."},
        {5, 1, 0,
         "[5] winnable deals of Spider have been identified by players.\n\nYou have played [4] of them.\n\n"
         "[1] is available for play."},
        {5, 4, 0,
         "[5] winnable deals of Spider have been identified by players.\n\nYou have played [1] of them.\n\n"
         "[4] are available for play."},
        {12345, 12345, 0,
         "[12,345] winnable deals of Spider have been identified by players.\n\n"
         "You have not played any of them."},
        {1250, 1249, 3,
         "[1,250] winnable deals of Spider have been identified by players.\n\nYou have played [1] of them.\n\n"
         "[1,249] are available for play.\n\nYou have [3] wins that have not been uploaded to the server."},
        {3000, 1000, 1500,
         "[3,000] winnable deals of Spider have been identified by players.\n\n"
         "You have played [2,000] of them.\n\n[1,000] are available for play.\n\n"
         "You have [1,500] wins that have not been uploaded to the server."},
    };
    // Queued wins add a last paragraph, singular for 1. When every deal or no deal is played, the
    // "available for play" paragraph is left out.
    for (const auto& c : cases)
        EXPECT_EQ(Shown(GameFinderTexts::WinnableDealsText(QStringLiteral("Spider"), c.total, c.unwon, c.queued)),
                  heading + QString::fromLatin1(c.text))
            << c.total << "/" << c.unwon << "/" << c.queued;
}

// The game's name is put into the sentence as given, with spaces included.
TEST(GameFinderTexts, WinnableDealsNameTheGame)
{
    EXPECT_TRUE(GameFinderTexts::WinnableDealsText(QStringLiteral("Free Cell"), 0, 0, 0)
                    .contains(QStringLiteral("No winnable deals of Free Cell have been")));
}

} // namespace
