// Game › "Play Deal Number…": the sheet, its field (typed and pasted),
// numbers in and out of range, Cancel and Escape, and the deal that follows
// once it has closed.

#include "PlayWindowFixture.h"

#include "support/WaitUntil.h"
#include "windows/play/PlayGameNumberWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using PlayDealNumber = PlayTest::Fixture;

const QString kOutOfRange = QStringLiteral("Please enter a game number between 1 and 999999999.");

// Chooses the command; `script` runs on the open sheet inside its loop.
void RunSheet(std::function<void(PlayGameNumberWindow*)> script)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        PlayGameNumberWindow* sheet = PlayGameNumberWindow::Current();
        ASSERT_NE(sheet, nullptr);
        ran = true;
        script(sheet);
        // Whatever the script left open closes, so the test goes on.
        if (PlayGameNumberWindow::Current() && PlayGameNumberWindow::Current()->isVisible())
            PlayGameNumberWindow::Current()->reject();
    });
    EXPECT_TRUE(PlayTest::Fixture::Choose("GameMenu", "GamePlayGameNumber"));
    EXPECT_TRUE(ran);
    PlayTest::Fixture::Settle();
}

void Type(PlayGameNumberWindow* sheet, const QString& text)
{
    sheet->GameNumberEditField->clear();
    QTest::keyClicks(sheet->GameNumberEditField, text);
}

TEST_F(PlayDealNumber, TheSheetAsDesigned)
{
    ASSERT_NE(Open(QStringLiteral("Spider"), 1), nullptr);
    RunSheet([](PlayGameNumberWindow* sheet) {
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Play Game Number"));
        EXPECT_EQ(sheet->size(), QSize(246, 94));
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), PlayWindow::Instance());
        EXPECT_EQ(sheet->StaticText1->text(), QStringLiteral("Play deal number:"));
        // Its right edge as designed; the whole text shows.
        EXPECT_EQ(sheet->StaticText1->geometry().right(), 20 + 114 - 1);
        EXPECT_EQ(sheet->StaticText1->y(), 20);
        EXPECT_LE(sheet->StaticText1->x(), 20);
        EXPECT_GE(sheet->StaticText1->width(),
                  sheet->StaticText1->fontMetrics().horizontalAdvance(sheet->StaticText1->text()));
        EXPECT_EQ(sheet->GameNumberEditField->geometry(), QRect(143, 20, 83, 22));
        EXPECT_EQ(sheet->PlayPushButton->geometry(), QRect(146, 54, 80, 20));
        EXPECT_EQ(sheet->CancelPushButton->geometry(), QRect(54, 54, 80, 20));
        EXPECT_TRUE(sheet->PlayPushButton->isDefault());
        EXPECT_TRUE(sheet->GameNumberEditField->text().isEmpty());
        // Nine digits at most, and only digits.
        QTest::keyClicks(sheet->GameNumberEditField, QStringLiteral("12a34567890"));
        EXPECT_EQ(sheet->GameNumberEditField->text(), QStringLiteral("123456789"));
    });
    EXPECT_FALSE(PlayWindow::Instance()->SheetIsUp());
}

TEST_F(PlayDealNumber, NumbersOutOfRangeAreAnsweredAndTheSheetStays)
{
    ASSERT_NE(Open(QStringLiteral("Klondike Deal 1"), 1), nullptr);
    const int beeps = Platform::BeepCount();
    RunSheet([&](PlayGameNumberWindow* sheet) {
        for (const QString& typed : {QString(), QStringLiteral("0"), QStringLiteral("000")}) {
            SCOPED_TRACE(typed.toStdString());
            Type(sheet, typed);
            const std::size_t before = mSheets.size();
            QTest::mouseClick(sheet->PlayPushButton, Qt::LeftButton);
            ASSERT_EQ(mSheets.size(), before + 1);
            EXPECT_EQ(mSheets.back().message, kOutOfRange);
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(sheet->GameNumberEditField->text(), typed);
        }
        EXPECT_EQ(Platform::BeepCount(), beeps + 3);
    });
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Klondike Deal 1 - Deal #1"));
}

TEST_F(PlayDealNumber, TheLowestAndHighestNumbersDealThatDeal)
{
    ASSERT_NE(Open(QStringLiteral("Free Cell"), 5), nullptr);
    for (const QString& typed : {QStringLiteral("1"), QStringLiteral("999999999"), QStringLiteral("0123")}) {
        RunSheet([&](PlayGameNumberWindow* sheet) {
            Type(sheet, typed);
            QTest::mouseClick(sheet->PlayPushButton, Qt::LeftButton);
        });
        EXPECT_EQ(PlayGameNumberWindow::Current(), nullptr);
        EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Free Cell - Deal #") + QString::number(typed.toInt()));
        EXPECT_EQ(Game()->mGameNumber, typed.toInt());
        EXPECT_EQ(Game()->mName, QStringLiteral("Free Cell"));
    }
}

TEST_F(PlayDealNumber, ReturnPlaysAndEscapeOrCancelLeaveTheGame)
{
    ASSERT_NE(Open(QStringLiteral("Spider Two Suits"), 5), nullptr);
    RunSheet([](PlayGameNumberWindow* sheet) {
        Type(sheet, QStringLiteral("77"));
        QTest::keyClick(sheet->GameNumberEditField, Qt::Key_Escape);
    });
    EXPECT_EQ(Game()->mGameNumber, 5);
    RunSheet([](PlayGameNumberWindow* sheet) {
        Type(sheet, QStringLiteral("77"));
        QTest::mouseClick(sheet->CancelPushButton, Qt::LeftButton);
    });
    EXPECT_EQ(Game()->mGameNumber, 5);
    RunSheet([](PlayGameNumberWindow* sheet) {
        Type(sheet, QStringLiteral("77"));
        QTest::keyClick(sheet->GameNumberEditField, Qt::Key_Return);
    });
    EXPECT_EQ(Game()->mGameNumber, 77);
    // Every time a new sheet with an empty field.
    RunSheet([](PlayGameNumberWindow* sheet) { EXPECT_TRUE(sheet->GameNumberEditField->text().isEmpty()); });
}

// Tab goes through the sheet as it stands on the screen: from the field to
// Cancel, to Play beside it on the right, and back to the field; Shift+Tab
// goes the other way.
TEST_F(PlayDealNumber, TabGoesFromTheFieldToCancelThenPlay)
{
    ASSERT_NE(Open(QStringLiteral("Klondike Deal 1"), 1), nullptr);
    RunSheet([](PlayGameNumberWindow* sheet) {
        QWidget* field = sheet->GameNumberEditField;
        QWidget* cancel = sheet->CancelPushButton;
        QWidget* play = sheet->PlayPushButton;
        EXPECT_EQ(sheet->focusWidget(), field);
        const struct
        {
            const char* what;
            QWidget* from;
            QWidget* tab;
            QWidget* backTab;
        } steps[] = {
            {"field", field, cancel, play},
            {"Cancel", cancel, play, field},
            {"Play", play, field, cancel},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            step.from->setFocus(Qt::TabFocusReason);
            QTest::keyClick(step.from, Qt::Key_Tab);
            EXPECT_EQ(sheet->focusWidget(), step.tab) << "Tab";
            step.from->setFocus(Qt::TabFocusReason);
            QTest::keyClick(step.from, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(sheet->focusWidget(), step.backTab) << "Shift+Tab";
        }
    });
}

// Return and the keypad's Enter press the button that has the keyboard,
// framed as the default one: Cancel reached with Tab cancels, and the game
// in progress is not asked about; Play reached with Tab plays, and so does
// either key in the field.
TEST_F(PlayDealNumber, ReturnPressesTheButtonThatHasTheKeyboard)
{
    ASSERT_NE(Open(QStringLiteral("Free Cell"), 5), nullptr);
    DragTopCard(4, 12);
    ASSERT_TRUE(Game()->IsInProgress());
    // The window in front before the sheet comes: the sheet keeps the front.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    Settle();
    const struct
    {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier}, {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    // A key typed to the control that has the keyboard, the sheet in front
    // (the controls see the keyboard come and go).
    const auto press = [](PlayGameNumberWindow* sheet, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        ASSERT_TRUE(WaitUntil([sheet] {
            sheet->activateWindow();
            return QApplication::activeWindow() == sheet;
        }));
        QTest::keyClick(sheet->focusWidget(), key, modifiers);
    };

    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        bool cancelFramed = false;
        RunSheet([&](PlayGameNumberWindow* sheet) {
            Type(sheet, QStringLiteral("31"));
            press(sheet, Qt::Key_Tab, Qt::NoModifier);
            ASSERT_EQ(sheet->focusWidget(), sheet->CancelPushButton);
            cancelFramed = sheet->CancelPushButton->isDefault() && !sheet->PlayPushButton->isDefault();
            press(sheet, k.key, k.modifiers);
            EXPECT_FALSE(sheet->isVisible()) << "the sheet stayed up";
        });
        EXPECT_TRUE(cancelFramed) << "Cancel with the keyboard is not the default button";
        EXPECT_TRUE(mSheets.empty()) << "the game in progress was asked about";
        EXPECT_EQ(Game()->mGameNumber, 5) << "Cancel played the deal";
        EXPECT_TRUE(Game()->IsInProgress());
    }

    // Back in the field, Play is the default again.
    RunSheet([&](PlayGameNumberWindow* sheet) {
        press(sheet, Qt::Key_Tab, Qt::NoModifier);
        press(sheet, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(sheet->focusWidget(), sheet->GameNumberEditField);
        EXPECT_TRUE(sheet->PlayPushButton->isDefault());
        EXPECT_FALSE(sheet->CancelPushButton->isDefault());
    });

    int number = 40;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        for (const int tabs : {2, 0}) {
            SCOPED_TRACE(tabs == 2 ? "on Play" : "in the field");
            ++number;
            RunSheet([&](PlayGameNumberWindow* sheet) {
                Type(sheet, QString::number(number));
                for (int i = 0; i < tabs; ++i)
                    press(sheet, Qt::Key_Tab, Qt::NoModifier);
                ASSERT_EQ(sheet->focusWidget(),
                          tabs == 2 ? static_cast<QWidget*>(sheet->PlayPushButton) : sheet->GameNumberEditField);
                press(sheet, k.key, k.modifiers);
            });
            EXPECT_EQ(Game()->mGameNumber, number);
        }
    }
    // The first deal played asked about the game in progress.
    ASSERT_EQ(mSheets.size(), 1u);
    EXPECT_EQ(mSheets[0].message, QStringLiteral("Are you sure you want to play a new game of Free Cell?"));
}

TEST_F(PlayDealNumber, TheNewGameQuestionComesAfterTheSheetHasClosed)
{
    ASSERT_NE(Open(QStringLiteral("Free Cell"), 5), nullptr);
    DragTopCard(4, 12);
    ASSERT_TRUE(Game()->IsInProgress());
    bool sheetOpenAtQuestion = true;
    const auto answers = AnswerWith([&](QWidget*, const Platform::MessageDialog& dialog) {
        mSheets.push_back(dialog);
        sheetOpenAtQuestion = PlayGameNumberWindow::Current() && PlayGameNumberWindow::Current()->isVisible();
        return Platform::MessageAnswer::Action;
    });
    RunSheet([](PlayGameNumberWindow* sheet) {
        Type(sheet, QStringLiteral("31"));
        QTest::mouseClick(sheet->PlayPushButton, Qt::LeftButton);
    });
    ASSERT_EQ(mSheets.size(), 1u);
    EXPECT_EQ(mSheets[0].message, QStringLiteral("Are you sure you want to play a new game of Free Cell?"));
    EXPECT_FALSE(sheetOpenAtQuestion);
    EXPECT_EQ(Game()->mGameNumber, 31);
}

TEST(PlayDealNumberText, TheLeadingNumber)
{
    const struct
    {
        const char* text;
        qint64 number;
    } cases[] = {{"", 0}, {"0", 0}, {"7", 7}, {"0123", 123}, {"12x3", 12}, {"x12", 0}, {"999999999", 999999999}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayGameNumberWindow::LeadingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
    EXPECT_GT(PlayGameNumberWindow::LeadingNumber(QStringLiteral("99999999999999999999")), 999999999);
}

// A paste keeps its digits as typing does, whatever stands around them (a
// title's "Deal #1234" copied with its blanks). Nine digits at most: a paste
// that would make more is refused whole, the field left as it was, where
// typing stops at the ninth digit.
TEST(PlayDealNumberText, APasteKeepsItsDigitsAsTypingDoes)
{
    const struct
    {
        const char* before;
        const char* text;
        const char* pasted;
        const char* typed;
    } cases[] = {
        {"", " #1234 ", "1234", "1234"},
        {"", "Deal #1234\n", "1234", "1234"},
        {"", "abc-1.5", "15", "15"},
        {"", "abc", "", ""},
        {"", "#12 345 678 9", "123456789", "123456789"},
        {"12", " 345", "12345", "12345"},
        {"", "1234567890", "", "123456789"},
        {"1234", "#567890", "1234", "123456789"},
    };
    PlayGameNumberWindow sheet;
    QLineEdit* field = sheet.GameNumberEditField;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.text);
        const QString text = QString::fromLatin1(c.text);
        field->setText(QString::fromLatin1(c.before));
        QGuiApplication::clipboard()->setText(text);
        field->paste();
        EXPECT_EQ(field->text(), QString::fromLatin1(c.pasted));

        field->setText(QString::fromLatin1(c.before));
        QTest::keyClicks(field, QString(text).remove(QLatin1Char('\n')));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
    }
}

} // namespace
