// The rules sidebar: shut on a first run, its slide open and shut in four
// steps (on its own timer, watched through the table's widths), the
// preference that remembers it, the toolbar button that shows it whichever
// command moved it, a toggle during a slide, resizing, and a window
// narrower than the sidebar.

#include "PlayWindowFixture.h"
#include "support/WaitUntil.h"

#include "platform/WindowPlacement.h"
#include "windows/play/PaddedEditField.h"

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

// Every width the table takes from now on, each once, in order: the steps
// of a slide as the player sees them. Made before the command that slides
// (a click lets the event loop run, and with it the slide's timer).
class TableWidths : public QObject
{
public:
    explicit TableWidths(QWidget* table) : mTable(table) { table->installEventFilter(this); }
    ~TableWidths() override
    {
        if (mTable)
            mTable->removeEventFilter(this);
    }

    // The player toggles the sidebar as soon as the table is that wide,
    // before the slide's next step.
    void ToggleAt(int width, PlayWindow* window)
    {
        mToggleAt = width;
        mWindow = window;
    }

    // The widths, once the slide has ended.
    std::vector<int> UntilSlideEnds(PlayWindow* window)
    {
        EXPECT_TRUE(PlayTest::Fixture::SlideEnds(window)) << "the slide did not end";
        return mWidths;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mTable && event->type() == QEvent::Resize) {
            const int width = static_cast<QResizeEvent*>(event)->size().width();
            if (mWidths.empty() || mWidths.back() != width)
                mWidths.push_back(width);
            if (width == mToggleAt && mWindow) {
                mToggleAt = -1;
                mWindow->ToggleRulesDrawer();
            }
        }
        return false;
    }

private:
    QPointer<QWidget> mTable;
    std::vector<int> mWidths;
    int mToggleAt = -1;
    QPointer<PlayWindow> mWindow;
};

TEST_F(RulesSidebar, OpensAndShutsInFourStepsAndRemembersIt)
{
    PlayWindow* window = OpenKlondike(10);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->RulesPaddedEditField()->isVisible());
    EXPECT_EQ(window->TableWidth(), 780);
    EXPECT_FALSE(Button(ToolItemNames::kRulesSidebarToolItem)->isChecked());

    TableWidths opening(Table());
    ClickButton(ToolItemNames::kRulesSidebarToolItem);
    EXPECT_TRUE(window->RulesPaddedEditField()->isVisible());
    EXPECT_TRUE(SidebarPref());
    EXPECT_EQ(opening.UntilSlideEnds(window), (std::vector<int>{715, 650, 585, 520}));
    EXPECT_TRUE(Button(ToolItemNames::kRulesSidebarToolItem)->isChecked());

    // Help › Game Rules shuts it, and the button follows.
    TableWidths shutting(Table());
    ASSERT_TRUE(Choose("HelpMenu", "HelpGameRules"));
    EXPECT_FALSE(SidebarPref());
    EXPECT_TRUE(window->RulesPaddedEditField()->isVisible()); // until the slide ends
    EXPECT_EQ(shutting.UntilSlideEnds(window), (std::vector<int>{585, 650, 715, 780}));
    EXPECT_FALSE(window->RulesPaddedEditField()->isVisible());
    EXPECT_FALSE(Button(ToolItemNames::kRulesSidebarToolItem)->isChecked());

    // Help › Game Rules opens it; the button shows it open.
    ASSERT_TRUE(Choose("HelpMenu", "HelpGameRules"));
    ASSERT_TRUE(SlideEnds(window));
    EXPECT_TRUE(Button(ToolItemNames::kRulesSidebarToolItem)->isChecked());
    EXPECT_EQ(window->TableWidth(), 520);

    // The next window opens with it open, at once, the button pressed.
    window->close();
    Settle();
    window = OpenKlondike(11);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->RulesPaddedEditField()->isVisible());
    EXPECT_EQ(window->TableWidth(), 520);
    EXPECT_TRUE(Button(ToolItemNames::kRulesSidebarToolItem)->isChecked());
    EXPECT_EQ(window->RulesPaddedEditField()->geometry(), QRect(520, 0, 260, 490));
}

TEST_F(RulesSidebar, AToggleDuringASlide)
{
    PlayWindow* window = OpenKlondike(10);
    ASSERT_NE(window, nullptr);
    const struct
    {
        const char* when;
        bool open; // the sidebar before the slide
        int toggledAt;
        std::vector<int> widths;
    } cases[] = {
        {"mid-opening: it shuts again from where it is", false, 650, {715, 650, 715, 780}},
        {"mid-closing: a toggle lets it finish shutting", true, 585, {585, 650, 715, 780}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (window->RulesSidebarOpen() != c.open) {
            window->ToggleRulesDrawer();
            ASSERT_TRUE(SlideEnds(window));
        }
        TableWidths widths(Table());
        widths.ToggleAt(c.toggledAt, window);
        window->ToggleRulesDrawer();
        EXPECT_EQ(widths.UntilSlideEnds(window), c.widths);
        EXPECT_FALSE(SidebarPref());
        EXPECT_FALSE(window->RulesPaddedEditField()->isVisible());
    }
}

TEST_F(RulesSidebar, ResizingKeepsItAtTheRightAndTheColumnsBesideIt)
{
    PlayWindow* window = OpenKlondike(10);
    ASSERT_NE(window, nullptr);
    window->ToggleRulesDrawer();
    ASSERT_TRUE(SlideEnds(window));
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
    ASSERT_TRUE(SlideEnds(window));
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
    ASSERT_TRUE(SlideEnds(window));
    const QPoint at = window->Frame().topLeft();
    window->SetFrame(QRect(at, QSize(200, 450)));
    Settle();
    EXPECT_EQ(window->Frame().width(), 200);
    EXPECT_EQ(Table()->width(), 0);
    window->SetFrame(QRect(at, QSize(900, 450)));
    Settle();
    EXPECT_EQ(Table()->width(), 640);
}

// On a screen too narrow for the piles and the whole sidebar, the sidebar
// takes the room the piles leave beside them: Klondike's seven small
// columns (430 pixels) in a window 680 wide (a screen of 684 with the
// window's borders) leave it 250, and it slides by
// a quarter of that (62, no whole quarter), its last step landing on the
// columns' edge; it shuts the same way.
TEST_F(RulesSidebar, NarrowedByTheScreenItSlidesToTheColumnsEdge)
{
    const struct ScreenForTest
    {
        ScreenForTest()
        {
            WindowPlacement::SetScreenForTest(
                WindowPlacement::ScreenMetrics{QRect(0, 0, 684, 600), QRect(0, 0, 684, 600)});
        }
        ~ScreenForTest() { WindowPlacement::SetScreenForTest(std::nullopt); }
    } screen;
    PlayWindow* window = OpenKlondike(10);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->ContentWidth(), 680);
    {
        TableWidths widths(Table());
        window->ToggleRulesDrawer();
        EXPECT_EQ(widths.UntilSlideEnds(window), (std::vector<int>{618, 556, 494, 432, 430}));
        EXPECT_EQ(window->RulesPaddedEditField()->geometry(), QRect(430, 0, 250, Table()->height()));
    }
    TableWidths widths(Table());
    window->ToggleRulesDrawer();
    EXPECT_EQ(widths.UntilSlideEnds(window), (std::vector<int>{492, 554, 616, 678, 680}));
    EXPECT_FALSE(window->RulesPaddedEditField()->isVisible());
}

} // namespace
