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
    return SaveFieldTables(doc, parent, level, {kFields}, [&] {
        pugi::xml_node watermark = platform::xml::AppendElement(parent, "WaterMarkConfig", level);
        return watermark && WaterMarkConfig.SaveToXML(doc, watermark, level + 1);
    });
}

int CPrintSettingConfig::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    return LoadFieldTables(node, contex, data, {kFields}, [&](pugi::xml_node child) {
        if (platform::xml::IsElement(child, "WaterMarkConfig"))
            WaterMarkConfig.LoadFromXML(child);
    });
}
