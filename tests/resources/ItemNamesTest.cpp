/*
 * Checks the resource name catalogue. Builders turn numbers (rank, suit, size, colour, kind) into
 * item names, and any number out of range gives an empty name. FindPictureItem looks an item up by
 * its item name and yields its mask item. PictureFileName and TextFileName give the file each item
 * is read from. The tables also pin down the catalogue's size, that names and files are unique,
 * and that masks go only one level deep.
 */
#include "resources/ItemNames.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Resources;

namespace {

struct FaceCase
{
    // Valid ranges, as the table shows: rank 1 to 13 (1 ace, 11 to 13 jack, queen, king), suit 1
    // to 4 (clubs, diamonds, hearts, spades), and size 1 to 3 (60, 80 and 110, the last with no
    // suffix in the item name).
    int rank, suit, size;
    const char* item;
    const char* file;
    const char* mask;
};

TEST(ResourceNames, FaceItemsByRankSuitAndSize)
{
    // Each bad row moves one number just past its range while the others stay valid, so every
    // bound is tested alone. Worked: (13, 3, 2) is king of hearts at size 2, giving item
    // cardKH_80, file card_KH_80.png with an underscore after card, and the shared mask
    // cardMask_80.
    const FaceCase cases[] = {
        {10, 1, 3, "card10C", "card_10C.png", "cardMask_110"},
        {13, 3, 2, "cardKH_80", "card_KH_80.png", "cardMask_80"},
        {1, 4, 1, "cardAS_60", "card_AS_60.png", "cardMask_60"},
        {12, 2, 3, "cardQD", "card_QD.png", "cardMask_110"},
        {11, 1, 1, "cardJC_60", "card_JC_60.png", "cardMask_60"},
        {0, 1, 1, "", "", ""},
        {14, 1, 1, "", "", ""},
        {1, 0, 1, "", "", ""},
        {1, 5, 1, "", "", ""},
        {1, 1, 0, "", "", ""},
        {1, 1, 4, "", "", ""},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rank << "," << c.suit << "," << c.size);
        const QString item = FaceItemName(c.rank, c.suit, c.size);
        EXPECT_EQ(item, QString::fromLatin1(c.item));
        EXPECT_EQ(PictureFileName(item), QString::fromLatin1(c.file));
        const PictureItem* found = FindPictureItem(item);
        // A missing item is compared as an empty mask, so out-of-range rows expect empty strings
        // in all three columns.
        EXPECT_EQ(found ? found->mask : QString(), QString::fromLatin1(c.mask));
    }
}

TEST(ResourceNames, BackMarkerAndMaskItems)
{
    struct Case
    {
        QString item;
        const char* expected;
        const char* mask;
    };
    // Each row holds a name already built, so one table covers three builders. Back colours run 0
    // red, 1 black, 2 green, 3 blue; -1, 4 and size 0 give no name.
    const Case cases[] = {
        {BackItemName(0, 3), "cardBack_red_110", "cardMask_110"},
        {BackItemName(1, 2), "cardBack_black_80", "cardMask_80"},
        {BackItemName(2, 2), "cardBack_green_80", "cardMask_80"},
        {BackItemName(3, 1), "cardBack_blue_60", "cardMask_60"},
        {BackItemName(4, 1), "", ""},
        {BackItemName(-1, 1), "", ""},
        {BackItemName(0, 0), "", ""},
        {StackFullMarkerItemName(1), "stackFullMarker_60", "stackFullMarkerMask_60"},
        {StackFullMarkerItemName(3), "stackFullMarker_110", "stackFullMarkerMask_110"},
        {StackFullMarkerItemName(0), "", ""},
        {StackFullMarkerItemName(4), "", ""},
        {CardMaskItemName(2), "cardMask_80", ""},
        {CardMaskItemName(4), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.item, QString::fromLatin1(c.expected));
        const PictureItem* found = FindPictureItem(c.item);
        // An item is found exactly when its name is non-empty, so no empty name sits in the
        // catalogue. Unlike faces, these items' files are just the item name plus .png.
        EXPECT_EQ(found != nullptr, !c.item.isEmpty());
        if (found) {
            EXPECT_EQ(found->mask, QString::fromLatin1(c.mask));
            EXPECT_EQ(PictureFileName(c.item), c.item + QStringLiteral(".png"));
        }
    }
}

TEST(ResourceNames, PlaceholderItemsByKindAndSize)
{
    struct Case
    {
        int kind, size;
        const char* item;
    };
    // Of the kinds tried, 0 through 17 name pictures: 0 blank, 1 and 11 to 13 lettered like ranks,
    // 10 as a number, 14 X, 15 O, 16 R, 17 Redeal. Kinds 18 and up, and negative kinds, give no
    // name.
    const Case cases[] = {
        {1, 3, "placeholderA_110"},
        {13, 2, "placeholderK_80"},
        {0, 1, "placeholderBlank_60"},
        {17, 1, "placeholderRedeal_60"},
        {10, 3, "placeholder10_110"},
        {14, 2, "placeholderX_80"},
        {15, 2, "placeholderO_80"},
        {16, 3, "placeholderR_110"},
        {11, 1, "placeholderJ_60"},
        {18, 1, ""},
        {19, 2, ""},
        {-1, 3, ""},
        {20, 3, ""},
        {1, 0, ""},
        {1, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "," << c.size);
        const QString item = PlaceholderItemName(c.kind, c.size);
        EXPECT_EQ(item, QString::fromLatin1(c.item));
        if (!item.isEmpty()) {
            ASSERT_NE(FindPictureItem(item), nullptr);
            EXPECT_TRUE(FindPictureItem(item)->mask.isEmpty()) << "placeholders are plain pictures";
            EXPECT_EQ(PictureFileName(item), item + QStringLiteral(".png"));
        }
    }
}

TEST(ResourceNames, InterfaceFilesKeepTheirBlanks)
{
    struct Case
    {
        const char* item;
        const char* file;
        const char* mask;
        const char* maskFile;
    };
    // File names here may hold blanks the item names lack (undoicon reads undo icon.png), while
    // the card size icons and the shadow keep their names unchanged. Items without a mask have an
    // empty mask, whose file name is empty too.
    const Case cases[] = {
        {"undoicon", "undo icon.png", "undoiconmask", "undo icon mask.png"},
        {"autoplayicon", "autoplay icon.png", "autoplayiconmask", "autoplay icon mask.png"},
        {"newicon", "new icon.png", "newiconmask", "new icon mask.png"},
        {"rulesicon", "rules icon.png", "rulesiconmask", "rules icon mask.png"},
        {"gameicon", "game icon.png", "gameiconmask", "game icon mask.png"},
        {"cardsmallicon", "cardsmallicon.png", "cardsmalliconmask", "cardsmalliconmask.png"},
        {"cardmediumicon", "cardmediumicon.png", "cardmediumiconmask", "cardmediumiconmask.png"},
        {"cardlargeicon", "cardlargeicon.png", "cardlargeiconmask", "cardlargeiconmask.png"},
        {"icon60shadow", "icon60shadow.png", "icon60shadowMask", "icon60shadowMask.png"},
        {"about", "about.png", "", ""},
        {"ui_statusbar_long", "ui_statusbar_long.png", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const PictureItem* found = FindPictureItem(QString::fromLatin1(c.item));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(PictureFileName(found->name), QString::fromLatin1(c.file));
        EXPECT_EQ(found->mask, QString::fromLatin1(c.mask));
        EXPECT_EQ(PictureFileName(found->mask), QString::fromLatin1(c.maskFile));
    }
    EXPECT_EQ(FindPictureItem(QStringLiteral("undo icon")), nullptr) << "items are found by item name";
    EXPECT_TRUE(PictureFileName(QStringLiteral("nothing")).isEmpty());
}

TEST(ResourceNames, TheCatalogueHoldsExactly251Pictures)
{
    const auto& items = PictureItems();
    EXPECT_EQ(items.size(), 251u);
    QSet<QString> names, files;
    int masked = 0;
    // Each picture has its own item name and its own file base. Any mask an item names must be in
    // the catalogue and be unmasked itself, so shaping never chains.
    for (const PictureItem& item : items) {
        names.insert(item.name);
        files.insert(item.fileBase);
        if (!item.mask.isEmpty()) {
            ++masked;
            const PictureItem* mask = FindPictureItem(item.mask);
            ASSERT_NE(mask, nullptr) << qPrintable(item.name);
            EXPECT_TRUE(mask->mask.isEmpty()) << "a mask is a plain picture: " << qPrintable(item.mask);
        }
    }
    EXPECT_EQ(names.size(), 251);
    EXPECT_EQ(files.size(), 251);
    // 156 faces, 12 backs, 3 markers, 8 toolbar icons and the finder picture.
    EXPECT_EQ(masked, 156 + 12 + 3 + 8 + 1);
}

TEST(ResourceNames, TextItems)
{
    // The 38 text item names are distinct. A file name is the item name plus .txt, and a name not
    // in the list, including one with a path part, gives an empty file name.
    const QStringList& names = TextItemNames();
    EXPECT_EQ(names.size(), 38);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 38);
    // Files follow item names, not the captions the help window shows.
    EXPECT_EQ(TextFileName(QStringLiteral("HelpFoundations")), QStringLiteral("HelpFoundations.txt"));
    EXPECT_EQ(TextFileName(QStringLiteral("HelpPausing")), QStringLiteral("HelpPausing.txt"));
    EXPECT_EQ(TextFileName(QStringLiteral("HelpWastepile")), QStringLiteral("HelpWastepile.txt"));
    EXPECT_EQ(TextFileName(QStringLiteral("RulesSpiderTwoSuits")), QStringLiteral("RulesSpiderTwoSuits.txt"));
    EXPECT_TRUE(TextFileName(QStringLiteral("Foundation")).isEmpty());
    EXPECT_TRUE(TextFileName(QStringLiteral("../HelpStock")).isEmpty());
}

} // namespace
