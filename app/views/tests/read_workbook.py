#!/usr/bin/python3
"""Prints what openpyxl reads from a workbook, as JSON, for the report tests.

usage: read_workbook.py WORKBOOK [MAX_ROWS]

For every sheet: its name, merged ranges, default and explicit row heights, column widths, the
number of rows and columns, and the cells: value, data type, number format, font, fill and
alignment. With MAX_ROWS the workbook is read faster (openpyxl's read-only mode), and only the
name, the numbers of rows and columns and the cells of the first MAX_ROWS rows and of the last row
are listed. "cellStyles" counts the workbook's cell formats.
Exits with 77 when openpyxl is missing.
"""
import json
import sys

try:
    import openpyxl
except ImportError:
    sys.stderr.write("python3-openpyxl is not installed\n")
    sys.exit(77)


def colour(c):
    if c is None or c.type != "rgb":
        return None
    return c.rgb[-6:] if isinstance(c.rgb, str) else None


def cell_info(cell):
    fill = None
    if cell.fill is not None and cell.fill.fill_type == "solid":
        fill = colour(cell.fill.fgColor)
    return {
        "v": cell.value,
        "t": cell.data_type,
        "nf": cell.number_format,
        "bold": bool(cell.font.b),
        "size": cell.font.sz,
        "font": cell.font.name,
        "colour": colour(cell.font.color),
        "fill": fill,
        "h": cell.alignment.horizontal,
        "vert": cell.alignment.vertical,
        "indent": cell.alignment.indent,
    }


def cells(ws, max_rows):
    found = {}
    last = ws.max_row
    for row in ws.iter_rows():
        r = row[0].row
        if max_rows is not None and r > max_rows and r != last:
            continue
        for cell in row:
            if cell.value is None and (cell.fill is None or cell.fill.fill_type is None):
                continue
            found[cell.coordinate] = cell_info(cell)
    return found


def quick_sheet_info(ws, max_rows):
    return {
        "name": ws.title,
        "maxRow": ws.max_row,
        "maxColumn": ws.max_column,
        "cells": cells(ws, max_rows),
    }


def sheet_info(ws):
    return {
        "name": ws.title,
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "defaultRowHeight": ws.sheet_format.defaultRowHeight,
        "customHeight": bool(ws.sheet_format.customHeight),
        "rowHeights": {str(r): d.height for r, d in ws.row_dimensions.items() if d.height is not None},
        "columnWidths": {k: d.width for k, d in ws.column_dimensions.items() if d.width},
        "maxRow": ws.max_row,
        "maxColumn": ws.max_column,
        "cells": cells(ws, None),
    }


def main():
    path = sys.argv[1]
    max_rows = int(sys.argv[2]) if len(sys.argv) > 2 else None
    if max_rows is None:
        book = openpyxl.load_workbook(path)
        sheets = [sheet_info(ws) for ws in book.worksheets]
    else:
        book = openpyxl.load_workbook(path, read_only=True)
        sheets = [quick_sheet_info(ws, max_rows) for ws in book.worksheets]
    print(json.dumps({"sheets": sheets, "cellStyles": len(book._cell_styles)}, ensure_ascii=False))


if __name__ == "__main__":
    main()
