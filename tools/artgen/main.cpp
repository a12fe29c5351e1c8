// artgen: draws every picture of the resource folder, deterministically,
// with QPainter on off-screen images.
//
//   artgen --out <folder> [--icons <folder>] [--contact-sheet <file.png>]
//
// --out: the resource folder; receives exactly the catalogue's picture files
//        (PNG, same base names), each also drawn at twice the pixels for
//        high-density screens ("card_AC@2x.png" beside "card_AC.png"); other
//        .png files there are removed.
// --icons: receives the program's desktop icon as
//          hicolor/<n>x<n>/apps/com.corvane.quintell.png.
// --contact-sheet: also writes one review picture of everything, and one of
//        the "@2x" pictures beside it ("contact-sheet@2x.png").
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
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>

namespace {

class Writer
{
public:
    explicit Writer(const QString& folder) : mFolder(folder) {}

    bool Ok() const { return mOk; }
    const QSet<QString>& Written() const { return mWritten; }

    // The scale the following pictures are drawn at: 1, or 2 for the
    // "@2x" files.
    void SetScale(int scale) { mScale = scale; }
    int Scale() const { return mScale; }

    // Writes the picture of a catalogue item under the item's file name at
    // the current scale.
    void Item(const QString& item, const QImage& picture)
    {
        const QString file = Resources::PictureFileName(item, mScale);
        if (file.isEmpty()) {
            Fail(QStringLiteral("no picture item is named \"%1\"").arg(item));
            return;
        }
        if (picture.isNull()) {
            Fail(QStringLiteral("nothing drawn for %1").arg(file));
            return;
        }
        mWritten.insert(file);
        // Compressing the files is most of the work: it runs beside the
        // drawing, one file per task.
        const QString path = mFolder + QLatin1Char('/') + file;
        mSaving.start([this, path, picture] { Save(path, picture); });
    }

    // Waits until every picture given to Item is written.
    void Finish() { mSaving.waitForDone(); }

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
        writer.setQuality(0); // the smallest files
        if (!writer.write(picture))
            return Fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
        return true;
    }

    bool Fail(const QString& message)
    {
        QMutexLocker lock(&mFailing);
        std::fprintf(stderr, "artgen: %s\n", qPrintable(message));
        mOk = false;
        return false;
    }

private:
    QString mFolder;
    QSet<QString> mWritten;
    int mScale = 1;
    QThreadPool mSaving;
    QMutex mFailing;
    bool mOk = true;
};

// Every picture of the catalogue at the writer's scale.
void DrawCatalogue(Writer& out)
{
    const int x = out.Scale();
    for (int z = 1; z <= 3; ++z)
        out.Item(Resources::CardMaskItemName(z), CardFaces::CardMask(z, x));
    for (int z = 1; z <= 3; ++z)
        for (int s = 1; s <= 4; ++s)
            for (int r = 1; r <= 13; ++r)
                out.Preloaded(Resources::FaceItemName(r, s, z), CardFaces::Face(r, s, z, x));
    for (int b = 0; b <= 3; ++b)
        for (int z = 1; z <= 3; ++z)
            out.Preloaded(Resources::BackItemName(b, z), CardBacks::Back(b, z, x));
    for (int z = 1; z <= 3; ++z)
        out.Masked(Resources::StackFullMarkerItemName(z), CardBacks::StackFullMarker(z, x), true);
    for (int z = 1; z <= 3; ++z)
        for (int k = 0; k <= 17; ++k)
            out.Item(Resources::PlaceholderItemName(k, z), Placeholders::Placeholder(k, z, x));
    for (const char* icon : {"gameicon", "newicon", "cardsmallicon", "cardmediumicon", "cardlargeicon", "undoicon",
                             "autoplayicon", "rulesicon"})
        out.Masked(QString::fromLatin1(icon), InterfaceArt::ToolbarIcon(QString::fromLatin1(icon), x));
    out.Masked(QStringLiteral("icon60shadow"), InterfaceArt::FinderIcon(x));
    out.Item(QStringLiteral("about"), InterfaceArt::About(x));
    out.Item(QStringLiteral("ui_statusbar_long"), InterfaceArt::StatusBar(x));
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
    for (int scale : {1, 2}) {
        out.SetScale(scale);
        DrawCatalogue(out);
    }
    out.Finish();

    // The folder holds exactly the catalogue's pictures, at both scales.
    QSet<QString> expected;
    for (const Resources::PictureItem& item : Resources::PictureItems())
        for (int scale : {1, 2})
            expected.insert(Resources::PictureFileName(item.name, scale));
    if (out.Written() != expected)
        out.Fail(
            QStringLiteral("drew %1 pictures, the catalogue has %2").arg(out.Written().size()).arg(expected.size()));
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
    if (!sheetFile.isEmpty()) {
        out.Save(sheetFile, ContactSheet::Make(outFolder));
        // The "@2x" pictures on a sheet of their own beside it.
        QString doubleSheet = sheetFile;
        doubleSheet.insert(doubleSheet.endsWith(QLatin1String(".png")) ? doubleSheet.size() - 4 : doubleSheet.size(),
                           QStringLiteral("@2x"));
        out.Save(doubleSheet, ContactSheet::Make(outFolder, 2));
    }
    return out.Ok() ? 0 : 1;
}
