#include "store/WindowFramePrefs.h"

#include "platform/WindowPlacement.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"

#include <QMainWindow>

#include <map>

namespace {

// How each window opened, by its first key: the frame it took, whether the
// file held a frame for it (keys with no row read as the designed frame,
// wherever the window manager then puts the window), and whether a key
// could not be read then.
struct Opened
{
    QRect frame;
    bool stored = false;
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
    bool stored = false;
    bool unread = false;
    int i = 0;
    for (const char* key : {keys.left, keys.top, keys.width, keys.height}) {
        // A part that cannot be read now keeps the window's own.
        const StoreRead<std::optional<int>> read = ReadInteger(key);
        unread = unread || !read.IsRead();
        if (const std::optional<int> value = read.ValueOr(std::nullopt)) {
            part[i] = *value;
            stored = true;
        }
        ++i;
    }
    WindowPlacement::SetContentFrame(window, QRect(part[0], part[1], part[2], part[3]));
    OpenedFrames()[keys.left] = Opened{WindowPlacement::ContentFrame(window), stored, unread};
}

void WindowFramePrefs::Store(const QMainWindow* window, const WindowFrameKeys& keys)
{
    if (!window)
        return;
    const QRect frame = WindowPlacement::ContentFrame(window);
    // A window that closes where it opened, or one the file held no frame
    // for, changes nothing the player would miss if the file cannot take it.
    const auto opened = OpenedFrames().find(keys.left);
    if (opened != OpenedFrames().end() && opened->second.unread) {
        // What the file holds was not read: only a frame the player changed
        // is written, never the one the window took for want of it.
        if (opened->second.frame != frame)
            StoreRect(frame, keys);
        return;
    }
    const bool asOpened = opened != OpenedFrames().end() && (opened->second.frame == frame || !opened->second.stored);
    StoreRect(frame, keys, asOpened);
}

void WindowFramePrefs::StoreRect(const QRect& frame, const WindowFrameKeys& keys, bool asOpened)
{
    if (!Globals::gPrefsDatabase)
        return;
    const QList<std::pair<QString, QVariant>> values = {{QLatin1String(keys.left), qint32(frame.x())},
                                                        {QLatin1String(keys.top), qint32(frame.y())},
                                                        {QLatin1String(keys.width), qint32(frame.width())},
                                                        {QLatin1String(keys.height), qint32(frame.height())}};
    if (asOpened)
        Globals::gPrefsDatabase->RestatePrefs(values);
    else
        Globals::gPrefsDatabase->SetPrefs(values);
}
