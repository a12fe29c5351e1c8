#pragma once

#include "windows/aux/AuxWindow.h"

#include <QColor>
#include <QRect>

class CanvasControl;
class ColorWell;
class ProgrammableCheckboxClass;
class ProgrammableRadioButtonClass;
class QComboBox;
class QGroupBox;
class QLabel;
class QPainter;
class QScrollArea;

// The preferences window: ten of the typed preferences, each written through
// Globals::gPrefs the moment its control changes and applied at once where it
// shows (the table's colour, placeholders and card back, the play window's
// status line and score). There is no OK or Cancel button.
//
// At most one, kept in Globals::gPrefsWindow (Globals::ShowPrefsWindow makes
// it, shown); closing it clears the global. It keeps no frame and has no
// Window-menu entry; Game › "Close Window" and Escape close it.
//
// Tab goes through the controls as they stand, top to bottom and left to
// right, the window opening on the first ("Save games:"); the radio buttons
// are one stop, the selected one, and the arrows choose among them. The
// card-back picker is a stop too: the arrows choose the back before or after
// the chosen one, Space the back that is framed.
//
// The window has a fixed size: its designed size, or, on a screen too short
// for that, the height there is, the content then scrolling.
//
// The controls are public members named as in the window's design, so tests
// can drive them as a player would.
class PrefsWindow : public AuxWindow
{
    Q_OBJECT

public:
    // The three preset table colours.
    static constexpr QRgb kBasicGreen = 0x26400D;
    static constexpr QRgb kBasicRed = 0x591212;
    static constexpr QRgb kBasicBlue = 0x13214D;

    PrefsWindow();

    // The card back a press at x (in the picker's own coordinates) picks:
    // x < 79 red (0), x < 155 black (1), x < 231 green (2), else blue (3).
    static int CardbackFromX(int x);
    // Back n (0-3) in the picker, its picture and two pixels around it: left
    // 3 + 76n, top 3, 64 x 86; a number outside 0-3 gives left 0.
    static QRect CardbackFrame(int back);
    // The keyboard's focus frame around back n while the picker has the
    // keyboard: three pixels outside its frame, within the picker.
    static QRect CardbackFocusFrame(int back);
    // The tick badge on back n while it is the chosen one: 20 x 20, at the
    // bottom right of its picture, clear of the focus frame.
    static QRect CardbackChosenMark(int back);
    // The top left corner of back n's picture: 5 + 76n, 5.
    static QPoint CardbackPictureOrigin(int back);

    // Content (window) coordinates, as designed.
    QGroupBox* BackgroundColorGroupBox = nullptr;
    ColorWell* BackgroundColorWell = nullptr;
    ProgrammableRadioButtonClass* GreenRadioButton = nullptr;
    ProgrammableRadioButtonClass* RedRadioButton = nullptr;
    ProgrammableRadioButtonClass* BlueRadioButton = nullptr;
    ProgrammableRadioButtonClass* CustomRadioButton = nullptr;
    QGroupBox* CardBackGroupBox = nullptr;
    CanvasControl* CardbackSelectCanvas = nullptr;
    QGroupBox* StatusBarGroupBox = nullptr;
    ProgrammableCheckboxClass* ShowScoreCheckBox = nullptr;
    ProgrammableCheckboxClass* ShowTimerCheckBox = nullptr;
    QComboBox* ShowScorePopupMenu = nullptr;
    ProgrammableCheckboxClass* ShowMovesCheckBox = nullptr;
    QGroupBox* GameGroupBox = nullptr;
    QLabel* SaveGamesStaticText = nullptr;
    QComboBox* SaveGamesPopupMenu = nullptr;
    ProgrammableCheckboxClass* ShowGameLoadedMessageCheckBox = nullptr;
    ProgrammableCheckboxClass* UseClickLockCheckBox = nullptr;
    ProgrammableCheckboxClass* ConfirmNewGameCheckBox = nullptr;

    // The control handlers.
    void BackgroundColorWell_Change(const QColor& color);
    void GreenRadioButton_Action();
    void RedRadioButton_Action();
    void BlueRadioButton_Action();
    void CustomRadioButton_Action();
    void CardbackSelectCanvas_Paint(QPainter& painter);
    bool CardbackSelectCanvas_MouseDown(int x, int y);
    // A key in the picker: Left and Up choose the back before the chosen one,
    // Right and Down the one after it (no further than the first and the
    // last), Space the chosen one again. True when the key was the picker's.
    bool CardbackSelectCanvas_KeyDown(int key);
    void ShowScoreCheckBox_Action();
    void ShowTimerCheckBox_Action();
    void ShowScorePopupMenu_Change();
    void ShowMovesCheckBox_Action();
    void SaveGamesPopupMenu_Change();
    void ShowGameLoadedMessageCheckBox_Action();
    void UseClickLockCheckBox_Action();
    void ConfirmNewGameCheckBox_Action();

protected:
    void Event_Close() override;

private:
    void Layout();
    // The window's fixed size for the room it has (WindowPlacement::Fit).
    void FitInto(const QSize& room);
    void CreateControls();
    void _CreateControls0();
    void Event_Open();
    // Redraws the card-back picker at once.
    void DrawCardbackSelectCanvas();

    // A preset colour chosen: stored and shown on the table.
    void ChoosePresetColor(QRgb color);
    // Card back 0-3 chosen: stored, drawn in the picker and on the table.
    void ChooseCardback(int back);

    QScrollArea* mScroller = nullptr;
    QWidget* mContent = nullptr;
    // The well holds a colour of the player's (stored at opening or picked
    // since); until then it follows the table's colour, so "Custom:" alone
    // keeps the table as it is.
    bool mCustomColorChosen = false;
    // True while Event_Open shows the stored values: the popups write
    // nothing back then.
    bool mOpening = false;
};
