/*
 * Builds the program's resource names: each picture item's name, the base of its PNG file and, for
 * a masked picture, the name of its mask item, plus the list of text items. BuildPictureItems
 * fills the table once, using the same name builders (FaceItemName, BackItemName and the rest)
 * that callers use to ask for a picture, so a lookup by a built name finds its row.
 * FindPictureItem indexes that table by name, and PictureFileName turns a row into a file name for
 * scale 1 or 2. The builders return an empty string for a code out of range.
 */
#include "resources/ItemNames.h"

#include "platform/CardSizes.h"

#include <QHash>

namespace Resources {

namespace {

// Indexed by suit minus one, for suits 1..4, as SuitLetter does.
const char* const kSuitLetters[] = {"C", "D", "H", "S"};
// Indexed directly by back number 0..3 in BackItemName.
const char* const kBackColours[] = {"red", "black", "green", "blue"};
// Eighteen codes, indexed by placeholder kind 0..17, the range PlaceholderItemName accepts.
const char* const kKindCodes[] = {"Blank", "A",  "2", "3", "4", "5", "6", "7", "8",
                                  "9",     "10", "J", "Q", "K", "X", "O", "R", "Redeal"};

bool ValidSize(int sizeCode)
{
    // Each builder below checks its size code here before SizeLabel indexes its table.
    return CardSizes::IsValid(sizeCode);
}

// "60", "80", "110" for size codes 1, 2, 3.
QString SizeLabel(int sizeCode)
{
    static const char* const labels[] = {"60", "80", "110"};
    // Indexes sizeCode - 1 without a check of its own; every caller passes 1..3 or a code
    // ValidSize has accepted.
    return QString::fromLatin1(labels[sizeCode - 1]);
}

std::vector<PictureItem> BuildPictureItems()
{
    std::vector<PictureItem> items;
    // 251 is what the loops below add: 23 interface pictures, 156 faces, 54 placeholders, 12
    // backs, and 3 stack-full markers with their 3 masks.
    items.reserve(251);
    // An empty mask name marks a picture drawn without a mask; a masked item names its mask by
    // item name, and that mask is itself a row of this table.
    auto plain = [&](const QString& name, const QString& file) { items.push_back({name, file, QString()}); };
    auto masked = [&](const QString& name, const QString& file, const QString& mask) {
        items.push_back({name, file, mask});
    };

    // Interface pictures and their masks.
    for (int z = 1; z <= 3; ++z)
        plain(CardMaskItemName(z), CardMaskItemName(z));
    plain(QStringLiteral("ui_statusbar_long"), QStringLiteral("ui_statusbar_long"));
    // icon60shadowMask is both this picture's mask and an item of its own, added on the next line.
    masked(QStringLiteral("icon60shadow"), QStringLiteral("icon60shadow"), QStringLiteral("icon60shadowMask"));
    plain(QStringLiteral("icon60shadowMask"), QStringLiteral("icon60shadowMask"));
    struct Icon
    {
        const char* item;
        const char* file;
    };
    const Icon icons[] = {
        {"gameicon", "game icon"},          {"newicon", "new icon"},
        {"cardsmallicon", "cardsmallicon"}, {"cardmediumicon", "cardmediumicon"},
        {"cardlargeicon", "cardlargeicon"}, {"undoicon", "undo icon"},
        {"autoplayicon", "autoplay icon"},  {"rulesicon", "rules icon"},
    };
    for (const Icon& icon : icons) {
        const QString item = QString::fromLatin1(icon.item);
        const QString file = QString::fromLatin1(icon.file);
        // The mask item is the icon's name followed by "mask"; its file is
        // the icon's file name followed by "mask", with the icon's blank.
        const QString maskFile =
            file.contains(QLatin1Char(' ')) ? file + QStringLiteral(" mask") : file + QStringLiteral("mask");
        // For example {"undoicon", "undo icon"} gives item undoicon masked by undoiconmask, whose
        // file is "undo icon mask"; cardsmallicon's mask file is "cardsmalliconmask".
        masked(item, file, item + QStringLiteral("mask"));
        plain(item + QStringLiteral("mask"), maskFile);
    }
    plain(QStringLiteral("about"), QStringLiteral("about"));

    // Card faces, large, medium, small.
    for (int z = 3; z >= 1; --z)
        for (int s = 1; s <= 4; ++s)
            for (int r = 1; r <= 13; ++r) {
                const QString name = FaceItemName(r, s, z);
                QString file = name;
                // Index 4 falls right after "card", so item cardAS_60 reads file card_AS_60 and
                // card10H reads card_10H.
                file.insert(4, QLatin1Char('_'));
                masked(name, file, CardMaskItemName(z));
            }

    // Placeholders.
    for (int z = 1; z <= 3; ++z)
        for (int k = 0; k <= 17; ++k)
            plain(PlaceholderItemName(k, z), PlaceholderItemName(k, z));

    // Card backs, stack-full markers and their masks.
    for (int b = 0; b <= 3; ++b)
        for (int z = 1; z <= 3; ++z)
            masked(BackItemName(b, z), BackItemName(b, z), CardMaskItemName(z));
    for (int z = 1; z <= 3; ++z) {
        // The marker mask has no builder of its own: size 2 gives stackFullMarkerMask_80.
        const QString mask = QStringLiteral("stackFullMarkerMask_") + SizeLabel(z);
        masked(StackFullMarkerItemName(z), StackFullMarkerItemName(z), mask);
        plain(mask, mask);
    }
    return items;
}

} // namespace

const std::vector<PictureItem>& PictureItems()
{
    // The static is initialised once, on the first call, and is const afterwards, so pointers into
    // it taken by FindPictureItem stay valid.
    static const std::vector<PictureItem> items = BuildPictureItems();
    return items;
}

const PictureItem* FindPictureItem(const QString& name)
{
    // Built once from the table's own rows; should two rows share a name, insert keeps the later
    // one.
    static const QHash<QString, const PictureItem*> index = [] {
        QHash<QString, const PictureItem*> map;
        for (const PictureItem& item : PictureItems())
            map.insert(item.name, &item);
        return map;
    }();
    return index.value(name, nullptr);
}

QString PictureFileName(const QString& item)
{
    const PictureItem* found = FindPictureItem(item);
    // An unknown item gives an empty string rather than ".png".
    return found ? found->fileBase + QStringLiteral(".png") : QString();
}

QString PictureFileName(const QString& item, int scale)
{
    if (scale == 1)
        return PictureFileName(item);
    const PictureItem* found = FindPictureItem(item);
    return found && scale == 2 ? found->fileBase + QStringLiteral("@2x.png") : QString();
}

QString RankCode(int rank)
{
    // clang-format off
    switch (rank) {
    case 1: return QStringLiteral("A");
    case 11: return QStringLiteral("J");
    case 12: return QStringLiteral("Q");
    case 13: return QStringLiteral("K");
    // Ranks 2..10 print as digits; anything outside 1..13 gives an empty string, which
    // FaceItemName treats as invalid.
    default: return rank >= 2 && rank <= 10 ? QString::number(rank) : QString();
    }
    // clang-format on
}

QString SuitLetter(int suit)
{
    return suit >= 1 && suit <= 4 ? QString::fromLatin1(kSuitLetters[suit - 1]) : QString();
}

QString FaceItemName(int rank, int suit, int sizeCode)
{
    if (RankCode(rank).isEmpty() || SuitLetter(suit).isEmpty() || !ValidSize(sizeCode))
        return QString();
    QString name = QStringLiteral("card") + RankCode(rank) + SuitLetter(suit);
    // Size 3 carries no suffix: rank 10 of suit 3 gives card10H at size 3 and card10H_60 at size
    // 1.
    if (sizeCode != 3)
        name += QLatin1Char('_') + SizeLabel(sizeCode);
    return name;
}

QString BackItemName(int back, int sizeCode)
{
    if (back < 0 || back > 3 || !ValidSize(sizeCode))
        return QString();
    // Back 2 at size 3 gives cardBack_green_110.
    return QStringLiteral("cardBack_") + QString::fromLatin1(kBackColours[back]) + QLatin1Char('_')
           + SizeLabel(sizeCode);
}

QString PlaceholderItemName(int kind, int sizeCode)
{
    if (kind < 0 || kind > 17 || !ValidSize(sizeCode))
        return QString();
    // Kind 17 at size 1 gives placeholderRedeal_60.
    return QStringLiteral("placeholder") + QString::fromLatin1(kKindCodes[kind]) + QLatin1Char('_')
           + SizeLabel(sizeCode);
}

QString StackFullMarkerItemName(int sizeCode)
{
    return ValidSize(sizeCode) ? QStringLiteral("stackFullMarker_") + SizeLabel(sizeCode) : QString();
}

QString CardMaskItemName(int sizeCode)
{
    return ValidSize(sizeCode) ? QStringLiteral("cardMask_") + SizeLabel(sizeCode) : QString();
}

const QStringList& TextItemNames()
{
    static const QStringList names = {
        QStringLiteral("HelpAlternatingColor"),
        QStringLiteral("HelpColor"),
        QStringLiteral("HelpFoundations"),
        QStringLiteral("HelpInSuit"),
        QStringLiteral("HelpRank"),
        QStringLiteral("HelpRedeal"),
        QStringLiteral("HelpReserve"),
        QStringLiteral("HelpStock"),
        QStringLiteral("HelpSuit"),
        QStringLiteral("HelpTableau"),
        QStringLiteral("HelpWastepile"),
        QStringLiteral("HelpAutoPlay"),
        QStringLiteral("HelpCardSize"),
        QStringLiteral("HelpGameFinder"),
        QStringLiteral("HelpMovingCards"),
        QStringLiteral("HelpPausing"),
        QStringLiteral("HelpRestart"),
        QStringLiteral("HelpRules"),
        QStringLiteral("HelpScoring"),
        QStringLiteral("HelpStatistics"),
        QStringLiteral("HelpTimer"),
        QStringLiteral("HelpUndo"),
        QStringLiteral("HelpWinnableDeals"),
        QStringLiteral("HelpPreferencesBackgroundColor"),
        QStringLiteral("HelpPreferencesCardBack"),
        QStringLiteral("HelpPreferencesClickLock"),
        QStringLiteral("HelpPreferencesConfirmNewGames"),
        QStringLiteral("HelpPreferencesSaveGames"),
        QStringLiteral("HelpPreferencesShowGameLoaded"),
        QStringLiteral("HelpPreferencesShowMoves"),
        QStringLiteral("HelpPreferencesShowScore"),
        QStringLiteral("HelpPreferencesShowTime"),
        QStringLiteral("RulesFreeCell"),
        QStringLiteral("RulesKlondike1"),
        QStringLiteral("RulesKlondike3"),
        QStringLiteral("RulesSpider"),
        QStringLiteral("RulesSpiderOneSuit"),
        QStringLiteral("RulesSpiderTwoSuits"),
    };
    return names;
}

bool IsTextItem(const QString& name)
{
    // A linear, case-sensitive search over the 38 names.
    return TextItemNames().contains(name);
}

QString TextFileName(const QString& item)
{
    // A name outside the list gives an empty string, so it never gains a ".txt" file name.
    return IsTextItem(item) ? item + QStringLiteral(".txt") : QString();
}

} // namespace Resources
