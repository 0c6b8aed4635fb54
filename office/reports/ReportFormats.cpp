/*
 * Hands out the workbook's cell formats, building one when a style is first asked for and
 * returning the same pointer afterwards. The map key is the whole style, so two cells differing in
 * one field, such as indent, get separate formats.
 */
#include "office/reports/ReportFormats.h"

#include "office/reports/SpreadsheetPalette.h"

#include <xlsxwriter.h>

#include <algorithm>

namespace {

// The writer's colour for a palette index: its own value stands for black, since 0 means unset.
lxw_color_t WriterColour(int index)
{
    const std::uint32_t rgb = SpreadsheetPaletteColour(index);
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : static_cast<lxw_color_t>(rgb);
}

} // namespace

lxw_format* ReportFormats::Get(const ReportCellStyle& style)
{
    const auto found = m_formats.find(style);
    if (found != m_formats.end())
        return found->second;
    lxw_format* format = Make(style);
    m_formats.emplace(style, format);
    return format;
}

lxw_format* ReportFormats::Make(const ReportCellStyle& style) const
{
    lxw_format* format = workbook_add_format(m_workbook);
    if (!format)
        return nullptr;
    format_set_font_name(format, kFontName);
    format_set_font_size(format, style.fontSize);
    format_set_font_color(format, WriterColour(style.fontColour));
    if (style.bold)
        format_set_bold(format);
    if (style.fill > 0) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, WriterColour(style.fill));
    }
    // The library keeps horizontal and vertical alignment apart, so the second call adds to the
    // first instead of replacing it.
    format_set_align(format, style.leftAligned ? LXW_ALIGN_LEFT : LXW_ALIGN_CENTER);
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    // Limited before the cast: depth 20 gives 15, and 256 would otherwise wrap to 0 in eight bits.
    if (style.indent > 0)
        format_set_indent(format, static_cast<uint8_t>(std::min(style.indent, 15)));
    if (style.asText)
        format_set_num_format(format, "@");
    return format;
}
