// Every control that takes the keyboard shows it plainly, in every window
// and sheet: the control as drawn without the focus and as drawn once Tab
// has brought the focus there differ by a frame of real contrast (3:1 at
// least, pixel for pixel), not a tint, a caret or nothing. A list or a table
// shows one frame, around the whole of it: none of its rows is framed
// inside it as well.

#include "ShellTestSupport.h"

#include "store/GlobalPrefsClass.h"

#include "support/WaitUntil.h"
#include "sync/SyncWindow.h"
#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/CanvasControl.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

class FocusMarks : public ShellTest::Fixture
{
public:
    // The name a control is known by here: its object name, or a button's
    // caption (as it reads, without the mark of its access letter).
    static QString ControlName(const QWidget* control)
    {
        if (!control->objectName().isEmpty())
            return control->objectName();
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            return button->text().remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return QString::fromLatin1(control->metaObject()->className());
    }

    // The pixels that changed between a control without and with the
    // focus, counting only those whose colours stand 3:1 apart, and the
    // smallest rectangle holding them.
    struct Mark
    {
        QImage changed; // white where a pixel changed so
        QRect bounds;
    };
    static Mark MarkBetween(const QImage& without, const QImage& with)
    {
        Mark mark;
        if (without.size() != with.size())
            return mark;
        mark.changed = QImage(with.size(), QImage::Format_Mono);
        mark.changed.fill(0);
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (ContrastOf(without.pixel(x, y), with.pixel(x, y)) >= 3.0) {
                    mark.changed.setPixel(x, y, 1);
                    mark.bounds |= QRect(x, y, 1, 1);
                }
        return mark;
    }

    // The pixels of the mark that lie inside its frame: more than the
    // frame's width (the mark and the line within it) away from each side.
    static int InsideTheFrame(const Mark& mark)
    {
        const QRect inside = mark.bounds.adjusted(4, 4, -4, -4);
        int count = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += mark.changed.pixelIndex(x, y) != 0 ? 1 : 0;
        return count;
    }

    // How much of each side of the mark's rectangle it draws (a changed
    // pixel within three of the side), in hundredths of the side's length;
    // the least of the four sides.
    static int FramedPercent(const Mark& mark)
    {
        const QRect b = mark.bounds;
        if (b.width() < 10 || b.height() < 10)
            return 0;
        auto near = [&mark](int x, int y) { return mark.changed.pixelIndex(x, y) != 0; };
        int top = 0, bottom = 0, left = 0, right = 0;
        for (int x = b.left(); x <= b.right(); ++x) {
            top += near(x, b.top()) || near(x, b.top() + 1) || near(x, b.top() + 2) ? 1 : 0;
            bottom += near(x, b.bottom()) || near(x, b.bottom() - 1) || near(x, b.bottom() - 2) ? 1 : 0;
        }
        for (int y = b.top(); y <= b.bottom(); ++y) {
            left += near(b.left(), y) || near(b.left() + 1, y) || near(b.left() + 2, y) ? 1 : 0;
            right += near(b.right(), y) || near(b.right() - 1, y) || near(b.right() - 2, y) ? 1 : 0;
        }
        return std::min(
            {top * 100 / b.width(), bottom * 100 / b.width(), left * 100 / b.height(), right * 100 / b.height()});
    }

    // Each control the window's Tab goes to, in the window as drawn without
    // the keyboard on any control and as drawn with the keyboard on it.
    struct Pictures
    {
        QImage without, with;
        bool list = false; // a list or a table
    };
    static std::map<QString, Pictures> TabRound(QWidget* window)
    {
        std::map<QString, Pictures> controls;
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // The keyboard on the window itself: no control shows it.
        window->setFocus(Qt::OtherFocusReason);
        Settle();
        std::map<QString, QImage> without;
        for (QWidget* child : window->findChildren<QWidget*>())
            if (child->isVisible())
                without[ControlName(child)] = child->grab().toImage();
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            Settle();
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus == window || focus->window() != window || controls.count(ControlName(focus)))
                continue;
            controls[ControlName(focus)] = {without[ControlName(focus)], focus->grab().toImage(),
                                            qobject_cast<QAbstractItemView*>(focus) != nullptr};
        }
        return controls;
    }

    // Tab goes to exactly these controls in the window, and each of them
    // shows the keyboard plainly.
    static void ExpectEachShowsTheFocus(QWidget* window, const QStringList& expected)
    {
        ASSERT_NE(window, nullptr);
        const std::map<QString, Pictures> controls = TabRound(window);
        QStringList reached;
        for (const auto& [name, pictures] : controls)
            reached << name;
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(reached, sorted) << "the controls Tab goes to";
        for (const auto& [name, pictures] : controls) {
            SCOPED_TRACE(name.toStdString());
            const Mark mark = MarkBetween(pictures.without, pictures.with);
            // A frame, at least ten pixels each way (no speck or caret),
            // drawn along three quarters at least of each of its sides
            // (where it crosses the grey edges of letters, neither it nor
            // the line within it stands 3:1 from them).
            EXPECT_GE(FramedPercent(mark), 75)
                << "the mark within " << mark.bounds.width() << "x" << mark.bounds.height() << " is no frame";
            // A list's one frame: no row of it is marked as well.
            if (pictures.list) {
                EXPECT_EQ(InsideTheFrame(mark), 0) << "the list marks more than its frame";
            }
        }
    }

    // Runs `check` on the sheet `show` brings up, inside its wait for an
    // answer, then closes it. False when no sheet came.
    static bool OnSheet(const std::function<void()>& show, const std::function<void(QWidget*)>& check)
    {
        bool seen = false;
        auto* look = new QTimer;
        QObject::connect(look, &QTimer::timeout, look, [look, &seen, check] {
            QWidget* sheet = QApplication::activeModalWidget();
            if (!sheet || !sheet->isVisible())
                return;
            look->stop();
            look->deleteLater();
            seen = true;
            check(sheet);
            sheet->close();
        });
        look->start(20);
        show();
        QTest::qWait(0);
        if (!seen)
            delete look;
        return seen;
    }

    // The pixels that differ between two pictures of the same size, within
    // `area`, and the colour most of them have in `in`.
    struct Differences
    {
        QImage changed; // white where a pixel differs
        QRect bounds;
        int count = 0;
        QRgb mostColor = 0;
    };
    static Differences DifferencesIn(const QImage& in, const QImage& other, const QRect& area)
    {
        Differences found;
        found.changed = QImage(in.size(), QImage::Format_Mono);
        found.changed.fill(0);
        std::map<QRgb, int> colors;
        const QRect within = area.intersected(in.rect());
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                if (in.pixel(x, y) != other.pixel(x, y)) {
                    found.changed.setPixel(x, y, 1);
                    found.bounds |= QRect(x, y, 1, 1);
                    ++found.count;
                    ++colors[in.pixel(x, y) | 0xFF000000u];
                }
        int most = 0;
        for (const auto& [color, count] : colors)
            if (count > most) {
                most = count;
                found.mostColor = color;
            }
        return found;
    }

    static double ContrastOf(QRgb a, QRgb b)
    {
        const double la = LuminanceOf(a), lb = LuminanceOf(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

private:
    static double LuminanceOf(QRgb color)
    {
        auto channel = [](int value) {
            const double s = value / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(color)) + 0.7152 * channel(qGreen(color)) + 0.0722 * channel(qBlue(color));
    }
};

// The program's windows, each with the controls its Tab goes to.
TEST_F(FocusMarks, EveryControlOfEveryWindowShowsTheKeyboardPlainly)
{
    {
        // A game with winnable deals, so that Play Winnable takes the keyboard.
        PrefsDatabaseClass database(DatabasePath());
        database.SetPref(QStringLiteral("RanOnce"), QStringLiteral("Yes"));
        database.AddWinnableGames(QStringLiteral("Klondike Deal 1"), {7, 11});
        database.Release();
    }
    ASSERT_EQ(Open(), 0);
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    const QStringList gameChoice = {"qt_tabwidget_tabbar", "GamesListPopupMenu", "PlayButton"};
    // clang-format off
    const struct
    {
        const char* what;
        std::function<QWidget*()> open;
        QStringList controls;
    } windows[] = {
        {"game finder, Rules", [finder] { finder->SetTab(0); return finder; },
         gameChoice + QStringList{"RulesEditField", "RulesHelpButton"}},
        {"game finder, Statistics", [finder] { finder->SetTab(1); return finder; },
         gameChoice + QStringList{"StatisticsListBox", "StatisticsHelpButton", "StatisticsResetButton"}},
        {"game finder, Winnable Deals", [finder] { finder->SetTab(2); return finder; },
         gameChoice + QStringList{"WinnableDealsEditField", "WinnableDealsHelpButton", "SyncButton", "PlayWinnableButton"}},
        {"help, How to Play", [] { Globals::ShowHelpWindow(); Globals::gHelpWindow->HelpTabPanel->setCurrentIndex(0); return Globals::gHelpWindow.data(); },
         {"qt_tabwidget_tabbar", "HelpHowListBox", "HelpHowEditField"}},
        {"help, Definitions", [] { Globals::gHelpWindow->HelpTabPanel->setCurrentIndex(1); return Globals::gHelpWindow.data(); },
         {"qt_tabwidget_tabbar", "HelpDefinitionsListBox", "HelpDefinitionsEditField"}},
        {"help, Preferences", [] { Globals::gHelpWindow->HelpTabPanel->setCurrentIndex(2); return Globals::gHelpWindow.data(); },
         {"qt_tabwidget_tabbar", "HelpPreferencesListBox", "HelpPreferencesEditField"}},
        {"preferences", [] { Globals::ShowPrefsWindow(); return Globals::gPrefsWindow.data(); },
         {"SaveGamesPopupMenu", "ShowGameLoadedMessageCheckBox", "ConfirmNewGameCheckBox", "UseClickLockCheckBox",
          "ShowScoreCheckBox", "ShowScorePopupMenu", "ShowTimerCheckBox", "ShowMovesCheckBox", "GreenRadioButton",
          "BackgroundColorWell", "CardbackSelectCanvas"}},
        {"about", [] { return AboutQuintellWindow::Instance(); }, {"URLStaticText"}},
        // Windows the keyboard does not go round: the commands' keys alone.
        {"quick start", [] { return QuickStartWindow::Instance(); }, {}},
        {"play window", [] { Globals::ShowPlayWindow(); Globals::gTable->NewGame(QStringLiteral("Free Cell"), 3); Settle(); return Globals::PlayWindowObject(); },
         {}},
    };
    // clang-format on
    for (const auto& window : windows) {
        SCOPED_TRACE(window.what);
        ExpectEachShowsTheFocus(window.open(), window.controls);
    }
}

// The sheets: the Play Deal Number sheet, a question and a notice on the
// play window, and the sync sheet on the game finder.
TEST_F(FocusMarks, EveryControlOfEverySheetShowsTheKeyboardPlainly)
{
    Prepare({{"RanOnce", "Yes"}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(QStringLiteral("Klondike Deal 1"), 5);
    Settle();
    PlayWindow* play = Globals::PlayWindowObject();
    ASSERT_NE(play, nullptr);
    // The real sheets, not the fixture's answers.
    Platform::SetMessageAnswerer({});
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    // clang-format off
    const struct
    {
        const char* what;
        std::function<void()> show;
        QStringList controls;
    } sheets[] = {
        {"Play Deal Number", [] { MainMenuBar::Instance()->Choose(MainMenuBar::Instance()->FindItem(MenuNames::kGamePlayGameNumber)); },
         {"GameNumberEditField", "PlayPushButton", "CancelPushButton"}},
        {"a question", [play] {
             Platform::MessageDialog question;
             question.icon = Platform::MessageIcon::Question;
             question.message = QStringLiteral("Start a new game?");
             question.actionText = QStringLiteral("New Game");
             question.cancelText = QStringLiteral("Cancel");
             Platform::ShowMessageDialog(play, question);
         }, {"New Game", "Cancel"}},
        {"a notice", [play] { Platform::ShowMessageBox(play, QStringLiteral("Something went wrong.")); }, {"OK"}},
    };
    // clang-format on
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.what);
        EXPECT_TRUE(OnSheet(sheet.show, [&](QWidget* up) { ExpectEachShowsTheFocus(up, sheet.controls); }))
            << "no sheet came up";
    }

    // The sync sheet, once its run has ended (no server answers here).
    SCOPED_TRACE("sync");
    finder->SetTab(2);
    Platform::ShowWindow(finder);
    finder->SyncButton->click();
    QPointer<SyncWindow> sync = finder->findChild<SyncWindow*>();
    ASSERT_FALSE(sync.isNull());
    ASSERT_TRUE(WaitUntil([&] { return !sync || sync->CurrentPage() != 0; }, 20000));
    ASSERT_FALSE(sync.isNull());
    ExpectEachShowsTheFocus(sync, {"OK"});
    sync->close();
}

// The card backs in Preferences: the chosen back's mark and the keyboard's
// focus frame, which stands around the chosen back once Tab reaches the
// picker (and around "Save games:" beside it as the window opens), are told
// apart on a light window and on a dark one, whatever the highlight. The
// chosen back has a badge on it, not a frame around it; its colour stands
// 3:1 at least from the focus frame's, and an edge of it 3:1 from the
// window.
TEST_F(FocusMarks, TheChosenCardBackIsToldApartFromTheFocusFrame)
{
    Prepare({{"RanOnce", "Yes"}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPrefsWindow();
    PrefsWindow* prefs = Globals::gPrefsWindow;
    ASSERT_NE(prefs, nullptr);
    prefs->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prefs));
    CanvasControl* picker = prefs->CardbackSelectCanvas;
    const struct
    {
        const char* what;
        QColor window, text, highlight;
    } palettes[] = {
        {"a light window", QColor(0xEF, 0xEF, 0xEF), Qt::black, QColor(0x30, 0x8C, 0xC6)},
        {"a dark window", QColor(0x2A, 0x2A, 0x2A), QColor(0xF0, 0xF0, 0xF0), QColor(0x2A, 0x82, 0xDA)},
        {"an orange highlight", QColor(0xF6, 0xF5, 0xF4), QColor(0x3D, 0x3D, 0x3D), QColor(0xE9, 0x54, 0x20)},
        {"a dark window, a pale highlight", QColor(0x20, 0x20, 0x20), Qt::white, QColor(0xA0, 0xD0, 0xFF)},
    };
    for (const auto& colors : palettes) {
        SCOPED_TRACE(colors.what);
        QPalette palette = prefs->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Window, colors.window);
            palette.setColor(group, QPalette::WindowText, colors.text);
            palette.setColor(group, QPalette::Highlight, colors.highlight);
        }
        prefs->setPalette(palette);
        // The keyboard on "Save games:", as the window opens.
        prefs->SaveGamesPopupMenu->setFocus(Qt::TabFocusReason);
        Settle();
        const auto choose = [picker](int back) {
            Globals::gPrefs->SetCardBack(back);
            picker->repaint();
            return picker->grab().toImage();
        };
        const QImage lastChosen = choose(3);
        const QImage firstChosen = choose(0);
        QTest::keyClick(prefs->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), picker);
        const QImage focused = picker->grab().toImage();

        const Differences chosen = DifferencesIn(firstChosen, lastChosen, PrefsWindow::CardbackFrame(0));
        const Differences focus = DifferencesIn(focused, firstChosen, picker->rect());
        ASSERT_GT(chosen.count, 0) << "no mark on the chosen back";
        ASSERT_GT(focus.count, 0) << "no focus frame";
        EXPECT_GE(ContrastOf(chosen.mostColor, focus.mostColor), 3.0)
            << "the chosen mark " << QColor(chosen.mostColor).name().toStdString() << ", the focus frame "
            << QColor(focus.mostColor).name().toStdString();
        // A badge on the back, not a frame around it.
        EXPECT_LT(chosen.bounds.width(), PrefsWindow::CardbackFrame(0).width() / 2) << "the chosen back is framed";
        EXPECT_LT(chosen.bounds.height(), PrefsWindow::CardbackFrame(0).height() / 2) << "the chosen back is framed";
        EXPECT_TRUE(PrefsWindow::CardbackFrame(0).adjusted(2, 2, -2, -2).contains(chosen.bounds))
            << "the chosen mark reaches out of the back's picture";
        // Readable on the window: some of it stands out from it.
        double edge = 0;
        for (int y = chosen.bounds.top(); y <= chosen.bounds.bottom(); ++y)
            for (int x = chosen.bounds.left(); x <= chosen.bounds.right(); ++x)
                if (chosen.changed.pixelIndex(x, y))
                    edge = std::max(edge, ContrastOf(firstChosen.pixel(x, y), colors.window.rgb()));
        EXPECT_GE(edge, 3.0) << "nothing of the chosen mark stands out from the window";
        prefs->SaveGamesPopupMenu->setFocus(Qt::TabFocusReason);
    }
}

} // namespace
