// The HTTP/1.0 form client against a scripted server in the test process:
// the request bytes, and how each kind of reply ends.

#include "sync/HTTPSocket.h"
#include "sync/SyncTestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Accepts connections, keeps each request's bytes, and once a request is
// complete writes the scripted reply (and closes, when told to).
class ScriptedServer : public QObject
{
public:
    // Listens on localhost with no port given, so the system picks one and Port() reads it back.
    // Each accepted connection gets its own entry in mRequests, in accept order. An empty reply
    // with close false makes a server that reads but never answers. An empty reply with close true
    // makes one that hangs up without a word.
    ScriptedServer(QByteArray reply, bool close) : mReply(std::move(reply)), mClose(close)
    {
        mServer.listen(QHostAddress::LocalHost);
        QObject::connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = mServer.nextPendingConnection()) {
                mRequests.append(QByteArray());
                // The lambda captures an index rather than a reference into mRequests, because
                // appending an entry for a later connection may reallocate the list.
                const qsizetype index = mRequests.size() - 1;
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
                    mRequests[index] += socket->readAll();
                    // The reply waits until the head and the whole declared body are in, so it
                    // never reaches the client while the client is still writing.
                    if (!Complete(mRequests[index]))
                        return;
                    socket->write(mReply);
                    // Closing right after the write is how the "no length" cases mark the end of
                    // the body; Qt sends the pending bytes before the socket closes.
                    if (mClose)
                        socket->disconnectFromHost();
                });
            }
        });
    }

    quint16 Port() const { return mServer.serverPort(); }
    QString Url(const char* path = "/sync/getgamenumbercount.php") const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(QLatin1String(path));
    }
    QList<QByteArray> mRequests;

private:
    // The head ends at the first blank CRLF line; bare LF heads never count as complete. The
    // length header is matched case-insensitively, and mid(15) skips the 15 characters of
    // "content-length:". Without that header the length stays 0, so the request is complete at the
    // blank line. For the 30-byte form in RequestIsWrittenByteForByte, it becomes complete once 30
    // bytes follow the blank line.
    static bool Complete(const QByteArray& request)
    {
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        qsizetype length = 0;
        for (const QByteArray& line : request.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        return request.size() - end - 4 >= length;
    }

    QTcpServer mServer;
    QByteArray mReply;
    bool mClose;
};

// Counts events of both kinds, so a test can check that exactly one event ends each request.
// mStatus stays 0 when only an error came, and mError stays 0 when a page came, which is the
// convention of the cases table below.
class RecordingSocket : public HTTPSocket
{
public:
    int mEvents = 0;
    int mStatus = 0;
    QByteArray mContent;
    int mError = 0;

protected:
    void Event_PageReceived(const QString&, int httpStatus, const Headers&, const QByteArray& content) override
    {
        ++mEvents;
        mStatus = httpStatus;
        mContent = content;
    }
    void Event_Error(int code) override
    {
        ++mEvents;
        mError = code;
    }
};

class HTTPSocketTest : public ::testing::Test
{
protected:
    // The limits are set through a static call and so shared by every socket; TearDown clears them
    // so that no test's limits reach the next test.
    void SetUp() override { HTTPSocket::SetTimeLimits({3000, 3000}); }
    void TearDown() override { HTTPSocket::SetTimeLimits({}); }

    // The Content-Type given here does not reach the wire. The expected bytes show the form post's
    // own "Content-type: application/x-www-form-urlencoded" in its place. The underscore in
    // Free_Cell is sent as %5F.
    static void PostForm(RecordingSocket& socket, const QString& url)
    {
        socket.SetRequestHeader(QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8"));
        socket.SetFormData({{QStringLiteral("GameName"), QStringLiteral("Free_Cell")},
                            {QStringLiteral("StartID"), QStringLiteral("1")}});
        socket.Post(url);
    }
};

TEST_F(HTTPSocketTest, RequestIsWrittenByteForByte)
{
    ScriptedServer server("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\n0", true);
    RecordingSocket socket;
    PostForm(socket, server.Url());
    // The body is 30 bytes: "GameName=Free%5FCell" (20) plus "&StartID=1" (10), which matches the
    // Content-length line.
    ASSERT_TRUE(WaitUntil([&] { return socket.mEvents > 0; }, 5000));
    // clang-format off
    const QByteArray expected = "POST /sync/getgamenumbercount.php HTTP/1.0\r\n"
                                "Host: 127.0.0.1:" + QByteArray::number(server.Port()) + "\r\n"
                                "Accept: */*\r\n"
                                "Accept-Language: en\r\n"
                                "Content-type: application/x-www-form-urlencoded\r\n"
                                "Content-length: 30\r\n"
                                "\r\n"
                                "GameName=Free%5FCell&StartID=1";
    // clang-format on
    ASSERT_EQ(server.mRequests.size(), 1);
    EXPECT_EQ(server.mRequests[0], expected);
    // The socket keeps the exact bytes it wrote, so LastRequest must equal what the server read.
    EXPECT_EQ(socket.LastRequest(), expected);
    EXPECT_EQ(socket.mStatus, 200);
    EXPECT_EQ(socket.mContent, QByteArray("0"));
}

TEST_F(HTTPSocketTest, HostHeaderNamesAPortOnlyWhenTheAddressHasOne)
{
    RecordingSocket socket;
    socket.SetFormData({{QStringLiteral("GameName"), QStringLiteral("Spider")}});
    // Nothing listens on port 1; the request is made all the same.
    socket.Post(QStringLiteral("http://127.0.0.1/sync/getgamenumbers.php"));
    // LastRequest is already filled right after Post, before any connection is made, so this can
    // be checked at once. Disconnect then stops the attempt before it ends with an event.
    EXPECT_TRUE(socket.LastRequest().contains("\r\nHost: 127.0.0.1\r\n"));
    socket.Disconnect();
}

TEST_F(HTTPSocketTest, EachKindOfReplyEndsAsItShould)
{
    // A status of 0 means an error is expected instead of a page. Every reply that ends short, has
    // no status code or has a non-numeric length expects error code 102. Bytes beyond the declared
    // length are dropped, and an HTTP/1.1 status line is taken as well.
    const struct
    {
        const char* name;
        QByteArray reply;
        bool close;
        int status; // expected page status, or 0 for an error
        QByteArray content;
        int error;
    } cases[] = {
        {"declared length, connection kept open", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nEND", false, 200, "END",
         0},
        {"bytes beyond the declared length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOKxyz", false, 200, "OK", 0},
        {"no length: the close ends the body", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nOK\n5\n1,2", true,
         200, "OK\n5\n1,2", 0},
        {"head with bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nOK", false, 200, "OK", 0},
        {"error status is handed on", "HTTP/1.0 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops", false, 500,
         "oops", 0},
        {"empty body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false, 200, "", 0},
        {"fewer bytes than declared", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nOK\n5", true, 0, "", 102},
        {"closed without a reply", "", true, 0, "", 102},
        {"closed within the head", "HTTP/1.0 200 OK\r\nContent-Le", true, 0, "", 102},
        {"no status line", "OK\n5\n1,2", true, 0, "", 102},
        {"status line without a code", "HTTP/1.0 abc\r\n\r\n", true, 0, "", 102},
        {"length that is no number", "HTTP/1.0 200 OK\r\nContent-Length: x\r\n\r\nOK", true, 0, "", 102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server and socket, so its request and event count start from
        // nothing.
        ScriptedServer server(c.reply, c.close);
        RecordingSocket socket;
        PostForm(socket, server.Url());
        // Events must come later from the event loop, never from within Post, so that code calling
        // Post has always returned before a handler runs.
        EXPECT_EQ(socket.mEvents, 0) << "an event from within Post";
        ASSERT_TRUE(WaitUntil([&] { return socket.mEvents > 0; }, 5000));
        // Running the loop 20 ms more lets a second, stray event show up in the count check that
        // follows.
        WaitUntil([] { return false; }, 20);
        EXPECT_EQ(socket.mEvents, 1);
        EXPECT_EQ(socket.mStatus, c.status);
        EXPECT_EQ(socket.mContent, c.content);
        EXPECT_EQ(socket.mError, c.error);
    }
}

TEST_F(HTTPSocketTest, SilentServerEndsWithLostConnectionAfterTheReplyLimit)
{
    // With a 150 ms reply limit, a server that accepts and reads but never answers ends with
    // kErrorConnectionLost. It has received exactly one request, so there was no retry.
    HTTPSocket::SetTimeLimits({3000, 150});
    ScriptedServer server("", false); // accepts, never answers
    RecordingSocket socket;
    PostForm(socket, server.Url());
    ASSERT_TRUE(WaitUntil([&] { return socket.mEvents > 0; }, 5000));
    EXPECT_EQ(socket.mError, HTTPSocket::kErrorConnectionLost);
    EXPECT_EQ(server.mRequests.size(), 1);
}

TEST_F(HTTPSocketTest, NoServerOrNoAddressIsNoConnection)
{
    // The probe listens on a port the system picks and closes at the end of the block, so nothing
    // listens on that port when it is used.
    quint16 freePort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        freePort = probe.serverPort();
    }
    // The addresses are a closed port, a non-http scheme, text that is no URL, a URL with no host,
    // and port 99999, which is above 65535. Each must end in kErrorCannotConnect, and not from
    // within Post.
    const QString urls[] = {QStringLiteral("http://127.0.0.1:%1/sync/getgamenumbers.php").arg(freePort),
                            QStringLiteral("ftp://127.0.0.1/sync/getgamenumbers.php"), QStringLiteral("not an address"),
                            QStringLiteral("http:///sync/getgamenumbers.php"),
                            QStringLiteral("http://127.0.0.1:99999/sync/getgamenumbers.php")};
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        RecordingSocket socket;
        PostForm(socket, url);
        EXPECT_EQ(socket.mEvents, 0) << "an event from within Post";
        ASSERT_TRUE(WaitUntil([&] { return socket.mEvents > 0; }, 5000));
        EXPECT_EQ(socket.mError, HTTPSocket::kErrorCannotConnect);
    }
}

TEST_F(HTTPSocketTest, DisconnectStopsTheRequestSilently)
{
    ScriptedServer server("", false);
    RecordingSocket socket;
    PostForm(socket, server.Url());
    ASSERT_TRUE(WaitUntil([&] { return server.mRequests.size() == 1 && !server.mRequests[0].isEmpty(); }, 5000));
    socket.Disconnect();
    // Shortening the reply limit and then waiting three times as long would let a timer left
    // running after Disconnect fire; no event may come.
    HTTPSocket::SetTimeLimits({3000, 50});
    WaitUntil([] { return false; }, 150);
    EXPECT_EQ(socket.mEvents, 0);
}

TEST_F(HTTPSocketTest, AHandlerMayPostAgainOnTheSameObject)
{
    ScriptedServer server("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nEND", true);
    // Posts again from within its page handler. Post is called once by the test and again after
    // events 1 and 2, which makes three connections and three events, and then it stops.
    class Repeater : public RecordingSocket
    {
    public:
        QString mUrl;

    protected:
        void Event_PageReceived(const QString& url, int status, const Headers& headers,
                                const QByteArray& content) override
        {
            RecordingSocket::Event_PageReceived(url, status, headers, content);
            if (mEvents < 3)
                Post(mUrl);
        }
    } socket;
    socket.mUrl = server.Url();
    socket.SetFormData({{QStringLiteral("GameName"), QStringLiteral("Spider")}});
    socket.Post(socket.mUrl);
    ASSERT_TRUE(WaitUntil([&] { return socket.mEvents == 3; }, 5000));
    WaitUntil([] { return false; }, 20);
    EXPECT_EQ(socket.mEvents, 3);
    EXPECT_EQ(server.mRequests.size(), 3);
}

} // namespace
