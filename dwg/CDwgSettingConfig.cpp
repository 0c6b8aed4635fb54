#include "dwg/CDwgSettingConfig.h"

#include "core/config/ConfigFolder.h"
#include "core/config/ConfigValues.h"
#include "core/model/CQuorelProject.h"
#include "dwg/DWGUserPreference.h"
#include "host/CDelvanContex.h"

QD_IMPLEMENT_RUNTIME_CLASS(CDwgSettingConfig, CQuorelObject)

namespace {

using Field = config::ConfigField<CDwgSettingConfig>;
using C = CDwgSettingConfig;

// The settings that decide how viewports are built from a drawing, then all others; together
// they are every setting in member order.
const Field kViewPortFields[] = {
    {"CharacterizeMode", &C::CharacterizeMode},
    {"SpaceToPrint", &C::SpaceToPrint},
    {"UsingCurPageSetting", &C::UsingCurPageSetting},
    {"IsoGutterMargin", &C::IsoGutterMargin},
    {"AnsiGutterMargin", &C::AnsiGutterMargin},
    {"IsoFrameSideLimite", &C::IsoFrameSideLimite},
    {"AnsiFrameSideLimite", &C::AnsiFrameSideLimite},
};

const Field kOutputFields[] = {
    {"UsePlotStyle", &C::UsePlotStyle},
    {"PlotStyleName", &C::PlotStyleName},
    {"UsePlotStyleForPDF", &C::UsePlotStyleForPDF},
    {"PlotStyleNameForPDF", &C::PlotStyleNameForPDF},
    {"UseDefaultFont", &C::UseDefaultFont},
    {"DefaultFont", &C::DefaultFont},
    {"ExplodeProxyEnt", &C::ExplodeProxyEnt},
    {"SupportFilePath1", &C::SupportFilePath1},
    {"SupportFilePath2", &C::SupportFilePath2},
    {"SupportFilePath3", &C::SupportFilePath3},
    {"SupportFilePath4", &C::SupportFilePath4},
    {"SupportFilePath5", &C::SupportFilePath5},
};

const ConfigFileForm kForm = {"DwgSettingConfig.xml", "DwgSettingConfig",
                              "DWG file settings for information delvan."};

} // namespace

std::uint32_t CDwgSettingConfig::Compare(const CDwgSettingConfig& other) const
{
    if (!config::FieldsEqual<C>(*this, other, kViewPortFields))
        return kViewPortsDiffer;
    if (!config::FieldsEqual<C>(*this, other, kOutputFields))
        return kOutputDiffers;
    return kEqual;
}

int CDwgSettingConfig::Load(const QString& industry)
{
    return LoadResult(LoadConfigObject(*this, industry, kForm));
}

int CDwgSettingConfig::Save(const QString& industry)
{
    return SaveConfigObject(*this, industry, kForm);
}

int CDwgSettingConfig::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    return SaveFieldTables(doc, parent, level, {kViewPortFields, kOutputFields});
}

int CDwgSettingConfig::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    return LoadFieldTables(node, contex, data, {kViewPortFields, kOutputFields});
}

CDwgSettingConfig* CDwgSettingConfig::OfProject(const CQuorelProject* project)
{
    if (!project)
        return nullptr;
    return platform::RuntimeCast<CDwgSettingConfig>(
        project->FindCustomConfig(QString::fromLatin1(GetThisClass().name)));
}

const CDwgSettingConfig& CDwgSettingConfig::Effective(const CQuorelProject* project)
{
    if (const CDwgSettingConfig* own = OfProject(project))
        return *own;
    return DWGUserPreference::m_cDwgSettingConfig;
}

const CDwgSettingConfig& CDwgSettingConfig::Effective(const CDelvanContex* contex)
{
    return Effective(contex ? contex->GetProject() : nullptr);
}
