/*
 * Fills a property grid from a constant table. A row's place in the table decides its item id, so
 * a caller can ask only for a run of rows from the top. Names and descriptions are looked up by
 * string id, with the table's own text handed over as well.
 */
#include "app/shell/DrawingPropertyRows.h"

#include "app/shell/PropertyGrid.h"
#include "core/model/CResourceString.h"

#include <algorithm>
#include <iterator>

namespace {

struct PropertyRow {
    int nameId;
    const char16_t* name;
    int descriptionId;
    const char16_t* description;
    PropertyGrid::Editing editing;
};

constexpr PropertyRow kRows[kDrawingPropertyRows] = {
    {146, u"文件全名", 147, u"图纸文件的全路径名", PropertyGrid::Editing::ReadOnly},
    {148, u"原始幅面", 149, u"图纸的原始图幅大小", PropertyGrid::Editing::ReadOnly},
    {151, u"图框宽度", 153, u"图框的宽度", PropertyGrid::Editing::ReadOnly},
    {155, u"图框高度", 182, u"图框的高度", PropertyGrid::Editing::ReadOnly},
    {183, u"绘图比例", 184, u"图纸的原始绘图比例", PropertyGrid::Editing::EditableList},
    {40719, u"输出幅面", 40720, u"图纸的打印输出幅面", PropertyGrid::Editing::FixedList},
    {40721, u"输出比例", 40722, u"图纸缩放打印比例", PropertyGrid::Editing::Text},
};

} // namespace

void AddDrawingPropertyRows(PropertyGrid& grid, int group, int firstItem, int count)
{
    // A count of 9 gives all 7 rows and -1 gives none, so kRows is not read past its end.
    const int rows = std::clamp(count, 0, static_cast<int>(std::size(kRows)));
    for (int i = 0; i < rows; ++i) {
        const PropertyRow& row = kRows[i];
        const CResourceString name(row.nameId, QString::fromUtf16(row.name));
        const CResourceString description(row.descriptionId, QString::fromUtf16(row.description));
        grid.AddProperty(group, firstItem + i, name.Text(), description.Text(), row.editing);
        // List and text rows keep the state AddProperty gave them.
        if (row.editing == PropertyGrid::Editing::ReadOnly)
            grid.SetItemEnabled(firstItem + i, false);
    }
}
