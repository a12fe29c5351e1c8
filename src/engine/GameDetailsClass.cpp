/*
 * Keeps a fixed table of six games and their constants. GameNames builds the name list from the
 * table, and IsGameName checks against that list. SetGameDetails copies one row's constants and
 * fetches its rules text from the resources by the row's item name.
 */
#include "engine/GameDetailsClass.h"

#include "resources/Resources.h"

namespace {

struct GameRow
{
    const char* name;
    const char* rulesItem;
    qint32 numDecks;
    qint32 defaultCardSize;
    bool usesAutoplay;
};

// The order of the game list.
constexpr GameRow kGames[] = {
    {"Klondike Deal 1", "RulesKlondike1", 1, 3, true},
    {"Klondike Deal 3", "RulesKlondike3", 1, 3, true},
    {"Free Cell", "RulesFreeCell", 1, 2, true},
    {"Spider", "RulesSpider", 2, 1, false},
    {"Spider One Suit", "RulesSpiderOneSuit", 8, 1, false},
    {"Spider Two Suits", "RulesSpiderTwoSuits", 4, 1, false},
};

} // namespace

const QStringList& GameDetailsClass::GameNames()
{
    // Built once on the first call and kept for the run, so the list follows the table's order.
    static const QStringList names = [] {
        QStringList list;
        for (const GameRow& row : kGames)
            list << QString::fromLatin1(row.name);
        return list;
    }();
    return names;
}

bool GameDetailsClass::IsGameName(const QString& name)
{
    return GameNames().contains(name);
}

void GameDetailsClass::SetGameDetails(const QString& name)
{
    mName = name;
    for (const GameRow& row : kGames) {
        // The comparison is exact and case-sensitive, and the first matching row returns. A name
        // with no row still sets mName but leaves the earlier constants.
        if (name == QLatin1String(row.name)) {
            mRules = Resources::Text(QString::fromLatin1(row.rulesItem));
            mNumDecks = row.numDecks;
            mDefaultCardSize = row.defaultCardSize;
            mUsesAutoplay = row.usesAutoplay;
            return;
        }
    }
}
