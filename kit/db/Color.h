#pragma once
// An entity or layer colour: a colour index (0 ByBlock, 1-255 the index palette, 256 ByLayer)
// and, when set, a true colour that takes precedence over the index.
#include <cstdint>

namespace kit {

struct Color {
    static constexpr int kByBlock = 0;
    static constexpr int kByLayer = 256;

    int index = kByLayer;
    bool hasTrueColor = false;
    std::uint32_t rgb = 0; // 0xRRGGBB, valid when hasTrueColor

    bool isByLayer() const { return !hasTrueColor && index == kByLayer; }
    bool isByBlock() const { return !hasTrueColor && index == kByBlock; }

    friend bool operator==(const Color&, const Color&) = default;
};

// Lineweight values besides the hundredths of a millimetre.
enum LineWeight : int { kLineWeightByLayer = -1, kLineWeightByBlock = -2, kLineWeightDefault = -3 };

} // namespace kit
