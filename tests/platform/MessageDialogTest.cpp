#include "platform/MessageDialog.h"

#include "support/SheetLog.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A button's caption as it reads, without its access letter's mark.
QString Caption(const QAbstractButton* button)
{
    return button->text()
        .remove(QRegularExpression(QStringLiteral("&(?!&)")))
        .replace(QStringLiteral("&&"), QStringLiteral("&"));
}

struct Seen
{
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
    Qt::WindowModality modality = Qt::NonModal;
    QString windowTitle;
};

// Shows the dialog for real on a window and presses Return in it: what the
// player saw and what Return chose.
Platform::MessageAnswer ShowAndPressReturn(const Platform::MessageDialog& dialog, Seen& seen)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            seen.shown = true;
            seen.icon = box->icon();
            seen.modality = box->windowModality();
            seen.windowTitle = box->windowTitle();
            if (QPushButton* button = box->defaultButton())
                seen.defaultButton = Caption(button);
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
    });
    return Platform::ShowMessageDialog(&window, dialog);
}

} // namespace

TEST(MessageDialog, ShowsTheIconItNamesAndReturnChoosesTheDefaultButton)
{
    using Platform::MessageAnswer;
    using Platform::MessageIcon;
    struct Case
    {
        MessageIcon icon;
        bool cancelIsDefault;
        QMessageBox::Icon shownIcon;
        const char* defaultButton;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageIcon::Question, false, QMessageBox::Question, "Play", MessageAnswer::Action},
        {MessageIcon::Note, false, QMessageBox::Information, "Play", MessageAnswer::Action},
        {MessageIcon::Caution, false, QMessageBox::Warning, "Play", MessageAnswer::Action},
        // A destructive question: Return is Cancel.
        {MessageIcon::Question, true, QMessageBox::Question, "Cancel", MessageAnswer::Cancel},
    };
    for (const Case& c : cases) {
        Platform::MessageDialog dialog;
        dialog.icon = c.icon;
        dialog.message = QStringLiteral("Message");
        dialog.actionText = QStringLiteral("Play");
        dialog.cancelText = QStringLiteral("Cancel");
        dialog.cancelIsDefault = c.cancelIsDefault;
        Seen seen;
        EXPECT_EQ(ShowAndPressReturn(dialog, seen), c.answer) << c.defaultButton;
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.icon, c.shownIcon);
        EXPECT_EQ(seen.defaultButton, QString::fromLatin1(c.defaultButton));
        EXPECT_EQ(seen.modality, Qt::WindowModal);
        // A sheet has no title of its own: it is named after the program.
        EXPECT_EQ(seen.windowTitle, QStringLiteral("Quintell"));
    }
}

TEST(MessageDialog, SelectableTextCanBeCopiedFromTheSheet)
{
    // An address in a sheet can be selected with the mouse or the keyboard
    // and copied; Return still chooses the default button.
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Caution;
    dialog.message = QStringLiteral("The web page https://quintell.example/contact/ could not be opened.");
    dialog.explanation = QStringLiteral("Copy the address into your web browser.");
    dialog.selectableText = true;
    QWidget window;
    window.show();
    QStringList selectableTexts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const Qt::TextInteractionFlags selecting = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if ((label->textInteractionFlags() & selecting) == selecting)
                selectableTexts << label->text();
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(Platform::ShowMessageDialog(&window, dialog), Platform::MessageAnswer::Action);
    selectableTexts.sort();
    EXPECT_EQ(selectableTexts, QStringList({dialog.explanation, dialog.message}));
}

// The questions about a game in progress: each button has an access letter
// of its own, as the desktop's dialogs have, and reads as its caption. Alt
// and the letter press the button; the letter alone presses nothing (a key
// typed by mistake gives no game up); Escape still cancels. The dialog's
// texts, which the answerers and the log see, stay as they were.
TEST(MessageDialog, AltAndAButtonsLetterPressTheButton)
{
    using Platform::MessageAnswer;
    const struct
    {
        const char* action;
        const char* alternate;
        Qt::Key actionLetter, alternateLetter;
        QStringList letters; // the action's, the alternate's, Cancel's
    } questions[] = {
        {"Save", "Lose", Qt::Key_S, Qt::Key_L, {"Alt+S", "Alt+L", "Alt+C"}},
        {"Save", "Don't Save", Qt::Key_S, Qt::Key_D, {"Alt+S", "Alt+D", "Alt+C"}},
        {"Try Again", "Lose", Qt::Key_T, Qt::Key_L, {"Alt+T", "Alt+L", "Alt+C"}},
    };
    for (const auto& question : questions) {
        SCOPED_TRACE(std::string(question.action) + ", " + question.alternate);
        Platform::MessageDialog dialog;
        dialog.icon = Platform::MessageIcon::Question;
        dialog.message = QStringLiteral("Do you want to save Free Cell before closing?");
        dialog.actionText = QLatin1String(question.action);
        dialog.alternateText = QLatin1String(question.alternate);
        dialog.cancelText = QStringLiteral("Cancel");
        const Platform::MessageDialog asked = dialog;
        const QStringList captions = {dialog.actionText, dialog.alternateText, dialog.cancelText};

        const struct
        {
            const char* what;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int pressed; // the button it presses (0 action, 1 alternate, 2 Cancel), -1 none
            MessageAnswer answer;
        } presses[] = {
            {"the action's letter", question.actionLetter, Qt::AltModifier, 0, MessageAnswer::Action},
            {"the alternate's letter", question.alternateLetter, Qt::AltModifier, 1, MessageAnswer::Alternate},
            {"Cancel's letter", Qt::Key_C, Qt::AltModifier, 2, MessageAnswer::Cancel},
            {"the alternate's letter alone", question.alternateLetter, Qt::NoModifier, -1, MessageAnswer::Cancel},
            {"Escape", Qt::Key_Escape, Qt::NoModifier, -1, MessageAnswer::Cancel},
        };
        for (const auto& press : presses) {
            SCOPED_TRACE(press.what);
            QWidget window;
            window.show();
            QStringList shown, letters;
            bool stillUp = false;
            bool pressedTheButton = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                // In front, so that its buttons' letters are its own.
                ASSERT_TRUE(WaitUntil([box] {
                    box->activateWindow();
                    return QApplication::activeWindow() == box;
                }));
                QList<QAbstractButton*> buttons;
                for (const QString& caption : captions) {
                    for (QAbstractButton* button : box->buttons())
                        if (Caption(button) == caption)
                            buttons << button;
                }
                for (QAbstractButton* button : buttons) {
                    shown << Caption(button);
                    letters << QKeySequence::mnemonic(button->text()).toString(QKeySequence::PortableText);
                }
                QTest::keyClick(box->windowHandle(), press.key, press.modifiers);
                // A button a letter presses goes down at once, and answers
                // as it comes up again.
                if (press.pressed >= 0 && press.pressed < buttons.size())
                    pressedTheButton = buttons[press.pressed]->isDown();
                if (press.pressed < 0) {
                    stillUp = box->isVisible();
                    for (QAbstractButton* button : buttons)
                        stillUp = stillUp && !button->isDown();
                }
                if (!pressedTheButton && box->isVisible())
                    QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            });
            SheetLog log;
            EXPECT_EQ(Platform::ShowMessageDialog(&window, dialog), press.answer);
            EXPECT_EQ(shown, captions) << "the buttons do not read as their captions";
            EXPECT_EQ(letters, question.letters);
            if (press.pressed >= 0) {
                EXPECT_TRUE(pressedTheButton) << "the key pressed nothing";
            } else if (press.key != Qt::Key_Escape) {
                EXPECT_TRUE(stillUp) << "the letter alone pressed a button";
            }
            // What the log and the answerers see has no access letter in it.
            EXPECT_EQ(log.Lines(), QStringList({QStringLiteral("sheet up: ") + dialog.message,
                                                QStringLiteral("sheet answered: ") + dialog.message}));
            EXPECT_EQ(dialog.actionText, asked.actionText);
            EXPECT_EQ(dialog.alternateText, asked.alternateText);
            EXPECT_EQ(dialog.cancelText, asked.cancelText);
        }
    }
}

TEST(MessageDialog, APlainMessageBoxIsACaution)
{
    Platform::MessageDialog seen;
    Platform::SetMessageAnswerer([&](QWidget*, const Platform::MessageDialog& dialog) {
        seen = dialog;
        return Platform::MessageAnswer::Action;
    });
    Platform::ShowMessageBox(nullptr, QStringLiteral("Something failed."));
    Platform::SetMessageAnswerer({});
    EXPECT_EQ(seen.icon, Platform::MessageIcon::Caution);
    EXPECT_EQ(seen.message, QStringLiteral("Something failed."));
}
