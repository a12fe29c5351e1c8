#pragma once

// What the engine tests share on top of the table harness: the names of the
// games they deal and a look at the saved game the database keeps.

#include "support/TableHarness.h"

#include "store/PrefsDatabaseClass.h"
#include "support/StoreReads.h"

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
    const std::optional<SavedGameRow> saved = SavedGameOf(h.Database(), name);
    if (bytes)
        *bytes = saved ? saved->data : QByteArray();
    return saved.has_value();
}

} // namespace EngineTest
