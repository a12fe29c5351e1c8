/*
 * Downloads a game's new winnable deals one page per request. SetGameName loads the stored highest
 * server ID, and StartSync refuses to begin when it was unreadable. Each reply is parsed by
 * ParsePage and stored together with its ID, and mHighestGameID is advanced before the next post.
 * The chain stops on "END", on any parse, status or store error, or on cancel.
 */
#include "sync/SyncGetGameNumbersClass.h"

#include "engine/DealNumber.h"
#include "store/PrefKeys.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoreGlobals.h"
#include "sync/MasterGameSyncClass.h"
#include "sync/SyncTexts.h"

#include <QStringList>

#include <limits>

namespace {

// Plain decimal digits, at most ten of them.
bool ReadDigits(const QString& text, qint64& value)
{
    // No sign is accepted, and ten digits keep the result within qint64; range checks are left to
    // the callers.
    if (text.isEmpty() || text.size() > 10)
        return false;
    value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return true;
}

} // namespace

SyncGetGameNumbersClass::SyncGetGameNumbersClass(QObject* parent) : SyncRequestClass(parent) {}

void SyncGetGameNumbersClass::SetGameName(const QString& name)
{
    SyncRequestClass::SetGameName(name);
    // Both are reset first, so a game whose preference cannot be read never keeps another game's
    // ID.
    mHighestGameID = 0;
    mHighestGameIDUnread = false;
    if (!Globals::gPrefsDatabase)
        return;
    const StoreRead<QVariant> stored = Globals::gPrefsDatabase->GetPref(PrefKeys::HighestServerIDKey(name));
    mHighestGameIDUnread = !stored.IsRead();
    mHighestGameID = qMax<qint32>(0, PrefsDatabaseClass::PrefToInteger(stored.ValueOr(QVariant()), 0));
}

void SyncGetGameNumbersClass::StartSync()
{
    // Asked from the first deal, the service would send every deal again.
    if (mHighestGameIDUnread) {
        ReportError(SyncTexts::kErrorStoreRead);
        return;
    }
    SyncRequestSend();
}

void SyncGetGameNumbersClass::SyncRequestSend()
{
    PostForm(QStringLiteral("/sync/getgamenumbers.php"), QStringLiteral("StartID"),
             QString::number(qint64(mHighestGameID) + 1));
}

bool SyncGetGameNumbersClass::ParsePage(const QByteArray& content, qint32 heldID, Page& page)
{
    page = Page();
    const QString text = QString::fromUtf8(content).trimmed();
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    // split always yields at least one element, so first() is defined even for an empty body,
    // which then fails the three-line check below.
    if (lines.first() == QLatin1String("END")) {
        page.mEnd = true;
        return true;
    }
    if (lines.size() < 3)
        return false;
    qint64 id = 0;
    if (!ReadDigits(lines[1], id) || id <= heldID || id >= std::numeric_limits<qint32>::max())
        return false;
    page.mHighestID = qint32(id);
    const QStringList items = lines[2].split(QLatin1Char(','));
    for (const QString& item : items) {
        qint64 number = 0;
        if (!ReadDigits(item.trimmed(), number) || !DealNumber::IsValid(number))
            return false;
        page.mNumbers.append(qint32(number));
    }
    return true;
}

void SyncGetGameNumbersClass::Event_PageReceived(const QString&, int httpStatus, const Headers&,
                                                 const QByteArray& content)
{
    if (mCancelled || !AcceptStatus(httpStatus))
        return;
    Page page;
    if (!ParsePage(content, mHighestGameID, page)) {
        ReportError(SyncTexts::kErrorBadReply);
        return;
    }
    if (page.mEnd) {
        mMasterGameSyncObject->SyncGetGameNumbersComplete();
        return;
    }
    PrefsDatabaseClass* store = Store();
    if (!store)
        return;
    if (!store->AddWinnableGamesPage(mGameName, page.mNumbers, page.mHighestID)) {
        ReportError(SyncTexts::kErrorStore);
        return;
    }
    // Advanced only after the store call succeeded, so the next StartID is the stored page's ID
    // plus one.
    mHighestGameID = page.mHighestID;
    mMasterGameSyncObject->SyncGetGameNumbersProgressUpdate(qint32(page.mNumbers.size()));
    // Rechecked because the driver's progress callback runs first and may have cancelled this
    // request.
    if (!mCancelled)
        SyncRequestSend();
}
