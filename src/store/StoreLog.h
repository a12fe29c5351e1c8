#pragma once

#include <QSqlError>

// The store's log (quintell.store, see platform/Diagnostics.h): what became
// of a statement on the preferences file that failed.
namespace StoreLog {

// "<statement> failed: <SQLite's code> <its text> - <done>": what the
// statement was, why it failed and what the store did about it.
void Failed(const char* statement, const QSqlError& error, const char* done);

// "<what was found> - <done>": what the store found of the file without a
// statement failing, and what it did about it.
void Found(const char* what, const char* done);

} // namespace StoreLog
