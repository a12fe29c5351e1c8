#pragma once

// The store's reads in tests: GoogleTest prints what a read gave (the value,
// or that the file could not be read) and a saved game's row in its failure
// messages, and SavedGameOf reads a saved game where the test expects the
// file to be readable.

#include "store/PrefsDatabaseClass.h"
#include "store/SavedGameRow.h"
#include "store/StoreRead.h"

#include <QString>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

template <typename T>
void PrintTo(const StoreRead<T>& read, std::ostream* out)
{
    if (read.IsRead())
        *out << ::testing::PrintToString(read.Value());
    else
        *out << "(not read)";
}

inline void PrintTo(const SavedGameRow& row, std::ostream* out)
{
    *out << "{" << row.data.size() << " bytes, saved " << row.savedAt.toString(Qt::ISODate).toStdString() << ", deal "
         << row.number << (row.winnable ? ", winnable}" : "}");
}

// The game's saved game (std::nullopt for none); a read that could not be
// made fails the test and reads as none.
inline std::optional<SavedGameRow> SavedGameOf(PrefsDatabaseClass& db, const QString& game)
{
    const StoreRead<std::optional<SavedGameRow>> read = db.GetSaveGame(game);
    EXPECT_TRUE(read.IsRead()) << "the saved game of " << game.toStdString() << " could not be read";
    return read.ValueOr(std::nullopt);
}
