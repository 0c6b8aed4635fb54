#include "core/extraction/CSubtotal.h"

#include "core/config/ConfigValues.h"
#include "core/extraction/CBomDefine.h"
#include "core/extraction/RecordListXml.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <cstring>

using platform::Variant;

namespace {

const QString kTypeItem = QStringLiteral("-Type-");

// The types whose numeric value a sum adds; the unsigned ones as unsigned.
constexpr platform::VarType kSignedTypes[] = {platform::VT_I1, platform::VT_I2, platform::VT_I4, platform::VT_I8,
                                              platform::VT_INT};
constexpr platform::VarType kUnsignedTypes[] = {platform::VT_UI1, platform::VT_UI2, platform::VT_UI4,
                                                platform::VT_UI8, platform::VT_UINT};

template <std::size_t N>
bool OneOf(platform::VarType type, const platform::VarType (&types)[N])
{
    for (platform::VarType t : types)
        if (t == type)
            return true;
    return false;
}

// What one evaluated value adds to a sum.
double Addend(const Variant& value)
{
    const platform::VarType type = value.Type();
    if (OneOf(type, kSignedTypes))
        return double(value.Int64());
    if (OneOf(type, kUnsignedTypes))
        return double(value.UInt64());
    if (type == platform::VT_R4 || type == platform::VT_R8)
        return value.Double();
    if (type == platform::VT_BSTR)
        return platform::LeadingDouble(value.String());
    return 0.0;
}

// A sum column "-Sum<k>-"; "-Sum-" itself is too short to be one.
bool IsSumItem(const QString& item)
{
    return item.size() > 5 && item.startsWith(QStringLiteral("-Sum")) && item.endsWith(u'-');
}

} // namespace

QString CSubtotal::SumText(const CBomDefine& definition, int expression, CDelvanContex* contex, int& failures) const
{
    const auto& expressions = definition.SumExpressionDefines;
    if (expression < 1 || expression > int(expressions.size()) || Bills.empty())
        return QStringLiteral("0");
    const CSumExpressionDefine& sum = expressions[std::size_t(expression - 1)];
    double total = 0.0;
    for (const CBillRecord& bill : Bills) {
        Variant result;
        if (sum.Calculate(&bill.GetBillRecord(), contex, result))
            total += Addend(result);
        else
            ++failures;
    }
    // Up to 15 significant digits with a "." whatever the user's locale.
    return Variant(total).ToString(QStringLiteral("0"));
}

QString CSubtotal::CommonText(const CBomDefine& definition, const QString& fieldName) const
{
    const CTablePrototype& detail = *definition.GetBillPrototype();
    int index = -1;
    for (int i = 0; i < detail.GetSize(); ++i)
        if (detail[std::size_t(i)].Name == fieldName) {
            index = i;
            break;
        }
    if (index < 0 || Bills.empty())
        return QString();
    // A record shorter than the prototype holds an empty value there.
    const auto valueOf = [index](const CBillRecord& bill) {
        const Variant* value = bill.GetBillRecord().ValueAt(index);
        return value ? *value : Variant();
    };
    const Variant first = valueOf(Bills.front());
    for (std::size_t i = 1; i < Bills.size(); ++i)
        if (valueOf(Bills[i]) != first)
            return QStringLiteral("/");
    return first.ToString();
}

int CSubtotal::Summarize(const CBomDefine* definition, const CTablePrototype* summaryPrototype, CDelvanContex* contex)
{
    TotalResult.clear();
    int failures = 0;
    if (!definition || !summaryPrototype)
        return 0;
    for (const CDrawingInfoField& column : *summaryPrototype) {
        QStringList items = column.Name.split(u',');
        if (items.size() > 1 && column.Name.endsWith(u','))
            items.removeLast();
        QStringList texts;
        for (const QString& raw : items) {
            const QString item = raw.trimmed();
            if (item == kTypeItem)
                texts << Name;
            else if (IsSumItem(item))
                texts << SumText(*definition, int(platform::LeadingInt(item.mid(4, item.size() - 5))), contex, failures);
            else
                texts << CommonText(*definition, item);
        }
        TotalResult.push_back(Variant(texts.join(definition->SumTableMergeSeparator)));
    }
    return failures;
}

int CSubtotal::SaveToXML(pugi::xml_document& doc, pugi::xml_node node, int level) const
{
    using namespace platform::xml;
    if (!AppendTextElement(node, "Name", Name, level))
        return 0;
    if (!recordlist::Append(doc, node, "Bills", Bills, level))
        return 0;
    pugi::xml_node total = AppendElement(node, "TotalResult", level);
    if (!total || !TotalResult.SaveToXML(doc, total, level + 1))
        return 0;
    return CloseElement(node, level) ? 1 : 0;
}

int CSubtotal::LoadFromXML(pugi::xml_node node, const CTablePrototype& detailPrototype,
                           const CTablePrototype& summaryPrototype)
{
    if (!node)
        return 0;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "Name") == 0) {
            Name = platform::xml::ElementText(child);
        } else if (std::strcmp(name, "Bills") == 0) {
            recordlist::Read(child, detailPrototype, Bills);
        } else if (std::strcmp(name, "TotalResult") == 0) {
            TotalResult.LoadFromXML(child, summaryPrototype);
        }
    }
    return 1;
}
