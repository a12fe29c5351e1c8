#pragma once

// The fixture of the exchange tests: a preferences database of its own as
// the program's store, a stand-in "finder" window for the sync sheet, the
// stand-in deal server, and short time limits.

#include "store/StoreTestSupport.h"
#include "sync/DealServerProcess.h"

#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"
#include "support/StoreReads.h"
#include "support/WaitUntil.h"
#include "sync/HTTPSocket.h"
#include "sync/SyncWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>

namespace SyncTest {

inline const QStringList kGames{QStringLiteral("Klondike Deal 1"), QStringLiteral("Klondike Deal 3"),
                                QStringLiteral("Free Cell"),       QStringLiteral("Spider"),
                                QStringLiteral("Spider One Suit"), QStringLiteral("Spider Two Suits")};

class SyncFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        Globals::gPrefsDatabase = std::make_unique<PrefsDatabaseClass>(mDir.filePath(PrefsDatabaseClass::FileName()));
        ASSERT_TRUE(Store()->IsOpen());
        HTTPSocket::SetTimeLimits({5000, 5000});
        mFinder = std::make_unique<QWidget>();
        mFinder->resize(450, 400);
        mFinder->show();
    }

    void TearDown() override
    {
        mFinder.reset(); // takes any sheet with it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Globals::gPrefsDatabase->Release();
        Globals::gPrefsDatabase.reset();
        HTTPSocket::SetTimeLimits({});
    }

    PrefsDatabaseClass* Store() { return Globals::gPrefsDatabase.get(); }

    void StartServer(const QString& seed, const QStringList& extra = {})
    {
        ASSERT_TRUE(mServer.Start(seed, extra));
        Store()->SetPref(QLatin1String(PrefKeys::kWinnableDealServer), mServer.BaseUrl());
    }

    // A new sheet on the finder, its run started.
    QPointer<SyncWindow> StartSheet()
    {
        QPointer<SyncWindow> sheet = new SyncWindow(mFinder.get());
        QObject::connect(sheet, &SyncWindow::WinnableDealsChanged, [this] { ++mRefreshes; });
        sheet->ShowWithin();
        return sheet;
    }

    // Waits until the sheet shows its result or error page (or is gone).
    bool WaitForEnd(const QPointer<SyncWindow>& sheet, int ms = 20000)
    {
        return WaitUntil([&] { return !sheet || sheet->CurrentPage() != 0; }, ms);
    }

    // Runs a whole exchange: the page it ended on and its text.
    struct Outcome
    {
        int mPage = -1;
        QString mText;
    };
    Outcome RunSheet()
    {
        QPointer<SyncWindow> sheet = StartSheet();
        Outcome outcome;
        EXPECT_TRUE(WaitForEnd(sheet)) << "the run did not end";
        if (!sheet)
            return outcome;
        outcome.mPage = sheet->CurrentPage();
        outcome.mText = outcome.mPage == 1 ? sheet->SyncResultStaticText->text() : sheet->SyncErrorStaticText->text();
        mLastNumberBar = {sheet->NumberSyncProgressBar->value(), sheet->NumberSyncProgressBar->maximum()};
        (outcome.mPage == 1 ? sheet->OKPushButton : sheet->OKPushButton1)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.isNull()) << "OK leaves the sheet open";
        return outcome;
    }

    // "<number>:<won>" of the game's listed deals, ascending.
    QStringList Listed(const QString& game)
    {
        RawDatabase raw(mDir.filePath(PrefsDatabaseClass::FileName()));
        QStringList rows;
        for (const QVariantList& row :
             raw.Rows(QStringLiteral("SELECT GameNumber, IsWon FROM WinnableGames WHERE GameName = ? "
                                     "ORDER BY GameNumber"),
                      {game}))
            rows << row[0].toString() + QLatin1Char(':') + row[1].toString();
        return rows;
    }

    QVariant HighestServerID(const QString& game)
    {
        return Store()->GetPref(PrefKeys::HighestServerIDKey(game)).Value();
    }

    QTemporaryDir mDir;
    StoreTest::MessageRecorder mMessages;
    std::unique_ptr<QWidget> mFinder;
    DealServerProcess mServer;
    int mRefreshes = 0;
    std::pair<int, int> mLastNumberBar; // value, maximum at the end of a run
};

// A count request as the server records it: "count GameName=<escaped web
// name>&StartID=<startID>".
inline QString CountRequest(const QString& webName, qint64 startID = 1)
{
    return QStringLiteral("count GameName=%1&StartID=%2")
        .arg(QString(webName).replace(QLatin1String("_"), QLatin1String("%5F")))
        .arg(startID);
}

inline const QString kErrorUnknown =
    QStringLiteral("An unknown network error has occurred. Please check your Internet connection and try again.");
inline const QString kErrorLost =
    QStringLiteral("Lost network connection. Please check your Internet connection and try again.");
inline const QString kErrorCannotConnect = QStringLiteral(
    "Could not connect to server. The server may be temporarily unreachable or your network connection may be "
    "down. Please check your Internet connection and try again.");
inline const QString kErrorStore = QStringLiteral("The winnable deals could not be stored. Please try again later.");

} // namespace SyncTest
