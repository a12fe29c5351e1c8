#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class StatClass;

// The texts the game finder shows, built from numbers alone so that they can
// be checked without a window.
class GameFinderTexts
{
public:
    // One row of the statistics list.
    struct StatRow
    {
        enum Kind { kHeading, kSpacer, kStatistic };
        Kind kind = kStatistic;
        QString label; // column 0
        QString value; // column 1
    };

    // A count with its digits grouped by three with a comma, whatever the
    // locale: 1,250 and 12,345,678; no leading zeros; 0 is "0".
    static QString FormatCount(qint64 n);

    // The share of games won, with two decimals and a percent sign:
    // "0%" before any game, "25.00%" for 1 of 4, "0.00%" for none of 4.
    static QString PercentWon(qint32 wins, qint32 total);

    // Whole minutes and the seconds left over, minutes not carried into
    // hours: 4000 seconds is "66m 40s".
    static QString MinutesSeconds(qint32 seconds);

    // The current streak: "0", "1 win", "3 wins", "1 loss", "4 losses"; a
    // record that holds a length but no direction shows the bare length.
    static QString StreakText(qint32 length, qint32 direction);

    // The 27 rows of the statistics list: five headings (each after a
    // spacer but the first) and eighteen statistics.
    static std::vector<StatRow> StatisticsRows(const StatClass& stats);

    // The Winnable Deals tab's text with its bold markup: paragraphs joined
    // by an empty line. played = total - unwon.
    static QString WinnableDealsText(const QString& game, qint32 total, qint32 unwon, qint32 queued);
};
