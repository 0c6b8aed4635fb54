#include "core/config/CPdfConvertConfig.h"

#include "core/config/ConfigFolder.h"
#include "core/config/ConfigValues.h"

QD_IMPLEMENT_RUNTIME_CLASS(CPdfConvertConfig, CQuorelObject)

namespace {

using Field = config::ConfigField<CPdfConvertConfig>;
using C = CPdfConvertConfig;

const Field kFields[] = {
    {"UnitsSystem", &C::UnitsSystem},
    {"VirtualPrinterName", &C::VirtualPrinterName},
    {"OutputFormSizeOption", &C::OutputFormSizeOption},
    {"PaperWidth", &C::PaperWidth},
    {"PaperLength", &C::PaperLength},
    {"MinFormSize", &C::MinFormSize},
    {"TaskToPDFOption", &C::TaskToPDFOption},
    {"PDFFilePathOption", &C::PDFFilePathOption},
    {"UseSubDirectory", &C::UseSubDirectory},
    {"SubDirectoryName", &C::SubDirectoryName},
    {"WholeTaskPDFFileName", &C::WholeTaskPDFFileName},
    {"IndividualPDFFileName", &C::IndividualPDFFileName},
    {"PDFFilePath", &C::PDFFilePath},
    {"AppendTimeToPDFName", &C::AppendTimeToPDFName},
    {"AutoOpenPDFFilePath", &C::AutoOpenPDFFilePath},
    {"HaveMargin", &C::HaveMargin},
    {"LMargin", &C::LMargin},
    {"RMargin", &C::RMargin},
    {"TMargin", &C::TMargin},
    {"BMargin", &C::BMargin},
    {"Deflate", &C::Deflate},
    {"LeftDeflate", &C::LeftDeflate},
    {"RightDeflate", &C::RightDeflate},
    {"TopDeflate", &C::TopDeflate},
    {"BottomDeflate", &C::BottomDeflate},
    {"ColorMode", &C::ColorMode},
    {"LineWithScale", &C::LineWithScale},
    {"PrintQuility", &C::PrintQuility},
    {"PrintPrecision", &C::PrintPrecision},
};

const ConfigFileForm kForm = {"PdfConvertConfig.xml", "PdfConvertConfig",
                              "PDF convert config settings for information delvan."};

} // namespace

std::uint32_t CPdfConvertConfig::Compare(const CPdfConvertConfig& other) const
{
    if (!config::FieldsEqual<C>(*this, other, kFields))
        return 1;
    return WaterMarkConfig.Compare(other.WaterMarkConfig);
}

int CPdfConvertConfig::Load(const QString& industry)
{
    return LoadResult(LoadConfigObject(*this, industry, kForm));
}

int CPdfConvertConfig::Save(const QString& industry)
{
    return SaveConfigObject(*this, industry, kForm);
}

int CPdfConvertConfig::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    return SaveFieldTables(doc, parent, level, {kFields}, [&] {
        pugi::xml_node watermark = platform::xml::AppendElement(parent, "WaterMarkConfig", level);
        return watermark && WaterMarkConfig.SaveToXML(doc, watermark, level + 1);
    });
}

int CPdfConvertConfig::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    return LoadFieldTables(node, contex, data, {kFields}, [&](pugi::xml_node child) {
        if (platform::xml::IsElement(child, "WaterMarkConfig"))
            WaterMarkConfig.LoadFromXML(child);
    });
}
