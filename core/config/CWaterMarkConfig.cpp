#include "core/config/CWaterMarkConfig.h"

#include "core/config/ConfigValues.h"

namespace {

using Field = config::ConfigField<CWaterMarkConfig>;

const Field kFields[] = {
    {"WaterMarkType", &CWaterMarkConfig::WaterMarkType},
    {"WaterMarkPictureName", &CWaterMarkConfig::WaterMarkPictureName},
    {"WaterMarkScale", &CWaterMarkConfig::WaterMarkScale},
    {"WaterMarkEffect", &CWaterMarkConfig::WaterMarkEffect},
    {"WaterMarkText", &CWaterMarkConfig::WaterMarkText},
    {"WaterMarkTextFont", &CWaterMarkConfig::WaterMarkTextFont},
    {"WaterMarkTextSize", &CWaterMarkConfig::WaterMarkTextSize},
    {"MaxWaterMarkTextSize", &CWaterMarkConfig::MaxWaterMarkTextSize},
    {"WaterMarkTextColor", &CWaterMarkConfig::WaterMarkTextColor},
    {"WaterMarkTextTransparency", &CWaterMarkConfig::WaterMarkTextTransparency},
    {"WaterMarkTextRotation", &CWaterMarkConfig::WaterMarkTextRotation},
    {"WaterMarkTextTile", &CWaterMarkConfig::WaterMarkTextTile},
    {"WaterMarkTextVGapType", &CWaterMarkConfig::WaterMarkTextVGapType},
    {"WaterMarkTextVGapValue", &CWaterMarkConfig::WaterMarkTextVGapValue},
    {"WaterMarkTextHGapType", &CWaterMarkConfig::WaterMarkTextHGapType},
    {"WaterMarkTextHGapValue", &CWaterMarkConfig::WaterMarkTextHGapValue},
};

} // namespace

std::uint32_t CWaterMarkConfig::Compare(const CWaterMarkConfig& other) const
{
    return config::FieldsEqual<CWaterMarkConfig>(*this, other, kFields) ? 0 : 1;
}

int CWaterMarkConfig::SaveToXML(pugi::xml_document&, pugi::xml_node parent, int level) const
{
    return config::SaveFields<CWaterMarkConfig>(*this, kFields, parent, level);
}

int CWaterMarkConfig::LoadFromXML(pugi::xml_node node)
{
    return config::LoadFields<CWaterMarkConfig>(*this, kFields, node);
}
