#include "windows/play/WindowFramePrefs.h"

#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"

#include <QRect>
#include <QWidget>

const WindowFrameKeys WindowFramePrefs::kPlayWindow = {PrefKeys::kPlayWindowPosX, PrefKeys::kPlayWindowPosY,
                                                       PrefKeys::kPlayWindowWidth, PrefKeys::kPlayWindowHeight};
const WindowFrameKeys WindowFramePrefs::kGameFinderWindow = {
    PrefKeys::kGameFinderWindowPosX, PrefKeys::kGameFinderWindowPosY, PrefKeys::kGameFinderWindowWidth,
    PrefKeys::kGameFinderWindowHeight};
const WindowFrameKeys WindowFramePrefs::kHelpWindow = {PrefKeys::kHelpWindowPosX, PrefKeys::kHelpWindowPosY,
                                                       PrefKeys::kHelpWindowWidth, PrefKeys::kHelpWindowHeight};

namespace {

// The stored value of key, or nothing when the key has no row (or no number).
bool ReadInteger(const char* key, int& value)
{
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

} // namespace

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
    if (!window || !Globals::gPrefsDatabase)
        return;
    const QRect frame = window->geometry();
    Globals::gPrefsDatabase->SetPref(QLatin1String(keys.left), qint32(frame.x()));
    Globals::gPrefsDatabase->SetPref(QLatin1String(keys.top), qint32(frame.y()));
    Globals::gPrefsDatabase->SetPref(QLatin1String(keys.width), qint32(frame.width()));
    Globals::gPrefsDatabase->SetPref(QLatin1String(keys.height), qint32(frame.height()));
}
