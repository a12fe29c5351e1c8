// What the player reads of the preferences file's problems: the shell words
// each report of the store.

#include "ShellTestSupport.h"

#include "app/StoreNotices.h"
#include "store/FileReachClass.h"
#include "store/PrefsFileClass.h"
#include "windows/play/StoreProblemText.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

using Kind = StoreReport::Kind;
using Outcome = StoreReport::Outcome;

const QString kFile = QStringLiteral("/home/player/.config/com.corvane.quintell.prefs");

// Report builds a report with only the kind, the outcome, the opening flag and kFile as its file
// set, plus the waited flag below. Every other field keeps what StoreReport itself starts with, so
// each case below sets only the fields it varies.
StoreReport Report(Kind kind, Outcome outcome, bool atOpening = false)
{
    StoreReport report;
    report.kind = kind;
    report.outcome = outcome;
    report.atOpening = atOpening;
    report.file = kFile;
    // Another program's lock is told once a whole wait ran out.
    report.waited = kind == Kind::Locked;
    return report;
}

// Everything of the player's gone but the settings, which are made again.
const StoreReport::Gone kAllButTheSettings = {
    .settingsMade = true, .statistics = true, .savedGames = true, .winnableDeals = true, .unsentDeals = true};

// A file made whole again that lost these of the player's things.
StoreReport MadeAgain(Kind kind, const StoreReport::Gone& gone)
{
    // The Gone set picks which of the player's things the explanation lists as gone. settingsMade
    // adds "with your preferences" and lists nothing, as the PartRemoved row that sets only
    // settingsMade shows.
    StoreReport report = Report(kind, Outcome::MadeAgain);
    report.gone = gone;
    return report;
}

// Each report is passed through StoreNotices::Dialog, and its message and explanation are compared
// word for word. In an expected explanation, %1 stands for kFile. The folder rows instead spell
// out kFile's folder and file name literally, so changing kFile means changing those texts as
// well.
TEST(StoreNotices, EachReportIsWordedForThePlayer)
{
    // A failed statement with no outcome beyond NotMade puts everything in the message as
    // "Database Error <code>: <text>" and leaves the explanation empty.
    StoreReport failed = Report(Kind::Statement, Outcome::NotMade);
    failed.code = QStringLiteral("1811");
    failed.text = QStringLiteral("disk says no");
    StoreReport keptRead = Report(Kind::Locked, Outcome::NotRead);
    // changesKept appends the sentence that the latest changes are kept and written to the file
    // once the lock is gone.
    keptRead.changesKept = true;
    // The first wait of the run that ran out was a read the player's action
    // needed.
    StoreReport waitedRead = Report(Kind::Locked, Outcome::NotRead);
    // With heldFromNow, a NotRead says "What you asked for now was not done" and adds the
    // blank-values and kept-changes sentences of a Waited report. A plain NotRead says only
    // "Nothing was changed".
    waitedRead.heldFromNow = true;
    // A read of a later action, while the file is held: nothing waited.
    StoreReport heldRead = Report(Kind::Locked, Outcome::NotRead);
    // With waited cleared, the cause drops "Quintell waited, but" and says the lock is held now,
    // while the rest of the NotRead wording stays.
    heldRead.waited = false;
    // The quit could not write a game given up (it stays saved) and a
    // preference.
    StoreReport givenUp = Report(Kind::Locked, Outcome::Lost);
    // A single saved game is named as "Your game of <name> stays saved". The preferences flag adds
    // a separate sentence about the preferences.
    givenUp.unwritten.savedGamesKept = {QStringLiteral("Klondike Deal 1")};
    givenUp.unwritten.preferences = true;
    StoreReport several = Report(Kind::FolderUnreachable, Outcome::Lost);
    // Two names are joined by "and", and three by commas with "and" before the last: "Spider and
    // Free Cell", "Golf, Canfield and Yukon". The plural also switches "it comes back" to "each
    // comes back".
    several.unwritten.savedGamesKept = {QStringLiteral("Spider"), QStringLiteral("Free Cell")};
    several.unwritten.statistics = {QStringLiteral("Golf"), QStringLiteral("Canfield"), QStringLiteral("Yukon")};
    several.unwritten.winnableDeals = true;
    // A failed statement's message, followed by more, ends as a sentence.
    StoreReport failedAtQuit = Report(Kind::Statement, Outcome::Lost);
    // This text has no full stop of its own. Because more follows at quit, the explanation gets
    // one added after it, while the NotMade row above keeps code and text bare in the message.
    failedAtQuit.code = QStringLiteral("1");
    failedAtQuit.text = QStringLiteral("table Prefs has no column named PrefValue");
    // A damaged file kept aside and healed: what could not be read of it;
    // all of it; nothing (no database at all); and one that cannot be
    // healed while its folder is read-only.
    const QString kept = kFile + QStringLiteral(".damaged-20261214-101500");
    // gone names statistics and winnable deals while nothingRead stays empty, so both are worded
    // as "Some of … could not be read".
    StoreReport healed = Report(Kind::Damaged, Outcome::Healed, true);
    healed.keptAt = kept;
    healed.gone = {.statistics = true, .winnableDeals = true};
    StoreReport healedWhole = healed;
    // With nothing gone the closing sentence becomes "Everything it held could be read". Clearing
    // atOpening leaves the other words the same as healed.
    healedWhole.gone = {};
    healedWhole.atOpening = false;
    // Healing a file that was no database at all, at the opening, puts "with your changes" in its
    // place and closes with default preferences. The kinds listed in gone are not named in that
    // case.
    StoreReport healedNothing = Report(Kind::NotADatabase, Outcome::Healed, true);
    healedNothing.damage = Kind::NotADatabase;
    healedNothing.keptAt = kept;
    healedNothing.gone = {.preferences = true, .cardSizes = true, .statistics = true, .savedGames = true};
    // Of some things nothing could be read, of others some: both named.
    StoreReport healedNoneAndSome = healed;
    healedNoneAndSome.gone = {.preferences = true, .statistics = true, .winnableDeals = true};
    // Kinds in both gone and nothingRead are named in a "None of …" clause. Kinds only in gone
    // follow as "some of … could not". Here preferences and winnable deals come first and
    // statistics second.
    healedNoneAndSome.nothingRead = {.preferences = true, .winnableDeals = true};
    StoreReport healedNone = healed;
    healedNone.gone = {.savedGames = true};
    // When nothingRead equals gone, only the "None of … could be read" sentence is left.
    healedNone.nothingRead = {.savedGames = true};
    // No database at all, found while the run knew its preferences.
    StoreReport healedNothingKnown = healedNothing;
    // Not at the opening, the run already knew the preferences, so the new file gets "your
    // preferences and changes". The none-read kinds are named instead of the default-preferences
    // sentence.
    healedNothingKnown.atOpening = false;
    healedNothingKnown.gone = {.statistics = true, .savedGames = true};
    healedNothingKnown.nothingRead = {.statistics = true, .savedGames = true};
    // Gone from the path before it could be kept: nothing named.
    StoreReport healedNoneKept = healedWhole;
    // Without keptAt, the "has kept it as …" clause is dropped and the explanation goes straight
    // to putting a whole file in place.
    healedNoneKept.keptAt.clear();
    // Nothing is kept yet, so nothing is named.
    StoreReport healLater = Report(Kind::ReadOnlyFolder, Outcome::HealLater, true);
    healLater.gone = {.preferences = true};
    // Another program's database put at the path, kept aside: while the run
    // went on, and at the start.
    const QString replacedAt = kFile + QStringLiteral(".replaced-20261214-101500");
    // Found while running, a replaced file keeps all the player's things the run knew. The listed
    // gone kinds are worded as those the run "had not read before".
    StoreReport replaced = Report(Kind::Replaced, Outcome::Healed);
    replaced.damage = Kind::Replaced;
    replaced.keptAt = replacedAt;
    replaced.gone = {.statistics = true, .savedGames = true, .winnableDeals = true, .unsentDeals = true};
    StoreReport foreignAtStart = replaced;
    // At the opening, the same report becomes "another program's database" with a short
    // explanation that lists nothing gone, even though gone is still set.
    foreignAtStart.atOpening = true;
    // Damaged again after every heal the run allows.
    StoreReport damagedAgain = Report(Kind::Damaged, Outcome::NotKept);
    // damagedAgain replaces "The file is left as it is" with the sentence that each heal was
    // damaged again and the disk may be failing.
    damagedAgain.damagedAgain = true;
    // Each row gives a report, its exact message and its explanation with %1 for kFile. An empty
    // explanation means the dialog must have none.
    const struct Case
    {
        StoreReport report;
        QString message;
        QString explanation;
    } cases[] = {
        {failed, QStringLiteral("Database Error 1811: disk says no"), QString()},
        {Report(Kind::NotADatabase, Outcome::Quit, true),
         QStringLiteral("Error opening preferences. Please try running the software again or report this error to "
                        "Corvane."),
         QStringLiteral("Quintell cannot read \"%1\": the file is damaged or is not a preferences file. It is left as "
                        "it is. Quintell will quit now.")},
        {Report(Kind::Locked, Outcome::Quit, true),
         QStringLiteral("Quintell's preferences file is in use by another program."),
         QStringLiteral("Quintell waited, but \"%1\" stayed locked. Close the other program, then open Quintell "
                        "again. Quintell will quit now.")},
        {Report(Kind::CannotCreate, Outcome::NotKept, true), QStringLiteral("Error creating preferences."),
         QStringLiteral("Quintell cannot create \"%1\". This time nothing you change will be saved.")},
        {Report(Kind::Damaged, Outcome::NotKept, true), QStringLiteral("Quintell's preferences file is damaged."),
         QStringLiteral("Quintell found damaged records in \"%1\". This time Quintell works on a copy of what it "
                        "could read, and nothing you change will be saved. The file is left as it is; to start "
                        "afresh, move it elsewhere before opening Quintell again.")},
        {Report(Kind::Damaged, Outcome::NotKept), QStringLiteral("Quintell's preferences file is damaged."),
         QStringLiteral("Quintell found damaged records in \"%1\". Quintell goes on with a copy of what it could "
                        "read, and nothing you change from now on will be saved. The file is left as it is; to "
                        "start afresh, move it elsewhere before opening Quintell again.")},
        {Report(Kind::ReadOnlyFolder, Outcome::NotKept, true), QStringLiteral("Quintell cannot save its preferences."),
         QStringLiteral("The folder \"/home/player/.config\" that holds the file \"com.corvane.quintell.prefs\" is "
                        "read-only. This time Quintell works on a copy of what it could read, and nothing you "
                        "change will be saved.")},
        {Report(Kind::FolderUnreachable, Outcome::KeptForLater, true),
         QStringLiteral("Quintell cannot read its preferences now."),
         QStringLiteral("The folder \"/home/player/.config\" that holds the file \"com.corvane.quintell.prefs\" "
                        "cannot be opened. This time Quintell starts with its default preferences. Games can be "
                        "started, and your statistics and winnable deals show, once the folder can be opened again. "
                        "Quintell keeps your changes and writes them to the file then.")},
        {Report(Kind::Locked, Outcome::Waited),
         QStringLiteral("Quintell's preferences file is in use by another program."),
         QStringLiteral("Quintell waited, but another program kept \"%1\" locked. Until it lets go of the file, "
                        "what Quintell cannot read from it, such as statistics and winnable deals, shows blank, and "
                        "Quintell keeps your changes and writes them to the file as soon as the other program lets "
                        "go of it.")},
        {waitedRead, QStringLiteral("Quintell cannot read its preferences file now."),
         QStringLiteral("Quintell waited, but another program kept \"%1\" locked. What you asked for now was not "
                        "done; try again once the other program lets go of it. Until it lets go of the file, what "
                        "Quintell cannot read from it, such as statistics and winnable deals, shows blank, and "
                        "Quintell keeps your changes and writes them to the file as soon as the other program lets "
                        "go of it.")},
        {Report(Kind::Full, Outcome::KeptForLater), QStringLiteral("Quintell cannot save its preferences now."),
         QStringLiteral("The disk that holds \"%1\" is full. Quintell keeps your changes and writes them to the file "
                        "as soon as there is room on the disk.")},
        {Report(Kind::ReadOnlyFile, Outcome::KeptForLater), QStringLiteral("Quintell cannot save its preferences now."),
         QStringLiteral("The file \"%1\" is read-only. Quintell keeps your changes and writes them to the file as "
                        "soon as the file can be written again.")},
        {Report(Kind::FolderUnreachable, Outcome::KeptForLater),
         QStringLiteral("Quintell cannot save its preferences now."),
         QStringLiteral("The folder \"/home/player/.config\" that holds the file \"com.corvane.quintell.prefs\" "
                        "cannot be opened. Quintell keeps your changes and writes them to the file as soon as the "
                        "folder can be opened again.")},
        {Report(Kind::Locked, Outcome::NotRead), QStringLiteral("Quintell cannot read its preferences file now."),
         QStringLiteral("Quintell waited, but another program kept \"%1\" locked. Nothing was changed; try again "
                        "once the other program lets go of it.")},
        {heldRead, QStringLiteral("Quintell cannot read its preferences file now."),
         QStringLiteral("Another program keeps \"%1\" locked. Nothing was changed; try again once the other program "
                        "lets go of it.")},
        {Report(Kind::FolderUnreachable, Outcome::NotRead),
         QStringLiteral("Quintell cannot read its preferences file now."),
         QStringLiteral("The folder \"/home/player/.config\" that holds the file \"com.corvane.quintell.prefs\" "
                        "cannot be opened. Nothing was changed; try again once the folder can be opened again.")},
        {MadeAgain(Kind::Removed, kAllButTheSettings), QStringLiteral("Quintell's preferences file was removed."),
         QStringLiteral("The file \"%1\" was removed while Quintell was running. Quintell has made it again with "
                        "your preferences, and keeps your changes in it from now on. The statistics, saved games, "
                        "winnable deals and won deals waiting to be sent to the server that it held are gone.")},
        {MadeAgain(Kind::Emptied, kAllButTheSettings), QStringLiteral("Quintell's preferences file was emptied."),
         QStringLiteral("The file \"%1\" was emptied while Quintell was running. Quintell has made it whole again "
                        "with your preferences, and keeps your changes in it from now on. The statistics, saved "
                        "games, winnable deals and won deals waiting to be sent to the server that it held are "
                        "gone.")},
        {MadeAgain(Kind::Replaced, kAllButTheSettings), QStringLiteral("Quintell's preferences file was replaced."),
         QStringLiteral("The file \"%1\" was replaced by another while Quintell was running. Quintell has made it "
                        "whole again with your preferences, and keeps your changes in it from now on. The "
                        "statistics, saved games, winnable deals and won deals waiting to be sent to the server "
                        "that it held are gone.")},
        {MadeAgain(Kind::PartRemoved, {.unsentDeals = true}),
         QStringLiteral("Part of Quintell's preferences file was removed."),
         QStringLiteral("Some of the records in the file \"%1\" were removed while Quintell was running. Quintell "
                        "has made it whole again, and keeps your changes in it from now on. The won deals waiting "
                        "to be sent to the server that it held are gone.")},
        {MadeAgain(Kind::PartRemoved, {.statistics = true, .winnableDeals = true}),
         QStringLiteral("Part of Quintell's preferences file was removed."),
         QStringLiteral("Some of the records in the file \"%1\" were removed while Quintell was running. Quintell "
                        "has made it whole again, and keeps your changes in it from now on. The statistics and "
                        "winnable deals that it held are gone.")},
        {MadeAgain(Kind::PartRemoved, {.settingsMade = true}),
         QStringLiteral("Part of Quintell's preferences file was removed."),
         QStringLiteral("Some of the records in the file \"%1\" were removed while Quintell was running. Quintell "
                        "has made it whole again with your preferences, and keeps your changes in it from now on.")},
        {failedAtQuit, QStringLiteral("Quintell could not save your latest changes."),
         QStringLiteral("Database Error 1: table Prefs has no column named PrefValue. Your latest changes are not "
                        "saved.")},
        {keptRead, QStringLiteral("Quintell cannot read its preferences file now."),
         QStringLiteral("Quintell waited, but another program kept \"%1\" locked. What you asked for now was not "
                        "done; try again once the other program lets go of it. Your latest changes are kept, and "
                        "Quintell writes them to the file then.")},
        {healed, QStringLiteral("Quintell's preferences file was damaged."),
         QStringLiteral(
             "Quintell found damaged records in \"%1\". Quintell has kept it as \"%1.damaged-20261214-101500\" "
             "and put a whole file in its place, with everything it could read, and keeps your changes in "
             "it from now on. Some of the statistics and winnable deals it held could not be read.")},
        {healedWhole, QStringLiteral("Quintell's preferences file was damaged."),
         QStringLiteral(
             "Quintell found damaged records in \"%1\". Quintell has kept it as \"%1.damaged-20261214-101500\" "
             "and put a whole file in its place, with everything it could read, and keeps your changes in "
             "it from now on. Everything it held could be read.")},
        {healedNothing, QStringLiteral("Quintell's preferences file was damaged."),
         QStringLiteral("Quintell cannot read \"%1\": the file is damaged or is not a preferences file. Quintell has "
                        "kept it as \"%1.damaged-20261214-101500\" and put a whole file in its place, with your "
                        "changes, and keeps your changes in it from now on. Nothing in it could be read, so Quintell "
                        "starts with its default preferences.")},
        {healedNoneAndSome, QStringLiteral("Quintell's preferences file was damaged."),
         QStringLiteral(
             "Quintell found damaged records in \"%1\". Quintell has kept it as \"%1.damaged-20261214-101500\" "
             "and put a whole file in its place, with everything it could read, and keeps your changes in "
             "it from now on. None of the preferences and winnable deals it held could be read, and some of the "
             "statistics could not.")},
        {healedNone, QStringLiteral("Quintell's preferences file was damaged."),
         QStringLiteral(
             "Quintell found damaged records in \"%1\". Quintell has kept it as \"%1.damaged-20261214-101500\" "
             "and put a whole file in its place, with everything it could read, and keeps your changes in "
             "it from now on. None of the saved games it held could be read.")},
        {healedNothingKnown, QStringLiteral("Quintell's preferences file was damaged."),
         QStringLiteral("Quintell cannot read \"%1\": the file is damaged or is not a preferences file. Quintell has "
                        "kept it as \"%1.damaged-20261214-101500\" and put a whole file in its place, with your "
                        "preferences and changes, and keeps your changes in it from now on. None of the statistics "
                        "and saved games it held could be read.")},
        {healedNoneKept, QStringLiteral("Quintell's preferences file was damaged."),
         QStringLiteral("Quintell found damaged records in \"%1\". Quintell has put a whole file in its place, with "
                        "everything it could read, and keeps your changes in it from now on. Everything it held "
                        "could be read.")},
        {healLater, QStringLiteral("Quintell's preferences file is damaged."),
         QStringLiteral("Quintell found damaged records in \"%1\". The folder \"/home/player/.config\" that holds the "
                        "file \"com.corvane.quintell.prefs\" is read-only. Quintell works on a copy of what it could "
                        "read and keeps your changes. As soon as the folder can be written again, it keeps the "
                        "damaged file beside it, under its name with \".damaged-\" and the date added, and puts a "
                        "whole file in its place, with your changes. Some of the preferences it held could not be "
                        "read.")},
        {replaced, QStringLiteral("Quintell's preferences file was replaced."),
         QStringLiteral("The file \"%1\" was replaced by another while Quintell was running. Quintell has kept it as "
                        "\"%1.replaced-20261214-101500\" and put a whole file in its place, with your preferences "
                        "and everything else it knew of yours, and keeps your changes in it from now on. The "
                        "statistics, saved games, winnable deals and won deals waiting to be sent to the server that "
                        "Quintell had not read before are gone.")},
        {foreignAtStart, QStringLiteral("Quintell's preferences file is another program's database."),
         QStringLiteral("The file \"%1\" is another program's database, not Quintell's. Quintell has kept it as "
                        "\"%1.replaced-20261214-101500\" and made a new preferences file in its place.")},
        {damagedAgain, QStringLiteral("Quintell's preferences file is damaged."),
         QStringLiteral("Quintell found damaged records in \"%1\". It was damaged again each time Quintell put a "
                        "whole file in its place, so the disk may be failing; the damaged files are kept beside it. "
                        "Quintell goes on with a copy of what it could read, and nothing you change from now on will "
                        "be saved.")},
        {Report(Kind::Unreadable, Outcome::Quit, true),
         QStringLiteral("Error opening preferences. Please try running the software again or report this error to "
                        "Corvane."),
         QStringLiteral("Quintell is not allowed to read \"%1\". Allow yourself to read and write it (or move it "
                        "elsewhere), then open Quintell again. It is left as it is. Quintell will quit now.")},
        {Report(Kind::NotAFile, Outcome::Quit, true),
         QStringLiteral("Error opening preferences. Please try running the software again or report this error to "
                        "Corvane."),
         QStringLiteral("A folder stands at \"%1\", where Quintell keeps its preferences file. Move the folder "
                        "elsewhere, then open Quintell again. It is left as it is. Quintell will quit now.")},
        {Report(Kind::NotAFile, Outcome::KeptForLater), QStringLiteral("Quintell cannot save its preferences now."),
         QStringLiteral("A folder stands at \"%1\", where Quintell keeps its preferences file. Quintell keeps your "
                        "changes and writes them to the file as soon as the folder is moved away from there.")},
        {Report(Kind::DiskError, Outcome::Lost), QStringLiteral("Quintell could not save your latest changes."),
         QStringLiteral("The system reported an error while writing \"%1\". Your latest changes are not saved.")},
        {givenUp, QStringLiteral("Quintell could not save your latest changes."),
         QStringLiteral("Quintell waited, but another program kept \"%1\" locked. Your game of Klondike Deal 1 "
                        "stays saved: it comes back the next time you play it, and is not counted in your "
                        "statistics. Your latest changes to the preferences are not saved.")},
        {several, QStringLiteral("Quintell could not save your latest changes."),
         QStringLiteral("The folder \"/home/player/.config\" that holds the file \"com.corvane.quintell.prefs\" "
                        "cannot be opened. Your games of Spider and Free Cell stay saved: each comes back the next "
                        "time you play it, and is not counted in your statistics. The latest statistics of Golf, "
                        "Canfield and Yukon are not saved. Your latest changes to the winnable deals are not "
                        "saved.")},
    };
    // All rows are checked even after a failure, because EXPECT rather than ASSERT is used inside
    // the loop.
    for (const Case& c : cases) {
        // Several rows share a message, for example every healed row, so a failure's trace narrows
        // down the row only together with the expected explanation printed by EXPECT_EQ.
        SCOPED_TRACE(c.message.toStdString());
        const Platform::MessageDialog dialog = StoreNotices::Dialog(c.report);
        EXPECT_EQ(dialog.message, c.message);
        // The expected text is copied because c is const and QString::replace changes its string.
        // Every %1 is replaced, including those followed by a kept-file suffix.
        EXPECT_EQ(dialog.explanation, QString(c.explanation).replace(QStringLiteral("%1"), kFile));
        // Whatever the kind or outcome, each notice is a caution with no cancel button.
        EXPECT_EQ(dialog.icon, Platform::MessageIcon::Caution);
        EXPECT_TRUE(dialog.cancelText.isEmpty());
    }
}

// A symbolic link that leads nowhere is named with where it leads.
TEST(StoreNotices, ALinkThatLeadsNowhereIsNamedWithWhereItLeads)
{
    // The temporary folder and the link in it are removed when dir goes out of scope at the end of
    // the test.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("com.corvane.quintell.prefs"));
    // The folder "gone" is never created, so the link made next leads nowhere.
    const QString target = dir.filePath(QStringLiteral("gone/quintell.prefs"));
    // Everything after needs a real dangling link, so the test stops here if QFile::link cannot
    // make one.
    ASSERT_TRUE(QFile::link(target, link));
    StoreReport report = Report(Kind::BrokenLink, Outcome::NotKept, true);
    // The file is set to the real link so that the cause quotes a path that exists as a link,
    // rather than kFile.
    report.file = link;
    // Both the link and the place it leads to are full paths inside the temporary folder, filled
    // in by arg.
    const QString cause =
        QStringLiteral("The file \"%1\" is a link to \"%2\", a place that does not exist.").arg(link, target);
    Platform::MessageDialog dialog = StoreNotices::Dialog(report);
    EXPECT_EQ(dialog.message, QStringLiteral("Error creating preferences."));
    // At the opening, with NotKept, the cause is followed by the same sentence as the CannotCreate
    // row.
    EXPECT_EQ(dialog.explanation, cause + QStringLiteral(" This time nothing you change will be saved."));
    // The same report is reused with KeptForLater during the run, which changes the message and
    // ends with when the changes will be written.
    report.outcome = Outcome::KeptForLater;
    report.atOpening = false;
    dialog = StoreNotices::Dialog(report);
    EXPECT_EQ(dialog.message, QStringLiteral("Quintell cannot save its preferences now."));
    EXPECT_EQ(dialog.explanation, cause
                                      + QStringLiteral(" Quintell keeps your changes and writes them to the file as "
                                                       "soon as the link leads to a place that exists."));
    // Remedy is a separate text from the dialog's explanation, with a BrokenLink-specific
    // instruction here.
    EXPECT_EQ(StoreProblemText::Remedy(report),
              QStringLiteral("Make the link lead to a folder that exists, or remove it, then try again."));
}

// What stands in the way, and what the player can do about it, as the
// question about a game that could not be saved says it.
TEST(StoreNotices, TheCauseNamesWhatIsInTheWayAndTheRemedyMatchesIt)
{
    // Each row gives a kind, the cause worded for it and its remedy, for the question about a game
    // that could not be saved. An empty remedy means that kind offers none, as for Damaged.
    const struct Case
    {
        Kind kind;
        QString cause;
        QString remedy;
    } cases[] = {
        {Kind::ReadOnlyFile, QStringLiteral("The file \"%1\" is read-only."),
         QStringLiteral("Make the file writable, then try again.")},
        {Kind::ReadOnlyFolder,
         QStringLiteral("The folder \"/home/player/.config\" that holds the file \"com.corvane.quintell.prefs\" is "
                        "read-only."),
         QStringLiteral("Make the folder writable, then try again.")},
        {Kind::FolderUnreachable,
         QStringLiteral("The folder \"/home/player/.config\" that holds the file \"com.corvane.quintell.prefs\" "
                        "cannot be opened."),
         QStringLiteral("Give Quintell access to the folder again, then try again.")},
        {Kind::Locked, QStringLiteral("Quintell waited, but another program kept \"%1\" locked."),
         QStringLiteral("Close the other program, then try again.")},
        {Kind::Damaged, QStringLiteral("Quintell found damaged records in \"%1\"."), QString()},
    };
    for (const Case& c : cases) {
        // The kind is cast to int so that the trace prints a number for the enum.
        SCOPED_TRACE(int(c.kind));
        // NotMade is used for every row so that only the kind varies between them.
        const StoreReport report = Report(c.kind, Outcome::NotMade);
        // Cause holds only the first sentence of the matching dialog explanations, with %1 again
        // standing for kFile.
        EXPECT_EQ(StoreProblemText::Cause(report), QString(c.cause).replace(QStringLiteral("%1"), kFile));
        EXPECT_EQ(StoreProblemText::Remedy(report), c.remedy);
    }
}

// What the player is told, decided from the state of the file and the one
// record of what was told before, and in which words: each row is a run of
// the store's reports (some in a later action, some after the file answered
// again or the run ended), and what shows, in order (each notice by its
// message and a phrase of its explanation).
TEST(StoreNotices, WhatIsToldFollowsTheStateAndWhatWasToldBefore)
{
    // These are exact messages, compared whole. The next three are phrases searched for inside
    // explanations.
    const QString inUse = QStringLiteral("Quintell's preferences file is in use by another program.");
    const QString cannotRead = QStringLiteral("Quintell cannot read its preferences file now.");
    const QString notSaved = QStringLiteral("Quintell could not save your latest changes.");
    // The phrase blank appears only in the wording of a wait that ran out with nothing yet kept,
    // as in the Waited and waitedRead rows above.
    const QString blank = QStringLiteral("such as statistics and winnable deals, shows blank");
    // The phrase keeps matches an explanation where the lock sentence is followed directly by the
    // kept-changes sentence, unlike the Waited wording that blank matches.
    const QString keeps = QStringLiteral("locked. Quintell keeps your changes");
    using Steps = std::function<void(FileReachClass & reach, WaitBudgetClass & budget)>;
    // The report is built by reach itself rather than by Report above. What shows is judged only
    // from what the handler has collected once DeliverNow has run.
    const auto tell = [](FileReachClass& reach, Kind kind, Outcome outcome, bool atOpening = false) {
        reach.Tell(reach.Report(kind, outcome, atOpening));
    };
    const struct Case
    {
        const char* what;
        Steps steps;
        QList<std::pair<QString, QString>> shown;
    } cases[] = {
        {"a wait ran out",
         [&](FileReachClass& r, WaitBudgetClass&) { tell(r, Kind::Locked, Outcome::Waited); },
         {{inUse, blank}}},
        {"a wait ran out, then a change was kept in the same action",
         [&](FileReachClass& r, WaitBudgetClass&) {
             // A second report in the same action adds no notice, and the one shown keeps the
             // wording of the wait.
             tell(r, Kind::Locked, Outcome::Waited);
             tell(r, Kind::Locked, Outcome::KeptForLater);
         },
         {{inUse, blank}}},
        {"a change was kept, then a wait ran out in a later action",
         [&](FileReachClass& r, WaitBudgetClass& b) {
             // The kept change comes first and the ran-out wait in a later action is folded into
             // one notice, worded with keeps instead of blank.
             tell(r, Kind::Locked, Outcome::KeptForLater);
             b.NewAction();
             tell(r, Kind::Locked, Outcome::Waited);
         },
         {{inUse, keeps}}},
        {"a wait ran out on a read the action needed",
         [&](FileReachClass& r, WaitBudgetClass&) {
             // In one action, the read the action needed takes the place of the wait notice: only
             // the cannot-read notice shows, naming the wait.
             tell(r, Kind::Locked, Outcome::Waited);
             tell(r, Kind::Locked, Outcome::NotRead);
         },
         {{cannotRead, QStringLiteral("Quintell waited, but another program kept \"")}}},
        {"a wait ran out, then a read the next action needed",
         [&](FileReachClass& r, WaitBudgetClass& b) {
             // In separate actions, both the wait and the later read show, the read worded as
             // "Nothing was changed".
             tell(r, Kind::Locked, Outcome::Waited);
             b.NewAction();
             tell(r, Kind::Locked, Outcome::NotRead);
         },
         {{inUse, blank}, {cannotRead, QStringLiteral("Nothing was changed")}}},
        {"the file answered before the wait was told, and a later wait ran out",
         [&](FileReachClass& r, WaitBudgetClass& b) {
             // The file answers again between the two holds, yet the second ran-out wait in a
             // later action adds no notice. Only one blank notice is expected for the whole row.
             r.Hold(Kind::Locked);
             tell(r, Kind::Locked, Outcome::Waited);
             r.Reached();
             b.NewAction();
             r.Hold(Kind::Locked);
             tell(r, Kind::Locked, Outcome::Waited);
         },
         {{inUse, blank}}},
        {"the run ended with changes the file does not hold",
         [&](FileReachClass& r, WaitBudgetClass& b) {
             // The loss at the end of the run in a later action is the only notice. The wait told
             // before it shows nothing of its own.
             tell(r, Kind::Locked, Outcome::Waited);
             b.NewAction();
             tell(r, Kind::Locked, Outcome::Lost);
         },
         {{notSaved, QStringLiteral("Your latest changes are not saved.")}}},
        {"the run ended with nothing the file does not hold",
         [&](FileReachClass& r, WaitBudgetClass&) {
             // Lose with no changes left unwritten ends the run quietly, and even the earlier wait
             // shows nothing.
             tell(r, Kind::Locked, Outcome::Waited);
             r.Lose();
         },
         {}},
        {"two failed statements in one action, one in the next",
         [&](FileReachClass& r, WaitBudgetClass& b) {
             // Three failed statements give two notices, one per action. Code and text are empty,
             // hence "Database Error : ".
             tell(r, Kind::Statement, Outcome::NotMade);
             tell(r, Kind::Statement, Outcome::NotMade);
             b.NewAction();
             tell(r, Kind::Statement, Outcome::NotMade);
         },
         {{QStringLiteral("Database Error : "), QString()}, {QStringLiteral("Database Error : "), QString()}}},
        {"reads whose caller copes",
         [&](FileReachClass& r, WaitBudgetClass&) {
             // The object returned by QuietReads lives until the lambda returns. While it does,
             // neither the lock nor the failed statement shows anything.
             const auto quiet = r.QuietReads();
             tell(r, Kind::Locked, Outcome::NotRead);
             tell(r, Kind::Statement, Outcome::NotMade);
         },
         {}},
        {"the start could not read the file, then a change was kept",
         [&](FileReachClass& r, WaitBudgetClass& b) {
             // A report at the opening shows the start notice with default preferences. The same
             // cause kept again in a later action adds nothing.
             tell(r, Kind::FolderUnreachable, Outcome::KeptForLater, true);
             b.NewAction();
             tell(r, Kind::FolderUnreachable, Outcome::KeptForLater);
         },
         {{QStringLiteral("Quintell cannot read its preferences now."),
           QStringLiteral("starts with its default preferences")}}},
        {"a failed statement, then a wait ran out in the same action, then a change was kept",
         [&](FileReachClass& r, WaitBudgetClass& b) {
             // A failed statement and a ran-out wait in one action both show. The kept change in
             // the next action adds no third notice, and the wait notice is worded with keeps.
             tell(r, Kind::Statement, Outcome::NotMade);
             tell(r, Kind::Locked, Outcome::Waited);
             b.NewAction();
             tell(r, Kind::Locked, Outcome::KeptForLater);
         },
         {{QStringLiteral("Database Error : "), QString()}, {inUse, keeps}}},
    };
    // Each case runs on its own PrefsFileClass and reach, so no state of one case reaches the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<StoreReport> shown;
        // Every report that reach delivers lands in shown instead of going to the shell's handler.
        // The scope guard on the next line puts the shell's handler back however the case is left.
        FileReachClass::SetReportHandler([&shown](const StoreReport& report) { shown << report; });
        // The shell's handler again once the case is left, whatever leaves it.
        const auto shellNotices = qScopeGuard([] { StoreNotices::Install(); });
        {
            // The inner block ends file and reach before shown is checked, so the checks run only
            // after both are gone.
            PrefsFileClass file;
            FileReachClass reach(file);
            // A new action is started first, so the first reports of every case share one action
            // unless the case starts another.
            file.Budget().NewAction();
            c.steps(reach, file.Budget());
            // DeliverNow hands the reports reach decided to show to the handler above, in order.
            reach.DeliverNow();
        }
        // On a mismatch in count, the reports collected are printed so the extra or missing one
        // can be seen.
        ASSERT_EQ(shown.size(), c.shown.size()) << ::testing::PrintToString(shown);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Each collected report is worded by the same Dialog as in the first test. Its
            // explanation is only required to contain the expected phrase, so these rows depend on
            // the words of the first test.
            const Platform::MessageDialog dialog = StoreNotices::Dialog(shown[i]);
            EXPECT_EQ(dialog.message, c.shown[i].first);
            EXPECT_TRUE(dialog.explanation.contains(c.shown[i].second)) << dialog.explanation.toStdString();
        }
    }
}

} // namespace
