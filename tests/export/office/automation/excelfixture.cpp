/*
 * Builds the files the Excel tests work on and reads parts of the result back. WritePng supplies
 * the picture, so it has to run before WriteSampleWorkbook, which walks down the object tree from
 * application to workbook, sheet, cells and shapes, each wrapper taking the pointer its parent
 * returns. Failures of the setters gather in one flag that is checked before saving. PackagePart
 * then opens the saved package without going through the wrappers. A wxWidgets environment is
 * registered as well, for the test program this is linked into.
 */
#include "tests/export/office/automation/excelfixture.h"

#include <wx/image.h>

#include "export/office/automation/kxexcel.h"
#include "platform/office/kxopcpackage.h"

namespace kxtest {

void WritePng(const std::filesystem::path& path, int width, int height)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(width, height);
    // Red grows with x and green with y, so the picture has detail. The values stay in a byte up
    // to 64 x 32 (63 * 4 = 252, 31 * 8 = 248) and wrap around beyond that.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, (unsigned char)(x * 4), (unsigned char)(y * 8), 200);
    image.SaveFile(path.string(), wxBITMAP_TYPE_PNG);
}

bool WriteSampleWorkbook(const std::filesystem::path& xlsx, const std::filesystem::path& png, long format,
                         const wxString& templ)
{
    KXExcelApplication app(nullptr);
    if (!app.CreateInstance())
        return false;
    KXExcelWorkbooks books(app.GetWorkbooks());
    KXExcelWorkbook book(books.Add(templ));
    KXExcelWorksheet sheet(KXExcelWorksheets(book.GetWorksheets()).GetItem(1));
    KXExcelRange cells(sheet.GetCells());
    if (!book.IsOk() || !sheet.IsOk() || !cells.IsOk())
        return false;
    sheet.SetName("Slides");

    KXExcelStyles styles(book.GetStyles());
    bool found = false;
    for (long i = 1; i <= styles.GetCount(); ++i)
        found = found || KXExcelStyle(styles.GetItem(i)).GetName() == "Slide Title";
    // A style the template brings along keeps its own font; the values below apply just to a newly
    // added one.
    if (!found) {
        KXExcelStyle title(styles.Add("Slide Title"));
        KXExcelFont font(title.GetFont());
        if (!font.IsOk())
            return false;
        font.SetName("Arial");
        font.SetSize(14);
        font.SetBold(-1);
        font.SetColor(0xFF0000);
    }

    KXExcelRange a1(cells.GetItem(wxVariant(1L), wxVariant(1L)));
    // The && chain stops sending at the first setter that fails, and ok carries that failure
    // through the steps below.
    bool ok = a1.SetValue(wxVariant("Welcome")) && a1.SetStyle("Slide Title") && a1.SetVerticalAlignment(-4108) &&
              a1.SetRowHeight(50);
    KXExcelRange a2(cells.GetItem(wxVariant(2L), wxVariant(1L)));
    ok = ok && a2.SetValue(wxVariant("=1+1")) && a2.SetWrapText(true);

    KXExcelShapes shapes(sheet.GetShapes());
    KXExcelShape picture(shapes.AddPicture(png.string(), 0, -1, 10, 20, -1, -1));
    KXExcelShape rounded(shapes.AddShape(5, 200, 80, 120, 60));
    ok = ok && picture.IsOk() && rounded.IsOk() && KXExcelAdjustments(rounded.GetAdjustments()).SetItem(1, 0.3);
    KXExcelFillFormat fill(rounded.GetFill());
    ok = ok && KXExcelColorFormat(fill.GetForeColor()).SetRGB(0x00FF00) && fill.SetTransparency(0.25);
    KXExcelShadowFormat shadow(rounded.GetShadow());
    ok = ok && shadow.SetVisible(-1) && shadow.SetOffsetX(3) && shadow.SetOffsetY(4);
    KXExcelTextFrame frame(rounded.GetTextFrame());
    KXExcelCharacters end(frame.Characters(1));
    end.Insert("Click here ");
    // The characters are fetched again after Insert, so that the font covers the text just put in.
    KXExcelFont runFont(KXExcelCharacters(frame.Characters(1)).GetFont());
    ok = ok && runFont.SetBold(-1) && runFont.SetSize(18);
    // The line ends to the left of where it starts, 300 to 200, which the drawing has to express
    // as a horizontal flip.
    KXExcelShape line(shapes.AddLine(300, 300, 200, 250));
    ok = ok && KXExcelLineFormat(line.GetLine()).SetEndArrowheadStyle(2);
    KXExcelShape group(KXExcelShapeRange(shapes.GetRange({2, 3})).Group());
    if (!ok || !group.IsOk())
        return false;

    book.SaveAs(xlsx.string(), format);
    app.Quit();
    return std::filesystem::exists(xlsx);
}

std::string PackagePart(const std::filesystem::path& package, const wxString& part)
{
    kxopc::Reader reader;
    wxString error;
    if (!reader.Open(package.string(), error))
        return {};
    const std::string* bytes = reader.Part(part);
    // The text is copied out because the reader ends with this function. An unreadable package and
    // a missing part both give an empty string.
    return bytes ? *bytes : std::string();
}

} // namespace kxtest

#include "tests/support/wxtestenv.h"

// The initialiser runs before main, so the environment is registered before the tests start.
// GoogleTest owns the object and deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
