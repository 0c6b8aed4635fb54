#pragma once
// Outlines of one line of text from the glyphs of a font provider, in text units: the text height
// is 1, the base line runs along x from 0, y points up. Also decodes the special codes of
// single-line texts ("%%c" diameter, "%%d" degree, "%%p" plus-minus, "%%nnn" a character, "%%%"),
// dropping the underline and overline switches.
#include <QPainterPath>
#include <QString>

namespace kit {

class FontProvider;

class TextShaper {
public:
    explicit TextShaper(FontProvider& fonts) : m_fonts(fonts) {}

    // Filled outlines of TrueType glyphs and strokes of shape-font glyphs.
    struct Shape {
        QPainterPath outline;
        QPainterPath strokes;
        double advance = 0.0;   // width of the line
        bool isEmpty() const { return outline.isEmpty() && strokes.isEmpty(); }
    };
    // tracking: factor on the spacing of characters (1 as the font has it).
    Shape shape(const QString& text, const QString& family, double tracking = 1.0) const;
    double descent(const QString& family) const;

    static QString decodeSpecialCodes(const QString& text);

private:
    FontProvider& m_fonts;
};

} // namespace kit
