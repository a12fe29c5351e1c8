#pragma once

// Helpers of the store tests: a recorder of message boxes and of the store's
// reports, and a fixture with a fresh database file of its own. A second
// plain connection to the file (to look at or tamper with what the store
// wrote) is support/RawDatabase.h.

#include "platform/MessageDialog.h"
#include "store/PrefsDatabaseClass.h"
#include "support/QStringPrinter.h"
#include "support/RawDatabase.h"
#include "support/StoreReportPrinter.h"

#include <QStringList>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <ostream>

namespace StoreTest {

// A file a player's earlier runs left, with a row in every table (a saved
// game of Free Cell where asked) and `deals` winnable deals of Spider that
// fill the pages at its end.
inline void MakeStoredFile(const QString& path, int deals, bool withSavedGame = false)
{
    PrefsDatabaseClass db(path);
    db.SetPref(QStringLiteral("CardBack"), 2);
    StatClass stat;
    stat.mTotal = 5;
    db.SetStats(QStringLiteral("Spider"), stat);
    if (withSavedGame)
        db.SetSaveGame(QStringLiteral("Free Cell"), "saved game", 7, true);
    db.SetCardSize(QStringLiteral("Spider"), 3);
    db.AddUnsyncedWinnableGame(QStringLiteral("Spider"), 41);
    QList<qint32> numbers;
    for (qint32 n = 1; n <= deals; ++n)
        numbers << n;
    db.AddWinnableGames(QStringLiteral("Spider"), numbers);
    db.Release();
}

// Answers every message box with its default button and keeps its text;
// keeps every report of the store (which shows nothing itself).
class MessageRecorder
{
public:
    MessageRecorder()
    {
        Platform::SetMessageAnswerer([this](QWidget*, const Platform::MessageDialog& dialog) {
            mMessages << dialog.message;
            mDialogs << dialog;
            return Platform::MessageAnswer::Action;
        });
        PrefsDatabaseClass::SetReportHandler([this](const StoreReport& report) { mReports << report; });
    }
    ~MessageRecorder()
    {
        Platform::SetMessageAnswerer({});
        PrefsDatabaseClass::SetReportHandler({});
    }

    // The store's reports since the last TakeReports.
    const QList<StoreReport>& Reports() const { return mReports; }
    QList<StoreReport> TakeReports() { return std::exchange(mReports, {}); }

    QStringList Take()
    {
        QStringList messages = mMessages;
        mMessages.clear();
        mDialogs.clear();
        return messages;
    }
    const QStringList& Messages() const { return mMessages; }
    // The whole dialogs (with their explanations) since the last Take.
    const QList<Platform::MessageDialog>& Dialogs() const { return mDialogs; }

private:
    QStringList mMessages;
    QList<Platform::MessageDialog> mDialogs;
    QList<StoreReport> mReports;
};

// The one report the store made since the last take: of this kind and
// outcome, naming the file.
inline void ExpectOneReport(MessageRecorder& recorder, StoreReport::Kind kind, StoreReport::Outcome outcome,
                            bool atOpening, const QString& file)
{
    const QList<StoreReport> reports = recorder.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].kind, kind) << reports[0];
    EXPECT_EQ(reports[0].outcome, outcome) << reports[0];
    EXPECT_EQ(reports[0].atOpening, atOpening) << reports[0];
    EXPECT_EQ(reports[0].file, QFileInfo(file).absoluteFilePath()) << reports[0];
}

// The one report of a failed statement, with SQLite's code and text.
inline void ExpectOneStatementReport(MessageRecorder& recorder, const QString& code, const QString& text)
{
    const QList<StoreReport> reports = recorder.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].kind, StoreReport::Kind::Statement) << reports[0];
    EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::NotMade) << reports[0];
    EXPECT_EQ(reports[0].code, code) << reports[0];
    EXPECT_TRUE(reports[0].text.startsWith(text)) << reports[0];
}

// Sets how long the store waits for a lock, for as long as it lives.
class LockWait
{
public:
    explicit LockWait(int milliseconds)
        : mOld(PrefsDatabaseClass::LockWait())
    {
        PrefsDatabaseClass::SetLockWait(milliseconds);
    }
    ~LockWait() { PrefsDatabaseClass::SetLockWait(mOld); }
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

private:
    int mOld;
};

// A file's bytes, to compare before and after.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// A game cannot be saved now, and the save says why; none is stored.
inline void ExpectNoSave(PrefsDatabaseClass& db, StoreReport::Kind why)
{
    StoreReport report;
    EXPECT_FALSE(db.SetSaveGame("Spider", "game in progress", 12, false, &report));
    EXPECT_EQ(report.kind, why) << report;
    EXPECT_EQ(report.outcome, StoreReport::Outcome::NotMade) << report;
    QByteArray data;
    QDateTime savedAt;
    qint32 number = 0;
    bool winnable = false;
    EXPECT_FALSE(db.GetSaveGame("Spider", data, savedAt, number, winnable));
}

// A fresh database file in a temporary folder, opened by the store; every
// message box is recorded, and a test ends with none left unexamined.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mDb = std::make_unique<PrefsDatabaseClass>(Path());
        ASSERT_EQ(mDb->GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Created);
    }
    void TearDown() override
    {
        if (mDb)
            mDb->Release();
        mDb.reset();
        EXPECT_TRUE(mMessages.Messages().isEmpty()) << mMessages.Messages().join(" | ").toStdString();
        EXPECT_TRUE(mMessages.Reports().isEmpty()) << ::testing::PrintToString(mMessages.Reports());
    }

    QString Path() const { return mDir.filePath(PrefsDatabaseClass::FileName()); }
    void Reopen()
    {
        mDb->Release();
        mDb = std::make_unique<PrefsDatabaseClass>(Path());
        ASSERT_EQ(mDb->GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    }

    QTemporaryDir mDir;
    MessageRecorder mMessages;
    std::unique_ptr<PrefsDatabaseClass> mDb;
};

} // namespace StoreTest
