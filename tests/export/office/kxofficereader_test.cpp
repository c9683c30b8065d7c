// Word, Excel and PowerPoint files as LibreOffice shows them, converted to PDF and read with
// poppler: shapes drawn as on the canvas, captions where their box puts them, and the slide
// name and description of a presentation beside what the slide shows instead of over it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "export/office/kxexcelgenerator.h"
#include "export/office/kxwordgenerator.h"
#include "export/office/powerpoint/kxpptgenerator.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxnote.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/project/kxslide.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/export/office/officereader.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/wxtestenv.h"

namespace {

const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

using namespace kxdoctest;
using namespace kxofficetest;

// The fill of MakeFilledNote, 3366CC, away from its blended edges (and from blue text).
bool IsNoteBlue(const wxImage& image, int x, int y)
{
    return std::abs(image.GetRed(x, y) - 0x33) < 40 && std::abs(image.GetGreen(x, y) - 0x66) < 40 &&
           std::abs(image.GetBlue(x, y) - 0xCC) < 40;
}

// The first page drawn with the note's blue on it, or an invalid picture.
wxImage FirstBluePage(const fs::path& pdf, int dpi)
{
    for (int page = 1, pages = PageCount(pdf); page <= pages; ++page) {
        wxImage image = RenderPage(pdf, page, dpi);
        for (int y = 0; image.IsOk() && y < image.GetHeight(); y += 2)
            for (int x = 0; x < image.GetWidth(); x += 2)
                if (IsNoteBlue(image, x, y))
                    return image;
    }
    return wxImage();
}

// The length of a right arrow's head as a fraction of the arrow's length, measured on its
// picture: the head begins where a column of the fill grows past the shaft.
double ArrowHeadFraction(const wxImage& image)
{
    std::vector<int> heights(size_t(image.GetWidth()), 0);
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            heights[size_t(x)] += IsNoteBlue(image, x, y) ? 1 : 0;
    const auto first = std::find_if(heights.begin(), heights.end(), [](int h) { return h > 0; });
    const auto last = std::find_if(heights.rbegin(), heights.rend(), [](int h) { return h > 0; }).base();
    if (first >= last)
        return -1;
    const double length = double(last - first);
    const int shaft = *(first + std::ptrdiff_t(length / 4));
    const auto base = std::find_if(first, last, [shaft](int h) { return h > shaft * 1.3; });
    return double(last - base) / length;
}

class OfficeReader : public DocumentExportTest
{
protected:
    // The document the generator wrote with the options, as LibreOffice converts it.
    template <typename Generator>
    fs::path Export(const std::string& name, const std::string& extra)
    {
        const fs::path output = m_out / name;
        wxJSONValue options = Json("{" + extra + "}");
        options["output_file"] = Wx(output);
        Generator generator(&m_project);
        generator.SetOptions(options);
        EXPECT_EQ(generator.Generate(), 0) << generator.GetLastError();
        const fs::path pdf = ConvertToPdf(output, m_dir.Path());
        EXPECT_FALSE(pdf.empty()) << "LibreOffice did not convert " << name;
        return pdf;
    }

    CKXNote* AddNote(CKXSlide* slide, const wxRect& rect, const wxString& html, int valign)
    {
        CKXNote* note = MakeFilledNote(kxSHAPE_RECTANGLE, rect, kxNOTE_SHAPE);
        note->SetHtmlText(html);
        auto text = std::make_unique<CKXTextStyle>();
        text->SetVerticalAlignment(valign);
        note->GetStyle().GetOwn().SetText(std::move(text));
        EXPECT_GE(slide->AddTopLevelControl(note), 0);
        return note;
    }
};

} // namespace

// The canvas draws a right arrow's head over 1 - a0 of its length: 50 of 250 pixels here,
// which the newer outlines give as 50 % of the arrow's shorter side.
TEST_F(OfficeReader, ArrowHeadsAreAsLongAsOnTheCanvas)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF, "Arrow");
    CKXNote* arrow = MakeFilledNote(kxSHAPE_RIGHT_ARROW, wxRect(50, 100, 250, 100), kxNOTE_SHAPE);
    arrow->SetAdjustValue(0, 800);
    arrow->SetAdjustValue(1, 500);
    ASSERT_GE(slide->AddTopLevelControl(arrow), 0);
    const std::pair<std::string, std::function<fs::path()>> formats[] = {
        {"docx", [&] { return Export<CKXWordGenerator>("arrow.docx", R"("desc_pos": 0, "table_of_contents": false)"); }},
        {"xlsx", [&] { return Export<CKXExcelWrapper>("arrow.xlsx", R"("desc_pos": 0, "use_native_object": true)"); }},
        {"pptx", [&] { return Export<CKXPptGenerator>("arrow.pptx", R"("add_slide_name": false)"); }},
    };
    for (const auto& [format, exporter] : formats) {
        const fs::path pdf = exporter();
        const wxImage page = FirstBluePage(pdf, 100);
        ASSERT_TRUE(page.IsOk()) << format << ": no arrow drawn";
        EXPECT_NEAR(ArrowHeadFraction(page), 0.2, 0.03) << format;
    }
}

// A caption aligned to the middle of its box sits there, and one aligned to the bottom at the
// bottom, in the document's drawing of the slide.
TEST_F(OfficeReader, WordCaptionsSitWhereTheirAlignmentPutsThem)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF, "Captions");
    const struct
    {
        const char* word;
        int valign;
        double position; // of the word's centre in its box, 0 top to 1 bottom
    } cases[] = {{"Upper", kxTEXT_VALIGN_TOP, 0.15}, {"Middle", kxTEXT_VALIGN_CENTRE, 0.5}, {"Lower", kxTEXT_VALIGN_BOTTOM, 0.85}};
    int x = 10;
    for (const auto& c : cases) {
        AddNote(slide, wxRect(x, 80, 120, 140), wxString("<p>") + c.word + "</p>", c.valign);
        x += 130;
    }
    const fs::path pdf = Export<CKXWordGenerator>("captions.docx", R"("desc_pos": 0, "table_of_contents": false)");
    const std::vector<PdfWord> words = Words(pdf);
    for (const auto& c : cases) {
        const PdfWord* word = FindWord(words, c.word);
        ASSERT_NE(word, nullptr) << c.word;
        const int dpi = 100;
        const wxImage image = RenderPage(pdf, word->page, dpi);
        ASSERT_TRUE(image.IsOk());
        // The box is the blue column just left of the word.
        const int column = int((word->xMin - 2) * dpi / 72);
        int top = -1, bottom = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            if (IsNoteBlue(image, column, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        ASSERT_GT(bottom, top) << c.word;
        const double boxTop = top * 72.0 / dpi, boxHeight = (bottom - top) * 72.0 / dpi;
        const double centre = (word->yMin + word->yMax) / 2;
        EXPECT_NEAR((centre - boxTop) / boxHeight, c.position, 0.12) << c.word;
    }
}

// With the defaults (full screen, the slide name and the description shown), the name stands
// above the slide's picture and the description below it: neither covers the picture, nor a
// question's title at its top or a button at its bottom.
TEST_F(OfficeReader, PowerPointNameAndDescriptionLieBesideTheSlide)
{
    m_project.SetSize(640, 480);
    CKXSlide* slide = AddSlide(0x00A000, "Chapter");
    slide->SetDescription("Explained");
    AddNote(slide, wxRect(100, 0, 440, 40), "<p>Question</p>", kxTEXT_VALIGN_TOP);
    AddNote(slide, wxRect(100, 440, 440, 40), "<p>Submit</p>", kxTEXT_VALIGN_BOTTOM);
    const fs::path pdf = Export<CKXPptGenerator>("bands.pptx", R"("add_description": true)");
    const std::vector<PdfWord> words = Words(pdf);
    const PdfWord* name = FindWord(words, "Chapter", 2);
    const PdfWord* question = FindWord(words, "Question", 2);
    const PdfWord* submit = FindWord(words, "Submit", 2);
    const PdfWord* description = FindWord(words, "Explained", 2);
    ASSERT_TRUE(name && question && submit && description);

    // The picture's green, down the slide's left edge where no object stands: all 360 points
    // of it, between the two bands.
    const int dpi = 72;
    const wxImage page = RenderPage(pdf, 2, dpi);
    ASSERT_TRUE(page.IsOk());
    int top = -1, bottom = -1;
    for (int y = 0; y < page.GetHeight(); ++y)
        if (page.GetRed(20, y) < 40 && page.GetGreen(20, y) > 140 && page.GetBlue(20, y) < 40) {
            top = top < 0 ? y : top;
            bottom = y + 1;
        }
    EXPECT_NEAR(bottom - top, 360, 2);
    EXPECT_LE(name->yMax, top + 1.0);
    EXPECT_GE(question->yMin, top - 1.0);
    EXPECT_LE(submit->yMax, bottom + 1.0);
    EXPECT_GE(description->yMin, bottom - 1.0);
}

// A sound on a white slide as LibreOffice draws it while it does not play: a loudspeaker, with
// the slide's white around and between its strokes, not a dark square.
TEST_F(OfficeReader, PowerPointSoundShowsALoudspeaker)
{
    m_project.SetSize(640, 480);
    CKXSlide* slide = AddSlide(0xFFFFFF, "Sound");
    const fs::path wav = m_dir / "tone.wav";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=0.8", "-ac", "1"}, wav));
    auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    item->SetFormat("wav");
    item->SetDuration(800);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(item, Wx(wav), false));
    auto* audio = new CKXControlAudio;
    audio->SetResource(item);
    audio->SetRect(wxRect(300, 220, 40, 40));
    audio->SetStartTime(0);
    ASSERT_GE(slide->AddTopLevelControl(audio), 0);
    const fs::path pdf = Export<CKXPptGenerator>("sound.pptx", R"("add_slide_name": false)");
    // The slide follows the information slide.
    ASSERT_EQ(PageCount(pdf), 2);
    const wxImage page = RenderPage(pdf, 2, 144);
    ASSERT_TRUE(page.IsOk());
    int x0 = page.GetWidth(), y0 = page.GetHeight(), x1 = -1, y1 = -1, dark = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            if (page.GetRed(x, y) < 160 && page.GetGreen(x, y) < 160 && page.GetBlue(x, y) < 160) {
                ++dark;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    const double area = double(x1 - x0 + 1) * double(y1 - y0 + 1);
    EXPECT_GT(dark, 20) << "the loudspeaker";
    EXPECT_LT(dark / area, 0.6) << "dark over " << dark << " of the " << area << " pixels around it";
}
