// Texts, names, form escapes and reply parsing of the exchange, without a
// server.

#include "sync/HTTPSocket.h"
#include "sync/SyncGetGameNumberCountClass.h"
#include "sync/SyncGetGameNumbersClass.h"
#include "sync/SyncRequestClass.h"
#include "sync/SyncTexts.h"

#include <gtest/gtest.h>

namespace {

const QString kEllipsis = QString(QChar(0x2026));

// Cases cover zero, each boundary where a comma first appears (999 to 1000, 999999 to 1000000), a
// negative count whose minus sign stays ahead of the first group, and the largest 32-bit value.
TEST(SyncTexts, CountsAreGroupedByThreeAndZeroIsShown)
{
    const struct
    {
        qint64 n;
        const char* text;
    } cases[] = {{0, "0"},
                 {1, "1"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1234, "1,234"},
                 {1500, "1,500"},
                 {999999, "999,999"},
                 {1000000, "1,000,000"},
                 {-1234, "-1,234"},
                 {999999999, "999,999,999"},
                 {2147483647, "2,147,483,647"}};
    for (const auto& c : cases)
        EXPECT_EQ(SyncTexts::FormatCount(c.n), QString::fromLatin1(c.text)) << c.n;
}

// A count of 1 takes the singular "deal" and any other count the plural. Counts are grouped the
// same way FormatCount groups them, so 1234 reads "1,234".
TEST(SyncTexts, StepLinesHaveASingularForOneDeal)
{
    EXPECT_EQ(SyncTexts::SendingText(1), QStringLiteral("Sending 1 deal") + kEllipsis);
    EXPECT_EQ(SyncTexts::SendingText(2), QStringLiteral("Sending 2 deals") + kEllipsis);
    EXPECT_EQ(SyncTexts::SendingText(1234), QStringLiteral("Sending 1,234 deals") + kEllipsis);
    EXPECT_EQ(SyncTexts::RetrievingText(1), QStringLiteral("Retrieving 1 deal") + kEllipsis);
    EXPECT_EQ(SyncTexts::RetrievingText(250), QStringLiteral("Retrieving 250 deals") + kEllipsis);
    EXPECT_EQ(SyncTexts::SyncingText(), QStringLiteral("Syncing") + kEllipsis);
}

// With nothing sent and nothing received, the result shrinks to a single "no new deals" line. As
// soon as either count is nonzero, both the sent and the received lines appear, each singular or
// plural, so the zero side still reads "0 deals".
TEST(SyncTexts, ResultText)
{
    const struct
    {
        qint64 sent, received;
        const char* text;
    } cases[] = {
        {0, 0, "All games synced.\n\nNo new winnable deals available."},
        {1, 1, "All games synced.\n\n1 deal sent.\n\n1 deal received."},
        {3, 1500, "All games synced.\n\n3 deals sent.\n\n1,500 deals received."},
        {0, 5, "All games synced.\n\n0 deals sent.\n\n5 deals received."},
        {2, 0, "All games synced.\n\n2 deals sent.\n\n0 deals received."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncTexts::ResultText(c.sent, c.received), QString::fromLatin1(c.text))
            << c.sent << "/" << c.received;
}

// Codes 100, 102 and 103 have texts of their own, as do the two store codes. Every other code
// falls back to the unknown-error text, including 0, 101, the bad-reply and server-status codes,
// and an arbitrary 500.
TEST(SyncTexts, ErrorTextByCode)
{
    const QString unknown =
        QStringLiteral("An unknown network error has occurred. Please check your Internet connection and try again.");
    EXPECT_EQ(SyncTexts::ErrorText(100),
              QStringLiteral("Could not initialize network. Please check your Internet connection."));
    EXPECT_EQ(SyncTexts::ErrorText(102),
              QStringLiteral("Lost network connection. Please check your Internet connection and try again."));
    EXPECT_EQ(SyncTexts::ErrorText(103),
              QStringLiteral("Could not connect to server. The server may be temporarily unreachable or your "
                             "network connection may be down. Please check your Internet connection and try "
                             "again."));
    for (int code : {0, 101, SyncTexts::kErrorBadReply, SyncTexts::kErrorServerStatus, 500})
        EXPECT_EQ(SyncTexts::ErrorText(code), unknown) << code;
    EXPECT_EQ(SyncTexts::ErrorText(SyncTexts::kErrorStore),
              QStringLiteral("The winnable deals could not be stored. Please try again later."));
    EXPECT_EQ(SyncTexts::ErrorText(SyncTexts::kErrorStoreRead),
              QStringLiteral("The winnable deals could not be read from the preferences file. Please try again "
                             "later."));
}

// Spaces become underscores. The last case shows a typographic apostrophe (U+2019) turned into a
// plain ASCII apostrophe.
TEST(SyncNames, WebNames)
{
    const struct
    {
        QString display;
        const char* web;
    } cases[] = {{QStringLiteral("Klondike Deal 1"), "Klondike_Deal_1"},
                 {QStringLiteral("Klondike Deal 3"), "Klondike_Deal_3"},
                 {QStringLiteral("Free Cell"), "Free_Cell"},
                 {QStringLiteral("Spider"), "Spider"},
                 {QStringLiteral("Spider One Suit"), "Spider_One_Suit"},
                 {QStringLiteral("Spider Two Suits"), "Spider_Two_Suits"},
                 {QStringLiteral("Player") + QChar(0x2019) + QStringLiteral("s Game"), "Player's_Game"}};
    for (const auto& c : cases)
        EXPECT_EQ(SyncRequestClass::WebName(c.display), QString::fromLatin1(c.web));
}

// Only the characters listed in the third case are percent-escaped, each as %XX in upper-case hex.
// A space becomes '+', and other printable ASCII, such as the apostrophe, dot, colon and quote,
// passes unchanged. Non-ASCII text goes out as its UTF-8 bytes without escaping. The underscore is
// escaped as %5F, which is why CountRequest in the fixture replaces it the same way.
TEST(SyncForm, EscapesExactlyTheListedCharacters)
{
    const struct
    {
        QString text;
        const char* encoded;
    } cases[] = {
        {QStringLiteral("Free_Cell"), "Free%5FCell"},
        {QStringLiteral("17,420"), "17%2C420"},
        {QStringLiteral("%&=,/\\][{}`~-_()*^$#!+;<>\r\n"),
         "%25%26%3D%2C%2F%5C%5D%5B%7B%7D%60%7E%2D%5F%28%29%2A%5E%24%23%21%2B%3B%3C%3E%0D%0A"},
        {QStringLiteral("a b"), "a+b"},
        {QStringLiteral("it's .:?@|\"AZaz09"), "it's+.:?@|\"AZaz09"},
        {QStringLiteral("100%"), "100%25"},
        {QString::fromUtf8("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9"}, // UTF-8 bytes pass
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTTPSocket::EncodeFormText(c.text), QByteArray(c.encoded)) << c.text.toStdString();
    // EncodeForm joins the pairs in the given order with '&' and '=' and escapes each value. Here
    // the comma in the number list becomes %2C.
    EXPECT_EQ(HTTPSocket::EncodeForm({{QStringLiteral("GameName"), QStringLiteral("Spider")},
                                      {QStringLiteral("GameNumbers"), QStringLiteral("17,420")}}),
              QByteArray("GameName=Spider&GameNumbers=17%2C420"));
}

// A count is accepted only if the trimmed body is a single decimal integer, with an optional
// minus, that fits in 32 bits. Negative counts pass the parser. A leading '+', an inner space,
// trailing letters, an empty body and an HTML error page are all refused.
TEST(SyncReplies, CountReplies)
{
    const struct
    {
        const char* body;
        bool ok;
        qint32 count;
    } cases[] = {{"0", true, 0},
                 {"250", true, 250},
                 {" 12\n", true, 12},
                 {"-3", true, -3},
                 {"2147483647", true, 2147483647},
                 {"", false, 0},
                 {"abc", false, 0},
                 {"12abc", false, 0},
                 {"2147483648", false, 0},
                 {"1 2", false, 0},
                 {"+5", false, 0},
                 {"<html><body>500 Internal Server Error</body></html>", false, 0},
                 {"-", false, 0}};
    for (const auto& c : cases) {
        // The count starts at -99 so that a parse reporting success without writing the count
        // still fails the equality check.
        qint32 count = -99;
        EXPECT_EQ(SyncGetGameNumberCountClass::ParseCount(QByteArray(c.body), count), c.ok) << c.body;
        if (c.ok) {
            EXPECT_EQ(count, c.count) << c.body;
        }
    }
}

// A page is either "END" (trimmed, case-sensitive) or three lines: a status line whose text is not
// checked, the highest server ID, and a comma list of deal numbers. Further lines are ignored, and
// CRLF and spaces around items are allowed. The page is taken only whole, so one bad item rejects
// it all. The ID must exceed the held one and stay below the 32-bit maximum, and each deal must
// lie in 1 to 999,999,999.
TEST(SyncReplies, PagesAreTakenOnlyWhole)
{
    const struct
    {
        const char* body;
        qint32 held;
        bool ok;
        bool end;
        qint32 id;
        QList<qint32> numbers;
    } cases[] = {
        {"END", 0, true, true, 0, {}},
        {"  END\n", 7, true, true, 0, {}},
        {"OK\n250\n17,420,5", 0, true, false, 250, {17, 420, 5}},
        {"OK\r\n9\r\n1, 2 ,3\r\nignored\nmore", 4, true, false, 9, {1, 2, 3}},
        {"anything\n2147483646\n999999999", 0, true, false, 2147483646, {999999999}},
        {"OK\n12\n4,4", 0, true, false, 12, {4, 4}}, // a repeat is stored once by the store
        {"OK\n9", 0, false, false, 0, {}},           // two lines
        {"OK\n9\n", 0, false, false, 0, {}},         // empty third line: trimmed away
        {"OK\n9\n\n", 0, false, false, 0, {}},
        {"OK\n9\n1,,2", 0, false, false, 0, {}},        // an empty item
        {"OK\n5\n1", 5, false, false, 0, {}},           // ID already held
        {"OK\n4\n1", 5, false, false, 0, {}},           // ID below the one held
        {"OK\n2147483647\n1", 0, false, false, 0, {}},  // no next StartID
        {"OK\n99999999999\n1", 0, false, false, 0, {}}, // beyond 32 bits
        {"OK\n-3\n1", 0, false, false, 0, {}},
        {"OK\nten\n1", 0, false, false, 0, {}},
        {"OK\n9\n0", 0, false, false, 0, {}}, // deal 0
        {"OK\n9\n-5", 0, false, false, 0, {}},
        {"OK\n9\n1000000000", 0, false, false, 0, {}},
        {"OK\n9\n4294967297", 0, false, false, 0, {}}, // would wrap to 1
        {"OK\n9\n12a", 0, false, false, 0, {}},
        {"OK\n9\n1;2", 0, false, false, 0, {}},
        {"end", 0, false, false, 0, {}},
        {"", 0, false, false, 0, {}},
        {"<html>\n<body>\n500</body></html>", 0, false, false, 0, {}},
    };
    for (const auto& c : cases) {
        SyncGetGameNumbersClass::Page page;
        const bool ok = SyncGetGameNumbersClass::ParsePage(QByteArray(c.body), c.held, page);
        EXPECT_EQ(ok, c.ok) << c.body;
        // The page's fields are compared only when parser and case both accept it; a mismatch in
        // acceptance has already been reported just above.
        if (!ok || !c.ok)
            continue;
        EXPECT_EQ(page.mEnd, c.end) << c.body;
        EXPECT_EQ(page.mHighestID, c.id) << c.body;
        EXPECT_EQ(page.mNumbers, c.numbers) << c.body;
    }
}

} // namespace
