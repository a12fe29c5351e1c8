#include "resources/Resources.h"

#include "resources/ItemNames.h"
#include "resources/OpaqueRows.h"
#include "resources/PictureMask.h"
#include "resources/PictureScale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace Resources {

namespace {

// The catalogue's state for the run. Items are asked for on the event-loop
// thread only, so nothing is locked.
struct Catalogue
{
    QString folderOverride;
    QHash<QString, QImage> pictures; // items that hold their picture
    // Pictures at other ratios, by ratio in hundredths and item name; the
    // cache keys of those with a mask, with their opaque rows once asked
    // for; and the items whose "@2x" picture could not be had at a ratio.
    QHash<QPair<int, QString>, QImage> ratioPictures;
    QSet<qint64> maskedRatioPictures;
    QHash<qint64, OpaqueRows> opaqueRows;
    QSet<QPair<int, QString>> doubleMissing;
    QHash<QString, QString> texts; // text items already asked for
    ReadObserver observer;
};

Catalogue& State()
{
    static Catalogue catalogue;
    return catalogue;
}

QString FilePath(const QString& fileName)
{
    return ResourceFolder() + QLatin1Char('/') + fileName;
}

// No picture when the file is missing or does not read as a PNG.
QImage ReadPicture(const QString& fileName)
{
    if (State().observer)
        State().observer(fileName);
    QFile file(FilePath(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QImage();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QImage();
    return QImage::fromData(bytes, "PNG");
}

// The whole file as UTF-8; empty when it cannot be opened or read whole.
QString ReadText(const QString& fileName)
{
    if (State().observer)
        State().observer(fileName);
    QFile file(FilePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

} // namespace

QString ResourceFolder()
{
    if (!State().folderOverride.isEmpty())
        return State().folderOverride;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
}

QImage Picture(const QString& name)
{
    Catalogue& state = State();
    const auto cached = state.pictures.constFind(name);
    if (cached != state.pictures.constEnd())
        return cached.value();

    const PictureItem* item = FindPictureItem(name);
    if (!item)
        return QImage();
    QImage picture = ReadPicture(item->fileBase + QStringLiteral(".png"));
    if (picture.isNull())
        return QImage();
    if (!item->mask.isEmpty()) {
        // A masked item never shows unshaped: without its mask it counts as
        // not read, and both are tried again at its next call.
        const QImage mask = Picture(item->mask);
        if (mask.isNull())
            return QImage();
        picture = ApplyMask(picture, mask);
    }
    state.pictures.insert(name, picture);
    return picture;
}

namespace {

// The "@2x" picture of an item, masked; null while it cannot be had.
QImage ReadDoublePicture(const PictureItem& item)
{
    QImage picture = ReadPicture(PictureFileName(item.name, 2));
    if (picture.isNull())
        return QImage();
    if (!item.mask.isEmpty()) {
        const QImage mask = Picture(item.mask, 2.0);
        if (mask.isNull() || mask.devicePixelRatio() != 2.0)
            return QImage();
        picture = ApplyMask(picture, mask);
    }
    picture.setDevicePixelRatio(2.0);
    return picture;
}

} // namespace

QImage Picture(const QString& name, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1.0 || qFuzzyCompare(devicePixelRatio, 1.0))
        return Picture(name);
    const bool twice = qFuzzyCompare(devicePixelRatio, 2.0);
    const QPair<int, QString> key(twice ? 200 : qRound(devicePixelRatio * 100), name);
    Catalogue& state = State();
    const auto cached = state.ratioPictures.constFind(key);
    if (cached != state.ratioPictures.constEnd())
        return cached.value();
    if (state.doubleMissing.contains(key))
        return Picture(name);

    const PictureItem* item = FindPictureItem(name);
    if (!item)
        return QImage();
    QImage picture = ReadDoublePicture(*item);
    if (picture.isNull()) {
        // Not looked for again at this ratio until the cache is cleared.
        state.doubleMissing.insert(key);
        return Picture(name);
    }
    if (!twice)
        picture = ScaleToRatio(picture, key.first / 100.0);
    state.ratioPictures.insert(key, picture);
    if (picture.format() == QImage::Format_ARGB32_Premultiplied)
        state.maskedRatioPictures.insert(picture.cacheKey());
    return picture;
}

const OpaqueRows* PictureOpaqueRows(const QImage& picture)
{
    Catalogue& state = State();
    const qint64 key = picture.cacheKey();
    auto found = state.opaqueRows.constFind(key);
    if (found == state.opaqueRows.constEnd()) {
        if (!state.maskedRatioPictures.contains(key))
            return nullptr;
        found = state.opaqueRows.insert(key, OpaqueRows::Of(picture));
    }
    return &found.value();
}

QSize LogicalSize(const QImage& picture)
{
    const qreal ratio = picture.devicePixelRatio();
    if (ratio == 1.0)
        return picture.size();
    return QSize(qRound(picture.width() / ratio), qRound(picture.height() / ratio));
}

QString Text(const QString& name)
{
    Catalogue& state = State();
    const auto cached = state.texts.constFind(name);
    if (cached != state.texts.constEnd())
        return cached.value();
    if (!IsTextItem(name))
        return QString();
    // Settled before the file is touched: whatever the read gives, the file
    // is not read again during the run.
    state.texts.insert(name, QString());
    const QString text = ReadText(TextFileName(name));
    state.texts.insert(name, text);
    return text;
}

void SetResourceFolder(const QString& folder)
{
    State().folderOverride = folder;
}

void ClearCache()
{
    State().pictures.clear();
    State().ratioPictures.clear();
    State().maskedRatioPictures.clear();
    State().opaqueRows.clear();
    State().doubleMissing.clear();
    State().texts.clear();
}

void SetReadObserver(ReadObserver observer)
{
    State().observer = std::move(observer);
}

int CachedPictureCount()
{
    return int(State().pictures.size() + State().ratioPictures.size());
}

qint64 CachedPictureBytes()
{
    qint64 bytes = 0;
    for (const QImage& picture : std::as_const(State().pictures))
        bytes += picture.sizeInBytes();
    for (const QImage& picture : std::as_const(State().ratioPictures))
        bytes += picture.sizeInBytes();
    return bytes;
}

} // namespace Resources
