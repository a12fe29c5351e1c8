/*
 * Runs one game's exchange as three requests in a fixed order: send the won deals waiting to go,
 * ask how many the server holds, then fetch them. Each request is a child object given this driver
 * as mMasterGameSyncObject, and the Complete, ProgressUpdate and SyncError methods here take its
 * results. Each Complete takes the finished request's result, lets it go with deleteLater, and
 * starts the next step; a count under 1 skips the fetch, and the window's SyncGame ends the run.
 * Once cancelled, or with no window set, every callback does nothing.
 */
#include "sync/MasterGameSyncClass.h"

#include "sync/SyncGetGameNumberCountClass.h"
#include "sync/SyncGetGameNumbersClass.h"
#include "sync/SyncRequestClass.h"
#include "sync/SyncSendGameNumbersClass.h"
#include "sync/SyncTexts.h"
#include "sync/SyncWindow.h"

#include <QLabel>
#include <QProgressBar>

MasterGameSyncClass::MasterGameSyncClass(QObject* parent) : QObject(parent) {}

MasterGameSyncClass::~MasterGameSyncClass()
{
    // The request objects are children: destroying them closes any
    // connection, and nothing reaches this driver any more.
    mCancelled = true;
}

void MasterGameSyncClass::SetGameName(const QString& name)
{
    mGameName = name;
    // The web form of the name is kept alongside the name as given.
    mGameWebName = SyncRequestClass::WebName(name);
}

void MasterGameSyncClass::SetSyncWindow(SyncWindow* window)
{
    mSyncWindow = window;
}

void MasterGameSyncClass::StartSync()
{
    SyncSendGameNumbers();
}

void MasterGameSyncClass::SyncSendGameNumbers()
{
    // A child of this driver, so it is destroyed with it if never dropped.
    mSyncSendGameNumbersObject = new SyncSendGameNumbersClass(this);
    mSyncSendGameNumbersObject->mMasterGameSyncObject = this;
    mSyncSendGameNumbersObject->SetGameName(mGameName);
    mSyncSendGameNumbersObject->StartSync();
}

void MasterGameSyncClass::SyncGetGameNumberCount()
{
    mSyncGetGameNumberCountObject = new SyncGetGameNumberCountClass(this);
    mSyncGetGameNumberCountObject->mMasterGameSyncObject = this;
    mSyncGetGameNumberCountObject->SetGameName(mGameName);
    mSyncGetGameNumberCountObject->StartSync();
}

void MasterGameSyncClass::SyncGetGameNumbers()
{
    mSyncGetGameNumbersObject = new SyncGetGameNumbersClass(this);
    mSyncGetGameNumbersObject->mMasterGameSyncObject = this;
    mSyncGetGameNumbersObject->SetGameName(mGameName);
    mSyncGetGameNumbersObject->StartSync();
}

void MasterGameSyncClass::Drop(QObject*& request)
{
    // deleteLater rather than delete, so a request that reports from within its own code is not
    // destroyed under it.
    if (request)
        request->deleteLater();
    request = nullptr;
}

void MasterGameSyncClass::SyncSendGameNumbersProgressUpdate(qint32 count)
{
    if (mCancelled || !mSyncWindow)
        return;
    // A maximum of 0 (with the bar's minimum at 0) shows Qt's busy bar: sending has no steps to
    // count.
    mSyncWindow->NumberSyncProgressBar->setMaximum(0);
    mSyncWindow->NumberSyncProgressBar->setValue(0);
    mSyncWindow->GameNumberStaticText->setText(SyncTexts::SendingText(count));
}

void MasterGameSyncClass::SyncSendGameNumbersComplete()
{
    if (mCancelled || !mSyncWindow)
        return;
    if (mSyncSendGameNumbersObject)
        mSyncWindow->mNumGamesSent += mSyncSendGameNumbersObject->mNumGamesSent;
    // The member is cleared before the drop, so SyncCancel can no longer reach the object being
    // deleted.
    QObject* done = mSyncSendGameNumbersObject;
    mSyncSendGameNumbersObject = nullptr;
    Drop(done);
    SyncGetGameNumberCount();
}

void MasterGameSyncClass::SyncGetGameNumberCountComplete()
{
    if (mCancelled || !mSyncWindow)
        return;
    if (mSyncGetGameNumberCountObject)
        mGameNumberCount = mSyncGetGameNumberCountObject->mGameNumberCount;
    QObject* done = mSyncGetGameNumberCountObject;
    mSyncGetGameNumberCountObject = nullptr;
    Drop(done);
    // Zero or a negative count skips the fetch and ends the run.
    if (mGameNumberCount < 1) {
        mSyncWindow->SyncGame();
        return;
    }
    mSyncWindow->NumberSyncProgressBar->setMaximum(mGameNumberCount);
    mSyncWindow->NumberSyncProgressBar->setValue(0);
    mSyncWindow->GameNumberStaticText->setText(SyncTexts::RetrievingText(mGameNumberCount));
    SyncGetGameNumbers();
}

void MasterGameSyncClass::SyncGetGameNumbersProgressUpdate(qint32 count)
{
    if (mCancelled || !mSyncWindow)
        return;
    // count is how many deals this report adds, summed into both totals.
    mNumGamesRetrieved += count;
    mSyncWindow->mNumGamesRetrieved += count;
    // More deals than announced raise the bar's maximum, so that it stays full
    // rather than freezing.
    QProgressBar* bar = mSyncWindow->NumberSyncProgressBar;
    // Example: 100 announced and batches reaching 120 make the maximum 120, so the bar stays full.
    if (mNumGamesRetrieved > bar->maximum())
        bar->setMaximum(mNumGamesRetrieved);
    bar->setValue(mNumGamesRetrieved);
}

void MasterGameSyncClass::SyncGetGameNumbersComplete()
{
    if (mCancelled || !mSyncWindow)
        return;
    QObject* done = mSyncGetGameNumbersObject;
    mSyncGetGameNumbersObject = nullptr;
    Drop(done);
    mSyncWindow->SyncGame();
}

void MasterGameSyncClass::SyncError(qint32 code)
{
    if (mCancelled || !mSyncWindow)
        return;
    mSyncWindow->SyncError(code);
}

void MasterGameSyncClass::SyncCancel()
{
    // Set first, so any callback raised while the requests cancel does nothing; the request
    // objects live on until this driver is destroyed.
    mCancelled = true;
    if (mSyncSendGameNumbersObject)
        mSyncSendGameNumbersObject->SyncCancel();
    if (mSyncGetGameNumberCountObject)
        mSyncGetGameNumberCountObject->SyncCancel();
    if (mSyncGetGameNumbersObject)
        mSyncGetGameNumbersObject->SyncCancel();
}
