#pragma once

// What the crash writer stores at step i, so that the test can tell a whole
// record from a torn one.

#include "store/StatClass.h"

#include <QByteArray>
#include <QString>

namespace CrashRecords {

inline const QString kGame = QStringLiteral("Crash Test Game");
inline const QString kBatchGame = QStringLiteral("Crash Test Batch");
constexpr int kBatchEvery = 5; // a batch of kBatchSize deals at every 5th step
constexpr int kBatchSize = 200;
constexpr int kDeleteEvery = 7; // the uploaded queue rows are deleted at every 7th step

inline QString PrefKey(qint64 i)
{
    return QStringLiteral("Crash-%1").arg(i);
}

// Every field follows from i: a record read back either is one of these or is torn.
inline StatClass Stats(qint32 i)
{
    StatClass s;
    s.mTotal = i;
    s.mWins = i + 1;
    s.mShortestWinTime = i + 2;
    s.mLongestWinTime = i + 3;
    s.mLongestWinStreak = i + 4;
    s.mLongestLossStreak = i + 5;
    s.mCurrentStreak = i + 6;
    s.mScore = -i;
    s.mHighestScore = i + 8;
    s.mLowestScore = -i - 9;
    s.mCurrentStreakDirection = i % 3;
    s.mTotalWithoutUndo = i + 11;
    s.mTotalGameTime = i * 2;
    s.mTotalWinTime = i + 13;
    s.mWinnableGamesWins = i + 14;
    s.mFewestWinMoves = i + 15;
    s.mMostWinMoves = i + 16;
    return s;
}

inline QByteArray SavedGame(qint32 i)
{
    QByteArray bytes(2000 + (i % 300) * 7, Qt::Uninitialized);
    for (qsizetype k = 0; k < bytes.size(); ++k)
        bytes[k] = char((k * 31 + i) & 0xFF);
    return bytes;
}

inline qint32 BatchFirst(qint32 i)
{
    return i * 1000;
}

} // namespace CrashRecords
