// The program is killed at random moments while it saves games, statistics
// and preferences, quits and starts again (save_writer/SaveWriter.cpp), many
// times over one configuration. After each kill the file must open as
// usual, pass SQLite's integrity check, and hold everything the program had
// acknowledged: each saved game (whole, the one the next run resumes, and a
// resumed one until its game is counted), every counted game, the
// preferences. The one write that may have finished
// without its line being printed is allowed to have happened.

#include "save_writer/SaveSchedule.h"

#include "engine/GameDetailsClass.h"
#include "engine/SavedGameRecord.h"
#include "platform/MessageDialog.h"
#include "store/PrefsDatabaseClass.h"
#include "support/KillHarness.h"
#include "support/QStringPrinter.h"
#include "support/RawDatabase.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace SaveSchedule;

namespace {

// Each round starts the program afresh (a tenth of a second or more), so the
// rounds take half a minute or more; this many land kills in every part of
// the program's writes, start-up and quit.
constexpr int kRounds = 200;

// One saved game as the file holds it.
struct SavedGame
{
    bool present = false;
    qint32 number = 0;
    bool operator==(const SavedGame&) const = default;
};

// What the file is known to hold: from the file after the last round, then
// moved on by each acknowledged line of this round.
struct Model
{
    QMap<QString, SavedGame> saved;
    QMap<QString, qint32> totals;
    QMap<QString, QString> prefs; // the schedule's preferences and "CurrentGame", as stored
};

// The preferences of a step as the file stores them.
QMap<QString, QString> PrefsOf(int step)
{
    return {{QStringLiteral("BackgroundColor"), BackgroundColorOf(step).name().toUpper()},
            {QStringLiteral("CardBack"), QString::number(CardBackOf(step))},
            {QStringLiteral("ShowMoves"), ShowMovesOf(step) ? QStringLiteral("True") : QStringLiteral("False")}};
}

// The running child's game, as its lines tell.
struct Current
{
    QString name;
    qint32 number = 0;
};

using Line = KillHarness::Line;

class SaveKill : public ::testing::Test
{
protected:
    QString Path() const { return mConfig.filePath(PrefsDatabaseClass::FileName()); }

    // Moves the model on by one acknowledged line.
    void Apply(const Line& line, std::optional<Current>& current)
    {
        const QString game = line.step >= 0 ? GameOf(line.step) : QString();
        switch (line.kind) {
        case 'O':
            current.reset();
            break;
        case 'N':
            // The game in progress was saved first; a saved game of the new
            // one comes back (and stays in the file until the game is
            // settled), else the step's deal.
            if (current)
                mModel.saved[current->name] = {true, current->number};
            if (mModel.saved.value(game).present) {
                EXPECT_EQ(line.value, mModel.saved.value(game).number) << "the resumed game is not the one saved";
            } else {
                EXPECT_EQ(line.value, DealOf(line.step)) << "a game came back that was not saved";
            }
            current = Current{game, line.value};
            mModel.prefs[QStringLiteral("CurrentGame")] = game;
            break;
        case 'P':
            mModel.prefs.insert(PrefsOf(line.step));
            break;
        case 'S':
            EXPECT_EQ(line.value, mModel.totals.value(game) + 1)
                << "a counted game of " << game.toStdString() << " was lost";
            mModel.totals[game] = line.value;
            // Counted, the game is settled: its saved game went with the count.
            mModel.saved[game] = {};
            break;
        case 'G':
            if (current)
                mModel.saved[current->name] = {true, current->number};
            break;
        case 'Q':
            if (current)
                mModel.saved[current->name] = {true, current->number};
            current.reset();
            break;
        default:
            ADD_FAILURE() << "unknown line " << line.kind;
        }
    }

    // The model after the write that follows `last` (the one that may have
    // finished unacknowledged).
    Model AfterNextWrite(const std::optional<Line>& last, const std::optional<Current>& current, int firstStep) const
    {
        Model next = mModel;
        const char kind = last ? last->kind : 'O';
        const int step = last ? last->step : firstStep - 1;
        const auto newGame = [&](int i) {
            if (current)
                next.saved[current->name] = {true, current->number};
            next.prefs[QStringLiteral("CurrentGame")] = GameOf(i);
        };
        switch (kind) {
        case 'O':
            newGame(step + 1);
            break;
        case 'N':
            next.prefs.insert(PrefsOf(step));
            break;
        case 'P':
            next.totals[GameOf(step)] += 1;
            next.saved[GameOf(step)] = {};
            break;
        case 'S':
            if (current)
                next.saved[current->name] = {true, current->number};
            break;
        case 'G':
            if (!QuitAfter(step))
                newGame(step + 1);
            break;
        default:
            break; // Q: the start writes nothing the model follows
        }
        return next;
    }

    // Checks the file against what was acknowledged, then takes it as the
    // model for the next round.
    void Verify(const Model& after)
    {
        if (!QFileInfo::exists(Path())) {
            // Killed before the first start had made the file.
            EXPECT_TRUE(mModel.saved.isEmpty() && mModel.totals.isEmpty() && mModel.prefs.isEmpty());
            return;
        }
        {
            // The program's own opening: no message, the file is used as it is.
            std::vector<Platform::MessageDialog> dialogs;
            Platform::SetMessageAnswerer([&](QWidget*, const Platform::MessageDialog& dialog) {
                dialogs.push_back(dialog);
                return Platform::MessageAnswer::Action;
            });
            PrefsDatabaseClass db(Path());
            EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
            db.Release();
            Platform::SetMessageAnswerer({});
            EXPECT_TRUE(dialogs.empty()) << dialogs.front().message.toStdString();
        }
        RawDatabase file(Path());
        const QList<QVariantList> check = file.Rows(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_EQ(check.size(), 1);
        EXPECT_EQ(check[0][0].toString(), QStringLiteral("ok"));

        Model found;
        for (const QVariantList& row :
             file.Rows(QStringLiteral("SELECT GameName, GameData, GameNumber FROM SaveGame"))) {
            const QString game = row[0].toString();
            EXPECT_TRUE(Games().contains(game)) << game.toStdString();
            const QByteArray data = QByteArray::fromBase64(row[1].toByteArray());
            QString error;
            const std::optional<SavedGameRecord> record = SavedGameRecord::Decode(data, &error);
            EXPECT_TRUE(record.has_value())
                << "the saved game of " << game.toStdString() << " is torn: " << error.toStdString();
            found.saved[game] = {true, row[2].toInt()};
        }
        for (const QVariantList& row : file.Rows(QStringLiteral("SELECT GameName, Total FROM Stats")))
            found.totals[row[0].toString()] = row[1].toInt();
        for (const QVariantList& row : file.Rows(QStringLiteral("SELECT PrefName, PrefValue FROM Prefs")))
            if (mModel.prefs.contains(row[0].toString()) || after.prefs.contains(row[0].toString()))
                found.prefs[row[0].toString()] = row[1].toString();

        for (const QString& game : Games()) {
            SCOPED_TRACE(game.toStdString());
            const SavedGame saved = found.saved.value(game);
            EXPECT_TRUE(saved == mModel.saved.value(game) || saved == after.saved.value(game))
                << "saved game: present " << saved.present << " number " << saved.number << ", acknowledged "
                << mModel.saved.value(game).present << " " << mModel.saved.value(game).number;
            const qint32 total = found.totals.value(game);
            EXPECT_TRUE(total == mModel.totals.value(game) || total == after.totals.value(game))
                << "Total " << total << ", acknowledged " << mModel.totals.value(game);
        }
        // Each preference holds the value last acknowledged, or the one the
        // next write would store.
        for (const QString& key : after.prefs.keys()) {
            const QString value = found.prefs.value(key);
            EXPECT_TRUE(value == mModel.prefs.value(key) || value == after.prefs.value(key))
                << key.toStdString() << " is " << value.toStdString() << ", acknowledged "
                << mModel.prefs.value(key).toStdString();
        }
        mModel = found;
    }

    QTemporaryDir mConfig;
    Model mModel;
};

TEST_F(SaveKill, KilledAtRandomTheProgramKeepsEverySaveItAcknowledged)
{
    ASSERT_TRUE(mConfig.isValid());
    // Most children are killed after a random number of lines and a short
    // random pause, so the kills land all over the program's writes however
    // slow or busy the machine is; some are killed during start-up.
    KillHarness kills({.program = QStringLiteral(APP_SAVE_WRITER),
                       .configFolder = mConfig.path(),
                       .rounds = kRounds,
                       .seed = 20240923,
                       .fewestLines = 0,
                       .mostLines = 12,
                       .longestPause = 6,
                       .longestStartUpPause = 120,
                       .wait = 20000});

    int firstStep = 0;
    int steps = 0;
    int quits = 0;
    kills.Run([&](int) { return QStringList{QString::number(firstStep)}; },
              [&](const KillHarness::Round& round) {
                  SCOPED_TRACE("from step " + std::to_string(firstStep));
                  std::optional<Current> current;
                  std::optional<Line> last;
                  for (const Line& line : round.lines) {
                      Apply(line, current);
                      last = line;
                      quits += line.kind == 'Q';
                  }
                  Verify(AfterNextWrite(last, current, firstStep));
                  if (last && last->step >= firstStep) {
                      steps += last->step + 1 - firstStep;
                      firstStep = last->step + 1;
                  }
                  return !HasFailure();
              });
    if (HasFailure())
        return;
    EXPECT_EQ(kills.RoundsRun(), kRounds);
    // The kills landed all over the program's life, not only at one kind of write.
    EXPECT_GT(steps, kRounds / 2);
    EXPECT_GT(quits, kRounds / 10);
    EXPECT_GT(kills.KillsAfter().count("start-up"), 0u);
    RecordProperty("steps", steps);
    RecordProperty("quits", quits);
    kills.RecordWhereKillsLanded();
}

} // namespace
