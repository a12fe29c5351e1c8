// A window's frame is kept under four preference keys, written together:
// one transaction, all four or none.
#include "StoreTestSupport.h"

#include "store/StoreGlobals.h"
#include "store/WindowFramePrefs.h"

#include <QRect>

using namespace StoreTest;

namespace {

// Adds only Read and Integer to StoreFixture; every test here reads through the fixture's database
// mDb, its file at Path() and its recorded messages mMessages.
class WindowFrameRows : public StoreFixture
{
protected:
    // The frame under the keys; -1 for a key with no number.
    static QRect Read(const WindowFrameKeys& keys)
    {
        // Each slot starts at -1, and any key that yields no integer leaves it there, so a frame
        // that was never stored reads back as QRect(-1, -1, -1, -1).
        int part[4] = {-1, -1, -1, -1};
        // The loop walks the keys in QRect's argument order, left, top, width, height, so
        // part[0..3] maps straight onto the constructor at the return.
        int i = 0;
        for (const char* key : {keys.left, keys.top, keys.width, keys.height})
            part[i++] = WindowFramePrefs::ReadInteger(key).ValueOr(std::nullopt).value_or(-1);
        return QRect(part[0], part[1], part[2], part[3]);
    }
    // The -999 fallback lies outside every value these tests store (10, -20, 11, 21), so a missing
    // or non-integer row cannot pass for one of them.
    qint32 Integer(const char* key) { return PrefsDatabaseClass::PrefToInteger(mDb->GetPref(key).Value(), -999); }
};

TEST_F(WindowFrameRows, SeveralPreferencesAreWrittenInOneTransaction)
{
    // The four rows mix positive and negative integers, text whose key and value both hold single
    // quotes, and a boolean, all sent in one call.
    ASSERT_TRUE(mDb->SetPrefs({{"PlayWindowPosX", 10},
                               {"PlayWindowPosY", -20},
                               {"Quoted 'key'", QString("'; DROP TABLE Prefs; --")},
                               {"ShowScore", true}}));
    EXPECT_EQ(Integer("PlayWindowPosX"), 10);
    EXPECT_EQ(Integer("PlayWindowPosY"), -20);
    EXPECT_EQ(PrefsDatabaseClass::PrefToText(mDb->GetPref("Quoted 'key'").Value()), "'; DROP TABLE Prefs; --");
    EXPECT_TRUE(PrefsDatabaseClass::PrefToBoolean(mDb->GetPref("ShowScore").Value()));
    // One write, one time: every row carries the same timestamp.
    RawDatabase raw(Path());
    // In this SQL literal the key's quote is doubled ('Quoted ''key''') to match the stored name;
    // a single distinct timestamp across all four rows shows they were written together.
    EXPECT_EQ(raw.Value("SELECT COUNT(DISTINCT Timestamp) FROM Prefs WHERE PrefName IN "
                        "('PlayWindowPosX', 'PlayWindowPosY', 'Quoted ''key''', 'ShowScore')")
                  .toInt(),
              1);

    // A failure on the last row leaves every one as it was, told once.
    raw.Exec("CREATE TRIGGER Broken BEFORE UPDATE ON Prefs WHEN NEW.PrefName = 'ShowScore' "
             "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    // The rows already exist, so this call updates them and the trigger fires only on ShowScore,
    // the last pair; the first two updates must be rolled back with it, which the reads of 10 and
    // -20 below confirm.
    EXPECT_FALSE(mDb->SetPrefs({{"PlayWindowPosX", 11}, {"PlayWindowPosY", 21}, {"ShowScore", false}}));
    ExpectOneStatementReport(mMessages, "1811", "disk says no");
    EXPECT_EQ(Integer("PlayWindowPosX"), 10);
    EXPECT_EQ(Integer("PlayWindowPosY"), -20);
    EXPECT_TRUE(PrefsDatabaseClass::PrefToBoolean(mDb->GetPref("ShowScore").Value()));
}

TEST_F(WindowFrameRows, AFrameIsStoredWholeOrNotAtAll)
{
    // StoreRect writes through the global database, so the fixture's database moves there;
    // Restore's destructor moves it back into mDb even when an assertion returns early.
    Globals::gPrefsDatabase = std::move(mDb);
    struct Restore
    {
        std::unique_ptr<PrefsDatabaseClass>& back;
        ~Restore() { back = std::move(Globals::gPrefsDatabase); }
    } restore{mDb};

    WindowFramePrefs::StoreRect(QRect(-40, 30, 800, 560), WindowFramePrefs::kHelpWindow);
    EXPECT_EQ(Read(WindowFramePrefs::kHelpWindow), QRect(-40, 30, 800, 560));
    // Storing the help window's frame writes none of the play window's keys.
    EXPECT_EQ(Read(WindowFramePrefs::kPlayWindow), QRect(-1, -1, -1, -1)); // nothing of another window

    // After the first store the height row exists, so the second store updates it and the trigger
    // refuses only that key; the frame still reading (-40, 30, 800, 560) shows the other three
    // keys were rolled back too.
    RawDatabase(Path()).Exec("CREATE TRIGGER Broken BEFORE UPDATE ON Prefs WHEN NEW.PrefName = 'HelpWindowHeight' "
                             "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    WindowFramePrefs::StoreRect(QRect(100, 100, 500, 320), WindowFramePrefs::kHelpWindow);
    ExpectOneStatementReport(mMessages, "1811", "disk says no");
    EXPECT_EQ(Read(WindowFramePrefs::kHelpWindow), QRect(-40, 30, 800, 560));
}

} // namespace
