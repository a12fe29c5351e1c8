#pragma once

// Card pictures for the benchmarks: the build's artwork when the resource
// folder holds it; otherwise plain pictures of the real sizes with rounded
// corners, so that a benchmark still runs (and still honours masks) without
// artwork.

#include "cards/CardPictures.h"
#include "resources/Resources.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>

namespace BenchPictures {

// The plain stand-in of the picture of that name.
inline QImage PlainPicture(const QString& name)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return *it;
    QSize size(110, 150);
    if (name.endsWith(QStringLiteral("_60")))
        size = QSize(60, 82);
    else if (name.endsWith(QStringLiteral("_80")))
        size = QSize(80, 109);
    if (name.startsWith(QStringLiteral("stackFullMarker")))
        size = QSize(24, 24);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // Rounded corners, so that the mask is really honoured.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor::fromHsv(int(qHash(name) % 360), 80, 240));
        p.setPen(Qt::black);
        p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    }
    cache.insert(name, picture);
    return picture;
}

// Uses the plain pictures when the resource folder has no artwork, and names
// the pictures used in the benchmark's context. True when there is artwork.
inline bool Install()
{
    const bool artwork = !Resources::Picture(QStringLiteral("cardMask_110")).isNull();
    if (!artwork)
        CardPictures::SetSource(PlainPicture);
    benchmark::AddCustomContext("pictures", artwork ? "resource folder" : "plain stand-ins");
    return artwork;
}

} // namespace BenchPictures
