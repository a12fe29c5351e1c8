// The rules sidebar: shut on a first run, its slide open and shut in four
// steps, the preference that remembers it, the toolbar button that shows
// it whichever command moved it, a toggle during a slide, resizing, and a
// window narrower than the sidebar.

#include "PlayWindowFixture.h"
#include "support/WaitUntil.h"

#include "windows/play/PaddedEditField.h"
#include "windows/play/RulesSidebarTimerClass.h"

#include <QPointer>

#include <vector>

namespace {

// Klondike with small cards: the game and the sidebar fit the designed
// window, so the window keeps its width while the sidebar slides.
class RulesSidebar : public PlayTest::Fixture
{
public:
    PlayWindow* OpenKlondike(int number)
    {
        Database().SetCardSize(QStringLiteral("Klondike Deal 1"), 1);
        return Open(QStringLiteral("Klondike Deal 1"), number);
    }
};

bool SidebarPref()
{
    return PrefsDatabaseClass::PrefToBoolean(
        Globals::gPrefsDatabase->GetPref(QLatin1String(PrefKeys::kShowRulesSidebar)).Value(), false);
}

// Runs the slide to its end; the table widths after each step.
std::vector<int> RunSlide(PlayWindow* window)
{
    std::vector<int> widths;
    RulesSidebarTimerClass* timer = window->RulesSidebarTimer();
    for (int i = 0; i < 100 && timer->isActive(); ++i) {
        timer->Event_Action();
        widths.push_back(window->TableWidth());
    }
    return widths;
}

// Every width the table takes from now on, whoever moves the slide: a click
// lets the event loop run, and on a busy machine the slide's own timer may
// take a step or two before the test does.
class TableWidths : public QObject
{
public:
    explicit TableWidths(QWidget* table) : mTable(table) { table->installEventFilter(this); }
    ~TableWidths() override
    {
        if (mTable)
            mTable->removeEventFilter(this);
    }

    // The slide run to its end by hand: each width once, in order.
    std::vector<int> RunSlide(PlayWindow* window)
    {
        ::RunSlide(window);
        return mWidths;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mTable && event->type() == QEvent::Resize) {
            const int width = static_cast<QResizeEvent*>(event)->size().width();
            if (mWidths.empty() || mWidths.back() != width)
                mWidths.push_back(width);
        }
        return false;
    }

private:
    QPointer<QWidget> mTable;
    std::vector<int> mWidths;
};

TEST_F(RulesSidebar, OpensAndShutsInFourStepsAndRemembersIt)
{
    PlayWindow* window = OpenKlondike(10);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->RulesPaddedEditField()->isVisible());
    EXPECT_EQ(window->TableWidth(), 780);
    EXPECT_FALSE(Button("RulesSidebarToolItem")->isChecked());

    TableWidths opening(Table());
    ClickButton("RulesSidebarToolItem");
    EXPECT_TRUE(window->RulesPaddedEditField()->isVisible());
    EXPECT_TRUE(SidebarPref());
    EXPECT_EQ(window->RulesSidebarTimer()->interval(), 10);
    EXPECT_EQ(opening.RunSlide(window), (std::vector<int>{715, 650, 585, 520}));
    EXPECT_TRUE(Button("RulesSidebarToolItem")->isChecked());

    // Help › Game Rules shuts it, and the button follows.
    ASSERT_TRUE(Choose("HelpMenu", "HelpGameRules"));
    EXPECT_FALSE(SidebarPref());
    EXPECT_TRUE(window->RulesPaddedEditField()->isVisible()); // until the slide ends
    EXPECT_EQ(RunSlide(window), (std::vector<int>{585, 650, 715, 780}));
    EXPECT_FALSE(window->RulesPaddedEditField()->isVisible());
    EXPECT_FALSE(Button("RulesSidebarToolItem")->isChecked());

    // Help › Game Rules opens it; the button shows it open.
    ASSERT_TRUE(Choose("HelpMenu", "HelpGameRules"));
    RunSlide(window);
    EXPECT_TRUE(Button("RulesSidebarToolItem")->isChecked());
    EXPECT_EQ(window->TableWidth(), 520);

    // The next window opens with it open, at once, the button pressed.
    window->close();
    Settle();
    window = OpenKlondike(11);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->RulesPaddedEditField()->isVisible());
    EXPECT_EQ(window->TableWidth(), 520);
    EXPECT_FALSE(window->RulesSidebarTimer()->isActive());
    EXPECT_TRUE(Button("RulesSidebarToolItem")->isChecked());
    EXPECT_EQ(window->RulesPaddedEditField()->geometry(), QRect(520, 0, 260, 490));
}

TEST_F(RulesSidebar, ItSlidesWithTheRealTimer)
{
    PlayWindow* window = Open(QStringLiteral("Spider"), 10);
    ASSERT_NE(window, nullptr);
    window->ToggleRulesDrawer();
    EXPECT_TRUE(WaitUntil([window] { return !window->RulesSidebarTimer()->isActive(); }, 5000));
    EXPECT_TRUE(window->RulesPaddedEditField()->isVisible());
    EXPECT_EQ(window->TableWidth(), window->ContentWidth() - window->RulesPaddedEditField()->width());
}

TEST_F(RulesSidebar, AToggleDuringASlide)
{
    PlayWindow* window = OpenKlondike(10);
    ASSERT_NE(window, nullptr);
    RulesSidebarTimerClass* timer = window->RulesSidebarTimer();

    // Mid-opening: it shuts again from where it is.
    window->ToggleRulesDrawer();
    timer->Event_Action();
    timer->Event_Action();
    ASSERT_EQ(window->TableWidth(), 650);
    window->ToggleRulesDrawer();
    EXPECT_FALSE(SidebarPref());
    EXPECT_EQ(RunSlide(window), (std::vector<int>{715, 780}));
    EXPECT_FALSE(window->RulesPaddedEditField()->isVisible());

    // Mid-closing: a toggle lets it finish shutting.
    window->ToggleRulesDrawer();
    RunSlide(window);
    window->ToggleRulesDrawer();
    timer->Event_Action();
    ASSERT_EQ(window->TableWidth(), 585);
    window->ToggleRulesDrawer();
    EXPECT_FALSE(SidebarPref());
    EXPECT_EQ(RunSlide(window), (std::vector<int>{650, 715, 780}));
    EXPECT_FALSE(window->RulesPaddedEditField()->isVisible());
}

TEST_F(RulesSidebar, ResizingKeepsItAtTheRightAndTheColumnsBesideIt)
{
    PlayWindow* window = OpenKlondike(10);
    ASSERT_NE(window, nullptr);
    window->ToggleRulesDrawer();
    RunSlide(window);
    const QPoint at = window->Frame().topLeft();

    window->SetFrame(QRect(at, QSize(700, 450)));
    Settle();
    EXPECT_EQ(window->RulesPaddedEditField()->geometry(), QRect(440, 0, 260, 420));
    EXPECT_EQ(Table()->geometry(), QRect(0, 0, 440, 420));

    // Narrower than the seven small columns and the sidebar: the window
    // stops where the columns (430) still fit beside the sidebar.
    window->SetFrame(QRect(at, QSize(200, 450)));
    Settle();
    EXPECT_EQ(window->Frame().width(), 430 + 260);
    EXPECT_EQ(Table()->width(), 430);
    window->SetFrame(QRect(at, QSize(900, 450)));
    Settle();
    EXPECT_EQ(Table()->width(), 640);

    // Shut while narrow, then wide again.
    window->SetFrame(QRect(at, QSize(200, 450)));
    Settle();
    window->ToggleRulesDrawer();
    RunSlide(window);
    EXPECT_EQ(Table()->width(), window->ContentWidth());
    window->SetFrame(QRect(at, QSize(800, 450)));
    Settle();
    EXPECT_EQ(Table()->width(), 800);
    EXPECT_FALSE(window->RulesPaddedEditField()->isVisible());
}

// Before the first deal nothing holds the window wide: narrower than the
// sidebar, the table has no width left, never a negative one.
TEST_F(RulesSidebar, WithoutAGameTheTableNeverGoesBelowNothing)
{
    Globals::ShowPlayWindow();
    PlayWindow* window = Window();
    ASSERT_NE(window, nullptr);
    window->Show();
    window->ToggleRulesDrawer();
    RunSlide(window);
    const QPoint at = window->Frame().topLeft();
    window->SetFrame(QRect(at, QSize(200, 450)));
    Settle();
    EXPECT_EQ(window->Frame().width(), 200);
    EXPECT_EQ(Table()->width(), 0);
    window->SetFrame(QRect(at, QSize(900, 450)));
    Settle();
    EXPECT_EQ(Table()->width(), 640);
}

TEST_F(RulesSidebar, ASidebarWidthThatIsNoMultipleOfFourLandsExactly)
{
    PlayWindow* window = OpenKlondike(10);
    ASSERT_NE(window, nullptr);
    window->RulesPaddedEditField()->resize(250, window->RulesPaddedEditField()->height());
    window->ToggleRulesDrawer();
    const std::vector<int> widths = RunSlide(window);
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths.back(), window->ContentWidth() - 250);
    EXPECT_EQ(window->RulesSidebarTimer()->mMoveAmount, 62);
}

} // namespace
