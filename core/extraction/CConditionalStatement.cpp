#include "core/extraction/CConditionalStatement.h"

#include "core/extraction/CTablePrototype.h"
#include "core/extraction/CTableRecord.h"
#include "core/extraction/XmlValues.h"
#include "core/model/TextUtilities.h"
#include "platform/LeadingNumber.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

using platform::Variant;

namespace {

// The field name without blanks and brackets around it: "[代号]" and "代号" name one field.
QString BareFieldName(const QString& fieldName)
{
    QString name = fieldName.trimmed();
    qsizetype from = 0;
    while (from < name.size() && name[from] == u'[')
        ++from;
    qsizetype to = name.size();
    while (to > from && name[to - 1] == u']')
        --to;
    return name.mid(from, to - from);
}

// The deepest nesting of the pattern's groups; an escaped parenthesis opens or closes none.
int GroupNesting(const QString& pattern)
{
    int depth = 0;
    int deepest = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'\\')
            ++i;
        else if (pattern[i] == u'(')
            deepest = std::max(deepest, ++depth);
        else if (pattern[i] == u')' && depth > 0)
            --depth;
    }
    return deepest;
}

// The number comparisons: the test on value - operand.
struct NumberTest {
    int type;
    bool (*holds)(double difference);
};

constexpr double kTol = CConditionalStatement::kTolerance;
constexpr NumberTest kNumberTests[] = {
    {JUDGE_EQUAL, [](double d) { return std::fabs(d) < kTol; }},
    {JUDGE_GREATER, [](double d) { return d > kTol; }},
    {JUDGE_GREATER_EQUAL, [](double d) { return d > -kTol; }},
    {JUDGE_LESS, [](double d) { return d < -kTol; }},
    {JUDGE_LESS_EQUAL, [](double d) { return d < kTol; }},
};

const NumberTest* FindNumberTest(int type)
{
    for (const NumberTest& test : kNumberTests)
        if (test.type == type)
            return &test;
    return nullptr;
}

} // namespace

int CConditionalStatement::Judge(const CTablePrototype* prototype, const CTableRecord* record) const
{
    if (!prototype || !record)
        return 0;
    const int index = prototype->GetFieldIndex(BareFieldName(FieldName));
    const Variant* value = record->ValueAt(index);
    if (!value)
        return 0;

    const NumberTest* numberTest = FindNumberTest(JudgeType);
    const bool numericOperand = IsNumericString(Operand) != 0;
    if (numberTest && numericOperand) {
        // A value that is no number cannot pass a number test.
        Variant number;
        if (!value->ConvertTo(platform::VT_R8, number))
            return 0;
        return numberTest->holds(number.Double() - platform::LeadingDouble(Operand)) ? 1 : 0;
    }
    if (JudgeType != JUDGE_WILDCARD && JudgeType != JUDGE_REGEX && JudgeType != JUDGE_EQUAL)
        return 0;

    Variant text;
    if (!value->ConvertTo(platform::VT_BSTR, text))
        return 0;
    switch (JudgeType) {
    case JUDGE_WILDCARD: return WildcardMatch(text.String(), Operand, JudgeOption) ? 1 : 0;
    case JUDGE_REGEX: return MatchRegex(text.String()) ? 1 : 0;
    default: return MeaningCompare(text.String(), Operand, JudgeOption & JUDGE_OPTION_CASE) == 0 ? 1 : 0;
    }
}

bool CConditionalStatement::MatchRegex(const QString& value) const
{
    if (!m_regex || m_regexSource != Operand) {
        m_regexSource = Operand;
        // An operand too deeply nested to compile safely is kept as one that does not compile.
        m_regex = std::make_shared<const std::wregex>();
        m_regexValid = false;
        if (GroupNesting(Operand) > kMaxRegexNesting)
            return false;
        try {
            m_regex = std::make_shared<const std::wregex>(Operand.toStdWString(), std::regex_constants::ECMAScript);
        } catch (const std::exception&) {
            // An operand that is no regular expression matches nothing.
            return false;
        }
        m_regexValid = true;
    }
    if (!m_regexValid || value.size() > kMaxRegexText)
        return false;
    try {
        const std::wstring text = value.toStdWString();
        return (JudgeOption & JUDGE_OPTION_WHOLE_MATCH) ? std::regex_match(text, *m_regex)
                                                        : std::regex_search(text, *m_regex);
    } catch (const std::exception&) {
        // Too complex to match within the library's limits: no match.
        return false;
    }
}

unsigned long CConditionalStatement::Compare(const CConditionalStatement& other) const
{
    unsigned long diff = 0;
    if (FieldName != other.FieldName)
        diff |= CONDITION_DIFF_FIELD;
    if (JudgeType != other.JudgeType)
        diff |= CONDITION_DIFF_TYPE;
    if (Operand != other.Operand)
        diff |= CONDITION_DIFF_OPERAND;
    if (JudgeOption != other.JudgeOption)
        diff |= CONDITION_DIFF_OPTION;
    return diff;
}

void CConditionalStatement::GetReferedSysFields(std::vector<CDrawingInfoField>& fields) const
{
    AppendReferedSysFields(FieldName, QString(), fields);
}

void AppendSysField(const QString& name, const QString& label, std::vector<CDrawingInfoField>& fields)
{
    if (!IsSysField(name))
        return;
    for (const CDrawingInfoField& field : fields)
        if (field.Name == name)
            return;
    fields.emplace_back(name, label, platform::VT_BSTR, FIELD_SYSTEM);
}

void AppendReferedSysFields(const QString& text, const QString& label, std::vector<CDrawingInfoField>& fields)
{
    QStringList names;
    ExtractFields(text, names);
    for (const QString& name : names)
        AppendSysField(name, label, fields);
}
