#include "windows/play/PlayGameNumberWindow.h"

#include "engine/DealNumber.h"
#include "platform/Diagnostics.h"
#include "platform/MessageDialog.h"
#include "platform/Sound.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <algorithm>

QPointer<PlayGameNumberWindow> PlayGameNumberWindow::sInstance;

namespace {

constexpr int kSystemPixels = 13;
constexpr int kDigits = 9;

// Digits only, nine at most. Whatever else comes in, typed or pasted (the
// blanks and line break around a copied number, the "#" of "Deal #1234"),
// is dropped as it comes; a text of more than nine digits is refused whole.
class DealNumberValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override
    {
        QString digits;
        int kept = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                continue;
            digits.append(c);
            if (i < position)
                ++kept;
        }
        if (digits.size() > kDigits)
            return Invalid;
        input = digits;
        position = kept;
        return Acceptable;
    }
};

QFont SystemFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(kSystemPixels);
    return font;
}

} // namespace

PlayGameNumberWindow* PlayGameNumberWindow::Instance(QWidget* parent)
{
    if (!sInstance)
        sInstance = new PlayGameNumberWindow(parent);
    return sInstance;
}

PlayGameNumberWindow* PlayGameNumberWindow::Current()
{
    return sInstance;
}

PlayGameNumberWindow::PlayGameNumberWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("PlayGameNumberWindow"));
    setWindowTitle(QStringLiteral("Play Game Number"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(246, 94);
    setSizeGripEnabled(false);
    setFont(SystemFont());

    StaticText1 = new QLabel(QStringLiteral("Play deal number:"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 20, 114, 22);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right-aligned against the field: a font wider than the design's takes
    // room to the left rather than losing its first letters.
    const int textWidth = StaticText1->fontMetrics().horizontalAdvance(StaticText1->text()) + 2;
    if (textWidth > StaticText1->width()) {
        const int left = std::max(4, StaticText1->geometry().right() + 1 - textWidth);
        StaticText1->setGeometry(left, 20, StaticText1->geometry().right() + 1 - left, 22);
    }

    GameNumberEditField = new QLineEdit(this);
    GameNumberEditField->setObjectName(QStringLiteral("GameNumberEditField"));
    GameNumberEditField->setGeometry(143, 20, 83, 22);
    // Nine digit places: nothing else can be typed. The field takes a longer
    // paste, so that what stands around a number can be dropped.
    GameNumberEditField->setMaxLength(64);
    GameNumberEditField->setValidator(new DealNumberValidator(GameNumberEditField));

    PlayPushButton = new QPushButton(QStringLiteral("Play"), this);
    PlayPushButton->setObjectName(QStringLiteral("PlayPushButton"));
    PlayPushButton->setGeometry(146, 54, 80, 20);
    PlayPushButton->setDefault(true);
    PlayPushButton->setAutoDefault(true);

    // Return presses the button that has the keyboard, framed as the
    // default one while it has it: Cancel reached with Tab cancels. From
    // the field, Return is Play's.
    CancelPushButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelPushButton->setObjectName(QStringLiteral("CancelPushButton"));
    CancelPushButton->setGeometry(54, 54, 80, 20);
    CancelPushButton->setAutoDefault(true);

    // Tab goes as the sheet stands: the field, then Cancel, then Play on its
    // right.
    setTabOrder(GameNumberEditField, CancelPushButton);
    setTabOrder(CancelPushButton, PlayPushButton);
    GameNumberEditField->setFocus();

    connect(PlayPushButton, &QPushButton::clicked, this, [this] { PlayPushButton_Action(); });
    connect(CancelPushButton, &QPushButton::clicked, this, [this] { CancelPushButton_Action(); });
}

PlayGameNumberWindow::~PlayGameNumberWindow() = default;

void PlayGameNumberWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    qCInfo(lcSheets, "sheet up: %s", qUtf8Printable(windowTitle()));
}

void PlayGameNumberWindow::PlayPushButton_Action()
{
    LoadGameNumber();
}

void PlayGameNumberWindow::CancelPushButton_Action()
{
    reject();
}

qint64 PlayGameNumberWindow::LeadingNumber(const QString& text)
{
    qint64 n = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // More digits than any deal number has can only be out of range.
        if (++digits > 10)
            return qint64(DealNumber::kLast) + 1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

void PlayGameNumberWindow::LoadGameNumber()
{
    const qint64 n = LeadingNumber(GameNumberEditField->text().trimmed());
    if (!DealNumber::IsValid(n)) {
        Platform::Beep();
        Platform::ShowMessageBox(this, QStringLiteral("Please enter a game number between 1 and ")
                                           + QString::number(DealNumber::kLast) + QStringLiteral("."));
        return;
    }
    mNumber = int(n);
    accept();
}
