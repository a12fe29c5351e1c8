// The Window menu on a desktop: as the window manager brings one window
// after another to the front, only the front window's entry carries a mark,
// and the others show no empty check box beside them.

#include "DesktopProgram.h"

#include "windows/aux/HelpWindow.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"

#include <QAction>

namespace {

// The Window menu's window entries ("Game Finder" and those after it) as
// "text" for a plain entry, "[text]" for one with a check box and "[x text]"
// for a checked one.
QStringList Entries()
{
    QStringList entries;
    MenuItem* menu = MainMenuBar::Instance()->Child(QStringLiteral("WindowMenu"));
    bool windows = false;
    for (int i = 0; i < menu->Count(); ++i) {
        MenuItem* item = menu->Item(i);
        windows = windows || item->Name() == QLatin1String("WindowGameFinder");
        if (!windows)
            continue;
        const QAction* action = item->Action();
        if (!action->isCheckable())
            entries << item->Text();
        else
            entries << (action->isChecked() ? QStringLiteral("[x %1]") : QStringLiteral("[%1]")).arg(item->Text());
    }
    return entries;
}

using WindowMenuMarks = DesktopTest::Fixture;

TEST_F(WindowMenuMarks, OnlyTheFrontWindowIsMarked)
{
    ASSERT_EQ(Open(), 0); // a first run: the game finder and the quick start
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    QWidget* quickStart = QuickStartWindow::Instance();
    Globals::ShowHelpWindow();
    Globals::ShowPlayWindow();
    PlayWindow* play = Globals::PlayWindowObject();
    play->SetTitle(QStringLiteral("Spider - Deal #7"));

    const struct
    {
        const char* what;
        QWidget* window;
        QStringList entries;
    } fronts[] = {
        {"help", Globals::gHelpWindow, {"Game Finder", "Quick Start Guide", "[x Quintell Help]", "Spider - Deal #7"}},
        {"play window", play, {"Game Finder", "Quick Start Guide", "Quintell Help", "[x Spider - Deal #7]"}},
        {"game finder", finder, {"[x Game Finder]", "Quick Start Guide", "Quintell Help", "Spider - Deal #7"}},
        {"quick start", quickStart, {"Game Finder", "[x Quick Start Guide]", "Quintell Help", "Spider - Deal #7"}},
        {"help again",
         Globals::gHelpWindow,
         {"Game Finder", "Quick Start Guide", "[x Quintell Help]", "Spider - Deal #7"}},
    };
    for (const auto& front : fronts) {
        SCOPED_TRACE(front.what);
        ASSERT_TRUE(Front(front.window));
        EXPECT_TRUE(WaitUntil([&] { return Entries() == front.entries; }, 3000)) << Entries().join(", ").toStdString();
    }
}

} // namespace
