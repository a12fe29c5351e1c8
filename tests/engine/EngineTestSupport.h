#pragma once

// What the engine tests share on top of the table harness: the names of the
// games they deal and a look at the saved game the database keeps.

#include "support/TableHarness.h"

#include "store/PrefsDatabaseClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace EngineTest {

inline const QString kKlondike = QStringLiteral("Klondike Deal 1");
inline const QString kFreeCell = QStringLiteral("Free Cell");

// Whether the database holds a saved game of `name`; its record goes to
// `bytes` when asked for.
inline bool HasSavedGame(TableHarness& h, const QString& name, QByteArray* bytes = nullptr)
{
    QByteArray data;
    QDateTime at;
    qint32 number = 0;
    bool winnable = false;
    const bool has = h.Database().GetSaveGame(name, data, at, number, winnable);
    if (bytes)
        *bytes = data;
    return has;
}

} // namespace EngineTest
