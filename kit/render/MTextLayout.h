#pragma once
// Lays out a multi-line text: reads its formatting codes (paragraphs "\P", fonts "\f" and "\F",
// heights "\H", width factors "\W", obliquing "\Q", tracking "\T", colours "\C" and "\c",
// underline, overline and strike-through "\L" "\O" "\K", stacked fractions "\S", non-breaking
// spaces "\~", groups in braces, escaped "\\" "\{" "\}"; alignment, indent and column codes are
// read and ignored), wraps lines at the reference width, spaces them by the line-spacing factor
// and places the block at its attachment point. The result is in the text's own units: origin at
// the attachment point, x along the text direction, y up.
#include "kit/render/DisplayList.h"

#include <QPainterPath>
#include <QString>

#include <optional>
#include <vector>

namespace kit {

class FontProvider;

class MTextLayout {
public:
    struct Parameters {
        QString contents;
        QString family;           // of the text's style
        QString codePage;         // the drawing's, for big fonts named by formatting codes
        double height = 1.0;      // character height
        double width = 0.0;       // reference width; 0: no wrapping
        int attachment = 1;       // 1 top left ... 9 bottom right
        double lineSpacingFactor = 1.0;
        double widthFactor = 1.0; // of the text's style
        double oblique = 0.0;     // of the text's style, radians
    };
    // Outlines (filled) and strokes (drawn with the pen) that share one colour; no colour: the
    // text's own.
    struct Piece {
        std::optional<DisplayColor> color;
        QPainterPath outline;
        QPainterPath strokes;
    };

    explicit MTextLayout(FontProvider& fonts) : m_fonts(fonts) {}
    std::vector<Piece> layout(const Parameters& parameters) const;

private:
    FontProvider& m_fonts;
};

} // namespace kit
