/*
 * Posts a form over a QTcpSocket of its own and reads the reply by hand. Post builds the whole
 * request and starts connecting under the connect limit; OnConnected writes it and restarts the
 * timer for the reply; OnReadyRead and OnClosed gather bytes into mReceived, ParseHead splits off
 * the status line and headers once, and Finish or Fail ends the request. mState and mSerial keep
 * late socket signals and queued calls of an earlier request from acting, and both endings drop
 * the socket before raising their event. The time limits are shared by every object.
 */
#include "sync/HTTPSocket.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Shared by every object; read each time a timer starts, so a change applies from the next connect
// or reply wait.
HTTPSocket::TimeLimits gTimeLimits;

// The characters the form escapes, besides the percent sign itself.
constexpr char kEscaped[] = "&=,/\\][{}`~-_()*^$#!+;<>\r\n";

// True for '%' and for each character of kEscaped; the loop stops at the string's terminating
// zero.
bool IsEscaped(char c)
{
    if (c == '%')
        return true;
    for (const char* p = kEscaped; *p; ++p)
        if (*p == c)
            return true;
    return false;
}

// The first header whose name matches ignoring case, or -1.
int HeaderIndex(const HTTPSocket::Headers& headers, const QByteArray& name)
{
    for (int i = 0; i < headers.size(); ++i)
        if (headers[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A match takes the new name as well, so the spelling of the latest set is the one sent.
void SetHeader(HTTPSocket::Headers& headers, const QByteArray& name, const QByteArray& value)
{
    const int i = HeaderIndex(headers, name);
    if (i < 0)
        headers.append({name, value});
    else
        headers[i] = {name, value};
}

// A header value with neither CR nor LF, so that nothing can add a header.
QByteArray HeaderSafe(const QString& text)
{
    // UTF-8 bytes, with each CR and LF turned into a blank.
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

} // namespace

void HTTPSocket::SetTimeLimits(const TimeLimits& limits)
{
    gTimeLimits = limits;
}

HTTPSocket::TimeLimits HTTPSocket::GetTimeLimits()
{
    return gTimeLimits;
}

HTTPSocket::HTTPSocket(QObject* parent) : QObject(parent)
{
    mTimer = new QTimer(this);
    mTimer->setSingleShot(true);
    connect(mTimer, &QTimer::timeout, this, &HTTPSocket::OnTimeout);
}

HTTPSocket::~HTTPSocket()
{
    Disconnect();
}

QByteArray HTTPSocket::EncodeFormText(const QString& text)
{
    // Example: "a b&c" gives "a+b%26c", the '&' byte 0x26 split into its high digit 2 and low
    // digit 6. Bytes above 0x7F are not in the list and pass as they are.
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    // Three bytes out for each byte in is the most any byte can take.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (IsEscaped(c)) {
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        } else if (c == ' ') {
            out += '+';
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray HTTPSocket::EncodeForm(const Form& form)
{
    QByteArray body;
    for (const auto& [name, value] : form) {
        // The separator goes only between fields, so an empty form gives an empty body.
        if (!body.isEmpty())
            body += '&';
        body += EncodeFormText(name) + '=' + EncodeFormText(value);
    }
    return body;
}

void HTTPSocket::SetRequestHeader(const QString& name, const QString& value)
{
    SetHeader(mRequestHeaders, HeaderSafe(name), HeaderSafe(value));
}

void HTTPSocket::SetFormData(const Form& form)
{
    mBody = EncodeForm(form);
    SetHeader(mRequestHeaders, "Content-type", "application/x-www-form-urlencoded");
    // The length counts the encoded body's bytes; setting a form again replaces both headers where
    // they stand.
    SetHeader(mRequestHeaders, "Content-length", QByteArray::number(mBody.size()));
}

void HTTPSocket::Post(const QString& url)
{
    // The earlier socket goes first, so none of its signals reach this request. Request headers
    // and body stay from call to call; only Purge drops them.
    DropSocket();
    mUrl = url;
    mReceived.clear();
    mHeadParsed = false;
    mBodyStart = 0;
    mContentLength = -1;
    mStatus = 0;
    mReplyHeaders.clear();
    mRequest.clear();
    mState = State::Connecting;
    // A new serial lets a failure queued by an earlier Post tell that it is stale.
    ++mSerial;

    const QUrl address(url, QUrl::StrictMode);
    const QString host = address.host(QUrl::FullyEncoded);
    const int port = address.port(80);
    if (!address.isValid() || address.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
        || host.isEmpty() || port < 1 || port > 65535) {
        // Reported from the event loop, as every outcome is.
        const quint64 serial = mSerial;
        // Still connecting, the same serial and no socket: a Disconnect (state Idle) or a later
        // Post before the loop runs leaves this failure unreported.
        QTimer::singleShot(0, this, [this, serial] {
            if (mState == State::Connecting && mSerial == serial && !mSocket)
                Fail(kErrorCannotConnect);
        });
        return;
    }

    QByteArray path = address.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty())
        path = "/";
    if (address.hasQuery())
        path += '?' + address.query(QUrl::FullyEncoded).toUtf8();
    QByteArray hostHeader = host.toUtf8();
    if (address.port() != -1)
        hostHeader += ':' + QByteArray::number(port);

    mRequest = "POST " + path + " HTTP/1.0\r\n";
    mRequest += "Host: " + hostHeader + "\r\n";
    mRequest += "Accept: */*\r\n";
    mRequest += "Accept-Language: en\r\n";
    for (const auto& [name, value] : mRequestHeaders)
        mRequest += name + ": " + value + "\r\n";
    mRequest += "\r\n";
    mRequest += mBody;

    mSocket = new QTcpSocket(this);
    connect(mSocket, &QTcpSocket::connected, this, &HTTPSocket::OnConnected);
    connect(mSocket, &QTcpSocket::readyRead, this, &HTTPSocket::OnReadyRead);
    connect(mSocket, &QTcpSocket::disconnected, this, &HTTPSocket::OnClosed);
    connect(mSocket, &QTcpSocket::errorOccurred, this, &HTTPSocket::OnSocketError);
    // The connect limit counts from here, before connectToHost, so a host that is never found also
    // times out.
    mTimer->start(gTimeLimits.mConnectMs);
    // The host is given decoded here, while the Host header carries its fully encoded form.
    mSocket->connectToHost(address.host(), quint16(port));
}

void HTTPSocket::Disconnect()
{
    mTimer->stop();
    DropSocket();
    mState = State::Idle;
}

void HTTPSocket::Purge()
{
    mReceived.clear();
    mReplyHeaders.clear();
    mRequestHeaders.clear();
    mBody.clear();
}

void HTTPSocket::DropSocket()
{
    if (!mSocket)
        return;
    // The member is cleared and the signals cut before abort, so the disconnected or error signals
    // abort may raise never reach this object; deleteLater because this may run inside one of the
    // socket's own signals.
    QTcpSocket* socket = mSocket;
    mSocket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void HTTPSocket::OnConnected()
{
    // A connect that lands after a timeout or Disconnect is ignored.
    if (mState != State::Connecting)
        return;
    mState = State::Waiting;
    // The reply limit counts from the connection, not from Post.
    mTimer->start(gTimeLimits.mReplyMs);
    mSocket->write(mRequest);
}

void HTTPSocket::OnReadyRead()
{
    if (mState != State::Waiting || !mSocket)
        return;
    mReceived += mSocket->readAll();
    // Before the head is parsed mBodyStart is 0, so the head's bytes count toward the limit too;
    // after, only the body's.
    if (mReceived.size() - mBodyStart > kMaxReplyBytes) {
        Fail(kErrorConnectionLost);
        return;
    }
    if (!mHeadParsed) {
        // ParseHead returns true without setting mHeadParsed while the head is still incomplete,
        // which waits for more bytes.
        if (!ParseHead()) {
            Fail(kErrorConnectionLost);
            return;
        }
        if (!mHeadParsed)
            return;
    }
    // With no Content-Length this is never true, and the reply ends in OnClosed.
    if (BodyComplete())
        Finish();
}

void HTTPSocket::OnClosed()
{
    if (mState != State::Waiting)
        return;
    if (mSocket)
        mReceived += mSocket->readAll();
    // Bytes read at the close may complete the head only now.
    if (!mHeadParsed && !ParseHead()) {
        Fail(kErrorConnectionLost);
        return;
    }
    // A reply without a declared length ends with the connection; one with a
    // declared length must have all of it.
    if (!mHeadParsed || (mContentLength >= 0 && !BodyComplete())) {
        Fail(kErrorConnectionLost);
        return;
    }
    Finish();
}

void HTTPSocket::OnSocketError()
{
    if (!mSocket)
        return;
    const QAbstractSocket::SocketError error = mSocket->error();
    // Closing from the far side while waiting is how a reply without a length ends, so it goes
    // through OnClosed; any other error loses the connection.
    if (mState == State::Waiting) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            OnClosed();
        else
            Fail(kErrorConnectionLost);
        return;
    }
    if (mState != State::Connecting)
        return;
    // While connecting, an error of socket resources or an unsupported operation is 100; every
    // other error is 103. Errors in any other state are ignored.
    switch (error) {
    case QAbstractSocket::SocketResourceError:
    case QAbstractSocket::UnsupportedSocketOperationError:
        Fail(kErrorNoNetwork);
        break;
    default:
        Fail(kErrorCannotConnect);
        break;
    }
}

void HTTPSocket::OnTimeout()
{
    // Idle and Done ignore a timeout that fires late.
    if (mState == State::Connecting)
        Fail(kErrorCannotConnect);
    else if (mState == State::Waiting)
        Fail(kErrorConnectionLost);
}

bool HTTPSocket::ParseHead()
{
    // The head ends at whichever comes first, CR LF CR LF or a bare LF LF. Example: "HTTP/1.0 200
    // OK\r\n\r\n" ends at 15 with a separator of 4, so the body starts at 19.
    qsizetype end = mReceived.indexOf("\r\n\r\n");
    qsizetype separator = 4;
    const qsizetype bare = mReceived.indexOf("\n\n");
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        separator = 2;
    }
    if (end < 0) {
        // Not all there yet; a first line that cannot be a status line fails
        // at once.
        const QByteArray start = mReceived.left(5);
        // Fewer than five bytes pass while they match the start of "HTTP/", as "HT" does; five or
        // more must start with it, so "<html" fails at once.
        return QByteArray("HTTP/").startsWith(start) || start.startsWith("HTTP/");
    }
    // Lines are split at LF; trimming takes off each CR.
    const QList<QByteArray> lines = mReceived.left(end).split('\n');
    const QByteArray statusLine = lines.first().trimmed();
    // "HTTP/1.x 200 OK"
    if (!statusLine.startsWith("HTTP/"))
        return false;
    const QList<QByteArray> parts = statusLine.split(' ');
    // The code must be the second field and exactly three characters, as "200" in "HTTP/1.1 200
    // OK", and at least 100.
    if (parts.size() < 2 || parts[1].size() != 3)
        return false;
    bool ok = false;
    mStatus = parts[1].toInt(&ok);
    if (!ok || mStatus < 100)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or one at its start, is skipped.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        mReplyHeaders.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // Only digits, at most 12 of them and no more than kMaxReplyBytes; anything else fails
            // the head. A second Content-Length replaces the first.
            bool numeric = !value.isEmpty();
            for (const char c : value)
                numeric = numeric && c >= '0' && c <= '9';
            const qint64 length = numeric && value.size() <= 12 ? value.toLongLong() : -1;
            if (length < 0 || length > kMaxReplyBytes)
                return false;
            mContentLength = length;
        }
    }
    mBodyStart = end + separator;
    mHeadParsed = true;
    return true;
}

bool HTTPSocket::BodyComplete() const
{
    // False while there is no Content-Length.
    return mHeadParsed && mContentLength >= 0 && mReceived.size() - mBodyStart >= mContentLength;
}

void HTTPSocket::Finish()
{
    mTimer->stop();
    DropSocket();
    mState = State::Done;
    // Bytes past the declared length are dropped.
    QByteArray content = mReceived.mid(mBodyStart);
    if (mContentLength >= 0)
        content.truncate(mContentLength);
    // Copies go to the event, so a handler that Posts again, which clears the members, does not
    // change what it was handed.
    const Headers headers = mReplyHeaders;
    const int status = mStatus;
    const QString url = mUrl;
    Event_PageReceived(url, status, headers, content);
}

void HTTPSocket::Fail(int code)
{
    // The timer stops and the socket goes before the event, so its handler may Post again.
    mTimer->stop();
    DropSocket();
    mState = State::Done;
    Event_Error(code);
}
