/*
 * Builds the user-visible strings of the sync sheet from counts and error codes. CountSentence
 * picks the singular only for exactly 1, and FormatCount groups the digits of every other count.
 */
#include "sync/SyncTexts.h"

namespace SyncTexts {

namespace {

const QChar kEllipsis(0x2026);
const QString kLineEnd = QStringLiteral("\n");

QString CountSentence(qint64 n, const QString& one, const QString& many)
{
    // Zero takes the plural: "0 deals sent."
    return n == 1 ? QStringLiteral("1 ") + one : FormatCount(n) + QLatin1Char(' ') + many;
}

} // namespace

QString FormatCount(qint64 n)
{
    const bool negative = n < 0;
    // The magnitude as unsigned, so that the smallest qint64 works too.
    quint64 magnitude = negative ? quint64(0) - quint64(n) : quint64(n);
    QString digits = QString::number(magnitude);
    // Inserts from the right so earlier positions stay valid: "1234567" gets a comma before index
    // 4 and then before index 1, giving "1,234,567". Three digits or fewer get none.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString SendingText(qint64 n)
{
    return QStringLiteral("Sending ") + CountSentence(n, QStringLiteral("deal"), QStringLiteral("deals")) + kEllipsis;
}

QString RetrievingText(qint64 n)
{
    return QStringLiteral("Retrieving ") + CountSentence(n, QStringLiteral("deal"), QStringLiteral("deals"))
           + kEllipsis;
}

QString SyncingText()
{
    return QStringLiteral("Syncing") + kEllipsis;
}

QString ResultText(qint64 sent, qint64 received)
{
    const QString head = QStringLiteral("All games synced.") + kLineEnd + kLineEnd;
    // The single no-deals line is shown only when nothing moved either way.
    if (sent == 0 && received == 0)
        return head + QStringLiteral("No new winnable deals available.");
    return head + CountSentence(sent, QStringLiteral("deal sent."), QStringLiteral("deals sent.")) + kLineEnd + kLineEnd
           + CountSentence(received, QStringLiteral("deal received."), QStringLiteral("deals received."));
}

QString ErrorText(int code)
{
    // Codes 104 and 105, a bad reply and a bad status, have no text of their own and take the
    // default.
    switch (code) {
    case 100:
        return QStringLiteral("Could not initialize network. Please check your Internet connection.");
    case 102:
        return QStringLiteral("Lost network connection. Please check your Internet connection and try again.");
    case 103:
        return QStringLiteral("Could not connect to server. The server may be temporarily unreachable or your "
                              "network connection may be down. Please check your Internet connection and try "
                              "again.");
    case kErrorStore:
        return QStringLiteral("The winnable deals could not be stored. Please try again later.");
    case kErrorStoreRead:
        return QStringLiteral("The winnable deals could not be read from the preferences file. Please try again "
                              "later.");
    default:
        return QStringLiteral("An unknown network error has occurred. Please check your Internet connection and "
                              "try again.");
    }
}

} // namespace SyncTexts
