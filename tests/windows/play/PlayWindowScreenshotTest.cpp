// Pictures of the play window for a person to look at: a Klondike, a Free
// Cell and a Spider deal at each card size, with the rules sidebar open and
// shut, and the deal-number sheet. Runs only when QUINTELL_SCREENSHOT_DIR
// names a folder; run it on a real display, for example:
//
//   export QT_QPA_PLATFORM=xcb QUINTELL_SCREENSHOT_DIR=/tmp/shots
//   xvfb-run -a -s "-screen 0 1280x900x24" build/bin/windows_play_tests --gtest_filter='PlayWindowScreenshots.*'

#include "PlayWindowFixture.h"
#include "support/Screenshots.h"

#include "windows/play/PlayGameNumberWindow.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

namespace {

using PlayWindowScreenshots = PlayTest::Fixture;

void Save(QWidget* widget, const QString& name)
{
    EXPECT_TRUE(Screenshots::Save(widget, name));
}

// Waits until the window is on the screen and drawn.
void Drawn(QWidget* window)
{
    EXPECT_TRUE(Screenshots::Shown(window));
    PlayTest::Fixture::Settle();
}

TEST_F(PlayWindowScreenshots, EveryCardSizeOfThreeGames)
{
    if (!Screenshots::Wanted())
        GTEST_SKIP() << "QUINTELL_SCREENSHOT_DIR is not set";
    const struct
    {
        const char* game;
        const char* file;
        int number;
    } games[] = {{"Klondike Deal 1", "klondike", 1}, {"Free Cell", "freecell", 2}, {"Spider", "spider", 3}};
    for (const auto& g : games) {
        PlayWindow* window = Open(QLatin1String(g.game), g.number);
        ASSERT_NE(window, nullptr);
        Drawn(window);
        for (int size = 1; size <= 3; ++size) {
            Table()->ChangeCardSize(size);
            // Open and shut sidebar; a pointer over the first stack for its help.
            for (const bool open : {true, false}) {
                if (window->RulesPaddedEditField()->isVisibleTo(window) != open) {
                    window->ToggleRulesDrawer();
                    ASSERT_TRUE(SlideEnds(window));
                }
                Settle();
                const RectClass first = Stack(0)->GetRectangle();
                Move(QPoint(first.mPosX + 5, first.mPosY + 5));
                Settle();
                Save(window, QStringLiteral("%1-size%2-%3")
                                 .arg(QLatin1String(g.file))
                                 .arg(size)
                                 .arg(open ? QStringLiteral("sidebar") : QStringLiteral("nosidebar")));
            }
        }
        window->close();
        Settle();
    }
}

TEST_F(PlayWindowScreenshots, TheDealNumberSheetAndALargerWindow)
{
    if (!Screenshots::Wanted())
        GTEST_SKIP() << "QUINTELL_SCREENSHOT_DIR is not set";
    PlayWindow* window = Open(QStringLiteral("Klondike Deal 3"), 4);
    ASSERT_NE(window, nullptr);
    window->SetFrame(QRect(window->Frame().topLeft(), QSize(1100, 700)));
    Table()->ChangeCardSize(3);
    window->ToggleRulesDrawer();
    ASSERT_TRUE(SlideEnds(window));
    Drawn(window);
    Save(window, QStringLiteral("klondike3-large-window"));

    Screenshots::WhenModalShows(QStringLiteral("the deal number"), [](QWidget*) {
        PlayGameNumberWindow* sheet = PlayGameNumberWindow::Current();
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->GameNumberEditField, QStringLiteral("123456"));
        Settle();
        Save(sheet, QStringLiteral("deal-number-sheet"));
        sheet->reject();
    });
    window->_GamePlayGameNumber_Action();
}

} // namespace

namespace {

// The sheet in front of the play window, drawn together as the screen shows
// them: the window's picture with the sheet's laid over it where it lies.
QPixmap WindowWithSheet(QWidget* window, QWidget* sheet)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    const QPoint at = sheet->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    painter.drawPixmap(at, sheet->grab());
    return picture;
}

TEST_F(PlayWindowScreenshots, AQuestionAndANoteWithTheirIcons)
{
    if (!Screenshots::Wanted())
        GTEST_SKIP() << "QUINTELL_SCREENSHOT_DIR is not set";
    PlayWindow* window = Open(QStringLiteral("Free Cell"), 8);
    ASSERT_NE(window, nullptr);
    DragTopCard(PlayTest::kFirstColumn + 7, PlayTest::kFirstReserve); // a game in progress
    ASSERT_TRUE(Game()->IsInProgress());
    Drawn(window);

    // The real sheets, not the scripted answers.
    Platform::SetMessageAnswerer({});
    auto shootSheet = [window](const QString& name) {
        Screenshots::WhenModalShows(name, [window, name](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr) << name.toStdString();
            EXPECT_TRUE(Screenshots::Save(WindowWithSheet(window, box), name));
            box->reject();
            if (box->isVisible())
                QTest::keyClick(box, Qt::Key_Escape);
            if (box->isVisible())
                box->defaultButton()->click();
        });
    };
    shootSheet(QStringLiteral("sheet-question-new-game"));
    Table()->NewGame(QStringLiteral("Free Cell"), 9); // asks first; the answer is Cancel
    Settle();
    shootSheet(QStringLiteral("sheet-note"));
    Table()->ShowMessage(QStringLiteral("There are no more cards in the stock."),
                         QStringLiteral("Move a card to an empty column first."));
    Settle();
}

} // namespace
