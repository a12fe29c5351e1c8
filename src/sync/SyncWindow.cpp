/*
 * Runs the modal sync sheet over its parent. On opening it queues every game, creates one
 * MasterGameSyncClass driver per game in turn and shows the progress page, then switches to the
 * result or error page from SyncComplete or SyncError. mState moves from NotStarted to Running,
 * then to Finished, Failed or Closed, and guards the entry points against late calls. Cancel,
 * Escape, closing the sheet or closing its parent stop the current driver.
 */
#include "sync/SyncWindow.h"

#include "engine/GameList.h"
#include "platform/Diagnostics.h"
#include "platform/SystemInfo.h"
#include "sync/MasterGameSyncClass.h"
#include "sync/SyncTexts.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

namespace {

constexpr int kSystemPixels = 13;
constexpr int kSmallSystemPixels = 11;

QFont SheetFont(int pixels, bool bold)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* MakeText(QWidget* page, const QRect& frame, const QString& text, Qt::Alignment alignment, int pixels, bool bold,
                 bool multiLine)
{
    auto* label = new QLabel(text, page);
    label->setGeometry(frame);
    label->setAlignment(alignment | (multiLine ? Qt::AlignTop : Qt::AlignVCenter));
    label->setWordWrap(multiLine);
    label->setFont(SheetFont(pixels, bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QProgressBar* MakeBar(QWidget* page, const QRect& frame)
{
    auto* bar = new QProgressBar(page);
    bar->setGeometry(frame);
    bar->setTextVisible(false);
    // A 0..0 range shows Qt's busy indicator until a real range is set.
    bar->setRange(0, 0);
    bar->setValue(0);
    return bar;
}

QPushButton* MakeButton(QWidget* page, const QString& text)
{
    auto* button = new QPushButton(text, page);
    // All buttons share one spot; each sits on its own page, so only one is ever shown.
    button->setGeometry(135, 150, 80, 20);
    button->setFont(SheetFont(kSystemPixels, false));
    return button;
}

} // namespace

SyncWindow::SyncWindow(QWidget* parent) : QDialog(parent, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // No title of its own: window lists and title bars name it after the
    // program.
    setWindowTitle(SystemInfo::ProgramName());
    setFixedSize(350, 190);
    setSizeGripEnabled(false);
    CreateControls();
    // Watching the parent lets eventFilter end the run when the parent closes first.
    if (parent)
        parent->installEventFilter(this);
}

SyncWindow::~SyncWindow()
{
    // Destroyed mid-run: the driver is cancelled so it reports nothing to a sheet that is going
    // away.
    if (mState == State::Running)
        StopRun();
}

void SyncWindow::CreateControls()
{
    SyncPagePanel = new QStackedWidget(this);
    SyncPagePanel->setGeometry(0, 0, 350, 190);
    auto* progress = new QWidget(SyncPagePanel);
    auto* result = new QWidget(SyncPagePanel);
    auto* failure = new QWidget(SyncPagePanel);
    // Page order matters: CurrentPage, TellPage and the setCurrentIndex calls rely on 0 for
    // progress, 1 for result and 2 for error.
    SyncPagePanel->addWidget(progress);
    SyncPagePanel->addWidget(result);
    SyncPagePanel->addWidget(failure);

    GameSyncProgressBar = MakeBar(progress, QRect(20, 63, 310, 20));
    StaticText1 = MakeText(progress, QRect(20, 14, 310, 20), QStringLiteral("Syncing with server"), Qt::AlignHCenter,
                           kSystemPixels, true, false);
    CancelPushButton = MakeButton(progress, QStringLiteral("Cancel"));
    StaticText2 = MakeText(result, QRect(20, 14, 310, 20), QStringLiteral("Sync Complete"), Qt::AlignHCenter,
                           kSystemPixels, true, false);
    OKPushButton = MakeButton(result, QStringLiteral("OK"));
    SyncResultStaticText =
        MakeText(result, QRect(20, 50, 310, 88), QString(), Qt::AlignHCenter, kSystemPixels, false, true);
    NumberSyncProgressBar = MakeBar(progress, QRect(20, 108, 310, 20));
    GameNameStaticText = MakeText(progress, QRect(20, 44, 310, 20), QStringLiteral("Untitled"), Qt::AlignLeft,
                                  kSmallSystemPixels, false, false);
    GameNumberStaticText = MakeText(progress, QRect(20, 89, 310, 20), QStringLiteral("Sending") + QChar(0x2026),
                                    Qt::AlignLeft, kSmallSystemPixels, false, false);
    OKPushButton1 = MakeButton(failure, QStringLiteral("OK"));
    SyncErrorStaticText =
        MakeText(failure, QRect(20, 50, 310, 88), QString(), Qt::AlignLeft, kSmallSystemPixels, false, true);
    StaticText3 = MakeText(failure, QRect(20, 14, 310, 20), QStringLiteral("Sync Error"), Qt::AlignHCenter,
                           kSystemPixels, true, false);

    // Keeps Cancel from becoming the default button when it has focus, so Return does not cancel a
    // run.
    CancelPushButton->setAutoDefault(false);
    OKPushButton->setDefault(true);
    OKPushButton1->setDefault(true);
    connect(CancelPushButton, &QPushButton::clicked, this, [this] { CancelPushButton_Action(); });
    connect(OKPushButton, &QPushButton::clicked, this, [this] { OKPushButton_Action(); });
    connect(OKPushButton1, &QPushButton::clicked, this, [this] { OKPushButton1_Action(); });
    SyncPagePanel->setCurrentIndex(0);
}

void SyncWindow::ShowWithin()
{
    // Only the first call starts a run.
    if (mState != State::NotStarted)
        return;
    Event_Open();
    // Event_Open may already end the run synchronously. The sheet opens unless the run was closed
    // meanwhile, and TellPage logs whichever page is current.
    if (mState != State::Closed) {
        open();
        TellPage();
    }
}

void SyncWindow::TellPage() const
{
    QString text;
    switch (CurrentPage()) {
    case 0:
        text = StaticText1->text();
        break;
    case 1:
        text = StaticText2->text() + QStringLiteral(": ") + SyncResultStaticText->text();
        break;
    default:
        text = StaticText3->text() + QStringLiteral(": ") + SyncErrorStaticText->text();
        break;
    }
    // One line in the log, however the sheet breaks it.
    qCInfo(lcSheets, "sheet up: %s", qUtf8Printable(text.simplified()));
}

int SyncWindow::CurrentPage() const
{
    return SyncPagePanel->currentIndex();
}

void SyncWindow::Event_Open()
{
    SyncPagePanel->setCurrentIndex(0);
    mGameNames.clear();
    // Prepending and then taking from the end processes games in list order: A, B, C is stored as
    // C, B, A, and A is taken first.
    for (const QString& name : Globals::GetGameList_All())
        mGameNames.prepend(name);
    mNumGamesRetrieved = 0;
    mNumGamesSent = 0;
    // The game bar counts whole games. With no games, its 0..0 range shows busy, and SyncGame
    // completes at once with 0 sent and 0 received.
    GameSyncProgressBar->setRange(0, int(mGameNames.size()));
    GameSyncProgressBar->setValue(0);
    mState = State::Running;
    SyncGame();
}

void SyncWindow::SyncGame()
{
    if (mState != State::Running)
        return;
    // The previous game's driver is still on the call stack when it calls SyncGame, so it is
    // dropped with deleteLater, not deleted.
    DropDriver();
    if (mGameNames.isEmpty()) {
        SyncComplete(mNumGamesSent, mNumGamesRetrieved);
        return;
    }
    const QString name = mGameNames.takeLast();
    GameNameStaticText->setText(name);
    GameNumberStaticText->setText(SyncTexts::SyncingText());
    GameSyncProgressBar->setValue(GameSyncProgressBar->value() + 1);
    NumberSyncProgressBar->setValue(0);
    // The number bar returns to busy until the driver sets its range.
    NumberSyncProgressBar->setMaximum(0);
    mSync = new MasterGameSyncClass(this);
    mSync->SetSyncWindow(this);
    mSync->SetGameName(name);
    mSync->StartSync();
}

void SyncWindow::SyncComplete(qint32 sent, qint32 received)
{
    mState = State::Finished;
    SyncResultStaticText->setText(SyncTexts::ResultText(sent, received));
    SyncPagePanel->setCurrentIndex(1);
    OKPushButton->setFocus();
    // A run that ends inside Event_Open has no visible sheet yet; ShowWithin logs the page once it
    // opens.
    if (isVisible())
        TellPage();
    ReportStored();
}

void SyncWindow::SyncError(qint32 code)
{
    // Only the first error is shown; later ones, and any after a cancel or close, are ignored.
    if (mState != State::Running)
        return;
    mState = State::Failed;
    SyncErrorStaticText->setText(SyncTexts::ErrorText(code));
    SyncPagePanel->setCurrentIndex(2);
    OKPushButton1->setFocus();
    if (isVisible())
        TellPage();
    ReportStored();
}

void SyncWindow::ReportStored()
{
    // Emits at most once per sheet, and only when deals were sent or received.
    if (mReported || (mNumGamesSent == 0 && mNumGamesRetrieved == 0))
        return;
    mReported = true;
    emit WinnableDealsChanged();
}

void SyncWindow::StopRun()
{
    if (mSync)
        mSync->SyncCancel();
    if (mState == State::Running)
        mState = State::Closed;
}

void SyncWindow::DropDriver()
{
    if (!mSync)
        return;
    mSync->deleteLater();
    mSync = nullptr;
}

void SyncWindow::CancelPushButton_Action()
{
    StopRun();
    // Deals stored before the cancel stay stored, so the change is still announced.
    ReportStored();
    close();
}

void SyncWindow::OKPushButton_Action()
{
    close();
}

void SyncWindow::OKPushButton1_Action()
{
    close();
}

void SyncWindow::reject()
{
    // Escape on the progress page acts as Cancel; on the other pages it just closes.
    if (CurrentPage() == 0)
        CancelPushButton_Action();
    else
        close();
}

void SyncWindow::closeEvent(QCloseEvent* event)
{
    // Skips the work when a cancel or a parent close has already closed the run and dropped the
    // driver.
    if (mState != State::Closed || mSync)
        Event_Close();
    event->accept();
}

void SyncWindow::Event_Close()
{
    if (mState == State::Running) {
        // Closed while a game runs (the program quits): stop it; the finder
        // still shows what was stored.
        StopRun();
        QWidget* finder = parentWidget();
        if (finder && finder->isVisible())
            ReportStored();
    }
    mState = State::Closed;
    DropDriver();
}

bool SyncWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The parent's close arrives here before the parent goes away. The run is cut short without
    // ReportStored, and the event still passes on to QDialog.
    if (watched == parent() && event->type() == QEvent::Close && mState != State::Closed) {
        // The finder goes away: the run ends with it and reports nothing.
        StopRun();
        mState = State::Closed;
        DropDriver();
        close();
    }
    return QDialog::eventFilter(watched, event);
}
