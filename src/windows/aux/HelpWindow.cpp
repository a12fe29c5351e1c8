/*
 * Builds the help window: a tab panel with three pages, each a topic list beside a read-only text
 * area, all placed by ControlLocks on one content widget. The lists and text areas are not
 * children of the tabs; a change of tab shows only the current tab's pair and hides the other two.
 * Selecting a caption looks it up in that tab's fixed table and shows the named resource as styled
 * text. The window filters the lists' key presses, so Up or Down with nothing selected picks the
 * first topic. It also filters their viewport paints to lay alternating row colours under the
 * captions.
 */
#include "windows/aux/HelpWindow.h"

#include "platform/ControlLocks.h"
#include "platform/DefaultWindowFrames.h"
#include "platform/DesignFont.h"
#include "platform/WindowPlacement.h"
#include "resources/Resources.h"
#include "resources/StyledText.h"
#include "store/WindowFramePrefs.h"
#include "windows/aux/AuxGlobals.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The content's size at design time; every rectangle given to ControlLocks below is in this frame.
constexpr QSize kDesignSize(500, 320);
// Both the item size hints and the painted stripes use this height, so the stripes line up with
// the captions only while the two agree.
constexpr int kRowHeight = 18;
const QColor kOddRowColor(0xF2, 0xF2, 0xF2);
const QColor kEvenRowColor(0xFF, 0xFF, 0xFF);

using L = ControlLocks;

// Each entry is a caption and then the resource item holding its text. TopicText matches on the
// caption, so within one tab only the first entry with a given caption can ever be shown.
const std::vector<HelpWindow::Topic> kHowToPlay = {
    {"Auto Play", "HelpAutoPlay"},
    {"Card Size", "HelpCardSize"},
    {"Game Finder", "HelpGameFinder"},
    {"Moving Cards", "HelpMovingCards"},
    {"Pausing Games", "HelpPausing"},
    {"Restart", "HelpRestart"},
    {"Rules", "HelpRules"},
    {"Score", "HelpScoring"},
    {"Statistics", "HelpStatistics"},
    {"Timer", "HelpTimer"},
    {"Undo", "HelpUndo"},
    {"Winnable Deals", "HelpWinnableDeals"},
};

const std::vector<HelpWindow::Topic> kDefinitions = {
    {"Alternating Color", "HelpAlternatingColor"},
    {"Color", "HelpColor"},
    {"Foundation", "HelpFoundations"},
    {"In Suit", "HelpInSuit"},
    {"Rank", "HelpRank"},
    {"Redeal", "HelpRedeal"},
    {"Reserve", "HelpReserve"},
    {"Stock", "HelpStock"},
    {"Suit", "HelpSuit"},
    {"Tableau", "HelpTableau"},
    {"Waste", "HelpWastepile"},
};

const std::vector<HelpWindow::Topic> kPreferences = {
    {"Background color", "HelpPreferencesBackgroundColor"},
    {"Card back", "HelpPreferencesCardBack"},
    {"Confirm new games", "HelpPreferencesConfirmNewGames"},
    {"Save games", "HelpPreferencesSaveGames"},
    {"Show game loaded", "HelpPreferencesShowGameLoaded"},
    {"Show moves", "HelpPreferencesShowMoves"},
    {"Show score", "HelpPreferencesShowScore"},
    {"Show time", "HelpPreferencesShowTime"},
    {"Use click lock", "HelpPreferencesClickLock"},
};

// Draws each caption with the style's look but a narrower text margin, so
// that the longest captions fit the list's designed width.
class TopicDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem wider = option;
        // Widens each row's rectangle by one pixel on the left and three on the right before the
        // style draws it.
        wider.rect.adjust(-1, 0, 3, 0);
        QStyledItemDelegate::paint(painter, wider, index);
    }
};

QListWidget* MakeTopicList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setFont(DesignFont::System(12));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setDragEnabled(false);
    // With uniform sizes the list takes every row's height from the first item, which matches
    // kRowHeight here.
    list->setUniformItemSizes(true);
    // A scroll bar when the topics do not fit (a large desktop font).
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    list->setItemDelegate(new TopicDelegate(list));
    QPalette palette = list->palette();
    // Base matches the even-row white, so the list's own background agrees with the white stripes.
    palette.setColor(QPalette::Base, kEvenRowColor);
    palette.setColor(QPalette::Text, Qt::black);
    list->setPalette(palette);
    return list;
}

QTextEdit* MakeTextArea(QWidget* parent, const char* name, const QString& text)
{
    QTextEdit* area = Globals::MakeStyledTextArea(parent, name);
    HelpWindow::ShowStyledText(text, area);
    return area;
}

} // namespace

// Returns a copy of the table; an unknown tab gives an empty list, and TopicText then returns an
// empty string.
std::vector<HelpWindow::Topic> HelpWindow::Topics(int tab)
{
    switch (tab) {
    case kHowToPlayTab:
        return kHowToPlay;
    case kDefinitionsTab:
        return kDefinitions;
    case kPreferencesTab:
        return kPreferences;
    default:
        return {};
    }
}

QString HelpWindow::TopicText(int tab, const QString& caption)
{
    // A linear search where the first match wins. Example: "Waste" on the Definitions tab gives
    // the text of HelpWastepile.
    for (const Topic& topic : Topics(tab))
        if (caption == QLatin1String(topic.caption))
            return Resources::Text(QString::fromLatin1(topic.item));
    return QString();
}

void HelpWindow::ShowStyledText(const QString& markup, QTextEdit* area)
{
    if (!area)
        return;
    // Each call makes a new document parented to the area, so the area's lifetime bounds it.
    auto* document = new QTextDocument(area);
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(area->font());
    Globals::SetStyledText(markup, document);
    DesignFont::PointsAsPixels(document);
    // The area deletes a document of its own when it takes another; one
    // given earlier by this function is deleted here.
    QPointer<QTextDocument> previous = area->document();
    area->setDocument(document);
    // The QPointer becomes null if setDocument has already deleted the area's own earlier
    // document, so nothing is deleted twice.
    if (previous && previous->parent() == area)
        delete previous.data();
    // Each text starts at its first line, even when the same topic is shown again.
    area->moveCursor(QTextCursor::Start);
    area->verticalScrollBar()->setValue(0);
}

HelpWindow::HelpWindow()
    // Close Window is not held back while the mouse button is down: the
    // help window closes at once, whatever the button does.
    : AuxWindow(QStringLiteral("Quintell Help"),
                Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                    | Qt::WindowCloseButtonHint,
                WindowMenuEntry::Listed, WhileMouseDown::Run)
{
    // Raises the maximum to a large bound so the user can enlarge the window; the minimum comes
    // from the content below.
    setMaximumSize(32000, 32000);

    CreateControls();
    // The designed size is the content's, below the menu bar.
    mLocks->Container()->setMinimumSize(400, 320);
    // TopExtra adds whatever stands above the content; example: with 22 pixels there, the window
    // is 500 x 342.
    resize(kDesignSize.width(), kDesignSize.height() + WindowPlacement::TopExtra(this));
    // Runs before show(), so the placement and the three filled lists are in place when the window
    // first appears.
    Event_Open();
    show();
    FocusTopicList();
}

void HelpWindow::CreateControls()
{
    // The lists and text areas of all three tabs share the same two rectangles; the tab handler
    // keeps only one pair visible.
    mLocks = ControlLocks::ForNewContent(this, "HelpContent", kDesignSize);
    QWidget* content = mLocks->Container();

    HelpTabPanel = mLocks->AddTabPanel("HelpTabPanel", {"How to Play", "Definitions", "Preferences"},
                                       QRect(20, 14, 460, 286), L::kAll);

    const QString selectTopic = QStringLiteral("Please select a help topic.");
    HelpHowListBox = MakeTopicList(content, "HelpHowListBox");
    mLocks->Add(HelpHowListBox, QRect(35, 44, 125, 240), L::kLeft | L::kTop | L::kBottom);
    HelpHowEditField = MakeTextArea(content, "HelpHowEditField", selectTopic);
    mLocks->Add(HelpHowEditField, QRect(172, 44, 293, 240), L::kAll);
    HelpDefinitionsListBox = MakeTopicList(content, "HelpDefinitionsListBox");
    mLocks->Add(HelpDefinitionsListBox, QRect(35, 44, 125, 240), L::kLeft | L::kTop | L::kBottom);
    HelpDefinitionsEditField = MakeTextArea(content, "HelpDefinitionsEditField", selectTopic);
    mLocks->Add(HelpDefinitionsEditField, QRect(172, 44, 293, 240), L::kAll);
    HelpPreferencesListBox = MakeTopicList(content, "HelpPreferencesListBox");
    mLocks->Add(HelpPreferencesListBox, QRect(35, 44, 125, 240), L::kLeft | L::kTop | L::kBottom);
    HelpPreferencesEditField =
        MakeTextArea(content, "HelpPreferencesEditField", QStringLiteral("Please select a preference."));
    mLocks->Add(HelpPreferencesEditField, QRect(172, 44, 293, 240), L::kAll);

    // Keyboard focus: the tabs, then each tab's list and text.
    QWidget* order[] = {HelpTabPanel,
                        HelpHowListBox,
                        HelpHowEditField,
                        HelpDefinitionsListBox,
                        HelpDefinitionsEditField,
                        HelpPreferencesListBox,
                        HelpPreferencesEditField};
    // Controls on hidden tabs stay in the focus chain; Qt skips hidden widgets when Tab moves the
    // focus.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    for (int tab = kHowToPlayTab; tab <= kPreferencesTab; ++tab) {
        QListWidget* list = ListOfTab(tab);
        // Paint events arrive on the viewport and key presses on the list itself, so both must be
        // filtered.
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        // tab is captured by value, so each list shows its own tab's topic.
        connect(list, &QListWidget::itemSelectionChanged, this, [this, tab] { ListBox_Change(tab); });
    }
    auto showTab = [this](int current) {
        for (int tab = kHowToPlayTab; tab <= kPreferencesTab; ++tab) {
            ListOfTab(tab)->setVisible(tab == current);
            TextOfTab(tab)->setVisible(tab == current);
        }
    };
    connect(HelpTabPanel, &QTabWidget::currentChanged, this, showTab);
    // currentChanged fires only on a change, so it is called once here; otherwise all three pairs
    // would show until the first switch.
    showTab(HelpTabPanel->currentIndex());
}

QListWidget* HelpWindow::ListOfTab(int tab) const
{
    switch (tab) {
    case kHowToPlayTab:
        return HelpHowListBox;
    case kDefinitionsTab:
        return HelpDefinitionsListBox;
    case kPreferencesTab:
        return HelpPreferencesListBox;
    default:
        return nullptr;
    }
}

QTextEdit* HelpWindow::TextOfTab(int tab) const
{
    switch (tab) {
    case kHowToPlayTab:
        return HelpHowEditField;
    case kDefinitionsTab:
        return HelpDefinitionsEditField;
    case kPreferencesTab:
        return HelpPreferencesEditField;
    default:
        return nullptr;
    }
}

// --- Topics ---------------------------------------------------------------------------------

void HelpWindow::FillTopicList(int tab)
{
    QListWidget* list = ListOfTab(tab);
    if (!list)
        return;
    // While the list is cleared and refilled, no selection signal reaches ListBox_Change.
    const QSignalBlocker blocker(list);
    list->verticalScrollBar()->setValue(0);
    list->clear();
    for (const Topic& topic : Topics(tab)) {
        auto* item = new QListWidgetItem(QString::fromLatin1(topic.caption), list);
        // Width 0 leaves the width to the list; the height matches the stripes that
        // PaintRowBackgrounds draws.
        item->setSizeHint(QSize(0, kRowHeight));
        item->setForeground(Qt::black);
    }
    // The list starts with no current row and no selection, so the text area keeps its prompt.
    list->setCurrentRow(-1, QItemSelectionModel::Clear);
}

void HelpWindow::ShowTopic(int tab, const QString& caption)
{
    QTextEdit* area = TextOfTab(tab);
    if (!area)
        return;
    // An unknown caption yields empty text, which clears the area.
    ShowStyledText(TopicText(tab, caption), area);
}

void HelpWindow::ListBox_Change(int tab)
{
    QListWidget* list = ListOfTab(tab);
    const QList<QListWidgetItem*> selected = list ? list->selectedItems() : QList<QListWidgetItem*>();
    if (selected.isEmpty())
        return;
    // The list allows a single selection, so the first selected item is the only one.
    ShowTopic(tab, selected.first()->text());
}

void HelpWindow::SetHowToPlayHelpText(const QString& caption)
{
    ShowTopic(kHowToPlayTab, caption);
}

void HelpWindow::SetDefinitionsHelpText(const QString& caption)
{
    ShowTopic(kDefinitionsTab, caption);
}

void HelpWindow::SetPreferencesHelpText(const QString& caption)
{
    ShowTopic(kPreferencesTab, caption);
}

void HelpWindow::SetHowToPlayTopicList()
{
    FillTopicList(kHowToPlayTab);
}

void HelpWindow::SetDefinitionsTopicList()
{
    FillTopicList(kDefinitionsTab);
}

void HelpWindow::SetPreferencesTopicList()
{
    FillTopicList(kPreferencesTab);
}

void HelpWindow::SetSelection(int tab, const QString& caption)
{
    QListWidget* list = ListOfTab(tab);
    if (!list)
        return;
    HelpTabPanel->setCurrentIndex(tab);
    // Row 0 is the fallback when the caption is unknown; with a repeated caption, the last
    // matching row wins because the loop does not stop.
    int chosen = 0;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == caption)
            chosen = row;
    // The tab has already switched, so an empty list leaves that tab showing without selecting
    // anything or moving the focus.
    if (list->count() == 0)
        return;
    // Selecting the row that is already selected would emit no itemSelectionChanged, so the topic
    // is shown directly instead.
    if (list->currentRow() == chosen && list->item(chosen)->isSelected())
        ShowTopic(tab, list->item(chosen)->text()); // shown again, scrolled to the top
    else
        list->setCurrentRow(chosen, QItemSelectionModel::ClearAndSelect);
    FocusTopicList();
}

// --- Keyboard ---------------------------------------------------------------------------------

void HelpWindow::FocusTopicList()
{
    // Uses the tab that is current now, so after SetSelection switches tabs, the new tab's list
    // gets the keyboard.
    QListWidget* list = ListOfTab(HelpTabPanel->currentIndex());
    if (!list)
        return;
    // Shown as the keyboard's focus is (the style draws no focus that the
    // program gave).
    setAttribute(Qt::WA_KeyboardFocusChange);
    list->setFocus(Qt::OtherFocusReason);
}

bool HelpWindow::TopicList_KeyDown(QListWidget* list, int key)
{
    // Takes only Up or Down in a non-empty list with no selection, and both select row 0; once
    // something is selected, these keys reach the list.
    if ((key != Qt::Key_Down && key != Qt::Key_Up) || list->count() == 0 || !list->selectedItems().isEmpty())
        return false;
    list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    return true;
}

// --- The lists' keys and row backgrounds --------------------------------------------------------------

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (int tab = kHowToPlayTab; tab <= kPreferencesTab; ++tab) {
            QListWidget* list = ListOfTab(tab);
            // Only presses without Shift, Ctrl or Alt reach TopicList_KeyDown (the keypad flag is
            // ignored); true stops the event before the list sees it.
            if (watched == list && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
                && TopicList_KeyDown(list, key->key()))
                return true;
        }
    }
    if (event->type() == QEvent::Paint) {
        for (int tab = kHowToPlayTab; tab <= kPreferencesTab; ++tab) {
            QListWidget* list = ListOfTab(tab);
            // A filter runs before the viewport's own paint, and paint is never consumed here, so
            // the list then draws its captions and selection over the stripes.
            if (list && watched == list->viewport())
                PaintRowBackgrounds(list);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void HelpWindow::PaintRowBackgrounds(QListWidget* list)
{
    // Every row the list could show, with or without a caption: white,
    // light grey, white, ... from the first row down. The list then draws
    // its captions and selection over them.
    QWidget* viewport = list->viewport();
    QPainter painter(viewport);
    const int offset = list->verticalScrollBar()->value();
    // Example: offset 40 gives first row 2, drawn from y = 36 - 40 = -4, so the partly hidden top
    // row is striped too.
    const int first = offset / kRowHeight;
    for (int row = first; (row * kRowHeight) - offset < viewport->height(); ++row) {
        const QRect rect(0, row * kRowHeight - offset, viewport->width(), kRowHeight);
        // Parity counts from the list's row 0, not the first visible row, so each row keeps its
        // colour as the list scrolls.
        painter.fillRect(rect, row % 2 > 0 ? kOddRowColor : kEvenRowColor);
    }
}

// --- Window events --------------------------------------------------------------------------------

void HelpWindow::Event_Open()
{
    // Without a stored place: centred across the main screen, a third of
    // the way down, where Window › Reset All to Default Positions puts it.
    const WindowPlacement::ScreenMetrics screen = WindowPlacement::MainScreen();
    // With an empty screen geometry the designed place is skipped; the stored frame is still
    // restored next.
    if (!screen.geometry.isEmpty()) {
        const QPoint designed = DefaultWindowFrames::Designed(screen.available, screen.geometry.size()).help.topLeft();
        WindowPlacement::SetContentFrame(this, QRect(designed, WindowPlacement::ContentFrame(this).size()));
    }
    // Runs after the designed place, so whatever Restore sets takes precedence over it.
    WindowFramePrefs::Restore(this, WindowFramePrefs::kHelpWindow);
    WindowPlacement::Track(this, WindowPlacement::Rule::KeepInside);
    // All three lists are filled now, not when their tabs are first shown.
    SetHowToPlayTopicList();
    SetDefinitionsTopicList();
    SetPreferencesTopicList();
}

void HelpWindow::Event_Close()
{
    // The frame is stored on every close; the global is cleared only while it still names this
    // window.
    WindowFramePrefs::Store(this, WindowFramePrefs::kHelpWindow);
    if (Globals::gHelpWindow == this)
        Globals::gHelpWindow = nullptr;
}
