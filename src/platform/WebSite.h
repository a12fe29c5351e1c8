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

// Opens the page in the browser without waiting for it. A page that cannot
// be handed to the browser is reported, with its address, in a message box
// on parent. False when it could not be opened.
bool OpenPage(const QString& path, QWidget* parent = nullptr);

// Test hook: receives every address instead of the browser and answers
// whether it was opened. Empty restores the browser.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

} // namespace WebSite
