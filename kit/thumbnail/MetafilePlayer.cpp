/*
 * Turns metafile records into QPainter calls. ForEachRecord walks the bytes for two consumers:
 * window(), which scans for the origin and extent, and Player, which draws. MetafilePlayer::play
 * scans first, because mapping needs a window before the first drawing record, then walks the same
 * bytes again. Player carries the current window, the current position and the table of created
 * pens and brushes from record to record, so records must be played in file order.
 */
#include "kit/thumbnail/MetafilePlayer.h"

#include "kit/thumbnail/ThumbnailPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>
#include <variant>
#include <vector>

namespace kit {

namespace {

// The records played.
enum : std::uint16_t {
    kEof = 0x0000,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kMoveTo = 0x0214,
    kLineTo = 0x0213,
    kPolyline = 0x0325,
    kPolygon = 0x0324,
    kPolyPolygon = 0x0538,
    kRectangle = 0x041B,
    kEllipse = 0x0418,
    kCreatePen = 0x02FA,
    kCreateBrush = 0x02FC,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kStretchDib = 0x0F43,
    kDibStretchBlt = 0x0B41,
};

// A metafile has no more objects than this at a time.
constexpr std::size_t kMaxObjects = 1024;

// One record: its function and its parameter words.
struct Record {
    // The parameters are a view into the metafile's bytes, so a record must not outlive them.
    std::uint16_t function = 0;
    QByteArrayView params;

    qsizetype words() const { return params.size() / 2; }
    // Reads a signed little-endian word: the bytes F6 FF give -10. The index is not checked here,
    // so callers compare words() first.
    int word(qsizetype i) const
    {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint8_t>(params[2 * i])
                                                                    | (static_cast<std::uint8_t>(params[2 * i + 1]) << 8)));
    }
    // Joins words i and i + 1, low word first. The casts to unsigned undo the sign extension of
    // word(); without them a low word of 0x80FF would set all the upper bits.
    std::uint32_t colour(qsizetype i) const
    {
        return static_cast<std::uint16_t>(word(i)) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(word(i + 1))) << 16);
    }
};

// Calls visit for every record after the header, in order; stops at the end record or at the first
// record that does not fit the bytes.
void ForEachRecord(QByteArrayView d, const std::function<bool(const Record&)>& visit)
{
    if (d.size() < 18)
        return;
    // The header states its own length in words: 9 gives 18 bytes. A smaller value is raised to
    // 18, so that records are not looked for inside the header.
    const qsizetype header = qsizetype(static_cast<std::uint8_t>(d[2]) | (static_cast<std::uint8_t>(d[3]) << 8)) * 2;
    qsizetype at = header >= 18 ? header : 18;
    // Six bytes are the least a record takes: four for its size and two for its function.
    while (at + 6 <= d.size()) {
        std::uint32_t words = 0;
        for (int i = 3; i >= 0; --i)
            words = (words << 8) | static_cast<std::uint8_t>(d[at + i]);
        const std::uint16_t function =
            static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at + 4]) | (static_cast<std::uint8_t>(d[at + 5]) << 8));
        // The size counts words and includes the three of size and function. Refusing less than 3
        // also guarantees that the walk moves on. Doubling in 64 bits matters: 0x80000000 words
        // would wrap to 0 in 32.
        if (words < 3 || qint64(words) * 2 > d.size() - at || function == kEof)
            return;
        // A record of 7 words hands over 14 - 6 = 8 bytes, which are four parameter words.
        if (!visit(Record{function, d.sliced(at + 6, qsizetype(words) * 2 - 6)}))
            return;
        at += qsizetype(words) * 2;
    }
}

// Red is in the lowest byte, so 0x000000FF is pure red; the top byte is ignored.
QColor ColourOf(std::uint32_t colourRef)
{
    return QColor(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF);
}

class Player {
public:
    // Sets a black one-pixel pen and a white brush, so shapes drawn before any selection still
    // show. This changes the painter, so the caller saves its state first.
    Player(QPainter& painter, const QRectF& target, const QRect& window) : m_painter(painter), m_target(target), m_window(window)
    {
        m_painter.setPen(QPen(Qt::black, 0));
        m_painter.setBrush(Qt::white);
    }

    // Plays one record. Most parameters are stored last to first, so y is word 0 and x word 1. A
    // record with too few words is skipped, and the walk goes on.
    bool play(const Record& r)
    {
        switch (r.function) {
        case kSetWindowOrg:
            // Moving the corner keeps the size, and setting the extent keeps the corner, so the
            // two records may come in either order.
            if (r.words() >= 2)
                m_window.moveTopLeft(QPoint(r.word(1), r.word(0)));
            break;
        case kSetWindowExt:
            if (r.words() >= 2)
                m_window.setSize(QSize(r.word(1), r.word(0)));
            break;
        case kMoveTo:
            if (r.words() >= 2)
                m_position = map(r.word(1), r.word(0));
            break;
        case kLineTo:
            if (r.words() >= 2) {
                // The end of the line becomes the current position, so successive line records
                // join up.
                const QPointF to = map(r.word(1), r.word(0));
                m_painter.drawLine(m_position, to);
                m_position = to;
            }
            break;
        case kPolyline:
        case kPolygon: {
            // Word 0 is the number of points; they follow from word 1 as x, y pairs, unlike the
            // reversed order elsewhere. A bad count gives an empty polygon, which draws nothing.
            const QPolygonF points = pointsOf(r, 1, r.words() >= 1 ? r.word(0) : 0);
            if (r.function == kPolyline)
                m_painter.drawPolyline(points);
            else
                m_painter.drawPolygon(points);
            break;
        }
        case kPolyPolygon:
            polyPolygon(r);
            break;
        case kRectangle:
        case kEllipse:
            if (r.words() >= 4) {
                // The words are bottom, right, top, left. A negative window extent swaps the
                // mapped corners, hence the normalizing below.
                const QRectF box(map(r.word(3), r.word(2)), map(r.word(1), r.word(0)));
                if (r.function == kRectangle)
                    m_painter.drawRect(box.normalized());
                else
                    m_painter.drawEllipse(box.normalized());
            }
            break;
        case kCreatePen:
            if (r.words() >= 5) {
                const int style = r.word(0) & 0x0F;
                // The colour takes words 3 and 4. Words 1 and 2 are not read: width 0 makes a pen
                // one pixel wide at any scale.
                QPen pen(ColourOf(r.colour(3)), 0);
                if (style == 5)   // null pen
                    pen = QPen(Qt::NoPen);
                addObject(pen);
            }
            break;
        case kCreateBrush:
            if (r.words() >= 3) {
                const int style = r.word(0);
                // Style 1 leaves shapes unfilled; any other style becomes a solid fill.
                addObject(style == 1 ? QBrush(Qt::NoBrush) : QBrush(ColourOf(r.colour(1))));
            }
            break;
        case kSelectObject:
            if (r.words() >= 1)
                select(static_cast<std::uint16_t>(r.word(0)));
            break;
        case kDeleteObject:
            // The slot is emptied, not erased, because erasing would shift the indices of the
            // objects after it.
            if (r.words() >= 1 && static_cast<std::uint16_t>(r.word(0)) < m_objects.size())
                m_objects[static_cast<std::uint16_t>(r.word(0))] = std::monostate();
            break;
        case kStretchDib:
            // The bitmap starts after 2 words of raster operation, 1 of colour usage and 8 of
            // rectangles: word 11, or 10 without the usage word.
            stretch(r, 11, true);
            break;
        case kDibStretchBlt:
            stretch(r, 10, false);
            break;
        default:
            break;
        }
        return true;
    }

private:
    using Object = std::variant<std::monostate, QPen, QBrush>;

    // Maps window units to the target. With a window of 1000 x 500 at 0, 0 and a target of 100 x
    // 50, the point 500, 250 lands on 50, 25. A negative extent mirrors its axis; a zero extent
    // gives scale 0 instead of a division by zero.
    QPointF map(int x, int y) const
    {
        const double sx = m_window.width() != 0 ? m_target.width() / m_window.width() : 0.0;
        const double sy = m_window.height() != 0 ? m_target.height() / m_window.height() : 0.0;
        return QPointF(m_target.left() + (x - m_window.left()) * sx, m_target.top() + (y - m_window.top()) * sy);
    }

    QPolygonF pointsOf(const Record& r, qsizetype first, qsizetype count) const
    {
        QPolygonF points;
        // Three points from word 1 need seven words in all. Counts above 32767 arrive negative and
        // are refused too.
        if (count <= 0 || first + 2 * count > r.words())
            return points;
        for (qsizetype i = 0; i < count; ++i)
            points << map(r.word(first + 2 * i), r.word(first + 2 * i + 1));
        return points;
    }

    // The words are the number of polygons, one point count for each, then the points. With counts
    // 3 and 4, the points start at word 3 and the second polygon's at word 9.
    void polyPolygon(const Record& r)
    {
        if (r.words() < 1)
            return;
        const qsizetype polygons = r.word(0);
        if (polygons <= 0 || 1 + polygons > r.words())
            return;
        QPainterPath path;
        // With this rule a polygon inside another becomes a hole.
        path.setFillRule(Qt::OddEvenFill);
        qsizetype at = 1 + polygons;
        for (qsizetype i = 0; i < polygons; ++i) {
            const QPolygonF points = pointsOf(r, at, r.word(1 + i));
            // After a bad count the next polygon's start is unknown, so the whole shape is
            // dropped.
            if (points.isEmpty())
                return;
            path.addPolygon(points);
            path.closeSubpath();
            at += 2 * qsizetype(r.word(1 + i));
        }
        m_painter.drawPath(path);
    }

    // Takes the lowest free slot, whose index select() and deletion use. With slots 0 to 2 filled
    // and 1 deleted, the next object goes into 1. Past the limit, objects are dropped.
    void addObject(const Object& object)
    {
        for (Object& slot : m_objects)
            if (std::holds_alternative<std::monostate>(slot)) {
                slot = object;
                return;
            }
        if (m_objects.size() < kMaxObjects)
            m_objects.push_back(object);
    }

    void select(std::size_t index)
    {
        // The index comes from the file. One that is out of range, or names an emptied slot,
        // leaves the current pen and brush as they are.
        if (index >= m_objects.size())
            return;
        if (const QPen* pen = std::get_if<QPen>(&m_objects[index]))
            m_painter.setPen(*pen);
        else if (const QBrush* brush = std::get_if<QBrush>(&m_objects[index]))
            m_painter.setBrush(*brush);
    }

    // A stretched bitmap: raster operation, (colour usage,) source height, width, y, x,
    // destination height, width, y, x, then the bitmap.
    void stretch(const Record& r, qsizetype bitmapWord, bool colourUsage)
    {
        // Passing this check also covers the reads below, since d + 7 is the word just before the
        // bitmap.
        if (r.words() <= bitmapWord)
            return;
        const qsizetype d = colourUsage ? 3 : 2;
        const QImage image = ThumbnailPicture::bitmapImage(r.params.sliced(bitmapWord * 2));
        if (image.isNull())
            return;
        // Both corners are mapped, rather than a corner and a size, so the window's origin and
        // scale apply to each.
        const QRectF destination(map(r.word(d + 7), r.word(d + 6)), map(r.word(d + 7) + r.word(d + 5), r.word(d + 6) + r.word(d + 4)));
        const QRectF source(r.word(d + 3), r.word(d + 2), r.word(d + 1), r.word(d));
        m_painter.drawImage(destination.normalized(), image, source);
    }

    QPainter& m_painter;
    QRectF m_target;
    QRect m_window;
    // Already mapped, so a later window record does not move it.
    QPointF m_position;
    std::vector<Object> m_objects;
};

} // namespace

// Later records override earlier ones, so the last origin and extent count. An origin without an
// extent gives an empty window.
QRect MetafilePlayer::window(QByteArrayView metafile)
{
    QRect window;
    bool sized = false;
    ForEachRecord(metafile, [&](const Record& r) {
        if (r.function == kSetWindowOrg && r.words() >= 2)
            window.moveTopLeft(QPoint(r.word(1), r.word(0)));
        else if (r.function == kSetWindowExt && r.words() >= 2) {
            window.setSize(QSize(r.word(1), r.word(0)));
            sized = true;
        }
        return true;
    });
    return sized && window.width() != 0 && window.height() != 0 ? window : QRect();
}

bool MetafilePlayer::play(QPainter& painter, QByteArrayView metafile, const QRectF& target, const QRect& bounds)
{
    const QRect own = window(metafile);
    // Non-empty bounds come before the metafile's own window. Either is just a start value: window
    // records replace it as they play.
    const QRect start = !bounds.isEmpty() ? bounds : own;
    // Compares with 0 instead of using isEmpty(), which would refuse the negative extents of
    // mirrored windows.
    if (start.width() == 0 || start.height() == 0 || target.isEmpty())
        return false;
    painter.save();
    // Intersecting keeps a clip the caller has already set.
    painter.setClipRect(target, Qt::IntersectClip);
    Player player(painter, target, start);
    ForEachRecord(metafile, [&](const Record& r) { return player.play(r); });
    painter.restore();
    return true;
}

} // namespace kit
