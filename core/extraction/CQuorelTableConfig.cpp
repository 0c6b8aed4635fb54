#include "core/extraction/CQuorelTableConfig.h"

#include "core/extraction/FieldColumn.h"
#include "core/extraction/XmlValues.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <cmath>

namespace {

constexpr double kOffsetTolerance = 1e-10;

using Table = CQuorelTableConfig;

// The single values of a table configuration, in write order.
const config::ConfigField<Table> kValueFields[] = {
    {"Name", &Table::Name},
    {"Flag", &Table::Flag},
    {"AlignMode", &Table::AlignMode},
    // Read as an unsigned number narrowed to 16 bits.
    {"RotateAngle",
     config::FieldCodec<Table>{
         [](const Table& t) { return QString::number(t.RotateAngle); },
         [](Table& t, const QString& s) { t.RotateAngle = static_cast<std::uint16_t>(platform::LeadingUInt32(s)); }}},
    {"XOffset", config::RealMember<Table>{&Table::XOffset}},
    {"YOffset", config::RealMember<Table>{&Table::YOffset}},
    {"TitleHeight", config::RealMember<Table>{&Table::TitleHeight}},
    {"ItemHeight", config::RealMember<Table>{&Table::ItemHeight}},
    {"FixItemNum", &Table::FixItemNum},
    // The separator is often one blank, which only survives parsing in a preserved element.
    {"MergeSeparator", config::PreservedText<Table>{&Table::MergeSeparator}},
};

// The four coordinates of a field's rectangle, behind its column members.
template <double ZPRect::*Coordinate>
constexpr config::FieldCodec<CQuorelField> RectCoordinate()
{
    return {[](const CQuorelField& field) { return xmlvalues::WriteDouble(field.Rect.*Coordinate); },
            [](CQuorelField& field, const QString& text) { field.Rect.*Coordinate = platform::LeadingDouble(text); }};
}

const config::ConfigField<CQuorelField> kRectFields[] = {
    {"Left", RectCoordinate<&ZPRect::left>()},
    {"Top", RectCoordinate<&ZPRect::top>()},
    {"Right", RectCoordinate<&ZPRect::right>()},
    {"Bottom", RectCoordinate<&ZPRect::bottom>()},
};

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
    const bool written = config::WriteFields<Table>(*this, kValueFields, node, level)
        && config::WriteItemList<CQuorelField>(node, "Fieldes", "Field", Fields,
                                               {fieldcolumn::kColumnFields<CQuorelField>, kRectFields}, level,
                                               config::ListEnd::Always)
        && platform::xml::CloseElement(node, level);
    return written ? 1 : 0;
}

int CQuorelTableConfig::LoadFromXML(pugi::xml_node node)
{
    Fields.clear();
    if (!node)
        return 0;
    for (pugi::xml_node child : node.children()) {
        if (platform::xml::IsElement(child, "Fieldes"))
            config::ReadItemList<CQuorelField>(child, nullptr, {fieldcolumn::kColumnFields<CQuorelField>, kRectFields},
                                               [this](CQuorelField field) { Fields.push_back(std::move(field)); });
        else
            config::ReadField<Table>(*this, kValueFields, child);
    }
    return 1;
}
