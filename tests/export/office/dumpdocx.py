# Dumps what a test of the Word export checks of a document, read with python3-docx, as JSON:
# the body's paragraphs and tables in order, the field codes of the body and the footers, and
# the drawing canvases with the pictures on them.
import json
import sys

import docx
import docx.table
import docx.text.paragraph
from docx.oxml.ns import qn


def paragraph(p):
    runs = [r for r in p.runs if r.text]
    first = runs[0] if runs else None
    ppr = p._p.pPr
    return {
        "text": p.text,
        "style": p.style.name if p.style is not None else "",
        "size": first.font.size.pt if first is not None and first.font.size is not None else 0,
        "bold": bool(first is not None and first.font.bold),
        "section": ppr is not None and ppr.find(qn("w:sectPr")) is not None,
    }


WPC = "{http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas}wpc"


def cell(c):
    return {"text": c.text, "canvases": len(c._tc.findall(".//" + WPC))}


def main():
    d = docx.Document(sys.argv[1])
    body = []
    for child in d.element.body.iterchildren():
        if child.tag == qn("w:p"):
            body.append({"paragraph": paragraph(docx.text.paragraph.Paragraph(child, d))})
        elif child.tag == qn("w:tbl"):
            t = docx.table.Table(child, d)
            grid = [int(g.get(qn("w:w"))) for g in child.findall(qn("w:tblGrid") + "/" + qn("w:gridCol"))]
            rows = [[cell(c) for c in r.cells] for r in t.rows]
            body.append({"table": {"grid": grid, "rows": rows}})
    instr = [e.text for e in d.element.body.iter(qn("w:instrText"))]
    footer = []
    for s in d.sections:
        for p in s.footer.paragraphs:
            footer += [e.text for e in p._p.iter(qn("w:instrText"))]
    canvases = []
    alts = []
    for c in d.element.body.iter(WPC):
        pics = c.findall(".//{http://schemas.openxmlformats.org/drawingml/2006/picture}pic")
        canvases.append(len(pics))
        # The canvas's own description sits on the drawing that holds it.
        holder = c.getparent()
        while holder is not None and holder.tag not in (qn("wp:inline"), qn("wp:anchor")):
            holder = holder.getparent()
        doc_pr = holder.find(qn("wp:docPr")) if holder is not None else None
        alts.append(doc_pr.get("descr", "") if doc_pr is not None else "")
    out = {"body": body, "instr": instr, "footer": footer, "canvases": canvases, "alts": alts}
    with open(sys.argv[2], "w") as f:
        json.dump(out, f)


main()
