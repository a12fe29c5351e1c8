// The termination test's child: the program started as main() starts it, so
// that SIGTERM runs its quit, on a clock slowed down a hundred times, so that
// a slide lasts seconds instead of a twelfth of one. It deals a game, starts
// one animation and says "A" on standard output just before it, then "S"
// once the first slide's loop has begun (it reads the clock a second time);
// the test then sends SIGTERM. Kinds:
//   autoplay  Free Cell laid out as four runs down from the kings; Auto Play
//             would slide all 52 cards to the foundations.
//   row       Spider: a row dealt from the stock, ten slides.
//   slide     Klondike Deal 1: one card turned from the stock, one slide.
// Any dialog is printed to standard error and answered with its default
// button.

#include "app/App.h"
#include "app/Globals.h"
#include "cards/StackClass.h"
#include "cards/UndoDeckClass.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/MessageDialog.h"
#include "platform/Ticks.h"
#include "rules/klondike_freecell/KlondikeGameClass.h"
#include "rules/spider/SpiderGameClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void Say(const char* line)
{
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line, std::strlen(line));
}

// 60 ticks a minute instead of a second. Once armed, it says "S" the second
// time it is read: a slide reads it once for its start, then again for each
// step of its loop.
class SlowTicks : public Platform::TickSource
{
public:
    SlowTicks() { mClock.start(); }
    qint64 Ticks() override
    {
        if (mReadsSinceArmed >= 0 && ++mReadsSinceArmed == 2)
            Say("S\n");
        return mClock.elapsed() * 60 / 100000;
    }
    void Arm() { mReadsSinceArmed = 0; }

private:
    QElapsedTimer mClock;
    int mReadsSinceArmed = -1;
};

SlowTicks* gTicks = nullptr;

void SayAnimationStarts()
{
    Say("A\n");
    gTicks->Arm();
}

// Free Cell's columns 1-4 (stack IDs 4-7) as runs down from the kings in
// alternating colours: clubs and hearts in the first two, diamonds and
// spades in the other two.
void LayOutRunsFromTheKings(TableClass& table)
{
    UndoDeckClass deck = table.GetUndoDeck();
    for (UndoCardClass& card : deck.mUndoDeck) {
        const bool odd = card.mRank % 2 == 1;
        int column = 0;
        // clang-format off
        switch (card.mSuit) {
        case 1: column = odd ? 0 : 1; break;
        case 3: column = odd ? 1 : 0; break;
        case 2: column = odd ? 2 : 3; break;
        default: column = odd ? 3 : 2; break;
        }
        // clang-format on
        card.mStackID = 4 + column;
        card.mStackOrder = 13 - card.mRank;
        card.mFace = 1;
    }
    table.ApplyCardRecords(deck);
    table.Restore();
}

void PressAt(TableClass& table, const StackRef& stack)
{
    const int x = stack->mPosX + 5;
    const int y = stack->mPosY + 5;
    if (table.Event_MouseDown(x, y))
        table.Event_MouseUp(x, y);
}

void Animate(const QString& kind)
{
    TableClass* table = Globals::gTable;
    if (kind == QLatin1String("autoplay")) {
        table->NewGame(QStringLiteral("Free Cell"), 1);
        LayOutRunsFromTheKings(*table);
        table->mCurrentGame->Start();
        SayAnimationStarts();
        table->GameAutoPlay();
    } else if (kind == QLatin1String("row")) {
        table->NewGame(QStringLiteral("Spider"), 1);
        SayAnimationStarts();
        PressAt(*table, dynamic_cast<SpiderGameClass&>(*table->mCurrentGame).stock);
    } else {
        table->NewGame(QStringLiteral("Klondike Deal 1"), 1);
        SayAnimationStarts();
        PressAt(*table, dynamic_cast<KlondikeGameClass&>(*table->mCurrentGame).stock);
    }
    Say("E\n");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QString kind = QString::fromLocal8Bit(argv[1]);
    Platform::SetMessageAnswerer([](QWidget*, const Platform::MessageDialog& dialog) {
        std::fprintf(stderr, "dialog: %s | %s\n", qPrintable(dialog.message), qPrintable(dialog.explanation));
        return Platform::MessageAnswer::Action;
    });

    App* app = App::Startup();
    int code = app->Event_Open();
    if (code == 0 && !app->HandedOver()) {
        Globals::gPrefs->SetSaveGames(0);
        Globals::gPrefs->SetShowGameLoadedMessage(false);
        Globals::ShowPlayWindow();
        App::QuitOnTerminationSignals();
        SlowTicks ticks;
        gTicks = &ticks;
        Platform::SetTickSource(&ticks);
        QTimer::singleShot(0, [kind] { Animate(kind); });
        code = application.exec();
        Platform::SetTickSource(nullptr);
    }
    App::Shutdown();
    return code;
}
