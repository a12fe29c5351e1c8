// artgen: draws every picture of the resource folder, deterministically,
// with QPainter on off-screen images.
//
//   artgen --out <folder> [--icons <folder>] [--contact-sheet <file.png>]
//
// --out: the resource folder; receives exactly the catalogue's picture files
//        (PNG, same base names); other .png files there are removed.
// --icons: receives the program's desktop icon as
//          hicolor/<n>x<n>/apps/com.corvane.quintell.png.
// --contact-sheet: also writes one review picture of everything.
#include "Art.h"
#include "CardBacks.h"
#include "CardFaces.h"
#include "ContactSheet.h"
#include "InterfaceArt.h"
#include "Placeholders.h"

#include "resources/ItemNames.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class Writer
{
public:
    explicit Writer(const QString& folder) : mFolder(folder) {}

    bool Ok() const { return mOk; }
    const QSet<QString>& Written() const { return mWritten; }

    // Writes the picture of a catalogue item under the item's file name.
    void Item(const QString& item, const QImage& picture)
    {
        const QString file = Resources::PictureFileName(item);
        if (file.isEmpty()) {
            Fail(QStringLiteral("no picture item is named \"%1\"").arg(item));
            return;
        }
        if (!Save(mFolder + QLatin1Char('/') + file, picture))
            return;
        mWritten.insert(file);
    }

    // Writes a picture that start-up reads: with 256 colours at most.
    void Preloaded(const QString& item, const QImage& picture) { Item(item, Art::Indexed(picture)); }

    // Writes a transparent drawing as a masked item and its mask item.
    void Masked(const QString& item, const QImage& drawing, bool preloaded = false)
    {
        const Resources::PictureItem* found = Resources::FindPictureItem(item);
        if (!found || found->mask.isEmpty()) {
            Fail(QStringLiteral("\"%1\" is no masked picture item").arg(item));
            return;
        }
        const QImage colour = Art::ColourOf(drawing);
        Item(item, preloaded ? Art::Indexed(colour) : colour);
        Item(found->mask, Art::MaskOf(drawing));
    }

    bool Save(const QString& path, const QImage& picture)
    {
        if (picture.isNull())
            return Fail(QStringLiteral("nothing drawn for %1").arg(path));
        QImageWriter writer(path, "png");
        writer.setQuality(0);  // the smallest files
        if (!writer.write(picture))
            return Fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
        return true;
    }

    bool Fail(const QString& message)
    {
        std::fprintf(stderr, "artgen: %s\n", qPrintable(message));
        mOk = false;
        return false;
    }

private:
    QString mFolder;
    QSet<QString> mWritten;
    bool mOk = true;
};

void DrawCatalogue(Writer& out)
{
    for (int z = 1; z <= 3; ++z)
        out.Item(Resources::CardMaskItemName(z), CardFaces::CardMask(z));
    for (int z = 1; z <= 3; ++z)
        for (int s = 1; s <= 4; ++s)
            for (int r = 1; r <= 13; ++r)
                out.Preloaded(Resources::FaceItemName(r, s, z), CardFaces::Face(r, s, z));
    for (int b = 0; b <= 3; ++b)
        for (int z = 1; z <= 3; ++z)
            out.Preloaded(Resources::BackItemName(b, z), CardBacks::Back(b, z));
    for (int z = 1; z <= 3; ++z)
        out.Masked(Resources::StackFullMarkerItemName(z), CardBacks::StackFullMarker(z), true);
    for (int z = 1; z <= 3; ++z)
        for (int k = 0; k <= 17; ++k)
            out.Item(Resources::PlaceholderItemName(k, z), Placeholders::Placeholder(k, z));
    for (const char* icon : {"gameicon", "newicon", "cardsmallicon", "cardmediumicon", "cardlargeicon",
                             "undoicon", "autoplayicon", "rulesicon"})
        out.Masked(QString::fromLatin1(icon), InterfaceArt::ToolbarIcon(QString::fromLatin1(icon)));
    out.Masked(QStringLiteral("icon60shadow"), InterfaceArt::FinderIcon());
    out.Item(QStringLiteral("about"), InterfaceArt::About());
    out.Item(QStringLiteral("ui_statusbar_long"), InterfaceArt::StatusBar());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Build machines often have no session: a private runtime folder keeps
    // Qt from warning about it.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QGuiApplication application(argc, argv);

    QString outFolder, iconFolder, sheetFile;
    const QStringList args = application.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--out"))
            outFolder = args[i + 1];
        else if (args[i] == QLatin1String("--icons"))
            iconFolder = args[i + 1];
        else if (args[i] == QLatin1String("--contact-sheet"))
            sheetFile = args[i + 1];
    }
    if (outFolder.isEmpty()) {
        std::fprintf(stderr, "usage: artgen --out <folder> [--icons <folder>] [--contact-sheet <file.png>]\n");
        return 2;
    }
    if (!Art::LoadFonts())
        return 1;
    if (!QDir().mkpath(outFolder)) {
        std::fprintf(stderr, "artgen: cannot make %s\n", qPrintable(outFolder));
        return 1;
    }

    Writer out(outFolder);
    DrawCatalogue(out);

    // The folder holds exactly the catalogue's pictures.
    QSet<QString> expected;
    for (const Resources::PictureItem& item : Resources::PictureItems())
        expected.insert(item.fileBase + QStringLiteral(".png"));
    if (out.Written() != expected)
        out.Fail(QStringLiteral("drew %1 pictures, the catalogue has %2")
                     .arg(out.Written().size())
                     .arg(expected.size()));
    QDir folder(outFolder);
    for (const QString& file : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        if (!expected.contains(file))
            folder.remove(file);

    if (!iconFolder.isEmpty()) {
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(iconFolder).arg(size);
            QDir().mkpath(dir);
            out.Save(dir + QStringLiteral("/com.corvane.quintell.png"), InterfaceArt::AppIcon(size));
        }
    }
    if (!sheetFile.isEmpty())
        out.Save(sheetFile, ContactSheet::Make(outFolder));
    return out.Ok() ? 0 : 1;
}
