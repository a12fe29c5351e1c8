// Checks of the resource folder that the build made: the pictures drawn by
// artgen and the texts copied beside them.
#include "resources/ItemNames.h"
#include "resources/PreloadPictures.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Every check reads the folder that Resources reports as its resource folder.
QDir Folder()
{
    return QDir(Resources::ResourceFolder());
}

// The item's file as stored, at scale 1 or (the "@2x" file) 2.
QImage Stored(const QString& item, int scale = 1)
{
    // The file is loaded directly, bypassing the catalogue's cache. A missing file gives a null
    // QImage of size 0x0, so the size checks fail instead of crashing.
    return QImage(Folder().filePath(Resources::PictureFileName(item, scale)));
}

// Code 1 gives 60x82 and code 2 gives 80x109; any other code, here 3, gives 110x150.
QSize CardSize(int sizeCode)
{
    return sizeCode == 1 ? QSize(60, 82) : sizeCode == 2 ? QSize(80, 109) : QSize(110, 150);
}

// Each picture item contributes two files, its plain PNG and its "@2x" PNG, and each text item
// contributes one. The count is pinned at 251 pictures and 38 texts, so a change to the catalogue
// must also be made here. Missing files and stray files are reported separately, one failure per
// file.
TEST(Artwork, FolderHoldsExactlyTheCataloguesFiles)
{
    QSet<QString> expected;
    for (const Resources::PictureItem& item : Resources::PictureItems()) {
        expected.insert(item.fileBase + QStringLiteral(".png"));
        expected.insert(item.fileBase + QStringLiteral("@2x.png"));
    }
    for (const QString& item : Resources::TextItemNames())
        expected.insert(Resources::TextFileName(item));
    ASSERT_EQ(expected.size(), 2 * 251 + 38);
    const QStringList present = Folder().entryList(QDir::Files | QDir::NoDotAndDotDot);
    const QSet<QString> found(present.begin(), present.end());
    for (const QString& file : expected - found)
        ADD_FAILURE() << "missing: " << qPrintable(file);
    for (const QString& file : found - expected)
        ADD_FAILURE() << "not in the catalogue: " << qPrintable(file);
}

// For each size code and scale, the card mask is first checked against CardSize, doubled at scale
// 2. Then every card-sized picture must match the mask: 52 faces, backs 0 to 3, placeholders 0 to
// 17, and the stack-full marker together with its own mask. ASSERT stops at a wrong mask because
// every later comparison depends on it.
TEST(Artwork, CardPicturesHaveTheSizeOfTheirCardMask)
{
    for (int scale : {1, 2}) {
        for (int z = 1; z <= 3; ++z) {
            SCOPED_TRACE(z);
            SCOPED_TRACE(scale);
            const QImage mask = Stored(Resources::CardMaskItemName(z), scale);
            ASSERT_EQ(mask.size(), CardSize(z) * scale);
            QStringList items;
            for (int s = 1; s <= 4; ++s)
                for (int r = 1; r <= 13; ++r)
                    items << Resources::FaceItemName(r, s, z);
            for (int b = 0; b <= 3; ++b)
                items << Resources::BackItemName(b, z);
            for (int k = 0; k <= 17; ++k)
                items << Resources::PlaceholderItemName(k, z);
            const QString marker = Resources::StackFullMarkerItemName(z);
            // FindPictureItem's result is dereferenced without a check, so the marker must be in
            // the catalogue.
            items << marker << Resources::FindPictureItem(marker)->mask;
            for (const QString& item : items)
                EXPECT_EQ(Stored(item, scale).size(), mask.size()) << qPrintable(item);
        }
    }
}

// Each listed interface picture, and its mask where the catalogue gives one, must be exactly the
// listed size, doubled for the @2x file.
TEST(Artwork, InterfacePictureSizes)
{
    struct Case
    {
        const char* item;
        QSize size;
    };
    const Case cases[] = {
        {"gameicon", {32, 32}},      {"newicon", {32, 32}},  {"cardsmallicon", {32, 32}}, {"cardmediumicon", {32, 32}},
        {"cardlargeicon", {32, 32}}, {"undoicon", {32, 32}}, {"autoplayicon", {32, 32}},  {"rulesicon", {32, 32}},
        {"icon60shadow", {60, 60}},  {"about", {300, 450}},
    };
    for (int scale : {1, 2})
        for (const Case& c : cases) {
            const QString item = QString::fromLatin1(c.item);
            EXPECT_EQ(Stored(item, scale).size(), c.size * scale) << c.item << " at " << scale;
            const QString mask = Resources::FindPictureItem(item)->mask;
            if (!mask.isEmpty()) {
                EXPECT_EQ(Stored(mask, scale).size(), c.size * scale) << qPrintable(mask);
            }
        }
    // The status bar is pinned only in height, and its width need only be at least 3840. The @2x
    // file must be exactly twice whatever size the plain file is.
    const QImage bar = Stored(QStringLiteral("ui_statusbar_long"));
    EXPECT_EQ(bar.height(), 31);
    EXPECT_GE(bar.width(), 3840) << "wide enough for a window across a large screen";
    EXPECT_EQ(Stored(QStringLiteral("ui_statusbar_long"), 2).size(), bar.size() * 2);
}

// QImageReader reports the format from the file without decoding the pixels, so the check reflects
// how each PNG was written.
TEST(Artwork, MasksAndPlaceholdersAreGreyWithRoundedCorners)
{
    QStringList greys;
    for (const Resources::PictureItem& item : Resources::PictureItems())
        if (!item.mask.isEmpty())
            greys << item.mask;
    for (int z = 1; z <= 3; ++z)
        for (int k = 0; k <= 17; ++k)
            greys << Resources::PlaceholderItemName(k, z);
    for (int scale : {1, 2})
        for (const QString& item : greys) {
            QImageReader reader(Folder().filePath(Resources::PictureFileName(item, scale)));
            EXPECT_EQ(reader.imageFormat(), QImage::Format_Grayscale8) << qPrintable(item) << " at " << scale;
        }
    for (int scale : {1, 2}) {
        for (int z = 1; z <= 3; ++z) {
            // The same relative positions are probed at both scales. A near-white corner and black
            // at the middle of the top edge and at the centre mean the mask is black where the
            // card shows and light where it is hidden.
            const QImage mask = Stored(Resources::CardMaskItemName(z), scale);
            // The corner pixels lie (almost) wholly outside the rounded outline.
            EXPECT_GT(qGray(mask.pixel(0, 0)), 240) << "corners hide";
            EXPECT_GT(qGray(mask.pixel(mask.width() - 1, mask.height() - 1)), 240);
            EXPECT_EQ(qGray(mask.pixel(mask.width() / 2, 0)), 0) << "edges show";
            EXPECT_EQ(qGray(mask.pixel(mask.width() / 2, mask.height() / 2)), 0);
        }
    }
}

// The cache is cleared before and after, so pictures come from the files and later tests start
// empty. PreloadPictures is expected to return an empty list, and every catalogue item must then
// load non-null.
TEST(Artwork, EveryPictureLoadsThroughTheCatalogue)
{
    Resources::ClearCache();
    EXPECT_EQ(Globals::PreloadPictures(), QStringList());
    for (const Resources::PictureItem& item : Resources::PictureItems())
        EXPECT_FALSE(Resources::Picture(item.name).isNull()) << qPrintable(item.name);
    Resources::ClearCache();
}

// Within each size code, the SHA-1 digests of the 52 faces' raw pixel bytes must all differ, so no
// two cards share a picture. Suits 2 and 3 need more than 20 strongly red pixels (red above 150,
// green and blue below 80), and the other suits need none. The top-left pixel must be nearly
// transparent and the centre opaque.
TEST(Artwork, FacesAreDistinctAndInTheirSuitsColour)
{
    Resources::ClearCache();
    for (int z = 1; z <= 3; ++z) {
        QSet<QByteArray> seen;
        for (int s = 1; s <= 4; ++s)
            for (int r = 1; r <= 13; ++r) {
                const QString item = Resources::FaceItemName(r, s, z);
                const QImage face = Resources::Picture(item);
                ASSERT_FALSE(face.isNull()) << qPrintable(item);
                const QByteArray bytes(reinterpret_cast<const char*>(face.constBits()), face.sizeInBytes());
                seen.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
                // Red suits show strong red; black suits none.
                int red = 0;
                for (int y = 0; y < face.height(); ++y)
                    for (int x = 0; x < face.width(); ++x) {
                        const QRgb p = face.pixel(x, y);
                        if (qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80)
                            ++red;
                    }
                if (s == 2 || s == 3)
                    EXPECT_GT(red, 20) << qPrintable(item);
                else
                    EXPECT_EQ(red, 0) << qPrintable(item);
                EXPECT_LT(qAlpha(face.pixel(0, 0)), 16) << "rounded corner " << qPrintable(item);
                EXPECT_EQ(qAlpha(face.pixel(face.width() / 2, face.height() / 2)), 255);
            }
        EXPECT_EQ(seen.size(), 52) << "size code " << z;
    }
    Resources::ClearCache();
}

// artgen is run again into a temporary folder on the offscreen Qt platform, so it needs no
// display, and the wait is capped at two minutes. Every PNG it draws must match the built file
// byte for byte. The count of 2 * 251 checks that both scales of every picture were drawn.
TEST(Artwork, DrawingIsDeterministic)
{
    QTemporaryDir again;
    ASSERT_TRUE(again.isValid());
    QProcess artgen;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    artgen.setProcessEnvironment(environment);
    artgen.start(QStringLiteral(ARTGEN_PATH), {QStringLiteral("--out"), again.path()});
    ASSERT_TRUE(artgen.waitForFinished(120000));
    ASSERT_EQ(artgen.exitCode(), 0) << artgen.readAllStandardError().constData();
    const QStringList drawn = QDir(again.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    EXPECT_EQ(drawn.size(), 2 * 251);
    for (const QString& file : drawn) {
        QFile first(Folder().filePath(file)), second(QDir(again.path()).filePath(file));
        ASSERT_TRUE(first.open(QIODevice::ReadOnly)) << qPrintable(file);
        ASSERT_TRUE(second.open(QIODevice::ReadOnly)) << qPrintable(file);
        EXPECT_TRUE(first.readAll() == second.readAll()) << qPrintable(file);
    }
}

// Each text must be nonblank and must decode as UTF-8 without a replacement character.
// QString::fromUtf8 puts U+FFFD in place of invalid sequences, so its presence marks bytes that
// are not valid UTF-8, or a literal U+FFFD in the file.
TEST(Artwork, TextsAreUtf8)
{
    for (const QString& item : Resources::TextItemNames()) {
        QFile file(Folder().filePath(Resources::TextFileName(item)));
        // A file that cannot be opened is skipped here so it is not reported twice.
        if (!file.open(QIODevice::ReadOnly))
            continue; // reported by FolderHoldsExactlyTheCataloguesFiles
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.trimmed().isEmpty()) << qPrintable(item);
        EXPECT_FALSE(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter)) << qPrintable(item);
    }
}

} // namespace
