#pragma once

#include <QString>

// The texts of the winnable-deal exchange: counts, the step line of a game,
// the result and the error texts of the sync sheet.
namespace SyncTexts {

// Error codes of the exchange beyond the HTTP client's own 100, 102, 103.
inline constexpr int kErrorBadReply = 104;     // a count or page that does not parse
inline constexpr int kErrorServerStatus = 105; // a reply whose status is not a success
inline constexpr int kErrorStore = 106;        // the database could not keep what arrived
inline constexpr int kErrorStoreRead = 107;    // the database could not be read now

// n with its digits grouped by three with a comma ("1,234", "0", "-5").
QString FormatCount(qint64 n);

// "Sending 1 deal…", "Sending 1,234 deals…".
QString SendingText(qint64 n);
// "Retrieving 1 deal…", "Retrieving 250 deals…".
QString RetrievingText(qint64 n);
// "Syncing…"
QString SyncingText();

// The result page's text: "All games synced." and either "No new winnable
// deals available." or the sent and received lines, paragraphs separated by
// an empty line.
QString ResultText(qint64 sent, qint64 received);

// The error page's text for an error code.
QString ErrorText(int code);

} // namespace SyncTexts
