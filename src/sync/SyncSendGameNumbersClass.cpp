/*
 * Uploads a game's queue of won deals in one post. Once the service answers with a success status,
 * it records each sent deal as won and deletes exactly those queue rows before telling the driver
 * it is done.
 */
#include "sync/SyncSendGameNumbersClass.h"

#include "store/PrefsDatabaseClass.h"
#include "sync/MasterGameSyncClass.h"
#include "sync/SyncTexts.h"

#include <QStringList>

SyncSendGameNumbersClass::SyncSendGameNumbersClass(QObject* parent) : SyncRequestClass(parent) {}

void SyncSendGameNumbersClass::StartSync()
{
    PrefsDatabaseClass* store = Store();
    if (!store)
        return;
    const StoreRead<QList<qint32>> queued = store->GetUnsyncedWinnableGames(mGameName);
    if (!queued.IsRead()) {
        ReportError(SyncTexts::kErrorStoreRead);
        return;
    }
    const QList<qint32>& numbers = queued.Value();
    if (numbers.isEmpty()) {
        // Nothing queued: the step completes without any request.
        mMasterGameSyncObject->SyncSendGameNumbersComplete();
        return;
    }
    QStringList texts;
    for (const qint32 number : numbers) {
        // The sent numbers are kept because the acceptance later deletes these rows, not whatever
        // the queue holds by then.
        mWonGameNumbersArray.append(number);
        texts.append(QString::number(number));
    }
    mMasterGameSyncObject->SyncSendGameNumbersProgressUpdate(qint32(mWonGameNumbersArray.size()));
    PostForm(QStringLiteral("/sync/addgamenumbers.php"), QStringLiteral("GameNumbers"), texts.join(QLatin1Char(',')));
}

void SyncSendGameNumbersClass::Event_PageReceived(const QString&, int httpStatus, const Headers&, const QByteArray&)
{
    if (mCancelled || !AcceptStatus(httpStatus))
        return;
    PrefsDatabaseClass* store = Store();
    if (!store)
        return;
    for (const qint32 number : mWonGameNumbersArray) {
        if (!store->AddWinnableGame(mGameName, number, 1)) {
            ReportError(SyncTexts::kErrorStore);
            return;
        }
    }
    // Runs only after every deal was recorded; a failure before it leaves the whole queue in
    // place, so those deals are sent again on a later run.
    if (!store->DeleteUnsyncedWinnableGames(mGameName, mWonGameNumbersArray)) {
        ReportError(SyncTexts::kErrorStore);
        return;
    }
    // Set only on acceptance; an upload that failed counts as none sent.
    mNumGamesSent = qint32(mWonGameNumbersArray.size());
    mMasterGameSyncObject->SyncSendGameNumbersComplete();
}
