#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSize>

// The measures of a card of each size code (1 small 60×82, 2 medium 80×109,
// 3 large 110×150): outline, corner index, pip grid, court frame.
struct CardGeometry
{
    int width;
    int height;
    qreal radius;       // rounded corner, within the card model's corner allowance
    qreal indexCentreX; // centre of the corner index column
    qreal rankTop;      // top of the rank in the corner index
    qreal rankCap;      // cap height of the rank
    qreal indexGap;     // between rank and suit
    qreal indexSuit;    // height of the suit under the rank
    qreal pip;          // height of a pip
    qreal columns[3];   // pip centres, left, centre, right
    qreal rowTop;       // centre of the top pip row
    qreal rowBottom;    // centre of the bottom pip row
    qreal ace;          // height of an ace's single suit
    QRectF court;       // the frame of jacks, queens and kings
    qreal line;         // width of the thin lines
    qreal tenSqueeze;   // how much the "10" of the index is narrowed

    QSize Size() const { return QSize(width, height); }
    // The card's outline, the whole picture with rounded corners.
    QPainterPath Outline(qreal inset = 0) const;
};

// The geometry of size code 1, 2 or 3.
const CardGeometry& Geometry(int sizeCode);
