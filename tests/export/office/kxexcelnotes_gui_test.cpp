// A slide's note, its text drawn by the renderer program on the test's display, becomes a
// picture of its own over the slide's picture when native objects are off.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "export/office/kxexcelgenerator.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/styles/kxfillstyle.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/export/html5/zipentries.h"
#include "tests/support/wxguienv.h"

namespace {

using namespace kxdoctest;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment());

// Nearly black pixels: drawn text on the white slides.
int DarkPixels(const std::string& png)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream in(png.data(), png.size());
    const wxImage image(in, wxBITMAP_TYPE_PNG);
    int n = 0;
    for (int y = 0; image.IsOk() && y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
    return n;
}

class ExcelNotes : public DocumentExportTest
{
};

TEST_F(ExcelNotes, ANotesTextIsInItsOwnPicture)
{
    m_project.SetSize(320, 100);
    auto* note = new CKXNote;
    note->SetShapeType(kxSHAPE_RECTANGLE);
    note->SetRect(wxRect(10, 10, 300, 80));
    note->SetHtmlText("<span style=\"color:#000000;font-size:24px\">Hello there</span>");
    note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFFFFFFFF));
    ASSERT_GE(AddSlide(0xFFFFFF, "With a note")->AddTopLevelControl(note), 0);
    AddSlide(0xFFFFFF, "Plain");

    const fs::path xlsx = m_out / "Notes.xlsx";
    wxJSONValue options;
    options["output_file"] = Wx(xlsx);
    options["desc_pos"] = 0;
    options["use_native_object"] = false;
    CKXExcelWrapper generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();

    std::vector<std::pair<std::string, std::string>> pictures;
    for (auto& entry : kxtest::ZipEntries(Wx(xlsx)))
        if (entry.first.rfind("xl/media/", 0) == 0)
            pictures.push_back(std::move(entry));
    std::sort(pictures.begin(), pictures.end());
    // The two white slide pictures are the same bytes, stored once, and the note's.
    ASSERT_EQ(pictures.size(), 2u);
    int withText = 0;
    for (const auto& [name, png] : pictures) {
        const int dark = DarkPixels(png);
        EXPECT_TRUE(dark == 0 || dark > 50) << name;
        withText += dark > 50;
    }
    EXPECT_EQ(withText, 1);
}

} // namespace
