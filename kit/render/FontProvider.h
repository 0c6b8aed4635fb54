#pragma once
// Where the display gets the outlines of text from. A text style names a font file: a TrueType
// file that the provider can find is loaded and used; any other font (a shape font, or a
// TrueType font that cannot be found) is drawn with the fallback TrueType family, which has the
// Chinese characters too. A provider for shape fonts derives from this class.
//
// Glyph outlines are cached per font and character. One provider may serve several drawings;
// its calls are serialised by an internal lock.
#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QString>

#include <memory>
#include <mutex>

namespace kit {

class TextStyleRecord;

class FontProvider {
public:
    // One character's outline, at a height of 1 (its cap height, or the height of a Chinese
    // character, is 1), base line at y = 0 and y pointing up; advance in the same unit.
    struct Glyph {
        QPainterPath outline;
        double advance = 0.0;
    };

    FontProvider();
    virtual ~FontProvider();
    FontProvider(const FontProvider&) = delete;
    FontProvider& operator=(const FontProvider&) = delete;

    // The family for a style's font file (or for a family named by a multi-line text's
    // formatting code); never empty.
    QString familyFor(const QString& fontFile);
    // The outline of one character in that family.
    Glyph glyph(const QString& family, char32_t character);
    // How far below the base line the family's descenders reach, at height 1.
    double descent(const QString& family);

    // The family used when no other is found.
    static QString fallbackFamily();
    // The provider every context starts with.
    static std::shared_ptr<FontProvider> defaultProvider();

protected:
    // The full path of a TrueType font file the drawing names; empty when there is none. The
    // base looks nowhere; the drawing module looks in its support folders.
    virtual QString locateFontFile(const QString& fontFile);

private:
    struct Metrics {
        double latinScale = 1.0;   // reference size to cap height 1
        double cjkScale = 1.0;     // reference size to Chinese character height 1
        double descent = 0.25;
    };
    const Metrics& metricsFor(const QString& family);

    std::mutex m_mutex;
    QHash<QString, QString> m_families;          // font file (folded) -> family
    QHash<QString, Metrics> m_metrics;
    QHash<QString, QHash<char32_t, Glyph>> m_glyphs;
};

} // namespace kit
