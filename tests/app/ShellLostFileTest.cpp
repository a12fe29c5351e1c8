// The preferences file lost while a game is played: emptied (cut to 0
// bytes, as `: > file` does), removed, a table of it taken away by another
// program, or damaged (cut to its first page, or pages overwritten). The
// player hears once what went, never a database error; the next change, a
// new deal, the save at the window's close and the quit all go on as usual,
// into a file made whole again (the damaged one kept beside it), and the
// next start is no first run.

#include "ShellTestSupport.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/MenuNames.h"
#include "store/StoreTestSupport.h"
#include "windows/play/PlayWindow.h"

#include <QFile>
#include <QtEndian>

#include <functional>
#include <ostream>

namespace {

const QString kLostFileKlondike = QStringLiteral("Klondike Deal 1");
const QString kLostFileFreeCell = QStringLiteral("Free Cell");

struct LostFileCase
{
    const char* name;
    std::function<void(const QString& path)> lose;
    QString told; // the notice's message
};

const LostFileCase kLostFileCases[] = {
    {"emptied",
     [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
     },
     QStringLiteral("Quintell's preferences file was emptied.")},
    {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); },
     QStringLiteral("Quintell's preferences file was removed.")},
    {"a table taken away",
     [](const QString& path) { ASSERT_TRUE(RawDatabase(path).Exec(QStringLiteral("DROP TABLE CardSizes"))); },
     QStringLiteral("Part of Quintell's preferences file was removed.")},
    {"cut to its first 4096 bytes",
     [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.resize(4096));
     },
     QStringLiteral("Quintell's preferences file was damaged.")},
    {"its pages after the first overwritten",
     [](const QString& path) {
         // As another program that writes to it does, its change counter
         // moved on (so that SQLite reads the file again).
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         QByteArray bytes = file.readAll();
         bytes.replace(4096, bytes.size() - 4096, QByteArray(bytes.size() - 4096, '\x5a'));
         const quint32 counter = qFromBigEndian<quint32>(bytes.constData() + 24) + 1;
         qToBigEndian<quint32>(counter, bytes.data() + 24);
         qToBigEndian<quint32>(counter, bytes.data() + 92);
         ASSERT_TRUE(file.seek(0));
         ASSERT_EQ(file.write(bytes), bytes.size());
     },
     QStringLiteral("Quintell's preferences file was damaged.")},
};

void PrintTo(const LostFileCase& lost, std::ostream* out)
{
    *out << lost.name;
}

class ShellLostFile : public ShellTest::Fixture, public ::testing::WithParamInterface<LostFileCase>
{};

TEST_P(ShellLostFile, PlayGoesOnIntoAFileMadeWholeAndThePlayerHearsOnce)
{
    // "Save games: Always": a game given up for another or at the close is
    // saved without a question.
    Prepare({{"RanOnce", "Yes"}, {"SaveGames", 0}, {"CurrentGame", kLostFileKlondike}, {"CardBack", 3}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(kLostFileKlondike, 1234);
    Settle();
    ASSERT_NE(Globals::gTable->mCurrentGame, nullptr);
    Globals::gTable->mCurrentGame->Start();
    mMessages.clear();

    GetParam().lose(DatabasePath());
    MainMenuBar* bar = MainMenuBar::Instance();
    ASSERT_TRUE(bar->Choose(bar->FindItem(MenuNames::kViewMediumCards)));
    Settle();
    EXPECT_EQ(MessageTexts(), QStringList{GetParam().told});
    mMessages.clear();

    // A new deal of the same game counts the one given up; another game
    // saves the game in progress ("Always"), and the close saves that one.
    ASSERT_TRUE(bar->Choose(bar->FindItem(MenuNames::kGameNew)));
    Settle();
    ASSERT_NE(Globals::gTable->mCurrentGame, nullptr);
    const qint32 dealt = Globals::gTable->mCurrentGame->mGameNumber;
    EXPECT_NE(dealt, 1234);
    Globals::gTable->mCurrentGame->Start();
    Globals::gTable->NewGame(kLostFileFreeCell, 7);
    Settle();
    EXPECT_EQ(SavedDeal(kLostFileKlondike), dealt);
    Globals::gTable->mCurrentGame->Start();
    ASSERT_TRUE(Globals::PlayWindowObject()->close());
    Settle();
    EXPECT_EQ(SavedDeal(kLostFileFreeCell), 7);
    ASSERT_TRUE(App::Instance()->Quit());
    App::Shutdown();
    Settle();
    // Only the question before the new deal.
    EXPECT_EQ(MessageTexts(),
              QStringList{QStringLiteral("Are you sure you want to play a new game of Klondike Deal 1?")});

    // The next start finds the player's settings, and the game to resume.
    EXPECT_EQ(Stored(QStringLiteral("RanOnce")), QStringLiteral("Yes"));
    EXPECT_EQ(Stored(QStringLiteral("CardBack")), QStringLiteral("3"));
    EXPECT_EQ(RawDatabase(DatabasePath())
                  .Value(QStringLiteral("SELECT CardSize FROM CardSizes WHERE GameName = ?"), {kLostFileKlondike})
                  .toInt(),
              2);
    EXPECT_EQ(SavedDeal(kLostFileKlondike), dealt);
    EXPECT_EQ(RawDatabase(DatabasePath())
                  .Value(QStringLiteral("SELECT Total FROM Stats WHERE GameName = ?"), {kLostFileKlondike})
                  .toInt(),
              1);
    // A damaged file is kept beside the healed one.
    const bool damaged = GetParam().told.contains(QStringLiteral("damaged"));
    EXPECT_EQ(StoreTest::KeptBeside(DatabasePath()).size(), damaged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Lost, ShellLostFile, ::testing::ValuesIn(kLostFileCases),
                         [](const ::testing::TestParamInfo<LostFileCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
