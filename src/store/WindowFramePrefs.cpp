#include "store/WindowFramePrefs.h"

#include "platform/WindowPlacement.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"

#include <QMainWindow>

#include <map>

namespace {

// How each window opened, by its first key: the frame it took, and whether
// a key could not be read then (the frame is the window's own for want of
// the stored one).
struct Opened
{
    QRect frame;
    bool unread = false;
};

std::map<const char*, Opened>& OpenedFrames()
{
    static std::map<const char*, Opened> frames;
    return frames;
}

} // namespace

const WindowFrameKeys WindowFramePrefs::kPlayWindow = {PrefKeys::kPlayWindowPosX, PrefKeys::kPlayWindowPosY,
                                                       PrefKeys::kPlayWindowWidth, PrefKeys::kPlayWindowHeight};
const WindowFrameKeys WindowFramePrefs::kGameFinderWindow = {
    PrefKeys::kGameFinderWindowPosX, PrefKeys::kGameFinderWindowPosY, PrefKeys::kGameFinderWindowWidth,
    PrefKeys::kGameFinderWindowHeight};
const WindowFrameKeys WindowFramePrefs::kHelpWindow = {PrefKeys::kHelpWindowPosX, PrefKeys::kHelpWindowPosY,
                                                       PrefKeys::kHelpWindowWidth, PrefKeys::kHelpWindowHeight};

StoreRead<std::optional<int>> WindowFramePrefs::ReadInteger(const char* key)
{
    if (!Globals::gPrefsDatabase)
        return std::optional<int>();
    const StoreRead<QVariant> read = Globals::gPrefsDatabase->GetPref(QLatin1String(key));
    if (!read.IsRead())
        return StoreRead<std::optional<int>>::Unread();
    const QVariant& stored = read.Value();
    if (!stored.isValid())
        return std::optional<int>();
    // Two fallbacks tell a stored number from a text that holds none.
    const int number = PrefsDatabaseClass::PrefToInteger(stored, 0);
    if (PrefsDatabaseClass::PrefToInteger(stored, 1) != number)
        return std::optional<int>();
    return std::optional<int>(number);
}

void WindowFramePrefs::Restore(QMainWindow* window, const WindowFrameKeys& keys)
{
    if (!window)
        return;
    const QRect frame = WindowPlacement::ContentFrame(window);
    int part[4] = {frame.x(), frame.y(), frame.width(), frame.height()};
    bool unread = false;
    int i = 0;
    for (const char* key : {keys.left, keys.top, keys.width, keys.height}) {
        // A part that cannot be read now keeps the window's own.
        const StoreRead<std::optional<int>> read = ReadInteger(key);
        unread = unread || !read.IsRead();
        if (const std::optional<int> value = read.ValueOr(std::nullopt))
            part[i] = *value;
        ++i;
    }
    WindowPlacement::SetContentFrame(window, QRect(part[0], part[1], part[2], part[3]));
    OpenedFrames()[keys.left] = Opened{WindowPlacement::ContentFrame(window), unread};
}

void WindowFramePrefs::Store(const QMainWindow* window, const WindowFrameKeys& keys)
{
    if (!window)
        return;
    const QRect frame = WindowPlacement::ContentFrame(window);
    // What the file holds was not read when the window opened: only a frame
    // the player changed is written, never the one the window took for want
    // of it.
    const auto opened = OpenedFrames().find(keys.left);
    if (opened != OpenedFrames().end() && opened->second.unread && opened->second.frame == frame)
        return;
    StoreRect(frame, keys);
}

void WindowFramePrefs::StoreRect(const QRect& frame, const WindowFrameKeys& keys)
{
    if (!Globals::gPrefsDatabase)
        return;
    Globals::gPrefsDatabase->RememberPrefs({{QLatin1String(keys.left), qint32(frame.x())},
                                            {QLatin1String(keys.top), qint32(frame.y())},
                                            {QLatin1String(keys.width), qint32(frame.width())},
                                            {QLatin1String(keys.height), qint32(frame.height())}});
}
