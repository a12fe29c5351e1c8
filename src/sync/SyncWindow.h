#pragma once

// ---- How the game finder runs an exchange ("Sync All") -----------------------
//
//   #include "sync/SyncWindow.h"
//
//   void GameFinderWindow::SyncButton_Action()
//   {
//       auto* sheet = new SyncWindow(this);     // a child of the finder
//       connect(sheet, &SyncWindow::WinnableDealsChanged, this, &GameFinderWindow::SetWinnableDeals);
//       sheet->ShowWithin();                    // returns at once
//   }
//
// - ShowWithin starts the first game, then shows the sheet window-modal on
//   the finder (the finder takes no input while it shows; other windows
//   stay usable) and returns at once. The sheet deletes itself when it
//   closes; the finder keeps no pointer to it. Every press makes a new sheet.
// - WinnableDealsChanged is emitted at most once per run, when the run has
//   stored something (deals sent and recorded as won, or deals received),
//   however it ended: finished, failed or cancelled. The finder then rebuilds
//   its Winnable Deals tab for its selected game. A run that stored nothing
//   emits nothing.
// - The finder going away ends the run: when the finder closes (or is
//   destroyed, which destroys its child sheet), the request in flight is
//   cancelled and nothing more is stored or reported.
// - The server's address is the preference "WinnableDealServer"
//   (PrefsDatabaseClass::GetWinnableDealServer); the time limits of the
//   requests are HTTPSocket::SetTimeLimits.
// -----------------------------------------------------------------------------

#include <QDialog>
#include <QStringList>

class MasterGameSyncClass;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The sync sheet: exchanges winnable deal numbers with the web service for
// the six games, one after another in the game list's order, shows which
// game is being exchanged and how far the run has come, and ends on the
// result page (deals sent and received) or on the error page.
//
// Pages: 0 progress (Cancel), 1 result (OK), 2 error (OK). Escape is Cancel
// on the progress page and OK on the others.
class SyncWindow : public QDialog
{
    Q_OBJECT

public:
    explicit SyncWindow(QWidget* parent);
    ~SyncWindow() override;

    // Starts the run (Event_Open) and shows the sheet within its parent.
    void ShowWithin();

    // Called by the per-game driver.
    void SyncGame();
    void SyncError(qint32 code);

    // The page the sheet shows: 0 progress, 1 result, 2 error.
    int CurrentPage() const;

    // Fields the driver adds to.
    MasterGameSyncClass* mSync = nullptr;
    QStringList mGameNames; // games not yet started, the next one last
    qint32 mNumGamesRetrieved = 0;
    qint32 mNumGamesSent = 0;

    // Controls.
    QStackedWidget* SyncPagePanel = nullptr;
    QProgressBar* GameSyncProgressBar = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* CancelPushButton = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* OKPushButton = nullptr;
    QLabel* SyncResultStaticText = nullptr;
    QProgressBar* NumberSyncProgressBar = nullptr;
    QLabel* GameNameStaticText = nullptr;
    QLabel* GameNumberStaticText = nullptr;
    QPushButton* OKPushButton1 = nullptr;
    QLabel* SyncErrorStaticText = nullptr;
    QLabel* StaticText3 = nullptr;

signals:
    // The run stored deals: the finder shows its winnable deals anew.
    void WinnableDealsChanged();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { NotStarted, Running, Finished, Failed, Closed };

    void CreateControls();
    void CancelPushButton_Action();
    void OKPushButton_Action();
    void OKPushButton1_Action();
    void Event_Open();
    void Event_Close();
    void SyncComplete(qint32 sent, qint32 received);
    // Stops the game in progress; nothing more is stored or reported.
    void StopRun();
    void DropDriver();
    // WinnableDealsChanged, once, when the run stored something.
    void ReportStored();
    // Tells the diagnostic log the page the sheet shows: its heading, and
    // the result or the error.
    void TellPage() const;

    State mState = State::NotStarted;
    bool mReported = false;
};
