/*
 * Builds and shows the quick-start guide: a picture canvas on the left and a bold title over the
 * wrapped hint text on the right, all on a white content area of fixed size that WindowPlacement
 * keeps centred. A file-local QPointer holds the one open guide. Instance hands it back or makes a
 * new one, and both Event_Close and the destructor clear it, so the request after a close builds a
 * fresh window. The constructor runs Layout before CreateControls because the controls are placed
 * on the central widget that Layout creates.
 */
#include "windows/aux/QuickStartWindow.h"

#include "platform/WindowPlacement.h"
#include "windows/aux/CanvasControl.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>

namespace {

// The open guide, or null; QPointer also turns null on its own once the window object is
// destroyed.
QPointer<QuickStartWindow> gOpenQuickStart;

// The content in pixels: the canvas takes x 0-300 and the text column x 300-640, both the full 310
// high.
constexpr int kGuideContentWidth = 640;
constexpr int kGuideContentHeight = 310;

} // namespace

// Built once, on the first call; every later call returns the same string.
const QString& QuickStartWindow::HintText()
{
    // clang-format off
    static const QString text = QStringList{
        QStringLiteral("\u2022 Use the Game Finder to start a game."),
        QStringLiteral("\u2022 Resize the cards and window to a comfortable size."),
        QStringLiteral("\u2022 Click and drag cards to move them."),
        QStringLiteral("\u2022 Use the Rules Sidebar to learn a game's rules as you play."),
        QStringLiteral("\u2022 Play until you win or get stuck. If stuck, close the window or start a new game."),
        QStringLiteral("\u2022 Have fun!"),
    }.join(QStringLiteral("\n\n"));
    // clang-format on
    return text;
}

QuickStartWindow* QuickStartWindow::Instance()
{
    // Null after a close, a destruction or before any guide was made; the constructor shows the
    // new window itself.
    if (!gOpenQuickStart)
        gOpenQuickStart = new QuickStartWindow();
    return gOpenQuickStart;
}

QuickStartWindow::QuickStartWindow()
    : AuxWindow(QStringLiteral("Quick Start Guide"),
                Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                    | Qt::WindowCloseButtonHint,
                WindowMenuEntry::Listed)
{
    Layout();
    CreateControls();
    // The guide has no control: the keyboard is on its content, so that the
    // menu bar, once a menu opened from the keyboard is left, gives it back
    // there (and Escape closes the guide again).
    centralWidget()->setFocus(Qt::OtherFocusReason);
    show();
}

QuickStartWindow::~QuickStartWindow()
{
    if (gOpenQuickStart == this)
        gOpenQuickStart = nullptr;
}

void QuickStartWindow::Layout()
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("QuickStartContent"));
    // Without auto-fill the palette's white Window colour would not be painted behind the
    // controls.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    content->setPalette(palette);
    setCentralWidget(content);
    // The designed size is the content's; the menu bar stands above it.
    setFixedSize(kGuideContentWidth, kGuideContentHeight + menuBar()->sizeHint().height());
    WindowPlacement::Track(this, WindowPlacement::Rule::Centre);
}

void QuickStartWindow::CreateControls()
{
    _CreateControls0();
}

void QuickStartWindow::_CreateControls0()
{
    QWidget* content = centralWidget();

    Canvas1 = new CanvasControl(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(0, 0, 300, 310);
    // A missing picture leaves the canvas empty.
    Canvas1->SetBackdrop(QStringLiteral("about"));

    StaticText1 = new QLabel(QStringLiteral("Quick Start Guide"), content);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    // Spans the whole text column (300 + 340 = 640), so the centred title sits over the hints.
    StaticText1->setGeometry(300, 25, 340, 22);
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont titleFont = QApplication::font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    StaticText1->setFont(titleFont);

    StaticText2 = new QLabel(HintText(), content);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    // Inset 30 pixels into the column on each side (330 to 610); word wrap keeps the longer hints
    // inside that width.
    StaticText2->setGeometry(330, 59, 280, 227);
    StaticText2->setFont(QApplication::font());
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so nothing in the hints is ever read as markup.
    StaticText2->setTextFormat(Qt::PlainText);
}

void QuickStartWindow::Event_Close()
{
    // The next request makes a new window.
    if (gOpenQuickStart == this)
        gOpenQuickStart = nullptr;
}
