#pragma once

// Pictures for card-model tests without artwork: while an object of this
// class lives, the card model takes its pictures from it instead of the
// resource catalogue. Card faces are opaque, one plain colour per card (so
// pixel checks can tell cards apart), in the card sizes of the three sets;
// backs are plain too; placeholder outlines are black (fully shown) 8-bit
// grey pictures of the card size; the stack-full marker is a small plain
// square. Names listed in `missing` give no picture, and every name asked
// for is recorded in `requested`. With `atTableRatio` set, every picture is
// made at the device pixel ratio the card model asks at (the table buffer's,
// CardPictures::PixelRatio()), as the catalogue's are; otherwise at ratio 1.
//
// Header only, so that any test program that links the card model can use
// it.

#include "cards/CardPictures.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QStringList>

class FakeCardPictures
{
public:
    FakeCardPictures()
    {
        CardPictures::SetSource([this](const QString& name) { return Make(name); });
    }
    ~FakeCardPictures() { CardPictures::SetSource({}); }

    FakeCardPictures(const FakeCardPictures&) = delete;
    FakeCardPictures& operator=(const FakeCardPictures&) = delete;

    // Card size in pixels of a size code (1 small, 2 medium, 3 large).
    static QSize CardSize(int size)
    {
        // clang-format off
        switch (size) {
        case 1: return QSize(60, 82);
        case 2: return QSize(80, 109);
        default: return QSize(110, 150);
        }
        // clang-format on
    }
    static constexpr int kMarkerSide = 20;

    // The plain colour of a card face item ("cardQH_80" and "cardQH" share it).
    static QColor FaceColor(int rank, int suit)
    {
        return QColor::fromRgb(20 + rank * 15, 40 + suit * 40, 200 - rank * 10);
    }
    static QColor BackColor() { return QColor(0x30, 0x30, 0xa0); }
    static QColor MarkerColor() { return QColor(0xff, 0x00, 0xff); }

    QStringList requested;
    QSet<QString> missing;
    bool atTableRatio = false;

private:
    static int SizeOfSuffix(const QString& name)
    {
        if (name.endsWith(QStringLiteral("_60")))
            return 1;
        if (name.endsWith(QStringLiteral("_80")))
            return 2;
        return 3;
    }

    QImage Make(const QString& name)
    {
        requested << name;
        if (missing.contains(name))
            return QImage();
        const qreal ratio = atTableRatio ? CardPictures::PixelRatio() : 1.0;
        const QString key = name + QLatin1Char('@') + QString::number(ratio);
        auto it = mCache.find(key);
        if (it != mCache.end())
            return *it;
        QImage picture = Draw(name);
        if (ratio != 1.0 && !picture.isNull()) {
            picture = picture.scaled(qRound(picture.width() * ratio), qRound(picture.height() * ratio));
            picture.setDevicePixelRatio(ratio);
        }
        mCache.insert(key, picture);
        return picture;
    }

    static QImage Plain(QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }

    static QImage Draw(const QString& name)
    {
        const QSize card = CardSize(SizeOfSuffix(name));
        static const QRegularExpression face(QStringLiteral("^card(A|[2-9]|10|J|Q|K)([CDHS])(_60|_80)?$"));
        const QRegularExpressionMatch m = face.match(name);
        if (m.hasMatch()) {
            static const QString ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
            int rank = 0;
            for (int r = 0; r < 13; ++r)
                if (ranks[r] == m.captured(1))
                    rank = r + 1;
            const int suit = QStringLiteral("CDHS").indexOf(m.captured(2)) + 1;
            return Plain(card, FaceColor(rank, suit));
        }
        if (name.startsWith(QStringLiteral("cardBack_")))
            return Plain(card, BackColor());
        if (name.startsWith(QStringLiteral("placeholder"))) {
            QImage outline(card, QImage::Format_Grayscale8);
            outline.fill(Qt::black);
            return outline;
        }
        if (name.startsWith(QStringLiteral("stackFullMarker")))
            return Plain(QSize(kMarkerSide, kMarkerSide), MarkerColor());
        if (name.startsWith(QStringLiteral("cardMask_"))) {
            QImage mask(card, QImage::Format_Grayscale8);
            mask.fill(Qt::black);
            return mask;
        }
        return QImage();
    }

    QHash<QString, QImage> mCache;
};
