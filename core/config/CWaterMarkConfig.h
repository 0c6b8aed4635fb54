#pragma once
// The watermark stamped on printed, plotted and PDF output: none, a picture, or a text with its
// font, size, colour, transparency, rotation and tiling. Held by value by the print and the PDF
// settings, which write it as their nested element "WaterMarkConfig".
#include <QString>
#include <cstdint>
#include <pugixml.hpp>

class CWaterMarkConfig {
public:
    // Copies keep every member, the picture name included, so that a copied configuration stamps
    // the same picture.
    CWaterMarkConfig() = default;
    CWaterMarkConfig(const CWaterMarkConfig&) = default;
    CWaterMarkConfig& operator=(const CWaterMarkConfig&) = default;

    // 0 when every member, the picture name included, is equal (texts case-sensitively); else 1.
    std::uint32_t Compare(const CWaterMarkConfig& other) const;

    // Appends the sixteen value elements to parent (no element of its own), indented for level.
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) const;
    // Reads the value elements among the children of node; others are skipped, a missing one
    // leaves its member unchanged.
    int LoadFromXML(pugi::xml_node node);

    int WaterMarkType = 0;                  // 0 none, 1 picture, 2 text
    QString WaterMarkPictureName;           // full path of the picture
    int WaterMarkScale = 0;                 // per cent; below 1 automatic
    int WaterMarkEffect = 0;                // nonzero: washed out
    QString WaterMarkText;
    QString WaterMarkTextFont = QStringLiteral("Arial");
    int WaterMarkTextSize = 0;              // 0.1 mm; below 1 automatic
    int MaxWaterMarkTextSize = 400;         // 0.1 mm
    int WaterMarkTextColor = 8421504;       // 0x808080, red in the low byte
    int WaterMarkTextTransparency = 0;      // per cent
    int WaterMarkTextRotation = 450;        // 0.1 degree
    int WaterMarkTextTile = 0;
    int WaterMarkTextVGapType = 2;          // 0 single, 1 one and a half, 2 double, 3 fixed, 4 multiple
    QString WaterMarkTextVGapValue = QStringLiteral("0");
    int WaterMarkTextHGapType = 2;
    QString WaterMarkTextHGapValue = QStringLiteral("0");
};
