#include "core/extraction/CQuorelFilter.h"

#include "core/config/MainUserPreference.h"

#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "geometry/CLine.h"
#include "host/CDelvanContex.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace {

// Ruling-line tolerance of the table filters, in sheet millimetres at any scale.
constexpr double kLineToleranceMm = 1.5;
constexpr double kAxisParallel = 0.0001;
constexpr double kMinSpan = 0.0001;

ZPPoint Anchor(unsigned alignMode, const ZPPoint& c1, const ZPPoint& c2)
{
    switch (alignMode) {
    case ALIGN_UPPER_RIGHT:
        return ZPPoint(c2.x, c2.y);
    case ALIGN_UPPER_LEFT:
        return ZPPoint(c1.x, c2.y);
    case ALIGN_LOWER_LEFT:
        return ZPPoint(c1.x, c1.y);
    default:
        return ZPPoint(c2.x, c1.y);
    }
}

// Places one table configuration in the frame; scale is drawing units per configured millimetre.
CQuorelTableFilter PlaceTable(const CQuorelTableConfig& config, const ZPPoint& anchor, double scale)
{
    CQuorelTableFilter table;
    table.SetName(config.Name);
    table.SetFlags(static_cast<int>(config.Flag));
    table.SetAlignMode(static_cast<int>(config.AlignMode));
    table.SetRotateAngle(static_cast<std::int16_t>(config.RotateAngle));
    table.SetFixItemNum(config.FixItemNum);
    const double titleHeight = scale * config.TitleHeight;
    table.SetTitleHeight(titleHeight);
    table.SetItemHeight(scale * config.ItemHeight);

    const bool property = (config.Flag & TABLE_PROPERTY) != 0;
    const bool downward = (config.Flag & TABLE_ROWS_DOWNWARD) != 0;
    const double baseY = anchor.y + scale * config.YOffset;
    for (const CQuorelField& field : config.Fields) {
        CQuorelFieldFilter filter;
        filter.SetName(field.Name);
        filter.SetLabel(field.Label);
        filter.SetType(field.Type);
        filter.SetFlag(field.Flag);
        filter.SetSeparator(config.MergeSeparator);
        filter.SetOptions((config.Flag & TABLE_NO_SEPARATOR) ? FIELD_FILTER_NO_SEPARATOR : 0);
        if (!filter.IsSysField()) {
            const double left = anchor.x + scale * (config.XOffset + field.Rect.left);
            const double right = anchor.x + scale * (config.XOffset + field.Rect.right);
            if (property)
                filter.SetRect(left, anchor.y + scale * (config.YOffset + field.Rect.top), right,
                               anchor.y + scale * (config.YOffset + field.Rect.bottom));
            else if (!downward) // the header row lies below the rows and is not caught
                filter.SetRect(left, CQuorelTableFilter::kOpen, right, baseY + titleHeight);
            else
                filter.SetRect(left, baseY - titleHeight, right, -CQuorelTableFilter::kOpen);
        }
        table.AddFieldFilter(filter);
    }
    if (config.RotateAngle != 0)
        table.Rotate(ZPPoint(anchor.x + scale * config.XOffset, baseY));
    return table;
}

void ReportTooManySegments(CDelvanContex* contex, const QString& table, double span)
{
    if (!contex || !contex->GetReport())
        return;
    QString description = CSharedGlobals::ErrorWarningText(WARNCODE_EXTRACTION_FAILED);
    if (description.isEmpty())
        description = QStringLiteral("The extraction configuration looks wrong");
    contex->GetReport()->addRecord(WARNCODE_EXTRACTION_FAILED, description, table,
                                   QStringLiteral("segment width %1 repeats more than %2 times across the frame")
                                       .arg(QString::number(span, 'g', 6))
                                       .arg(CQuorelFilter::kMaxSegments));
}

} // namespace

int CQuorelFilter::InitUsingConfig(const ZPPoint& lowerLeft, const ZPPoint& upperRight, double scale,
                                   const CQuorelDelvanConfig* config, int mode, CDelvanContex* contex)
{
    m_dScale = scale;
    m_nMode = mode;
    if (!config)
        config = &MainUserPreference::m_cQuorelDelvanConfig;
    m_cTableFilters.clear();

    const bool inch = CSharedGlobals::IsInchUnits(CSharedGlobals::GetCurrentUnitsSystem());
    const double units = inch ? CSharedGlobals::kMillimetresPerInch : 1.0;
    const double tolerance = kLineToleranceMm / units;

    for (const CQuorelTableConfig& tableConfig : config->TableConfigs()) {
        if (!tableConfig.IsActive())
            continue;
        const ZPPoint anchor = Anchor(tableConfig.AlignMode, lowerLeft, upperRight);
        CQuorelTableFilter table = PlaceTable(tableConfig, anchor, scale / units);
        table.SetTableLineTolerance(tolerance);
        m_cTableFilters.push_back(table);
        if ((tableConfig.Flag & TABLE_SEGMENTED) == 0)
            continue;

        const ZPRect box = table.GetBox();
        const bool upright = table.IsUpright() != 0;
        const bool forward = table.IsForward() != 0;
        const double span = upright ? box.top - box.bottom : box.right - box.left;
        if (!(span > kMinSpan))
            continue;
        double count = 0.0;
        double across = 0.0;
        double direction = 1.0;
        if (!upright) {
            count = std::trunc((upperRight.x - lowerLeft.x) / span);
            if (forward)
                across = anchor.y <= box.bottom ? anchor.y - box.bottom : 0.0;
            else
                across = anchor.y >= box.top ? anchor.y - box.top : 0.0;
            if (tableConfig.AlignMode == ALIGN_LOWER_RIGHT || tableConfig.AlignMode == ALIGN_UPPER_RIGHT)
                direction = -1.0;
        } else {
            count = std::trunc((upperRight.y - lowerLeft.y) / span);
            if (forward)
                across = anchor.x >= box.right ? anchor.x - box.right : 0.0;
            else
                across = anchor.x <= box.left ? anchor.x - box.left : 0.0;
            if (tableConfig.AlignMode == ALIGN_UPPER_RIGHT || tableConfig.AlignMode == ALIGN_UPPER_LEFT)
                direction = -1.0;
        }
        if (!(count >= 1.0))
            continue;
        if (count > kMaxSegments) {
            count = kMaxSegments;
            ReportTooManySegments(contex, tableConfig.Name, span);
        }
        const int segments = static_cast<int>(count);
        for (int k = 1; k < segments; ++k) {
            CQuorelTableFilter copy = table;
            const double along = direction * k * span;
            if (upright)
                copy.Offset(across, along);
            else
                copy.Offset(along, across);
            m_cTableFilters.push_back(std::move(copy));
        }
    }
    return 0;
}

int CQuorelFilter::Accept(const ZPPoint& p1, const ZPPoint& p2)
{
    const bool horizontal = std::fabs(p1.y - p2.y) < kAxisParallel;
    const bool vertical = std::fabs(p1.x - p2.x) < kAxisParallel;
    if (horizontal == vertical)
        return 0;
    if (m_nMode == FILTER_MODE_COLLECT_LINES) {
        try {
            auto line = std::make_unique<CLine>(C3Point(p1.x, p1.y, 0.0), C3Point(p2.x, p2.y, 0.0));
            CGeoObjectArray& lines = horizontal ? m_cHorizontalLines : m_cVerticalLines;
            if (lines.AddDoubling(line.get()) != GEO_OK)
                return -1;
            line.release();
        } catch (const std::bad_alloc&) {
            return -1;
        }
        return 1;
    }
    int result = 0;
    for (CQuorelTableFilter& table : m_cTableFilters) {
        if (table.IsSwitchedOff() || table.IsPropertyTable())
            continue;
        // Rows of a horizontal table are ruled by horizontal lines, of an upright one by vertical.
        if (horizontal == (table.IsUpright() != 0))
            continue;
        const int r = table.Accept(p1, p2);
        if (r == -1)
            return -1;
        result = std::max(result, r);
    }
    return result;
}

bool CQuorelFilter::GetLineCatchBoxes(std::vector<ZPRect>& boxes) const
{
    boxes.clear();
    if (m_nMode == FILTER_MODE_COLLECT_LINES)
        return false;
    for (const CQuorelTableFilter& table : m_cTableFilters) {
        if (table.IsSwitchedOff() || table.IsPropertyTable())
            continue;
        const ZPRect box = table.GetBox();
        const double t = table.GetTableLineTolerance();
        const ZPRect grown(box.left - t, box.top + t, box.right + t, box.bottom - t);
        // A side that is no number rejects no line.
        if (std::isnan(grown.left) || std::isnan(grown.top) || std::isnan(grown.right) || std::isnan(grown.bottom)) {
            boxes.clear();
            return false;
        }
        boxes.push_back(grown);
    }
    return true;
}

int CQuorelFilter::Accept(const CText& text, int mode)
{
    if (text.GetContents().isEmpty())
        return 0;
    if (mode == 0) {
        for (CQuorelTableFilter& table : m_cTableFilters)
            if (table.HitTest(text.GetAttachPoint()))
                return table.Accept(text, 0);
        return 0;
    }
    int result = 0;
    for (CQuorelTableFilter& table : m_cTableFilters) {
        const int r = table.Accept(text, mode);
        if (r == -1)
            return -1;
        result = std::max(result, r);
    }
    return result;
}

int CQuorelFilter::AnalysisTableDefine()
{
    if (m_nMode != FILTER_MODE_EXTRACT)
        return 0;
    int result = 0;
    for (CQuorelTableFilter& table : m_cTableFilters) {
        if (table.IsSwitchedOff() || table.IsPropertyTable())
            continue;
        result = table.AnalysisRowDivides();
        if (result < 0)
            break;
    }
    return result;
}

CQuorelFieldFilter* CQuorelFilter::HitTest(const ZPPoint& p)
{
    for (CQuorelTableFilter& table : m_cTableFilters)
        if (CQuorelFieldFilter* field = table.HitTest(p))
            return field;
    return nullptr;
}

namespace {

bool SameColumns(const CTablePrototype& a, const CTablePrototype& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Name.compare(b[i].Name, Qt::CaseInsensitive) != 0 || a[i].Type != b[i].Type)
            return false;
    return true;
}

} // namespace

int CQuorelFilter::SortOut(std::vector<std::unique_ptr<CQuorelTable>>& tables, int mode)
{
    for (CQuorelTableFilter& filter : m_cTableFilters) {
        std::unique_ptr<CQuorelTable> table = filter.SortOut(mode);
        if (!table)
            return 0;
        auto same = std::find_if(tables.begin(), tables.end(), [&](const std::unique_ptr<CQuorelTable>& t) {
            return t && t->Name.compare(table->Name, Qt::CaseInsensitive) == 0 &&
                   SameColumns(t->Prototype, table->Prototype);
        });
        try {
            if (same != tables.end())
                (*same)->Records.insert((*same)->Records.end(), std::make_move_iterator(table->Records.begin()),
                                        std::make_move_iterator(table->Records.end()));
            else
                tables.push_back(std::move(table));
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    return 1;
}

void CQuorelFilter::Clear()
{
    for (CQuorelTableFilter& table : m_cTableFilters)
        for (CQuorelFieldFilter& field : table.FieldFilters())
            field.Clear();
    m_cHorizontalLines.Purge();
    m_cVerticalLines.Purge();
}

int CQuorelFilter::AddQuorelTableFilter(const CQuorelTableFilter& filter)
{
    m_cTableFilters.push_back(filter);
    return static_cast<int>(m_cTableFilters.size()) - 1;
}

CQuorelTableFilter& CQuorelFilter::GetQuorelTableFilterAt(int index)
{
    return m_cTableFilters.at(static_cast<std::size_t>(index));
}

void CQuorelFilter::SetQuorelTableFilterAt(int index, const CQuorelTableFilter& filter)
{
    m_cTableFilters.at(static_cast<std::size_t>(index)) = filter;
}

void CQuorelFilter::RemoveQuorelTableFilterAt(int index, int count)
{
    const int size = GetQuorelTableFilterArraySize();
    if (index < 0 || count < 0 || index > size || count > size - index)
        throw std::out_of_range("table filter index outside the array");
    m_cTableFilters.erase(m_cTableFilters.begin() + index, m_cTableFilters.begin() + index + count);
}
