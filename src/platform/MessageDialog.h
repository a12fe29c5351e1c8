#pragma once

#include <QString>
#include <functional>

class QWidget;

// Questions and notices. On a window they are sheets: window-modal message
// boxes run to their answer. Tests install an answerer that sees every
// dialog and chooses the button, so nothing blocks.
namespace Platform {

// The picture beside the message: a note for news, a caution for a
// problem, a question for a choice.
enum class MessageIcon { Note, Caution, Question };

struct MessageDialog
{
    MessageIcon icon = MessageIcon::Note;
    QString message;                           // the main text
    QString explanation;                       // the smaller text under it; may be empty
    QString actionText = QStringLiteral("OK"); // the default button
    QString cancelText;                        // empty: no Cancel button
    QString alternateText;                     // empty: no alternate button
    // Return chooses Cancel instead of the action: for a question whose
    // action cannot be undone.
    bool cancelIsDefault = false;
    // The texts can be selected and copied (an address to open by hand).
    bool selectableText = false;
};

enum class MessageAnswer { Action, Cancel, Alternate };

// Shows the dialog window-modal on parent (application-modal when parent is
// null) and returns the button chosen. Escape chooses Cancel when there is
// one. Each button shows an access letter, the first of its caption that no
// button before it has (Save, Lose or Don't Save, Cancel: S, L or D, C):
// Alt and the letter press it, the letter alone does nothing. The texts of
// `dialog` stay as they are (answerers and the log see them so). While the
// session ends (Platform::SessionEnding) nothing shows: the
// answer is the one Escape gives.
MessageAnswer ShowMessageDialog(QWidget* parent, const MessageDialog& dialog);

// A plain notice of a problem, with one "OK" button and the caution icon.
void ShowMessageBox(QWidget* parent, const QString& text);

// Test hook: when set, every dialog and box goes to it instead of the
// screen. An empty function restores the real dialogs.
using MessageAnswerer = std::function<MessageAnswer(QWidget* parent, const MessageDialog&)>;
void SetMessageAnswerer(MessageAnswerer answerer);

} // namespace Platform
