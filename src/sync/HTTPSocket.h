#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class QTcpSocket;
class QTimer;

// An asynchronous HTTP client that posts a form as HTTP/1.0 over a plain TCP
// connection, for the winnable-deal exchange.
//
// A request on the wire, with the headers in this order:
//
//   POST <path> HTTP/1.0 CR LF
//   Host: <host>[:<port>] CR LF          (the port only when the URL names one)
//   Accept: */* CR LF
//   Accept-Language: en CR LF
//   <headers set by SetRequestHeader and SetFormData, in the order first set> CR LF
//   CR LF
//   <body>
//
// Header names are one header whatever their letter case: a later set
// replaces the earlier one (name and value) in its place. SetFormData sets
// "Content-type: application/x-www-form-urlencoded" and "Content-length".
//
// The reply needs a status line "HTTP/<version> <code> ..."; its body ends at
// Content-Length, or with the connection when there is none. Exactly one of
// the two events follows each Post: Event_PageReceived when the reply is
// complete (whatever its status; the caller judges it), or Event_Error with
//   100  the network cannot be used (no socket)
//   102  the connection was lost: closed before the reply was complete (no
//        status line, fewer bytes than Content-Length), or no complete reply
//        within the reply time limit
//   103  no connection to the server: bad address, host not found, refused,
//        or not connected within the connect time limit
// Both events arrive on the event loop, never from within Post. The client
// closes the connection before either event, so an event handler may Post
// again on the same object. Disconnect (or destroying the object) stops the
// request in flight; no event follows it.
class HTTPSocket : public QObject
{
    Q_OBJECT

public:
    static constexpr int kErrorNoNetwork = 100;
    static constexpr int kErrorConnectionLost = 102;
    static constexpr int kErrorCannotConnect = 103;

    // The longest reply body kept; a longer one is a lost connection.
    static constexpr qsizetype kMaxReplyBytes = 8 * 1024 * 1024;

    // Time limits of every request, in milliseconds: connecting, and from the
    // connection to the complete reply. Tests shorten them.
    struct TimeLimits
    {
        int mConnectMs = 15000;
        int mReplyMs = 30000;
    };
    static void SetTimeLimits(const TimeLimits& limits);
    static TimeLimits GetTimeLimits();

    using Form = QList<std::pair<QString, QString>>;
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    explicit HTTPSocket(QObject* parent = nullptr);
    ~HTTPSocket() override;

    void SetRequestHeader(const QString& name, const QString& value);
    // The form's fields in order become the body "name=value&name=value",
    // each name and value escaped by EncodeFormText.
    void SetFormData(const Form& form);
    // Starts the request to "http://host[:port]/path".
    void Post(const QString& url);
    // Closes the connection; the request in flight delivers nothing.
    void Disconnect();
    // Drops what was received and the request's headers and body.
    void Purge();

    // The text as UTF-8 with each of % & = , / \ ] [ { } ` ~ - _ ( ) * ^ $ # !
    // + ; < > CR LF written as "%" and two upper-case hexadecimal digits, then
    // each blank as "+"; every other byte passes unchanged.
    static QByteArray EncodeFormText(const QString& text);
    static QByteArray EncodeForm(const Form& form);

    // The bytes of the last request written (empty before a Post).
    QByteArray LastRequest() const { return mRequest; }

protected:
    virtual void Event_PageReceived(const QString& url, int httpStatus, const Headers& headers,
                                    const QByteArray& content) = 0;
    virtual void Event_Error(int code) = 0;

private:
    enum class State { Idle, Connecting, Waiting, Done };

    void OnConnected();
    void OnReadyRead();
    void OnClosed();
    void OnSocketError();
    void OnTimeout();
    // Reads the status line and headers once they are all there; false when
    // they do not parse.
    bool ParseHead();
    // True when the body is complete (by Content-Length).
    bool BodyComplete() const;
    void Finish();
    void Fail(int code);
    void DropSocket();

    Headers mRequestHeaders;
    QByteArray mBody;
    QByteArray mRequest;
    QString mUrl;

    QTcpSocket* mSocket = nullptr;
    QTimer* mTimer = nullptr;
    State mState = State::Idle;
    quint64 mSerial = 0; // counts the Posts
    QByteArray mReceived;
    bool mHeadParsed = false;
    qsizetype mBodyStart = 0;
    qint64 mContentLength = -1;
    int mStatus = 0;
    Headers mReplyHeaders;
};
