// "Sync All" on the finder's Winnable Deals page, against the stand-in deal
// server: the sheet runs on the finder, and the page shows what came in.
#include "FinderTestSupport.h"

#include "store/PrefKeys.h"
#include "support/WaitUntil.h"
#include "sync/DealServerProcess.h"
#include "sync/HTTPSocket.h"
#include "sync/SyncWindow.h"

#include <QGuiApplication>
#include <QWindow>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class SyncFromFinder : public FinderTest::Fixture
{
public:
    void SetUp() override
    {
        Fixture::SetUp();
        // Both socket time limits are set to {5000, 5000} for the test, and TearDown resets them
        // to the empty default so later tests don't inherit them.
        HTTPSocket::SetTimeLimits({5000, 5000});
    }
    void TearDown() override
    {
        Fixture::TearDown();
        HTTPSocket::SetTimeLimits({});
    }
    SyncTest::DealServerProcess mServer;
};

TEST_F(SyncFromFinder, SyncAllRunsOnTheFinderAndRefreshesItsWinnableDeals)
{
    // The server gets its deals as text, one game per line: three for Free_Cell and one for
    // Spider, which is where the "4 deals received" below comes from.
    ASSERT_TRUE(mServer.Start(QStringLiteral("Free_Cell 101 102 103\nSpider 9\n")));
    ASSERT_TRUE(Start());
    // The preference must point at this server before the sync runs, or the sheet would contact
    // another address.
    Store()->SetPref(QLatin1String(PrefKeys::kWinnableDealServer), mServer.BaseUrl());
    // One unsynced win, deal 77, produces both the "1 win that has not been uploaded" text and the
    // "1 deal sent" result.
    Store()->AddUnsyncedWinnableGame(QStringLiteral("Free Cell"), 77);
    GameFinderWindow* finder = Finder();
    ChooseGame(QStringLiteral("Free Cell"));
    finder->SetTab(2);
    // No winnable deals are stored yet, so the play button starts off.
    EXPECT_FALSE(finder->PlayWinnableButton->isEnabled());
    EXPECT_TRUE(finder->WinnableDealsEditField->toPlainText().contains(
        "You have 1 win that has not been uploaded to the server."));

    QTest::mouseClick(finder->SyncButton, Qt::LeftButton);
    // QPointer becomes null if the sheet is deleted, which the wait and the final check rely on.
    QPointer<SyncWindow> sheet = finder->findChild<SyncWindow*>();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // A sheet of the finder's: the window system keeps it with the finder,
    // and names it as it names the program.
    EXPECT_EQ(sheet->parentWidget(), finder);
    ASSERT_NE(sheet->windowHandle(), nullptr);
    EXPECT_EQ(sheet->windowHandle()->transientParent(), finder->windowHandle());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Quintell"));
    // Waits up to 20000 for the sheet to leave page 0 or vanish; page 1 is success, page 2 the
    // failure page.
    ASSERT_TRUE(WaitUntil([&] { return !sheet || sheet->CurrentPage() != 0; }, 20000));
    ASSERT_FALSE(sheet.isNull());
    ASSERT_EQ(sheet->CurrentPage(), 1) << sheet->SyncErrorStaticText->text().toStdString();
    EXPECT_EQ(sheet->SyncResultStaticText->text(), "All games synced.\n\n1 deal sent.\n\n4 deals received.");

    // The page already shows the new deals of the shown game.
    const QString text = finder->WinnableDealsEditField->toPlainText();
    EXPECT_FALSE(text.contains("uploaded to the server")) << text.toStdString();
    EXPECT_TRUE(text.contains("winnable deals of Free Cell have been identified by players.")) << text.toStdString();
    EXPECT_TRUE(finder->PlayWinnableButton->isEnabled());
    // The stored list holds only the server's three Free Cell deals, so 77 is not among them.
    EXPECT_EQ(Store()->GetWinnableGames(QStringLiteral("Free Cell")), QList<qint32>({101, 102, 103}));

    sheet->OKPushButton->click();
    // Settle lets the sheet's deletion happen before the pointer is checked.
    Settle();
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(SyncFromFinder, AFailedRunLeavesThePageAsItWas)
{
    ASSERT_TRUE(Start());
    // Nothing listens there.
    Store()->SetPref(QLatin1String(PrefKeys::kWinnableDealServer), QStringLiteral("http://127.0.0.1:1"));
    GameFinderWindow* finder = Finder();
    finder->SetTab(2);
    const QString before = finder->WinnableDealsEditField->toPlainText();
    QTest::mouseClick(finder->SyncButton, Qt::LeftButton);
    QPointer<SyncWindow> sheet = finder->findChild<SyncWindow*>();
    ASSERT_FALSE(sheet.isNull());
    ASSERT_TRUE(WaitUntil([&] { return !sheet || sheet->CurrentPage() != 0; }, 20000));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet->CurrentPage(), 2);
    EXPECT_EQ(finder->WinnableDealsEditField->toPlainText(), before);
    // The failure page's OK button is a different member from the result page's.
    sheet->OKPushButton1->click();
    Settle();
    EXPECT_TRUE(sheet.isNull());
}

} // namespace
