#include "kit/render/IndexPalette.h"

#include <cmath>

namespace kit {

namespace {

// Indexes 10 to 249 run through 24 hues in steps of 15 degrees; each hue has five brightness
// levels, each as the full colour and as its half-saturated (paler) twin.
constexpr double kLevels[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
// Indexes 250 to 255: greys from dark to white.
constexpr int kGreys[6] = {51, 91, 132, 173, 214, 255};

// The fully saturated colour of a hue in degrees, channels 0..255.
void HueColor(double hue, double rgb[3])
{
    const double h = std::fmod(hue, 360.0) / 60.0;
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    const double rising = 255.0 * f;
    const double falling = 255.0 * (1.0 - f);
    const double table[6][3] = {
        {255, rising, 0}, {falling, 255, 0}, {0, 255, rising},
        {0, falling, 255}, {rising, 0, 255}, {255, 0, falling},
    };
    for (int c = 0; c < 3; ++c)
        rgb[c] = table[sector][c];
}

IndexPalette::Colors MakeLightPalette()
{
    IndexPalette::Colors colors{};
    colors[0] = qRgb(255, 255, 255);
    const QRgb basic[9] = {qRgb(255, 0, 0),   qRgb(255, 255, 0), qRgb(0, 255, 0),
                           qRgb(0, 255, 255), qRgb(0, 0, 255),   qRgb(255, 0, 255),
                           qRgb(0, 0, 0),     qRgb(128, 128, 128), qRgb(192, 192, 192)};
    for (int i = 1; i <= 9; ++i)
        colors[i] = basic[i - 1];
    for (int i = 10; i < 250; ++i) {
        const int group = i / 10 - 1;
        const int step = i % 10;
        double rgb[3];
        HueColor(group * 15.0, rgb);
        const double level = kLevels[step / 2];
        const bool pale = step % 2 == 1;
        int channel[3];
        for (int c = 0; c < 3; ++c) {
            const double value = pale ? (rgb[c] + 255.0) / 2.0 : rgb[c];
            channel[c] = static_cast<int>(value * level);
        }
        colors[i] = qRgb(channel[0], channel[1], channel[2]);
    }
    for (int i = 250; i < 256; ++i)
        colors[i] = qRgb(kGreys[i - 250], kGreys[i - 250], kGreys[i - 250]);
    return colors;
}

} // namespace

const IndexPalette::Colors& IndexPalette::lightBackground()
{
    static const Colors colors = MakeLightPalette();
    return colors;
}

QRgb IndexPalette::toGrey(QRgb color)
{
    const int grey = static_cast<int>(0.299 * qRed(color) + 0.587 * qGreen(color) + 0.114 * qBlue(color));
    return qRgb(grey, grey, grey);
}

} // namespace kit
