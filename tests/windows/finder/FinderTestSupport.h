#pragma once

// The game finder tests' fixture: the whole program as main() makes it (the
// shell, the real store in a configuration folder of the test's own, the
// real windows and rules), with scripted answers for every sheet and a
// released mouse button (support/WindowsFixture.h), a tick source that makes
// slides instant, and a restart that releases everything and starts again on
// the same configuration folder.

#include "app/App.h"
#include "app/Globals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/MainMenuBar.h"
#include "platform/MessageDialog.h"
#include "platform/Mouse.h"
#include "platform/Ticks.h"
#include "platform/WebSite.h"
#include "platform/WindowMenuItem.h"
#include "resources/Resources.h"
#include "resources/StyledText.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoreGlobals.h"
#include "support/QStringPrinter.h"
#include "support/StoreReads.h"
#include "support/WindowsFixture.h"
#include "windows/aux/AuxGlobals.h"
#include "windows/aux/HelpWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>
#include <vector>

namespace FinderTest {

// The plain text a styled text item reads as.
inline QString PlainText(const QString& markup)
{
    return Globals::ParseStyledText(markup).text;
}

class Fixture : public WindowsFixture
{
public:
    void SetUpWindows() override { InstantSlides(); }

    void TearDown() override
    {
        Stop();
        Resources::SetResourceFolder(QString());
        WindowsFixture::TearDown();
    }

    // Starts the program as main() does; true when it runs.
    bool Start()
    {
        App::Startup();
        const int code = App::Instance()->Event_Open();
        Settle();
        return code == 0 && Finder() != nullptr;
    }

    // Quits as the Quit command does (windows close and store their
    // preferences, then the store is released) and drops every object.
    void Stop()
    {
        if (App* app = App::Instance()) {
            if (PlayWindow* play = Globals::PlayWindowObject())
                play->AllowClose();
            app->Quit();
        }
        App::Shutdown();
        ReleaseEverything();
        Resources::ClearCache();
    }

    // The program quits and is started again on the same configuration.
    bool Restart()
    {
        Stop();
        return Start();
    }

    static GameFinderWindow* Finder() { return Globals::GameFinderWindowObject(); }
    static HelpWindow* Help() { return Globals::gHelpWindow; }
    static PrefsDatabaseClass* Store() { return Globals::gPrefsDatabase.get(); }

    // The statistics list as "label=value" lines; headings as "[label]",
    // spacers as "".
    static QStringList StatisticsLines()
    {
        QStringList lines;
        QTableWidget* list = Finder()->StatisticsListBox;
        for (int row = 0; row < list->rowCount(); ++row) {
            const QString label = list->item(row, 0) ? list->item(row, 0)->text() : QString();
            const QString value = list->item(row, 1) ? list->item(row, 1)->text() : QString();
            const bool bold = list->item(row, 0) && list->item(row, 0)->font().bold();
            if (bold)
                lines << QStringLiteral("[") + label + QStringLiteral("]");
            else if (label.isEmpty() && value.isEmpty())
                lines << QString();
            else
                lines << label + QStringLiteral("=") + value;
        }
        return lines;
    }

    // The value beside a statistic's label, or "<none>".
    static QString Statistic(const QString& label)
    {
        QTableWidget* list = Finder()->StatisticsListBox;
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->item(row, 0) && list->item(row, 0)->text() == label)
                return list->item(row, 1) ? list->item(row, 1)->text() : QString();
        return QStringLiteral("<none>");
    }

    // Chooses a game in the popup as the player does.
    static void ChooseGame(const QString& name)
    {
        QComboBox* popup = Finder()->GamesListPopupMenu;
        popup->setCurrentIndex(popup->findText(name));
    }
};

} // namespace FinderTest
