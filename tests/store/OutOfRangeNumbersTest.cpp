// Numbers in the file that no integer of the program can hold (another
// program, or a damaged row, stored them): every reader of an integer takes
// one for a bad value, as it takes a text that holds no number, and never
// casts it out of range (the sanitizer build runs this too).
#include "StoreTestSupport.h"

#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"
#include "store/WindowFramePrefs.h"

#include <functional>
#include <limits>

using namespace StoreTest;

namespace {

class OutOfRangeNumbers : public GlobalStoreFixture
{};

// One reader of an integer the file holds: where the stored value goes, and
// what the program reads from it (nullopt: the row is not taken at all).
struct Reader
{
    const char* name;
    const char* store; // the statement that puts the value (bound once or twice) in place
    std::function<std::optional<qint64>(PrefsDatabaseClass&)> read;
    std::optional<qint64> badValue; // what a value that holds no integer reads as
};

std::optional<qint64> PrefAsInteger(PrefsDatabaseClass& db, const char* key)
{
    const QVariant stored = db.GetPref(QLatin1String(key)).ValueOr(QVariant());
    // Two fallbacks tell a number from none, as the readers do.
    const qint32 number = PrefsDatabaseClass::PrefToInteger(stored, -1);
    if (number != PrefsDatabaseClass::PrefToInteger(stored, -2))
        return std::nullopt;
    return number;
}

// A field of Spider's saved game as read; nullopt for none.
template <typename Field>
std::optional<qint64> SavedGameField(PrefsDatabaseClass& db, Field SavedGameRow::*field)
{
    const std::optional<SavedGameRow> saved = db.GetSaveGame("Spider").Value();
    return saved ? std::optional<qint64>((*saved).*field) : std::nullopt;
}

TEST_F(OutOfRangeNumbers, EveryReaderOfAnIntegerTakesOneOutOfRangeForABadValue)
{
    const QList<Reader> readers = {
        {"a typed preference (CardBack)", "INSERT INTO Prefs (PrefName, PrefValue) VALUES ('CardBack', ?)",
         [](PrefsDatabaseClass&) -> std::optional<qint64> {
             GlobalPrefsClass prefs;
             prefs.LoadPrefs();
             return prefs.GetCardBack();
         },
         0},
        {"the finder's tab", "INSERT INTO Prefs (PrefName, PrefValue) VALUES ('GameFinderWindowTabIndex', ?)",
         [](PrefsDatabaseClass& db) { return PrefAsInteger(db, PrefKeys::kGameFinderWindowTabIndex); }, std::nullopt},
        {"a deal list's last server ID", "INSERT INTO Prefs (PrefName, PrefValue) VALUES ('HighestServerID-Spider', ?)",
         [](PrefsDatabaseClass& db) { return PrefAsInteger(db, "HighestServerID-Spider"); }, std::nullopt},
        {"a window's place", "INSERT INTO Prefs (PrefName, PrefValue) VALUES ('PlayWindowPosX', ?)",
         [](PrefsDatabaseClass&) -> std::optional<qint64> {
             const std::optional<int> value =
                 WindowFramePrefs::ReadInteger(PrefKeys::kPlayWindowPosX).ValueOr(std::nullopt);
             return value ? std::optional<qint64>(*value) : std::nullopt;
         },
         std::nullopt},
        {"a statistics column", "INSERT INTO Stats (GameName, Total, Wins) VALUES ('Spider', 3, ?)",
         [](PrefsDatabaseClass& db) -> std::optional<qint64> { return db.GetStats("Spider").Value().mWins; }, 0},
        {"a card size", "INSERT INTO CardSizes (GameName, CardSize) VALUES ('Spider', ?)",
         [](PrefsDatabaseClass& db) -> std::optional<qint64> { return db.GetCardSize("Spider").Value(); }, 0},
        {"a saved game's number",
         "INSERT INTO SaveGame (GameName, GameData, GameNumber, IsWinnable) VALUES ('Spider', 'AAEC', ?, 0)",
         [](PrefsDatabaseClass& db) { return SavedGameField(db, &SavedGameRow::number); }, 0},
        {"whether a saved game is winnable",
         "INSERT INTO SaveGame (GameName, GameData, GameNumber, IsWinnable) VALUES ('Spider', 'AAEC', 5, ?)",
         [](PrefsDatabaseClass& db) { return SavedGameField(db, &SavedGameRow::winnable); }, 0},
        {"a winnable deal's number", "INSERT INTO WinnableGames (GameName, GameNumber, IsWon) VALUES ('Spider', ?, 0)",
         [](PrefsDatabaseClass& db) -> std::optional<qint64> {
             const QList<qint32> deals = db.GetWinnableGames("Spider").Value();
             if (deals.isEmpty())
                 return std::nullopt;
             return deals.first();
         },
         std::nullopt},
        {"whether a winnable deal is won",
         "INSERT INTO WinnableGames (GameName, GameNumber, IsWon) VALUES ('Spider', 77, ?)",
         [](PrefsDatabaseClass& db) -> std::optional<qint64> { return db.GetWinnableGameWonCount("Spider").Value(); },
         0},
    };
    const double kBeyond = 9.3e18; // beyond even a 64-bit integer
    const QList<QVariant> outOfRange = {
        1e300,
        -1e300,
        kBeyond,
        -kBeyond,
        2147483648.0,
        -2147483649.0,
        1.5,
        QStringLiteral("1e300"),
        QStringLiteral("-1e300"),
        QStringLiteral("9.3e18"),
        QStringLiteral("9300000000000000000"),
        QStringLiteral("2147483648"),
    };

    RawDatabase raw(Path());
    const auto clear = [&raw] {
        for (const char* table : {"Prefs", "Stats", "CardSizes", "SaveGame", "WinnableGames"})
            raw.Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    };
    for (const Reader& reader : readers) {
        // A number in range reads as itself: the road is the one tested.
        clear();
        ASSERT_TRUE(raw.Exec(QLatin1String(reader.store), {1}));
        EXPECT_EQ(reader.read(Db()), 1) << reader.name;
        for (const QVariant& stored : outOfRange) {
            SCOPED_TRACE(std::string(reader.name) + " holding " + stored.toString().toStdString() + " ("
                         + stored.typeName() + ")");
            clear();
            ASSERT_TRUE(raw.Exec(QLatin1String(reader.store), {stored}));
            EXPECT_EQ(reader.read(Db()), reader.badValue);
        }
    }
    // Nothing was told: a bad value is no problem of the file's.
    EXPECT_TRUE(mMessages.Reports().isEmpty());
}

TEST(PrefConversions, NumbersOutsideTheIntegersGiveTheFallback)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const QVariant& value : {QVariant(1e300), QVariant(-1e300), QVariant(9.3e18), QVariant(nan),
                                  QVariant(infinity), QVariant(-infinity), QVariant(2147483648.0), QVariant(0.5)}) {
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(value, -1), -1);
        EXPECT_EQ(PrefsDatabaseClass::PrefToBoolean(value, true), true);
        EXPECT_EQ(PrefsDatabaseClass::PrefToBoolean(value, false), false);
    }
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(QVariant(-2147483648.0), 0), std::numeric_limits<qint32>::min());
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(QVariant(2147483647.0), 0), std::numeric_limits<qint32>::max());
}

} // namespace
