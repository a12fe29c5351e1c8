#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The play-deal-number sheet: "Play deal number:" and a field of at most
// nine digits (whatever else is typed or pasted is dropped), with Play
// (Return in the field) and Cancel (Escape); Return on a button reached
// with Tab presses that button. Shown window-modal
// on the play window by Game › "Play Deal Number…"; a deal number (1 to
// DealNumber::kLast) closes it and leaves the number for the play window
// to deal, anything else beeps and is answered by a message box while the
// sheet stays open.
//
//     PlayGameNumberWindow* sheet = PlayGameNumberWindow::Instance(playWindow);
//     if (sheet->exec() == QDialog::Accepted) ... sheet->Number() ...
class PlayGameNumberWindow : public QDialog
{
    Q_OBJECT

public:
    // The open sheet, or a new one on that parent when there is none.
    static PlayGameNumberWindow* Instance(QWidget* parent);
    // The open sheet, or null (tests answer it through this).
    static PlayGameNumberWindow* Current();

    explicit PlayGameNumberWindow(QWidget* parent = nullptr);
    ~PlayGameNumberWindow() override;

    void PlayPushButton_Action();
    void CancelPushButton_Action();
    // Checks the typed number: in range, the sheet closes with it (Number);
    // out of range (an empty field included), a beep and the message box.
    void LoadGameNumber();

    // The number accepted by Play; 0 before.
    int Number() const { return mNumber; }

    // The number a text begins with, as the field's reader takes it: its
    // leading decimal digits (none: 0).
    static qint64 LeadingNumber(const QString& text);

    QLabel* StaticText1 = nullptr;
    QLineEdit* GameNumberEditField = nullptr;
    QPushButton* PlayPushButton = nullptr;
    QPushButton* CancelPushButton = nullptr;

protected:
    // Tells the diagnostic log that the sheet is up.
    void showEvent(QShowEvent* event) override;

private:
    int mNumber = 0;
    static QPointer<PlayGameNumberWindow> sInstance;
};
