#pragma once
// Where the display gets the shapes of text from. A text style names a font file and, for the
// characters of Chinese, Japanese or Korean code pages, a big font:
// - a TrueType file that the provider can find is loaded and used;
// - a shape font (".shx", or a name without extension) and its big font, when the provider can
//   find them, draw their characters as strokes; characters neither font has come from the
//   fallback family; those of a big font that cannot be found are drawn in the big font's cell;
// - anything else (a font that cannot be found) is drawn with the fallback TrueType family,
//   which has the Chinese characters too.
// A name that is the full path of a readable file is that file; finding other names is left to
// derived providers (the drawing module looks in its support folders); the base finds none.
//
// Glyphs are cached per font and character, fonts per file. One provider may serve several
// drawings; its calls are serialised by an internal lock.
#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QString>

#include <memory>
#include <mutex>

namespace kit {

class ShxFont;
class TextCodec;
class TextStyleRecord;

class FontProvider {
public:
    // One character at a height of 1 (its cap height, or the height of a Chinese character, is
    // 1), base line at y = 0 and y pointing up, advance in the same unit: a filled outline
    // (TrueType) or strokes drawn with the pen (shape fonts), one of them empty.
    struct Glyph {
        QPainterPath outline;
        QPainterPath strokes;
        double advance = 0.0;
    };

    FontProvider();
    virtual ~FontProvider();
    FontProvider(const FontProvider&) = delete;
    FontProvider& operator=(const FontProvider&) = delete;

    // The family for a style's font file and big font (or for a family named by a multi-line
    // text's formatting code); never empty. codePage: the drawing's ("ANSI_936" ...), which says
    // how the characters of a big font are numbered; Chinese (GBK) for any other.
    QString familyFor(const QString& fontFile, const QString& bigFontFile = QString(), const QString& codePage = QString());
    // One character in that family.
    Glyph glyph(const QString& family, char32_t character);
    // How far below the base line the family's descenders reach, at height 1.
    double descent(const QString& family);
    // Whether the family draws with shape fonts.
    static bool isShapeFamily(const QString& family);

    // The family used when no other is found.
    static QString fallbackFamily();
    // The provider every context starts with.
    static std::shared_ptr<FontProvider> defaultProvider();

protected:
    // The full path of a TrueType font file the drawing names; empty when there is none. The
    // base looks nowhere; the drawing module looks in its support folders.
    virtual QString locateFontFile(const QString& fontFile);
    // The full path of a shape font or big font (the name has its ".shx"); empty when there is
    // none. The base looks nowhere.
    virtual QString locateShapeFile(const QString& fontFile);

private:
    struct Metrics {
        double latinScale = 1.0;   // reference size to cap height 1
        double cjkScale = 1.0;     // reference size to Chinese character height 1
        double descent = 0.25;
    };
    struct ShapeFamily {
        std::shared_ptr<const ShxFont> font;
        std::shared_ptr<const ShxFont> bigFont;
        std::shared_ptr<TextCodec> codec;   // how big-font characters are numbered
        bool bigFontMissing = false;        // a big font was named but found nowhere
    };
    const Metrics& metricsFor(const QString& family);
    std::shared_ptr<const ShxFont> loadShapeFont(const QString& name);
    QString shapeFamily(const QString& fontFile, const QString& bigFontFile, const QString& codePage);
    Glyph outlineGlyph(const QString& family, char32_t character);
    Glyph shapeGlyph(const ShapeFamily& family, char32_t character);
    // A character of a big font found nowhere: the fallback family's, in the square cell a big
    // font draws its characters in (the text height high and as wide, on the base line).
    Glyph bigFontCellGlyph(char32_t character);

    std::mutex m_mutex;
    QHash<QString, QString> m_families;          // font file (folded) -> family
    QHash<QString, Metrics> m_metrics;
    QHash<QString, QHash<char32_t, Glyph>> m_glyphs;
    QHash<QString, ShapeFamily> m_shapeFamilies;
    QHash<QString, std::shared_ptr<const ShxFont>> m_shapeFonts;   // by path; null: unreadable
};

} // namespace kit
