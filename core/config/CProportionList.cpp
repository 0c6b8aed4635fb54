#include "core/config/CProportionList.h"

#include "core/model/CSharedGlobals.h"

#include "core/config/ConfigFolder.h"
#include "core/config/ConfigValues.h"
#include "core/config/MainUserPreference.h"
#include "platform/LeadingNumber.h"

#include <cmath>

QD_IMPLEMENT_RUNTIME_CLASS(CProportionList, CQuorelObject)

namespace {

const ConfigFileForm kForm = {"ProportionList.xml", "ProportionList", "Proportion list for information delvan."};

// One scale of the list, an element "Proportion" of the element "Proportions".
const config::ConfigField<CDrawingProportion> kProportionFields[] = {
    {"Name", &CDrawingProportion::Name},
    {"Paper", &CDrawingProportion::Paper},
    {"Drawing", &CDrawingProportion::Drawing},
};

struct BuiltInProportion {
    const char16_t* name;
    double paper;
    double drawing;
};

const BuiltInProportion kBuiltIn[] = {
    {u"1:1", 1, 1},
    {u"1:2", 1, 2},
    {u"1:4", 1, 4},
    {u"1:5", 1, 5},
    {u"1:8", 1, 8},
    {u"1:10", 1, 10},
    {u"1:16", 1, 16},
    {u"1:20", 1, 20},
    {u"1:30", 1, 30},
    {u"1:40", 1, 40},
    {u"1:50", 1, 50},
    {u"1:100", 1, 100},
    {u"2:1", 2, 1},
    {u"4:1", 4, 1},
    {u"5:1", 5, 1},
    {u"8:1", 8, 1},
    {u"10:1", 10, 1},
    {u"20:1", 20, 1},
    {u"30:1", 30, 1},
    {u"40:1", 40, 1},
    {u"50:1", 50, 1},
    {u"100:1", 100, 1},
    {u"1/128\" = 1'-0\"", 0.0078125, 12},
    {u"1/64\" = 1'-0\"", 0.015625, 12},
    {u"1/32\" = 1'-0\"", 0.03125, 12},
    {u"1/16\" = 1'-0\"", 0.0625, 12},
    {u"3/32\" = 1'-0\"", 0.09375, 12},
    {u"1/8\" = 1'-0\"", 0.125, 12},
    {u"3/16\" = 1'-0\"", 0.1875, 12},
    {u"1/4\" = 1'-0\"", 0.25, 12},
    {u"3/8\" = 1'-0\"", 0.375, 12},
    {u"1/2\" = 1'-0\"", 0.5, 12},
    {u"3/4\" = 1'-0\"", 0.75, 12},
    {u"1\" = 1'-0\"", 1, 12},
    {u"1-1/2\" = 1'-0\"", 1.5, 12},
    {u"3\" = 1'-0\"", 3, 12},
    {u"6\" = 1'-0\"", 6, 12},
    {u"1'-0\" = 1'-0\"", 12, 12},
};

constexpr double kTiny = 1e-10;

// The units system that decides between metric and inch scales when none is given.
int CurrentUnitsSystem()
{
    return CSharedGlobals::GetCurrentUnitsSystem();
}

bool IsOfUnitsSystem(const CDrawingProportion& p, int unitsSystem)
{
    return p.Name.contains(unitsSystem ? u':' : u'=');
}

// A number that may be a fraction ("3/16") or a mixed number ("1-1/2"); a denominator below
// 1e-10 makes the value 0.
double ReadNumber(const QString& text)
{
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return platform::LeadingDouble(text);
    const QString numeratorText = text.left(slash);
    const double denominator = platform::LeadingDouble(text.mid(slash + 1));
    if (denominator < kTiny)
        return 0;
    int consumed = 0;
    const double whole = platform::LeadingDouble(numeratorText, &consumed);
    // "1-1/2": a whole number, a hyphen and the fraction's numerator.
    if (consumed > 0 && consumed < numeratorText.size() && numeratorText[consumed] == u'-') {
        const QString rest = numeratorText.mid(consumed + 1);
        int restConsumed = 0;
        const double numerator = platform::LeadingDouble(rest, &restConsumed);
        if (restConsumed > 0)
            return whole + numerator / denominator;
    }
    return whole / denominator;
}

QString WithoutLeadingHyphens(QString text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'-')
        ++i;
    return text.mid(i);
}

// One side of an inch scale: feet before an apostrophe, inches up to a double quote.
double ReadInchLength(const QString& side)
{
    const qsizetype foot = side.indexOf(u'\'');
    if (foot >= 0) {
        const double feet = ReadNumber(side.left(foot)) * 12;
        const qsizetype quote = side.indexOf(u'"', foot + 1);
        const QString inchText = quote >= 0 ? side.mid(foot + 1, quote - foot) : side.mid(foot + 1);
        return feet + ReadNumber(WithoutLeadingHyphens(inchText));
    }
    const qsizetype quote = side.indexOf(u'"');
    return ReadNumber(WithoutLeadingHyphens(quote >= 0 ? side.left(quote) : side));
}

} // namespace

CProportionList::CProportionList() : m_cProportions{CDrawingProportion(QStringLiteral("1:1"), 1, 1)} {}

CProportionList::CProportionList(const CProportionList& other) : CQuorelObject(), m_cProportions(other.m_cProportions)
{
}

CProportionList& CProportionList::operator=(const CProportionList& other)
{
    if (this != &other)
        m_cProportions = other.m_cProportions;
    return *this;
}

unsigned long CProportionList::Compare(const CProportionList& other) const
{
    if (m_cProportions.size() != other.m_cProportions.size())
        return 2;
    for (std::size_t i = 0; i < m_cProportions.size(); ++i)
        if (m_cProportions[i].Compare(other.m_cProportions[i]))
            return 1;
    return 0;
}

int CProportionList::Initial()
{
    m_cProportions.clear();
    for (const BuiltInProportion& p : kBuiltIn)
        m_cProportions.emplace_back(QString::fromUtf16(p.name), p.paper, p.drawing);
    return 1;
}

int CProportionList::Load(const QString& industry)
{
    const ConfigFileState state = LoadConfigObject(*this, industry, kForm);
    if (state == ConfigFileState::Missing)
        Initial();
    return LoadResult(state);
}

int CProportionList::Save(const QString& industry)
{
    return SaveConfigObject(*this, industry, kForm);
}

int CProportionList::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    if (!SaveBasePart(doc, parent, level)
        || !config::WriteItemList<CDrawingProportion>(parent, "Proportions", "Proportion", m_cProportions,
                                                      {kProportionFields}, level, config::ListEnd::AfterItems))
        return 0;
    return platform::xml::CloseElement(parent, level) ? 1 : 0;
}

int CProportionList::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    if (!node)
        return 0;
    int result = 1;
    m_cProportions.clear();
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result) || !platform::xml::IsElement(child, "Proportions"))
            continue;
        config::ReadItemList<CDrawingProportion>(
            child, "Proportion", {kProportionFields},
            [this](CDrawingProportion scale) { m_cProportions.push_back(std::move(scale)); });
    }
    // A list without any scale is of no use: the built-in scales stand in.
    if (m_cProportions.empty())
        Initial();
    return result;
}

int CProportionList::Match(double paperPerDrawing) const
{
    return Match(paperPerDrawing, CurrentUnitsSystem());
}

int CProportionList::Match(double paperPerDrawing, int unitsSystem) const
{
    for (std::size_t i = 0; i < m_cProportions.size(); ++i) {
        const CDrawingProportion& p = m_cProportions[i];
        if (!IsOfUnitsSystem(p, unitsSystem) || std::abs(p.Drawing) < kTiny)
            continue;
        if (std::abs(paperPerDrawing - p.Paper / p.Drawing) < kTiny)
            return static_cast<int>(i);
    }
    return -1;
}

int CProportionList::IsProportionValid(double paperPerDrawing) const
{
    return IsProportionValid(paperPerDrawing, CurrentUnitsSystem());
}

int CProportionList::IsProportionValid(double x, int unitsSystem) const
{
    if (Match(x, unitsSystem) >= 0)
        return 1;
    if (x < kTiny)
        return 0;
    if (x < 1)
        x = 1 / x;
    const double fraction = x - std::trunc(x);
    return std::abs(fraction) < kTiny || std::abs(fraction - 0.5) < kTiny ? 1 : 0;
}

int CProportionList::NormalizeProportion(CDrawingProportion& p) const
{
    return NormalizeProportion(p, CurrentUnitsSystem());
}

int CProportionList::NormalizeProportion(CDrawingProportion& p, int unitsSystem) const
{
    if (p.Paper < kTiny || p.Drawing < kTiny)
        return 0;
    const double r = p.Paper / p.Drawing;
    if (r < kTiny)
        return 0;
    const int index = Match(r, unitsSystem);
    if (index >= 0) {
        p = m_cProportions[static_cast<std::size_t>(index)];
        return 1;
    }
    if (r < 1 && std::abs(p.Paper - 1) > kTiny) {
        p.Paper = 1;
        p.Drawing = 1 / r;
    } else if (r > 1 && std::abs(p.Drawing - 1) > kTiny) {
        p.Paper = r;
        p.Drawing = 1;
    }
    p.Name = config::TrimmedFixed(p.Paper, 4) + u':' + config::TrimmedFixed(p.Drawing, 4);
    return 1;
}

int CProportionList::ParseProportion(CDrawingProportion& p) const
{
    for (const CDrawingProportion& entry : m_cProportions) {
        if (entry.Name.compare(p.Name, Qt::CaseInsensitive) == 0) {
            p = entry;
            return 1;
        }
    }
    const qsizetype colon = p.Name.indexOf(u':');
    if (colon >= 0) {
        p.Paper = platform::LeadingDouble(p.Name.left(colon));
        p.Drawing = platform::LeadingDouble(p.Name.mid(colon + 1));
        return 1;
    }
    const qsizetype equals = p.Name.indexOf(u'=');
    if (equals < 0)
        return 0;
    const double paper = ReadInchLength(p.Name.left(equals));
    const double drawing = ReadInchLength(p.Name.mid(equals + 1));
    if (paper <= kTiny || drawing <= kTiny)
        return 0;
    p.Paper = paper;
    p.Drawing = drawing;
    return 1;
}
