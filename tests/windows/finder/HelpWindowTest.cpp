// The help window in the running program: its three topic lists, the text
// of every topic, selection from the finder, row colours, frame, Window
// menu entry and keys.
#include "FinderTestSupport.h"
#include "platform/WindowPlacement.h"

#include "resources/StyledText.h"
#include "store/PrefKeys.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QtMath>

namespace {

using FinderTest::Fixture;
using FinderTest::PlainText;

// Gathers each row's text in row order, so comparisons also check the order of the topics; an
// empty list gives an empty QStringList.
QStringList Captions(QListWidget* list)
{
    QStringList captions;
    for (int row = 0; row < list->count(); ++row)
        captions << list->item(row)->text();
    return captions;
}

class Help : public Fixture
{
public:
    // Starts the program only when no finder window exists yet, and returns nullptr if that start
    // fails. It then runs the Quintell Help command and hands back the help window as the fixture
    // finds it.
    HelpWindow* Open()
    {
        if (!Finder() && !Start())
            return nullptr;
        App::Instance()->_HelpQuintellHelp_Action();
        return FinderTest::Fixture::Help();
    }
};

TEST_F(Help, FirstOpeningShowsTheHowToPlayTopicsWithNoneSelected)
{
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Quintell Help");
    // The designed size is the content's, below the menu bar.
    EXPECT_EQ(help->centralWidget()->size(), QSize(500, 320));
    // The minimum lets the width shrink by 100 pixels, but never lets the height go below the
    // designed 320.
    EXPECT_EQ(help->centralWidget()->minimumSize(), QSize(400, 320));
    // Placed as Window › Reset All to Default Positions places it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Worked example: on a 1920×1080 screen at the origin, x = floor(960 − 250) = 710 and y =
    // floor((1080 − 320) / 3) = 253. This centres the 500-pixel content across the screen and puts
    // a third of the spare height above it.
    EXPECT_EQ(WindowPlacement::ContentFrame(help).topLeft(),
              screen.topLeft() + QPoint(qFloor(screen.width() / 2.0 - 250), qFloor((screen.height() - 320) / 3.0)));
    ASSERT_EQ(help->HelpTabPanel->count(), 3);
    EXPECT_EQ(help->HelpTabPanel->tabText(0), "How to Play");
    EXPECT_EQ(help->HelpTabPanel->tabText(1), "Definitions");
    EXPECT_EQ(help->HelpTabPanel->tabText(2), "Preferences");
    EXPECT_EQ(help->HelpTabPanel->currentIndex(), 0);
    EXPECT_EQ(Captions(help->HelpHowListBox),
              QStringList({"Auto Play", "Card Size", "Game Finder", "Moving Cards", "Pausing Games", "Restart", "Rules",
                           "Score", "Statistics", "Timer", "Undo", "Winnable Deals"}));
    EXPECT_EQ(Captions(help->HelpDefinitionsListBox),
              QStringList({"Alternating Color", "Color", "Foundation", "In Suit", "Rank", "Redeal", "Reserve", "Stock",
                           "Suit", "Tableau", "Waste"}));
    EXPECT_EQ(Captions(help->HelpPreferencesListBox),
              QStringList({"Background color", "Card back", "Confirm new games", "Save games", "Show game loaded",
                           "Show moves", "Show score", "Show time", "Use click lock"}));
    // On first opening, no topic is selected in any of the three lists.
    for (QListWidget* list : {help->HelpHowListBox, help->HelpDefinitionsListBox, help->HelpPreferencesListBox})
        EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(help->HelpHowEditField->toPlainText(), "Please select a help topic.");
    EXPECT_EQ(help->HelpDefinitionsEditField->toPlainText(), "Please select a help topic.");
    EXPECT_EQ(help->HelpPreferencesEditField->toPlainText(), "Please select a preference.");
    EXPECT_TRUE(WindowMenuTexts().contains("Quintell Help"));
    // A second request only brings it forward, as it was.
    help->SetSelection(1, QStringLiteral("Rank"));
    App::Instance()->_HelpQuintellHelp_Action();
    EXPECT_EQ(Globals::gHelpWindow, help);
    EXPECT_EQ(help->HelpTabPanel->currentIndex(), 1);
    EXPECT_EQ(WindowMenuTexts().count("Quintell Help"), 1);
}

TEST_F(Help, EveryTopicShowsItsOwnTextInBoldAtTheDesignedSize)
{
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    QListWidget* lists[] = {help->HelpHowListBox, help->HelpDefinitionsListBox, help->HelpPreferencesListBox};
    QTextEdit* areas[] = {help->HelpHowEditField, help->HelpDefinitionsEditField, help->HelpPreferencesEditField};
    int topics = 0;
    // Walks every topic of the three tabs in turn, as HelpWindow::Topics lists them. That list is
    // the source of the captions and resource names.
    for (int tab = 0; tab < 3; ++tab) {
        for (const HelpWindow::Topic& topic : HelpWindow::Topics(tab)) {
            SCOPED_TRACE(topic.caption);
            ++topics;
            // As the player does: a click on the caption.
            QListWidget* list = lists[tab];
            // The tab is brought forward before the click, so its list is visible and laid out and
            // visualItemRect gives a usable point.
            help->HelpTabPanel->setCurrentIndex(tab);
            Settle();
            // An exact match must find one row only, so a caption missing from the list or shown
            // twice fails here.
            const QList<QListWidgetItem*> found = list->findItems(QString::fromLatin1(topic.caption), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            const QString markup = Resources::Text(QString::fromLatin1(topic.item));
            ASSERT_FALSE(markup.isEmpty());
            EXPECT_EQ(areas[tab]->toPlainText(), PlainText(markup));
            // Each newly shown topic must start scrolled to the top, even after a long one was
            // shown before.
            EXPECT_EQ(areas[tab]->verticalScrollBar()->value(), 0);
            // Bold exactly where marked, every part at 12 pixels.
            const Globals::StyledText styled = Globals::ParseStyledText(markup);
            QString bold, expected;
            for (const Globals::BoldRun& run : styled.bold)
                expected += styled.text.mid(run.start, run.length);
            for (QTextBlock block = areas[tab]->document()->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    if (format.font().bold())
                        bold += it.fragment().text();
                    // Checked for every fragment, bold or not.
                    EXPECT_EQ(format.font().pixelSize(), 12);
                }
            // A newline inside a bold run is removed from the markup side, and paragraph
            // separators from the fragment side, so a line break does not count as a bold
            // character.
            EXPECT_EQ(bold.remove(QChar::ParagraphSeparator), QString(expected).remove(QLatin1Char('\n')));
        }
    }
    // The three lists hold 12 + 11 + 9 = 32 captions, as the first test spells out. Any topic
    // missing from Topics changes this count.
    EXPECT_EQ(topics, 32);
}

TEST_F(Help, CaptionsShowTheirRenamedItems)
{
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    // These cases pair captions with resource names that differ from them. They check that a topic
    // is found through its item, not through its caption.
    const struct
    {
        int tab;
        const char* caption;
        const char* item;
    } cases[] = {
        {0, "Score", "HelpScoring"},
        {0, "Pausing Games", "HelpPausing"},
        {1, "Foundation", "HelpFoundations"},
        {1, "Waste", "HelpWastepile"},
        {2, "Use click lock", "HelpPreferencesClickLock"},
    };
    for (const auto& c : cases) {
        help->SetSelection(c.tab, QString::fromLatin1(c.caption));
        EXPECT_EQ(HelpWindow::TopicText(c.tab, QString::fromLatin1(c.caption)), Resources::Text(c.item));
        // Picks the text area that belongs to the tab of the case.
        QTextEdit* area = c.tab == 0   ? help->HelpHowEditField
                          : c.tab == 1 ? help->HelpDefinitionsEditField
                                       : help->HelpPreferencesEditField;
        EXPECT_EQ(area->toPlainText(), PlainText(Resources::Text(c.item))) << c.caption;
    }
}

TEST_F(Help, SetSelectionBringsTheTabForwardAndFallsBackToTheFirstTopic)
{
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    help->SetSelection(2, QStringLiteral("Show time"));
    EXPECT_EQ(help->HelpTabPanel->currentIndex(), 2);
    // "Show time" is row 7 of the preferences list: Background color is 0, Card back 1, and so on
    // down to Show time at 7.
    EXPECT_EQ(help->HelpPreferencesListBox->currentRow(), 7);
    EXPECT_EQ(help->HelpPreferencesEditField->toPlainText(),
              PlainText(Resources::Text(QStringLiteral("HelpPreferencesShowTime"))));
    // Only the widgets of the current tab are visible, so the first tab's list is hidden.
    EXPECT_TRUE(help->HelpPreferencesListBox->isVisible());
    EXPECT_FALSE(help->HelpHowListBox->isVisible());

    // An unknown caption falls back to row 0, "Auto Play", whose text comes from HelpAutoPlay.
    help->SetSelection(0, QStringLiteral("No such topic"));
    EXPECT_EQ(help->HelpTabPanel->currentIndex(), 0);
    EXPECT_EQ(help->HelpHowListBox->currentRow(), 0);
    EXPECT_EQ(help->HelpHowEditField->toPlainText(), PlainText(Resources::Text(QStringLiteral("HelpAutoPlay"))));
    // The other tabs keep their own texts.
    EXPECT_EQ(help->HelpPreferencesEditField->toPlainText(),
              PlainText(Resources::Text(QStringLiteral("HelpPreferencesShowTime"))));

    // No such tab: nothing changes.
    for (int bad : {3, -1, 42})
        help->SetSelection(bad, QStringLiteral("Rank"));
    // After a tab past the end, a negative tab and a far-off tab, the state is still what the
    // fallback above left.
    EXPECT_EQ(help->HelpTabPanel->currentIndex(), 0);
    EXPECT_EQ(help->HelpHowListBox->currentRow(), 0);
}

TEST_F(Help, RowsArePaintedWhiteAndGreyAlsoBelowTheLastTopic)
{
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    // "Card back" is row 1 of the preferences list, so row 1 shows the selection colour and is
    // skipped below.
    help->SetSelection(2, QStringLiteral("Card back")); // row 1 selected
    Settle();
    QListWidget* list = help->HelpPreferencesListBox;
    const QImage image = list->viewport()->grab().toImage();
    // The row count comes from 18-pixel rows. Requiring at least 11 rows while the list holds 9
    // topics means at least two empty rows below the last topic are checked too.
    const int rows = list->viewport()->height() / 18;
    ASSERT_GE(rows, 11);
    for (int row = 0; row < rows; ++row) {
        if (row == 1)
            continue; // the selected row shows the selection
        // The right end of each row carries no text.
        const QColor color = image.pixelColor(image.width() - 2, row * 18 + 9);
        // Odd rows are grey F2F2F2 and even rows are white, for empty rows as well.
        EXPECT_EQ(color, row % 2 ? QColor(0xF2, 0xF2, 0xF2) : QColor(Qt::white)) << "row " << row;
    }
}

TEST_F(Help, GrowingTheWindowGrowsTheTextsAndMakesTheListsTaller)
{
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    const QRect tabs = help->HelpTabPanel->geometry();
    const QRect list = help->HelpHowListBox->geometry();
    const QRect text = help->HelpHowEditField->geometry();
    EXPECT_EQ(list.topLeft(), QPoint(35, 44));
    EXPECT_EQ(text.topLeft(), QPoint(172, 44));
    EXPECT_EQ(list.width(), 125);
    EXPECT_EQ(text.width(), 293);
    // The window grows by 100 pixels each way. The tab panel and text area take all of it, while
    // the list keeps its 125-pixel width and only grows taller.
    help->resize(help->width() + 100, help->height() + 100);
    Settle();
    EXPECT_EQ(help->HelpTabPanel->geometry(), tabs.adjusted(0, 0, 100, 100));
    EXPECT_EQ(help->HelpHowListBox->geometry(), list.adjusted(0, 0, 0, 100));
    EXPECT_EQ(help->HelpHowEditField->geometry(), text.adjusted(0, 0, 100, 100));
    // The list on the hidden preferences tab follows the same geometry as the visible one.
    EXPECT_EQ(help->HelpPreferencesListBox->geometry(), list.adjusted(0, 0, 0, 100));
}

TEST_F(Help, TopicListsHaveTheirDesignedHeightAndScrollWhenTheTopicsDoNotFit)
{
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    Settle();
    for (QListWidget* list : {help->HelpHowListBox, help->HelpDefinitionsListBox, help->HelpPreferencesListBox}) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_EQ(list->geometry(), QRect(35, 44, 125, 240));
        EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }
    EXPECT_EQ(help->HelpTabPanel->geometry(), QRect(20, 14, 460, 286));

    // More topics than 240 pixels of rows hold: the ones below the list's
    // foot can be reached.
    for (int i = 0; i < 20; ++i)
        help->HelpHowListBox->addItem(QStringLiteral("Topic %1").arg(i));
    // The tab is shown and events are settled again, so the scroll bar's range reflects the added
    // rows before it is read.
    help->HelpTabPanel->setCurrentIndex(0);
    Settle();
    QScrollBar* bar = help->HelpHowListBox->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(Help, FrameSurvivesClosingAndRestartsAndTheEntryFollowsTheWindow)
{
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    // A frame unlike the default, so the stored values and the reopened frame can only match if
    // they were saved on close.
    WindowPlacement::SetContentFrame(help, QRect(150, 150, 620, 410));
    help->RunMenuHandler(QStringLiteral("GameCloseWindow")); // Game › Close Window
    Settle();
    EXPECT_EQ(Globals::gHelpWindow, nullptr);
    EXPECT_FALSE(WindowMenuTexts().contains("Quintell Help"));
    // The frame is stored as preference strings when the window closes through Game › Close
    // Window.
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kHelpWindowPosX)).Value().toString(), "150");
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kHelpWindowHeight)).Value().toString(), "410");

    help = Open();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(WindowPlacement::ContentFrame(help), QRect(150, 150, 620, 410));
    EXPECT_TRUE(WindowMenuTexts().contains("Quintell Help"));
    // Reopening restores the frame, but not the tab or selection: it opens on the first tab with
    // nothing chosen.
    EXPECT_EQ(help->HelpTabPanel->currentIndex(), 0);
    EXPECT_TRUE(help->HelpHowListBox->selectedItems().isEmpty());

    WindowPlacement::SetContentFrame(help, QRect(140, 160, 640, 420));
    // The frame must also come back after the whole program restarts, not only after the window is
    // reopened within one run.
    ASSERT_TRUE(Restart());
    help = Open();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(WindowPlacement::ContentFrame(help), QRect(140, 160, 640, 420));
}

TEST_F(Help, OnlyAStoredWidthChangesOnlyTheWidth)
{
    {
        // The preferences file is written before the program starts. Only the width key is stored
        // among the help window's frame keys.
        PrefsDatabaseClass database(PrefsDatabaseClass::FilePath());
        database.SetPref(QLatin1String(PrefKeys::kRanOnce), QStringLiteral("Yes"));
        database.SetPref(QLatin1String(PrefKeys::kHelpWindowWidth), 700);
        // Released inside its own scope, before Open starts the program on the same file.
        database.Release();
    }
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    // The stored width 700 is used, while the height keeps the designed 320.
    EXPECT_EQ(WindowPlacement::ContentFrame(help).size(), QSize(700, 320));
}

TEST_F(Help, TheWindowEntryIsCheckedOnlyWhileTheWindowIsActive)
{
    HelpWindow* help = Open();
    ASSERT_NE(help, nullptr);
    WindowMenuItem* entry = help->mWindowMenuItem.get();
    ASSERT_NE(entry, nullptr);
    // Forced on, so the minimize below must be what clears it.
    entry->SetChecked(true);
    help->showMinimized();
    Settle();
    EXPECT_TRUE(help->mMinimized);
    EXPECT_FALSE(entry->Checked());
    help->showNormal();
    Settle();
    EXPECT_FALSE(help->mMinimized);
}

// The topic list of the tab shown has the keyboard, its focus shown, as the
// window opens and after a topic is shown from the game finder: Down and Up
// go to the next and the previous topic, the first topic when none is shown
// yet. Escape closes the window, its frame kept as Close Window keeps it.
TEST_F(Help, TheTopicListHasTheKeyboardAndDownGoesToTheNextTopic)
{
    // A QPointer goes null once the window is deleted. That lets the Escape step below show the
    // window was destroyed, not only hidden.
    QPointer<HelpWindow> help = Open();
    ASSERT_NE(help, nullptr);
    help->activateWindow();
    // The key clicks below go to the window handle, so the window must be active for its focus
    // widget to receive them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    const auto key = [&help](Qt::Key k) {
        QTest::keyClick(help->windowHandle(), k);
        Settle();
    };
    // Gives the single selected caption, or an empty string when none or several rows are
    // selected.
    const auto shown = [](QListWidget* list) {
        return list->selectedItems().size() == 1 ? list->selectedItems().first()->text() : QString();
    };
    EXPECT_EQ(QApplication::focusWidget(), help->HelpHowListBox);
    EXPECT_TRUE(help->testAttribute(Qt::WA_KeyboardFocusChange)); // the focus shows
    EXPECT_TRUE(help->HelpHowListBox->selectedItems().isEmpty());

    // Opened with no topic: Down shows the first, then the next.
    key(Qt::Key_Down);
    EXPECT_EQ(shown(help->HelpHowListBox), "Auto Play");
    EXPECT_EQ(help->HelpHowEditField->toPlainText(), PlainText(Resources::Text("HelpAutoPlay")));
    key(Qt::Key_Down);
    EXPECT_EQ(shown(help->HelpHowListBox), "Card Size");
    key(Qt::Key_Up);
    EXPECT_EQ(shown(help->HelpHowListBox), "Auto Play");

    // A topic shown from elsewhere: its list has the keyboard on it.
    help->SetSelection(HelpWindow::kDefinitionsTab, QStringLiteral("Rank"));
    EXPECT_EQ(QApplication::focusWidget(), help->HelpDefinitionsListBox);
    key(Qt::Key_Down);
    EXPECT_EQ(shown(help->HelpDefinitionsListBox), "Redeal");
    EXPECT_EQ(help->HelpDefinitionsEditField->toPlainText(), PlainText(Resources::Text("HelpRedeal")));

    // A tab with no topic shown yet, reached by the keyboard: Up shows its
    // first topic too.
    help->HelpTabPanel->setCurrentIndex(HelpWindow::kPreferencesTab);
    // With the tab bar focused, Tab moves the keyboard into the list of the tab just shown.
    help->HelpTabPanel->tabBar()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), help->HelpPreferencesListBox);
    // On a list with nothing selected, Up shows the first topic, as Down does.
    key(Qt::Key_Up);
    EXPECT_EQ(shown(help->HelpPreferencesListBox), "Background color");

    // The frame is set just before Escape, so the stored x of 150 shows that Escape saves the
    // frame as Close Window does.
    WindowPlacement::SetContentFrame(help, QRect(150, 150, 620, 410));
    key(Qt::Key_Escape);
    EXPECT_FALSE(help);
    EXPECT_EQ(Globals::gHelpWindow, nullptr);
    EXPECT_FALSE(WindowMenuTexts().contains("Quintell Help"));
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kHelpWindowPosX)).Value().toString(), "150");
}

} // namespace
