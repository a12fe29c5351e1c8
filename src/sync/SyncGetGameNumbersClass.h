#pragma once

#include "sync/SyncRequestClass.h"

#include <QList>

// Downloads a game's new winnable deals page by page: posts "StartID" =
// mHighestGameID + 1 to "/sync/getgamenumbers.php" until the reply "END".
//
// A page (body trimmed, split at line feeds, each line trimmed):
//   line 1  "END" alone: no more deals; anything else: a page follows
//   line 2  the highest server ID among the page's deals
//   line 3  the page's deal numbers, separated by ","
//   later lines are ignored.
// A page is taken only whole: a success status, at least three lines, a
// server ID above the one held and below 2147483647, and every item a deal
// number from 1 to 999999999 in plain digits. Its deals and its server ID are
// stored in one transaction (the "HighestServerID-" preference of the game);
// then the next page is asked for. Anything else ends the download with an
// error and stores nothing of that reply; pages stored before it stay.
class SyncGetGameNumbersClass : public SyncRequestClass
{
    Q_OBJECT

public:
    explicit SyncGetGameNumbersClass(QObject* parent = nullptr);

    // Also loads mHighestGameID from the game's server-ID preference.
    void SetGameName(const QString& name) override;
    // An error when that preference could not be read.
    void StartSync() override;
    // Posts the request for the page after mHighestGameID.
    void SyncRequestSend();

    struct Page
    {
        bool mEnd = false;     // the reply "END"
        qint32 mHighestID = 0; // line 2
        QList<qint32> mNumbers;
    };
    // Reads a page reply given the ID held; false when it does not parse.
    static bool ParsePage(const QByteArray& content, qint32 heldID, Page& page);

    qint32 mHighestGameID = 0;
    bool mHighestGameIDUnread = false; // the preference could not be read

protected:
    void Event_PageReceived(const QString& url, int httpStatus, const Headers& headers,
                            const QByteArray& content) override;
};
