// The kill test's child: the program itself (offscreen), driven through its
// own save and quit paths step after step (save_writer/SaveSchedule.h),
// printing one line the moment each step's call has returned. The test
// kills it at a random moment and checks the file. Any dialog is printed to
// standard error and answered with its default button (support/KillChild.h).

#include "SaveSchedule.h"

#include "app/App.h"
#include "app/Globals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "support/KillChild.h"

#include <QApplication>

#include <cstdlib>

namespace {

using KillChild::Acknowledge;
using KillChild::Fail;

// Start-up as main() makes it, then what the schedule needs of the
// preferences: no question when a game is left, no notice when one comes back.
// The event loop never turns, so the card pictures are not read ahead: the
// cards read theirs when they are made, which keeps each start short.
void Start(int step)
{
    App::Startup();
    if (App::Instance()->Event_Open() != 0)
        Fail("start-up", step);
    Globals::gPrefs->SetSaveGames(0);
    Globals::gPrefs->SetShowGameLoadedMessage(false);
    Globals::ShowPlayWindow();
    if (!Globals::gTable)
        Fail("play window", step);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    KillChild::AnswerDialogsOnStandardError();

    using namespace SaveSchedule;
    const int first = std::atoi(argv[1]);
    Start(first);
    Acknowledge('O', first - 1);
    for (int i = first;; ++i) {
        Globals::gTable->NewGame(GameOf(i), DealOf(i));
        GameClass* game = Globals::gTable->mCurrentGame.get();
        if (!game || game->mName != GameOf(i))
            Fail("new game", i);
        if (!game->mStarted)
            game->Start();
        Acknowledge('N', i, game->mGameNumber);

        Globals::gPrefs->SetBackgroundColor(BackgroundColorOf(i));
        Globals::gPrefs->SetCardBack(CardBackOf(i));
        Globals::gPrefs->SetShowMoves(ShowMovesOf(i));
        Acknowledge('P', i);

        game->SaveStats();
        Acknowledge('S', i, game->mStats.mTotal);

        if (!Globals::gTable->SaveGame())
            Fail("save", i);
        Acknowledge('G', i);

        if (QuitAfter(i)) {
            if (!App::Instance()->Quit())
                Fail("quit", i);
            App::Shutdown();
            Acknowledge('Q', i);
            Start(i);
            Acknowledge('O', i);
        }
    }
}
