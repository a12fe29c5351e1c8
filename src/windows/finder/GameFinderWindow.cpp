#include "windows/finder/GameFinderWindow.h"

#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/GameDetailsClass.h"
#include "engine/GameList.h"
#include "engine/PlayWindowInterface.h"
#include "engine/TableClass.h"
#include "platform/ControlLocks.h"
#include "platform/DesignFont.h"
#include "platform/MainMenuBar.h"
#include "platform/MessageDialog.h"
#include "platform/PlatformGlobals.h"
#include "platform/Random.h"
#include "platform/WindowFunctions.h"
#include "platform/WindowMenuItem.h"
#include "platform/WindowPlacement.h"
#include "resources/Resources.h"
#include "resources/StyledText.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"
#include "store/WindowFramePrefs.h"
#include "sync/SyncWindow.h"
#include "windows/aux/AuxGlobals.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PictureItemLabel.h"
#include "windows/finder/GameFinderTexts.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

constexpr QSize kDesignSize(450, 400);
constexpr int kListRowHeight = 18;
const QColor kOddRowColor(0xF2, 0xF2, 0xF2);
const QColor kEvenRowColor(0xFF, 0xFF, 0xFF);

using L = ControlLocks;

QPushButton* MakeSmallButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(DesignFont::SmallSystem());
    button->setAutoDefault(false);
    return button;
}

QToolButton* MakeHelpButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("?"));
    button->setFont(DesignFont::System(0, true));
    // Tab reaches it and Space presses it; a click leaves the keyboard
    // where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

GameFinderWindow::GameFinderWindow()
{
    // Layout: the program's menu bar, then the window's design values.
    setAttribute(Qt::WA_DeleteOnClose);
    MainMenuBar::Instance()->InstallOn(this);
    setWindowTitle(QStringLiteral("Quintell Game Finder"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setMaximumSize(32000, 32000);

    CreateControls();
    // The designed size is the content's, below the menu bar.
    mLocks->Container()->setMinimumSize(kDesignSize);
    resize(kDesignSize.width(), kDesignSize.height() + WindowPlacement::TopExtra(this));
    AddMenuHandlers();
    Event_Open();
    show();
    // Once shown: showing forgets how the focus came.
    FocusGamesList();
}

GameFinderWindow::~GameFinderWindow()
{
    if (Globals::gGameFinderWindow == this)
        Globals::gGameFinderWindow = nullptr;
}

// --- Controls ------------------------------------------------------------------------------

void GameFinderWindow::CreateControls()
{
    mLocks = ControlLocks::ForNewContent(this, "GameFinderContent", kDesignSize);
    QWidget* content = mLocks->Container();

    GameFinderTabPanel = mLocks->AddTabPanel("GameFinderTabPanel", {"Rules", "Statistics", "Winnable Deals"},
                                             QRect(20, 88, 410, 263), L::kAll);

    RulesEditField = Globals::MakeStyledTextArea(content, "RulesEditField");
    mLocks->Add(RulesEditField, QRect(36, 119, 378, 185), L::kAll);

    StatisticsListBox = new QTableWidget(0, 2, content);
    StatisticsListBox->setObjectName(QStringLiteral("StatisticsListBox"));
    StatisticsListBox->setFont(DesignFont::System(12));
    StatisticsListBox->horizontalHeader()->hide();
    StatisticsListBox->verticalHeader()->hide();
    StatisticsListBox->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StatisticsListBox->verticalHeader()->setDefaultSectionSize(kListRowHeight);
    StatisticsListBox->verticalHeader()->setMinimumSectionSize(kListRowHeight);
    StatisticsListBox->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StatisticsListBox->setShowGrid(false);
    StatisticsListBox->setSelectionMode(QAbstractItemView::NoSelection);
    StatisticsListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatisticsListBox->setDragEnabled(false);
    // Tab leaves the list for the next control rather than going from cell
    // to cell of rows that cannot be chosen.
    StatisticsListBox->setTabKeyNavigation(false);
    StatisticsListBox->setWordWrap(false);
    StatisticsListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StatisticsListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StatisticsListBox->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    {
        QPalette palette = StatisticsListBox->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        StatisticsListBox->setPalette(palette);
    }
    StatisticsListBox->viewport()->installEventFilter(this);
    mLocks->Add(StatisticsListBox, QRect(34, 117, 378, 185), L::kAll);

    StatisticsResetButton = MakeSmallButton(content, "StatisticsResetButton", QStringLiteral("Reset..."));
    mLocks->Add(StatisticsResetButton, QRect(354, 316, 58, 17), L::kRight | L::kBottom);

    WinnableDealsEditField = Globals::MakeStyledTextArea(content, "WinnableDealsEditField");
    mLocks->Add(WinnableDealsEditField, QRect(36, 119, 378, 185), L::kAll);

    PlayWinnableButton = MakeSmallButton(content, "PlayWinnableButton", QStringLiteral("Play Winnable"));
    mLocks->Add(PlayWinnableButton, QRect(320, 316, 93, 17), L::kRight | L::kBottom);

    SyncButton = MakeSmallButton(content, "SyncButton", QStringLiteral("Sync All"));
    mLocks->Add(SyncButton, QRect(229, 316, 79, 17), L::kRight | L::kBottom);

    WinnableDealsHelpButton = MakeHelpButton(content, "WinnableDealsHelpButton");
    mLocks->Add(WinnableDealsHelpButton, QRect(36, 314, 22, 23), L::kLeft | L::kBottom);
    RulesHelpButton = MakeHelpButton(content, "RulesHelpButton");
    mLocks->Add(RulesHelpButton, QRect(36, 314, 22, 23), L::kLeft | L::kBottom);
    StatisticsHelpButton = MakeHelpButton(content, "StatisticsHelpButton");
    mLocks->Add(StatisticsHelpButton, QRect(36, 314, 22, 23), L::kLeft | L::kBottom);

    GroupBox1 = new QGroupBox(content);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(DesignFont::System());
    mLocks->Add(GroupBox1, QRect(20, 14, 410, 65), L::kLeft | L::kTop | L::kRight);

    // The group box's controls keep their designed place (left and top).
    GameNameStaticText = new QLabel(QStringLiteral("Game Name"), GroupBox1);
    GameNameStaticText->setObjectName(QStringLiteral("GameNameStaticText"));
    GameNameStaticText->setFont(DesignFont::System(18, true));
    GameNameStaticText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    GameNameStaticText->setGeometry(QRect(103, 36, 260, 22).translated(-20, -14));

    Canvas1 = new QLabel(GroupBox1);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PictureItemLabel::Show(Canvas1, QStringLiteral("icon60shadow"));
    Canvas1->setGeometry(QRect(33, 16, 60, 60).translated(-20, -14));

    GameLabelStaticText = new QLabel(QStringLiteral("Game:"), content);
    GameLabelStaticText->setObjectName(QStringLiteral("GameLabelStaticText"));
    GameLabelStaticText->setFont(DesignFont::SmallSystem());
    GameLabelStaticText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // As wide as its text needs where the system font is wider than designed.
    mLocks->Add(GameLabelStaticText, QRect(20, 365, qMax(33, GameLabelStaticText->sizeHint().width()), 15),
                L::kLeft | L::kBottom);

    PlayButton = new QPushButton(QStringLiteral("Play"), content);
    PlayButton->setObjectName(QStringLiteral("PlayButton"));
    PlayButton->setFont(DesignFont::System());
    PlayButton->setAutoDefault(false);
    PlayButton->setDefault(true);
    mLocks->Add(PlayButton, QRect(362, 363, 68, 20), L::kRight | L::kBottom);

    GamesListPopupMenu = new QComboBox(content);
    GamesListPopupMenu->setObjectName(QStringLiteral("GamesListPopupMenu"));
    GamesListPopupMenu->setFont(DesignFont::SmallSystem());
    mLocks->Add(GamesListPopupMenu, QRect(59, 364, 120, 20), L::kLeft | L::kBottom);

    // Return and Enter in the open list choose the game there, as a click
    // does; the list takes them before the window's default button can.
    GamesListPopupMenu->view()->installEventFilter(this);

    // The window's default button answers Return and Enter.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, PlayButton, &QPushButton::click);
    }

    // Tab goes through the controls as they are read, top to bottom and
    // left to right: the tabs, the page's text or list and its buttons (the
    // "?" at the left first), then the game list and Play, and round again.
    // The game list, which has the keyboard, is one Tab away from Play and
    // one Shift+Tab from the page.
    QWidget* order[] = {GameFinderTabPanel,   RulesEditField,        RulesHelpButton,        StatisticsListBox,
                        StatisticsHelpButton, StatisticsResetButton, WinnableDealsEditField, WinnableDealsHelpButton,
                        SyncButton,           PlayWinnableButton,    GamesListPopupMenu,     PlayButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(GameFinderTabPanel, &QTabWidget::currentChanged, this, &GameFinderWindow::ShowPageControls);
    ShowPageControls(GameFinderTabPanel->currentIndex());
    connect(StatisticsResetButton, &QPushButton::clicked, this, &GameFinderWindow::StatisticsResetButton_Action);
    connect(PlayWinnableButton, &QPushButton::clicked, this, &GameFinderWindow::PlayWinnableButton_Action);
    connect(SyncButton, &QPushButton::clicked, this, &GameFinderWindow::SyncButton_Action);
    connect(WinnableDealsHelpButton, &QToolButton::clicked, this, &GameFinderWindow::WinnableDealsHelpButton_Action);
    connect(RulesHelpButton, &QToolButton::clicked, this, &GameFinderWindow::RulesHelpButton_Action);
    connect(StatisticsHelpButton, &QToolButton::clicked, this, &GameFinderWindow::StatisticsHelpButton_Action);
    connect(PlayButton, &QPushButton::clicked, this, &GameFinderWindow::PlayButton_Action);

    // The popup's Open event fills it and shows the first game; its Change
    // event follows the player's choices from then on.
    GamesListPopupMenu_Open();
    connect(GamesListPopupMenu, &QComboBox::currentIndexChanged, this, &GameFinderWindow::GamesListPopupMenu_Change);
}

void GameFinderWindow::ShowPageControls(int tab)
{
    RulesEditField->setVisible(tab == kRulesTab);
    RulesHelpButton->setVisible(tab == kRulesTab);
    StatisticsListBox->setVisible(tab == kStatisticsTab);
    StatisticsResetButton->setVisible(tab == kStatisticsTab);
    StatisticsHelpButton->setVisible(tab == kStatisticsTab);
    WinnableDealsEditField->setVisible(tab == kWinnableDealsTab);
    PlayWinnableButton->setVisible(tab == kWinnableDealsTab);
    SyncButton->setVisible(tab == kWinnableDealsTab);
    WinnableDealsHelpButton->setVisible(tab == kWinnableDealsTab);
}

bool GameFinderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (StatisticsListBox && watched == StatisticsListBox->viewport() && event->type() == QEvent::Resize)
        FitStatisticsColumns();
    if (GamesListPopupMenu && watched == GamesListPopupMenu->view() && event->type() == QEvent::ShortcutOverride) {
        // The list closes on the key while the shortcut is looked up: taken
        // here, the key never reaches the Play button's shortcut.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            event->accept();
    }
    return QMainWindow::eventFilter(watched, event);
}

void GameFinderWindow::FitStatisticsColumns()
{
    // 60 % and 40 % of the list's inner width.
    const int width = StatisticsListBox->viewport()->width();
    const int first = width * 60 / 100;
    StatisticsListBox->setColumnWidth(0, first);
    StatisticsListBox->setColumnWidth(1, width - first);
}

// --- Menus --------------------------------------------------------------------------------------

void GameFinderWindow::AddMenuHandlers()
{
    using namespace MenuNames;
    // The finder's commands are not held back while the mouse button is
    // down: each acts on the finder alone, at once.
    AddMenuHandler(
        kWindowMinimize,
        [this] {
            showMinimized();
            mMinimized = true;
            if (mWindowMenuItem)
                mWindowMenuItem->SetChecked(false);
            return false;
        },
        WhileMouseDown::Run);
    AddMenuHandler(
        kGameCloseWindow,
        [this] {
            close();
            return false;
        },
        WhileMouseDown::Run);
    AddMenuHandler(
        kViewStatistics,
        [this] {
            SetTab(kStatisticsTab);
            return false;
        },
        WhileMouseDown::Run);
    AddMenuHandler(
        kHelpGameRules,
        [this] {
            SetTab(kRulesTab);
            return false;
        },
        WhileMouseDown::Run);
}

void GameFinderWindow::Event_EnableMenuItems()
{
    if (mMinimized)
        return;
    MainMenuBar* bar = MainMenuBar::Instance();
    bar->SetItemEnabled(MenuNames::kViewStatistics, SelectedTab() != kStatisticsTab);
    bar->SetItemEnabled(MenuNames::kHelpGameRules, SelectedTab() != kRulesTab);
    bar->SetItemEnabled(MenuNames::kWindowMinimize, true);
}

// --- Window events ------------------------------------------------------------------------------

void GameFinderWindow::Event_Open()
{
    mWindowMenuItem = MainMenuBar::Instance()->FindItem(MenuNames::kWindowGameFinder);
    WindowFramePrefs::Restore(this, WindowFramePrefs::kGameFinderWindow);
    WindowPlacement::Track(this, WindowPlacement::Rule::KeepInside);
    if (!Globals::gPrefsDatabase)
        return;
    const StoreRead<QVariant> read =
        Globals::gPrefsDatabase->GetPref(QLatin1String(PrefKeys::kGameFinderWindowTabIndex));
    // One that cannot be read now, or is no tab index (damaged), leaves the
    // first tab.
    mTabUnread = !read.IsRead();
    const QVariant stored = read.ValueOr(QVariant());
    const qint32 tab = PrefsDatabaseClass::PrefToInteger(stored, -1);
    if (stored.isValid() && tab == PrefsDatabaseClass::PrefToInteger(stored, -2))
        SetTab(tab);
    mOpenedTab = SelectedTab();
}

void GameFinderWindow::closeEvent(QCloseEvent* event)
{
    if (!mClosed)
        Event_Close();
    event->accept();
}

void GameFinderWindow::Event_Close()
{
    mClosed = true;
    WindowFramePrefs::Store(this, WindowFramePrefs::kGameFinderWindow);
    if (PrefsDatabaseClass* db = Globals::gPrefsDatabase.get()) {
        // The tab is the program's memory, never waited for; the one it
        // opened on for want of the file's is not written at all.
        if (SelectedTab() != mOpenedTab || !mTabUnread)
            db->RememberPrefs({{QLatin1String(PrefKeys::kGameFinderWindowTabIndex), qint32(SelectedTab())}});
    }
    if (mWindowMenuItem)
        mWindowMenuItem->SetChecked(false);
    if (Globals::gGameFinderWindow == this)
        Globals::gGameFinderWindow = nullptr;
}

void GameFinderWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Activate, Deactivate, Minimize and Restore: the Window-menu entry and
    // mMinimized follow the window.
    WindowMenuItem::FollowWindow(this, event, mWindowMenuItem, mMinimized);
}

// --- Game choice ------------------------------------------------------------------------------------

void GameFinderWindow::Show()
{
    Platform::ShowWindow(this);
    FocusGamesList();
}

void GameFinderWindow::FocusGamesList()
{
    // Shown as the keyboard's focus is, as if the keyboard had brought it
    // there (the style draws no focus that the mouse gave).
    setAttribute(Qt::WA_KeyboardFocusChange);
    GamesListPopupMenu->setFocus(Qt::OtherFocusReason);
    GamesListPopupMenu->update();
}

void GameFinderWindow::GamesListPopupMenu_Open()
{
    const QSignalBlocker blocker(GamesListPopupMenu);
    GamesListPopupMenu->addItems(Globals::GetGameList_All());

    QString name = mSelectedGame;
    if (name.isEmpty() && Globals::gTable && Globals::gTable->mCurrentGame)
        name = Globals::gTable->mCurrentGame->mName;
    if (name.isEmpty() && Globals::gPrefsDatabase) {
        // One that cannot be read now shows the first game.
        const QVariant stored =
            Globals::gPrefsDatabase->GetPref(QLatin1String(PrefKeys::kCurrentGame)).ValueOr(QVariant());
        if (stored.isValid())
            name = PrefsDatabaseClass::PrefToText(stored);
    }
    // A stored name that is no game (a damaged row) shows the first game.
    if (!Globals::IsGameName(name))
        name = Globals::DefaultGameName();
    GamesListPopupMenu->setCurrentIndex(qMax(0, GamesListPopupMenu->findText(name, Qt::MatchExactly)));
    SetGameInfo(name);
}

void GameFinderWindow::GamesListPopupMenu_Change()
{
    const QString name = GamesListPopupMenu->currentText();
    if (!name.isEmpty())
        SetGameInfo(name);
}

void GameFinderWindow::SetGameInfo(const QString& name)
{
    const bool otherGame = name != mSelectedGame;
    mSelectedGame = name;
    // What the window says of the game follows the choice at once, on the
    // screen before anything is read from the store (which may wait for
    // another program's lock): the heading, the popup, the rules, and no
    // statistics or winnable deals of the game shown before.
    GameNameStaticText->setText(name);
    // The popup names the game shown, whoever chose it.
    const int row = GamesListPopupMenu->findText(name, Qt::MatchExactly);
    if (row >= 0 && row != GamesListPopupMenu->currentIndex()) {
        const QSignalBlocker blocker(GamesListPopupMenu);
        GamesListPopupMenu->setCurrentIndex(row);
    }
    GameDetailsClass details;
    details.SetGameDetails(name);
    HelpWindow::ShowStyledText(details.mRules, RulesEditField);
    if (otherGame) {
        StatisticsListBox->setRowCount(0);
        WinnableDealsEditField->clear();
        PlayWinnableButton->setEnabled(false);
        if (isVisible())
            repaint();
    }
    SetStatistics();
    // Another game's statistics start at their first row.
    if (otherGame)
        StatisticsListBox->scrollToTop();
    SetWinnableDeals();
}

void GameFinderWindow::SelectGame(const QString& name)
{
    if (!Globals::IsGameName(name))
        return;
    SetGameInfo(name);
}

void GameFinderWindow::SetTab(int index)
{
    if (index < 0 || index >= GameFinderTabPanel->count())
        return;
    GameFinderTabPanel->setCurrentIndex(index);
}

int GameFinderWindow::SelectedTab() const
{
    return GameFinderTabPanel->currentIndex();
}

// --- Play -----------------------------------------------------------------------------------------

void GameFinderWindow::PlayButton_Action()
{
    Play(0);
}

void GameFinderWindow::PlayWinnableButton_Action()
{
    if (!Globals::gPrefsDatabase)
        return;
    // Deals that cannot be read now play nothing: the button is off while
    // they cannot be read, and it comes on once they fill in.
    const QList<qint32> deals = Globals::gPrefsDatabase->GetWinnableGames(mSelectedGame).ValueOr({});
    if (deals.isEmpty())
        return;
    const int index = Globals::gRandom ? Globals::gRandom->LessThan(int(deals.size())) : 0;
    Play(deals.at(qBound(0, index, int(deals.size()) - 1)));
}

void GameFinderWindow::Play(qint32 number)
{
    // The finder comes back (when the play window closes, say) with the
    // keyboard in the game list, whatever was clicked to play.
    FocusGamesList();
    // Without a play window one is made for this Play, hidden: the deal
    // shows it. A Play that is refused (whether the game has a saved game
    // to resume cannot be read now) leaves the screen as it was: a window
    // made for it goes again, and one that was there is not brought
    // forward, keeping its game.
    const bool made = !Globals::gPlayWindow;
    if (made)
        Globals::ShowPlayWindow();
    const QPointer<TableClass> table(Globals::gTable);
    if (!table)
        return;
    table->NewGame(mSelectedGame, number);
    if (made && table && !table->mCurrentGame && Globals::gPlayWindow)
        Globals::gPlayWindow->Discard();
    // Once the play window dealt to closes, the finder comes up with the
    // keyboard in the game list, wherever it was moved in the finder since.
    if (auto* dealtTo = dynamic_cast<QObject*>(Globals::gPlayWindow))
        connect(dealtTo, &QObject::destroyed, this, &GameFinderWindow::FocusGamesList, Qt::UniqueConnection);
}

void GameFinderWindow::SyncButton_Action()
{
    // The sheet is a child of this window: it ends its run if the finder goes.
    auto* sheet = new SyncWindow(this);
    connect(sheet, &SyncWindow::WinnableDealsChanged, this, &GameFinderWindow::SetWinnableDeals);
    sheet->ShowWithin();
}

// --- Help buttons -----------------------------------------------------------------------------------

void GameFinderWindow::ShowHelpTopic(const QString& topic)
{
    Globals::ShowHelpWindow();
    if (Globals::gHelpWindow)
        Globals::gHelpWindow->SetSelection(0, topic);
}

void GameFinderWindow::RulesHelpButton_Action()
{
    ShowHelpTopic(QStringLiteral("Rules"));
}

void GameFinderWindow::StatisticsHelpButton_Action()
{
    ShowHelpTopic(QStringLiteral("Statistics"));
}

void GameFinderWindow::WinnableDealsHelpButton_Action()
{
    ShowHelpTopic(QStringLiteral("Winnable Deals"));
}

// --- Statistics ---------------------------------------------------------------------------------------

void GameFinderWindow::SetStatistics()
{
    const StoreRead<StatClass> stats =
        Globals::gPrefsDatabase ? Globals::gPrefsDatabase->GetStats(mSelectedGame) : StoreRead<StatClass>(StatClass());
    StatisticsListBox->setRowCount(0);
    // Statistics that cannot be read now show as nothing, never as zeros
    // (a view's read tells the player nothing); they fill in once the file
    // can be read.
    if (!stats.IsRead())
        return;
    for (const GameFinderTexts::StatRow& row : GameFinderTexts::StatisticsRows(stats.Value())) {
        switch (row.kind) {
        case GameFinderTexts::StatRow::kHeading:
            AddHeaderToListBox(row.label);
            break;
        case GameFinderTexts::StatRow::kStatistic:
            AddStatToListBox(row.label, row.value);
            break;
        case GameFinderTexts::StatRow::kSpacer:
            break; // made by AddHeaderToListBox
        }
    }
}

namespace {

// Appends a row whose two cells carry the texts and the row's background:
// white on even rows, light grey on odd ones.
int AppendRow(QTableWidget* list, const QString& label, const QString& value, bool bold)
{
    const int row = list->rowCount();
    list->insertRow(row);
    const QColor background = row % 2 > 0 ? kOddRowColor : kEvenRowColor;
    for (int column = 0; column < 2; ++column) {
        auto* item = new QTableWidgetItem(column == 0 ? label : value);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(background);
        item->setForeground(Qt::black);
        if (bold) {
            QFont font = list->font();
            font.setBold(true);
            item->setFont(font);
        }
        list->setItem(row, column, item);
    }
    return row;
}

} // namespace

void GameFinderWindow::AddStatToListBox(const QString& label, const QString& value)
{
    AppendRow(StatisticsListBox, label, value, false);
}

void GameFinderWindow::AddHeaderToListBox(const QString& text)
{
    if (StatisticsListBox->rowCount() > 0)
        AppendRow(StatisticsListBox, QString(), QString(), false);
    AppendRow(StatisticsListBox, text, QString(), true);
}

void GameFinderWindow::StatisticsResetButton_Action()
{
    const QString game = mSelectedGame;
    if (game.isEmpty())
        return;
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Question;
    dialog.message = QStringLiteral("Reset the statistics of ") + game + QStringLiteral("?");
    dialog.explanation = QStringLiteral("Every statistic of this game goes back to zero and its running score "
                                        "starts again from 0. This cannot be undone.");
    dialog.actionText = QStringLiteral("Reset");
    dialog.cancelText = QStringLiteral("Cancel");
    dialog.cancelIsDefault = true;
    if (Platform::ShowMessageDialog(this, dialog) != Platform::MessageAnswer::Action)
        return;
    // A game of that name in progress holds the statistics it will count
    // itself into: it forgets them too, or its end would bring them back.
    TableClass* table = Globals::gTable;
    if (table && table->mCurrentGame && table->mCurrentGame->mName == game)
        table->mCurrentGame->ClearStats();
    else if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->ClearStats(game);
    SetStatistics();
}

// --- Winnable deals ---------------------------------------------------------------------------------------

void GameFinderWindow::SetWinnableDeals()
{
    StoreRead<qint32> total = 0, unwon = 0, queued = 0;
    if (PrefsDatabaseClass* database = Globals::gPrefsDatabase.get()) {
        total = database->GetWinnableGameTotalCount(mSelectedGame);
        unwon = database->GetWinnableGameUnwonCount(mSelectedGame);
        queued = database->GetUnsyncedWinnableGameCount(mSelectedGame);
    }
    // Counts that cannot be read now show as nothing, never as "no winnable
    // deals" (a view's read tells the player nothing), and Play Winnable
    // waits for them; they fill in once the file can be read.
    if (!total.IsRead() || !unwon.IsRead() || !queued.IsRead()) {
        WinnableDealsEditField->clear();
        PlayWinnableButton->setEnabled(false);
        return;
    }
    HelpWindow::ShowStyledText(
        GameFinderTexts::WinnableDealsText(mSelectedGame, total.Value(), unwon.Value(), queued.Value()),
        WinnableDealsEditField);
    PlayWinnableButton->setEnabled(unwon.Value() != 0);
}
