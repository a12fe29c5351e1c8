/*
 * Turns stored statistics and winnable-deal counts into the texts the game finder shows:
 * comma-grouped counts, percentages, minutes and seconds, streak lengths, a table of labelled rows
 * and a block of paragraphs with bold numbers. Small helpers in the anonymous namespace guard
 * against zero divisors and wrap text in bold tags. StatisticsRows lays its rows out in a fixed
 * order under five headings, and WinnableDealsText picks each sentence from the counts it is given
 * and joins them with a blank line.
 */
#include "windows/finder/GameFinderTexts.h"

#include "resources/TimeString.h"
#include "store/StatClass.h"

namespace {

// Integer division that gives 0 for a zero divisor.
qint32 Divide(qint32 a, qint32 b)
{
    if (b == 0)
        return 0;
    // Truncates toward zero, e.g. 125 / 2 gives 62.
    return qint32(qint64(a) / qint64(b));
}

QString Str(qint64 n)
{
    return QString::number(n);
}

QString Bold(const QString& text)
{
    return QStringLiteral("<b>") + text + QStringLiteral("</b>");
}

} // namespace

QString GameFinderTexts::FormatCount(qint64 n)
{
    const bool negative = n < 0;
    // Through unsigned so that the most negative value keeps its digits.
    quint64 magnitude = negative ? quint64(0) - quint64(n) : quint64(n);
    QString digits = QString::number(magnitude);
    QString grouped;
    const int count = int(digits.size());
    for (int i = 0; i < count; ++i) {
        // A comma goes before each digit that has a multiple of three digits left, e.g. "1234567"
        // (count 7) gets commas before i = 1 and i = 4: "1,234,567".
        if (i > 0 && (count - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return negative ? QStringLiteral("-") + grouped : grouped;
}

QString GameFinderTexts::PercentWon(qint32 wins, qint32 total)
{
    // Zero or negative totals give "0%", never a division by zero.
    if (total < 1)
        return QStringLiteral("0%");
    // Two places after the point, e.g. 2 wins of 3 gives "66.67%".
    const double percent = 100.0 * double(wins) / double(total);
    return QString::number(percent, 'f', 2) + QLatin1Char('%');
}

QString GameFinderTexts::MinutesSeconds(qint32 seconds)
{
    // Whole minutes and the seconds left over, e.g. 125 gives "2m 5s".
    return Str(seconds / 60) + QStringLiteral("m ") + Str(seconds % 60) + QStringLiteral("s");
}

QString GameFinderTexts::StreakText(qint32 length, qint32 direction)
{
    // Length 0 is a bare "0" whatever the direction; direction 0 gives a bare number, 2 wins and
    // any other value losses, e.g. (3, 2) gives "3 wins", (1, 1) "1 loss".
    if (length == 0)
        return QStringLiteral("0");
    if (direction == 0)
        return Str(length);
    if (direction == 2)
        return Str(length) + (length == 1 ? QStringLiteral(" win") : QStringLiteral(" wins"));
    return Str(length) + (length == 1 ? QStringLiteral(" loss") : QStringLiteral(" losses"));
}

std::vector<GameFinderTexts::StatRow> GameFinderTexts::StatisticsRows(const StatClass& s)
{
    std::vector<StatRow> rows;
    // Each heading but the first is preceded by an empty spacer row, so sections stand apart.
    auto heading = [&rows](const QString& text) {
        if (!rows.empty())
            rows.push_back({StatRow::kSpacer, QString(), QString()});
        rows.push_back({StatRow::kHeading, text, QString()});
    };
    auto stat = [&rows](const QString& label, const QString& value) {
        rows.push_back({StatRow::kStatistic, label, value});
    };

    heading(QStringLiteral("Plays"));
    stat(QStringLiteral("Games Played"), Str(s.mTotal));
    stat(QStringLiteral("Games Won"), Str(s.mWins));
    // Worked in 64 bits, so the difference of two 32-bit counts cannot overflow.
    stat(QStringLiteral("Games Lost"), Str(qint64(s.mTotal) - s.mWins));
    stat(QStringLiteral("Percent Won"), PercentWon(s.mWins, s.mTotal));
    stat(QStringLiteral("Wins without Undo"), Str(s.mTotalWithoutUndo));
    stat(QStringLiteral("Winnable Deals Won"), Str(s.mWinnableGamesWins));

    heading(QStringLiteral("Times"));
    stat(QStringLiteral("Total Time Played"), Globals::ConvertSecondsToTimeString(s.mTotalGameTime));
    // Averages truncate to whole seconds; with no games played Divide gives 0, shown as "0m 0s".
    stat(QStringLiteral("Average Game Time"), MinutesSeconds(Divide(s.mTotalGameTime, s.mTotal)));
    stat(QStringLiteral("Average Win Time"), MinutesSeconds(Divide(s.mTotalWinTime, s.mWins)));
    stat(QStringLiteral("Shortest Win Time"), MinutesSeconds(s.mShortestWinTime));
    stat(QStringLiteral("Longest Win Time"), MinutesSeconds(s.mLongestWinTime));

    heading(QStringLiteral("Moves"));
    stat(QStringLiteral("Fewest Winning Moves"), Str(s.mFewestWinMoves));
    stat(QStringLiteral("Most Winning Moves"), Str(s.mMostWinMoves));

    heading(QStringLiteral("Streaks"));
    stat(QStringLiteral("Current Streak"), StreakText(s.mCurrentStreak, s.mCurrentStreakDirection));
    stat(QStringLiteral("Longest Win Streak"), Str(s.mLongestWinStreak));
    stat(QStringLiteral("Longest Loss Streak"), Str(s.mLongestLossStreak));

    heading(QStringLiteral("Scores"));
    stat(QStringLiteral("Highest Score"), Str(s.mHighestScore));
    stat(QStringLiteral("Lowest Score"), Str(s.mLowestScore));
    return rows;
}

QString GameFinderTexts::WinnableDealsText(const QString& game, qint32 total, qint32 unwon, qint32 queued)
{
    QStringList paragraphs;
    paragraphs << Bold(QStringLiteral("Quintell Community Project: Winnable Deals"));

    // One deal is spelled with a literal "1" and a singular verb; larger totals go through
    // FormatCount, e.g. 1234 becomes "1,234".
    if (total == 0)
        paragraphs << QStringLiteral("No winnable deals of ") + game
                          + QStringLiteral(" have been identified by players yet.");
    else if (total == 1)
        paragraphs << Bold(QStringLiteral("1")) + QStringLiteral(" winnable deal of ") + game
                          + QStringLiteral(" has been identified by players.");
    else
        paragraphs << Bold(FormatCount(total)) + QStringLiteral(" winnable deals of ") + game
                          + QStringLiteral(" have been identified by players.");

    if (total >= 1) {
        // The deals already played are those not left unwon, e.g. total 10 with 4 unwon gives "You
        // have played 6 of them."
        const qint64 played = qint64(total) - unwon;
        if (played == 0 && total == 1)
            paragraphs << QStringLiteral("You have not played it.");
        else if (played == 0)
            paragraphs << QStringLiteral("You have not played any of them.");
        else if (played == total && total == 1)
            paragraphs << QStringLiteral("You have played it.");
        else if (played == total)
            paragraphs << QStringLiteral("You have played all of them.");
        else
            paragraphs << QStringLiteral("You have played ") + Bold(FormatCount(played)) + QStringLiteral(" of them.");
    }

    // Only shown when some but not all deals remain; when none has been played, the sentence
    // before already says so.
    if (unwon > 0 && unwon < total) {
        if (unwon == 1)
            paragraphs << Bold(QStringLiteral("1")) + QStringLiteral(" is available for play.");
        else
            paragraphs << Bold(FormatCount(unwon)) + QStringLiteral(" are available for play.");
    }

    // Zero or a negative count of queued wins adds no paragraph.
    if (queued == 1)
        paragraphs << QStringLiteral("You have ") + Bold(QStringLiteral("1"))
                          + QStringLiteral(" win that has not been uploaded to the server.");
    else if (queued >= 2)
        paragraphs << QStringLiteral("You have ") + Bold(FormatCount(queued))
                          + QStringLiteral(" wins that have not been uploaded to the server.");

    // Blank lines separate the paragraphs; the text holds <b> tags for the bold numbers and title.
    return paragraphs.join(QStringLiteral("\n\n"));
}
