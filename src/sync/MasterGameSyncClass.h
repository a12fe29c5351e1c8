#pragma once

#include <QObject>
#include <QString>

class SyncGetGameNumberCountClass;
class SyncGetGameNumbersClass;
class SyncSendGameNumbersClass;
class SyncWindow;

// Runs the exchange of one game for the sync sheet: uploads the game's queued
// won deals (only when there are some), asks how many new winnable deals the
// service holds, downloads them page by page (only when it announced one or
// more), then calls the sheet's SyncGame. At most one request is in flight.
//
// The sheet makes one driver per game, a child of itself, and calls, in this
// order: SetSyncWindow, SetGameName, StartSync; its Cancel calls SyncCancel.
// The driver writes the game's step line and number bar on the sheet and
// adds what it sent and received to the sheet's totals. The first error goes
// to the sheet's SyncError and ends the game; what earlier steps stored
// stays stored.
//
// Each step's request object is a child of the driver; a finished one is
// dropped with deleteLater, since the driver moves on from within that
// object's own call.
class MasterGameSyncClass : public QObject
{
    Q_OBJECT

public:
    explicit MasterGameSyncClass(QObject* parent = nullptr);
    ~MasterGameSyncClass() override;

    void SetGameName(const QString& name);
    void SetSyncWindow(SyncWindow* window);
    void StartSync();
    void SyncCancel();

    // Called by the request objects.
    void SyncSendGameNumbersProgressUpdate(qint32 count);
    void SyncSendGameNumbersComplete();
    void SyncGetGameNumberCountComplete();
    void SyncGetGameNumbersProgressUpdate(qint32 count);
    void SyncGetGameNumbersComplete();
    void SyncError(qint32 code);

    QString mGameName;
    QString mGameWebName;
    SyncWindow* mSyncWindow = nullptr;
    SyncGetGameNumbersClass* mSyncGetGameNumbersObject = nullptr;
    qint32 mGameNumberCount = 0;
    SyncGetGameNumberCountClass* mSyncGetGameNumberCountObject = nullptr;
    SyncSendGameNumbersClass* mSyncSendGameNumbersObject = nullptr;
    qint32 mNumGamesRetrieved = 0;

private:
    void SyncSendGameNumbers();
    void SyncGetGameNumberCount();
    void SyncGetGameNumbers();
    void Drop(QObject*& request);

    bool mCancelled = false;
};
