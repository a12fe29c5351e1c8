#include "platform/WebSite.h"

#include "platform/MessageDialog.h"

#include <QDesktopServices>

namespace WebSite {
namespace {
std::function<bool(const QUrl&)>& Opener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}
} // namespace

QString Host()
{
    return QStringLiteral("quintell.example");
}

QUrl PageUrl(const QString& path)
{
    return QUrl(QStringLiteral("https://") + Host() + path, QUrl::StrictMode);
}

bool OpenPage(const QString& path, QWidget* parent)
{
    const QUrl url = PageUrl(path);
    const bool opened = url.isValid()
                        && (Opener() ? Opener()(url) : QDesktopServices::openUrl(url));
    if (!opened) {
        Platform::ShowMessageBox(parent, QStringLiteral("The web page %1 could not be opened.")
                                             .arg(url.toString()));
    }
    return opened;
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    Opener() = std::move(opener);
}

} // namespace WebSite
