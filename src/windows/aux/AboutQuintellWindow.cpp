#include "windows/aux/AboutQuintellWindow.h"

#include "platform/WebSite.h"
#include "platform/WindowPlacement.h"
#include "windows/aux/CanvasControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <functional>

namespace {

QPointer<AboutQuintellWindow> gOpenAbout;

constexpr int kAboutContentWidth = 300;
constexpr int kAboutContentHeight = 450;

constexpr QRgb kGold = 0xB19972;
constexpr QRgb kTeal = 0x17485B;

// A static text that reports mouse presses (the link). Tab reaches it, its
// text then framed as the style frames the keyboard's focus, and Return,
// Enter or Space there is a press in its middle.
class PressableLabel : public QLabel
{
public:
    PressableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setFocusPolicy(Qt::TabFocus); }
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

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // The keypad's Enter comes with the keypad's modifier.
        if (MouseDown && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            // A key held down opens the page once.
            if (!event->isAutoRepeat())
                MouseDown(TextRect().center().x(), TextRect().center().y());
            event->accept();
            return;
        }
        QLabel::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        // The focus frame under the text: a style that fills its frame
        // tints the picture, not the letters.
        if (hasFocus()) {
            QPainter painter(this);
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = TextRect().adjusted(-2, 0, 2, 0).intersected(rect());
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
        QLabel::paintEvent(event);
    }

private:
    // Where the text lies in the label.
    QRect TextRect() const
    {
        return fontMetrics().boundingRect(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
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
    // A close box only: no minimise or maximise button.
    : AuxWindow(QStringLiteral("About Quintell"),
                Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint,
                WindowMenuEntry::None)
{
    Layout();
    CreateControls();
    // The box opens with the keyboard on no control, so that Return does
    // not open the page unasked; Tab reaches the link.
    centralWidget()->setFocus(Qt::OtherFocusReason);
    show();
}

AboutQuintellWindow::~AboutQuintellWindow()
{
    if (gOpenAbout == this)
        gOpenAbout = nullptr;
}

void AboutQuintellWindow::Layout()
{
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
    {
        // The keyboard's focus mark stands out from the picture behind the
        // address (the program's mark follows the label's background and
        // highlight): gold, as the address is, on the picture's dark band.
        const QImage backdrop = Canvas1->Backdrop();
        const qreal ratio = backdrop.devicePixelRatio();
        const QPoint behind(int(4 * ratio), int((link->y() + link->height() / 2) * ratio));
        if (backdrop.valid(behind)) {
            QPalette palette = link->palette();
            palette.setColor(QPalette::Window, backdrop.pixelColor(behind));
            palette.setColor(QPalette::Highlight, QColor(kGold));
            link->setPalette(palette);
        }
    }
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

void AboutQuintellWindow::Event_Close()
{
    // The next "About Quintell" makes a new box.
    if (gOpenAbout == this)
        gOpenAbout = nullptr;
}
