#include "windows/aux/PrefsWindow.h"

#include "engine/EngineGlobals.h"
#include "engine/PlayWindowInterface.h"
#include "platform/FocusMarks.h"
#include "platform/WindowPlacement.h"
#include "resources/Resources.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "windows/aux/AuxGlobals.h"
#include "windows/aux/CanvasControl.h"
#include "windows/aux/ColorWell.h"
#include "windows/aux/ProgrammableCheckboxClass.h"
#include "windows/aux/ProgrammableRadioButtonClass.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kPrefsContentWidth = 354;
constexpr int kPrefsContentHeight = 506;
// The least of the content a screen too short for the window shows: a few
// rows of controls beside the scroll bar.
constexpr int kSmallestContentHeight = 120;

// The card backs the picker shows, left to right.
const char* const kCardbackItems[4] = {"cardBack_red_60", "cardBack_black_60", "cardBack_green_60", "cardBack_blue_60"};

// The rows of the "Save games" popup, top to bottom, and the choice each
// stands for.
struct SaveGamesRow
{
    SaveGames choice;
    const char* text;
};
constexpr SaveGamesRow kSaveGamesRows[] = {
    {SaveGames::Always, "Always"},
    {SaveGames::Never, "Never"},
    {SaveGames::Ask, "Ask me"},
};

// The popup row of a choice (every choice has one).
int SaveGamesRowOf(SaveGames choice)
{
    const auto row = std::find_if(std::begin(kSaveGamesRows), std::end(kSaveGamesRows),
                                  [choice](const SaveGamesRow& r) { return r.choice == choice; });
    return int(row - std::begin(kSaveGamesRows));
}

// The window design's small system font: the system font (the
// application's) one point smaller, for check boxes, radio buttons, popups
// and the label.
QFont SmallSystemFont()
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 1)
        font.setPointSizeF(font.pointSizeF() - 1);
    else if (font.pixelSize() > 1)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// Places a control at its design rectangle, given in window coordinates,
// inside its parent (a group box placed in the window).
void Place(QWidget* control, QWidget* group, int left, int top, int width, int height)
{
    control->setGeometry(left - group->x(), top - group->y(), width, height);
}

GlobalPrefsClass* Prefs()
{
    return Globals::gPrefs.get();
}

// --- What the window applies at once, through the play window (the table
// lives in it). Each is skipped while there is no play window: the table
// and the status line read the stored values when they are next made. ------

void ShowTableColor(const QColor& color)
{
    if (PlayWindowInterface* play = Globals::gPlayWindow)
        play->ApplyTableColor(color);
}

void ShowTableCardback()
{
    PlayWindowInterface* play = Globals::gPlayWindow;
    if (play && Prefs())
        play->ApplyCardBack(Prefs()->GetCardBack());
}

void RebuildStatusLine()
{
    if (PlayWindowInterface* play = Globals::gPlayWindow)
        play->ResetStatusText();
}

void RefreshScoreDisplay()
{
    if (PlayWindowInterface* play = Globals::gPlayWindow)
        play->ApplyScoreDisplay();
}

void ApplyClickLock()
{
    if (PlayWindowInterface* play = Globals::gPlayWindow)
        play->ApplyClickLock();
}

} // namespace

PrefsWindow::PrefsWindow()
    : AuxWindow(QStringLiteral("Quintell Preferences"),
                Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                    | Qt::WindowCloseButtonHint,
                WindowMenuEntry::None)
{
    Layout();
    CreateControls();
    Event_Open();
    show();
    // The first control has the keyboard, its focus shown as if the
    // keyboard had brought it there.
    setAttribute(Qt::WA_KeyboardFocusChange);
    SaveGamesPopupMenu->setFocus(Qt::OtherFocusReason);
}

// --- Building ----------------------------------------------------------------

void PrefsWindow::Layout()
{
    // The content keeps its designed size and scrolls where a short screen
    // leaves the window less height than that; otherwise the scroller does
    // not show. It is no Tab stop of its own: it scrolls the control that
    // takes the keyboard into view.
    mScroller = new QScrollArea(this);
    mScroller->setObjectName(QStringLiteral("PrefsScroller"));
    mScroller->setFocusPolicy(Qt::NoFocus);
    mScroller->setFrameShape(QFrame::NoFrame);
    mScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mContent = new QWidget;
    mContent->setObjectName(QStringLiteral("PrefsContent"));
    mContent->setFixedSize(kPrefsContentWidth, kPrefsContentHeight);
    mScroller->setWidget(mContent);
    setCentralWidget(mScroller);
    FitInto(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    WindowPlacement::Track(this, WindowPlacement::Rule::Centre, [this](const QSize& room) { FitInto(room); });
}

void PrefsWindow::FitInto(const QSize& room)
{
    // The designed size is the content's; the menu bar stands above it.
    const int menu = menuBar()->sizeHint().height();
    const int designed = kPrefsContentHeight + menu;
    const int height = std::max(std::min(designed, room.height()), kSmallestContentHeight + menu);
    // Scrolling, the window grows by the scroll bar, so the content keeps
    // its whole width.
    const int width = kPrefsContentWidth + (height < designed ? mScroller->verticalScrollBar()->sizeHint().width() : 0);
    if (minimumSize() != QSize(width, height) || maximumSize() != QSize(width, height))
        setFixedSize(width, height);
}

void PrefsWindow::CreateControls()
{
    _CreateControls0();
}

void PrefsWindow::_CreateControls0()
{
    const QFont small = SmallSystemFont();
    auto makeGroup = [this](const char* name, const QString& title, int left, int top, int width, int height) {
        auto* group = new QGroupBox(title, mContent);
        group->setObjectName(QLatin1String(name));
        group->setFont(QApplication::font());
        group->setGeometry(left, top, width, height);
        return group;
    };
    auto makeRadio = [&small](const char* name, const QString& caption, QGroupBox* group, int left, int top,
                              int width) {
        auto* radio = new ProgrammableRadioButtonClass(caption, group);
        radio->setObjectName(QLatin1String(name));
        radio->setFont(small);
        Place(radio, group, left, top, width, 20);
        return radio;
    };
    auto makeCheck = [&small](const char* name, const QString& caption, QGroupBox* group, int left, int top,
                              int width) {
        auto* check = new ProgrammableCheckboxClass(caption, group);
        check->setObjectName(QLatin1String(name));
        check->setFont(small);
        Place(check, group, left, top, width, 20);
        return check;
    };
    auto makePopup = [&small](const char* name, const QStringList& rows, QGroupBox* group, int left, int top,
                              int width) {
        auto* popup = new QComboBox(group);
        popup->setObjectName(QLatin1String(name));
        popup->setFont(small);
        popup->addItems(rows);
        popup->setCurrentIndex(0);
        Place(popup, group, left, top, width, 17);
        return popup;
    };

    // Background Color
    BackgroundColorGroupBox =
        makeGroup("BackgroundColorGroupBox", QStringLiteral("Background Color"), 20, 259, 314, 90);
    BackgroundColorWell = new ColorWell(BackgroundColorGroupBox);
    BackgroundColorWell->setObjectName(QStringLiteral("BackgroundColorWell"));
    {
        QFont font = QApplication::font();
        font.setPixelSize(12);
        BackgroundColorWell->setFont(font);
    }
    Place(BackgroundColorWell, BackgroundColorGroupBox, 268, 308, 50, 30);
    BackgroundColorWell->Event_Open();
    connect(BackgroundColorWell, &ColorWell::Change, this, &PrefsWindow::BackgroundColorWell_Change);
    GreenRadioButton =
        makeRadio("GreenRadioButton", QStringLiteral("Basic Green"), BackgroundColorGroupBox, 32, 285, 109);
    connect(GreenRadioButton, &ProgrammableRadioButtonClass::Action, this, &PrefsWindow::GreenRadioButton_Action);
    RedRadioButton = makeRadio("RedRadioButton", QStringLiteral("Basic Red"), BackgroundColorGroupBox, 32, 312, 100);
    connect(RedRadioButton, &ProgrammableRadioButtonClass::Action, this, &PrefsWindow::RedRadioButton_Action);
    BlueRadioButton =
        makeRadio("BlueRadioButton", QStringLiteral("Basic Blue"), BackgroundColorGroupBox, 196, 285, 100);
    connect(BlueRadioButton, &ProgrammableRadioButtonClass::Action, this, &PrefsWindow::BlueRadioButton_Action);
    CustomRadioButton =
        makeRadio("CustomRadioButton", QStringLiteral("Custom:"), BackgroundColorGroupBox, 196, 312, 67);
    connect(CustomRadioButton, &ProgrammableRadioButtonClass::Action, this, &PrefsWindow::CustomRadioButton_Action);

    // Card Back
    CardBackGroupBox = makeGroup("CardBackGroupBox", QStringLiteral("Card Back"), 20, 361, 314, 125);
    CardbackSelectCanvas = new CanvasControl(CardBackGroupBox);
    CardbackSelectCanvas->setObjectName(QStringLiteral("CardbackSelectCanvas"));
    Place(CardbackSelectCanvas, CardBackGroupBox, 28, 385, 298, 93);
    CardbackSelectCanvas->Paint = [this](QPainter& painter) { CardbackSelectCanvas_Paint(painter); };
    CardbackSelectCanvas->MouseDown = [this](int x, int y) { return CardbackSelectCanvas_MouseDown(x, y); };
    CardbackSelectCanvas->setFocusPolicy(Qt::StrongFocus);
    CardbackSelectCanvas->KeyDown = [this](int key) { return CardbackSelectCanvas_KeyDown(key); };
    // The focus frame goes around the chosen back's highlight, a pixel
    // apart from it.
    CardbackSelectCanvas->FocusArea = [] { return CardbackFocusFrame(Prefs() ? Prefs()->GetCardBack() : 0); };

    // Status Bar
    StatusBarGroupBox = makeGroup("StatusBarGroupBox", QStringLiteral("Status Bar"), 20, 164, 314, 83);
    ShowScoreCheckBox = makeCheck("ShowScoreCheckBox", QStringLiteral("Show score:"), StatusBarGroupBox, 32, 190, 100);
    connect(ShowScoreCheckBox, &ProgrammableCheckboxClass::Action, this, &PrefsWindow::ShowScoreCheckBox_Action);
    ShowTimerCheckBox = makeCheck("ShowTimerCheckBox", QStringLiteral("Show time"), StatusBarGroupBox, 32, 217, 100);
    connect(ShowTimerCheckBox, &ProgrammableCheckboxClass::Action, this, &PrefsWindow::ShowTimerCheckBox_Action);
    ShowScorePopupMenu =
        makePopup("ShowScorePopupMenu", {QStringLiteral("Running Total"), QStringLiteral("Individual Game")},
                  StatusBarGroupBox, 123, 191, 120);
    connect(ShowScorePopupMenu, &QComboBox::currentIndexChanged, this, [this] { ShowScorePopupMenu_Change(); });
    ShowMovesCheckBox = makeCheck("ShowMovesCheckBox", QStringLiteral("Show moves"), StatusBarGroupBox, 196, 217, 100);
    connect(ShowMovesCheckBox, &ProgrammableCheckboxClass::Action, this, &PrefsWindow::ShowMovesCheckBox_Action);

    // Game
    GameGroupBox = makeGroup("GameGroupBox", QStringLiteral("Game"), 20, 14, 314, 138);
    SaveGamesStaticText = new QLabel(QStringLiteral("Save games:"), GameGroupBox);
    SaveGamesStaticText->setObjectName(QStringLiteral("SaveGamesStaticText"));
    SaveGamesStaticText->setFont(small);
    SaveGamesStaticText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        QPalette palette = SaveGamesStaticText->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        SaveGamesStaticText->setPalette(palette);
    }
    {
        // Right-aligned against the popup: where the desktop's font needs
        // more than the designed 67 pixels, the label grows to the left.
        const int right = 32 + 67;
        const int needed = SaveGamesStaticText->fontMetrics().horizontalAdvance(SaveGamesStaticText->text()) + 2;
        const int left = std::max(GameGroupBox->x() + 4, std::min(32, right - needed));
        Place(SaveGamesStaticText, GameGroupBox, left, 40, right - left, 20);
    }
    QStringList saveGamesTexts;
    for (const SaveGamesRow& row : kSaveGamesRows)
        saveGamesTexts << QLatin1String(row.text);
    SaveGamesPopupMenu = makePopup("SaveGamesPopupMenu", saveGamesTexts, GameGroupBox, 107, 41, 80);
    connect(SaveGamesPopupMenu, &QComboBox::currentIndexChanged, this, [this] { SaveGamesPopupMenu_Change(); });
    ShowGameLoadedMessageCheckBox = makeCheck("ShowGameLoadedMessageCheckBox",
                                              QStringLiteral("Show Game Loaded message"), GameGroupBox, 32, 68, 286);
    connect(ShowGameLoadedMessageCheckBox, &ProgrammableCheckboxClass::Action, this,
            &PrefsWindow::ShowGameLoadedMessageCheckBox_Action);
    UseClickLockCheckBox = makeCheck("UseClickLockCheckBox", QStringLiteral("Use click lock (best for trackpad)"),
                                     GameGroupBox, 32, 122, 286);
    connect(UseClickLockCheckBox, &ProgrammableCheckboxClass::Action, this, &PrefsWindow::UseClickLockCheckBox_Action);
    ConfirmNewGameCheckBox = makeCheck("ConfirmNewGameCheckBox", QStringLiteral("Confirm before starting new games"),
                                       GameGroupBox, 32, 95, 286);
    connect(ConfirmNewGameCheckBox, &ProgrammableCheckboxClass::Action, this,
            &PrefsWindow::ConfirmNewGameCheckBox_Action);

    // Tab goes through the controls as they stand, top to bottom and left to
    // right (they were made group by group, bottom up). Of the radio
    // buttons only the selected one is a stop.
    QWidget* order[] = {SaveGamesPopupMenu,     ShowGameLoadedMessageCheckBox,
                        ConfirmNewGameCheckBox, UseClickLockCheckBox,
                        ShowScoreCheckBox,      ShowScorePopupMenu,
                        ShowTimerCheckBox,      ShowMovesCheckBox,
                        GreenRadioButton,       BlueRadioButton,
                        RedRadioButton,         CustomRadioButton,
                        BackgroundColorWell,    CardbackSelectCanvas};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// --- Opening and closing ---------------------------------------------------------

void PrefsWindow::Event_Open()
{
    GlobalPrefsClass* prefs = Prefs();
    if (!prefs)
        return;
    // Check boxes and radio buttons show their values through SetValue and
    // the popups with their Change held back: opening writes nothing and
    // draws nothing.
    const QScopedValueRollback opening(mOpening, true);

    const QColor color = prefs->GetBackgroundColor();
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    // The well starts on the table's colour, so "Custom:" chosen before any
    // colour is picked leaves the table as it is.
    BackgroundColorWell->SetColor(color);
    if (rgb == kBasicGreen) {
        GreenRadioButton->SetValue(true);
    } else if (rgb == kBasicRed) {
        RedRadioButton->SetValue(true);
    } else if (rgb == kBasicBlue) {
        BlueRadioButton->SetValue(true);
    } else {
        mCustomColorChosen = true;
        CustomRadioButton->SetValue(true);
    }

    SaveGamesPopupMenu->setCurrentIndex(SaveGamesRowOf(prefs->GetSaveGames()));
    ShowScoreCheckBox->SetValue(prefs->GetShowScore());
    ShowScorePopupMenu->setCurrentIndex(prefs->GetShowScoreCumulative() ? 0 : 1);
    ShowScorePopupMenu->setEnabled(prefs->GetShowScore());
    ShowTimerCheckBox->SetValue(prefs->GetShowTimer());
    ShowMovesCheckBox->SetValue(prefs->GetShowMoves());
    ShowGameLoadedMessageCheckBox->SetValue(prefs->GetShowGameLoadedMessage());
    ConfirmNewGameCheckBox->SetValue(prefs->GetConfirmNewGame());
    UseClickLockCheckBox->SetValue(prefs->GetUseClickLock());
}

void PrefsWindow::Event_Close()
{
    // Every value was written when it changed: nothing to store here.
    if (Globals::gPrefsWindow == this)
        Globals::gPrefsWindow = nullptr;
}

// --- Background colour ---------------------------------------------------------------

void PrefsWindow::ChoosePresetColor(QRgb rgb)
{
    const QColor color(rgb);
    if (Prefs())
        Prefs()->SetBackgroundColor(color);
    if (!mCustomColorChosen)
        BackgroundColorWell->SetColor(color);
    ShowTableColor(color);
}

void PrefsWindow::GreenRadioButton_Action()
{
    ChoosePresetColor(kBasicGreen);
}

void PrefsWindow::RedRadioButton_Action()
{
    ChoosePresetColor(kBasicRed);
}

void PrefsWindow::BlueRadioButton_Action()
{
    ChoosePresetColor(kBasicBlue);
}

void PrefsWindow::CustomRadioButton_Action()
{
    const QColor color = BackgroundColorWell->GetColor();
    if (Prefs())
        Prefs()->SetBackgroundColor(color);
    ShowTableColor(color);
}

void PrefsWindow::BackgroundColorWell_Change(const QColor& color)
{
    mCustomColorChosen = true;
    if (Prefs())
        Prefs()->SetBackgroundColor(color);
    if (CustomRadioButton->isChecked()) {
        // Already selected: selecting it again raises nothing, so the new
        // colour goes to the table here.
        ShowTableColor(color);
    } else {
        // Selecting "Custom:" runs its handler, which shows the colour.
        CustomRadioButton->setChecked(true);
    }
}

// --- Card back -------------------------------------------------------------------------

int PrefsWindow::CardbackFromX(int x)
{
    if (x < 79)
        return 0;
    if (x < 155)
        return 1;
    if (x < 231)
        return 2;
    return 3;
}

QRect PrefsWindow::CardbackFrame(int back)
{
    const int left = back >= 0 && back <= 3 ? 3 + 76 * back : 0;
    return QRect(left, 3, 64, 86);
}

QRect PrefsWindow::CardbackFocusFrame(int back)
{
    return CardbackFrame(back).adjusted(-3, -3, 3, 3);
}

QRect PrefsWindow::CardbackChosenMark(int back)
{
    const QRect frame = CardbackFrame(back);
    return QRect(frame.right() - 22, frame.bottom() - 22, 20, 20);
}

QPoint PrefsWindow::CardbackPictureOrigin(int back)
{
    return QPoint(5 + 76 * back, 5);
}

void PrefsWindow::CardbackSelectCanvas_Paint(QPainter& painter)
{
    // The four small backs with their masks, at their own size; a back
    // whose picture is missing leaves its place empty.
    for (int back = 0; back < 4; ++back) {
        const QImage picture =
            Resources::Picture(QLatin1String(kCardbackItems[back]), CardbackSelectCanvas->devicePixelRatioF());
        if (!picture.isNull())
            painter.drawImage(CardbackPictureOrigin(back), picture);
    }
    // The chosen back ticked: a badge, not a frame, so that it is not taken
    // for the keyboard's focus frame that stands around it (or around
    // another control beside it).
    Platform::DrawChosenMark(&painter, CardbackChosenMark(Prefs() ? Prefs()->GetCardBack() : 0), palette());
}

void PrefsWindow::DrawCardbackSelectCanvas()
{
    CardbackSelectCanvas->repaint();
}

void PrefsWindow::ChooseCardback(int back)
{
    if (Prefs())
        Prefs()->SetCardBack(back);
    DrawCardbackSelectCanvas();
    ShowTableCardback();
}

bool PrefsWindow::CardbackSelectCanvas_MouseDown(int x, int /*y*/)
{
    ChooseCardback(CardbackFromX(x));
    return false;
}

bool PrefsWindow::CardbackSelectCanvas_KeyDown(int key)
{
    const int chosen = Prefs() ? Prefs()->GetCardBack() : 0;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        ChooseCardback(std::max(0, chosen - 1));
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        ChooseCardback(std::min(3, chosen + 1));
        return true;
    case Qt::Key_Space:
        ChooseCardback(chosen);
        return true;
    default:
        return false;
    }
}

// --- Status line ------------------------------------------------------------------------

void PrefsWindow::ShowScoreCheckBox_Action()
{
    const bool value = ShowScoreCheckBox->isChecked();
    if (Prefs())
        Prefs()->SetShowScore(value);
    ShowScorePopupMenu->setEnabled(value);
    RebuildStatusLine();
}

void PrefsWindow::ShowTimerCheckBox_Action()
{
    if (Prefs())
        Prefs()->SetShowTimer(ShowTimerCheckBox->isChecked());
    RebuildStatusLine();
}

void PrefsWindow::ShowMovesCheckBox_Action()
{
    if (Prefs())
        Prefs()->SetShowMoves(ShowMovesCheckBox->isChecked());
    RebuildStatusLine();
}

void PrefsWindow::ShowScorePopupMenu_Change()
{
    if (mOpening)
        return;
    if (Prefs())
        Prefs()->SetShowScoreCumulative(ShowScorePopupMenu->currentText() == QLatin1String("Running Total"));
    RefreshScoreDisplay();
}

// --- Game -----------------------------------------------------------------------------------

void PrefsWindow::SaveGamesPopupMenu_Change()
{
    if (mOpening)
        return;
    const int row = SaveGamesPopupMenu->currentIndex();
    if (Prefs() && row >= 0 && row < int(std::size(kSaveGamesRows)))
        Prefs()->SetSaveGames(kSaveGamesRows[row].choice);
}

void PrefsWindow::ShowGameLoadedMessageCheckBox_Action()
{
    if (Prefs())
        Prefs()->SetShowGameLoadedMessage(ShowGameLoadedMessageCheckBox->isChecked());
}

void PrefsWindow::UseClickLockCheckBox_Action()
{
    if (Prefs())
        Prefs()->SetUseClickLock(UseClickLockCheckBox->isChecked());
    // Turned off while a run waits for its second click: the run goes back.
    ApplyClickLock();
}

void PrefsWindow::ConfirmNewGameCheckBox_Action()
{
    if (Prefs())
        Prefs()->SetConfirmNewGame(ConfirmNewGameCheckBox->isChecked());
}
