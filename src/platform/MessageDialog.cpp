#include "platform/MessageDialog.h"

#include "platform/Diagnostics.h"
#include "platform/SystemInfo.h"
#include "platform/Termination.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace Platform {
namespace {
MessageAnswerer& Answerer()
{
    static MessageAnswerer answerer;
    return answerer;
}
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

    QMessageBox box(parent);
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

    QPushButton* action = box.addButton(dialog.actionText, QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    QPushButton* alternate = nullptr;
    if (!dialog.alternateText.isEmpty())
        alternate = box.addButton(dialog.alternateText, QMessageBox::DestructiveRole);
    if (!dialog.cancelText.isEmpty()) {
        cancel = box.addButton(dialog.cancelText, QMessageBox::RejectRole);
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
