#pragma once

// The kill tests' children (the store's remake and heal writers) count the
// statements SQLite starts, to kill themselves as a chosen one starts:
// StatementTrace::FromNowOn(step) calls step as each statement starts, on
// every connection open now and on every one opened later (a file made
// again, or healed, has a connection of its own).

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace StatementTrace {

namespace Detail {

inline void (*gStep)() = nullptr;

inline int Started(unsigned, void*, void*, void*)
{
    if (gStep)
        gStep();
    return 0;
}

inline void Trace(sqlite3* connection)
{
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &Started, nullptr);
}

inline int TraceNewConnection(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    Trace(connection);
    return SQLITE_OK;
}

} // namespace Detail

inline void FromNowOn(void (*step)())
{
    Detail::gStep = step;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QVariant handle = QSqlDatabase::database(name, false).driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            if (sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData()))
                Detail::Trace(connection);
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Detail::TraceNewConnection));
}

} // namespace StatementTrace
