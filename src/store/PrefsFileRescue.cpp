// The rescue of a preferences file that cannot be used as it is: the run
// goes on with a copy in memory of every row that can be read from it. A
// damaged file is healed from that copy: it is kept aside as it is, and a
// whole file made from the copy takes its place.

#include "store/PrefsFileClass.h"

#include "store/FileSystemCalls.h"
#include "store/PrefKeys.h"
#include "store/SalvagedFileClass.h"
#include "store/StoreLog.h"
#include "store/StoreSchema.h"
#include "store/StoreTransaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// The copy of a file that cannot be used waits for a lock at most this long.
constexpr int kCopyLockWait = 500;

// What stands at the path is kept beside the new file under its own name
// and one of these, then the time it was found (and a number after it when
// that name is taken): a damaged file, and another program's database.
constexpr char kDamagedInfix[] = ".damaged-";
constexpr char kReplacedInfix[] = ".replaced-";
// The new file is made beside the damaged one under its name and this, then
// put in its place.
constexpr char kNewSuffix[] = ".new";

// Removes a file the heal made, and what SQLite left beside it.
void RemoveNewFile(const QString& path)
{
    QStringList made = {path};
    for (const StoreSchema::BesideFile& beside : StoreSchema::BesideFiles())
        made << path + QLatin1String(beside.suffix);
    for (const QString& file : std::as_const(made))
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
            FileSystemCalls::Remove(file);
}

// Puts the rows read of one table into the copy, each under the id it has
// in the file: a row read twice (by SQLite up to a damaged page, then by the
// page reader) goes in once, whatever the table's keys. A row the copy
// refuses is counted as not read.
class RowCopier
{
public:
    // columns: the table's columns, each bound in this order after the id.
    RowCopier(QSqlDatabase& db, const QString& table, const QStringList& columns)
        : mInsert(db), mHas(db), mCount(int(columns.size()) + 1)
    {
        mReady = mInsert.prepare(StoreSchema::InsertOrIgnoreStatement(table, QStringList(kRowId) + columns))
                 && mHas.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(table));
    }

    bool Ready() const { return mReady; }
    // The first value is the row's id. False when the row is not in the
    // copy afterwards: refused, or ignored for another row of the same key.
    bool Copy(const QVariantList& row)
    {
        for (int i = 0; i < mCount; ++i)
            mInsert.bindValue(i, i < row.size() ? row[i] : QVariant());
        if (!mInsert.exec())
            return false;
        if (mInsert.numRowsAffected() == 1)
            return true;
        mHas.bindValue(0, row.value(0));
        const bool there = mHas.exec() && mHas.next();
        mHas.finish();
        return there;
    }

    static constexpr char kRowId[] = "rowid";

private:
    QSqlQuery mInsert;
    QSqlQuery mHas;
    int mCount;
    bool mReady = false;
};

} // namespace

// ---- the copy in memory ------------------------------------------------------------

bool PrefsFileClass::MakeMemoryCopy(bool* readable, QSet<QString>* unread)
{
    Close(mDB);
    mConnectionName += QStringLiteral("-copy");
    if (Connect(mDB, mConnectionName, QStringLiteral(":memory:")).isValid() || MakeTables(mDB, {}, false).isValid()) {
        Close(mDB);
        return false;
    }
    const QString sourceName = mConnectionName + QStringLiteral("-source");
    bool opened = false;
    bool salvaged = false;
    QSet<QString> lost;
    {
        QSqlDatabase source;
        opened = OpenForCopy(source, sourceName, &salvaged, &lost);
        if (opened)
            CopyRows(source, mDB, &lost);
        source.close();
    }
    QSqlDatabase::removeDatabase(sourceName);
    // What SQLite could not read of a table (it stops at the first damaged
    // page) may still be in the pages after it.
    if (opened && !salvaged && !lost.isEmpty()) {
        QSet<QString> still;
        if (SalvageInto(mDB, lost, &still))
            lost = still;
    }
    if (readable)
        *readable = opened;
    if (unread)
        *unread = lost;
    return true;
}

QSet<QString> PrefsFileClass::NothingReadOf(const QSet<QString>& unread)
{
    QSet<QString> nothing;
    for (const QString& table : unread) {
        bool any = false;
        ReadRow(
            QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table), {}, [](const QSqlQuery&) {}, &any);
        if (!any)
            nothing.insert(table);
    }
    return nothing;
}

bool PrefsFileClass::OpenForCopy(QSqlDatabase& source, const QString& name, bool* salvaged, QSet<QString>* unread) const
{
    // Only read, and a lock held by another program is not waited for
    // again. Three ways, the plainest first:
    //  - the file as it is;
    //  - as a file nobody writes: one in WAL mode whose folder is read-only
    //    cannot be read as usual (SQLite cannot make its shared-memory file
    //    there), and so it gives what its last checkpoint holds;
    //  - the rows its pages still hold, read by SalvagedFileClass into a
    //    database in memory: a table whose first page is gone makes SQLite
    //    refuse the whole schema. The only way for a file cut short (an
    //    interrupted copy): SQLite takes one that says in its header that
    //    it is longer for damaged before reading any page, and reads what
    //    is missing of a last page cut in two as zeros.
    const QString options = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                .arg(std::min(WaitBudgetClass::LockWait(), kCopyLockWait));
    const QString plain = mFilePath;
    const QString immutable = QUrl::fromLocalFile(QFileInfo(mFilePath).absoluteFilePath()).toString(QUrl::FullyEncoded)
                              + QStringLiteral("?immutable=1");
    const std::pair<QString, QString> ways[] = {
        {plain, options},
        {immutable, options + QStringLiteral(";QSQLITE_OPEN_URI")},
        {QStringLiteral(":memory:"), QString()},
    };
    const bool cutShort = SalvagedFileClass::IsCutShort(mFilePath);
    for (const auto& [databaseName, connectOptions] : ways) {
        if (cutShort && !connectOptions.isEmpty())
            continue;
        const bool pages = connectOptions.isEmpty();
        source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        source.setDatabaseName(databaseName);
        source.setConnectOptions(connectOptions);
        QSet<QString> lost;
        if (source.open() && (pages ? LoadSalvaged(source, &lost) : true)) {
            QSqlQuery schema(source);
            if (schema.exec(StoreSchema::CountStatement()) && schema.next()) {
                if (salvaged)
                    *salvaged = pages;
                if (unread)
                    *unread += lost;
                return true;
            }
        }
        source.close();
        source = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    return false;
}

bool PrefsFileClass::LoadSalvaged(QSqlDatabase& memory, QSet<QString>* unread) const
{
    // The tables alone: the copy the rows go on to has the whole schema.
    {
        QSqlQuery query(memory);
        for (const StoreSchema::Object& object : StoreSchema::Objects())
            if (object.IsTable() && !query.exec(object.statement))
                return false;
    }
    QSet<QString> tables;
    for (const char* name : StoreSchema::PlayerTables())
        tables.insert(QLatin1String(name));
    return SalvageInto(memory, tables, unread);
}

bool PrefsFileClass::SalvageInto(QSqlDatabase& db, const QSet<QString>& only, QSet<QString>* unread) const
{
    const SalvagedFileClass file(mFilePath);
    if (!file.IsDatabase())
        return false;
    StoreTransaction transaction(db, "BEGIN");
    if (!transaction.Begun())
        return false;
    QSet<QString> lost;
    {
        for (const char* name : StoreSchema::PlayerTables()) {
            const QString table = QLatin1String(name);
            if (!only.contains(table))
                continue;
            // A table the list does not name was not in the file, unless the
            // list itself could not be read whole.
            if (!file.Tables().contains(table, Qt::CaseInsensitive)) {
                if (!file.ListWhole())
                    lost.insert(table);
                continue;
            }
            const QSqlRecord record = db.record(table);
            QStringList columns;
            for (int i = 0; i < record.count(); ++i)
                columns << record.fieldName(i);
            RowCopier copier(db, table, columns);
            if (!copier.Ready()) {
                lost.insert(table);
                continue;
            }
            bool refused = false;
            const SalvagedFileClass::ReadTally tally = file.ForEachRow(
                table, QStringList(QLatin1String(RowCopier::kRowId)) + columns,
                [&copier, &refused](const QVariantList& row) { refused = !copier.Copy(row) || refused; });
            if (tally.passedOver > 0 || refused)
                lost.insert(table);
        }
    }
    if (transaction.Commit().isValid())
        return false;
    if (unread)
        *unread = lost;
    return true;
}

// Every row that can be read, table by table, in the columns both sides
// have; a table that fails part way keeps the rows read before the failure.
void PrefsFileClass::CopyRows(QSqlDatabase& source, QSqlDatabase& target, QSet<QString>* unread)
{
    const auto lose = [unread](const QString& table) {
        if (unread)
            unread->insert(table);
    };
    const QStringList sourceTables = source.tables();
    for (const char* name : StoreSchema::PlayerTables()) {
        const QString table = QLatin1String(name);
        const QSqlRecord targetColumns = target.record(table);
        const QSqlRecord sourceColumns = source.record(table);
        QStringList columns;
        for (int i = 0; i < targetColumns.count(); ++i)
            if (sourceColumns.contains(targetColumns.fieldName(i)))
                columns << targetColumns.fieldName(i);
        if (columns.isEmpty()) {
            // Not in the file (one an older run left half-made): nothing
            // of it is lost.
            if (sourceTables.contains(table, Qt::CaseInsensitive))
                lose(table);
            continue;
        }
        QSqlQuery read(source);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT rowid, %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table))) {
            lose(table);
            continue;
        }
        // What the table gave before a failure is kept: committed all the
        // same.
        StoreTransaction transaction(target, "BEGIN");
        if (!transaction.Begun()) {
            lose(table);
            continue;
        }
        {
            RowCopier copier(target, table, columns);
            bool refused = !copier.Ready();
            QVariantList row;
            while (!refused && read.next()) {
                row.clear();
                for (int i = 0; i <= columns.size(); ++i)
                    row << read.value(i);
                refused = !copier.Copy(row) || refused;
            }
            if (read.lastError().isValid() || refused)
                lose(table);
        }
        transaction.Commit();
    }
}

// ---- a damaged file ------------------------------------------------------------------

PrefsFileClass::Opening PrefsFileClass::OpenDamaged(const QSqlError& error)
{
    if (!LeaveForCopy())
        return {OpenStatus::Unopened, Problem::Damaged, error, true};
    // The file was there: the program has run before, whether or not that
    // could be read of it, and this start is no first run. Another
    // program's database says nothing of that.
    if (mDamage.kind != StoreReport::Kind::Replaced) {
        QSqlQuery query(mDB);
        const QStringList columns = {QStringLiteral("PrefName"), QStringLiteral("Timestamp"),
                                     QStringLiteral("PrefValue")};
        Run(query, StoreSchema::InsertOrIgnoreStatement(QLatin1String(StoreSchema::kPrefs), columns),
            {QLatin1String(PrefKeys::kRanOnce), StoreSchema::NowText(), QStringLiteral("Yes")});
    }
    // The store heals it, as it heals one found damaged later.
    return {OpenStatus::InMemoryCopy, Problem::Damaged, error, true};
}

bool PrefsFileClass::LeaveForCopy()
{
    mDamage = Damage();
    // Another program's database is kept aside as a damaged file is: what
    // the run's file held, but for what the run knows of it, is gone.
    const bool foreign = std::exchange(mForeign, false);
    if (foreign)
        mDamage.kind = StoreReport::Kind::Replaced;
    mDamage.keptAt = NameForKept();
    mDamagedId = FileSystemCalls::IdOf(mFilePath);
    bool readable = false;
    QSet<QString> unread;
    if (!MakeMemoryCopy(&readable, &unread)) {
        mStatus = OpenStatus::Unopened;
        mHealPending = false;
        return false;
    }
    if (!readable && !foreign)
        mDamage.kind = StoreReport::Kind::NotADatabase;
    if (!readable || foreign)
        for (const char* table : StoreSchema::PlayerTables())
            unread.insert(QLatin1String(table));
    mDamage.unread = unread;
    if (!foreign)
        mDamage.nothingRead = NothingReadOf(unread);
    mStatus = OpenStatus::InMemoryCopy;
    mHealPending = true;
    return true;
}

QString PrefsFileClass::NameForKept() const
{
    const char* infix = mDamage.kind == StoreReport::Kind::Replaced ? kReplacedInfix : kDamagedInfix;
    const QString stem =
        Leads() + QLatin1String(infix) + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    return name;
}

QSqlError PrefsFileClass::Heal()
{
    using FileSystemCalls::ErrorOf;
    if (!mHealPending)
        return QSqlError();
    // Where a symbolic link at the path leads, the file is healed there: the
    // link stays.
    const QString place = Leads();
    const QFileInfo at(place);
    const QString folder = at.absolutePath();
    if (at.isDir())
        return ErrorOf(EISDIR, place);
    if (at.exists() && FileSystemCalls::IdOf(mFilePath) != mDamagedId) {
        // Another file was put in the damaged one's place meanwhile (the
        // player's own copy, say): the run goes to it as it is, with what
        // it keeps. Nothing is kept aside.
        Close(mDB);
        mDamage.keptAt.clear();
        mHealPending = false;
        mStatus = OpenStatus::Opened;
        mHadFile = true;
        mSchemaKnown = false;
        return Reconnect();
    }
    // A file or folder the player made read-only is left as it is.
    if (at.exists() && !FileSystemCalls::Permits(place, W_OK))
        return ErrorOf(EACCES, place);
    if (!FileSystemCalls::Permits(folder, W_OK | X_OK))
        return ErrorOf(EACCES, folder);

    // The copy, whole, in a file of its own beside the damaged one: left
    // over from a heal cut short, it is made anew. It is as private as the
    // damaged file was from the moment it is made, before any row is in it.
    const QString made = place + QLatin1String(kNewSuffix);
    RemoveNewFile(made);
    if (const int failure = FileSystemCalls::MakeEmpty(made, FileSystemCalls::ModeOf(place)); failure != 0)
        return ErrorOf(failure, made);
    {
        QSqlQuery query(mDB);
        if (QSqlError error = Run(query, QStringLiteral("VACUUM INTO ?"), {made}); error.isValid()) {
            RemoveNewFile(made);
            return error;
        }
    }
    if (!FileSystemCalls::Sync(made)) {
        const int failure = errno;
        RemoveNewFile(made);
        return ErrorOf(failure, made);
    }
    // The damaged file stays as it is, under a name of its own; nothing of
    // it is at the path once the new file is. Gone from the path meanwhile,
    // nothing is kept, and nothing is named.
    if (!at.exists())
        mDamage.keptAt.clear();
    else if (QSqlError error = KeepDamaged(); error.isValid()) {
        RemoveNewFile(made);
        return error;
    }
    if (const int failure = FileSystemCalls::Rename(made, place); failure != 0) {
        RemoveNewFile(made);
        return ErrorOf(failure, place);
    }
    FileSystemCalls::Sync(folder, true);

    // The run is on the new file from now on.
    Close(mDB);
    mConnectionName += QStringLiteral("-healed");
    ++mHeals;
    mHealPending = false;
    mStatus = OpenStatus::Opened;
    mHadFile = true;
    mPresent.clear();
    mSchemaComplete = true;
    mSchemaKnown = true;
    if (QSqlError error = Connect(mDB, mConnectionName, mFilePath); error.isValid()) {
        // Opened again by the next statement.
        StoreLog::Failed("opening the healed file", error, "tried again later");
        Close(mDB);
    }
    return QSqlError();
}

QSqlError PrefsFileClass::KeepDamaged()
{
    using FileSystemCalls::ErrorOf;
    const QString place = Leads();
    const FileSystemCalls::FileId id = FileSystemCalls::IdOf(place);
    // A heal that a kill cut short may have kept it already, under another
    // name of the same kind: that one stays.
    const QFileInfo path(place);
    const QStringList patterns = {path.fileName() + QLatin1String(kDamagedInfix) + QLatin1Char('*'),
                                  path.fileName() + QLatin1String(kReplacedInfix) + QLatin1Char('*')};
    QString kept;
    const QFileInfoList named = path.dir().entryInfoList(patterns, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : named)
        if (FileSystemCalls::IdOf(file.absoluteFilePath()) == id) {
            kept = file.absoluteFilePath();
            break;
        }
    if (kept.isEmpty()) {
        // A second name for the same bytes, never over another file; where
        // the file system has no second names, a copy.
        kept = mDamage.keptAt;
        for (int tries = 0;; ++tries) {
            const int failure = FileSystemCalls::Link(place, kept);
            if (failure == 0)
                break;
            if (failure == EEXIST && tries < 100) {
                kept = NameForKept();
                continue;
            }
            if (failure == EEXIST)
                return ErrorOf(failure, kept);
            if (const int copyFailure = FileSystemCalls::Copy(place, kept); copyFailure != 0)
                return ErrorOf(copyFailure, kept);
            break;
        }
    }
    mDamage.keptAt = kept;
    // Its journal holds its pages, and goes with it (the log's index with
    // the log), never to be played back onto the new file.
    for (const StoreSchema::BesideFile& file : StoreSchema::BesideFiles()) {
        const QString beside = place + QLatin1String(file.suffix);
        if (!QFileInfo::exists(beside))
            continue;
        QString to = kept + QLatin1String(file.suffix);
        for (int n = 2; QFileInfo::exists(to) || QFileInfo(to).isSymLink(); ++n)
            to = kept + QLatin1String(file.suffix) + QLatin1Char('-') + QString::number(n);
        if (const int failure = FileSystemCalls::Rename(beside, to); failure != 0)
            return ErrorOf(failure, beside);
    }
    FileSystemCalls::Sync(path.absolutePath(), true);
    return QSqlError();
}
