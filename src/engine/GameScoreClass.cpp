/*
 * Keeps the score as a 32-bit value whose arithmetic changes go through Bounded, so sums clamp at
 * the range ends instead of wrapping. Each change except Constructor ends in UpdateDisplay. The
 * preference for the running total is read at each display, so the shown value can switch between
 * the running total and the difference from mStartingScore without changing mScore.
 */
#include "engine/GameScoreClass.h"

#include "cards/DeckClass.h"
#include "engine/EngineGlobals.h"
#include "engine/PlayWindowInterface.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <limits>

namespace {
bool TableHasGame()
{
    return Globals::gTable && Globals::gTable->mCurrentGame;
}
} // namespace

qint32 GameScoreClass::Bounded(qint64 sum)
{
    // The sum is formed in 64 bits first: 2147483646 + 3 gives 2147483649, which comes back as
    // 2147483647.
    return qint32(std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

void GameScoreClass::Constructor()
{
    mScore = 0;
}

void GameScoreClass::SubtractDecks()
{
    // With no table or no deck nothing is charged.
    qint32 packs = 0;
    if (Globals::gTable && Globals::gTable->mDeck)
        packs = Globals::gTable->mDeck->mNumCardDecks;
    // Two packs charge 104 points; the product is taken in 64 bits so it cannot wrap before the
    // clamp.
    mScore = Bounded(qint64(mScore) - 52 * qint64(packs));
    UpdateDisplay();
}

qint32 GameScoreClass::ShownScore() const
{
    // Without preferences the running total is shown.
    const bool cumulative = Globals::gPrefs ? Globals::gPrefs->GetShowScoreCumulative() : true;
    // Running total 120 started from 100 shows 20; the difference is clamped as well.
    return cumulative ? mScore : Bounded(qint64(mScore) - mStartingScore);
}

void GameScoreClass::UpdateDisplay()
{
    if (!Globals::gPlayWindow)
        return;
    const bool cumulative = Globals::gPrefs ? Globals::gPrefs->GetShowScoreCumulative() : true;
    // An unread stored total blanks only the running total; this game's own score still shows.
    Globals::gPlayWindow->SetScoreText(cumulative && mTotalUnread ? QString() : QString::number(ShownScore()));
}

void GameScoreClass::AddCard()
{
    // Unlike AddToScore and SubtractFromScore, card points count only while the table holds a
    // game.
    if (!TableHasGame())
        return;
    mScore = Bounded(qint64(mScore) + 3);
    UpdateDisplay();
}

void GameScoreClass::SubtractCard()
{
    if (!TableHasGame())
        return;
    mScore = Bounded(qint64(mScore) - 3);
    UpdateDisplay();
}

void GameScoreClass::SetScore(qint32 n)
{
    mScore = n;
    UpdateDisplay();
}

void GameScoreClass::AddToScore(qint32 n)
{
    mScore = Bounded(qint64(mScore) + n);
    UpdateDisplay();
}

void GameScoreClass::SubtractFromScore(qint32 n)
{
    mScore = Bounded(qint64(mScore) - n);
    UpdateDisplay();
}
