#pragma once

#include "sync/SyncRequestClass.h"

#include <QList>

// The upload of a game's queued won deals: posts "GameNumbers" = the queued
// numbers in queue order joined by "," to "/sync/addgamenumbers.php".
//
// Only a complete reply with a success status is an acceptance: then each
// sent deal is recorded as a won winnable deal (also one listed unwon) and
// exactly the sent queue rows are deleted, so a deal won and queued while the
// upload was under way stays queued. Any other outcome leaves the queue as it
// was and reports an error (the driver's SyncError).
class SyncSendGameNumbersClass : public SyncRequestClass
{
    Q_OBJECT

public:
    explicit SyncSendGameNumbersClass(QObject* parent = nullptr);

    void StartSync() override;

    QList<qint32> mWonGameNumbersArray; // the numbers sent
    qint32 mNumGamesSent = 0;           // how many the accepted upload carried

protected:
    void Event_PageReceived(const QString& url, int httpStatus, const Headers& headers,
                            const QByteArray& content) override;

private:
};
