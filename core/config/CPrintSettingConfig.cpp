#include "core/config/CPrintSettingConfig.h"

#include "core/config/ConfigFolder.h"
#include "core/config/ConfigValues.h"

QD_IMPLEMENT_RUNTIME_CLASS(CPrintSettingConfig, CQuorelObject)

namespace {

using Field = config::ConfigField<CPrintSettingConfig>;
using C = CPrintSettingConfig;

const Field kFields[] = {
    {"UnitsSystem", &C::UnitsSystem},
    {"PrinterName", &C::PrinterName},
    {"MediaType", &C::MediaType},
    {"PrinterOption", &C::PrinterOption},
    {"PaperSize", &C::PaperSize},
    {"PaperWidth", &C::PaperWidth},
    {"PaperLength", &C::PaperLength},
    {"AdditionalMargin", &C::AdditionalMargin},
    {"ALMargin", &C::ALMargin},
    {"ARMargin", &C::ARMargin},
    {"ATMargin", &C::ATMargin},
    {"ABMargin", &C::ABMargin},
    {"CanBeLandscape", &C::CanBeLandscape},
    {"PrintToPltFile", &C::PrintToPltFile},
    {"PaperLengthLimit", &C::PaperLengthLimit},
    {"AutoFit", &C::AutoFit},
    {"HGap", &C::HGap},
    {"VGap", &C::VGap},
    {"Deflate", &C::Deflate},
    {"LeftDeflate", &C::LeftDeflate},
    {"RightDeflate", &C::RightDeflate},
    {"TopDeflate", &C::TopDeflate},
    {"BottomDeflate", &C::BottomDeflate},
    {"OffsetX", &C::OffsetX},
    {"OffsetY", &C::OffsetY},
    {"ColorMode", &C::ColorMode},
    {"LineWithScale", &C::LineWithScale},
    {"PrintQuility", &C::PrintQuility},
    {"PrintPrecision", &C::PrintPrecision},
    {"ArrangeMode", &C::ArrangeMode},
    {"AlignMode", &C::AlignMode},
    {"MinFormSize", &C::MinFormSize},
    {"PDFPrintOption", &C::PDFPrintOption},
    {"TaskToPLTOption", &C::TaskToPLTOption},
    {"PLTFilePathOption", &C::PLTFilePathOption},
    {"UseSubDirectory", &C::UseSubDirectory},
    {"SubDirectoryName", &C::SubDirectoryName},
    {"WholeTaskPLTFileName", &C::WholeTaskPLTFileName},
    {"IndividualPLTFileName", &C::IndividualPLTFileName},
    {"PLTFilePath", &C::PLTFilePath},
    {"AppendTimeToPLTName", &C::AppendTimeToPLTName},
    {"AutoOpenPLTFilePath", &C::AutoOpenPLTFilePath},
};

const ConfigFileForm kForm = {"PrintSettingConfig.xml", "PrintSettingConfig",
                              "Printing config settings for information delvan."};

} // namespace

CPrintSettingConfig::CPrintSettingConfig(const CPrintSettingConfig& other) : CQuorelObject()
{
    config::CopyFields<C>(*this, other, kFields);
    WaterMarkConfig = other.WaterMarkConfig;
}

CPrintSettingConfig& CPrintSettingConfig::operator=(const CPrintSettingConfig& other)
{
    if (this != &other) {
        config::CopyFields<C>(*this, other, kFields);
        WaterMarkConfig = other.WaterMarkConfig;
    }
    return *this;
}

std::uint32_t CPrintSettingConfig::Compare(const CPrintSettingConfig& other) const
{
    if (!config::FieldsEqual<C>(*this, other, kFields))
        return 1;
    return WaterMarkConfig.Compare(other.WaterMarkConfig);
}

int CPrintSettingConfig::Load(const QString& industry)
{
    return LoadResult(LoadConfigObject(*this, industry, kForm));
}

int CPrintSettingConfig::Save(const QString& industry)
{
    return SaveConfigObject(*this, industry, kForm);
}

int CPrintSettingConfig::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    if (!SaveBasePart(doc, parent, level) || !config::WriteFields<C>(*this, kFields, parent, level))
        return 0;
    pugi::xml_node watermark = platform::xml::AppendElement(parent, "WaterMarkConfig", level);
    if (!watermark || !WaterMarkConfig.SaveToXML(doc, watermark, level + 1))
        return 0;
    return platform::xml::CloseElement(parent, level) ? 1 : 0;
}

int CPrintSettingConfig::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    if (!node)
        return 0;
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result))
            continue;
        if (config::IsElement(child, "WaterMarkConfig")) {
            WaterMarkConfig.LoadFromXML(child);
            continue;
        }
        config::ReadField<C>(*this, kFields, child);
    }
    return result;
}
