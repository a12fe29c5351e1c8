// The rescue of a preferences file that cannot be used as it is: the run
// goes on with a copy in memory of every row that can be read from it.

#include "store/PrefsFileClass.h"

#include "store/SalvagedFileClass.h"
#include "store/StoreSchema.h"
#include "store/StoreTransaction.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

// The copy of a file that cannot be used waits for a lock at most this long.
constexpr int kCopyLockWait = 500;

} // namespace

// ---- the rescue ------------------------------------------------------------------

bool PrefsFileClass::MoveToMemoryCopy()
{
    const bool made = MakeMemoryCopy();
    mStatus = made ? OpenStatus::InMemoryCopy : OpenStatus::Unopened;
    return made;
}

bool PrefsFileClass::MakeMemoryCopy(bool* readable)
{
    Close(mDB);
    mConnectionName += QStringLiteral("-copy");
    if (Connect(mDB, mConnectionName, QStringLiteral(":memory:")).isValid() || MakeTables(mDB, {}, false).isValid()) {
        Close(mDB);
        return false;
    }
    const QString sourceName = mConnectionName + QStringLiteral("-source");
    {
        QSqlDatabase source;
        const bool opened = OpenForCopy(source, sourceName);
        if (opened)
            CopyRows(source, mDB);
        if (readable)
            *readable = opened;
        source.close();
    }
    QSqlDatabase::removeDatabase(sourceName);
    return true;
}

bool PrefsFileClass::OpenForCopy(QSqlDatabase& source, const QString& name) const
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
        source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        source.setDatabaseName(databaseName);
        source.setConnectOptions(connectOptions);
        if (source.open() && (connectOptions.isEmpty() ? LoadSalvaged(source) : true)) {
            QSqlQuery schema(source);
            if (schema.exec(StoreSchema::CountStatement()) && schema.next())
                return true;
        }
        source.close();
        source = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    return false;
}

bool PrefsFileClass::LoadSalvaged(QSqlDatabase& memory) const
{
    const SalvagedFileClass file(mFilePath);
    if (!file.IsDatabase())
        return false;
    // The tables alone: the copy the rows go on to has the whole schema.
    StoreTransaction transaction(memory, "BEGIN");
    if (!transaction.Begun())
        return false;
    {
        QSqlQuery query(memory);
        for (const StoreSchema::Object& object : StoreSchema::Objects())
            if (object.IsTable() && !query.exec(object.statement))
                return false;
        for (const char* name : StoreSchema::PlayerTables()) {
            const QString table = QLatin1String(name);
            const QSqlRecord record = memory.record(table);
            QStringList columns;
            for (int i = 0; i < record.count(); ++i)
                columns << record.fieldName(i);
            if (!query.prepare(StoreSchema::InsertOrIgnoreStatement(table, columns)))
                continue;
            file.ForEachRow(table, columns, [&query](const QVariantList& row) {
                for (qsizetype i = 0; i < row.size(); ++i)
                    query.bindValue(int(i), row[i]);
                query.exec();
            });
        }
    }
    return !transaction.Commit().isValid();
}

// Every row that can be read, table by table, in the columns both sides
// have; a table that fails part way keeps the rows read before the failure.
bool PrefsFileClass::CopyRows(QSqlDatabase& source, QSqlDatabase& target)
{
    bool whole = true;
    for (const char* name : StoreSchema::PlayerTables()) {
        const QString table = QLatin1String(name);
        const QSqlRecord targetColumns = target.record(table);
        const QSqlRecord sourceColumns = source.record(table);
        QStringList columns;
        for (int i = 0; i < targetColumns.count(); ++i)
            if (sourceColumns.contains(targetColumns.fieldName(i)))
                columns << targetColumns.fieldName(i);
        if (columns.isEmpty()) {
            whole = false;
            continue;
        }
        QSqlQuery read(source);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table))) {
            whole = false;
            continue;
        }
        // What the table gave before a failure is kept: committed all the
        // same.
        StoreTransaction transaction(target, "BEGIN");
        if (!transaction.Begun()) {
            whole = false;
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
            whole = whole && !read.lastError().isValid() && !write.lastError().isValid();
        }
        transaction.Commit();
    }
    return whole;
}
