// The preferences window from the keyboard alone: it opens with the first
// control holding the keyboard, Tab goes through the controls as they stand
// on the screen, the arrows choose among the colour buttons and the card
// backs, Space opens the colour picker and chooses a back, the custom
// controls show their focus, and Escape closes the window.

#include "PrefsWindowFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QWindow>

namespace {

class PrefsKeys : public PrefsTest::Fixture
{
public:
    // The preferences window opened and in front.
    static PrefsWindow* OpenInFront()
    {
        PrefsWindow* prefs = OpenPrefs();
        prefs->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(prefs));
        return prefs;
    }

    // A key typed to the window, as the keyboard gives it to the control
    // that has the focus.
    static void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
        Settle();
    }

    static QString FocusName()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Tabs (or Shift+Tabs) until `name` has the keyboard, at most once
    // round the window; true when it has.
    static bool TabTo(QWidget* window, const QString& name, bool back = false)
    {
        for (int i = 0; i < 16 && FocusName() != name; ++i)
            Key(window, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        return FocusName() == name;
    }

    // The pixels that differ between two pictures of the same size, as the
    // smallest rectangle holding them all (empty when none differ).
    static QRect Differences(const QImage& a, const QImage& b)
    {
        QRect changed;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        return changed;
    }
};

// Tab goes from "Save games:", which has the keyboard (its focus shown) as
// the window opens, down the window: the game's check boxes, the status
// bar's in rows, the selected colour button alone, the colour well and the
// card backs, and round again; Shift+Tab the same way back.
TEST_F(PrefsKeys, TabGoesThroughTheControlsAsTheyStandFromTheFirst)
{
    const struct
    {
        QRgb color;
        const char* selected;
    } colours[] = {{PrefsWindow::kBasicGreen, "GreenRadioButton"},
                   {PrefsWindow::kBasicBlue, "BlueRadioButton"},
                   {PrefsWindow::kBasicRed, "RedRadioButton"},
                   {0x336699, "CustomRadioButton"}};
    for (const auto& colour : colours) {
        SCOPED_TRACE(colour.selected);
        Prepare({{PrefKeys::kBackgroundColor, QColor(colour.color)}, {PrefKeys::kShowScore, true}});
        PrefsWindow* prefs = OpenInFront();
        ASSERT_NE(prefs, nullptr);
        EXPECT_EQ(FocusName(), QStringLiteral("SaveGamesPopupMenu"));
        EXPECT_TRUE(prefs->testAttribute(Qt::WA_KeyboardFocusChange)); // the focus shows

        const QStringList order = {"ShowGameLoadedMessageCheckBox",
                                   "ConfirmNewGameCheckBox",
                                   "UseClickLockCheckBox",
                                   "ShowScoreCheckBox",
                                   "ShowScorePopupMenu",
                                   "ShowTimerCheckBox",
                                   "ShowMovesCheckBox",
                                   colour.selected,
                                   "BackgroundColorWell",
                                   "CardbackSelectCanvas",
                                   "SaveGamesPopupMenu"};
        QStringList forward;
        for (int i = 0; i < order.size(); ++i) {
            Key(prefs, Qt::Key_Tab);
            forward << FocusName();
        }
        EXPECT_EQ(forward, order);
        QStringList back;
        for (int i = 0; i < order.size(); ++i) {
            Key(prefs, Qt::Key_Backtab, Qt::ShiftModifier);
            back.prepend(FocusName());
        }
        EXPECT_EQ(back, QStringList{"SaveGamesPopupMenu"} + order.mid(0, order.size() - 1));
        CloseEveryWindow();
    }
}

// The arrows go from colour button to colour button as they stand, each
// selected as the keyboard reaches it: stored and on the table at once.
// Tab then reaches the group at the button selected last.
TEST_F(PrefsKeys, ArrowsChooseAmongTheColourButtons)
{
    OpenPlay();
    PrefsWindow* prefs = OpenInFront();
    ASSERT_TRUE(TabTo(prefs, QStringLiteral("GreenRadioButton")));
    const struct
    {
        Qt::Key key;
        const char* selected;
        QRgb color;
    } steps[] = {
        {Qt::Key_Down, "RedRadioButton", PrefsWindow::kBasicRed},
        {Qt::Key_Right, "CustomRadioButton", PrefsWindow::kBasicRed}, // the well follows the table until a pick
        {Qt::Key_Up, "BlueRadioButton", PrefsWindow::kBasicBlue},
        {Qt::Key_Left, "GreenRadioButton", PrefsWindow::kBasicGreen},
        {Qt::Key_Right, "BlueRadioButton", PrefsWindow::kBasicBlue},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.selected);
        Key(prefs, step.key);
        EXPECT_EQ(FocusName(), QString::fromLatin1(step.selected));
        const auto* selected = prefs->findChild<ProgrammableRadioButtonClass*>(QString::fromLatin1(step.selected));
        ASSERT_NE(selected, nullptr);
        EXPECT_TRUE(selected->isChecked());
        EXPECT_EQ(QColor(Stored(PrefKeys::kBackgroundColor)).rgb() & 0xFFFFFF, step.color);
        EXPECT_EQ(TableBackgroundPixel(), step.color);
    }
    // Round the window and back into the group: the selected button.
    ASSERT_TRUE(TabTo(prefs, QStringLiteral("SaveGamesPopupMenu")));
    EXPECT_TRUE(TabTo(prefs, QStringLiteral("BlueRadioButton")));
    Key(prefs, Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("BackgroundColorWell"));
}

// Each arrow goes to the colour button that stands that way on the screen,
// in the same row or column, and selects it; where none stands that way the
// key does nothing. The buttons stand two by two: Basic Green and Basic
// Blue above, Basic Red and Custom below them. The keypad's arrows do the
// same.
TEST_F(PrefsKeys, EachArrowGoesToTheColourButtonThatStandsThatWay)
{
    PrefsWindow* prefs = OpenInFront();
    ASSERT_NE(prefs, nullptr);
    // clang-format off
    const struct
    {
        const char* from;
        Qt::Key key;
        const char* to;
    } moves[] = {
        {"GreenRadioButton", Qt::Key_Up, "GreenRadioButton"},   {"GreenRadioButton", Qt::Key_Down, "RedRadioButton"},
        {"GreenRadioButton", Qt::Key_Left, "GreenRadioButton"}, {"GreenRadioButton", Qt::Key_Right, "BlueRadioButton"},
        {"RedRadioButton", Qt::Key_Up, "GreenRadioButton"},     {"RedRadioButton", Qt::Key_Down, "RedRadioButton"},
        {"RedRadioButton", Qt::Key_Left, "RedRadioButton"},     {"RedRadioButton", Qt::Key_Right, "CustomRadioButton"},
        {"BlueRadioButton", Qt::Key_Up, "BlueRadioButton"},     {"BlueRadioButton", Qt::Key_Down, "CustomRadioButton"},
        {"BlueRadioButton", Qt::Key_Left, "GreenRadioButton"},  {"BlueRadioButton", Qt::Key_Right, "BlueRadioButton"},
        {"CustomRadioButton", Qt::Key_Up, "BlueRadioButton"},   {"CustomRadioButton", Qt::Key_Down, "CustomRadioButton"},
        {"CustomRadioButton", Qt::Key_Left, "RedRadioButton"},  {"CustomRadioButton", Qt::Key_Right, "CustomRadioButton"},
    };
    // clang-format on
    for (const Qt::KeyboardModifiers pad :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        for (const auto& move : moves) {
            SCOPED_TRACE(std::string(move.from) + " " + QKeySequence(move.key).toString().toStdString()
                         + (pad ? " (keypad)" : ""));
            auto* from = prefs->findChild<ProgrammableRadioButtonClass*>(QString::fromLatin1(move.from));
            ASSERT_NE(from, nullptr);
            from->click();
            ASSERT_TRUE(TabTo(prefs, QString::fromLatin1(move.from)));
            Key(prefs, move.key, pad);
            EXPECT_EQ(FocusName(), QString::fromLatin1(move.to));
            const auto* to = prefs->findChild<ProgrammableRadioButtonClass*>(QString::fromLatin1(move.to));
            ASSERT_NE(to, nullptr);
            EXPECT_TRUE(to->isChecked());
        }
    }
}

// Space on the colour well opens the picker, as a click does; a colour
// picked selects "Custom:". The well shows its focus around its swatch.
TEST_F(PrefsKeys, SpaceOnTheColourWellOpensThePicker)
{
    OpenPlay();
    PrefsWindow* prefs = OpenInFront();
    ColorWell* well = prefs->BackgroundColorWell;
    const QImage unfocused = well->grab().toImage();
    ASSERT_TRUE(TabTo(prefs, QStringLiteral("BackgroundColorWell")));
    const QImage focused = well->grab().toImage();
    const QRect frame = Differences(unfocused, focused);
    EXPECT_FALSE(frame.isEmpty()) << "the well shows no focus";
    // The swatch itself is not tinted: the frame lies around it.
    const QRect swatch((well->width() - well->Swatch().width()) / 2, (well->height() - well->Swatch().height()) / 2,
                       well->Swatch().width(), well->Swatch().height());
    EXPECT_EQ(focused.copy(swatch.adjusted(1, 1, -1, -1)), unfocused.copy(swatch.adjusted(1, 1, -1, -1)));

    mPicks.push_back(QColor(0x804020));
    Key(prefs, Qt::Key_Space);
    ASSERT_EQ(mPickerStarts.size(), 1u);
    EXPECT_TRUE(prefs->CustomRadioButton->isChecked());
    EXPECT_EQ(Stored(PrefKeys::kBackgroundColor).toLower(), QStringLiteral("#804020"));
    EXPECT_EQ(TableBackgroundPixel(), 0x804020u);
}

// The card backs are one stop: the arrows choose the back beside the
// chosen one (no further than the first and the last), Space the one that
// is framed; each is stored and dealt on the table at once. The focus frame
// stands around the chosen back.
TEST_F(PrefsKeys, ArrowsAndSpaceChooseTheCardBack)
{
    OpenPlay();
    PrefsWindow* prefs = OpenInFront();
    CanvasControl* picker = prefs->CardbackSelectCanvas;
    ASSERT_FALSE(IsStored(PrefKeys::kCardBack));
    const QImage unfocused = picker->grab().toImage();
    // Shift+Tab from the first control: the last stop.
    Key(prefs, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(FocusName(), QStringLiteral("CardbackSelectCanvas"));
    const QRect frame = Differences(unfocused, picker->grab().toImage());
    EXPECT_FALSE(frame.isEmpty()) << "the picker shows no focus";
    EXPECT_TRUE(PrefsWindow::CardbackFocusFrame(0).contains(frame)) << "the focus frame is not around the chosen back";
    for (int back = 0; back < 4; ++back)
        EXPECT_TRUE(picker->rect().contains(PrefsWindow::CardbackFocusFrame(back))) << back;

    // Space chooses the framed back: the default, now stored.
    Key(prefs, Qt::Key_Space);
    EXPECT_EQ(Stored(PrefKeys::kCardBack), QStringLiteral("0"));
    const struct
    {
        Qt::Key key;
        int back;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_Right, 3}, {Qt::Key_Right, 3},
                 {Qt::Key_Left, 2},  {Qt::Key_Up, 1},   {Qt::Key_Left, 0},  {Qt::Key_Left, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.back);
        Key(prefs, step.key);
        EXPECT_EQ(FocusName(), QStringLiteral("CardbackSelectCanvas"));
        EXPECT_EQ(Stored(PrefKeys::kCardBack), QString::number(step.back));
        EXPECT_TRUE(TableShowsBack(step.back));
    }
    Key(prefs, Qt::Key_Right);
    const QRect moved = Differences(unfocused, picker->grab().toImage());
    EXPECT_TRUE(PrefsWindow::CardbackFrame(0).united(PrefsWindow::CardbackFocusFrame(1)).contains(moved))
        << "the focus frame did not follow the chosen back";
    EXPECT_FALSE(PrefsWindow::CardbackFocusFrame(0).contains(moved));
}

// Escape closes the window, whichever control has the keyboard; in an open
// popup list it closes the list only.
TEST_F(PrefsKeys, EscapeClosesTheWindowButFirstAnOpenList)
{
    QPointer<PrefsWindow> prefs = OpenInFront();
    QComboBox* popup = prefs->SaveGamesPopupMenu;
    popup->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->view()->window()));
    QTest::keyClick(popup->view()->window()->windowHandle(), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(popup->view()->isVisible());
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->isVisible());

    for (const char* control : {"SaveGamesPopupMenu", "ShowGameLoadedMessageCheckBox", "ShowScorePopupMenu",
                                "GreenRadioButton", "BackgroundColorWell", "CardbackSelectCanvas"}) {
        SCOPED_TRACE(control);
        prefs = OpenInFront();
        ASSERT_TRUE(TabTo(prefs, QString::fromLatin1(control)));
        Key(prefs, Qt::Key_Escape);
        EXPECT_FALSE(prefs);
        EXPECT_TRUE(Globals::gPrefsWindow.isNull());
    }
}

} // namespace
