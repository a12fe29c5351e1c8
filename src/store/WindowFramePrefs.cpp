#include "store/WindowFramePrefs.h"

#include "platform/WindowPlacement.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"

#include <QMainWindow>

#include <map>

namespace {

// How each window opened, by its first key: the frame it took, and whether
// the file held a frame for it (keys with no row read as the designed
// frame, wherever the window manager then puts the window).
struct Opened
{
    QRect frame;
    bool stored = false;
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

void WindowFramePrefs::Restore(QMainWindow* window, const WindowFrameKeys& keys)
{
    if (!window)
        return;
    const QRect frame = WindowPlacement::ContentFrame(window);
    int left = frame.x(), top = frame.y(), width = frame.width(), height = frame.height();
    bool stored = ReadInteger(keys.left, left);
    stored = ReadInteger(keys.top, top) || stored;
    stored = ReadInteger(keys.width, width) || stored;
    stored = ReadInteger(keys.height, height) || stored;
    WindowPlacement::SetContentFrame(window, QRect(left, top, width, height));
    OpenedFrames()[keys.left] = Opened{WindowPlacement::ContentFrame(window), stored};
}

void WindowFramePrefs::Store(const QMainWindow* window, const WindowFrameKeys& keys)
{
    if (!window)
        return;
    const QRect frame = WindowPlacement::ContentFrame(window);
    // A window that closes where it opened, or one the file held no frame
    // for, changes nothing the player would miss if the file cannot take it.
    const auto opened = OpenedFrames().find(keys.left);
    const bool asOpened =
        opened != OpenedFrames().end() && (opened->second.frame == frame || !opened->second.stored);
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
