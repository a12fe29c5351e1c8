// What the store writes is judged against the file as it is: a write that
// names a key twice stores its last value, and a value another program
// changed behind the run's back is written again when the run sets it.
// Random runs of the store's preference writes and reads against a second
// connection that writes rows of its own and holds the write lock (or keeps
// readers out too) for a while match a model of the file, as the program
// reads it.
#include "StoreTestSupport.h"

#include <QColor>

#include <map>
#include <optional>
#include <random>

using namespace StoreTest;

namespace PrefsModel {

// ---- the model -----------------------------------------------------------------

// The text the store writes for a value.
QString TextForm(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::QColor: {
        const QColor color = value.value<QColor>();
        return QString::asprintf("#%02X%02X%02X", color.red(), color.green(), color.blue());
    }
    default:
        return value.toString();
    }
}

// Whether the program reads text as value: then writing value changes
// nothing.
bool ReadsAs(const QString& text, const QVariant& value)
{
    const QVariant stored(text);
    switch (value.typeId()) {
    case QMetaType::Bool: {
        const bool read = PrefsDatabaseClass::PrefToBoolean(stored, false);
        return read == PrefsDatabaseClass::PrefToBoolean(stored, true) && read == value.toBool();
    }
    case QMetaType::Int: {
        const qint32 read = PrefsDatabaseClass::PrefToInteger(stored, 0);
        return read == PrefsDatabaseClass::PrefToInteger(stored, 1) && read == value.toInt();
    }
    case QMetaType::QColor: {
        const QColor read = PrefsDatabaseClass::PrefToColor(stored, QColor(Qt::black));
        return read == PrefsDatabaseClass::PrefToColor(stored, QColor(Qt::white))
               && read.rgb() == value.value<QColor>().rgb();
    }
    default:
        return text == value.toString();
    }
}

// The Prefs table as the file holds it, the store's own "Tick" left out.
std::map<QString, QString> FileRows(RawDatabase& raw)
{
    std::map<QString, QString> rows;
    for (const QVariantList& row :
         raw.Rows(QStringLiteral("SELECT PrefName, PrefValue FROM Prefs WHERE PrefName <> 'Tick'")))
        rows[row[0].toString()] = row[1].toString();
    return rows;
}

std::string Printed(const std::map<QString, QString>& rows)
{
    std::string out;
    for (const auto& [key, text] : rows)
        out += key.toStdString() + "=" + text.toStdString() + " ";
    return out;
}

// ---- the two faults, as a player's run meets them --------------------------------

// A key named twice in one write stores its last value, whether or not the
// run stored that value before.
TEST(PrefsModel, AKeyNamedTwiceStoresItsLastValue)
{
    for (const bool storedBefore : {true, false}) {
        SCOPED_TRACE(storedBefore ? "the value stored before" : "a fresh file");
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MessageRecorder messages;
        PrefsDatabaseClass db(path);
        if (storedBefore) {
            ASSERT_TRUE(db.SetPref("Theme", 4));
        }
        EXPECT_TRUE(db.SetPrefs({{"Theme", 3}, {"Theme", 4}}));
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("Theme").Value()), 4);
        EXPECT_EQ(RawDatabase(path).Value("SELECT PrefValue FROM Prefs WHERE PrefName='Theme'").toString(), "4");
        db.Release();
        EXPECT_TRUE(messages.TakeReports().isEmpty());
    }
}

// Another program changes what the run wrote: the run's next write of the
// same value is a change, and is written; the same for statistics and card
// sizes, and for a Reset of a game with no row. So too while the other
// program keeps readers out: the file's own row cannot show that the value
// is already there, so the change is kept, and written once it lets go. A
// value the other program gave back as the run wrote it is still no change.
TEST(PrefsModel, AValueAnotherProgramChangedIsWrittenAgain)
{
    LockWait wait(100);
    for (const bool readersKeptOut : {false, true}) {
        SCOPED_TRACE(readersKeptOut ? "the other program keeps readers out" : "the file can be read");
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MessageRecorder messages;
        PrefsDatabaseClass db(path);
        RawDatabase other(path);
        StatClass stats;
        stats.mTotal = 3;
        ASSERT_TRUE(db.SetPref("Theme", 4));
        ASSERT_TRUE(db.SetStats("Spider", stats));
        ASSERT_TRUE(db.SetCardSize("Spider", 2));

        ASSERT_TRUE(other.Exec("UPDATE Prefs SET PrefValue = '100' WHERE PrefName = 'Theme'"));
        ASSERT_TRUE(other.Exec("UPDATE Stats SET Total = 9 WHERE GameName = 'Spider'"));
        ASSERT_TRUE(other.Exec("UPDATE CardSizes SET CardSize = 3 WHERE GameName = 'Spider'"));
        if (readersKeptOut) {
            ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
        }
        db.NewAction();
        EXPECT_TRUE(db.SetPref("Theme", 4));
        EXPECT_TRUE(db.SetStats("Spider", stats));
        EXPECT_TRUE(db.SetCardSize("Spider", 2));
        EXPECT_TRUE(db.ClearStats("Free Cell"));
        if (readersKeptOut) {
            EXPECT_EQ(db.KeptCount(), 4);
            ExpectOneReport(messages, StoreReport::Kind::Locked, StoreReport::Outcome::Waited, false, path);
            ASSERT_TRUE(other.Exec("COMMIT"));
            EXPECT_TRUE(WriteUntilNothingIsKept(db));
        }
        EXPECT_EQ(other.Value("SELECT PrefValue FROM Prefs WHERE PrefName='Theme'").toString(), "4");
        EXPECT_EQ(other.Value("SELECT Total FROM Stats WHERE GameName='Spider'").toInt(), 3);
        EXPECT_EQ(other.Value("SELECT CardSize FROM CardSizes WHERE GameName='Spider'").toInt(), 2);
        EXPECT_EQ(other.Value("SELECT COUNT(*) FROM Stats WHERE GameName='Free Cell' AND Total=0").toInt(), 1);
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("Theme").Value()), 4);

        // Given back in another form: no change, the row stays as it is.
        ASSERT_TRUE(other.Exec("UPDATE Prefs SET PrefValue = ' 4' WHERE PrefName = 'Theme'"));
        EXPECT_TRUE(db.SetPref("Theme", 4));
        EXPECT_EQ(other.Value("SELECT PrefValue FROM Prefs WHERE PrefName='Theme'").toString(), " 4");
        db.Release();
        EXPECT_TRUE(messages.TakeReports().isEmpty());
    }
}

// ---- the model test ------------------------------------------------------------------

TEST(PrefsModel, RandomRunsMatchAModelOfTheFile)
{
    LockWait noWait(0);
    const QStringList keys = {"Theme", "CardBack", "ShowMoves", "BackgroundColor"};
    for (const unsigned seed : {20261213u, 7u, 4242u, 99u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        // A value of one of the kinds a preference holds.
        const auto value = [&]() -> QVariant {
            switch (pick(4)) {
            case 0:
                return QVariant(pick(5));
            case 1:
                return QVariant(pick(2) == 0);
            case 2:
                return QVariant(QColor(0x0E, 0x1C, pick(2) == 0 ? 0x2A : 0x2B));
            default:
                return QVariant(pick(2) == 0 ? QStringLiteral("x") : QStringLiteral("4"));
            }
        };
        // How another program may store what reads as a value.
        const auto otherForm = [&](const QVariant& v) {
            QString text = TextForm(v);
            switch (pick(3)) {
            case 0:
                return text.toLower();
            case 1:
                return v.typeId() == QMetaType::QColor ? text : QLatin1Char(' ') + text;
            default:
                return text;
            }
        };

        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MessageRecorder messages;
        PrefsDatabaseClass db(path);
        RawDatabase other(path);
        std::map<QString, QString> file; // the model: what the file holds
        std::map<QString, QString> kept; // what the run keeps while the other program writes
        // What the run last read from the file or wrote to it (nullopt: no
        // row), by key.
        std::map<QString, std::optional<QString>> known;
        bool locked = false;
        bool exclusive = false; // the other program keeps readers out too
        const auto fileRow = [&](const QString& key) {
            const auto row = file.find(key);
            return row == file.end() ? std::optional<QString>() : std::optional<QString>(row->second);
        };

        // The store's write of these values, in order: judged against the
        // file's row as it is (it can be read while another program only
        // writes; when it cannot be read, the value is a change, whatever
        // the run read before), and kept while the file does not take it.
        const auto write = [&](const QList<std::pair<QString, QVariant>>& values) {
            std::map<QString, QVariant> last;
            for (const auto& [key, v] : values)
                last[key] = v;
            for (const auto& [key, v] : last) {
                if (!exclusive) {
                    known[key] = fileRow(key);
                    if (known[key] && ReadsAs(*known[key], v)) {
                        kept.erase(key);
                        continue;
                    }
                }
                if (locked) {
                    kept[key] = TextForm(v);
                } else {
                    file[key] = TextForm(v);
                    known[key] = file[key];
                }
            }
        };

        for (int step = 0; step < 250; ++step) {
            const QString key = keys[pick(int(keys.size()))];
            switch (pick(8)) {
            case 0:
            case 1: {
                const QVariant v = value();
                write({{key, v}});
                EXPECT_TRUE(db.SetPref(key, v));
                break;
            }
            case 2: {
                QList<std::pair<QString, QVariant>> values;
                for (int n = 1 + pick(4); n > 0; --n)
                    values.append({keys[pick(int(keys.size()))], value()});
                write(values);
                EXPECT_TRUE(db.SetPrefs(values));
                break;
            }
            case 3:
                // Another program writes a row of its own (not while it
                // holds the lock: that write would be its own transaction).
                if (!locked) {
                    const QString text = otherForm(value());
                    ASSERT_TRUE(
                        other.Exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES (?, ?) ON CONFLICT(PrefName) "
                                   "DO UPDATE SET PrefValue = excluded.PrefValue",
                                   {key, text}));
                    file[key] = text;
                }
                break;
            case 4:
                if (!locked) {
                    ASSERT_TRUE(other.Exec("DELETE FROM Prefs WHERE PrefName = ?", {key}));
                    file.erase(key);
                }
                break;
            case 5:
                // The other program takes the write lock, or lets go of it:
                // the store writes what it kept (the next write, or by
                // itself).
                if (!locked) {
                    exclusive = pick(2) == 0;
                    ASSERT_TRUE(other.Exec(exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE"));
                    locked = true;
                } else {
                    ASSERT_TRUE(other.Exec("COMMIT"));
                    locked = exclusive = false;
                    for (const auto& [k, text] : kept) {
                        file[k] = text;
                        known[k] = text;
                    }
                    kept.clear();
                    ASSERT_TRUE(WriteUntilNothingIsKept(db));
                }
                break;
            default: {
                // What the run reads: what it keeps, else the file, else
                // (while the file cannot be read) what it last read or
                // wrote; nothing when it knows nothing.
                const auto keptRow = kept.find(key);
                std::optional<std::optional<QString>> expected;
                if (keptRow != kept.end())
                    expected = std::optional<QString>(keptRow->second);
                else if (!exclusive)
                    expected = known[key] = fileRow(key);
                else if (const auto knownRow = known.find(key); knownRow != known.end())
                    expected = knownRow->second;
                const StoreRead<QVariant> stored = db.GetPref(key);
                ASSERT_EQ(stored.IsRead(), expected.has_value()) << "step " << step << " " << key.toStdString();
                if (!expected)
                    break;
                const QVariant read = stored.Value();
                if (*expected) {
                    EXPECT_EQ(read.toString(), **expected) << "step " << step << " " << key.toStdString();
                } else {
                    EXPECT_FALSE(read.isValid()) << "step " << step << " " << key.toStdString();
                }
                break;
            }
            }
            if (!locked) {
                ASSERT_EQ(Printed(FileRows(other)), Printed(file)) << "step " << step;
            }
        }
        if (locked) {
            other.Exec("COMMIT");
            for (const auto& [k, text] : kept)
                file[k] = text;
            ASSERT_TRUE(WriteUntilNothingIsKept(db));
        }
        db.Release();
        EXPECT_EQ(Printed(FileRows(other)), Printed(file));
        // The only report: that the wait for the other program ran out, and
        // the run's changes are kept.
        for (const StoreReport& report : messages.TakeReports())
            EXPECT_EQ(report.outcome, StoreReport::Outcome::Waited) << report;
    }
}

} // namespace PrefsModel
