#include "store/WindowFramePrefs.h"

#include "platform/WindowPlacement.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"

#include <QMainWindow>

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
    ReadInteger(keys.left, left);
    ReadInteger(keys.top, top);
    ReadInteger(keys.width, width);
    ReadInteger(keys.height, height);
    WindowPlacement::SetContentFrame(window, QRect(left, top, width, height));
}

void WindowFramePrefs::Store(const QMainWindow* window, const WindowFrameKeys& keys)
{
    if (!window)
        return;
    StoreRect(WindowPlacement::ContentFrame(window), keys);
}

void WindowFramePrefs::StoreRect(const QRect& frame, const WindowFrameKeys& keys)
{
    if (!Globals::gPrefsDatabase)
        return;
    Globals::gPrefsDatabase->SetPrefs({{QLatin1String(keys.left), qint32(frame.x())},
                                       {QLatin1String(keys.top), qint32(frame.y())},
                                       {QLatin1String(keys.width), qint32(frame.width())},
                                       {QLatin1String(keys.height), qint32(frame.height())}});
}
