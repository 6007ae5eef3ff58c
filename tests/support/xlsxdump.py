"""Prints what a test checks of a workbook, as JSON: sheets, the sheet it opens on, whether
Excel recalculates on opening, and per sheet whether its tab is selected, its merges, column
widths and every cell's value, type, number format, font name, size and colour, fill,
alignment and borders."""
import json
import sys

import openpyxl


def cell_info(cell):
    border = cell.border
    edges = [border.left.style, border.right.style, border.top.style, border.bottom.style]
    return {
        "v": cell.value,
        "t": cell.data_type,
        "fmt": cell.number_format,
        "size": cell.font.sz if cell.font is not None else None,
        "font": cell.font.name if cell.font is not None else None,
        "color": cell.font.color.rgb if cell.font is not None and cell.font.color is not None else None,
        "fill": cell.fill.fgColor.rgb if cell.fill is not None and cell.fill.fill_type == "solid" else None,
        "h": cell.alignment.horizontal,
        "vert": cell.alignment.vertical,
        "border": all(e == "thin" for e in edges),
    }


def main(path):
    book = openpyxl.load_workbook(path)
    calculation = book.calculation  # None when the file has no calculation settings
    result = {"sheets": book.sheetnames, "active": book.active.title, "data": {},
              "fullCalcOnLoad": bool(calculation and calculation.fullCalcOnLoad)}
    for sheet in book.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None or cell.has_style:
                    cells[cell.coordinate] = cell_info(cell)
        widths = {k: v.width for k, v in sheet.column_dimensions.items() if v.customWidth}
        result["data"][sheet.title] = {
            "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
            "cells": cells,
            "widths": widths,
            "dims": sheet.dimensions,
            "selected": bool(sheet.sheet_view.tabSelected),
        }
    json.dump(result, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
