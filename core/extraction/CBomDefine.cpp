#include "core/extraction/CBomDefine.h"

#include "core/config/ConfigValues.h"
#include "core/extraction/BomFailures.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/XmlValues.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/TextUtilities.h"
#include "host/CDelvanContex.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <cstring>

QD_IMPLEMENT_RUNTIME_CLASS(CBomDefine, CQuorelObject)

namespace {

using namespace platform::xml;

QString Number(std::int64_t value)
{
    return xmlvalues::WriteInt(value);
}

bool WriteConditions(pugi::xml_node parent, const std::vector<CConditionalStatement>& conditions, int level)
{
    pugi::xml_node list = AppendElement(parent, "DecisionStates", level);
    if (!list)
        return false;
    for (const CConditionalStatement& condition : conditions) {
        pugi::xml_node element = AppendElement(list, "DecisionState", level + 1);
        if (!element || !AppendTextElement(element, "FieldName", condition.FieldName, level + 2)
            || !AppendTextElement(element, "JudgeType", Number(condition.JudgeType), level + 2)
            || !AppendTextElement(element, "Operand", condition.Operand, level + 2)
            || !AppendTextElement(element, "JudgeOption", Number(condition.JudgeOption), level + 2)
            || !CloseElement(element, level + 2))
            return false;
    }
    return bool(CloseElement(list, level + 1));
}

std::vector<CConditionalStatement> ReadConditions(pugi::xml_node list)
{
    std::vector<CConditionalStatement> conditions;
    for (pugi::xml_node element : list.children()) {
        if (!IsElement(element, "DecisionState"))
            continue;
        CConditionalStatement condition;
        for (pugi::xml_node child : element.children()) {
            if (IsElement(child, "FieldName"))
                condition.FieldName = ElementText(child);
            else if (IsElement(child, "JudgeType"))
                condition.JudgeType = platform::LeadingInt(ElementText(child));
            else if (IsElement(child, "Operand"))
                condition.Operand = ElementText(child);
            else if (IsElement(child, "JudgeOption"))
                condition.JudgeOption = static_cast<std::uint16_t>(platform::LeadingUInt32(ElementText(child)));
        }
        conditions.push_back(std::move(condition));
    }
    return conditions;
}

// The children of a filter or user class element, but its text (Declare or Name).
void ReadDecision(pugi::xml_node node, CDecisionDefine& decision)
{
    for (pugi::xml_node child : node.children()) {
        if (IsElement(child, "DecisionStates"))
            decision.DecisionStates = ReadConditions(child);
        else if (IsElement(child, "Decision"))
            decision.Decision = ElementText(child);
    }
}

// The first "/" at position 1 or later splits an item into label and name.
BomTableItem SplitItem(const QString& item)
{
    const qsizetype slash = item.indexOf(u'/');
    if (slash <= 0)
        return {QString(), item};
    return {item.left(slash), item.mid(slash + 1)};
}

bool ListsEqual(const std::vector<CSumExpressionDefine>& a, const std::vector<CSumExpressionDefine>& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i].Compare(b[i]))
            return false;
    return a.size() == b.size();
}

} // namespace

std::vector<BomTableItem> CBomDefine::ParseTableFields(const QString& tableFields)
{
    std::vector<BomTableItem> items;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = tableFields.indexOf(u'[', from);
        if (open < 0)
            break;
        const qsizetype close = tableFields.indexOf(u']', open + 1);
        if (close < 0)
            break;
        items.push_back(SplitItem(tableFields.mid(open + 1, close - open - 1)));
        from = close + 1;
    }
    return items;
}

int CBomDefine::InitialScript(CDelvanContex* contex)
{
    if (m_bScriptsInitialised)
        return 1;
    if (!contex)
        return 0;
    CSharedGlobals::GetScriptObject();

    // The source must be a table of that name: the configuration's fall-back to its first property
    // table would sum the title block under another table's name.
    const CQuorelProject* project = contex->GetProject();
    const CQuorelTableConfig* source = nullptr;
    if (project && project->m_pQuorelDelvanConfig)
        for (const CQuorelTableConfig& table : project->m_pQuorelDelvanConfig->TableConfigs())
            if (table.Name.compare(DetailSourceName, Qt::CaseInsensitive) == 0) {
                source = &table;
                break;
            }
    if (!source) {
        ReportBomError(contex, WARNCODE_EXTRACTION_FAILED, SourceSubject(Name), DetailSourceName);
        return 0;
    }

    m_cBillPrototype.clear();
    source->GetTablePrototype(m_cBillPrototype);
    GetReferedSysFields(m_cBillPrototype);

    for (CSumExpressionDefine& expression : SumExpressionDefines)
        if (!expression.InitialScript(&m_cBillPrototype, contex, Name))
            return 0;
    Filter.SetOwner(Name);
    if (!Filter.InitialScript()) {
        ReportBomScriptError(contex, Filter.Subject(), Filter.CompileError());
        return 0;
    }
    if (SubClassifyMode == 1)
        for (CUserClassifyDefine& userClass : UserClassifyDefines) {
            userClass.SetOwner(Name);
            if (!userClass.InitialScript()) {
                ReportBomScriptError(contex, userClass.Subject(), userClass.CompileError());
                return 0;
            }
        }
    InitialSummarizePrototype();
    m_bScriptsInitialised = 1;
    return 1;
}

void CBomDefine::GetReferedSysFields(std::vector<CDrawingInfoField>& fields) const
{
    for (const CSumExpressionDefine& expression : SumExpressionDefines)
        expression.GetReferedSysFields(fields);
    Filter.GetReferedSysFields(fields);
    if (SubClassifyMode == 1) {
        for (const CUserClassifyDefine& userClass : UserClassifyDefines)
            userClass.GetReferedSysFields(fields);
    } else {
        AppendReferedSysFields(ClassifyField, QString(), fields);
    }
    for (const BomTableItem& item : ParseTableFields(TableFields))
        for (const QString& part : item.name.split(u','))
            AppendSysField(part.trimmed(), item.label, fields);
}

void CBomDefine::InitialSummarizePrototype()
{
    m_cSummarizePrototype.clear();
    for (const BomTableItem& item : ParseTableFields(TableFields)) {
        CDrawingInfoField field;
        field.Name = item.name;
        field.Label = item.label;
        if (item.name == u"-Type-" || item.name == u"-Sum-") {
            field.Type = platform::VT_BSTR;
            field.Flag = FIELD_SYSTEM;
        } else {
            field.Type = platform::VT_BSTR;
            field.Flag = 0;
            for (const CDrawingInfoField& detail : m_cBillPrototype)
                if (detail.Name == item.name) {
                    field.Type = detail.Type;
                    break;
                }
        }
        m_cSummarizePrototype.push_back(field);
    }
}

int CBomDefine::GetDefaultSortFieldIndex() const
{
    if (DefaultSortField.isEmpty())
        return -1;
    QString item = DefaultSortField;
    const qsizetype open = item.indexOf(u'[');
    const qsizetype close = open < 0 ? -1 : item.indexOf(u']', open + 1);
    if (close >= 0)
        item = item.mid(open + 1, close - open - 1);
    if (item.isEmpty())
        return -1;
    return m_cSummarizePrototype.GetFieldIndex(SplitItem(item).name);
}

unsigned long CBomDefine::Compare(const CBomDefine& other) const
{
    unsigned long diff = 0;
    if (Name != other.Name || Declare != other.Declare)
        diff |= BOMDEF_DIFF_COSMETIC;
    if (DetailSourceName != other.DetailSourceName)
        diff |= BOMDEF_DIFF_SOURCE;
    const unsigned long filter = Filter.Compare(other.Filter);
    if (filter == DECISION_DIFF_TEXT)
        diff |= BOMDEF_DIFF_COSMETIC;
    else if (filter > DECISION_DIFF_TEXT)
        diff |= BOMDEF_DIFF_FILTER;
    if (SubClassifyMode != other.SubClassifyMode)
        diff |= BOMDEF_DIFF_MODE;

    const bool userClasses = SubClassifyMode == 1;
    if (ClassifyField != other.ClassifyField)
        diff |= userClasses ? BOMDEF_DIFF_COSMETIC : BOMDEF_DIFF_CLASSIFY_FIELD;
    const std::size_t classes = UserClassifyDefines.size();
    if (classes != other.UserClassifyDefines.size()) {
        diff |= userClasses ? BOMDEF_DIFF_CLASS_COUNT : BOMDEF_DIFF_COSMETIC;
    } else {
        for (std::size_t i = 0; i < classes; ++i) {
            const unsigned long userClass = UserClassifyDefines[i].Compare(other.UserClassifyDefines[i]);
            if (!userClass)
                continue;
            if (!userClasses || userClass == DECISION_DIFF_TEXT) {
                diff |= BOMDEF_DIFF_COSMETIC;
                continue;
            }
            diff |= BOMDEF_DIFF_CLASS;
            break;
        }
    }

    if (SumExpressionDefines.size() != other.SumExpressionDefines.size())
        diff |= BOMDEF_DIFF_SUM_COUNT;
    else if (!ListsEqual(SumExpressionDefines, other.SumExpressionDefines))
        diff |= BOMDEF_DIFF_SUM;
    if (TableFields != other.TableFields)
        diff |= BOMDEF_DIFF_TABLE_FIELDS;
    if (AddNoToAhead != other.AddNoToAhead)
        diff |= BOMDEF_DIFF_ADD_NO;
    if (CountForIndividual != other.CountForIndividual)
        diff |= BOMDEF_DIFF_COUNT_INDIVIDUAL;
    if (DefaultSortField != other.DefaultSortField)
        diff |= BOMDEF_DIFF_SORT_FIELD;
    if (AscendSort != other.AscendSort)
        diff |= BOMDEF_DIFF_ASCEND;
    if (SortDict != other.SortDict)
        diff |= BOMDEF_DIFF_SORT_DICT;
    if (SumTableMergeSeparator != other.SumTableMergeSeparator)
        diff |= BOMDEF_DIFF_SEPARATOR;
    return diff;
}

void CBomDefine::Clear()
{
    Declare.clear();
    DetailSourceName.clear();
    Filter.Clear();
    SubClassifyMode = 0;
    ClassifyField.clear();
    UserClassifyDefines.clear();
    SumExpressionDefines.clear();
    TableFields.clear();
    SumTableMergeSeparator = QStringLiteral(" ");
    AddNoToAhead = 0;
    CountForIndividual = 0;
    DefaultSortField.clear();
    AscendSort = 0;
    SortDict.clear();
}

int CBomDefine::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    if (!SaveBasePart(doc, parent, level))
        return 0;
    const int inner = level + 1;
    bool ok = AppendTextElement(parent, "Name", Name, level) && AppendTextElement(parent, "Declare", Declare, level)
        && AppendTextElement(parent, "DetailSourceName", DetailSourceName, level);

    pugi::xml_node filter = ok ? AppendElement(parent, "Filter", level) : pugi::xml_node();
    ok = filter && AppendTextElement(filter, "Declare", Filter.Declare, inner)
        && WriteConditions(filter, Filter.DecisionStates, inner)
        && AppendTextElement(filter, "Decision", Filter.Decision, inner) && CloseElement(filter, inner);

    ok = ok && AppendTextElement(parent, "SubClassifyMode", Number(SubClassifyMode), level)
        && AppendTextElement(parent, "ClassifyField", ClassifyField, level);

    pugi::xml_node classes = ok ? AppendElement(parent, "UserClassifyDefines", level) : pugi::xml_node();
    ok = bool(classes);
    for (const CUserClassifyDefine& userClass : UserClassifyDefines) {
        pugi::xml_node element = ok ? AppendElement(classes, "UserClassifyDefine", inner) : pugi::xml_node();
        ok = element && AppendTextElement(element, "Name", userClass.Name, inner + 1)
            && WriteConditions(element, userClass.DecisionStates, inner + 1)
            && AppendTextElement(element, "Decision", userClass.Decision, inner + 1) && CloseElement(element, inner + 1);
    }
    ok = ok && CloseElement(classes, inner);

    pugi::xml_node sums = ok ? AppendElement(parent, "SumExpressionDefines", level) : pugi::xml_node();
    ok = bool(sums);
    for (const CSumExpressionDefine& expression : SumExpressionDefines) {
        pugi::xml_node element = ok ? AppendElement(sums, "SumExpressionDefine", inner) : pugi::xml_node();
        ok = element && AppendTextElement(element, "SumExp", expression.SumExp, inner + 1)
            && CloseElement(element, inner + 1);
    }
    ok = ok && CloseElement(sums, inner);

    ok = ok && AppendTextElement(parent, "TableFields", TableFields, level)
        && AppendTextElement(parent, "SumTableMergeSeparator", SumTableMergeSeparator, level, true)
        && AppendTextElement(parent, "AddNoToAhead", Number(AddNoToAhead), level)
        && AppendTextElement(parent, "CountForIndividual", Number(CountForIndividual), level)
        && AppendTextElement(parent, "DefaultSortField", DefaultSortField, level)
        && AppendTextElement(parent, "AscendSort", Number(AscendSort), level);

    pugi::xml_node dict = ok ? AppendElement(parent, "SortDict", level) : pugi::xml_node();
    ok = bool(dict);
    for (const QString& entry : SortDict)
        ok = ok && AppendTextElement(dict, "SortDictRec", entry, inner);
    ok = ok && CloseElement(dict, inner) && CloseElement(parent, level);
    return ok ? 1 : 0;
}

int CBomDefine::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    Clear();
    // What is read now has no functions in the engine yet.
    m_bScriptsInitialised = 0;
    if (!node)
        return 0;
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result))
            continue;
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        const QString text = ElementText(child);
        if (std::strcmp(name, "Name") == 0) {
            Name = text;
        } else if (std::strcmp(name, "Declare") == 0) {
            Declare = text;
        } else if (std::strcmp(name, "DetailSourceName") == 0) {
            DetailSourceName = text;
        } else if (std::strcmp(name, "Filter") == 0) {
            for (pugi::xml_node part : child.children())
                if (IsElement(part, "Declare"))
                    Filter.Declare = ElementText(part);
            ReadDecision(child, Filter);
        } else if (std::strcmp(name, "SubClassifyMode") == 0) {
            SubClassifyMode = platform::LeadingInt(text) == 1 ? 1 : 0;
        } else if (std::strcmp(name, "ClassifyField") == 0) {
            ClassifyField = text;
        } else if (std::strcmp(name, "UserClassifyDefines") == 0) {
            for (pugi::xml_node element : child.children()) {
                if (!IsElement(element, "UserClassifyDefine"))
                    continue;
                CUserClassifyDefine userClass;
                for (pugi::xml_node part : element.children())
                    if (IsElement(part, "Name"))
                        userClass.Name = ElementText(part);
                ReadDecision(element, userClass);
                UserClassifyDefines.push_back(std::move(userClass));
            }
        } else if (std::strcmp(name, "SumExpressionDefines") == 0) {
            for (pugi::xml_node element : child.children()) {
                if (!IsElement(element, "SumExpressionDefine"))
                    continue;
                CSumExpressionDefine expression;
                for (pugi::xml_node part : element.children())
                    if (IsElement(part, "SumExp"))
                        expression.SumExp = ElementText(part);
                SumExpressionDefines.push_back(std::move(expression));
            }
        } else if (std::strcmp(name, "TableFields") == 0) {
            TableFields = text;
        } else if (std::strcmp(name, "SumTableMergeSeparator") == 0) {
            SumTableMergeSeparator = text;
        } else if (std::strcmp(name, "AddNoToAhead") == 0) {
            AddNoToAhead = platform::LeadingInt(text);
        } else if (std::strcmp(name, "CountForIndividual") == 0) {
            CountForIndividual = platform::LeadingInt(text);
        } else if (std::strcmp(name, "DefaultSortField") == 0) {
            DefaultSortField = text;
        } else if (std::strcmp(name, "AscendSort") == 0) {
            AscendSort = platform::LeadingInt(text);
        } else if (std::strcmp(name, "SortDict") == 0) {
            for (pugi::xml_node element : child.children())
                if (IsElement(element, "SortDictRec"))
                    SortDict << ElementText(element);
        }
    }
    InitialSummarizePrototype();
    return result;
}
