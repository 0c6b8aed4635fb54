#include "core/model/CViewPort.h"

#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/ConfigValues.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/ChildListXml.h"
#include "host/CDelvanContex.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>
#include <new>

QD_IMPLEMENT_RUNTIME_CLASS(CViewPort, CQuorelObject)

namespace {

constexpr double kScaleEpsilon = 1e-10;
constexpr double kMinFormSide = 0.0001;
constexpr double kDefaultFormWidth = 420.0;
constexpr double kDefaultFormHeight = 297.0;

// The configuration a sheet answer works with: the given one, else the user preferences' one.
// No configuration means the user's extraction configuration.
const CQuorelDelvanConfig* ConfigOrDefault(const CQuorelDelvanConfig* config)
{
    return config ? config : &MainUserPreference::m_cQuorelDelvanConfig;
}

// The first active table configuration that has all the given flag bits.
const CQuorelTableConfig* FirstActive(const CQuorelDelvanConfig& config, std::uint32_t bits)
{
    for (const CQuorelTableConfig& table : config.TableConfigs())
        if (table.IsActive() && (table.Flag & bits) == bits)
            return &table;
    return nullptr;
}

// The text of the value in the named column of the record; empty when the table has no such
// column or the record is too short.
QString ColumnText(const CQuorelTable& table, const CTableRecord& record, const QString& field)
{
    const platform::Variant* value = record.ValueAt(table.Prototype.GetFieldIndex(field));
    return value ? value->ToString() : QString();
}

// A number with three decimals, less trailing zeros and then a trailing point.
QString TrimmedDecimal(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString FileNameOf(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

int UnitsSystemOf(CDelvanContex* contex)
{
    const CQuorelProject* project = contex ? contex->GetProject() : nullptr;
    if (project && project->m_pPrintSettingConfig)
        return project->m_pPrintSettingConfig->UnitsSystem;
    return MainUserPreference::m_cPrintSettingConfig.UnitsSystem;
}

const CPredefineDrawingFormList& FormListOf(CDelvanContex* contex)
{
    const CQuorelProject* project = contex ? contex->GetProject() : nullptr;
    if (project && project->m_pPredefineDrawingFormList)
        return *project->m_pPredefineDrawingFormList;
    return MainUserPreference::m_cPredefineDrawingFormList;
}

// The system fields, each with how a viewport computes its value; a handler that returns false
// leaves the value unset.
struct SysFieldValue {
    const char* name;
    bool (*compute)(const CViewPort& viewport, CDelvanContex* contex, QString& text);
};

const SysFieldValue kSysFieldValues[] = {
    {"-FileDate-",
     [](const CViewPort& v, CDelvanContex*, QString& t) {
         if (!v.GetDrawingDoc())
             return false;
         const QFileInfo info(v.GetDrawingDoc()->GetFileName());
         if (!info.exists())
             return false;
         t = info.lastModified().toLocalTime().toString(QStringLiteral("yy.MM.dd"));
         return true;
     }},
    {"-FileName-",
     [](const CViewPort& v, CDelvanContex*, QString& t) {
         if (!v.GetDrawingDoc())
             return false;
         t = FileNameOf(v.GetDrawingDoc()->GetFileName());
         return true;
     }},
    {"-FilePath-",
     [](const CViewPort& v, CDelvanContex*, QString& t) {
         if (!v.GetDrawingDoc())
             return false;
         t = v.GetDrawingDoc()->GetFileName();
         return true;
     }},
    {"-FormSize-",
     [](const CViewPort& v, CDelvanContex* c, QString& t) {
         t = v.FormSizeText(c);
         return true;
     }},
    {"-NormalFormSize-",
     [](const CViewPort& v, CDelvanContex* c, QString& t) {
         t = v.NormalFormSizeText(c);
         return true;
     }},
    {"-Proportion-",
     [](const CViewPort& v, CDelvanContex*, QString& t) {
         t = v.GetScaleName();
         return true;
     }},
    {"-Signed-",
     [](const CViewPort& v, CDelvanContex*, QString& t) {
         t = (v.GetFlage() & VIEWPORT_SIGNED) ? CResourceString(206, QString::fromUtf8("是")).Text()
                                              : CResourceString(207, QString::fromUtf8("否")).Text();
         return true;
     }},
};

} // namespace

CViewPort::CViewPort(const CViewPort& other)
    : CQuorelObject(other),
      m_pDrawingDoc(other.m_pDrawingDoc),
      m_ptLowerLeft(other.m_ptLowerLeft),
      m_ptUpperRight(other.m_ptUpperRight),
      m_ptInnerLowerLeft(other.m_ptInnerLowerLeft),
      m_ptInnerUpperRight(other.m_ptInnerUpperRight),
      m_cProportion(other.m_cProportion),
      m_eOrientation(other.m_eOrientation)
{
}

CViewPort::~CViewPort() = default;

void CViewPort::AddQuorelTable(std::unique_ptr<CQuorelTable> table)
{
    if (table)
        m_cQuorelTables.push_back(std::move(table));
}

CQuorelTable* CViewPort::GetQuorelTableFromName(const QString& name) const
{
    for (const auto& table : m_cQuorelTables)
        if (table->Name.compare(name, Qt::CaseInsensitive) == 0)
            return table.get();
    return nullptr;
}

int CViewPort::GetQuorelTableSize(int index) const
{
    const CQuorelTable* table = GetQuorelTableAt(index);
    return table ? static_cast<int>(table->Records.size()) : 0;
}

int CViewPort::GetTableRecordAt(const CTablePrototype& prototype, int tableIndex, int recordIndex,
                                std::vector<platform::Variant>& values) const
{
    values.assign(prototype.size(), platform::Variant());
    const CQuorelTable* found = GetQuorelTableAt(tableIndex);
    if (!found || recordIndex < 0 || recordIndex >= static_cast<int>(found->Records.size()))
        return -1;
    const CQuorelTable& table = *found;
    const CTableRecord& record = table.Records[static_cast<std::size_t>(recordIndex)];
    bool any = false;
    for (std::size_t i = 0; i < prototype.size(); ++i) {
        if (const platform::Variant* value = record.ValueAt(table.Prototype.GetFieldIndex(prototype[i].Name))) {
            values[i] = *value;
            any = true;
        }
    }
    return any ? 0 : -1;
}

int CViewPort::GetSubListTableIndex(const CQuorelDelvanConfig* config) const
{
    config = ConfigOrDefault(config);
    if (m_cQuorelTables.empty() || !config)
        return -1;
    const CQuorelTableConfig* list = FirstActive(*config, TABLE_DETAIL_LIST);
    if (!list)
        return -1;
    for (std::size_t i = 0; i < m_cQuorelTables.size(); ++i)
        if (m_cQuorelTables[i]->Name.compare(list->Name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void CViewPort::ClearQuorelTables(CDelvanContex*)
{
    m_cQuorelTables.clear();
}

int CViewPort::GetDrawingKey(QString& key, const CQuorelDelvanConfig* config) const
{
    config = ConfigOrDefault(config);
    if (m_cQuorelTables.empty() || !config)
        return -1;
    key.clear();
    const CQuorelTableConfig* title = FirstActive(*config, TABLE_PROPERTY | TABLE_TITLE);
    if (!title)
        return 0;
    const CQuorelTable* table = GetQuorelTableFromName(title->Name);
    if (!table || table->Records.empty())
        return -1;
    const CTableRecord& record = table->Records.front();
    for (const CQuorelField& field : title->Fields) {
        if (!(field.Flag & FIELD_KEY))
            continue;
        const QString text = ColumnText(*table, record, field.Name);
        if (text.isEmpty())
            continue;
        if (!key.isEmpty())
            key += QLatin1Char(' ');
        key += text;
    }
    return 0;
}

int CViewPort::GetDrawingDeclare(QString& declare, const CQuorelDelvanConfig* config) const
{
    config = ConfigOrDefault(config);
    if (m_cQuorelTables.empty() || !config)
        return -1;
    const CQuorelTableConfig* title = FirstActive(*config, TABLE_PROPERTY | TABLE_TITLE);
    if (!title)
        return -1;
    const CQuorelField* declaration = nullptr;
    for (const CQuorelField& field : title->Fields) {
        if (field.Flag & FIELD_DECLARE) {
            declaration = &field;
            break;
        }
    }
    if (!declaration)
        return -1;
    const CQuorelTable* table = GetQuorelTableFromName(title->Name);
    if (!table)
        return 0;
    if (table->Records.empty())
        return -1;
    declare = ColumnText(*table, table->Records.front(), declaration->Name);
    return 0;
}

int CViewPort::GetDrawingProperties(const CTablePrototype& prototype, std::vector<platform::Variant>& values,
                                    const CQuorelDelvanConfig* config) const
{
    config = ConfigOrDefault(config);
    if (m_cQuorelTables.empty() || !config)
        return -1;
    const CQuorelTableConfig* source = FirstActive(*config, TABLE_TITLE);
    if (!source)
        source = FirstActive(*config, TABLE_PROPERTY);
    if (!source)
        return -1;
    const CQuorelTable* table = GetQuorelTableFromName(source->Name);
    if (!table || table->Records.empty())
        return -1;
    const CTableRecord& record = table->Records.front();
    if (prototype.empty()) {
        values.assign(record.begin(), record.end());
        return values.empty() ? -1 : 0;
    }
    values.assign(prototype.size(), platform::Variant());
    bool found = false;
    for (std::size_t i = 0; i < prototype.size(); ++i) {
        if (const platform::Variant* value = record.ValueAt(table->Prototype.GetFieldIndex(prototype[i].Name))) {
            values[i] = *value;
            found = true;
        }
    }
    return found ? 0 : -1;
}

double CViewPort::ScaleFactor() const
{
    return m_cProportion.Drawing > kScaleEpsilon ? m_cProportion.Paper / m_cProportion.Drawing : 1.0;
}

void CViewPort::FormSizeMillimetres(CDelvanContex* contex, double& width, double& height) const
{
    const double factor = ScaleFactor();
    width = (m_ptUpperRight.x - m_ptLowerLeft.x) * factor;
    height = (m_ptUpperRight.y - m_ptLowerLeft.y) * factor;
    if (CSharedGlobals::IsInchUnits(UnitsSystemOf(contex))) {
        width *= CSharedGlobals::kMillimetresPerInch;
        height *= CSharedGlobals::kMillimetresPerInch;
    }
    if (width < kMinFormSide)
        width = kDefaultFormWidth;
    if (height < kMinFormSide)
        height = kDefaultFormHeight;
}

QString CViewPort::FormSizeText(CDelvanContex* contex) const
{
    double width = 0, height = 0;
    FormSizeMillimetres(contex, width, height);
    QString name, fullName;
    double lengthening = 0;
    int inexact = 0;
    const int metricFirst = CSharedGlobals::IsInchUnits(UnitsSystemOf(contex)) ? 0 : 1;
    FormListOf(contex).QueryFormName(width, height, metricFirst, name, fullName, lengthening, inexact);
    return fullName;
}

QString CViewPort::NormalFormSizeText(CDelvanContex* contex) const
{
    const CPredefineDrawingFormList& forms = FormListOf(contex);
    if (forms.BasePaperNameForSum.isEmpty())
        return FormSizeText(contex);
    double width = 0, height = 0;
    FormSizeMillimetres(contex, width, height);
    double baseWidth = kDefaultFormWidth, baseLength = kDefaultFormHeight;
    if (!forms.QueryFormSize(forms.BasePaperNameForSum, baseWidth, baseLength)) {
        baseWidth = kDefaultFormWidth;
        baseLength = kDefaultFormHeight;
    }
    const double baseArea = baseWidth * baseLength;
    if (!(baseArea > 0))
        return FormSizeText(contex);
    const double eighths = std::floor(width * height / baseArea * 8.0 + 0.5);
    return TrimmedDecimal(eighths / 8.0);
}

void CViewPort::GetGeneralProperties(CTableRecord& record, CDelvanContex* contex) const
{
    record.clear();
    const double factor = ScaleFactor();
    const double dx = std::fabs(m_ptUpperRight.x - m_ptLowerLeft.x) * factor;
    const double dy = std::fabs(m_ptUpperRight.y - m_ptLowerLeft.y) * factor;
    record.push_back(platform::Variant(m_pDrawingDoc ? m_pDrawingDoc->GetFileName() : QString()));
    record.push_back(platform::Variant(FormSizeText(contex)));
    record.push_back(platform::Variant(TrimmedDecimal(std::max(dx, dy))));
    record.push_back(platform::Variant(TrimmedDecimal(std::min(dx, dy))));
    record.push_back(platform::Variant(GetScaleName()));
}

int CViewPort::GetSysProperty(const QString& name, platform::Variant& value, CDelvanContex* contex) const
{
    for (const SysFieldValue& field : kSysFieldValues) {
        if (name != QLatin1String(field.name))
            continue;
        QString text;
        if (field.compute(*this, contex, text))
            value = platform::Variant(text);
        return 0;
    }
    return -1;
}

ZPSize CViewPort::GetRecomendDrawingWindowSize(int unitsSystem) const
{
    if (!(m_cProportion.Drawing > kScaleEpsilon))
        return ZPSize(0.0, 0.0);
    const double factor = m_cProportion.Paper / m_cProportion.Drawing
                          * (CSharedGlobals::IsInchUnits(unitsSystem) ? CSharedGlobals::kMillimetresPerInch : 1.0);
    return ZPSize((m_ptUpperRight.x - m_ptLowerLeft.x) * factor, (m_ptUpperRight.y - m_ptLowerLeft.y) * factor);
}

void CViewPort::ReleaseDispCach()
{
}

int CViewPort::OnDraw(QPainter*, const QRect&, const QRect&, double, double, double, int, double, double, double,
                      double, CViewContex*)
{
    return 0;
}

CDrawingWindow* CViewPort::CreateDefaultDrawingWindow(int unitsSystem)
{
    // A degenerate scale would give an infinite size: the frame is then taken at 1:1.
    const double factor =
        ScaleFactor() * (CSharedGlobals::IsInchUnits(unitsSystem) ? CSharedGlobals::kMillimetresPerInch : 1.0);
    auto* window = new (std::nothrow) CDrawingWindow;
    if (!window)
        return nullptr;
    window->SetViewPort(this);
    window->SetSize(ZPSize((m_ptUpperRight.x - m_ptLowerLeft.x) * factor, (m_ptUpperRight.y - m_ptLowerLeft.y) * factor));
    return window;
}

int CViewPort::DelvInformation(int, CQuorelDelvanConfig*, CDelvanContex*)
{
    return 0;
}

int CViewPort::Sign(int, CQuorelTableConfig*, const QString&, CDelvanContex*)
{
    return 0;
}

namespace {

// A corner as "x,y" with six decimals, in the C locale whatever the user's locale.
QString CornerText(const ZPPoint& p)
{
    return QString::number(p.x, 'f', 6) + QLatin1Char(',') + QString::number(p.y, 'f', 6);
}

// The numbers before and after the first comma; a text without a comma reads as (0, 0).
ZPPoint ReadCorner(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return ZPPoint(0.0, 0.0);
    return ZPPoint(platform::LeadingDouble(text.left(comma)), platform::LeadingDouble(text.mid(comma + 1)));
}

template <ZPPoint CViewPort::*Corner>
constexpr config::FieldCodec<CViewPort> CornerField()
{
    return {[](const CViewPort& v) { return CornerText(v.*Corner); },
            [](CViewPort& v, const QString& text) { v.*Corner = ReadCorner(text); }};
}

// The scale, an element "Proportion" of its own.
const config::ConfigField<CDrawingProportion> kScaleFields[] = {
    {"Description", &CDrawingProportion::Name},
    {"Paper", config::RealMember<CDrawingProportion>{&CDrawingProportion::Paper}},
    {"Drawing", config::RealMember<CDrawingProportion>{&CDrawingProportion::Drawing}},
};

using platform::xml::IsElement;

} // namespace

using View = CViewPort;

const config::ConfigField<View> CViewPort::kStoredCorners[] = {
    {"LowerLeft", CornerField<&View::m_ptLowerLeft>()},
    {"UpperRight", CornerField<&View::m_ptUpperRight>()},
    {"InnerLowerLeft", CornerField<&View::m_ptInnerLowerLeft>()},
    {"InnerUpperRight", CornerField<&View::m_ptInnerUpperRight>()},
};

// Any orientation but 0 reads as the other one.
const config::ConfigField<View> CViewPort::kStoredOrientation[] = {
    {"Direction", config::FieldCodec<View>{
                      [](const View& v) { return QString::number(v.m_eOrientation); },
                      [](View& v, const QString& text) {
                          v.m_eOrientation = platform::LeadingInt(text) ? ORIENTATION_1 : ORIENTATION_0;
                      }}},
};

const config::ConfigField<View> CViewPort::kStoredFlags[] = {
    {"Flage", config::FieldCodec<View>{
                  [](const View& v) { return QString::number(static_cast<std::uint32_t>(v.m_nFlage)); },
                  [](View& v, const QString& text) { v.m_nFlage = platform::LeadingUInt32(text); }}},
};

int CViewPort::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    if (!SaveBasePart(doc, parent, level) || !config::WriteFields<View>(*this, kStoredCorners, parent, level))
        return 0;
    pugi::xml_node proportion = AppendElement(parent, "Proportion", level);
    if (!proportion || !config::SaveFields<CDrawingProportion>(m_cProportion, kScaleFields, proportion, level + 1)
        || !config::WriteFields<View>(*this, kStoredOrientation, parent, level)
        || !childlist::Append(doc, parent, "QuorelTables", "QuorelTable", m_cQuorelTables, level))
        return 0;
    return config::SaveFields<View>(*this, kStoredFlags, parent, level);
}

int CViewPort::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    m_cQuorelTables.clear();
    if (!node)
        return 0;
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result)
            || config::ReadField<View>(*this, {kStoredCorners, kStoredOrientation, kStoredFlags}, child))
            continue;
        if (IsElement(child, "Proportion")) {
            config::LoadFields<CDrawingProportion>(m_cProportion, kScaleFields, child);
        } else if (IsElement(child, "QuorelTables")) {
            for (pugi::xml_node element : child.children("QuorelTable")) {
                auto table = std::make_unique<CQuorelTable>();
                table->LoadFromXML(element);
                m_cQuorelTables.push_back(std::move(table));
            }
        }
    }
    return result;
}
