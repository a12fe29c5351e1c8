#include "platform/MessageDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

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
                seen.defaultButton = button->text();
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
