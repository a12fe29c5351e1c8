#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QMargins>
#include <QObject>

#include <cstdint>
#include <optional>

class QWidget;

// What the window manager says of the frame (title bar and borders) it
// draws around our top-level windows.
//
// An X11 window manager tells it in the window's _NET_FRAME_EXTENTS property
// once it has framed the window (after the window is mapped), and again when
// the frame changes (maximised, a new theme). Qt sends no event for it: the
// watch reads the property from the X server's PropertyNotify and emits
// FrameChanged. Elsewhere (offscreen, Wayland) there is no such event, and
// the margins are those Qt reports.
class WindowFrameWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // The watch of this application, made (and, on X11, listening) on first
    // use; it lives as long as the application object. Null without one.
    static WindowFrameWatch* Instance();

    // The frame around the window: what the window manager last told for
    // it; before it has told anything (a window not yet mapped), what it
    // last told for another of our windows in its normal state (the same
    // window manager draws the same frame); else what Qt reports; else none.
    // For the first of our windows, a window manager that offers it is asked
    // for an estimate once (_NET_REQUEST_FRAME_EXTENTS).
    QMargins Margins(const QWidget* window);
    // True once the window manager has told the frame of this window.
    bool Knows(const QWidget* window) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The window manager has told a new frame for this top-level window.
    void FrameChanged(QWidget* window);

private:
    explicit WindowFrameWatch(QObject* parent);
    // The window's _NET_FRAME_EXTENTS, when the window manager has set it.
    std::optional<QMargins> ReadExtents(std::uint32_t window) const;
    // Asks the window manager what frame it would give a new top-level
    // window and waits a moment for the answer: the first guess.
    std::optional<QMargins> RequestEstimate();
    bool Supports(const char* atomName) const;
    std::uint32_t Atom(const char* name) const;
    void Forget(QObject* window);

    void* mConnection = nullptr; // the X server connection (xcb_connection_t), null elsewhere
    std::uint32_t mExtentsAtom = 0;
    QHash<const QObject*, QMargins> mMargins;
    std::optional<QMargins> mLastNormal;
    bool mEstimateAsked = false;
};
