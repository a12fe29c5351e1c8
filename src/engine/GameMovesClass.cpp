/*
 * Keeps the move count and passes it to the play window's moves text; each change, including
 * Constructor, ends in UpdateDisplay.
 */
#include "engine/GameMovesClass.h"

#include "engine/EngineGlobals.h"
#include "engine/PlayWindowInterface.h"

#include <QString>

void GameMovesClass::Constructor()
{
    mNumMoves = 0;
    UpdateDisplay();
}

void GameMovesClass::UpdateDisplay()
{
    if (Globals::gPlayWindow)
        Globals::gPlayWindow->SetMovesText(QString::number(mNumMoves));
}

void GameMovesClass::AddMove()
{
    // At kMaxMoves the count stays put but is still shown.
    if (mNumMoves < kMaxMoves)
        ++mNumMoves;
    UpdateDisplay();
}

void GameMovesClass::SetMoves(qint32 n)
{
    mNumMoves = n;
    UpdateDisplay();
}
