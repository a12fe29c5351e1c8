// Whole exchanges through the sync sheet against the stand-in deal server:
// the requests it receives, byte for byte, what the store holds afterwards,
// the page the sheet ends on and its text, and whether the finder is told
// to refresh.

#include "support/SheetLog.h"
#include "sync/SyncTestSupport.h"
#include "sync/SyncTexts.h"

#include <QTimer>

namespace {

using namespace SyncTest;

// The count request of each of the six games, in the order the sheet asks them. Underscores in the
// names are sent as %5F.
const QString K1 = CountRequest(QStringLiteral("Klondike_Deal_1"));
const QString K3 = CountRequest(QStringLiteral("Klondike_Deal_3"));
const QString FC = CountRequest(QStringLiteral("Free_Cell"));
const QString SP = CountRequest(QStringLiteral("Spider"));
const QString S1 = CountRequest(QStringLiteral("Spider_One_Suit"));
const QString S2 = CountRequest(QStringLiteral("Spider_Two_Suits"));

// For example, SpiderPage(3) is "page GameName=Spider&StartID=3". Spider has no underscore, so it
// gets no %5F.
QString SpiderPage(int startID)
{
    return QStringLiteral("page GameName=Spider&StartID=%1").arg(startID);
}

// With --page-size 2, these five deals get server IDs 1 to 5 and are fetched from StartID 1, 3 and
// 5. The run then asks from 6, and that page brings nothing, which ends the game.
const QString kFiveSpiderDeals = QStringLiteral("Spider 100 200 300 400 500\n");
const QStringList kPagesOfTwo{QStringLiteral("--page-size"), QStringLiteral("2")};

QString Result(const char* lines)
{
    return QStringLiteral("All games synced.\n\n") + QString::fromLatin1(lines);
}

void Queue(SyncFixture& f, const QString& game, std::initializer_list<qint32> numbers)
{
    for (qint32 n : numbers)
        ASSERT_TRUE(f.Store()->AddUnsyncedWinnableGame(game, n));
}

// The first Spider page is stored, the second one is refused: what stays.
void FirstSpiderPageOnly(SyncFixture& f)
{
    // Each entry is "deal:won flag". Only deals 100 and 200 of the first page are listed, and the
    // highest ID held is 2, the last ID of that page.
    EXPECT_EQ(f.Listed(QStringLiteral("Spider")), (QStringList{"100:0", "200:0"}));
    EXPECT_EQ(f.HighestServerID(QStringLiteral("Spider")).toString(), QStringLiteral("2"));
}

// The reply time limit of the cases with a silent server: short, yet long
// enough for the answered requests before it on a busy machine.
constexpr int kSilentReplyMs = 1500;

// The requests stop at the failing second Spider page, so S1 and S2 are never asked once a page
// fails.
const QStringList kUpToSecondSpiderPage{K1, K3, FC, SP, SpiderPage(1), SpiderPage(3)};

// mBefore runs after the server has started and the time limits are set, right before the sheet.
// mCheck runs after the sheet has ended. mRefreshed says whether the finder got exactly one
// refresh. mReplyMs is the reply limit of the run.
struct RunCase
{
    const char* mName;
    QString mSeed;
    QStringList mServerArgs;
    std::function<void(SyncFixture&)> mBefore;
    int mPage; // 1 result, 2 error
    QString mText;
    QStringList mRequests;
    bool mRefreshed;
    std::function<void(SyncFixture&)> mCheck;
    int mReplyMs = 5000;
};

// The rules read "<kind>:<nth of that kind, or *>:<action>". For example, "count:3:status=503"
// answers the third count request, FC in CountFailsAfterAnUpload, with status 503.
QStringList Fault(const char* rule)
{
    return {QStringLiteral("--fault"), QString::fromUtf8(rule)};
}

// A malformed second Spider page: an error, and only the first page stays.
RunCase BadSecondPage(const char* name, const char* rule)
{
    // clang-format off
    return {name,
            kFiveSpiderDeals,
            kPagesOfTwo + Fault(rule),
            {},
            2,
            kErrorUnknown,
            kUpToSecondSpiderPage,
            true,
            FirstSpiderPageOnly};
    // clang-format on
}

// clang-format off
const RunCase kCases[] = {
    {"NothingQueuedNothingNew", QString(), {}, {}, 1, Result("No new winnable deals available."),
     {K1, K3, FC, SP, S1, S2}, false,
     [](SyncFixture& f) {
         // Every count is 0, so no page and no upload is asked. Nothing is listed, no game gets a
         // server ID, and the finder is not refreshed.
         for (const QString& game : kGames) {
             EXPECT_TRUE(f.Listed(game).isEmpty()) << game.toStdString();
             EXPECT_FALSE(f.HighestServerID(game).isValid()) << game.toStdString();
         }
     }},

    {"UploadAndSeveralPages", kFiveSpiderDeals, kPagesOfTwo,
     [](SyncFixture& f) {
         // The queued upload is sent right after K3 and before the Free Cell count, so a game
         // sends its queue before asking for new deals. Its body "17%2C420" is the comma-separated
         // list, encoded.
         Queue(f, QStringLiteral("Free Cell"), {17, 420});
         // Already listed unwon: the upload makes it won.
         ASSERT_TRUE(f.Store()->AddWinnableGames(QStringLiteral("Free Cell"), {17}));
     },
     1, Result("2 deals sent.\n\n5 deals received."),
     {K1, K3, QStringLiteral("upload GameName=Free%5FCell&GameNumbers=17%2C420"), FC, SP, SpiderPage(1),
      SpiderPage(3), SpiderPage(5), SpiderPage(6), S1, S2},
     true,
     [](SyncFixture& f) {
         // Both uploaded deals are now won and the queue is empty, and "2 deals sent" counts 17
         // although it was already listed. Free Cell has no server ID because an upload brings
         // none. Spider holds ID 5, the last deal of its last page.
         EXPECT_EQ(f.Listed(QStringLiteral("Free Cell")), (QStringList{"17:1", "420:1"}));
         EXPECT_TRUE(f.Store()->GetUnsyncedWinnableGames(QStringLiteral("Free Cell")).Value().isEmpty());
         EXPECT_EQ(f.Listed(QStringLiteral("Spider")), (QStringList{"100:0", "200:0", "300:0", "400:0", "500:0"}));
         EXPECT_EQ(f.HighestServerID(QStringLiteral("Spider")).toString(), QStringLiteral("5"));
         EXPECT_FALSE(f.HighestServerID(QStringLiteral("Free Cell")).isValid());
     }},

    {"OneDealEachWay", QStringLiteral("Spider_One_Suit 77\n"), {},
     [](SyncFixture& f) { Queue(f, QStringLiteral("Spider One Suit"), {5}); }, 1,
     Result("1 deal sent.\n\n1 deal received."),
     {K1, K3, FC, SP, QStringLiteral("upload GameName=Spider%5FOne%5FSuit&GameNumbers=5"), S1,
      QStringLiteral("page GameName=Spider%5FOne%5FSuit&StartID=1"),
      QStringLiteral("page GameName=Spider%5FOne%5FSuit&StartID=2"), S2},
     true,
     [](SyncFixture& f) {
         // The own deal 5 is stored won and the received 77 unwon. The one-deal page at StartID 1
         // is followed by an empty one at 2, which leaves the highest ID at 1.
         EXPECT_EQ(f.Listed(QStringLiteral("Spider One Suit")), (QStringList{"5:1", "77:0"}));
         EXPECT_EQ(f.HighestServerID(QStringLiteral("Spider One Suit")).toString(), QStringLiteral("1"));
     }},

    {"ListedDealsKeepTheirWonState", kFiveSpiderDeals, kPagesOfTwo,
     [](SyncFixture& f) { ASSERT_TRUE(f.Store()->AddWinnableGame(QStringLiteral("Spider"), 200, 1)); }, 1,
     Result("0 deals sent.\n\n5 deals received."),
     {K1, K3, FC, SP, SpiderPage(1), SpiderPage(3), SpiderPage(5), SpiderPage(6), S1, S2}, true,
     [](SyncFixture& f) {
         // Deal 200 was already won and keeps its won flag although the server sends it again as a
         // new deal.
         EXPECT_EQ(f.Listed(QStringLiteral("Spider")), (QStringList{"100:0", "200:1", "300:0", "400:0", "500:0"}));
     }},

    {"MoreDealsThanAnnounced", QStringLiteral("Spider_Two_Suits 1 2 3 4 5\n"),
     kPagesOfTwo + Fault("count:6:body=2"), {}, 1, Result("0 deals sent.\n\n5 deals received."),
     {K1, K3, FC, SP, S1, S2, QStringLiteral("page GameName=Spider%5FTwo%5FSuits&StartID=1"),
      QStringLiteral("page GameName=Spider%5FTwo%5FSuits&StartID=3"),
      QStringLiteral("page GameName=Spider%5FTwo%5FSuits&StartID=5"),
      QStringLiteral("page GameName=Spider%5FTwo%5FSuits&StartID=6")},
     true,
     [](SyncFixture& f) {
         // The number bar's maximum grew with the deals: value 5 of 5.
         EXPECT_EQ(f.mLastNumberBar, std::make_pair(5, 5));
         // The count says 2, but the pages bring all 5, and all 5 are stored. The Spider Two Suits
         // pages follow S2 because that game's count comes last.
         EXPECT_EQ(f.Listed(QStringLiteral("Spider Two Suits")).size(), 5);
     }},

    {"RepliesWithoutLength", kFiveSpiderDeals, kPagesOfTwo + Fault("any:*:nolength"), {}, 1,
     Result("0 deals sent.\n\n5 deals received."),
     {K1, K3, FC, SP, SpiderPage(1), SpiderPage(3), SpiderPage(5), SpiderPage(6), S1, S2}, true,
     [](SyncFixture& f) { EXPECT_EQ(f.Listed(QStringLiteral("Spider")).size(), 5); }},

    // ---- an upload counts only when it was accepted ---------------------------
    {"UploadAnsweredWithErrorPage", QString(), Fault("upload:1:status=500"),
     [](SyncFixture& f) { Queue(f, QStringLiteral("Free Cell"), {17, 420}); }, 2, kErrorUnknown,
     {K1, K3, QStringLiteral("upload GameName=Free%5FCell&GameNumbers=17%2C420")}, false,
     [](SyncFixture& f) {
         // A refused upload leaves the queue as it was and lists nothing. The run stops before FC,
         // and the finder is not refreshed.
         EXPECT_EQ(f.Store()->GetUnsyncedWinnableGames(QStringLiteral("Free Cell")), (QList<qint32>{17, 420}));
         EXPECT_TRUE(f.Listed(QStringLiteral("Free Cell")).isEmpty());
     }},

    {"UploadConnectionClosedWithoutReply", QString(), Fault("upload:1:vanish"),
     [](SyncFixture& f) { Queue(f, QStringLiteral("Free Cell"), {17, 420}); }, 2, kErrorLost,
     {K1, K3, QStringLiteral("upload GameName=Free%5FCell&GameNumbers=17%2C420")}, false,
     [](SyncFixture& f) {
         // The connection closes with no reply, which is a lost connection rather than an unknown
         // error; the queue still stays.
         EXPECT_EQ(f.Store()->GetUnsyncedWinnableGames(QStringLiteral("Free Cell")), (QList<qint32>{17, 420}));
         EXPECT_TRUE(f.Listed(QStringLiteral("Free Cell")).isEmpty());
     }},

    {"UploadReplyCutShort", QString(), Fault("upload:1:cut"),
     [](SyncFixture& f) { Queue(f, QStringLiteral("Free Cell"), {17}); }, 2, kErrorLost,
     {K1, K3, QStringLiteral("upload GameName=Free%5FCell&GameNumbers=17")}, false,
     [](SyncFixture& f) {
         // A reply cut short also counts as not accepted, so 17 stays queued.
         EXPECT_EQ(f.Store()->GetUnsyncedWinnableGames(QStringLiteral("Free Cell")), (QList<qint32>{17}));
     }},

    // ---- a count must be a number in a successful reply -----------------------
    {"CountAnsweredWithErrorPage", QString(), Fault("count:1:status=500"), {}, 2, kErrorUnknown, {K1}, false, {}},
    {"CountThatIsNoNumber", QString(), Fault("count:1:body=Service busy"), {}, 2, kErrorUnknown, {K1}, false, {}},
    {"CountServerSilent", QString(), Fault("count:1:silent"), {}, 2, kErrorLost, {K1}, false, {}, kSilentReplyMs},

    {"CountFailsAfterAnUpload", QString(), Fault("count:3:status=503"),
     [](SyncFixture& f) { Queue(f, QStringLiteral("Free Cell"), {17}); }, 2, kErrorUnknown,
     {K1, K3, QStringLiteral("upload GameName=Free%5FCell&GameNumbers=17"), FC}, true,
     [](SyncFixture& f) {
         // The upload before the failing FC count was accepted and stays done: 17 is won and its
         // queue is empty. Because the store changed, the finder is still refreshed once.
         EXPECT_EQ(f.Listed(QStringLiteral("Free Cell")), (QStringList{"17:1"}));
         EXPECT_TRUE(f.Store()->GetUnsyncedWinnableGames(QStringLiteral("Free Cell")).Value().isEmpty());
     }},

    // ---- a page is stored whole or not at all ---------------------------------
    BadSecondPage("PageOfTwoLines", "page:2:body=OK\\n9"),
    BadSecondPage("PageWithEmptyDealLine", "page:2:body=OK\\n4\\n"),
    BadSecondPage("PageRepeatingTheHeldID", "page:2:body=OK\\n2\\n300,400"),
    BadSecondPage("PageBelowTheHeldID", "page:2:body=OK\\n1\\n300"),
    BadSecondPage("PageWithIDAtTheLimit", "page:2:body=OK\\n2147483647\\n300"),
    BadSecondPage("PageWithDealZero", "page:2:body=OK\\n4\\n300,0"),
    BadSecondPage("PageWithNegativeDeal", "page:2:body=OK\\n4\\n300,-400"),
    BadSecondPage("PageWithDealTooLarge", "page:2:body=OK\\n4\\n300,1000000000"),
    BadSecondPage("PageWithTextForADeal", "page:2:body=OK\\n4\\n300,4x0"),
    BadSecondPage("PageAnsweredWithErrorPage", "page:2:status=500"),
    {"PageCutShort", kFiveSpiderDeals, kPagesOfTwo + Fault("page:2:cut"), {}, 2, kErrorLost, kUpToSecondSpiderPage,
     true, FirstSpiderPageOnly},
    {"PageServerSilent", QStringLiteral("Klondike_Deal_1 11 12 13\n"), kPagesOfTwo + Fault("page:2:silent"), {}, 2,
     kErrorLost,
     {K1, QStringLiteral("page GameName=Klondike%5FDeal%5F1&StartID=1"),
      QStringLiteral("page GameName=Klondike%5FDeal%5F1&StartID=3")},
     true,
     [](SyncFixture& f) {
         // Three deals in pages of two: the first page stores 11 and 12 with ID 2. The silent
         // second page ends in kErrorLost after the short reply limit of this case, and what was
         // stored stays.
         EXPECT_EQ(f.Listed(QStringLiteral("Klondike Deal 1")), (QStringList{"11:0", "12:0"}));
         EXPECT_EQ(f.HighestServerID(QStringLiteral("Klondike Deal 1")).toString(), QStringLiteral("2"));
     },
     kSilentReplyMs},

    {"StoreFailsOnAPage", kFiveSpiderDeals, kPagesOfTwo,
     [](SyncFixture& f) {
         // A trigger on the store's own file aborts the insert of deal 400, which comes on the
         // second Spider page together with 300.
         RawDatabase raw(f.mDir.filePath(PrefsDatabaseClass::FileName()));
         raw.Exec(QStringLiteral("CREATE TRIGGER FailDeal BEFORE INSERT ON WinnableGames "
                                 "WHEN NEW.GameNumber = 400 BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
     },
     2, kErrorStore, kUpToSecondSpiderPage, true,
     [](SyncFixture& f) {
         // 300 came with 400 on the same page: neither stays, nor the page's ID.
         FirstSpiderPageOnly(f);
         // The store reports the failed statement once, for the shell to tell.
         StoreTest::ExpectOneStatementReport(f.mMessages, QStringLiteral("1811"), QStringLiteral("disk is full"));
     }},

    // ---- the server goes away -------------------------------------------------
    {"ServerGoneBeforeTheThirdGame", QStringLiteral("Klondike_Deal_1 11 12\n"), Fault("count:2:quit-after"), {}, 2,
     kErrorCannotConnect,
     {K1, QStringLiteral("page GameName=Klondike%5FDeal%5F1&StartID=1"),
      QStringLiteral("page GameName=Klondike%5FDeal%5F1&StartID=3"), K3},
     true,
     [](SyncFixture& f) {
         // The server quits after answering K3, so FC cannot connect. The Klondike Deal 1 pages
         // stored before that stay, and the finder is refreshed.
         EXPECT_EQ(f.Listed(QStringLiteral("Klondike Deal 1")), (QStringList{"11:0", "12:0"}));
         EXPECT_EQ(f.HighestServerID(QStringLiteral("Klondike Deal 1")).toString(), QStringLiteral("2"));
     }},
    {"NoServerAtTheAddress", QString(), {},
     [](SyncFixture& f) {
         // Set in mBefore, which runs after StartServer, so this address is the one the sheet
         // uses. The run fails before any request reaches the started server.
         f.Store()->SetPref(QLatin1String(PrefKeys::kWinnableDealServer), QStringLiteral("http://127.0.0.1:1"));
     },
     2, kErrorCannotConnect, {}, false, {}},
};
// clang-format on

class SyncRunTest : public SyncFixture, public ::testing::WithParamInterface<RunCase>
{};

TEST_P(SyncRunTest, Run)
{
    const RunCase& c = GetParam();
    StartServer(c.mSeed, c.mServerArgs);
    // The first limit stays at 5000 ms for every case. The reply limit is 5000 ms unless a
    // silent-server case shortens it.
    HTTPSocket::SetTimeLimits({5000, c.mReplyMs});
    if (c.mBefore)
        c.mBefore(*this);
    const Outcome outcome = RunSheet();
    EXPECT_EQ(outcome.mPage, c.mPage);
    // Compared as std::string so that gtest prints both texts when they differ.
    EXPECT_EQ(outcome.mText.toStdString(), c.mText.toStdString());
    EXPECT_EQ(mServer.Requests(), c.mRequests);
    EXPECT_EQ(mRefreshes, c.mRefreshed ? 1 : 0);
    if (c.mCheck)
        c.mCheck(*this);
    // A case that expects a store report takes it in its check, as StoreFailsOnAPage does, so
    // anything left here is unexpected.
    EXPECT_TRUE(mMessages.Take().isEmpty());
    EXPECT_TRUE(mMessages.TakeReports().isEmpty());
}

// gtest takes each mName as the test's name, so the names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(AgainstStandIn, SyncRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.mName); });

// ---- runs that need a hand during the run -------------------------------------

using SyncSheetTest = SyncFixture;

TEST_F(SyncSheetTest, RequestHeadersAsTheServerSawThem)
{
    StartServer(QString());
    RunSheet();
    // The server keeps the headers in name order, not in the order written, with Host last. The
    // length 38 is "GameName=Klondike%5FDeal%5F1" (28) plus "&StartID=1" (10).
    EXPECT_EQ(mServer.Headers(0), QStringLiteral("Accept: */*\n"
                                                 "Accept-Language: en\n"
                                                 "Content-length: 38\n"
                                                 "Content-type: application/x-www-form-urlencoded\n"
                                                 "Host: 127.0.0.1:%1\n")
                                      .arg(mServer.Port()));
}

// Another program holds the file past the wait as the exchange runs: what a
// request needs cannot be read (the queue to upload, or the last deal
// received of the game), so nothing is asked of the service - never every
// deal again from the first - and the sheet says why. Nothing is lost: the
// next run, with the file free, asks as it should.
TEST_F(SyncSheetTest, AFileThatCannotBeReadStopsTheRunBeforeItsRequest)
{
    // Shortens the store's wait for a locked file to 100 ms, so the run gives up quickly while the
    // other connection holds its lock.
    StoreTest::LockWait wait(100);
    StartServer(kFiveSpiderDeals);
    const QString path = mDir.filePath(PrefsDatabaseClass::FileName());
    // The first round reads nothing ahead. The second reads every game's queue before the lock is
    // taken, so the read that fails is a later one.
    for (const bool queuesRead : {false, true}) {
        SCOPED_TRACE(queuesRead ? "the queues read before" : "nothing read before");
        if (queuesRead) {
            for (const QString& game : kGames)
                ASSERT_TRUE(Store()->GetUnsyncedWinnableGames(game).IsRead());
        }
        // A second connection holds an exclusive transaction on the store's file. Resetting it
        // closes that connection and releases the lock before the reports are checked.
        auto other = std::make_unique<RawDatabase>(path);
        ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
        Store()->NewAction();
        const Outcome outcome = RunSheet();
        EXPECT_EQ(outcome.mPage, 2);
        EXPECT_EQ(outcome.mText, SyncTexts::ErrorText(SyncTexts::kErrorStoreRead));
        EXPECT_TRUE(mServer.Requests().isEmpty()) << mServer.Requests().join(" | ").toStdString();
        other.reset();
        // The sheet says why; the store tells once a run that the wait ran
        // out, and what that means for the rest of the run.
        const QList<StoreReport> reports = mMessages.TakeReports();
        if (!queuesRead) {
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::Waited);
        } else {
            EXPECT_TRUE(reports.isEmpty());
        }
    }
    // With the file free again, the run asks Spider from StartID 1, because neither locked round
    // stored an ID.
    Store()->NewAction();
    EXPECT_EQ(RunSheet().mText, Result("0 deals sent.\n\n5 deals received."));
    EXPECT_TRUE(mServer.Requests().contains(SpiderPage(1))) << "not asked from the first deal";
}

TEST_F(SyncSheetTest, SecondRunAsksFromTheRightIDs)
{
    // With --publish-uploads, an uploaded deal is listed by the server under the next ID, so deal
    // 900 comes back as ID 6.
    StartServer(kFiveSpiderDeals, kPagesOfTwo + QStringList{QStringLiteral("--publish-uploads")});
    EXPECT_EQ(RunSheet().mText, Result("0 deals sent.\n\n5 deals received."));
    // A deal won since then is uploaded, and the service lists it from then on.
    ASSERT_TRUE(Store()->AddUnsyncedWinnableGame(QStringLiteral("Spider"), 900));
    EXPECT_EQ(RunSheet().mText, Result("1 deal sent.\n\n1 deal received."));
    // The first run made 10 requests: six counts and four Spider pages. The second run makes 9, so
    // its requests start at 10 and the third run's at 19.
    const QStringList requests = mServer.Requests().mid(10);
    EXPECT_EQ(requests, (QStringList{K1, K3, FC, QStringLiteral("upload GameName=Spider&GameNumbers=900"),
                                     CountRequest(QStringLiteral("Spider"), 6), SpiderPage(6), SpiderPage(7), S1, S2}));
    // Deal 900 is both sent and received back, yet it stays won and is listed once, and Spider's
    // highest ID moves from 5 to 6.
    EXPECT_EQ(Listed(QStringLiteral("Spider")), (QStringList{"100:0", "200:0", "300:0", "400:0", "500:0", "900:1"}));
    EXPECT_EQ(HighestServerID(QStringLiteral("Spider")).toString(), QStringLiteral("6"));
    // A third run: nothing new, asked from after the last page.
    EXPECT_EQ(RunSheet().mText, Result("No new winnable deals available."));
    EXPECT_EQ(mServer.Requests().mid(19), (QStringList{K1, K3, FC, CountRequest(QStringLiteral("Spider"), 7), S1, S2}));
}

TEST_F(SyncSheetTest, ShowsEachGameInListOrder)
{
    // The 40 ms delay on every reply keeps each game on the sheet long enough for the 5 ms poll to
    // see it.
    StartServer(QString(), Fault("any:*:delay=40"));
    QPointer<SyncWindow> sheet = StartSheet();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(350, 190));
    EXPECT_EQ(sheet->GameSyncProgressBar->maximum(), 6);
    QStringList seen;
    // Looks only while the sheet exists and shows the running page 0. A step is recorded only when
    // it differs from the last one, so each game appears once.
    auto look = [&] {
        if (!sheet || sheet->CurrentPage() != 0)
            return;
        const QString step = QStringLiteral("%1 %2 %3")
                                 .arg(sheet->GameNameStaticText->text())
                                 .arg(sheet->GameSyncProgressBar->value())
                                 .arg(sheet->GameNumberStaticText->text());
        if (seen.isEmpty() || seen.last() != step)
            seen << step;
    };
    look();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, look);
    poll.start(5);
    ASSERT_TRUE(WaitForEnd(sheet));
    const QString syncing = SyncTexts::SyncingText();
    EXPECT_EQ(seen,
              (QStringList{"Klondike Deal 1 1 " + syncing, "Klondike Deal 3 2 " + syncing, "Free Cell 3 " + syncing,
                           "Spider 4 " + syncing, "Spider One Suit 5 " + syncing, "Spider Two Suits 6 " + syncing}));
}

// Waits until the sheet's step line reads text and the server has had
// `requests` requests.
bool WaitForStep(SyncFixture& f, const QPointer<SyncWindow>& sheet, const QString& text, int requests)
{
    // It waits for both the step text and the number of requests received, so the test acts only
    // once the server holds the request the sheet is showing.
    return WaitUntil(
        [&] { return sheet && sheet->GameNumberStaticText->text() == text && f.mServer.Requests().size() == requests; },
        10000);
}

TEST_F(SyncSheetTest, CancelDuringTheUploadKeepsTheQueue)
{
    StartServer(QString(), Fault("upload:1:silent"));
    Queue(*this, QStringLiteral("Free Cell"), {17});
    QPointer<SyncWindow> sheet = StartSheet();
    ASSERT_TRUE(WaitForStep(*this, sheet, SyncTexts::SendingText(1), 3));
    EXPECT_EQ(sheet->GameNumberStaticText->text(), QStringLiteral("Sending 1 deal") + QChar(0x2026));
    // A maximum of 0 makes the number bar a busy indicator, because an upload has no count to
    // show.
    EXPECT_EQ(sheet->NumberSyncProgressBar->maximum(), 0);
    sheet->CancelPushButton->click();
    // The sheet is deleted through deferred deletion; sending those events here makes the QPointer
    // null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    // This gives a late reply or event 100 ms to show up; no further request may come.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(mServer.Requests(), (QStringList{K1, K3, QStringLiteral("upload GameName=Free%5FCell&GameNumbers=17")}));
    EXPECT_EQ(Store()->GetUnsyncedWinnableGames(QStringLiteral("Free Cell")), (QList<qint32>{17}));
    EXPECT_TRUE(Listed(QStringLiteral("Free Cell")).isEmpty());
    EXPECT_EQ(mRefreshes, 0);
}

TEST_F(SyncSheetTest, EscapeDuringAPageCancelsAndRefreshesWhatWasStored)
{
    StartServer(kFiveSpiderDeals, kPagesOfTwo + Fault("page:2:silent"));
    QPointer<SyncWindow> sheet = StartSheet();
    ASSERT_TRUE(WaitForStep(*this, sheet, SyncTexts::RetrievingText(5), 6));
    // The first page has stored 2 of the 5 announced deals when the second page goes silent.
    EXPECT_EQ(sheet->NumberSyncProgressBar->value(), 2);
    EXPECT_EQ(sheet->NumberSyncProgressBar->maximum(), 5);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(mServer.Requests(), kUpToSecondSpiderPage);
    FirstSpiderPageOnly(*this);
    // Escape cancels the run, yet the first page stays stored, so the finder is refreshed once.
    EXPECT_EQ(mRefreshes, 1);
}

TEST_F(SyncSheetTest, StepLineForOneNewDealIsSingular)
{
    StartServer(QStringLiteral("Klondike_Deal_1 8\n"), Fault("page:1:silent"));
    QPointer<SyncWindow> sheet = StartSheet();
    ASSERT_TRUE(WaitForStep(*this, sheet, SyncTexts::RetrievingText(1), 2));
    EXPECT_EQ(sheet->GameNumberStaticText->text(), QStringLiteral("Retrieving 1 deal") + QChar(0x2026));
    // Cancelled so that the silent page does not keep the run going past the test.
    sheet->CancelPushButton->click();
}

TEST_F(SyncSheetTest, WinQueuedDuringTheUploadStaysQueued)
{
    StartServer(QString(), Fault("upload:1:delay=300"));
    Queue(*this, QStringLiteral("Free Cell"), {17});
    QPointer<SyncWindow> sheet = StartSheet();
    ASSERT_TRUE(
        WaitUntil([&] { return sheet && sheet->GameNumberStaticText->text() == SyncTexts::SendingText(1); }, 10000));
    // The player wins another Free Cell deal while the upload is under way.
    ASSERT_TRUE(Store()->AddUnsyncedWinnableGame(QStringLiteral("Free Cell"), 99));
    ASSERT_TRUE(WaitForEnd(sheet));
    EXPECT_EQ(sheet->SyncResultStaticText->text(), Result("1 deal sent.\n\n0 deals received."));
    EXPECT_EQ(Store()->GetUnsyncedWinnableGames(QStringLiteral("Free Cell")), (QList<qint32>{99}));
    EXPECT_EQ(Listed(QStringLiteral("Free Cell")), (QStringList{"17:1"}));
    EXPECT_EQ(mRefreshes, 1);
}

TEST_F(SyncSheetTest, FinderClosingEndsTheRun)
{
    StartServer(QStringLiteral("Klondike_Deal_1 8\n"), Fault("page:1:silent"));
    QPointer<SyncWindow> sheet = StartSheet();
    ASSERT_TRUE(WaitForStep(*this, sheet, SyncTexts::RetrievingText(1), 2));
    // Closing the finder ends the sheet with it. Only K1 and the silent page were asked, nothing
    // was stored, and no refresh is asked.
    mFinder->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(mServer.Requests().size(), 2);
    EXPECT_EQ(mRefreshes, 0);
}

TEST_F(SyncSheetTest, FinderDestroyedDuringARequest)
{
    StartServer(kFiveSpiderDeals, kPagesOfTwo + Fault("page:2:delay=200"));
    QPointer<SyncWindow> sheet = StartSheet();
    ASSERT_TRUE(WaitForStep(*this, sheet, SyncTexts::RetrievingText(5), 6));
    // Destroying the finder destroys the sheet at once, with no deferred deletion to wait for. The
    // page arriving 200 ms later stores nothing, and no refresh is asked.
    mFinder.reset();
    EXPECT_TRUE(sheet.isNull());
    WaitUntil([] { return false; }, 400); // the reply arrives to nobody
    EXPECT_EQ(mServer.Requests(), kUpToSecondSpiderPage);
    FirstSpiderPageOnly(*this);
    EXPECT_EQ(mRefreshes, 0);
}

// The diagnostic log names the sheet when it comes up, and the page it ends
// on with what that page says.
TEST_F(SyncSheetTest, TheLogNamesTheSheetAndThePageItEndsOn)
{
    // Collects the sheet log lines for as long as it is in scope. The page texts span several
    // lines, so the log holds them simplified.
    SheetLog log;
    StartServer(QStringLiteral("Spider 100\n"));
    const Outcome result = RunSheet();
    ASSERT_EQ(result.mPage, 1);
    EXPECT_EQ(log.Lines(), (QStringList{QStringLiteral("sheet up: Syncing with server"),
                                        QStringLiteral("sheet up: Sync Complete: ") + result.mText.simplified()}));
    EXPECT_TRUE(log.Lines().value(1).contains(QStringLiteral("1 deal received.")));

    // Port 1 makes the second run end on the error page, whose log line comes last.
    Store()->SetPref(QLatin1String(PrefKeys::kWinnableDealServer), QStringLiteral("http://127.0.0.1:1"));
    const Outcome error = RunSheet();
    ASSERT_EQ(error.mPage, 2);
    ASSERT_FALSE(log.Lines().isEmpty());
    EXPECT_EQ(log.Lines().last(), QStringLiteral("sheet up: Sync Error: ") + error.mText.simplified());
}

TEST_F(SyncSheetTest, EscapeOnTheResultPageIsOK)
{
    StartServer(QString());
    QPointer<SyncWindow> sheet = StartSheet();
    ASSERT_TRUE(WaitForEnd(sheet));
    ASSERT_EQ(sheet->CurrentPage(), 1);
    // Escape on the result page closes the sheet as OK does; the run had asked only the six
    // counts.
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(mServer.Requests().size(), 6);
}

} // namespace
