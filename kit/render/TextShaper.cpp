/*
 * Replaces the "%%" codes of a string by their characters, and sets the glyphs of a string side by
 * side along one base line.
 */
#include "kit/render/TextShaper.h"

#include "kit/render/FontProvider.h"

#include <QTransform>

namespace kit {

namespace {

// The characters of "%%x" codes.
struct SpecialCode {
    char letter;
    char16_t character;   // 0: the code is dropped
};

// Letters match in either case. The '%' entry turns "%%%" into a single percent sign.
constexpr SpecialCode kSpecialCodes[] = {
    {'c', 0x00D8}, {'d', 0x00B0}, {'p', 0x00B1}, {'%', u'%'}, {'u', 0}, {'o', 0}, {'k', 0},
};

} // namespace

QString TextShaper::decodeSpecialCodes(const QString& text)
{
    if (!text.contains(QLatin1String("%%")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%') || i + 2 >= text.size() || text[i + 1] != QLatin1Char('%')) {
            out += text[i];
            continue;
        }
        const QChar code = text[i + 2];
        if (code.isDigit()) {
            qsizetype end = i + 2;
            // Takes at most three digits: "%%0651" gives character 65, "A", followed by a plain
            // "1".
            while (end < text.size() && end < i + 5 && text[end].isDigit())
                ++end;
            out += QChar(static_cast<char16_t>(text.mid(i + 2, end - i - 2).toInt()));
            // The loop adds one, which lands on the first character after the digits.
            i = end - 1;
            continue;
        }
        bool known = false;
        for (const SpecialCode& sc : kSpecialCodes)
            if (code.toLower() == QLatin1Char(sc.letter)) {
                if (sc.character)
                    out += QChar(sc.character);
                known = true;
                break;
            }
        if (!known) {
            // Puts out the first percent sign alone; the rest follows as plain text, so an unknown
            // code comes through unchanged.
            out += text[i];
            continue;
        }
        i += 2;
    }
    return out;
}

TextShaper::Shape TextShaper::shape(const QString& text, const QString& family, double tracking) const
{
    Shape result;
    double x = 0;
    // Joins surrogate pairs, so a character outside the 16-bit range asks for one glyph.
    const QList<uint> characters = text.toUcs4();
    for (uint c : characters) {
        const FontProvider::Glyph g = m_fonts.glyph(family, static_cast<char32_t>(c));
        const QTransform at = QTransform::fromTranslate(x, 0);
        if (!g.outline.isEmpty())
            result.outline.addPath(at.map(g.outline));
        if (!g.strokes.isEmpty())
            result.strokes.addPath(at.map(g.strokes));
        // Tracking widens the step and leaves the glyph's shape alone. The step after the last
        // character counts in the advance too.
        x += g.advance * tracking;
    }
    result.advance = x;
    return result;
}

double TextShaper::descent(const QString& family) const
{
    return m_fonts.descent(family);
}

} // namespace kit
