#pragma once
// A plot-style table read from its file: colour-dependent (".ctb", one style per colour index 1 to
// 255) or named (".stb", styles by name, "Normal" first). The file is a header line naming the
// kind ("PIAFILEVERSION_2.0,CTBVER1,compress" or "...STBVER1..."), the check value and the two
// sizes, then a zlib stream of the table's text: "key=value" lines and "name{ ... }" groups, string
// values after a double quote.
//
// A style changes the pens of plotted output: the colour (or the object's own), grey, screening
// (a share of the colour's intensity), the lineweight (an index into the table's lineweights, 0 for
// the object's), a line pattern, a fill pattern, and the line end and join style; what is left at
// its "object" value keeps what the drawing gives.
//
// Reading checks every size against the bytes and caps the text, so a damaged or hostile file
// gives no table, never a crash.
#include "kit/render/PlotStyleTable.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

namespace kit {

class PlotStyleFile : public PlotStyleTable {
public:
    // The text of a table is never larger than this.
    static constexpr qsizetype kMaxText = 4 * 1024 * 1024;
    // Values a style keeps when it leaves a property to the object.
    static constexpr int kObjectLinetype = 31;
    static constexpr int kObjectFill = 73;
    static constexpr int kObjectEnd = 4;
    static constexpr int kObjectJoin = 5;

    struct Style {
        QString name;
        QString description;
        bool objectColor = true;
        QRgb color = 0xFF000000;   // when not the object's
        int colorPolicy = 1;       // 1 dithering, 2 grey, 4 a named colour
        int screen = 100;          // per cent of the colour's intensity
        double linePatternSize = 0.5;
        int linetype = kObjectLinetype;
        bool adaptiveLinetype = true;
        int lineweight = 0;        // index into lineweights(); 0 the object's
        int endStyle = kObjectEnd;
        int joinStyle = kObjectJoin;
        int fillStyle = kObjectFill;
    };

    // The table in the bytes; null when they are no plot-style table.
    static std::unique_ptr<PlotStyleFile> fromBytes(QByteArrayView bytes);
    // Reads the device from its current position; null when it holds no plot-style table.
    static std::unique_ptr<PlotStyleFile> read(QIODevice& file);
    // The text of a table file, decompressed; empty when the bytes are no table.
    static QByteArray textOf(QByteArrayView bytes, bool* named = nullptr);
    // The table of a text; null when it holds no plot styles.
    static std::unique_ptr<PlotStyleFile> fromText(const QByteArray& text, bool named);
    // The bytes of a table file holding the text, as the plot-style editor writes them: the
    // header line, the check value, the sizes of the text and of the stream, then the zlib
    // stream of the text and its NUL.
    static QByteArray fileOf(const QByteArray& text, bool named);

    bool isNamed() const { return m_named; }
    const QString& description() const { return m_description; }
    const std::vector<Style>& styles() const { return m_styles; }
    // Millimetres by index; index 0 stands for the object's lineweight.
    const std::vector<double>& lineweights() const { return m_lineweights; }
    // The style of a colour index (1..255) of a colour-dependent table, or of a name of a named
    // one ("Normal" for an empty name); null when there is none.
    const Style* styleOf(int colorIndex) const;
    const Style* styleNamed(const QString& name) const;

    void apply(Pen& pen) const override;

private:
    bool parse(const QByteArray& text);

    bool m_named = false;
    QString m_description;
    std::vector<Style> m_styles;
    std::vector<double> m_lineweights;
};

} // namespace kit
