#include "platform/MessageDialog.h"

#include "platform/Diagnostics.h"
#include "platform/SystemInfo.h"
#include "platform/Termination.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace Platform {
namespace {
MessageAnswerer& Answerer()
{
    static MessageAnswerer answerer;
    return answerer;
}

// The caption as a button shows it, with an access letter: the first letter
// (or digit) of the caption that no button before it has taken ("Save",
// "Lose", "Don't Save", "Cancel": S, L, D, C). The caption reads as given;
// an "&" of it stays an "&".
QString WithAccessLetter(const QString& caption, QSet<QChar>& taken)
{
    QString shown;
    bool marked = false;
    for (const QChar c : caption) {
        if (c == QLatin1Char('&')) {
            shown += QStringLiteral("&&");
            continue;
        }
        if (!marked && c.isLetterOrNumber() && !taken.contains(c.toUpper())) {
            taken.insert(c.toUpper());
            shown += QLatin1Char('&');
            marked = true;
        }
        shown += c;
    }
    return shown;
}

// A message box whose buttons answer to Alt and their letters only, as the
// desktop's dialogs do. Qt's box also presses a button at its letter typed
// alone, where a key typed by mistake would give a game up ("Lose").
class Sheet : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!(event->modifiers() & Qt::AltModifier) && IsALettersKey(event->key())) {
            QDialog::keyPressEvent(event);
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    bool IsALettersKey(int key) const
    {
        const QList<QAbstractButton*> all = buttons();
        return std::any_of(all.cbegin(), all.cend(), [key](const QAbstractButton* button) {
            const QKeySequence letter = button->shortcut();
            return !letter.isEmpty() && letter[0].key() == Qt::Key(key);
        });
    }
};
} // namespace

void SetMessageAnswerer(MessageAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

MessageAnswer ShowMessageDialog(QWidget* parent, const MessageDialog& dialog)
{
    if (Answerer())
        return Answerer()(parent, dialog);
    // Nobody is there to answer: the dialog is dismissed as Escape would.
    if (SessionEnding())
        return dialog.cancelText.isEmpty() ? MessageAnswer::Action : MessageAnswer::Cancel;

    Sheet box(parent);
    switch (dialog.icon) {
    case MessageIcon::Note:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Caution:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    box.setText(dialog.message);
    if (!dialog.explanation.isEmpty())
        box.setInformativeText(dialog.explanation);
    if (dialog.selectableText) {
        // The message and the explanation are labels of their own.
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
    }
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // A sheet has no title of its own: window lists and title bars name it
    // after the program.
    box.setWindowTitle(SystemInfo::ProgramName());

    // Each button with an access letter (Alt and the letter press it); the
    // dialog itself keeps the captions as they are, for its answerers and
    // the log.
    QSet<QChar> taken;
    QPushButton* action = box.addButton(WithAccessLetter(dialog.actionText, taken), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    QPushButton* alternate = nullptr;
    if (!dialog.alternateText.isEmpty())
        alternate = box.addButton(WithAccessLetter(dialog.alternateText, taken), QMessageBox::DestructiveRole);
    if (!dialog.cancelText.isEmpty()) {
        cancel = box.addButton(WithAccessLetter(dialog.cancelText, taken), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    }
    box.setDefaultButton(cancel && dialog.cancelIsDefault ? cancel : action);
    {
        const AnswerWait wait;
        // From inside the sheet's own loop, once it shows: it takes the
        // keyboard (a window system without a window manager gives a sheet
        // none by itself), and the log is told that it waits.
        QTimer::singleShot(0, &box, [&box, &dialog] {
            box.activateWindow();
            qCInfo(lcSheets, "sheet up: %s", qUtf8Printable(dialog.message));
        });
        box.exec();
    }
    qCInfo(lcSheets, "sheet answered: %s", qUtf8Printable(dialog.message));

    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == alternate)
        return MessageAnswer::Alternate;
    if (clicked && clicked == action)
        return MessageAnswer::Action;
    return cancel ? MessageAnswer::Cancel : MessageAnswer::Action;
}

void ShowMessageBox(QWidget* parent, const QString& text)
{
    MessageDialog dialog;
    dialog.icon = MessageIcon::Caution;
    dialog.message = text;
    ShowMessageDialog(parent, dialog);
}

} // namespace Platform
