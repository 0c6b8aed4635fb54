/*
 * Turns the bytes of a compiled shape font into a table of programs, and runs one program at a
 * time into strokes. fromBytes picks a reader by the header text; the reader files definitions by
 * number through addShape and hands the font's own entry to readFontInfo. Later, shape() builds a
 * fresh ShxInterpreter, calls run() and then take(), which must come last because it closes the
 * open stroke. Position, pen, scale and stack belong to the interpreter, so a sub-shape carries on
 * from where its caller stands and leaves its changes behind.
 */
#include "kit/fonts/ShxFont.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kOctant = kPi / 4;

// The beginnings of the three kinds; the header line ends with CR LF and the byte 0x1A.
struct Magic {
    const char* text;
    ShxFont::Kind kind;
};
// No text is the beginning of another, so at most one entry matches and the order is free.
constexpr Magic kMagics[] = {
    {"AutoCAD-86 shapes 1.0", ShxFont::Kind::Shapes},
    {"AutoCAD-86 shapes 1.1", ShxFont::Kind::Shapes},
    {"AutoCAD-86 unifont 1.0", ShxFont::Kind::Unifont},
    {"AutoCAD-86 bigfont 1.0", ShxFont::Kind::BigFont},
};

// The sixteen directions of a vector byte: east, then counter-clockwise in steps of half a
// unit along the square's edge.
constexpr double kDirections[16][2] = {
    {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {-0.5, 1}, {-1, 1}, {-1, 0.5},
    {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
};

// Limits of one character's program, against fonts made to hang or to exhaust memory.
constexpr int kMaxSteps = 20000;
// Counted over the whole character, sub-shapes included. Passing it sets m_full, which run() looks
// at between commands.
constexpr std::size_t kMaxPoints = 50000;
// The character itself runs at depth 0, so nine levels run in all.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxStack = 16;
constexpr double kMaxScale = 1e6;
constexpr double kMinScale = 1e-6;
// Arcs are drawn with chords of at most this angle.
constexpr double kArcStep = kPi / 24;

// Low byte first: the bytes D0 D6 give 0xD6D0. The casts to uint8_t keep a byte of 0x80 or more
// from being sign-extended where char is signed. The caller has to check with Fits that both bytes
// exist.
std::uint16_t U16(QByteArrayView d, qsizetype at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at]) | (static_cast<std::uint8_t>(d[at + 1]) << 8));
}

std::uint32_t U32(QByteArrayView d, qsizetype at)
{
    return static_cast<std::uint32_t>(U16(d, at)) | (static_cast<std::uint32_t>(U16(d, at + 2)) << 16);
}

// Subtracts instead of computing at + size, which could overflow for a large offset. The test at
// <= d.size() must come first to keep the difference from going negative.
bool Fits(QByteArrayView d, qsizetype at, qsizetype size)
{
    return at >= 0 && size >= 0 && at <= d.size() && size <= d.size() - at;
}

} // namespace

// Runs shape programs of one font into strokes.
class ShxInterpreter {
public:
    ShxInterpreter(const ShxFont& font, bool vertical) : m_font(font), m_vertical(vertical) {}

    // Runs one program from its start, and is called again by subShape for nested ones. Only
    // m_program and m_at are set here; everything else carries over, and m_steps keeps counting,
    // so nesting gains no extra steps. A number the font lacks, or too deep a call, returns before
    // any state changes.
    void run(std::uint32_t number, int depth)
    {
        const auto found = m_font.m_shapes.constFind(number);
        if (found == m_font.m_shapes.constEnd() || depth > kMaxDepth)
            return;
        const QByteArray& program = found.value();
        m_program = program;
        m_at = 0;
        while (m_at < m_program.size() && m_steps < kMaxSteps && !m_full) {
            ++m_steps;
            const bool skip = m_skipNext;
            // Cleared before the command runs, because command 14 may set it anew for the command
            // that follows.
            m_skipNext = false;
            if (!step(skip, depth))
                break;
        }
    }

    ShxFont::Glyph take()
    {
        // A program usually ends with the pen still down; without this its last stroke would be
        // lost.
        endStroke();
        ShxFont::Glyph g;
        g.strokes = std::move(m_strokes);
        g.advance = m_pos;
        return g;
    }

private:
    bool next(std::uint8_t& byte)
    {
        if (m_at >= m_program.size())
            return false;
        byte = static_cast<std::uint8_t>(m_program[m_at++]);
        return true;
    }
    bool nextSigned(int& value)
    {
        std::uint8_t b = 0;
        if (!next(b))
            return false;
        value = static_cast<std::int8_t>(b);
        return true;
    }

    // One command; false at the end of the shape or of its bytes.
    bool step(bool skip, int depth)
    {
        std::uint8_t code = 0;
        if (!next(code))
            return false;
        // A nonzero high half makes the byte a vector: length in the high four bits, direction in
        // the low four. 0x84 is length 8 in direction 4, so (0, 8) at scale 1. Diagonals are not
        // normalised: 0x22 moves by (2, 2).
        if (code >> 4) {
            const double length = (code >> 4) * m_scale;
            const auto& d = kDirections[code & 0x0F];
            move(QPointF(d[0] * length, d[1] * length), skip);
            return true;
        }
        switch (code) {
        // Ends the shape even when the command is marked to be skipped.
        case 0:
            return false;
        case 1:
            if (!skip)
                m_penDown = true;
            return true;
        // The open stroke is closed here, so that drawing after the next pen-down starts a new one
        // instead of joining across the gap.
        case 2:
            if (!skip) {
                m_penDown = false;
                endStroke();
            }
            return true;
        // The operand is read even when the command is skipped, as in the cases below; otherwise
        // it would be taken for the next command. A factor of 0 leaves the scale alone, which also
        // avoids dividing by zero.
        case 3:
        case 4: {
            std::uint8_t factor = 0;
            if (!next(factor))
                return false;
            if (!skip && factor != 0) {
                const double scaled = code == 3 ? m_scale / factor : m_scale * factor;
                m_scale = std::clamp(scaled, kMinScale, kMaxScale);
            }
            return true;
        }
        // A push onto a full stack is dropped and a pop from an empty one does nothing; the
        // program goes on in both cases.
        case 5:
            if (!skip && m_stack.size() < kMaxStack)
                m_stack.push_back(m_pos);
            return true;
        case 6:
            if (!skip && !m_stack.empty()) {
                // The pen is about to jump. Left open, the stroke would be joined from its old end
                // to the first point drawn after the jump.
                endStroke();
                m_pos = m_stack.back();
                m_stack.pop_back();
            }
            return true;
        case 7:
            return subShape(skip, depth);
        case 8: {
            int dx = 0, dy = 0;
            if (!nextSigned(dx) || !nextSigned(dy))
                return false;
            move(QPointF(dx * m_scale, dy * m_scale), skip);
            return true;
        }
        case 9:
            while (true) {
                int dx = 0, dy = 0;
                if (!nextSigned(dx) || !nextSigned(dy))
                    return false;
                if (dx == 0 && dy == 0)
                    return true;
                move(QPointF(dx * m_scale, dy * m_scale), skip);
            }
        case 10: {
            std::uint8_t radius = 0;
            int sc = 0;
            if (!next(radius) || !nextSigned(sc))
                return false;
            octantArc(radius * m_scale, sc, 0, 0, skip);
            return true;
        }
        // The radius takes two bytes, high byte first, unlike the little-endian numbers of the
        // file's tables: 1 and 44 give 300.
        case 11: {
            std::uint8_t startOffset = 0, endOffset = 0, high = 0, low = 0;
            int sc = 0;
            if (!next(startOffset) || !next(endOffset) || !next(high) || !next(low) || !nextSigned(sc))
                return false;
            octantArc((high * 256 + low) * m_scale, sc, startOffset, endOffset, skip);
            return true;
        }
        case 12: {
            int dx = 0, dy = 0, bulge = 0;
            if (!nextSigned(dx) || !nextSigned(dy) || !nextSigned(bulge))
                return false;
            bulgeArc(QPointF(dx * m_scale, dy * m_scale), bulge, skip);
            return true;
        }
        case 13:
            while (true) {
                int dx = 0, dy = 0, bulge = 0;
                if (!nextSigned(dx) || !nextSigned(dy))
                    return false;
                // Tested before the bulge is read, because the closing (0,0) pair has no bulge
                // byte after it.
                if (dx == 0 && dy == 0)
                    return true;
                if (!nextSigned(bulge))
                    return false;
                bulgeArc(QPointF(dx * m_scale, dy * m_scale), bulge, skip);
            }
        case 14:
            // The next command belongs to vertical text only.
            if (!m_vertical)
                m_skipNext = true;
            return true;
        // Only code 15 gets here. It is passed over as a command without operands.
        default:
            return true;
        }
    }

    // The length of the operand depends on the font's kind: one byte for Shapes, two with the high
    // byte first for Unifont, and for BigFont either two or, after a leading 0, seven. So 7, 0,
    // 0xD6, 0xD0 and four more bytes call shape 0xD6D0. All of them are consumed before the skip
    // test, to keep m_at on a command boundary.
    bool subShape(bool skip, int depth)
    {
        std::uint8_t first = 0;
        if (!next(first))
            return false;
        std::uint32_t number = first;
        if (m_font.m_kind != ShxFont::Kind::Shapes) {
            std::uint8_t second = 0;
            if (!next(second))
                return false;
            number = (static_cast<std::uint32_t>(first) << 8) | second;
            if (m_font.m_kind == ShxFont::Kind::BigFont && first == 0) {
                // The extended form: a shape number of two bytes, then its place and size in the
                // character cell, which this reader does not lay out.
                std::uint8_t hi = second, lo = 0, ignored = 0;
                if (!next(lo))
                    return false;
                number = (static_cast<std::uint32_t>(hi) << 8) | lo;
                for (int i = 0; i < 4; ++i)
                    if (!next(ignored))
                        return false;
            }
        }
        if (skip || number == 0)
            return true;
        // run() overwrites the program and the read position, so the caller's are put back
        // afterwards. Position, pen state, scale and stack are deliberately not restored: a
        // sub-shape that halves the scale leaves it halved.
        const QByteArray saved = m_program;
        const qsizetype savedAt = m_at;
        run(number, depth + 1);
        m_program = saved;
        m_at = savedAt;
        return true;
    }

    void move(const QPointF& delta, bool skip)
    {
        if (skip || !std::isfinite(delta.x()) || !std::isfinite(delta.y()))
            return;
        const QPointF to = m_pos + delta;
        // lineTo must run before m_pos changes, since it takes the old position as the start of a
        // new stroke.
        if (m_penDown)
            lineTo(to);
        m_pos = to;
    }

    void lineTo(const QPointF& to)
    {
        // A stroke gets its first point only when something is drawn, so pen-down commands and
        // moves with the pen up leave no single points behind.
        if (m_current.empty())
            m_current.push_back(m_pos);
        m_current.push_back(to);
        if (++m_points > kMaxPoints)
            m_full = true;
    }

    void endStroke()
    {
        if (m_current.size() >= 2)
            m_strokes.push_back(std::move(m_current));
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
        // next stroke.
        m_current.clear();
    }

    // An arc through whole octants, or (with offsets) through parts of its first and last octant;
    // the pen stands at the arc's start.
    void octantArc(double radius, int sc, int startOffset, int endOffset, bool skip)
    {
        if (skip)
            return;
        // The sign of sc gives the turning direction, bits 4 to 6 of its magnitude the starting
        // octant and the low three bits the number of octants, 0 meaning all eight. 0x12 runs from
        // 45 to 135 degrees; -0x12 runs clockwise from 45 to -45.
        const bool clockwise = sc < 0;
        const int magnitude = std::abs(sc);
        const int startOctant = (magnitude >> 4) & 7;
        int count = magnitude & 7;
        if (count == 0)
            count = 8;
        // Offsets are in 256ths of an octant, measured along the turning direction. With sc 0x12,
        // startOffset 128 and endOffset 64, the arc goes from 1.5 octants (67.5 degrees) to 2.25
        // octants (101.25 degrees). An endOffset of 0 means that the last octant is drawn whole.
        const double dir = clockwise ? -1.0 : 1.0;
        const double start = (startOctant + dir * startOffset / 256.0) * kOctant;
        double end = (startOctant + dir * count) * kOctant;
        if (endOffset != 0)
            end = (startOctant + dir * (count - 1) + dir * endOffset / 256.0) * kOctant;
        const QPointF centre = m_pos - QPointF(radius * std::cos(start), radius * std::sin(start));
        arcFrom(centre, radius, start, end - start);
    }

    void bulgeArc(const QPointF& chord, int bulgeByte, bool skip)
    {
        if (skip)
            return;
        // The byte -128 is treated as -127, so the bulge stays within -1 to 1 and the arc within a
        // half circle.
        const double bulge = std::clamp(bulgeByte, -127, 127) / 127.0;
        const double length = std::hypot(chord.x(), chord.y());
        // A straight piece has no finite radius and an empty chord no direction; both would divide
        // by zero below.
        if (bulge == 0 || length == 0) {
            move(chord, false);
            return;
        }
        // The bulge is the tangent of a quarter of the swept angle. For a chord of 6 and a byte of
        // 127 the sweep is pi, the radius 6 / 2 = 3 and the centre lies on the chord's middle.
        const double sweep = 4 * std::atan(bulge);
        const double radius = length / (2 * std::sin(std::fabs(sweep) / 2));
        // The centre lies off the chord's middle, to the left for a counter-clockwise arc.
        const QPointF middle = m_pos + chord / 2;
        const QPointF left(-chord.y() / length, chord.x() / length);
        // For a half circle the difference is 0 and rounding may push it just below, hence the
        // max.
        const double offset = std::sqrt(std::max(0.0, radius * radius - length * length / 4));
        const bool small = std::fabs(sweep) <= kPi;
        const double side = (sweep > 0) == small ? 1.0 : -1.0;
        const QPointF centre = middle + left * (offset * side);
        const double start = std::atan2(m_pos.y() - centre.y(), m_pos.x() - centre.x());
        // Computed before arcFrom, which moves m_pos along the arc.
        const QPointF to = m_pos + chord;
        arcFrom(centre, radius, start, sweep);
        m_pos = to;   // exactly at the chord's end, whatever the rounding of the arc
    }

    void arcFrom(const QPointF& centre, double radius, double start, double sweep)
    {
        if (!std::isfinite(radius) || !std::isfinite(sweep) || !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
            return;
        // A half circle takes about 24 chords. At least one is made, so that even a tiny arc
        // reaches its end.
        const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kArcStep)), 1, 64);
        // Starts at 1 because the pen already stands at the arc's start, which lineTo adds if the
        // stroke is new. With the pen up the position still travels to the end.
        for (int i = 1; i <= steps; ++i) {
            const double a = start + sweep * i / steps;
            const QPointF p = centre + QPointF(radius * std::cos(a), radius * std::sin(a));
            if (m_penDown)
                lineTo(p);
            m_pos = p;
        }
    }

    // Held by reference, so the font must outlive the interpreter.
    const ShxFont& m_font;
    const bool m_vertical;
    QByteArray m_program;
    qsizetype m_at = 0;
    QPointF m_pos;
    // Shapes start with the pen down: a program may draw without a pen-down command first.
    bool m_penDown = true;
    bool m_skipNext = false;
    bool m_full = false;
    double m_scale = 1.0;
    int m_steps = 0;
    std::size_t m_points = 0;
    std::vector<QPointF> m_stack;
    std::vector<QPointF> m_current;
    std::vector<std::vector<QPointF>> m_strokes;
};

bool ShxFont::looksLikeShx(QByteArrayView head)
{
    return std::any_of(std::begin(kMagics), std::end(kMagics),
                       [&](const Magic& m) { return head.startsWith(QByteArrayView(m.text)); });
}

std::shared_ptr<const ShxFont> ShxFont::fromFile(const QString& path)
{
    QFile file(path);
    // The size is tested before reading, so that an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return nullptr;
    return fromBytes(file.readAll());
}

std::shared_ptr<const ShxFont> ShxFont::fromBytes(QByteArrayView data)
{
    if (data.size() > kMaxFileSize)
        return nullptr;
    for (const Magic& magic : kMagics) {
        const QByteArrayView text(magic.text);
        if (!data.startsWith(text))
            continue;
        // The header line ends at the byte 0x1A.
        const qsizetype end = data.indexOf('\x1A', text.size());
        // With CR LF the byte stands two places after the text: for a text of 21 characters at 23,
        // and the data starts at 24. Up to four bytes in between are accepted.
        if (end < 0 || end > text.size() + 4)
            return nullptr;
        auto font = std::make_shared<ShxFont>();
        font->m_kind = magic.kind;
        const qsizetype at = end + 1;
        bool ok = false;
        switch (magic.kind) {
        case Kind::Shapes: ok = font->readShapes(data, at); break;
        case Kind::Unifont: ok = font->readUnifont(data, at); break;
        case Kind::BigFont: ok = font->readBigFont(data, at); break;
        }
        return ok ? font : nullptr;
    }
    return nullptr;
}

// The program is copied, so the font does not depend on the bytes it was read from. A number that
// occurs twice keeps the later definition.
void ShxFont::addShape(std::uint32_t number, QByteArrayView definition)
{
    // A definition starts with the shape's name and its NUL; a definition without one is all
    // program.
    const qsizetype nul = definition.indexOf('\0');
    const QByteArrayView program = nul >= 0 ? definition.sliced(nul + 1) : definition;
    m_shapes.insert(number, program.toByteArray());
}

// Each measure is optional: a short entry leaves the remaining ones at 0. Without a NUL there is
// no name and the measures start at the first byte.
void ShxFont::readFontInfo(QByteArrayView definition, bool named)
{
    QByteArrayView measures = definition;
    if (named) {
        const qsizetype nul = definition.indexOf('\0');
        if (nul >= 0) {
            m_name = QString::fromLatin1(definition.first(nul));
            measures = definition.sliced(nul + 1);
        }
    }
    if (measures.size() >= 1)
        m_above = static_cast<std::uint8_t>(measures[0]);
    if (measures.size() >= 2)
        m_below = static_cast<std::uint8_t>(measures[1]);
    if (measures.size() >= 3)
        m_modes = static_cast<std::uint8_t>(measures[2]);
}

bool ShxFont::readShapes(QByteArrayView d, qsizetype at)
{
    // First and last number, the count, then number and size of each definition; the
    // definitions follow in the same order.
    if (!Fits(d, at, 6))
        return false;
    const int count = U16(d, at + 4);
    qsizetype index = at + 6;
    qsizetype body = index + static_cast<qsizetype>(count) * 4;
    if (!Fits(d, index, static_cast<qsizetype>(count) * 4))
        return false;
    for (int i = 0; i < count; ++i, index += 4) {
        const std::uint16_t number = U16(d, index);
        const std::uint16_t size = U16(d, index + 2);
        // Each body's place is the sum of the sizes before it, so nothing after a bad one can be
        // located.
        if (!Fits(d, body, size))
            break;   // a truncated file keeps the shapes before the cut
        const QByteArrayView definition = d.sliced(body, size);
        if (number == 0)
            readFontInfo(definition, true);
        else
            addShape(number, definition);
        body += size;
    }
    return true;
}

bool ShxFont::readUnifont(QByteArrayView d, qsizetype at)
{
    // The number of entries (the font's own included), the size of the font's entry and the
    // entry; then number, size and definition of each character.
    if (!Fits(d, at, 6))
        return false;
    const std::uint32_t count = U32(d, at);
    const std::uint16_t infoSize = U16(d, at + 4);
    qsizetype index = at + 6;
    if (!Fits(d, index, infoSize))
        return false;
    readFontInfo(d.sliced(index, infoSize), true);
    index += infoSize;
    // Starts at 1 because the count includes the font's own entry, read above. The Fits test ends
    // the loop when the data runs out, however large the 32-bit count is.
    for (std::uint32_t i = 1; i < count && Fits(d, index, 4); ++i) {
        const std::uint16_t number = U16(d, index);
        const std::uint16_t size = U16(d, index + 2);
        index += 4;
        if (!Fits(d, index, size))
            break;
        if (number != 0)
            addShape(number, d.sliced(index, size));
        index += size;
    }
    return true;
}

bool ShxFont::readBigFont(QByteArrayView d, qsizetype at)
{
    // A word of its own, the number of index entries and of lead-byte ranges, the ranges, then
    // entries of number, size and file offset (in no order; empty entries are padding).
    if (!Fits(d, at, 6))
        return false;
    const int count = U16(d, at + 2);
    const int ranges = U16(d, at + 4);
    qsizetype index = at + 6;
    if (!Fits(d, index, static_cast<qsizetype>(ranges) * 4))
        return false;
    for (int i = 0; i < ranges; ++i, index += 4)
        m_leadRanges.push_back({U16(d, index), U16(d, index + 2)});
    for (int i = 0; i < count && Fits(d, index, 8); ++i, index += 8) {
        const std::uint16_t number = U16(d, index);
        const std::uint16_t size = U16(d, index + 2);
        const std::uint32_t offset = U32(d, index + 4);
        // Offsets count from the start of the file, not from the end of the header. As each entry
        // locates its own definition, a bad one is passed over and the rest are still read.
        if (size == 0 || !Fits(d, static_cast<qsizetype>(offset), size))
            continue;
        const QByteArrayView definition = d.sliced(static_cast<qsizetype>(offset), size);
        if (number == 0)
            readFontInfo(definition, true);
        else
            addShape(number, definition);
    }
    return true;
}

bool ShxFont::isLeadByte(std::uint8_t byte) const
{
    // A big font that declares no ranges takes every byte with the high bit set.
    if (m_leadRanges.empty())
        return byte >= 0x80;
    return std::any_of(m_leadRanges.begin(), m_leadRanges.end(),
                       [byte](const LeadRange& r) { return byte >= r.first && byte <= r.last; });
}

// Never returns 0, so a caller can divide a text height by it.
double ShxFont::height() const
{
    if (m_above > 0)
        return m_above;
    // Some big fonts give their character height in the second byte.
    if (m_below > 0)
        return m_below;
    return 1.0;
}

// Each call gets its own interpreter, so no pen position or scale carries over from one character
// to the next.
ShxFont::Glyph ShxFont::shape(std::uint32_t number, bool vertical) const
{
    if (!hasShape(number))
        return {};
    ShxInterpreter interpreter(*this, vertical);
    interpreter.run(number, 0);
    return interpreter.take();
}

} // namespace kit
