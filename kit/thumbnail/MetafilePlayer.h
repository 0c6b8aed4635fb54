#pragma once
// Plays the records of a Windows metafile onto a QPainter, as far as drawing previews use them:
// the window (origin and extent), pens and brushes (created, selected, deleted), moves and lines,
// polylines, polygons, poly-polygons, rectangles, ellipses and stretched device-independent
// bitmaps. Other records are skipped. Every record's size and every count are checked against the
// bytes; playing stops at the first record that does not fit.
#include <QByteArrayView>
#include <QRect>
#include <QRectF>

class QPainter;

namespace kit {

class MetafilePlayer {
public:
    // The window the metafile sets (origin and extent of its records); empty when it sets none.
    static QRect window(QByteArrayView metafile);
    // Plays the metafile (its own bytes, placeable header left off) into target, its window (or,
    // when it sets none, the given bounds) filling it. False when there is no window to map.
    static bool play(QPainter& painter, QByteArrayView metafile, const QRectF& target, const QRect& bounds = QRect());
};

} // namespace kit
