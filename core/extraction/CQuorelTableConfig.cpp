#include "core/extraction/CQuorelTableConfig.h"

#include "core/extraction/FieldColumn.h"
#include "core/extraction/XmlValues.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kOffsetTolerance = 1e-10;

// The four coordinates of a field's rectangle, in write order.
struct RectMember {
    const char* element;
    double ZPRect::*member;
};
constexpr RectMember kRectMembers[] = {
    {"Left", &ZPRect::left},
    {"Top", &ZPRect::top},
    {"Right", &ZPRect::right},
    {"Bottom", &ZPRect::bottom},
};

// The single values of a table configuration, in write order.
struct ValueMember {
    const char* element;
    QString (*write)(const CQuorelTableConfig&);
    void (*read)(CQuorelTableConfig&, const QString&);
    bool preserveSpace;
};

using namespace xmlvalues;
const ValueMember kValueMembers[] = {
    {"Name", [](const CQuorelTableConfig& t) { return t.Name; },
     [](CQuorelTableConfig& t, const QString& s) { t.Name = s; }, false},
    {"Flag", [](const CQuorelTableConfig& t) { return WriteInt(t.Flag); },
     [](CQuorelTableConfig& t, const QString& s) { t.Flag = platform::LeadingUInt32(s); }, false},
    {"AlignMode", [](const CQuorelTableConfig& t) { return WriteInt(t.AlignMode); },
     [](CQuorelTableConfig& t, const QString& s) { t.AlignMode = platform::LeadingUInt32(s); }, false},
    {"RotateAngle", [](const CQuorelTableConfig& t) { return WriteInt(t.RotateAngle); },
     [](CQuorelTableConfig& t, const QString& s) { t.RotateAngle = static_cast<std::uint16_t>(platform::LeadingUInt32(s)); }, false},
    {"XOffset", [](const CQuorelTableConfig& t) { return WriteDouble(t.XOffset); },
     [](CQuorelTableConfig& t, const QString& s) { t.XOffset = platform::LeadingDouble(s); }, false},
    {"YOffset", [](const CQuorelTableConfig& t) { return WriteDouble(t.YOffset); },
     [](CQuorelTableConfig& t, const QString& s) { t.YOffset = platform::LeadingDouble(s); }, false},
    {"TitleHeight", [](const CQuorelTableConfig& t) { return WriteDouble(t.TitleHeight); },
     [](CQuorelTableConfig& t, const QString& s) { t.TitleHeight = platform::LeadingDouble(s); }, false},
    {"ItemHeight", [](const CQuorelTableConfig& t) { return WriteDouble(t.ItemHeight); },
     [](CQuorelTableConfig& t, const QString& s) { t.ItemHeight = platform::LeadingDouble(s); }, false},
    {"FixItemNum", [](const CQuorelTableConfig& t) { return WriteInt(t.FixItemNum); },
     [](CQuorelTableConfig& t, const QString& s) { t.FixItemNum = platform::LeadingInt(s); }, false},
    // The separator is often one blank, which only survives parsing in a preserved element.
    {"MergeSeparator", [](const CQuorelTableConfig& t) { return t.MergeSeparator; },
     [](CQuorelTableConfig& t, const QString& s) { t.MergeSeparator = s; }, true},
};

int SaveField(const CQuorelField& field, pugi::xml_node element, int level)
{
    using namespace platform::xml;
    bool ok = fieldcolumn::Append(field, element, level);
    for (const RectMember& m : kRectMembers)
        ok = ok && AppendTextElement(element, m.element, xmlvalues::WriteDouble(field.Rect.*m.member), level);
    return ok && CloseElement(element, level) ? 1 : 0;
}

CQuorelField LoadField(pugi::xml_node element)
{
    CQuorelField field;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        const QString text = platform::xml::ElementText(child);
        if (!fieldcolumn::Read(field, name, text))
            for (const RectMember& m : kRectMembers)
                if (std::strcmp(name, m.element) == 0)
                    field.Rect.*m.member = platform::LeadingDouble(text);
    }
    return field;
}

} // namespace

void CQuorelTableConfig::GetTablePrototype(CTablePrototype& prototype) const
{
    prototype.clear();
    for (const CQuorelField& field : Fields)
        prototype.push_back(CDrawingInfoField(field.Name, field.Label, field.Type, field.Flag));
}

unsigned long CQuorelTableConfig::Compare(const CQuorelTableConfig& other) const
{
    unsigned long diff = 0;
    if (Name != other.Name)
        diff |= TABLE_DIFF_NAME;
    if (Flag != other.Flag)
        diff |= TABLE_DIFF_FLAG;
    if (AlignMode != other.AlignMode || RotateAngle != other.RotateAngle
        || std::fabs(XOffset - other.XOffset) > kOffsetTolerance
        || std::fabs(YOffset - other.YOffset) > kOffsetTolerance)
        diff |= TABLE_DIFF_PLACE;
    if (TitleHeight != other.TitleHeight || ItemHeight != other.ItemHeight || FixItemNum != other.FixItemNum)
        diff |= TABLE_DIFF_HEIGHTS;
    if (MergeSeparator != other.MergeSeparator)
        diff |= TABLE_DIFF_SEPARATOR;
    if (Fields.size() != other.Fields.size())
        return diff | TABLE_DIFF_FIELD_COUNT;
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        const unsigned long field = Fields[i].Compare(other.Fields[i]);
        if (field & ~FIELD_DIFF_LABEL)
            return diff | TABLE_DIFF_FIELD;
        if (field)
            diff |= TABLE_DIFF_FIELD_LABEL;
    }
    return diff;
}

int CQuorelTableConfig::SaveToXML(pugi::xml_document&, pugi::xml_node node, int level) const
{
    using namespace platform::xml;
    for (const ValueMember& m : kValueMembers)
        if (!AppendTextElement(node, m.element, m.write(*this), level, m.preserveSpace))
            return 0;
    pugi::xml_node fields = AppendElement(node, "Fieldes", level);
    if (!fields)
        return 0;
    for (const CQuorelField& field : Fields) {
        pugi::xml_node element = AppendElement(fields, "Field", level + 1);
        if (!element || !SaveField(field, element, level + 2))
            return 0;
    }
    return CloseElement(fields, level + 1) && CloseElement(node, level) ? 1 : 0;
}

int CQuorelTableConfig::LoadFromXML(pugi::xml_node node)
{
    Fields.clear();
    if (!node)
        return 0;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "Fieldes") == 0) {
            for (pugi::xml_node field : child.children())
                if (field.type() == pugi::node_element)
                    Fields.push_back(LoadField(field));
            continue;
        }
        for (const ValueMember& m : kValueMembers)
            if (std::strcmp(name, m.element) == 0)
                m.read(*this, platform::xml::ElementText(child));
    }
    return 1;
}
