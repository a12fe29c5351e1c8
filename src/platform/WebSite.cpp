#include "platform/WebSite.h"

#include "platform/MessageDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace WebSite {
namespace {
std::function<bool(const QUrl&)>& Opener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

// Inside a Flatpak or Snap sandbox only the desktop portal can open a page;
// Qt goes through it and gets its answer.
bool InSandbox()
{
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

// The window a late report goes on: the one the page was asked from while
// it is still open, else the window in front now (none: a box of its own).
QWidget* ReportWindow(const QPointer<QWidget>& asked)
{
    if (asked && asked->isVisible())
        return asked->window();
    return QApplication::activeWindow();
}

// Hands the address to the desktop's opener (xdg-open), which finds the
// browser or handler the player has chosen. Its exit status tells whether
// the page opened: xdg-open ends with a failure when there is no browser or
// no handler for the address. The answer comes later, so a failure is
// reported on its own.
void OpenWithDesktop(const QString& opener, const QUrl& url, QWidget* parent)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    const QPointer<QWidget> asked(parent);
    auto settled = std::make_shared<bool>(false);
    auto settle = [process, url, asked, settled](bool opened) {
        if (*settled)
            return;
        *settled = true;
        process->deleteLater();
        if (opened || QCoreApplication::closingDown())
            return;
        // Not from inside the process's own signal: the sheet runs its own
        // event loop.
        QTimer::singleShot(0, QCoreApplication::instance(), [url, asked] { ReportUnopened(url, ReportWindow(asked)); });
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [settle](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed)
            settle(false);
    });
    QObject::connect(process, &QProcess::finished, process, [settle](int code, QProcess::ExitStatus status) {
        settle(status == QProcess::NormalExit && code == 0);
    });
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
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
    bool opened = false;
    if (!url.isValid()) {
        opened = false;
    } else if (Opener()) {
        opened = Opener()(url);
    } else if (const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
               !opener.isEmpty() && !InSandbox()) {
        OpenWithDesktop(opener, url, parent);
        return true;
    } else {
        // No desktop opener: Qt tries the browser named by $BROWSER and the
        // usual browsers, or the portal in a sandbox.
        opened = QDesktopServices::openUrl(url);
    }
    if (!opened)
        ReportUnopened(url, parent);
    return opened;
}

void ReportUnopened(const QUrl& url, QWidget* parent)
{
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Caution;
    dialog.message = QStringLiteral("The web page %1 could not be opened.").arg(url.toString());
    dialog.explanation = QStringLiteral("No web browser could be started for it. To see the page, copy the "
                                        "address into your web browser.");
    dialog.selectableText = true;
    Platform::ShowMessageDialog(parent, dialog);
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    Opener() = std::move(opener);
}

} // namespace WebSite
