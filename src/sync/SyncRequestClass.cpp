/*
 * Shared groundwork for the three sync requests: game naming, the form post to the configured
 * server, store access and status checks. Each failing step is funnelled through ReportError to
 * the driver unless the request was cancelled.
 */
#include "sync/SyncRequestClass.h"

#include "store/StoreGlobals.h"
#include "sync/MasterGameSyncClass.h"
#include "sync/SyncTexts.h"

#include <QUrl>

SyncRequestClass::SyncRequestClass(QObject* parent) : HTTPSocket(parent) {}

void SyncRequestClass::SetGameName(const QString& name)
{
    mGameName = name;
    mGameWebName = WebName(name);
}

void SyncRequestClass::SyncCancel()
{
    // Set before disconnecting, so any reply or error still delivered afterwards is dropped by the
    // handlers' mCancelled checks and by ReportError.
    mCancelled = true;
    Disconnect();
    Purge();
}

QString SyncRequestClass::WebName(const QString& displayName)
{
    QString web = displayName;
    // For example "Baker’s Dozen" becomes "Baker's_Dozen".
    web.replace(QChar(0x2019), QLatin1Char('\''));
    web.replace(QLatin1Char(' '), QLatin1Char('_'));
    return web;
}

QString SyncRequestClass::ServiceUrl(const QString& server, const QString& path)
{
    QString base = server;
    // Only the scheme, host and port count; a path or a final "/" is dropped.
    const QUrl url(base.trimmed(), QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        base = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                   .toString(QUrl::FullyEncoded);
    return base + path;
}

void SyncRequestClass::PostForm(const QString& path, const QString& field, const QString& value)
{
    SetRequestHeader(QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8"));
    // Without a database, the built-in address is used as an already-read value.
    const StoreRead<QString> server = Globals::gPrefsDatabase
                                          ? Globals::gPrefsDatabase->GetWinnableDealServer()
                                          : StoreRead<QString>(QStringLiteral("http://quintell.example"));
    if (!server.IsRead()) {
        ReportError(SyncTexts::kErrorStoreRead);
        return;
    }
    SetFormData({{QStringLiteral("GameName"), mGameWebName}, {field, value}});
    Post(ServiceUrl(server.Value(), path));
}

PrefsDatabaseClass* SyncRequestClass::Store()
{
    PrefsDatabaseClass* store = Globals::gPrefsDatabase.get();
    if (!store || !store->IsOpen()) {
        ReportError(SyncTexts::kErrorStore);
        return nullptr;
    }
    return store;
}

bool SyncRequestClass::AcceptStatus(int httpStatus)
{
    if (httpStatus >= 200 && httpStatus <= 299)
        return true;
    ReportError(SyncTexts::kErrorServerStatus);
    return false;
}

void SyncRequestClass::ReportError(int code)
{
    // Silent after a cancel or before a driver is set, so a stopped request reports nothing.
    if (!mCancelled && mMasterGameSyncObject)
        mMasterGameSyncObject->SyncError(code);
}

void SyncRequestClass::Event_Error(int code)
{
    ReportError(code);
}
