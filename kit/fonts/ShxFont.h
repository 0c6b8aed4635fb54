#pragma once
// A compiled shape font (".shx"): an ordinary shape font ("shapes 1.0" and "1.1", characters of
// one byte), a Unicode font ("unifont 1.0") or a big font ("bigfont 1.0", the two-byte codes of
// Chinese, Japanese and Korean code pages). A shape is a little program of pen moves: vectors in
// sixteen directions, displacements, arcs, scale changes, a position stack and sub-shapes; run
// here, it gives the strokes of one character in shape units (y up, pen starting at 0,0) and the
// pen's end point, where the next character starts.
//
// Reading takes any bytes: sizes and offsets are checked against the file, a shape that runs past
// its end stops there, and the interpreter caps its steps, points, scale and sub-shape depth, so
// a damaged or hostile font gives fewer strokes, never a crash.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

class ShxFont {
public:
    enum class Kind { Shapes, Unifont, BigFont };

    struct Glyph {
        std::vector<std::vector<QPointF>> strokes;   // each at least two points
        QPointF advance;                             // where the pen ends
    };

    // Fonts larger than this are refused: the largest real big fonts are a few megabytes.
    static constexpr qsizetype kMaxFileSize = 32 * 1024 * 1024;

    // The font in the bytes; null when they are no compiled shape font.
    static std::shared_ptr<const ShxFont> fromBytes(QByteArrayView bytes);
    // The font in the file; null when it cannot be read or is no compiled shape font.
    static std::shared_ptr<const ShxFont> fromFile(const QString& path);
    // Whether the bytes begin like a compiled shape font of any kind.
    static bool looksLikeShx(QByteArrayView head);

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    // Shape units above and below the base line (the height of capitals, the depth of
    // descenders); modes 2 marks a font that may be written vertically.
    int above() const { return m_above; }
    int below() const { return m_below; }
    int modes() const { return m_modes; }
    // The height a character is drawn at, in shape units: `above`, or for a font that gives none
    // the best measure it has.
    double height() const;

    bool hasShape(std::uint32_t number) const { return number != 0 && m_shapes.contains(number); }
    int shapeCount() const { return static_cast<int>(m_shapes.size()); }
    // The numbers of the font's shapes, in no order.
    std::vector<std::uint32_t> shapeNumbers() const { return {m_shapes.keyBegin(), m_shapes.keyEnd()}; }
    // Big fonts: whether the byte leads a two-byte code (by the font's ranges; without ranges,
    // any byte of 0x80 and above).
    bool isLeadByte(std::uint8_t byte) const;

    // Runs one shape. vertical: the font's vertical variant (commands marked for vertical text
    // are run, the others skipped). A shape the font lacks gives no strokes and no advance.
    Glyph shape(std::uint32_t number, bool vertical = false) const;

private:
    struct LeadRange {
        std::uint16_t first;
        std::uint16_t last;
    };

    bool readShapes(QByteArrayView data, qsizetype at);
    bool readUnifont(QByteArrayView data, qsizetype at);
    bool readBigFont(QByteArrayView data, qsizetype at);
    // Shape 0: the font's name and its measures.
    void readFontInfo(QByteArrayView definition, bool named);
    // Stores a definition: its name up to the NUL, then the program.
    void addShape(std::uint32_t number, QByteArrayView definition);

    Kind m_kind = Kind::Shapes;
    QString m_name;
    int m_above = 0;
    int m_below = 0;
    int m_modes = 0;
    std::vector<LeadRange> m_leadRanges;
    QHash<std::uint32_t, QByteArray> m_shapes;   // programs, names left out
    friend class ShxInterpreter;
};

} // namespace kit
