#pragma once

#include "sync/SyncRequestClass.h"

// Asks how many new winnable deals the service holds for the game: posts
// "StartID" = the game's highest server ID + 1 to
// "/sync/getgamenumbercount.php". The reply must have a success status and a
// body that is a decimal number (blanks around it allowed, a minus sign
// allowed; a negative count means none); anything else is an error.
class SyncGetGameNumberCountClass : public SyncRequestClass
{
    Q_OBJECT

public:
    explicit SyncGetGameNumberCountClass(QObject* parent = nullptr);

    void StartSync() override;

    // Reads a count reply; false when it is no 32-bit decimal number.
    static bool ParseCount(const QByteArray& content, qint32& count);

    qint32 mGameNumberCount = 0; // the count read from the reply

protected:
    void Event_PageReceived(const QString& url, int httpStatus, const Headers& headers,
                            const QByteArray& content) override;
};
