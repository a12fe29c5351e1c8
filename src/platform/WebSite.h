#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The product's web site: its pages open in the desktop's browser.
namespace WebSite {

// "quintell.example".
QString Host();
// The address of a page of the site: "https://quintell.example" + path
// ("/", "/contact/", "/upgrade/?version=1.2.1").
QUrl PageUrl(const QString& path);

// Opens the page in the browser without waiting for it: the desktop's
// opener (xdg-open) chooses the browser, or, without one, Qt's own search
// for a browser. A page that cannot be opened is reported, with its address
// as text the player can copy, in a caution sheet on parent (the desktop's
// answer may come a moment later; the sheet then goes on parent while it
// shows, else on the front window). The desktop's opener is heard for ten
// seconds, without the program waiting for it: one that fails within them
// is reported, one still running then has handed the page to a browser and
// is left to run, also when the program quits. False when the page is known
// to have failed at once.
bool OpenPage(const QString& path, QWidget* parent = nullptr);

// The caution sheet for an address that could not be opened.
void ReportUnopened(const QUrl& url, QWidget* parent);

// Test hook: receives every address instead of the browser and answers
// whether it was opened. Empty restores the browser.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

} // namespace WebSite
