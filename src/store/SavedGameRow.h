#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

// One game's saved game as the store holds it (PrefsDatabaseClass::
// GetSaveGame): the game's own bytes (engine/SavedGameRecord), when it was
// saved (invalid when the row's time does not read as one), its deal number
// and whether the deal was known to be in the game's winnable list.
struct SavedGameRow
{
    QByteArray data;
    QDateTime savedAt;
    qint32 number = 0;
    bool winnable = false;

    bool operator==(const SavedGameRow&) const = default;
};
