#pragma once

#include "sync/HTTPSocket.h"

#include <QString>

class MasterGameSyncClass;
class PrefsDatabaseClass;

// What the three requests of the exchange share: the game they serve (its
// display name, the key of every store call, and its web name, which is what
// they send), the driver they report to, cancelling, and the form post.
//
// Every post is a form with "GameName" = the web name first and the
// request's own field second, to the winnable-deal server's address (the
// preference "WinnableDealServer": scheme, host and optional port) followed
// by the request's path.
class SyncRequestClass : public HTTPSocket
{
    Q_OBJECT

public:
    explicit SyncRequestClass(QObject* parent = nullptr);

    // mGameName = name; mGameWebName = its web name.
    virtual void SetGameName(const QString& name);
    // Starts the request (or, for an upload with nothing queued, completes
    // at once).
    virtual void StartSync() = 0;
    // Stops the request in flight; nothing more reaches the driver.
    void SyncCancel();

    // The name the service knows a game by: every U+2019 becomes "'", every
    // blank "_" ("Free Cell" -> "Free_Cell").
    static QString WebName(const QString& displayName);
    // "http://host[:port]" + path, from the server's base address (the
    // preference "WinnableDealServer").
    static QString ServiceUrl(const QString& server, const QString& path);

    QString mGameWebName;
    MasterGameSyncClass* mMasterGameSyncObject = nullptr;
    QString mGameName;
    bool mCancelled = false;

protected:
    // Posts the form; a server address that cannot be read now is reported
    // as an error instead.
    void PostForm(const QString& path, const QString& field, const QString& value);
    // The store, or null once it is gone (then the error is reported).
    PrefsDatabaseClass* Store();
    // True for a success status (2xx); otherwise the error is reported.
    bool AcceptStatus(int httpStatus);
    void ReportError(int code);

    void Event_Error(int code) override;
};
