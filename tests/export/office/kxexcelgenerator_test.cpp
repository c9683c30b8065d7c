// The Excel workbook generator on real project files: workbooks read back with openpyxl (cells,
// named styles, row heights, merged cells) and as packages (the pictures), the page modes, the
// picture step with the stub optimiser, the SCORM package validated against its schemas, and
// what a failed or stopped run leaves behind.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/office/kxexcelgenerator.h"
#include "model/base/kxprogress.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/support/wxtestenv.h"
#include "tests/export/html5/scormvalidate.h"
#include "tests/export/html5/zipentries.h"

namespace {

const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

using namespace kxdoctest;

// What the first sheet of a workbook holds, as the dump script reports it.
struct Sheet
{
    std::string title;
    std::map<std::string, std::pair<std::string, std::string>> cells; // ref -> style, value
    std::map<int, double> rows;
    std::vector<std::string> merged;
    std::vector<std::string> pictures; // names of the package's media parts
};

Sheet ReadSheet(const fs::path& xlsx)
{
    Sheet sheet;
    kxtest::TempDir tmp;
    const fs::path out = tmp / "dump.txt";
    EXPECT_TRUE(kxtest::RunTool({"/usr/bin/python3", PELLORA_DUMPXLSX, xlsx.string(), out.string()},
                                std::chrono::seconds(60)));
    std::istringstream lines(kxtest::ReadBytes(out));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        if (f[0] == "sheet")
            sheet.title = f[1];
        else if (f[0] == "cell" && f.size() == 4)
            sheet.cells[f[1]] = {f[2], f[3]};
        else if (f[0] == "row")
            sheet.rows[std::stoi(f[1])] = std::stod(f[2]);
        else if (f[0] == "merged")
            sheet.merged.push_back(f[1]);
    }
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(xlsx)))
        if (name.rfind("xl/media/", 0) == 0)
            sheet.pictures.push_back(name);
    return sheet;
}

// The rows of column A that hold a title.
std::vector<std::string> TitleCells(const Sheet& sheet)
{
    std::vector<std::string> refs;
    for (const auto& [ref, cell] : sheet.cells)
        if (cell.first == "Slide Title")
            refs.push_back(ref);
    return refs;
}

// Stops the run at the first update whose text is stopAt (and value, when not negative).
class Stopper : public CKXProgressManager
{
public:
    Stopper(wxString text, int value) : m_text(std::move(text)), m_value(value) {}
    bool UpdateProgress(int value, const wxString& text) override
    {
        m_seen.push_back(value);
        return !(text == m_text && (m_value < 0 || value == m_value));
    }
    std::vector<int> m_seen;

private:
    wxString m_text;
    int m_value;
};

class ExcelGenerator : public DocumentExportTest
{
protected:
    void SetUp() override
    {
        DocumentExportTest::SetUp();
        m_xlsx = m_out / "Demo.xlsx";
    }

    int Run(const std::string& extra, wxString* error = nullptr, CKXProgressManager* progress = nullptr)
    {
        wxJSONValue options = Json("{" + extra + "}");
        if (!options.HasMember("output_file"))
            options["output_file"] = Wx(m_xlsx);
        CKXExcelWrapper generator(&m_project);
        generator.SetOptimizerFolder(PELLORA_PNGOPT_STUB_DIR);
        generator.SetOptions(options);
        const int rc = generator.Generate(progress);
        if (error)
            *error = generator.GetLastError();
        else
            EXPECT_EQ(generator.GetLastError(), "");
        return rc;
    }

    // Slides "Step 1", "Step 2", ... of different colours, described; the last one.
    CKXSlide* AddSlides(int count)
    {
        CKXSlide* slide = nullptr;
        for (int i = 0; i < count; ++i) {
            slide = AddSlide(0x102030 * (i + 1), wxString::Format("Step %d", i + 1));
            slide->SetDescription("Do this");
        }
        return slide;
    }

    // The first picture of the workbook written out, named as in the package.
    fs::path FirstPicture(const Sheet& sheet)
    {
        for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(m_xlsx)))
            if (!sheet.pictures.empty() && name == sheet.pictures[0]) {
                const fs::path picture = m_dir / fs::path(name).filename();
                std::ofstream(picture, std::ios::binary) << bytes;
                return picture;
            }
        return {};
    }

    fs::path m_xlsx;
};

} // namespace

TEST_F(ExcelGenerator, ThreeSlidesAreTitledPicturedAndTheSheetIsNamedAfterTheProject)
{
    AddSlides(3);
    ASSERT_EQ(Run(R"("slide_per_page": 2, "desc_pos": 0)"), CKXExcelWrapper::kxDONE);
    const Sheet sheet = ReadSheet(m_xlsx);
    EXPECT_EQ(sheet.title, "Demo");
    EXPECT_EQ(TitleCells(sheet), (std::vector<std::string>{"A1", "A4", "A7"}));
    EXPECT_EQ(sheet.cells.at("A4").second, "Step 2");
    EXPECT_EQ(sheet.pictures.size(), 3u);
    EXPECT_EQ(sheet.rows.at(1), 50);
    EXPECT_EQ(Names(m_out), std::vector<std::string>{"Demo.xlsx"}) << "no hidden file stays";
}

// Contiguous mode: where the second slide starts for each description position, and where the
// description goes.
TEST_F(ExcelGenerator, ContiguousSlidesStartAfterTheirRowsForEachDescriptionPosition)
{
    AddSlides(2);
    struct Case
    {
        int descPos;
        const char* secondTitle;
        const char* description; // first slide's, empty for none
        bool merged;
    };
    for (const Case& c : {Case{0, "A4", "", false}, Case{1, "A6", "A2", false}, Case{4, "A6", "A3", false},
                          Case{2, "A5", "A2", true}, Case{3, "A5", "B2", true}}) {
        SCOPED_TRACE(c.descPos);
        ASSERT_EQ(Run(R"("slide_per_page": 2, "desc_pos": )" + std::to_string(c.descPos)), 0);
        const Sheet sheet = ReadSheet(m_xlsx);
        EXPECT_EQ(TitleCells(sheet), (std::vector<std::string>{"A1", c.secondTitle}));
        if (*c.description) {
            ASSERT_TRUE(sheet.cells.count(c.description));
            EXPECT_EQ(sheet.cells.at(c.description), std::make_pair(std::string("Slide Description"),
                                                                    std::string("Do this")));
        }
        const bool titleMerged = std::find(sheet.merged.begin(), sheet.merged.end(), "A1:B1") != sheet.merged.end();
        EXPECT_EQ(titleMerged, c.merged);
        EXPECT_EQ(sheet.pictures.size(), 2u);
    }
}

TEST_F(ExcelGenerator, CompactModeListsAGroupUnderOneTitleWithItsLastPicture)
{
    AddSlide(0x0000FF, "Open", "Setup")->SetDescription("First");
    AddSlide(0x00FF00, "Save", "Setup")->SetDescription("Second");
    AddSlide(0xFF0000, "", "");
    AddSlide(0xFFFF00, "Again", "Setup");
    ASSERT_EQ(Run(R"("slide_per_page": 3, "desc_pos": 1)"), 0);
    const Sheet sheet = ReadSheet(m_xlsx);
    // Group of two: title, then name and description per slide, then the picture (row 6).
    EXPECT_EQ(TitleCells(sheet), (std::vector<std::string>{"A1", "A13", "A8"}));
    EXPECT_EQ(sheet.cells.at("A1").second, "Setup");
    EXPECT_EQ(sheet.cells.at("A2"), std::make_pair(std::string("Slide Name"), std::string("Open")));
    EXPECT_EQ(sheet.cells.at("A3"), std::make_pair(std::string("Slide Description"), std::string("First")));
    EXPECT_EQ(sheet.cells.at("A4").second, "Save");
    EXPECT_EQ(sheet.cells.at("A8").second, "Slide 3") << "a slide without a group is titled with its name";
    EXPECT_EQ(sheet.cells.at("A13").second, "Setup") << "a later group of the same title is a block of its own";
    EXPECT_EQ(sheet.pictures.size(), 3u);
}

TEST_F(ExcelGenerator, APictureRowTallerThanExcelAllowsIsCut)
{
    m_project.SetSize(600, 600);
    AddSlides(1);
    ASSERT_EQ(Run(R"("slide_per_page": 0, "desc_pos": 0)"), 0);
    EXPECT_EQ(ReadSheet(m_xlsx).rows.at(2), 409);
}

// Grey pictures never reach the optimiser; colour PNGs do, JPEG loads none.
TEST_F(ExcelGenerator, PicturesTakeTheColourAndFormatOptions)
{
    AddSlides(2);
    const fs::path log = m_dir / "optimised.txt";
    kxtest::ScopedEnv env("PELLORA_PNGOPT_LOG", log.string());
    struct Case
    {
        const char* options;
        const char* type; // identify's colour space of the first picture
        int optimised;
        const char* ext;
    };
    for (const Case& c : {Case{R"("img_color_option": 2, "img_png_opt_level": 3)", "Gray", 0, ".png"},
                          Case{R"("img_color_option": 0, "img_png_opt_level": 2)", "sRGB", 2, ".png"},
                          Case{R"("img_format": 17, "img_png_opt_level": 2)", "sRGB", 0, ".jp"}}) {
        SCOPED_TRACE(c.options);
        fs::remove(log);
        ASSERT_EQ(Run(c.options), 0);
        const Sheet sheet = ReadSheet(m_xlsx);
        ASSERT_EQ(sheet.pictures.size(), 2u);
        EXPECT_NE(sheet.pictures[0].find(c.ext), std::string::npos) << sheet.pictures[0];
        EXPECT_EQ(Identify(FirstPicture(sheet), "%[colorspace]"), c.type);
        std::string calls = fs::exists(log) ? kxtest::ReadBytes(log) : std::string();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), c.optimised) << calls;
    }
}

// The optimiser takes every PNG of the workbook at the level chosen, "None" (0) included; a
// greyscale slide picture stays out, but a slide object's own picture keeps its colours and
// goes in. JPEG slides load no optimiser.
TEST_F(ExcelGenerator, TheOptimiserTakesSlideAndObjectPicturesAtAnyLevel)
{
    AddSlides(1)->AddTopLevelControl(MakeFilledNote(kxSHAPE_RECTANGLE, wxRect(20, 20, 60, 30), kxNOTE_SHAPE));
    const fs::path log = m_dir / "optimised.txt";
    kxtest::ScopedEnv env("PELLORA_PNGOPT_LOG", log.string());
    struct Case
    {
        const char* options;
        std::vector<std::string> levels; // of the calls, slide picture first
    };
    for (const Case& c : {Case{R"("img_png_opt_level": 0)", {"0", "0"}},
                          Case{R"("img_png_opt_level": 4)", {"4", "4"}},
                          Case{R"("img_color_option": 2, "img_png_opt_level": 3)", {"3"}},
                          Case{R"("img_format": 17, "img_png_opt_level": 2)", {}}}) {
        SCOPED_TRACE(c.options);
        fs::remove(log);
        ASSERT_EQ(Run(std::string(c.options) + R"(, "use_native_object": false, "desc_pos": 0)"), 0);
        ASSERT_EQ(ReadSheet(m_xlsx).pictures.size(), 2u) << "the slide and its note";
        std::vector<std::string> levels;
        std::istringstream calls(fs::exists(log) ? kxtest::ReadBytes(log) : std::string());
        for (std::string name, level; calls >> name >> level;)
            levels.push_back(level);
        EXPECT_EQ(levels, c.levels);
    }
}

// Slides that show the same pixels are encoded and optimised once, and the workbook holds their
// picture once; a slide one value apart has its own.
TEST_F(ExcelGenerator, SlidesShowingTheSamePixelsShareOnePicture)
{
    for (const int colour : {0x808080, 0x404040, 0x808080, 0x808081})
        AddSlide(colour, "Step");
    const fs::path log = m_dir / "optimised.txt";
    kxtest::ScopedEnv env("PELLORA_PNGOPT_LOG", log.string());
    ASSERT_EQ(Run(R"("img_png_opt_level": 2)"), 0);
    const Sheet sheet = ReadSheet(m_xlsx);
    EXPECT_EQ(TitleCells(sheet).size(), 4u);
    EXPECT_EQ(sheet.pictures.size(), 3u);
    const std::string calls = fs::exists(log) ? kxtest::ReadBytes(log) : std::string();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 3) << calls;
}

TEST_F(ExcelGenerator, TheScormPackageHoldsTheWorkbookAndValidates)
{
    AddSlides(1);
    m_xlsx = m_out / "Course.xlsx";
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(Run(R"("generate_scorm": true, "scorm_options": {"scorm_version": )" + std::to_string(version) + "}"),
                  0);
        const fs::path zip = m_out / "SCORM_PACKAGE" / "Course.zip";
        std::string manifest;
        bool workbook = false;
        for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(zip))) {
            if (name == "imsmanifest.xml")
                manifest = bytes;
            workbook = workbook || name == "Course.xlsx";
        }
        EXPECT_TRUE(workbook);
        for (const char* text : {"identifier=\"org_1\"", "<title>Demo WorkBook</title>", "<title>Demo</title>"})
            EXPECT_NE(manifest.find(text), std::string::npos) << text << "\n" << manifest;
        kxtest::TempDir unpacked;
        EXPECT_EQ(kxtest::ValidateScormManifest(zip, unpacked.Path(),
                                                version == 1 ? "imscp_rootv1p1p2.xsd" : "imscp_v1p1.xsd"),
                  "");
    }

    m_xlsx = m_out / fs::u8path("\xC3\x9C" "bung.xlsx");
    ASSERT_EQ(Run(R"("generate_scorm": true)"), 0);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(m_out / "SCORM_PACKAGE" / fs::u8path("\xC3\x9C" "bung.zip"))))
        names.push_back(name);
    EXPECT_NE(std::find(names.begin(), names.end(), "_bung.xlsx"), names.end());
}

// A package that cannot be made fails the run with its own text; the saved workbook stays.
TEST_F(ExcelGenerator, AFailedPackageKeepsTheWorkbook)
{
    AddSlides(1);
    fs::create_directories(m_out);
    std::ofstream(m_out / "SCORM_PACKAGE") << "a file where the folder goes";
    wxString error;
    EXPECT_EQ(Run(R"("generate_scorm": true)", &error), CKXExcelWrapper::kxFAILED);
    EXPECT_EQ(error, "Generating SCORM package error.\nThe error message is: Could not create file path.");
    EXPECT_EQ(ReadSheet(m_xlsx).title, "Demo");
}

TEST_F(ExcelGenerator, BadOutputsFailWithTheirTextAndWriteNothing)
{
    AddSlides(1);
    fs::create_directories(m_out);
    std::ofstream(m_dir / "afile") << "x";
    struct Case
    {
        std::string output;
        const char* error;
    };
    const std::string xls = "Excel 97-2003 workbooks (.xls) are not written; choose an .xlsx file.";
    for (const Case& c : {Case{"", "Unspecified output file!"}, Case{(m_out / "old.xls").string(), xls.c_str()},
                          Case{(m_out / "OLD.XLS").string(), xls.c_str()},
                          Case{(m_dir / "afile" / "x.xlsx").string(), "Could not create output directory."},
                          Case{"/proc/x.xlsx", "Could not create specified output file. Access denied!"}}) {
        SCOPED_TRACE(c.output);
        wxString error;
        EXPECT_EQ(Run(R"("output_file": ")" + c.output + "\"", &error), CKXExcelWrapper::kxFAILED);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(Names(m_out).empty());
    }
}

TEST_F(ExcelGenerator, AnExtensionInCapitalsIsSavedAsAnOpenXmlWorkbook)
{
    AddSlides(1);
    m_xlsx = m_out / "UPPER.XLSX";
    ASSERT_EQ(Run("\"desc_pos\": 0"), 0);
    EXPECT_EQ(ReadSheet(m_xlsx).title, "Demo");
}

// A stop before the save leaves the earlier file as it was; a stop after it keeps the new one.
TEST_F(ExcelGenerator, AStoppedRunLeavesTheEarlierWorkbookUntilTheSave)
{
    AddSlides(2);
    fs::create_directories(m_out);
    std::ofstream(m_xlsx) << "earlier";
    Stopper early("Exporting slide 2...", -1);
    EXPECT_EQ(Run("", nullptr, &early), CKXExcelWrapper::kxSTOPPED);
    EXPECT_EQ(kxtest::ReadBytes(m_xlsx), "earlier");
    EXPECT_EQ(Names(m_out), std::vector<std::string>{"Demo.xlsx"});

    Stopper late("Saving...", 100);
    EXPECT_EQ(Run("", nullptr, &late), CKXExcelWrapper::kxSTOPPED);
    EXPECT_EQ(ReadSheet(m_xlsx).title, "Demo");
    EXPECT_TRUE(std::is_sorted(late.m_seen.begin(), late.m_seen.end())) << "progress only grows";
}

// The sheet takes the project's name as it is; a name Excel cannot give a sheet (more than 31
// characters, or a character sheet names never hold) leaves the sheet its own name.
TEST_F(ExcelGenerator, TheSheetTakesTheProjectsNameOnlyWhenExcelCanGiveIt)
{
    AddSlides(1);
    const std::string longest(31, 'n');
    for (const auto& [name, title] : std::vector<std::pair<std::string, std::string>>{
             {longest, longest}, {longest + "n", "Sheet1"}, {"Q1/Q2", "Sheet1"}}) {
        SCOPED_TRACE(name);
        m_project.SetName(name);
        ASSERT_EQ(Run(R"("desc_pos": 0)"), 0);
        EXPECT_EQ(ReadSheet(m_xlsx).title, title);
    }
}

TEST_F(ExcelGenerator, AProjectWithoutSlidesGivesTheNamedEmptySheet)
{
    ASSERT_EQ(Run(""), 0);
    const Sheet sheet = ReadSheet(m_xlsx);
    EXPECT_EQ(sheet.title, "Demo");
    EXPECT_TRUE(sheet.cells.empty());
}

// With the active area, the picture is the slide's own rectangle in whole pixels at the ratio.
TEST_F(ExcelGenerator, TheActiveAreaCropsThePictureToTheSlidesRectangle)
{
    AddSlides(1)->SetActiveWindowRect(wxRect(8, 8, 20, 10));
    ASSERT_EQ(Run(R"("export_active_area": true, "img_ratio": 50, "desc_pos": 0)"), 0);
    const Sheet sheet = ReadSheet(m_xlsx);
    ASSERT_EQ(sheet.pictures.size(), 1u);
    EXPECT_EQ(Identify(FirstPicture(sheet)), "10x5");
}

// A slide that gives no picture (here: drawn at no size) fails the run with its number; the
// earlier workbook stays.
TEST_F(ExcelGenerator, ASlideThatCannotBeDrawnFailsTheRunWithItsNumber)
{
    AddSlides(2);
    fs::create_directories(m_out);
    std::ofstream(m_xlsx) << "earlier";
    wxString error;
    EXPECT_EQ(Run(R"("img_ratio": 0, "desc_pos": 0)", &error), CKXExcelWrapper::kxFAILED);
    EXPECT_EQ(error, "Couldn't export slide: [1]");
    EXPECT_EQ(kxtest::ReadBytes(m_xlsx), "earlier");
    EXPECT_EQ(Names(m_out), std::vector<std::string>{"Demo.xlsx"});
}
