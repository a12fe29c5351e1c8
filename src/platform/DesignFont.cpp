/*
 * Builds fonts from the application font, and rewrites a text document's point sizes as pixel
 * sizes in place. The conversion gathers every block and fragment format that carries a point
 * size, then applies the converted formats through a single cursor.
 */
#include "platform/DesignFont.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace DesignFont {

// A size of 0 or below keeps the application font's size. Bold is always set, so false clears a
// bold application font.
QFont System(int size, bool bold)
{
    QFont font = QApplication::font();
    if (size > 0)
        font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

QFont SmallSystem(bool bold)
{
    QFont font = QApplication::font();
    // A point-sized font loses one point and a pixel-sized one loses one pixel. A size of 1 or
    // less stays as it is.
    if (font.pointSizeF() > 1)
        font.setPointSizeF(font.pointSizeF() - 1);
    else if (font.pixelSize() > 1)
        font.setPixelSize(font.pixelSize() - 1);
    font.setBold(bold);
    return font;
}

void PointsAsPixels(QTextDocument* document)
{
    if (!document)
        return;
    // Gathered first: changing a format can merge the fragments walked.
    struct Piece
    {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    std::vector<Piece> blocks; // the formats that size empty lines
    auto inPixels = [](QTextCharFormat format) {
        // Rounds to the nearest pixel: 10.5 points becomes 11 pixels.
        const int pixels = qRound(format.doubleProperty(QTextFormat::FontPointSize));
        format.clearProperty(QTextFormat::FontPointSize);
        format.setProperty(QTextFormat::FontPixelSize, pixels);
        return format;
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.charFormat().hasProperty(QTextFormat::FontPointSize))
            blocks.push_back({block.position(), 0, inPixels(block.charFormat())});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().hasProperty(QTextFormat::FontPointSize))
                pieces.push_back({fragment.position(), fragment.length(), inPixels(fragment.charFormat())});
        }
    }
    // Returns before any edit, so a document with no point sizes is left untouched.
    if (pieces.empty() && blocks.empty())
        return;
    QTextCursor cursor(document);
    // Groups every format change into one undo step.
    cursor.beginEditBlock();
    for (const Piece& block : blocks) {
        // Format changes do not alter the text's length, so the positions gathered earlier still
        // hold here.
        cursor.setPosition(block.position);
        cursor.setBlockCharFormat(block.format);
    }
    for (const Piece& piece : pieces) {
        cursor.setPosition(piece.position);
        // Selects exactly the gathered fragment, from its start to its length, before its
        // converted format replaces the old one.
        cursor.setPosition(piece.position + piece.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }
    cursor.endEditBlock();
}

} // namespace DesignFont
