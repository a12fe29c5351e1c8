// What the player reads of the preferences file's problems: the shell words
// each report of the store.

#include "ShellTestSupport.h"

#include "app/StoreNotices.h"


namespace {

using Kind = StoreReport::Kind;
using Outcome = StoreReport::Outcome;

const QString kFile = QStringLiteral("/home/player/.config/com.corvane.quintell.prefs");

StoreReport Report(Kind kind, Outcome outcome, bool atOpening = false)
{
    StoreReport report;
    report.kind = kind;
    report.outcome = outcome;
    report.atOpening = atOpening;
    report.file = kFile;
    return report;
}

TEST(StoreNotices, EachReportIsWordedForThePlayer)
{
    StoreReport failed = Report(Kind::Statement, Outcome::NotMade);
    failed.code = QStringLiteral("1811");
    failed.text = QStringLiteral("disk says no");
    StoreReport keptRead = Report(Kind::Locked, Outcome::NotRead);
    keptRead.changesKept = true;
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
        {Report(Kind::Locked, Outcome::KeptForLater, true),
         QStringLiteral("Quintell's preferences file is in use by another program."),
         QStringLiteral("Quintell waited, but another program kept \"%1\" locked. Quintell keeps your changes and "
                        "writes them to the file as soon as the other program lets go of it.")},
        {Report(Kind::Full, Outcome::KeptForLater), QStringLiteral("Quintell cannot save its preferences now."),
         QStringLiteral("The disk that holds \"%1\" is full. Quintell keeps your changes and writes them to the file "
                        "as soon as there is room on the disk.")},
        {Report(Kind::ReadOnlyFile, Outcome::KeptForLater), QStringLiteral("Quintell cannot save its preferences now."),
         QStringLiteral("The file \"%1\" is read-only. Quintell keeps your changes and writes them to the file as "
                        "soon as it can write there again.")},
        {Report(Kind::Locked, Outcome::NotRead), QStringLiteral("Quintell cannot read its preferences file now."),
         QStringLiteral("Quintell waited, but another program kept \"%1\" locked. Nothing was changed; try again "
                        "in a moment.")},
        {keptRead, QStringLiteral("Quintell cannot read its preferences file now."),
         QStringLiteral("Quintell waited, but another program kept \"%1\" locked. What you asked for now was not "
                        "done; try again in a moment. Your latest changes are kept, and Quintell writes them to the "
                        "file as soon as the other program lets go of it.")},
        {Report(Kind::DiskError, Outcome::Lost), QStringLiteral("Quintell could not save your latest changes."),
         QStringLiteral("The system reported an error while writing \"%1\". The preferences and statistics changed "
                        "since then are not in the file.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const Platform::MessageDialog dialog = StoreNotices::Dialog(c.report);
        EXPECT_EQ(dialog.message, c.message);
        EXPECT_EQ(dialog.explanation, QString(c.explanation).replace(QStringLiteral("%1"), kFile));
        EXPECT_EQ(dialog.icon, Platform::MessageIcon::Caution);
        EXPECT_TRUE(dialog.cancelText.isEmpty());
    }
}

} // namespace
