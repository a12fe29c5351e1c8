/*
 * Asks the service how many new winnable deals lie above the game's stored highest server ID,
 * reads the plain-decimal reply into mGameNumberCount and hands control back to the driver. Store,
 * status and parse failures go to ReportError instead.
 */
#include "sync/SyncGetGameNumberCountClass.h"

#include "store/PrefKeys.h"
#include "store/PrefsDatabaseClass.h"
#include "sync/MasterGameSyncClass.h"
#include "sync/SyncTexts.h"

#include <limits>

SyncGetGameNumberCountClass::SyncGetGameNumberCountClass(QObject* parent) : SyncRequestClass(parent) {}

void SyncGetGameNumberCountClass::StartSync()
{
    PrefsDatabaseClass* store = Store();
    if (!store)
        return;
    const StoreRead<QVariant> stored = store->GetPref(PrefKeys::HighestServerIDKey(mGameName));
    // Asked from the first deal, the service would send every deal again.
    if (!stored.IsRead()) {
        ReportError(SyncTexts::kErrorStoreRead);
        return;
    }
    // A stored value below zero counts as 0. The sum is formed in 64 bits, so a stored 2147483647
    // asks for StartID 2147483648 rather than wrapping.
    const qint64 last = qMax<qint32>(0, PrefsDatabaseClass::PrefToInteger(stored.Value(), 0));
    PostForm(QStringLiteral("/sync/getgamenumbercount.php"), QStringLiteral("StartID"), QString::number(last + 1));
}

bool SyncGetGameNumberCountClass::ParseCount(const QByteArray& content, qint32& count)
{
    const QByteArray text = content.trimmed();
    qsizetype i = 0;
    const bool negative = text.startsWith('-');
    if (negative)
        i = 1;
    // Rejects an empty body, a lone "-" and more than ten digits; ten digits at most keep value
    // within qint64 while it is built.
    if (i >= text.size() || text.size() - i > 10)
        return false;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    // Ten digits can still exceed 32 bits: "2147483648" is refused, while "-2147483648" is kept.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return false;
    count = qint32(value);
    return true;
}

void SyncGetGameNumberCountClass::Event_PageReceived(const QString&, int httpStatus, const Headers&,
                                                     const QByteArray& content)
{
    if (mCancelled || !AcceptStatus(httpStatus))
        return;
    qint32 count = 0;
    if (!ParseCount(content, count)) {
        ReportError(SyncTexts::kErrorBadReply);
        return;
    }
    // Set before the driver is told, so the count is already in place when
    // SyncGetGameNumberCountComplete runs.
    mGameNumberCount = count;
    mMasterGameSyncObject->SyncGetGameNumberCountComplete();
}
