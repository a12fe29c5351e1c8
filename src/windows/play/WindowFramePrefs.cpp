#include "windows/play/WindowFramePrefs.h"

#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

const WindowFrameKeys WindowFramePrefs::kPlayWindow = {PrefKeys::kPlayWindowPosX, PrefKeys::kPlayWindowPosY,
                                                       PrefKeys::kPlayWindowWidth, PrefKeys::kPlayWindowHeight};
const WindowFrameKeys WindowFramePrefs::kGameFinderWindow = {
    PrefKeys::kGameFinderWindowPosX, PrefKeys::kGameFinderWindowPosY, PrefKeys::kGameFinderWindowWidth,
    PrefKeys::kGameFinderWindowHeight};
const WindowFrameKeys WindowFramePrefs::kHelpWindow = {PrefKeys::kHelpWindowPosX, PrefKeys::kHelpWindowPosY,
                                                       PrefKeys::kHelpWindowWidth, PrefKeys::kHelpWindowHeight};

bool WindowFramePrefs::ReadInteger(const char* key, int& value)
{
    if (!Globals::gPrefsDatabase)
        return false;
    const QVariant stored = Globals::gPrefsDatabase->GetPref(QLatin1String(key));
    if (!stored.isValid())
        return false;
    // Two fallbacks tell a stored number from a text that holds none.
    const int number = PrefsDatabaseClass::PrefToInteger(stored, 0);
    if (PrefsDatabaseClass::PrefToInteger(stored, 1) != number)
        return false;
    value = number;
    return true;
}

void WindowFramePrefs::Restore(QWidget* window, const WindowFrameKeys& keys)
{
    if (!window || !Globals::gPrefsDatabase)
        return;
    QRect frame = window->geometry();
    int left = frame.x(), top = frame.y(), width = frame.width(), height = frame.height();
    const bool hasLeft = ReadInteger(keys.left, left);
    const bool hasTop = ReadInteger(keys.top, top);
    ReadInteger(keys.width, width);
    ReadInteger(keys.height, height);
    if (hasLeft || hasTop)
        window->setGeometry(left, top, width, height);
    else
        window->resize(width, height);
}

void WindowFramePrefs::Store(QWidget* window, const WindowFrameKeys& keys)
{
    if (!window)
        return;
    StoreRect(window->geometry(), keys);
}

void WindowFramePrefs::StoreRect(const QRect& frame, const WindowFrameKeys& keys)
{
    if (!Globals::gPrefsDatabase)
        return;
    Globals::gPrefsDatabase->SetPref(QLatin1String(keys.left), qint32(frame.x()));
    Globals::gPrefsDatabase->SetPref(QLatin1String(keys.top), qint32(frame.y()));
    Globals::gPrefsDatabase->SetPref(QLatin1String(keys.width), qint32(frame.width()));
    Globals::gPrefsDatabase->SetPref(QLatin1String(keys.height), qint32(frame.height()));
}

QRect WindowFramePrefs::KeepInside(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    const int width = std::clamp(frame.width(), 0, available.width());
    const int height = std::clamp(frame.height(), 0, available.height());
    const int x = std::clamp(frame.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(frame.y(), available.top(), available.top() + available.height() - height);
    return QRect(x, y, width, height);
}

QRect WindowFramePrefs::AvailableAreaFor(const QRect& frame)
{
    const QPoint centre = frame.center();
    QScreen* found = QGuiApplication::screenAt(centre);
    if (!found) {
        // The screen nearest to the frame's centre (a monitor since removed
        // leaves the frame beside the ones left).
        qint64 best = -1;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            const int dx = std::max({area.left() - centre.x(), 0, centre.x() - area.right()});
            const int dy = std::max({area.top() - centre.y(), 0, centre.y() - area.bottom()});
            const qint64 distance = qint64(dx) * dx + qint64(dy) * dy;
            if (best < 0 || distance < best) {
                best = distance;
                found = screen;
            }
        }
    }
    if (!found)
        found = QGuiApplication::primaryScreen();
    return found ? found->availableGeometry() : QRect();
}
