/*
 * Builds a Word document through the automation wrappers and reads a saved one back as plain text.
 * WriteSampleDocument first writes a small picture, then types at the selection and adds tables,
 * shapes and rich text to the same document before saving it. The wrappers report failure by IsOk,
 * so the objects later steps rely on are tested on the way. DocxParagraphs uses a separate Python
 * library for reading, so the check does not lean on the wrappers that wrote the file.
 */
#include "tests/export/office/wordfixture.h"

#include <wx/image.h>

#include "export/office/automation/kxword.h"
#include "export/office/kxxhtml2word.h"
#include "tests/support/testsupport.h"

namespace kxtest {

namespace {

void WritePng(const std::filesystem::path& path, int width, int height)
{
    // Saving as PNG needs wxWidgets' handler; it is looked up first so that repeated calls do not
    // add another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 40, 90, 200);
    image.SaveFile(path.string(), wxBITMAP_TYPE_PNG);
}

} // namespace

bool WriteSampleDocument(const std::filesystem::path& docx, const std::filesystem::path& png, long format)
{
    // Has to come first: both AddPicture calls below load this file.
    WritePng(png, 64, 32);
    KXWordApplication app;
    if (!app.CreateInstance())
        return false;
    app.SetVisible(false);
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    KXWordSelection sel = app.GetSelection();
    if (!doc.IsOk() || !sel.IsOk())
        return false;

    sel.SetStyle(-2);
    sel.TypeText("Lesson");
    sel.TypeParagraph();
    sel.SetStyle(-1);
    sel.TypeText("Name: $Slide");
    KXWordRange content = doc.GetContent();
    // The second half of the placeholder in a run of its own.
    sel.TypeText("Name1 here");
    KXWordRange tail = doc.GetContent();
    tail.SetRange(content.GetEnd() - 1, content.GetEnd() + 4);
    // Bold formatting is what sets these five characters, the length of "Name1", apart as their
    // own run.
    tail.GetFont().SetBold(1);
    sel.InsertBreak(6);
    sel.TypeText("after the line break");
    sel.InsertBreak(2);
    sel.TypeText("second section");
    sel.TypeParagraph();
    KXWordInlineShape inlinePicture = sel.GetInlineShapes().AddPicture(png.string());
    if (!inlinePicture.IsOk())
        return false;
    inlinePicture.SetWidth(48);
    inlinePicture.SetHeight(24);
    sel.TypeParagraph();

    KXWordTable table = doc.GetTables().Add(sel.GetRange(), 2, 2);
    if (!table.IsOk())
        return false;
    table.GetBorders().SetEnable(1);
    table.SetPreferredWidthType(2);
    table.SetPreferredWidth(100);
    table.Cell(1, 1).GetRange().SetText("left");
    table.Cell(1, 2).GetRange().SetText("right");
    table.Cell(2, 1).GetRange().SetText("below");
    KXWordRow first = table.GetRows().Item(1);
    first.GetCells().Merge();
    first.SetHeight(50, 2);

    KXWordTableOfContents toc =
        doc.GetTablesOfContents().Add(doc.GetContent(), true, 1, 9, false, "", true, true, "", true);
    doc.GetSections().GetFirst().GetFooters().Item(1).GetPageNumbers().Add(1, true);

    KXWordShape box = doc.GetShapes().AddTextbox(1, 300, 20, 150, 60, doc.GetContent());
    KXWordRange boxText = box.GetTextFrame().GetTextRange();
    if (!box.IsOk() || !boxText.IsOk())
        return false;
    boxText.SetText("");
    {
        CKXXHTML2WordRangeParser walker(boxText);
        // The factors turn the markup's pixels into points, one for the horizontal and one for the
        // vertical direction.
        walker.SetPixelFactors(app.PixelsToPoints(1, false), app.PixelsToPoints(1, true));
        walker.Parse("<p>Box $SlideName1</p><ol><li>one</li><li>two</li><li>three</li></ol>"
                     "<p>see <a href='https://example.org/a'>the <b>site</b></a></p><ul><li>a<ul><li>b</li></ul></li></ul>");
    }

    KXWordShape canvas = doc.GetShapes().AddCanvas(20, 200, 300, 150, doc.GetContent());
    KXWordCanvasItems items = canvas.GetCanvasItems();
    KXWordShape picture = items.AddPicture(png.string(), false, true, 10, 10, 96, 48);
    KXWordShape label = items.AddTextbox(1, 120, 10, 150, 40);
    label.GetTextFrame().GetTextRange().SetText("Canvas label");
    if (!picture.IsOk() || !label.IsOk())
        return false;
    // Updated last, so that the table is built from the finished text.
    toc.Update();
    doc.SaveAs(docx.string(), format);
    return true;
}

// Table cells come after all body paragraphs, not where the table stands, and a merged cell is
// repeated for each column it covers. The result is read before dir goes out of scope and takes
// the file with it.
std::string DocxParagraphs(const std::filesystem::path& docx)
{
    TempDir dir;
    const auto out = dir / "paragraphs.txt";
    const std::string script = "import docx,sys\n"
                               "d=docx.Document(sys.argv[1])\n"
                               "t=[p.text for p in d.paragraphs]\n"
                               "for tb in d.tables:\n"
                               "  for r in tb.rows:\n"
                               "    t+=[c.text for c in r.cells]\n"
                               "open(sys.argv[2],'w').write('\\n'.join(t))\n";
    if (!RunTool({"/usr/bin/python3", "-c", script, docx.string(), out.string()}, std::chrono::seconds(60)))
        return std::string();
    return ReadBytes(out);
}

} // namespace kxtest
