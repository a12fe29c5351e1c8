/*
 * Reads window-manager state from the X server over Qt's own XCB connection, for tests that check
 * what the window manager sees of the program's windows. Read fetches a property's raw type,
 * format and bytes. Cardinals splits 32-bit data into values, and the other readers interpret
 * those values as atom names, text, the work area, frame extents, size hints, a transient parent
 * or Motif functions. Without an X11 connection the readers return empty values, except
 * MotifOffers, which returns true. Settle makes a round trip and then runs the event loop for a
 * while, so that changes sent to the server can show up before reading.
 */
#include "support/X11Properties.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace X11Properties {
namespace {

xcb_connection_t* Connection()
{
    // A plain QCoreApplication, or none at all, gives no connection.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    // Qt gives no X11 native interface on other platforms, such as offscreen, so the result is
    // null there.
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Only the first screen's root window is used.
    return xcb_setup_roots_iterator(setup).data->root;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // only_if_exists is 0, so an atom the server does not know yet is created rather than reported
    // as none.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    // XCB allocates the reply with malloc, so it is released with free. A failed request gives
    // null, which maps to XCB_ATOM_NONE.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The raw value of a property: its type, format and bytes.
struct Property
{
    xcb_atom_t type = XCB_ATOM_NONE;
    int format = 0;
    QByteArray bytes;
};

Property Read(std::uint32_t window, const char* name)
{
    Property property;
    xcb_connection_t* connection = Connection();
    if (!connection)
        return property;
    // Window 0 stands for the root window.
    if (window == 0)
        window = Root(connection);
    const xcb_atom_t atom = Atom(connection, name);
    if (atom == XCB_ATOM_NONE)
        return property;
    // Reads from offset 0 and at most 4096 32-bit units (16384 bytes); longer values are cut off.
    // delete is 0, so the property is left on the window.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // The reply type is XCB_ATOM_NONE when the window has no such property.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return property;
    property.type = reply->type;
    property.format = reply->format;
    property.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                xcb_get_property_value_length(reply.get()));
    return property;
}

} // namespace

bool Available()
{
    return Connection() != nullptr;
}

bool WindowManagerRuns()
{
    return !Cardinals(0, "_NET_SUPPORTING_WM_CHECK").isEmpty();
}

QList<std::uint32_t> Cardinals(std::uint32_t window, const char* property)
{
    QList<std::uint32_t> values;
    const Property read = Read(window, property);
    // Only 32-bit properties give values; any other format gives an empty list.
    if (read.format != 32)
        return values;
    // A trailing partial group of fewer than 4 bytes is dropped. memcpy avoids an unaligned read
    // from the byte array.
    for (qsizetype i = 0; i + 4 <= read.bytes.size(); i += 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, read.bytes.constData() + i, 4);
        values.append(value);
    }
    return values;
}

QStringList AtomNames(std::uint32_t window, const char* property)
{
    QStringList names;
    xcb_connection_t* connection = Connection();
    if (!connection)
        return names;
    // An atom whose name request fails is skipped, so the list can be shorter than the property.
    for (const std::uint32_t atom : Cardinals(window, property)) {
        const xcb_get_atom_name_cookie_t cookie = xcb_get_atom_name(connection, atom);
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
            xcb_get_atom_name_reply(connection, cookie, nullptr), &std::free);
        if (reply)
            names << QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                         xcb_get_atom_name_name_length(reply.get()));
    }
    return names;
}

QString Text(std::uint32_t window, const char* property)
{
    const Property read = Read(window, property);
    // Text has to be 8-bit; any other format gives a null string.
    if (read.format != 8)
        return QString();
    xcb_connection_t* connection = Connection();
    // A UTF8_STRING value is decoded as UTF-8, and any other 8-bit type as Latin-1.
    if (connection && read.type == Atom(connection, "UTF8_STRING"))
        return QString::fromUtf8(read.bytes);
    return QString::fromLatin1(read.bytes);
}

QRect WorkArea()
{
    const QList<std::uint32_t> area = Cardinals(0, "_NET_WORKAREA");
    // The property holds x, y, width and height for each desktop; only the first four values are
    // used.
    if (area.size() < 4)
        return QRect();
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

QMargins FrameExtents(std::uint32_t window)
{
    const QList<std::uint32_t> extents = Cardinals(window, "_NET_FRAME_EXTENTS");
    if (extents.size() < 4)
        return QMargins();
    // left, right, top, bottom
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

QRect ClientArea(std::uint32_t window)
{
    xcb_connection_t* connection = Connection();
    // Window 0 is rejected here rather than read as the root.
    if (!connection || window == 0)
        return QRect();
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, window);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, nullptr), &std::free);
    if (!geometry)
        return QRect();
    const xcb_translate_coordinates_cookie_t translateCookie =
        xcb_translate_coordinates(connection, window, Root(connection), 0, 0);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(connection, translateCookie, nullptr), &std::free);
    if (!origin)
        return QRect();
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QRect Frame(std::uint32_t window)
{
    const QRect client = ClientArea(window);
    // Example: client (100,50) 400x300 with margins left 2, top 20, right 3, bottom 4 gives
    // (98,30) 405x324.
    return client.isNull() ? client : client.marginsAdded(FrameExtents(window));
}

QRect Frame(const QWidget* widget)
{
    // The window ID is 0 until the top-level window has a native window, and then the result is
    // empty.
    if (!widget || !widget->window()->internalWinId())
        return QRect();
    return Frame(std::uint32_t(widget->window()->internalWinId()));
}

QString WindowName(const QWidget* widget)
{
    if (!widget || !widget->window()->internalWinId())
        return QString();
    const std::uint32_t window = std::uint32_t(widget->window()->internalWinId());
    const QString name = Text(window, "_NET_WM_NAME");
    // Falls back to WM_NAME only when the first read gives a null string.
    return name.isNull() ? Text(window, "WM_NAME") : name;
}

SizeHints NormalHints(std::uint32_t window)
{
    // flags, x, y, width, height, minimum width and height, maximum width
    // and height, ...; PMinSize and PMaxSize say which sizes are given.
    constexpr std::uint32_t kMinimumGiven = 1u << 4;
    constexpr std::uint32_t kMaximumGiven = 1u << 5;
    SizeHints hints;
    const QList<std::uint32_t> values = Cardinals(window, "WM_NORMAL_HINTS");
    // With fewer than 9 values, both sizes keep their defaults.
    if (values.size() < 9)
        return hints;
    // Example: flags 0x30 set both the minimum and the maximum; 0x10 sets only the minimum.
    if (values[0] & kMinimumGiven)
        hints.minimum = QSize(int(values[5]), int(values[6]));
    if (values[0] & kMaximumGiven)
        hints.maximum = QSize(int(values[7]), int(values[8]));
    return hints;
}

std::uint32_t TransientFor(std::uint32_t window)
{
    const QList<std::uint32_t> values = Cardinals(window, "WM_TRANSIENT_FOR");
    // 0 means the window has no transient parent.
    return values.isEmpty() ? 0 : values[0];
}

bool MotifOffers(std::uint32_t window, MotifFunction function)
{
    // flags, functions, decorations, input mode, status. Flag bit 1 says the
    // functions are given; their "all" bit (1) turns the list into the ones
    // taken away.
    const QList<std::uint32_t> values = Cardinals(window, "_MOTIF_WM_HINTS");
    // When there are no hints, or flag bit 1 is clear, every function counts as offered.
    if (values.size() < 2 || !(values[0] & 1u))
        return true;
    const bool listed = values[1] & std::uint32_t(function);
    // Example: functions equal to 1 | function means all except this function; function alone
    // means only it.
    return (values[1] & 1u) ? !listed : listed;
}

void Settle(int ms)
{
    // A round trip: every request sent before it has been handled.
    if (xcb_connection_t* connection = Connection())
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    QElapsedTimer clock;
    clock.start();
    // Always runs for the full ms, even when nothing is pending; ms of 0 or less leaves only the
    // round trip.
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace X11Properties
