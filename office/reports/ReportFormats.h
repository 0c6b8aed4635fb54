#pragma once
// The cell formats of one report workbook. A workbook holds one format per distinct look of a cell
// (font, fill, alignment, number format), made on first use and shared by every cell that looks
// the same; colours are indexes of the standard spreadsheet palette (SpreadsheetPalette).
#include <compare>
#include <map>

struct lxw_format;
struct lxw_workbook;

// The look of one report cell. The font is always the report font; every cell is centred
// vertically.
struct ReportCellStyle {
    bool bold = false;
    int fontSize = 13;
    int fontColour = 1;       // palette index
    int fill = 0;             // palette index; 0 for no fill
    bool leftAligned = false; // else centred horizontally
    bool asText = false;      // number format "@": the value stays text (a "1:2" is no time)
    int indent = 0;           // indent levels of a left-aligned cell

    auto operator<=>(const ReportCellStyle&) const = default;
};

class ReportFormats {
public:
    // The report's font.
    static constexpr const char* kFontName = "宋体";

    // The formats belong to the workbook, which frees them.
    explicit ReportFormats(lxw_workbook* workbook) : m_workbook(workbook) {}

    // The workbook's format for the style, made the first time the style is asked for.
    lxw_format* Get(const ReportCellStyle& style);
    int Count() const { return static_cast<int>(m_formats.size()); }

private:
    lxw_format* Make(const ReportCellStyle& style) const;

    lxw_workbook* m_workbook;
    std::map<ReportCellStyle, lxw_format*> m_formats;
};
