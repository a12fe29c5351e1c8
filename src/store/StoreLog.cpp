/*
 * Writes store problems as unquoted info lines on the lcStore logging category.
 */
#include "store/StoreLog.h"

#include "platform/Diagnostics.h"

namespace StoreLog {

// An empty native code prints as 0, and the database's text is used unless it is empty, in which
// case the driver's text is used.
void Failed(const char* statement, const QSqlError& error, const char* done)
{
    // The driver's own failures have no code.
    qCInfo(lcStore).noquote() << statement << "failed:"
                              << (error.nativeErrorCode().isEmpty() ? QStringLiteral("0") : error.nativeErrorCode())
                              << (error.databaseText().isEmpty() ? error.driverText() : error.databaseText()) << "-"
                              << done;
}

void Found(const char* what, const char* done)
{
    qCInfo(lcStore).noquote() << what << "-" << done;
}

} // namespace StoreLog
