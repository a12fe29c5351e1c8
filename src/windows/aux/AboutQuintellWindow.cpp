#include "windows/aux/AboutQuintellWindow.h"

#include "platform/MainMenuBar.h"
#include "platform/WebSite.h"
#include "platform/WindowFunctions.h"
#include "platform/WindowPlacement.h"
#include "windows/aux/CanvasControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

#include <functional>

namespace {

QPointer<AboutQuintellWindow> gOpenAbout;

constexpr int kAboutContentWidth = 300;
constexpr int kAboutContentHeight = 450;

constexpr QRgb kGold = 0xB19972;
constexpr QRgb kTeal = 0x17485B;

// A static text that reports mouse presses (the link).
class PressableLabel : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<bool(int x, int y)> MouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (MouseDown && event->button() == Qt::LeftButton) {
            const QPoint p = event->position().toPoint();
            MouseDown(p.x(), p.y());
            event->accept();
            return;
        }
        QLabel::mousePressEvent(event);
    }
};

// One line over the picture: the full width of the window, centred, its
// colour kept while the window is inactive.
void StyleLine(QLabel* label, const char* name, int top, int height, QRgb colour, const QFont& font)
{
    label->setObjectName(QLatin1String(name));
    label->setGeometry(0, top, kAboutContentWidth, height);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour));
    label->setPalette(palette);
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
    Layout();
    CreateControls();
    AddMenuHandlers();
    show();
}

AboutQuintellWindow::~AboutQuintellWindow()
{
    if (gOpenAbout == this)
        gOpenAbout = nullptr;
}

void AboutQuintellWindow::Layout()
{
    setAttribute(Qt::WA_DeleteOnClose);
    MainMenuBar::Instance()->InstallOn(this);
    setWindowTitle(QStringLiteral("About Quintell"));
    // A close box only: no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("AboutContent"));
    setCentralWidget(content);
    // The designed size is the content's; the menu bar stands above it.
    setFixedSize(kAboutContentWidth, kAboutContentHeight + menuBar()->sizeHint().height());
    WindowPlacement::Track(this, WindowPlacement::Rule::Centre);
}

void AboutQuintellWindow::CreateControls()
{
    _CreateControls0();
}

void AboutQuintellWindow::_CreateControls0()
{
    Canvas1 = new CanvasControl(centralWidget());
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(0, 0, kAboutContentWidth, kAboutContentHeight);
    // A missing picture leaves the canvas empty; the lines show all the same.
    Canvas1->SetBackdrop(QStringLiteral("about"));

    QFont copyrightFont = QApplication::font();
    copyrightFont.setPixelSize(10);
    CopyrightStaticText = new QLabel(QStringLiteral("\u00A9 2026 Corvane. All rights reserved."), Canvas1);
    StyleLine(CopyrightStaticText, "CopyrightStaticText", 434, 16, kTeal, copyrightFont);
    CopyrightStaticText->setWordWrap(true);

    QFont versionFont(QStringLiteral("DejaVu Serif"));
    versionFont.setPixelSize(16);
    versionFont.setItalic(true);
    VersionStaticText = new QLabel(Canvas1);
    StyleLine(VersionStaticText, "VersionStaticText", 288, 21, kGold, versionFont);
    VersionStaticText_Open();

    QFont linkFont = QApplication::font();
    linkFont.setPixelSize(10);
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    auto* link = new PressableLabel(WebSite::Host(), Canvas1);
    StyleLine(link, "URLStaticText", 417, 16, kGold, linkFont);
    link->setWordWrap(true);
    link->MouseDown = [this](int x, int y) { return URLStaticText_MouseDown(x, y); };
    URLStaticText = link;
    URLStaticText_Open();
}

void AboutQuintellWindow::VersionStaticText_Open()
{
    VersionStaticText->setText(QStringLiteral("version 1.2.1"));
}

void AboutQuintellWindow::URLStaticText_Open()
{
    URLStaticText->setCursor(Qt::PointingHandCursor);
}

bool AboutQuintellWindow::URLStaticText_MouseDown(int, int)
{
    WebSite::OpenPage(QStringLiteral("/"), this);
    return false;
}

void AboutQuintellWindow::AddMenuHandlers()
{
    AddMenuHandler(MenuNames::kGameCloseWindow, [this] { return _GameCloseWindow_Action(); });
}

bool AboutQuintellWindow::_GameCloseWindow_Action()
{
    close();
    return false;
}

void AboutQuintellWindow::Show()
{
    Platform::ShowWindow(this);
}

void AboutQuintellWindow::closeEvent(QCloseEvent* event)
{
    // The next "About Quintell" makes a new box.
    if (gOpenAbout == this)
        gOpenAbout = nullptr;
    event->accept();
}
