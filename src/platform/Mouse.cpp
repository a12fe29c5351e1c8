#include "platform/Mouse.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace Platform {
namespace {
std::optional<bool> gOverride;
}

bool MouseButtonDown()
{
    if (gOverride)
        return *gOverride;
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

int DoubleClickTicks()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval() * 60 / 1000;
}

void SetMouseButtonOverride(std::optional<bool> down)
{
    gOverride = down;
}

} // namespace Platform
