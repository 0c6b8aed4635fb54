#pragma once
// The 256 colours of the colour index for drawing on a light background: index 7 ("white" in the
// drawing) is black there, and entry 0 stands for the background itself.
#include <QColor>

#include <array>

namespace kit {

class IndexPalette {
public:
    using Colors = std::array<QRgb, 256>;

    // The index colours for a white background (entry 0 white).
    static const Colors& lightBackground();
    // The grey of the same brightness, for grey output.
    static QRgb toGrey(QRgb color);
};

} // namespace kit
