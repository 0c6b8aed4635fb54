#pragma once
// Recognises one configured table inside one drawing frame. It holds the field filters of the
// table, already placed in drawing coordinates, the catch box that unites their areas, and the
// axis-parallel ruling lines met inside the box. From the ruling lines it finds the rows of a list
// table; from the texts of its field filters it builds the information table: one record for a
// property table, one record per row for a list table.
//
// The start edge of a list table is the side of its box at the header: bottom (horizontal,
// forward), top (horizontal, reversed), right (upright, forward), left (upright, reversed); the
// far edge is the opposite side.
#include "core/extraction/CQuorelCell.h"
#include "core/extraction/CQuorelFieldFilter.h"
#include "core/extraction/CQuorelTable.h"
#include "geometry/CGeoObjectArray.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CLine;

class CQuorelTableFilter {
public:
    // Stands for an open side of a catch area.
    static constexpr double kOpen = 1e38;

    CQuorelTableFilter() = default;
    // Copies everything but the lines: a copy starts without lines, and assignment leaves the
    // target's lines as they are. The field filters are copied with their texts.
    CQuorelTableFilter(const CQuorelTableFilter& other);
    CQuorelTableFilter& operator=(const CQuorelTableFilter& other);
    CQuorelTableFilter(CQuorelTableFilter&&) noexcept = default;
    CQuorelTableFilter& operator=(CQuorelTableFilter&&) noexcept = default;
    ~CQuorelTableFilter() = default;

    const QString& GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    int GetFlags() const { return m_nFlags; }
    void SetFlags(int flags) { m_nFlags = flags; }
    int GetAlignMode() const { return m_nAlignMode; }
    void SetAlignMode(int mode) { m_nAlignMode = mode; }
    std::int16_t GetRotateAngle() const { return m_nRotateAngle; }
    void SetRotateAngle(std::int16_t angle) { m_nRotateAngle = angle; }
    double GetTitleHeight() const { return m_dTitleHeight; }
    void SetTitleHeight(double height) { m_dTitleHeight = height; }
    double GetItemHeight() const { return m_dItemHeight; }
    void SetItemHeight(double height) { m_dItemHeight = height; }
    // Rows per segment as the settings record it; read by signing, not by recognition.
    int GetFixItemNum() const { return m_nFixItemNum; }
    void SetFixItemNum(int number) { m_nFixItemNum = number; }
    double GetTableLineTolerance() const { return m_dLineTolerance; }
    void SetTableLineTolerance(double tolerance) { m_dLineTolerance = tolerance; }

    int IsSwitchedOff() const;
    int IsPropertyTable() const;
    int IsUpright() const { return m_nRotateAngle != 0 ? 1 : 0; }
    // 1 when the table grows in its normal direction (upward or leftward).
    int IsForward() const;

    std::vector<CQuorelFieldFilter>& FieldFilters() { return m_cFieldFilters; }
    const std::vector<CQuorelFieldFilter>& FieldFilters() const { return m_cFieldFilters; }
    // Appends a field filter and widens the box to hold its area, unless it is a system field.
    void AddFieldFilter(const CQuorelFieldFilter& filter);

    // The catch box (left, top, right, bottom), kOpen on an open side.
    ZPRect GetBox() const { return ZPRect(m_dBoxLeft, m_dBoxTop, m_dBoxRight, m_dBoxBottom); }
    void SetBox(const ZPRect& box);
    // The ruling lines kept so far, removed ones as null entries.
    const CGeoObjectArray& GetHorizontalLines() const { return m_cHorizontalLines; }
    const CGeoObjectArray& GetVerticalLines() const { return m_cVerticalLines; }

    // The first field filter, not a system field, whose area holds p, when the box holds p.
    CQuorelFieldFilter* HitTest(const ZPPoint& p);
    // Mode 0 hands the text to the field hit by its attach point; any other mode offers it to
    // every field by label. The largest result (1 taken, 0 refused), or -1 for no memory.
    int Accept(const CText& text, int mode);
    // Keeps an axis-parallel line that lies in the box enlarged by the tolerance. 1 kept,
    // 0 refused, -1 no memory.
    int Accept(const ZPPoint& p1, const ZPPoint& p2);
    // Finds the row lines of a list table and closes the columns at the last one. 0.
    int AnalysisRowDivides();
    // Puts the texts of every field into growth order, once until a text is accepted again.
    void Sort();
    // The information table: mode 0 cuts list rows at the row lines, any other mode by the item
    // height. Null when it cannot be allocated.
    std::unique_ptr<CQuorelTable> SortOut(int mode);
    // The rectangle and texts of cell (row, column): a list row by the item height when
    // byItemHeight is nonzero, else by the row lines. 1 when the cell was filled, 0 when it does
    // not exist (the cell is then untouched).
    int GetCell(int row, int column, CQuorelCell& cell, int byItemHeight);

    void Offset(double dx, double dy);
    // A quarter turn counter-clockwise about centre of every field area and of the box.
    void Rotate(const ZPPoint& centre);
    // Drops every caught text and every line.
    void Clear();

private:
    CGeoObjectArray& RowLines() { return IsUpright() ? m_cVerticalLines : m_cHorizontalLines; }
    // The box side at the header, and the far side.
    double StartEdge() const;
    double& FarEdgeOfBox();
    static double& FarEdgeOf(CQuorelFieldFilter& filter, int upright, int forward);
    // The row bounds of a list by its row lines: start edge, then one bound per row.
    std::vector<double> RowBoundsByLines();
    CTableRecord MakeRecord(const std::vector<QString>& values) const;
    void FillPrototype(CTablePrototype& prototype) const;

    QString m_strName;
    int m_nFlags = 0;
    int m_nAlignMode = 0;
    std::int16_t m_nRotateAngle = 0;
    double m_dTitleHeight = 0.0;
    double m_dItemHeight = 0.0;
    int m_nFixItemNum = -1;
    std::vector<CQuorelFieldFilter> m_cFieldFilters;
    double m_dBoxLeft = kOpen;
    double m_dBoxBottom = kOpen;
    double m_dBoxRight = -kOpen;
    double m_dBoxTop = -kOpen;
    CGeoObjectArray m_cHorizontalLines;
    CGeoObjectArray m_cVerticalLines;
    int m_bSorted = 0;
    double m_dLineTolerance = 0.0001;
};
