#!/usr/bin/python3
"""Writes what a workbook's first sheet holds, one tab-separated line each, to a file:
sheet <title>; cell <ref> <style> <value>; row <number> <height>; merged <range>."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write("sheet\t%s\n" % sheet.title)
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                out.write("cell\t%s\t%s\t%s\n" % (cell.coordinate, cell.style, cell.value))
    for number, dimension in sorted(sheet.row_dimensions.items()):
        if dimension.height is not None:
            out.write("row\t%d\t%g\n" % (number, dimension.height))
    for merged in sheet.merged_cells.ranges:
        out.write("merged\t%s\n" % merged.coord)
