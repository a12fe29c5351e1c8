#include "windows/aux/AboutQuintellWindow.h"

#include "platform/MainMenuBar.h"
#include "platform/WebSite.h"
#include "platform/WindowFunctions.h"
#include "resources/Resources.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>

namespace {
QPointer<AboutQuintellWindow> gOpenAbout;

QLabel* Line(QWidget* parent, const QString& text, int top, int height, QRgb colour)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(0, top, 300, height);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour));
    label->setPalette(palette);
    return label;
}
} // namespace

AboutQuintellWindow* AboutQuintellWindow::Instance()
{
    if (!gOpenAbout)
        gOpenAbout = new AboutQuintellWindow();
    return gOpenAbout;
}

AboutQuintellWindow::AboutQuintellWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    MainMenuBar::Instance()->InstallOn(this);
    setWindowTitle(QStringLiteral("About Quintell"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* content = new QLabel(this);
    const QImage about = Resources::Picture(QStringLiteral("about"));
    if (!about.isNull())
        content->setPixmap(QPixmap::fromImage(about));

    QLabel* version = Line(content, QStringLiteral("version 1.2.1"), 288, 21, 0xB19972);
    QFont versionFont(QStringLiteral("DejaVu Serif"), 16);
    versionFont.setItalic(true);
    version->setFont(versionFont);

    QLabel* link = Line(content, WebSite::Host(), 417, 16, 0xB19972);
    QFont linkFont = link->font();
    linkFont.setPointSize(10);
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    link->setFont(linkFont);
    link->setCursor(Qt::PointingHandCursor);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    link->setText(QStringLiteral("<a href=\"/\" style=\"color:#B19972;\">%1</a>").arg(WebSite::Host()));
    QObject::connect(link, &QLabel::linkActivated, this, [this](const QString& path) {
        WebSite::OpenPage(path, this);
    });

    QLabel* copyright = Line(content, QStringLiteral("\u00A9 Corvane. All rights reserved."), 434, 16, 0x17485B);
    QFont smallFont = copyright->font();
    smallFont.setPointSize(10);
    copyright->setFont(smallFont);
    copyright->setWordWrap(true);

    setCentralWidget(content);
    setFixedSize(300, 450 + menuBar()->sizeHint().height());

    AddMenuHandler(QStringLiteral("GameCloseWindow"), [this] {
        close();
        return false;
    });
    show();
}

void AboutQuintellWindow::Show()
{
    Platform::ShowWindow(this);
}

void AboutQuintellWindow::closeEvent(QCloseEvent* event)
{
    if (gOpenAbout == this)
        gOpenAbout = nullptr;
    event->accept();
}
