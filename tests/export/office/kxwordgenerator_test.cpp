// The Word document generator on real project files: documents read back with python3-docx
// (the introduction, the table of contents and page number fields, the slide table with its
// canvases), the template layout's passes and placeholders, and what a failed or stopped run
// leaves behind.
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

#include "document/kxdocumentui.h"
#include "export/office/kxwordgenerator.h"
#include "model/base/kxprogress.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/styles/kxstyle.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/export/html5/zipentries.h"
#include "tests/support/wxtestenv.h"

namespace {

const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

using namespace kxdoctest;

wxJSONValue ReadDocument(const fs::path& docx)
{
    kxtest::TempDir tmp;
    const fs::path out = tmp / "dump.json";
    EXPECT_TRUE(kxtest::RunTool({"/usr/bin/python3", PELLORA_DUMPDOCX, docx.string(), out.string()},
                                std::chrono::seconds(60)));
    return Json(kxtest::ReadBytes(out));
}

// The texts of the body's paragraphs, tables left out.
std::vector<std::string> Paragraphs(const wxJSONValue& document)
{
    std::vector<std::string> texts;
    const wxJSONValue& body = document.ItemAt("body");
    for (int i = 0; i < body.Size(); ++i)
        if (body.ItemAt(i).HasMember("paragraph"))
            texts.push_back(body.ItemAt(i).ItemAt("paragraph").ItemAt("text").AsString().utf8_string());
    return texts;
}

wxJSONValue FirstTable(const wxJSONValue& document)
{
    const wxJSONValue& body = document.ItemAt("body");
    for (int i = 0; i < body.Size(); ++i)
        if (body.ItemAt(i).HasMember("table"))
            return body.ItemAt(i).ItemAt("table");
    return wxJSONValue();
}

std::string Text(const wxJSONValue& table, int row, int column)
{
    return table.ItemAt("rows").ItemAt(row).ItemAt(column).ItemAt("text").AsString().utf8_string();
}

int Canvases(const wxJSONValue& table, int row, int column)
{
    return table.ItemAt("rows").ItemAt(row).ItemAt(column).ItemAt("canvases").AsInt();
}

// Stops the run at the first update whose text is stopAt.
class Stopper : public CKXProgressManager
{
public:
    explicit Stopper(wxString text) : m_text(std::move(text)) {}
    bool UpdateProgress(int, const wxString& text) override { return text != m_text; }

private:
    wxString m_text;
};

class WordGenerator : public DocumentExportTest
{
protected:
    void SetUp() override
    {
        DocumentExportTest::SetUp();
        m_docx = m_out / "Demo.docx";
        // The program loads every image handler at start; objects' pictures are PNG.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    int Run(const std::string& extra, wxString* error = nullptr, CKXProgressManager* progress = nullptr)
    {
        wxJSONValue options = Json("{" + extra + "}");
        if (!options.HasMember("output_file"))
            options["output_file"] = Wx(m_docx);
        CKXWordGenerator generator(&m_project);
        generator.SetOptimizerFolder(m_optimizerFolder);
        generator.SetOptions(options);
        const int rc = generator.Generate(progress);
        if (error)
            *error = generator.GetLastError();
        else
            EXPECT_EQ(generator.GetLastError(), "");
        return rc;
    }

    void AddSlides(int count)
    {
        for (int i = 0; i < count; ++i)
            AddSlide(0x102030 * (i + 1), wxString::Format("Step %d", i + 1))
                ->SetDescription(wxString::Format("Do %d", i + 1));
    }

    // A template holding text placeholders for slots 1 to 3; "$SlideName12" comes first, so a
    // search for slot 1 that takes any following digit meets it before its own.
    fs::path MakeTemplate(const std::vector<std::string>& lines)
    {
        static int made = 0;
        const fs::path saved = m_dir / ("layout" + std::to_string(++made) + ".docx");
        KXWordApplication app;
        EXPECT_TRUE(app.CreateInstance());
        KXWordDocument doc(KXWordDocuments(app.GetDocuments()).Add(wxString(), false, 0, false));
        KXWordSelection selection(app.GetSelection());
        KXWordShapes shapes(doc.GetShapes());
        for (const std::string& line : lines) {
            // "canvas:<text>" is a drawing canvas with that alternative text.
            if (line.rfind("canvas:", 0) == 0) {
                KXWordShape canvas(shapes.AddCanvas(0, 0, 200, 150, selection.GetRange()));
                EXPECT_TRUE(canvas.SetAlternativeText(wxString::FromUTF8(line.substr(7))));
            } else {
                selection.TypeText(wxString::FromUTF8(line));
            }
            selection.TypeParagraph();
        }
        doc.SaveAs(Wx(saved), 12);
        doc.Close(0);
        app.Quit(0);
        fs::path path = saved;
        path.replace_extension(".dotx");
        fs::rename(saved, path);
        return path;
    }

    fs::path m_docx;
    wxString m_optimizerFolder; // the program folder, which holds no optimiser in a test
};

} // namespace

TEST_F(WordGenerator, TableLayoutWritesIntroductionContentsAndSlideBlocks)
{
    m_project.SetAuthor("Ann");
    m_project.SetHomepage("https://example.org");
    AddSlides(3);
    ASSERT_EQ(Run(R"("desc_pos": 2, "desc_column_width": 30, "slide_per_page": 0)"), 0);
    const wxJSONValue document = ReadDocument(m_docx);

    // The name at 18 pt bold, the five lines, then a section break before the contents.
    const wxJSONValue first = document.ItemAt("body").ItemAt(0).ItemAt("paragraph");
    EXPECT_EQ(first.ItemAt("text").AsString(), "Demo\n");
    EXPECT_EQ(first.ItemAt("size").AsDouble(), 18.0);
    EXPECT_TRUE(first.ItemAt("bold").AsBool());
    const wxJSONValue second = document.ItemAt("body").ItemAt(1).ItemAt("paragraph");
    EXPECT_EQ(second.ItemAt("text").AsString(), "Project Name: Demo\nDescription: \nAuthor: Ann\nCopyright: \n"
                                                "Homepage: https://example.org");
    EXPECT_EQ(second.ItemAt("size").AsDouble(), 12.0);
    EXPECT_TRUE(second.ItemAt("section").AsBool());
    const std::vector<std::string> paragraphs = Paragraphs(document);
    ASSERT_GE(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[2], "Table of Contents");
    ASSERT_EQ(document.ItemAt("instr").Size(), 1);
    EXPECT_NE(document.ItemAt("instr").ItemAt(0).AsString().Find("TOC \\o \"1-9\""), wxNOT_FOUND);
    // Every section (introduction, contents, slides) shows the page number.
    ASSERT_EQ(document.ItemAt("footer").Size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(document.ItemAt("footer").ItemAt(i).AsString().Trim().Trim(false), "PAGE") << i;

    // Left, 30 %: the description in column 1, the picture on a canvas in column 2.
    const wxJSONValue table = FirstTable(document);
    ASSERT_TRUE(table.IsObject());
    const wxJSONValue& grid = table.ItemAt("grid");
    ASSERT_EQ(grid.Size(), 2);
    EXPECT_NEAR(grid.ItemAt(0).AsInt() / double(grid.ItemAt(0).AsInt() + grid.ItemAt(1).AsInt()), 0.30, 0.01);
    ASSERT_EQ(table.ItemAt("rows").Size(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Text(table, 2 * i, 0), "Step " + std::to_string(i + 1));
        EXPECT_EQ(Text(table, 2 * i + 1, 0), "Do " + std::to_string(i + 1));
        EXPECT_EQ(Canvases(table, 2 * i + 1, 0), 0);
        EXPECT_EQ(Canvases(table, 2 * i + 1, 1), 1);
    }
    ASSERT_EQ(document.ItemAt("canvases").Size(), 3);
    EXPECT_EQ(document.ItemAt("canvases").ItemAt(0).AsInt(), 1) << "the slide picture on its canvas";
    // One picture file serves every slide in turn: each slide keeps its own picture.
    std::set<std::string> pictures;
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(m_docx)))
        if (name.rfind("word/media/", 0) == 0)
            pictures.insert(bytes);
    EXPECT_EQ(pictures.size(), 3u);
}

TEST_F(WordGenerator, DescriptionPlacesAndCompactGroups)
{
    struct Case
    {
        const char* options;
        int rows;
        int columns;
        int nameRow;
        int imageRow, imageColumn;
        int descRow, descColumn;
    };
    const Case cases[] = {
        {R"("desc_pos": 1)", 9, 1, 0, 2, 0, 1, 0},
        {R"("desc_pos": 4)", 9, 1, 0, 1, 0, 2, 0},
        {R"("desc_pos": 3, "desc_column_width": 30)", 6, 2, 0, 1, 0, 1, 1},
        {R"("desc_pos": 0)", 6, 1, 0, 1, 0, -1, -1},
    };
    AddSlides(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(Run(c.options), 0);
        const wxJSONValue table = FirstTable(ReadDocument(m_docx));
        ASSERT_EQ(table.ItemAt("rows").Size(), c.rows);
        ASSERT_EQ(table.ItemAt("grid").Size(), c.columns);
        const int block = c.rows / 3;
        EXPECT_EQ(Text(table, block + c.nameRow, 0), "Step 2");
        EXPECT_EQ(Canvases(table, block + c.imageRow, c.imageColumn), 1);
        if (c.descRow >= 0) {
            EXPECT_EQ(Text(table, block + c.descRow, c.descColumn), "Do 2");
        }
    }

    // Three slides of one group and one of none: two blocks; the group's names and
    // descriptions share its description cell, under the group's title.
    m_project.GetSlide(0)->SetGroupTitle("Basics");
    m_project.GetSlide(1)->SetGroupTitle("Basics");
    m_project.GetSlide(2)->SetGroupTitle("Basics");
    AddSlide(0x808080, "Alone");
    ASSERT_EQ(Run(R"("desc_pos": 4, "slide_per_page": 3)"), 0);
    const wxJSONValue table = FirstTable(ReadDocument(m_docx));
    ASSERT_EQ(table.ItemAt("rows").Size(), 6);
    EXPECT_EQ(Text(table, 0, 0), "Basics");
    EXPECT_EQ(Canvases(table, 1, 0), 1);
    EXPECT_EQ(Text(table, 2, 0), "Step 1\nDo 1\nStep 2\nDo 2\nStep 3\nDo 3");
    EXPECT_EQ(Text(table, 3, 0), "Alone");
    EXPECT_EQ(Text(table, 5, 0), "Alone");
}

TEST_F(WordGenerator, TemplateRunsOnePassPerSlotsAndKeepsLongerPlaceholders)
{
    AddSlides(7);
    const fs::path layout = MakeTemplate({"See $SlideName12 later", "canvas:Slide $SlideImage12",
                                          "A: $SlideName1 - $SlideDescription1", "canvas:Slide $SlideImage1",
                                          "B: $SlideName2 - $SlideDescription2", "canvas:Slide $SlideImage2",
                                          "C: $SlideName3 - $SlideDescription3", "canvas:Slide $SlideImage3"});
    const std::string options = R"("use_template_layout": true, "table_of_contents": false, "template": ")" +
                                layout.string() + "\"";
    ASSERT_EQ(Run(options), 0);
    const wxJSONValue document = ReadDocument(m_docx);
    std::string text;
    for (const std::string& paragraph : Paragraphs(document))
        if (!paragraph.empty())
            text += paragraph + "|";
    const std::string expected = "See $SlideName12 later|A: Step 1 - Do 1|B: Step 2 - Do 2|C: Step 3 - Do 3|"
                                 "See $SlideName12 later|A: Step 4 - Do 4|B: Step 5 - Do 5|C: Step 6 - Do 6|"
                                 "See $SlideName12 later|A: Step 7 - Do 7|B:   -  |C:   -  |";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // The slides' pictures on the numbered canvases; the canvas of slot 12 and the last
    // pass's unused ones stay empty.
    std::string pictures;
    for (int i = 0; i < document.ItemAt("canvases").Size(); ++i)
        pictures += std::to_string(document.ItemAt("canvases").ItemAt(i).AsInt());
    EXPECT_EQ(pictures, "011101110100");
    // A slot the last pass has no slide for keeps its placeholder; every drawn one lost it.
    std::string alts;
    for (int i = 0; i < document.ItemAt("alts").Size(); ++i)
        alts += document.ItemAt("alts").ItemAt(i).AsString().utf8_string() + "|";
    EXPECT_EQ(alts, "Slide $SlideImage12||||Slide $SlideImage12||||Slide $SlideImage12||Slide $SlideImage2|"
                    "Slide $SlideImage3|");

    // No slot at all: the question, and No stops the run.
    const fs::path empty = MakeTemplate({"Nothing to fill"});
    const std::string plain = R"("use_template_layout": true, "template": ")" + empty.string() + "\"";
    fs::remove(m_docx);
    wxString error;
    EXPECT_EQ(Run(plain, &error), 1);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(fs::exists(m_docx));

    // A template with nothing in its body has no slot either: Yes goes on in the table layout.
    struct YesUI : KXDocumentUI
    {
        int Message(const wxString& text, const wxString&, long, wxWindow*) override
        {
            asked.push_back(text);
            return wxYES;
        }
        std::vector<wxString> asked;
    };
    auto ui = std::make_unique<YesUI>();
    YesUI* yes = ui.get();
    kxSetDocumentUI(std::move(ui));
    const int rc = Run(R"("use_template_layout": true, "template": ")" + MakeTemplate({}).string() + "\"");
    const std::vector<wxString> asked = yes->asked;
    kxSetDocumentUI(nullptr);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].StartsWith("The selected template does not contains layout information.")) << asked[0];
    const wxJSONValue table = FirstTable(ReadDocument(m_docx));
    EXPECT_EQ(Text(table, 0, 0), "Step 1");
    EXPECT_EQ(Text(table, 4, 0), "Step 3");
}

TEST_F(WordGenerator, TemplateWithPlaceholdersInATableFillsTheCells)
{
    AddSlides(3);
    // An author's template, made by python3-docx: the slots in the cells of a bordered table,
    // after a bulleted line.
    const fs::path layout = m_dir / "table-layout.docx";
    const std::string script = "import docx,sys\n"
                               "d=docx.Document()\n"
                               "d.add_paragraph('Slides',style='List Bullet')\n"
                               "t=d.add_table(rows=2,cols=2)\n"
                               "t.style='Table Grid'\n"
                               "for r in range(2):\n"
                               "  t.cell(r,0).text='$SlideName%d'%(r+1)\n"
                               "  t.cell(r,1).text='$SlideDescription%d'%(r+1)\n"
                               "d.save(sys.argv[1])\n";
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/python3", "-c", script, layout.string()}, std::chrono::seconds(60)));
    ASSERT_EQ(Run(R"("use_template_layout": true, "table_of_contents": false, "template": ")" + layout.string() + "\""), 0);

    const wxJSONValue document = ReadDocument(m_docx);
    std::string cells;
    const wxJSONValue& body = document.ItemAt("body");
    for (int i = 0; i < body.Size(); ++i) {
        if (!body.ItemAt(i).HasMember("table"))
            continue;
        const wxJSONValue& table = body.ItemAt(i).ItemAt("table");
        for (int r = 0; r < table.ItemAt("rows").Size(); ++r)
            cells += Text(table, r, 0) + "|" + Text(table, r, 1) + "\n";
    }
    EXPECT_EQ(cells, "Step 1|Do 1\nStep 2|Do 2\nStep 3|Do 3\n | \n") << "one table per pass, each slot in its cells";
    std::string bullets;
    for (const std::string& paragraph : Paragraphs(document))
        if (paragraph == "Slides")
            bullets += "*";
    EXPECT_EQ(bullets, "**");
}

TEST(WordGeneratorPage, PaperMarginsAndCountsGoThroughTheDocument)
{
    CKXWordGenerator generator;
    ASSERT_TRUE(generator.StartWord());
    ASSERT_TRUE(generator.NewDocument(wxString()));
    EXPECT_TRUE(generator.SetPaperSize(2));
    EXPECT_TRUE(generator.SetMargins(36, 48, 54, 60));
    EXPECT_EQ(generator.GetPageWidth(), 612);
    EXPECT_EQ(generator.GetPageHeight(), 792);
    double w = 0, h = 0, top = 0, bottom = 0, left = 0, right = 0;
    ASSERT_TRUE(generator.GetSelectionPageSetup(w, h, top, bottom, left, right));
    EXPECT_EQ(std::vector<double>({w, h, top, bottom, left, right}), std::vector<double>({612, 792, 36, 48, 54, 60}));
    {
        wxLogNull quiet;
        EXPECT_FALSE(generator.SetPaperSize(99)) << "an unknown paper size is refused";
    }
    EXPECT_EQ(generator.GetPageWidth(), 612);

    EXPECT_EQ(generator.GetPageCount(), 1);
    const long lines = generator.GetLineCount();
    ASSERT_TRUE(generator.TypeText("one") && generator.TypeParagraph() && generator.TypeText("two"));
    EXPECT_EQ(generator.GetLineCount(), lines + 1);
    ASSERT_TRUE(generator.InsertBreak(7) && generator.TypeText("three"));
    EXPECT_EQ(generator.GetPageCount(), 2);
    generator.QuitWord();
}

TEST_F(WordGenerator, FailuresAndStopsLeaveAnEarlierDocumentAlone)
{
    AddSlides(3);
    fs::create_directories(m_out);
    std::ofstream(m_docx) << "earlier";
    std::ofstream(m_dir / "broken.dotx") << "not a package";

    struct Case
    {
        std::string options;
        int result;
        std::string error;
    };
    const Case cases[] = {
        // No file can be made there, not even by the superuser.
        {R"("output_file": "/proc/report.docx")", -1, "Could not create specified file. Access denied!"},
        {R"("template": ")" + (m_dir / "broken.dotx").string() + "\"", -1, "Could not create new document."},
        {R"("output_file": ")" + (m_out / "old.doc").string() + "\"", -1,
         "Word 97-2003 documents (.doc) are not written; choose a .docx file."},
        {R"("output_file": "")", -1, "Unspecified output file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        wxString error;
        EXPECT_EQ(Run(c.options, &error), c.result);
        EXPECT_EQ(error.utf8_string(), c.error);
    }
    Stopper stop(wxString::Format("Exporting slide %d...", 2));
    wxString error;
    EXPECT_EQ(Run("", &error, &stop), 1);
    EXPECT_EQ(error, "");
    EXPECT_EQ(kxtest::ReadBytes(m_docx), "earlier");
    std::vector<std::string> left = Names(m_out);
    EXPECT_EQ(left, (std::vector<std::string>{"Demo.docx"})) << "no hidden part file stays behind";

    // A package that cannot be made fails the run but keeps the finished document.
    const fs::path packaged = m_out / "Packaged.docx";
    std::ofstream(m_out / "SCORM_PACKAGE") << "a file where the package's folder goes";
    EXPECT_EQ(Run(R"("generate_scorm": true, "scorm_options": {"scorm_version": 1}, "output_file": ")" +
                      packaged.string() + "\"",
                  &error),
              -1);
    EXPECT_EQ(error, "Generating SCORM package error.\nThe error message is: Could not create file path.");
    EXPECT_EQ(Paragraphs(ReadDocument(packaged)).at(0), "Demo\n");

    // An extension in capitals is a ".docx" too.
    const fs::path upper = m_out / "LOUD.DOCX";
    ASSERT_EQ(Run(R"("output_file": ")" + upper.string() + "\""), 0);
    EXPECT_EQ(Paragraphs(ReadDocument(upper)).at(0), "Demo\n");
}

TEST(WordPlaceholders, MatchOnlyWithoutAFollowingDigit)
{
    struct Case
    {
        const char* text;
        const char* placeholder;
        bool found;
    };
    const Case cases[] = {
        {"$SlideName12", "$SlideName1", false},  {"$SlideName12 and $SlideName1", "$SlideName1", true},
        {"$SlideName1.", "$SlideName1", true},   {"x$SlideImage1", "$SlideImage1", true},
        {"$SlideImage10", "$SlideImage1", false}, {"", "$SlideName1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxHasPlaceholder(wxString::FromUTF8(c.text), c.placeholder), c.found) << c.text;
    EXPECT_EQ(kxToHalfWidthAscii(wxString::FromUTF8("＄SlideName１")), "$SlideName1");
}

namespace {

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

CKXNote* MakeNote(int shape, const wxRect& rect, int noteType = kxNOTE_SHAPE)
{
    auto* note = new CKXNote;
    note->SetShapeType(shape);
    note->SetNoteType(noteType);
    note->SetRect(rect);
    note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF3366CCu));
    return note;
}

// The canvas of the first slide as written: what lies between <wpc:wpc> and its end.
std::string FirstCanvas(const fs::path& docx)
{
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(docx)))
        if (name == "word/document.xml") {
            const size_t start = bytes.find("<wpc:wpc>");
            const size_t end = bytes.find("</wpc:wpc>", start);
            return start == std::string::npos ? std::string() : bytes.substr(start, end - start);
        }
    return std::string();
}

} // namespace

TEST_F(WordGenerator, SlideObjectsGoOnTheCanvasAsShapesPicturesAndGroups)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF, "Objects");
    CKXNote* callout = MakeNote(kxSHAPE_RECTANGLE, wxRect(10, 10, 120, 60));
    callout->SetHtmlText("<p>Click <b>here</b></p>");
    ASSERT_GE(slide->AddTopLevelControl(callout), 0);
    // Half of it lies left of the slide: its picture is cut there and keeps its scale.
    ASSERT_GE(slide->AddTopLevelControl(MakeNote(kxSHAPE_OVAL, wxRect(-50, 200, 100, 40), kxNOTE_SPOTLIGHT)), 0);
    ASSERT_GE(slide->AddTopLevelControl(new CKXControlAudio), 0);
    auto* question = new CKXQuestionControl;
    for (int i = 0; i < 2; ++i)
        ASSERT_GE(question->AddChildControl(MakeNote(kxSHAPE_RECTANGLE, wxRect(150, 100 + 40 * i, 200, 30)), -1), 0);
    ASSERT_GE(slide->AddTopLevelControl(question), 0);

    ASSERT_EQ(Run(R"("desc_pos": 0, "table_of_contents": false)"), 0);
    const std::string canvas = FirstCanvas(m_docx);
    ASSERT_FALSE(canvas.empty());
    // The background and the spotlight as pictures; the callout and the two parts as shapes,
    // the parts one group; the audio left out.
    EXPECT_EQ(Count(canvas, "<pic:pic"), 2) << canvas;
    EXPECT_EQ(Count(canvas, "<wps:wsp"), 3) << canvas;
    ASSERT_EQ(Count(canvas, "<wpg:grpSp>"), 1) << canvas;
    const size_t group = canvas.find("<wpg:grpSp>");
    EXPECT_EQ(Count(canvas.substr(group, canvas.find("</wpg:grpSp>") - group), "<wps:wsp"), 2);
    EXPECT_NE(canvas.find(">Click </w:t>"), std::string::npos) << canvas;
    EXPECT_NE(canvas.find(">here</w:t>"), std::string::npos) << canvas;

    // Without native objects every object is a picture of itself; the parts still one group.
    ASSERT_EQ(Run(R"("desc_pos": 0, "table_of_contents": false, "use_native_object": false)"), 0);
    const std::string pictures = FirstCanvas(m_docx);
    EXPECT_EQ(Count(pictures, "<pic:pic"), 5) << pictures;
    EXPECT_EQ(Count(pictures, "<wps:wsp"), 0);
    EXPECT_EQ(Count(pictures, "<wpg:grpSp>"), 1);
}

// The optimiser takes the document's PNGs from level 1 on; a greyscale slide picture stays
// out, but a slide object's own picture keeps its colours and goes in.
TEST_F(WordGenerator, TheOptimiserTakesSlideAndObjectPicturesFromLevelOne)
{
    AddSlide(0x336699, "Step")
        ->AddTopLevelControl(MakeNote(kxSHAPE_RECTANGLE, wxRect(20, 20, 60, 30), kxNOTE_SPOTLIGHT));
    m_optimizerFolder = PELLORA_PNGOPT_STUB_DIR;
    const fs::path log = m_dir / "optimised.txt";
    kxtest::ScopedEnv env("PELLORA_PNGOPT_LOG", log.string());
    struct Case
    {
        const char* options;
        std::vector<std::string> levels; // of the calls, slide picture first
    };
    for (const Case& c : {Case{R"("img_png_opt_level": 0)", {}}, Case{R"("img_png_opt_level": 2)", {"2", "2"}},
                          Case{R"("color_option": 2, "img_png_opt_level": 3)", {"3"}}}) {
        SCOPED_TRACE(c.options);
        fs::remove(log);
        ASSERT_EQ(Run(std::string(c.options) + R"(, "desc_pos": 0, "table_of_contents": false)"), 0);
        EXPECT_EQ(Count(FirstCanvas(m_docx), "<pic:pic"), 2) << "the slide and its spotlight";
        std::vector<std::string> levels;
        std::istringstream calls(fs::exists(log) ? kxtest::ReadBytes(log) : std::string());
        for (std::string name, level; calls >> name >> level;)
            levels.push_back(level);
        EXPECT_EQ(levels, c.levels);
    }
}

// Shapes keep their outline and their fill in the document: an arrow stays an arrow of its
// colour, and a gradient (which the document takes as a picture of itself) fills its shape.
TEST_F(WordGenerator, ShapesKeepTheirGeometryAndTheirFills)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF, "Objects");
    ASSERT_GE(slide->AddTopLevelControl(MakeNote(kxSHAPE_RIGHT_ARROW, wxRect(10, 10, 120, 60))), 0);
    CKXNote* caption = MakeNote(kxSHAPE_RECTANGLE, wxRect(10, 150, 200, 60));
    auto gradient = std::make_unique<CKXFillGradientStyle>();
    const int positions[] = {0, 1000};
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF0000FFu};
    gradient->SetStops(positions, colours, 2);
    caption->GetStyle().GetOwn().SetFill(std::move(gradient));
    ASSERT_GE(slide->AddTopLevelControl(caption), 0);

    ASSERT_EQ(Run(R"("desc_pos": 0, "table_of_contents": false)"), 0);
    const std::string canvas = FirstCanvas(m_docx);
    std::vector<std::string> shapes;
    for (size_t at = canvas.find("<wps:wsp"); at != std::string::npos; at = canvas.find("<wps:wsp", at + 1))
        shapes.push_back(canvas.substr(at, canvas.find("</wps:wsp>", at) - at));
    ASSERT_EQ(shapes.size(), 2u) << canvas;
    EXPECT_NE(shapes[0].find("prst=\"rightArrow\""), std::string::npos) << shapes[0];
    EXPECT_NE(shapes[0].find("<a:solidFill><a:srgbClr val=\"3366CC\""), std::string::npos) << shapes[0];
    EXPECT_NE(shapes[1].find("<a:blipFill"), std::string::npos) << shapes[1];
    // The fill's picture is a part of the package of its own.
    const size_t rel = shapes[1].find("r:embed=\"");
    ASSERT_NE(rel, std::string::npos);
    const std::string id = shapes[1].substr(rel + 9, shapes[1].find('"', rel + 9) - rel - 9);
    std::string rels;
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(m_docx)))
        if (name == "word/_rels/document.xml.rels")
            rels = bytes;
    EXPECT_NE(rels.find("Id=\"" + id + "\""), std::string::npos) << rels;
}

// Opened in LibreOffice and updated there as a user would: the table of contents lists every
// slide by its name, and the document ends on the last slide's page, without a blank one.
TEST_F(WordGenerator, TheContentsFillWhenUpdatedAndNoBlankPageFollows)
{
    AddSlides(3);
    ASSERT_EQ(Run(R"("desc_pos": 0, "table_of_contents": true)"), 0);
    const fs::path out = m_dir / "office.txt";
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/python3", PELLORA_OFFICEUPDATE, m_docx.string(), (m_dir / "profile").string(),
                                 out.string()},
                                std::chrono::seconds(180)));
    std::string toc;
    int pages = 0;
    std::istringstream lines(kxtest::ReadBytes(out));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("toc\t", 0) == 0)
            toc = line.substr(4);
        else if (line.rfind("pages\t", 0) == 0)
            pages = std::stoi(line.substr(6));
    }
    for (const char* name : {"Step 1", "Step 2", "Step 3"})
        EXPECT_NE(toc.find(name), std::string::npos) << name << " in: " << toc;
    // The introduction, the contents, then one page a slide.
    EXPECT_EQ(pages, 5);
}
