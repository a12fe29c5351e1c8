#include "engine/GameScoreClass.h"

#include "cards/DeckClass.h"
#include "engine/EngineGlobals.h"
#include "engine/PlayWindowInterface.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"

namespace {
bool TableHasGame()
{
    return Globals::gTable && Globals::gTable->mCurrentGame;
}
} // namespace

void GameScoreClass::Constructor()
{
    mScore = 0;
}

void GameScoreClass::SubtractDecks()
{
    qint32 packs = 0;
    if (Globals::gTable && Globals::gTable->mDeck)
        packs = Globals::gTable->mDeck->mNumCardDecks;
    mScore -= 52 * packs;
    UpdateDisplay();
}

qint32 GameScoreClass::ShownScore() const
{
    const bool cumulative = Globals::gPrefs ? Globals::gPrefs->GetShowScoreCumulative() : true;
    return cumulative ? mScore : mScore - mStartingScore;
}

void GameScoreClass::UpdateDisplay()
{
    if (!Globals::gPlayWindow)
        return;
    Globals::gPlayWindow->SetScoreText(QString::number(ShownScore()));
}

void GameScoreClass::AddCard()
{
    if (!TableHasGame())
        return;
    mScore += 3;
    UpdateDisplay();
}

void GameScoreClass::SubtractCard()
{
    if (!TableHasGame())
        return;
    mScore -= 3;
    UpdateDisplay();
}

void GameScoreClass::SetScore(qint32 n)
{
    mScore = n;
    UpdateDisplay();
}

void GameScoreClass::AddToScore(qint32 n)
{
    mScore += n;
    UpdateDisplay();
}

void GameScoreClass::SubtractFromScore(qint32 n)
{
    mScore -= n;
    UpdateDisplay();
}
