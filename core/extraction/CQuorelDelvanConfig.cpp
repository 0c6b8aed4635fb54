#include "core/extraction/CQuorelDelvanConfig.h"

#include "core/config/ConfigFolder.h"
#include "core/model/ChildListXml.h"
#include "platform/Xml.h"

#include <cstring>

QD_IMPLEMENT_RUNTIME_CLASS(CQuorelDelvanConfig, CQuorelObject)

namespace {

const char* const kRootElement = "QuorelTableConfigs";
const ConfigFileForm kFileForm = {"QuorelDelvanConfig.xml", kRootElement,
                                  "Drawing information delvan config for information delvan."};

struct BuiltInField {
    const char* name;
    int flag;
    double left, top, right, bottom;
};

struct BuiltInTable {
    const char* name;
    std::uint32_t flag;
    double yOffset, titleHeight, itemHeight;
    std::vector<BuiltInField> fields;
};

// The title block and the detail list of a standard sheet, both anchored at the lower right
// corner of the inner border; the detail list stands on the 56 mm high title block.
const std::vector<BuiltInTable>& BuiltInTables()
{
    static const std::vector<BuiltInTable> tables = {
        {"标题栏", TABLE_PROPERTY | TABLE_TITLE, 0, 0, 0,
         {
             {"代号", FIELD_KEY | FIELD_INDEX, -50, 18, 0, 0},
             {"名称", FIELD_DECLARE, -50, 38, 0, 18},
             {"材料", 0, -100, 56, -50, 28},
             {"重量", 0, -74, 18, -62, 9},
             {"比例", 0, -62, 18, -50, 9},
             {"设计", 0, -168, 28, -156, 21},
             {"审核", 0, -168, 14, -156, 7},
             {"工艺", 0, -168, 7, -156, 0},
             {"标准化", 0, -128, 28, -116, 21},
             {"批准", 0, -128, 7, -116, 0},
         }},
        {"明细表", TABLE_DETAIL_LIST | TABLE_SEGMENTED, 56, 14, 7,
         {
             {"序号", FIELD_INDEX, -180, 14, -172, 0},
             {"代号", FIELD_KEY, -172, 14, -132, 0},
             {"名称", FIELD_DECLARE, -132, 14, -88, 0},
             {"数量", 0, -88, 14, -80, 0},
             {"材料", 0, -80, 14, -42, 0},
             {"备注", 0, -20, 14, 0, 0},
         }},
    };
    return tables;
}

CQuorelTableConfig MakeTable(const BuiltInTable& table)
{
    CQuorelTableConfig config(QString::fromUtf8(table.name));
    config.Flag = table.flag;
    config.AlignMode = ALIGN_LOWER_RIGHT;
    config.RotateAngle = 0;
    config.XOffset = 0;
    config.YOffset = table.yOffset;
    config.TitleHeight = table.titleHeight;
    config.ItemHeight = table.itemHeight;
    config.FixItemNum = -1;
    config.MergeSeparator = QStringLiteral(" ");
    for (const BuiltInField& f : table.fields)
        config.Fields.emplace_back(QString::fromUtf8(f.name), QString(), platform::VT_BSTR, f.flag,
                                   ZPRect(f.left, f.top, f.right, f.bottom));
    return config;
}

} // namespace

CQuorelTableConfig* CQuorelDelvanConfig::GetQuorelTableConfig(const QString& name)
{
    for (CQuorelTableConfig& table : m_cTableConfigs)
        if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    for (CQuorelTableConfig& table : m_cTableConfigs)
        if (table.Flag & TABLE_PROPERTY)
            return &table;
    return nullptr;
}

int CQuorelDelvanConfig::Initial(int mode)
{
    m_cTableConfigs.clear();
    if (mode == 1)
        for (const BuiltInTable& table : BuiltInTables())
            m_cTableConfigs.push_back(MakeTable(table));
    return 1;
}

unsigned long CQuorelDelvanConfig::Compare(const CQuorelDelvanConfig& other) const
{
    if (m_cTableConfigs.size() != other.m_cTableConfigs.size())
        return CONFIG_DIFF_TABLE_COUNT;
    unsigned long diff = 0;
    for (std::size_t i = 0; i < m_cTableConfigs.size(); ++i) {
        const unsigned long table = m_cTableConfigs[i].Compare(other.m_cTableConfigs[i]);
        // Anything beyond a name or labels alone (3 included) ends the comparison.
        if (table > 2)
            return diff | CONFIG_DIFF_TABLE;
        diff |= table;
    }
    return diff;
}

int CQuorelDelvanConfig::Load(const QString& industry)
{
    const ConfigFileState state = LoadConfigObject(*this, industry, kFileForm);
    // A file that exists but cannot be read leaves the configuration as it is: replacing it by
    // the built-in tables here would let the next save overwrite the user's tables.
    if (state == ConfigFileState::Unparsable || state == ConfigFileState::BadSetName)
        return 0;
    if (m_cTableConfigs.empty())
        Initial(1);
    return 1;
}

int CQuorelDelvanConfig::Save(const QString& industry)
{
    return SaveConfigObject(*this, industry, kFileForm);
}

int CQuorelDelvanConfig::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    if (!SaveBasePart(doc, parent, level))
        return 0;
    if (!childlist::Append(doc, parent, kRootElement, "QuorelTableConfig", m_cTableConfigs, level))
        return 0;
    return CloseElement(parent, level) ? 1 : 0;
}

int CQuorelDelvanConfig::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    m_cTableConfigs.clear();
    if (!node)
        return 0;
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result))
            continue;
        if (child.type() != pugi::node_element || std::strcmp(child.name(), kRootElement) != 0)
            continue;
        for (pugi::xml_node element : child.children()) {
            if (element.type() != pugi::node_element)
                continue;
            CQuorelTableConfig table;
            table.LoadFromXML(element);
            m_cTableConfigs.push_back(std::move(table));
        }
    }
    return result;
}
