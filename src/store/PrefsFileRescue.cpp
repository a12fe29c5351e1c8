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

// A damaged file is kept beside the new one under its own name and this, the
// time it was found (and a number after it when that name is taken).
constexpr char kKeptInfix[] = ".damaged-";
// The new file is made beside the damaged one under its name and this, then
// put in its place.
constexpr char kNewSuffix[] = ".new";
// The files SQLite keeps beside a database while it writes to it: they hold
// that database's pages, and go with it.
constexpr const char* kJournals[] = {"-journal", "-wal"};

// Removes a file the heal made, and its journal.
void RemoveNewFile(const QString& path)
{
    for (const QString& made : {path, path + QLatin1String(kJournals[0]), path + QLatin1String(kJournals[1])})
        if (QFileInfo::exists(made))
            FileSystemCalls::Remove(made);
}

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
        QSqlQuery query(db);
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
            if (!query.prepare(StoreSchema::InsertOrIgnoreStatement(table, columns))) {
                lost.insert(table);
                continue;
            }
            const SalvagedFileClass::ReadTally tally =
                file.ForEachRow(table, columns, [&query](const QVariantList& row) {
                    for (qsizetype i = 0; i < row.size(); ++i)
                        query.bindValue(int(i), row[i]);
                    query.exec();
                });
            if (tally.passedOver > 0)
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
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table))) {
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
            QSqlQuery write(target);
            if (write.prepare(StoreSchema::InsertOrIgnoreStatement(table, columns))) {
                while (read.next()) {
                    for (int i = 0; i < columns.size(); ++i)
                        write.bindValue(i, read.value(i));
                    if (!write.exec())
                        break;
                }
            }
            if (read.lastError().isValid() || write.lastError().isValid())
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
    // could be read of it, and this start is no first run.
    {
        QSqlQuery query(mDB);
        const QStringList columns = {QStringLiteral("PrefName"), QStringLiteral("Timestamp"),
                                     QStringLiteral("PrefValue")};
        Run(query, StoreSchema::InsertOrIgnoreStatement(QLatin1String(StoreSchema::kPrefs), columns),
            {QLatin1String(PrefKeys::kRanOnce), StoreSchema::NowText(), QStringLiteral("Yes")});
    }
    const QSqlError healing = Heal();
    if (!healing.isValid())
        return {OpenStatus::Opened, Problem::None, error, true};
    StoreLog::Failed("healing the damaged file", healing, "the run works on a copy and heals it later");
    const Problem why = ProblemOf(healing);
    return {OpenStatus::InMemoryCopy, why == Problem::None ? Problem::DiskError : why, healing, true};
}

bool PrefsFileClass::LeaveForCopy()
{
    mDamage = Damage();
    mDamage.keptAt = NameForKept();
    mDamagedId = FileSystemCalls::IdOf(mFilePath);
    bool readable = false;
    QSet<QString> unread;
    if (!MakeMemoryCopy(&readable, &unread)) {
        mStatus = OpenStatus::Unopened;
        mHealPending = false;
        return false;
    }
    if (!readable) {
        mDamage.kind = StoreReport::Kind::NotADatabase;
        for (const char* table : StoreSchema::PlayerTables())
            unread.insert(QLatin1String(table));
    }
    mDamage.unread = unread;
    mStatus = OpenStatus::InMemoryCopy;
    mHealPending = true;
    return true;
}

QString PrefsFileClass::HealAt() const
{
    const QFileInfo path(mFilePath);
    if (!path.isSymLink())
        return mFilePath;
    const QString target = path.canonicalFilePath();
    return target.isEmpty() ? path.symLinkTarget() : target;
}

QString PrefsFileClass::NameForKept() const
{
    const QString stem =
        HealAt() + QLatin1String(kKeptInfix) + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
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
    const QString place = HealAt();
    const QFileInfo at(place);
    const QString folder = at.absolutePath();
    if (at.isDir())
        return ErrorOf(EISDIR, place);
    if (at.exists() && FileSystemCalls::IdOf(mFilePath) != mDamagedId) {
        // Another file was put in the damaged one's place meanwhile (the
        // player's own copy, say): the run goes to it as it is, with what
        // it keeps.
        Close(mDB);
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
    // over from a heal cut short, it is made anew.
    const QString made = place + QLatin1String(kNewSuffix);
    RemoveNewFile(made);
    {
        QSqlQuery query(mDB);
        if (QSqlError error = Run(query, QStringLiteral("VACUUM INTO ?"), {made}); error.isValid()) {
            RemoveNewFile(made);
            return error;
        }
    }
    // As private as the damaged file was.
    if (at.exists())
        QFile::setPermissions(made, QFile::permissions(place));
    if (!FileSystemCalls::Sync(made)) {
        const int failure = errno;
        RemoveNewFile(made);
        return ErrorOf(failure, made);
    }
    // The damaged file stays as it is, under a name of its own; nothing of
    // it is at the path once the new file is.
    if (at.exists())
        if (QSqlError error = KeepDamaged(); error.isValid()) {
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
    const QString place = HealAt();
    const FileSystemCalls::FileId id = FileSystemCalls::IdOf(place);
    // A heal that a kill cut short may have kept it already, under another
    // name of the same kind: that one stays.
    const QFileInfo path(place);
    const QString pattern = path.fileName() + QLatin1String(kKeptInfix) + QLatin1Char('*');
    QString kept;
    const QFileInfoList named = path.dir().entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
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
    // Its journal holds its pages: it goes with it, never to be played back
    // onto the new file.
    for (const char* journal : kJournals) {
        const QString beside = place + QLatin1String(journal);
        if (!QFileInfo::exists(beside))
            continue;
        QString to = kept + QLatin1String(journal);
        for (int n = 2; QFileInfo::exists(to); ++n)
            to = kept + QLatin1String(journal) + QLatin1Char('-') + QString::number(n);
        if (const int failure = FileSystemCalls::Rename(beside, to); failure != 0)
            return ErrorOf(failure, beside);
    }
    FileSystemCalls::Sync(path.absolutePath(), true);
    return QSqlError();
}
