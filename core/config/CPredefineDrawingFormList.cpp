#include "core/config/CPredefineDrawingFormList.h"

#include "core/model/CResourceString.h"

#include "core/config/ConfigFolder.h"
#include "core/config/ConfigValues.h"
#include "platform/LeadingNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>

QD_IMPLEMENT_RUNTIME_CLASS(CPredefineDrawingFormList, CQuorelObject)

namespace {

const ConfigFileForm kForm = {"PredefineDrawingFormList.xml", "PaperList",
                              "Predefine paper list for information delvan."};

struct BuiltInForm {
    const char16_t* name;
    double width;
    double length;
    double staplingMargin;
    EPaperUnits unit;
};

const BuiltInForm kBuiltIn[] = {
    {u"ISO A4", 210, 297, 25, PAPER_MILLIMETER},
    {u"ISO A3", 297, 420, 25, PAPER_MILLIMETER},
    {u"ISO A2", 420, 594, 25, PAPER_MILLIMETER},
    {u"ISO A1", 594, 841, 25, PAPER_MILLIMETER},
    {u"ISO A0", 841, 1189, 25, PAPER_MILLIMETER},
    {u"ANSI A", 8.5, 11, 0.38, PAPER_INCH},
    {u"ANSI B", 11, 17, 0.62, PAPER_INCH},
    {u"ANSI C", 17, 22, 0.75, PAPER_INCH},
    {u"ANSI D", 22, 34, 1, PAPER_INCH},
    {u"ANSI E", 34, 44, 1, PAPER_INCH},
};

constexpr double kTiny = 1e-10;
constexpr double kMillimetresPerInch = 25.4;

// The list's own values, ahead of its forms.
const config::ConfigField<CPredefineDrawingFormList> kListFields[] = {
    {"BasePaperNameForSum", &CPredefineDrawingFormList::BasePaperNameForSum},
    {"LengthenMark", &CPredefineDrawingFormList::LengthenMark},
};

// One form, an element "Paper" of the element "Papers". A unit other than 0 reads as millimetres.
using Form = CPredefineDrawingForm;
const config::ConfigField<Form> kFormFields[] = {
    {"Name", &Form::Name},
    {"Width", &Form::Width},
    {"Length", &Form::Length},
    {"StaplingMargin", &Form::StaplingMargin},
    {"Unit", config::FieldCodec<Form>{[](const Form& form) { return QString::number(form.Unit); },
                                      [](Form& form, const QString& text) {
                                          form.Unit = platform::LeadingInt(text) ? PAPER_MILLIMETER : PAPER_INCH;
                                      }}},
};

} // namespace

CPredefineDrawingFormList::CPredefineDrawingFormList(const CPredefineDrawingFormList& other)
    : CQuorelObject(), BasePaperNameForSum(other.BasePaperNameForSum), LengthenMark(other.LengthenMark),
      m_cForms(other.m_cForms)
{
}

CPredefineDrawingFormList& CPredefineDrawingFormList::operator=(const CPredefineDrawingFormList& other)
{
    if (this != &other) {
        m_cForms = other.m_cForms;
        BasePaperNameForSum = other.BasePaperNameForSum;
        LengthenMark = other.LengthenMark;
    }
    return *this;
}

unsigned long CPredefineDrawingFormList::Compare(const CPredefineDrawingFormList& other) const
{
    if (m_cForms.size() != other.m_cForms.size())
        return 1;
    for (std::size_t i = 0; i < m_cForms.size(); ++i)
        if (m_cForms[i].Compare(other.m_cForms[i]))
            return 1;
    return BasePaperNameForSum == other.BasePaperNameForSum && LengthenMark == other.LengthenMark ? 0 : 1;
}

int CPredefineDrawingFormList::Initial()
{
    m_cForms.clear();
    for (const BuiltInForm& form : kBuiltIn)
        m_cForms.emplace_back(QString::fromUtf16(form.name), form.width, form.length, form.staplingMargin, form.unit);
    BasePaperNameForSum = QStringLiteral("ISO A4");
    LengthenMark = QStringLiteral("+");
    return 1;
}

int CPredefineDrawingFormList::Load(const QString& industry)
{
    const ConfigFileState state = LoadConfigObject(*this, industry, kForm);
    if (state == ConfigFileState::Missing)
        Initial();
    return LoadResult(state);
}

int CPredefineDrawingFormList::Save(const QString& industry)
{
    return SaveConfigObject(*this, industry, kForm);
}

int CPredefineDrawingFormList::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    if (!SaveBasePart(doc, parent, level)
        || !config::WriteFields<CPredefineDrawingFormList>(*this, kListFields, parent, level)
        || !config::WriteItemList<Form>(parent, "Papers", "Paper", m_cForms, {kFormFields}, level,
                                        config::ListEnd::AfterItems))
        return 0;
    return platform::xml::CloseElement(parent, level) ? 1 : 0;
}

int CPredefineDrawingFormList::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    if (!node)
        return 0;
    int result = 1;
    m_cForms.clear();
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result)
            || config::ReadField<CPredefineDrawingFormList>(*this, kListFields, child)
            || !platform::xml::IsElement(child, "Papers"))
            continue;
        config::ReadItemList<Form>(child, "Paper", {kFormFields},
                                   [this](Form form) { m_cForms.push_back(std::move(form)); });
    }
    // A list without any form is of no use: the built-in forms stand in.
    if (m_cForms.empty())
        Initial();
    return result;
}

int CPredefineDrawingFormList::Match(double width, double length, EPaperUnits unit, int& lengthened,
                                     int& inexact) const
{
    lengthened = 0;
    inexact = 1;
    const double longer = std::max(width, length);
    const double shorter = std::min(width, length);
    if (shorter < kTiny)
        return -1;
    int best = -1;
    double bestMiss = 0;
    for (std::size_t i = 0; i < m_cForms.size(); ++i) {
        const CPredefineDrawingForm& form = m_cForms[i];
        if ((form.Unit == PAPER_INCH) != (unit == PAPER_INCH))
            continue;
        const double miss = std::abs(form.Width - shorter);
        if (best < 0 || miss < bestMiss) {
            best = static_cast<int>(i);
            bestMiss = miss;
        }
    }
    if (best < 0 || !(bestMiss / shorter < 0.3))
        return -1;
    if (bestMiss / shorter < 0.0001)
        inexact = 0;
    const CPredefineDrawingForm& form = m_cForms[static_cast<std::size_t>(best)];
    if (form.Width > kTiny && (longer - shorter * form.Length / form.Width) / longer > 0.0001)
        lengthened = 1;
    return best;
}

int CPredefineDrawingFormList::QueryFormSize(const QString& name, double& width, double& length) const
{
    for (const CPredefineDrawingForm& form : m_cForms) {
        if (form.Name.isEmpty() || !name.startsWith(form.Name, Qt::CaseInsensitive))
            continue;
        const double factor = form.Unit == PAPER_INCH ? kMillimetresPerInch : 1;
        width = form.Width * factor;
        length = form.Length * factor;
        return 1;
    }
    return 0;
}

QString CPredefineDrawingFormList::UnknownSizeText()
{
    return CResourceString(142, QStringLiteral("未知大小")).Text();
}

int CPredefineDrawingFormList::ChooseForm(double width, double length, int metricFirst, int& lengthened,
                                          int& inexact) const
{
    const double longer = std::max(width, length);
    const double shorter = std::min(width, length);
    const EPaperUnits firstUnit = metricFirst ? PAPER_MILLIMETER : PAPER_INCH;
    const EPaperUnits secondUnit = metricFirst ? PAPER_INCH : PAPER_MILLIMETER;
    const auto scaled = [](EPaperUnits unit) { return unit == PAPER_INCH ? 1 / kMillimetresPerInch : 1.0; };

    int firstLengthened = 0;
    int firstInexact = 1;
    const int first = Match(shorter * scaled(firstUnit), longer * scaled(firstUnit), firstUnit, firstLengthened,
                            firstInexact);
    // An inexact match of the first unit gives way to an exact one of the other.
    if (first < 0 || firstInexact) {
        int secondLengthened = 0;
        int secondInexact = 1;
        const int second = Match(shorter * scaled(secondUnit), longer * scaled(secondUnit), secondUnit,
                                 secondLengthened, secondInexact);
        if (second >= 0 && secondInexact == 0) {
            lengthened = secondLengthened;
            inexact = 0;
            return second;
        }
    }
    if (first >= 0) {
        lengthened = firstLengthened;
        inexact = firstInexact;
    }
    return first;
}

int CPredefineDrawingFormList::QueryFormName(double width, double length, int metricFirst, QString& name,
                                             int& lengthened, int& inexact) const
{
    name = UnknownSizeText();
    lengthened = 0;
    inexact = 0;
    if (std::min(width, length) < kTiny)
        return 0;
    const int index = ChooseForm(width, length, metricFirst, lengthened, inexact);
    if (index < 0) {
        lengthened = 0;
        inexact = 0;
        return 0;
    }
    name = m_cForms[static_cast<std::size_t>(index)].Name;
    return 1;
}

int CPredefineDrawingFormList::QueryFormName(double width, double length, int metricFirst, QString& name,
                                             QString& fullName, double& lengthening, int& inexact) const
{
    name = UnknownSizeText();
    fullName = name;
    lengthening = 0;
    inexact = 0;
    int lengthened = 0;
    if (std::min(width, length) < kTiny)
        return 0;
    const int index = ChooseForm(width, length, metricFirst, lengthened, inexact);
    if (index < 0) {
        inexact = 0;
        return 0;
    }
    const CPredefineDrawingForm& form = m_cForms[static_cast<std::size_t>(index)];
    name = form.Name;
    fullName = form.Name;
    if (lengthened) {
        double g = std::max(form.Length, form.Width);
        double h = std::min(form.Length, form.Width);
        if (g < 0.0001)
            g = 420;
        if (h < 0.0001)
            h = 297;
        const double longer = std::max(width, length);
        const double shorter = std::min(width, length);
        const double base = g * (shorter / h);
        // Counted in double: a sheet absurdly long for its width must not overflow an int.
        const double eighths = std::trunc(std::min((longer - base) / base * 8 + 0.5, double(INT_MAX)));
        lengthening = eighths * 0.125;
        if (lengthening >= 0.001)
            fullName += LengthenMark + config::TrimmedFixed(lengthening, 3);
    }
    return 1;
}
