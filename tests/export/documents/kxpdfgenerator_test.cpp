// The PDF handout generator on real project files, read back with poppler and qpdf: the
// information entries, pages per mode, slide names in order, grouped outlines, protection,
// fonts by interface language, the SCORM package, a stop and unusable output paths.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxconfig.h"
#include "export/documents/kxpdfgenerator.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonreader.h"
#include "tests/platform/pdf/pdftesttools.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

// The static initialiser registers the environment before main runs the tests. GoogleTest owns the
// object, and the pointer is not used again.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

namespace {

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// A parse error is recorded as a failure with the text that caused it, but the value is still
// returned and the test goes on.
wxJSONValue Json(const std::string& text)
{
    wxJSONValue value;
    wxJSONReader reader;
    EXPECT_EQ(reader.Parse(wxString::FromUTF8(text), &value), 0) << text;
    return value;
}

// Stops at the value given; counts the calls.
class StopAt : public CKXProgressManager
{
public:
    explicit StopAt(int stop) : m_stop(stop) {}
    // Counts the calls with a value past the stop as well.
    int calls = 0;
    bool UpdateProgress(int value, const wxString&) override
    {
        ++calls;
        // False asks the generator to stop. The limit itself already stops: with 60, a value of 59
        // goes on and 60 does not.
        return value < m_stop;
    }

private:
    int m_stop;
};

// The warnings logged while it lives.
class Warnings : public wxLog
{
public:
    // Takes over as the active log target and remembers the one before, which the destructor puts
    // back. Two of these have to end in the reverse order of their start, or the wrong target
    // would be restored.
    Warnings() : m_old(wxLog::SetActiveTarget(this)) {}
    ~Warnings() override { wxLog::SetActiveTarget(m_old); }
    std::vector<wxString> texts;

protected:
    // Keeps warnings and drops the rest. The base method is not called, so no message logged in
    // the meantime reaches the usual output.
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Warning)
            texts.push_back(text);
    }

private:
    wxLog* m_old;
};

// Holds a project in a temporary folder of its own. The tests fill it with AddSlides, export
// through one of the two Export helpers, and read the PDF back with command-line tools.
class PdfGenerator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The configuration is set up before the project is created and, in TearDown, destroyed
        // after the project is closed. A fatal failure here keeps the test's body from running.
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(Wx(m_dir / "p.lwproj"), false, "Demo", wxString()), 0);
        m_project.SetSize(160, 120);
        m_project.SetAuthor("Ann Author");
        m_project.SetDescription("What the demo shows");
    }
    void TearDown() override
    {
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }
    // Takes pairs of name and group title; an empty group leaves the slide on its own, and an
    // empty name ends up as the default one, such as "Slide 2". The description is made from the
    // name. A slide that cannot be added ends this helper but not the test that called it.
    void AddSlides(const std::vector<std::pair<std::string, std::string>>& slides)
    {
        for (const auto& [name, group] : slides) {
            auto* slide = new CKXSlide(&m_project);
            slide->SetName(wxString::FromUTF8(name));
            slide->SetGroupTitle(wxString::FromUTF8(group));
            slide->SetDescription(wxString::FromUTF8("About " + name));
            ASSERT_EQ(m_project.AddSlide(slide), 0);
        }
    }
    // For tests that prepare the generator first or question it afterwards. The output path is
    // written last and replaces one given in extra.
    int Export(CKXPdfGenerator& generator, const fs::path& out, const std::string& extra = {})
    {
        wxJSONValue record = Json("{" + extra + "}");
        record["output_file"] = Wx(out);
        generator.SetOptions(record);
        return generator.Generate();
    }
    // Uses a new generator that is gone when the call returns, so options of an earlier export
    // cannot leak into this one.
    int Export(const fs::path& out, const std::string& extra = {})
    {
        CKXPdfGenerator generator(&m_project);
        return Export(generator, out, extra);
    }

    // Declared before the project and therefore destroyed after it, so the folder still exists
    // while the project is taken down.
    kxtest::TempDir m_dir;
    CKXProject m_project;
};

} // namespace

TEST_F(PdfGenerator, OptionsOfAnotherTypeKeepTheirDefaults)
{
    CKXPdfGenerator generator(&m_project);
    // Three values have the wrong type: a position in quotes, a ratio with a fraction, and 0 for a
    // yes or no. Each keeps its default, while the valid numbers beside them are taken.
    generator.SetOptions(Json(R"({"desc_pos": "3", "slide_per_page": 2, "img_ratio": 50.5, "add_bookmarks": 0,
                                  "page_orientation": 2, "img_format": 17})"));
    EXPECT_EQ(generator.GetDescPos(), 1);
    EXPECT_EQ(generator.GetSlidePerPage(), 2);
    EXPECT_EQ(generator.GetImageRatio(), 100);
    EXPECT_TRUE(generator.GetAddBookmarks());
    EXPECT_EQ(generator.GetPageOrientation(), 2);
    EXPECT_EQ(generator.GetImageFormat(), 17);
    // Closed captions, cursor paths, zoom areas and event objects off; the active window's
    // area uncropped.
    EXPECT_EQ(generator.GetRenderFlags(), 0x7FBEDDFFu & ~0x8000u & ~0x4000u & ~0x20000u & ~0x02000000u);
    generator.SetOptions(Json(R"({"show_closed_caption": true, "show_cursor_path": true,
                                  "export_active_area": true})"));
    // Captions and cursor paths each add a bit compared with the check above, whereas exporting
    // the active area takes 0x08000000 away.
    EXPECT_EQ(generator.GetRenderFlags(), 0x7FBEFDFFu & ~0x4000u & ~0x20000u & ~0x08000000u & ~0x02000000u);
}

TEST_F(PdfGenerator, InformationEntriesAsAsked)
{
    AddSlides({{"One", ""}});
    ASSERT_EQ(Export(m_dir / "all.pdf", R"("title": "T1", "subject": "S1", "keyword": "K1")"), 0);
    const auto info = pdftest::Info(m_dir / "all.pdf");
    EXPECT_EQ(info.at("Title"), "T1");
    EXPECT_EQ(info.at("Subject"), "S1");
    EXPECT_EQ(info.at("Keywords"), "K1");
    EXPECT_EQ(info.at("Author"), "Ann Author");
    EXPECT_EQ(info.at("Creator"), "Pellora 4.1.0");
    EXPECT_EQ(info.count("Producer"), 0u);

    // No title, subject or keyword is given this time, so their entries must be missing altogether
    // and not present with an empty value.
    ASSERT_EQ(Export(m_dir / "none.pdf", R"("add_author_info": false, "add_creator_info": false)"), 0);
    const auto none = pdftest::Info(m_dir / "none.pdf");
    for (const char* key : {"Title", "Subject", "Keywords", "Author", "Creator", "Producer", "CreationDate"})
        EXPECT_EQ(none.count(key), 0u) << key;
}

TEST_F(PdfGenerator, NoSlidesGiveTheIntroductionPageAlone)
{
    const fs::path out = m_dir / "sub" / "folder" / "empty.pdf";
    // Neither of the two folders above the file exists yet, so this also shows that the export
    // makes them.
    ASSERT_EQ(Export(out), 0);
    EXPECT_EQ(pdftest::PageCount(out), 1);
    const auto words = pdftest::Words(pdftest::Text(out));
    // Fatal, because front and back must not be called on an empty list.
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "Demo");
    EXPECT_EQ(words.back(), "1") << "the footer's page number";
    for (const char* word : {"Name:", "Description:", "Author:", "Copyright:", "Ann", "shows"})
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
    // An entry reads as its depth, a colon and its title, with 0 for the top level.
    EXPECT_EQ(pdftest::Outlines(out), std::vector<std::string>{"0:Introduction"});
    EXPECT_EQ(pdftest::Fonts(out).size(), 1u);
    EXPECT_EQ(pdftest::Fonts(out)[0].rfind("GFSDidot", 0), 0u);
}

TEST_F(PdfGenerator, PageModesPlaceTheSlidesInOrder)
{
    // A strong colour, so that a colour picture can be told from a grey one in the list of images.
    m_project.SetBgColour(wxColour(0, 128, 255));
    // The slide in the middle has no name, which lets the loop check that it appears under a
    // default one.
    AddSlides({{"Alpha", ""}, {"", ""}, {"Gamma", ""}});
    const struct
    {
        const char* options;
        // Includes the introduction page. The three slides then take three pages in mode 0, two in
        // mode 1 and one in mode 2, so slide_per_page names a layout and is not a count.
        int pages;
        // The introduction and three slides make four; without bookmarks a single entry is left.
        size_t outlines;
        const char* colour; // of the pictures, as pdfimages names it
    } modes[] = {
        {R"("slide_per_page": 0)", 4, 4, "rgb"},
        {R"("slide_per_page": 1)", 3, 4, "rgb"},
        {R"("slide_per_page": 2, "img_ratio": 10)", 2, 4, "rgb"},
        {R"("slide_per_page": 1, "desc_pos": 3, "page_orientation": 2, "img_format": 17)", 3, 4, "rgb"},
        {R"("slide_per_page": 0, "desc_pos": 0, "add_bookmarks": false)", 4, 1, "rgb"},
        {R"("slide_per_page": 2, "desc_pos": 4, "color_option": 1)", 2, 4, "rgb"},
        {R"("slide_per_page": 0, "desc_pos": 2, "color_option": 2)", 4, 4, "gray"},
        {R"("slide_per_page": 0, "img_format": 17, "color_option": 2)", 4, 4, "gray"},
    };
    for (const auto& mode : modes) {
        const fs::path out = m_dir / "modes.pdf";
        ASSERT_EQ(Export(out, mode.options), 0) << mode.options;
        // The same file is written in each round, so from the second on the export also replaces
        // an existing PDF.
        EXPECT_EQ(pdftest::PageCount(out), mode.pages) << mode.options;
        // The unnamed slide is listed under its default name.
        const std::string text = pdftest::Text(out, 2);
        for (const char* name : {"Alpha", "Slide 2", "Gamma"})
            EXPECT_NE(text.find(name), std::string::npos) << name << " in " << mode.options;
        EXPECT_LT(text.find("Alpha"), text.find("Slide 2")) << mode.options;
        EXPECT_LT(text.find("Slide 2"), text.find("Gamma")) << mode.options;
        EXPECT_EQ(pdftest::Outlines(out).size(), mode.outlines) << mode.options;
        const auto images = pdftest::Words(pdftest::Run({"pdfimages", "-list", out.string()}));
        // Two header lines of 16 and 1 words, then 16 words a picture; the colour is the sixth.
        ASSERT_EQ(images.size(), 17u + 3 * 16u) << mode.options;
        for (size_t picture = 0; picture < 3; ++picture)
            EXPECT_EQ(images[17 + picture * 16 + 5], mode.colour) << mode.options;
    }
}

TEST_F(PdfGenerator, GroupsFormBlocksWithNestedOutlines)
{
    // Two groups with a single slide between them. That slide forms a block too, headed by its own
    // name, and so it appears in the outlines once at each level.
    AddSlides({{"a1", "A"}, {"a2", "A"}, {"lone", ""}, {"b1", "B"}, {"b2", "B"}});
    const fs::path out = m_dir / "groups.pdf";
    ASSERT_EQ(Export(out, R"("slide_per_page": 3)"), 0);
    EXPECT_EQ(pdftest::Outlines(out), (std::vector<std::string>{"0:Introduction", "0:A", "1:a1", "1:a2", "0:lone",
                                                                "1:lone", "0:B", "1:b1", "1:b2"}));
    const auto words = pdftest::Words(pdftest::Text(out, 2));
    // Gives the place of a word's first appearance, so the comparisons below check the order in
    // which the blocks are printed.
    const auto at = [&words](const std::string& word) {
        return std::find(words.begin(), words.end(), word) - words.begin();
    };
    EXPECT_LT(at("A"), at("a1"));
    EXPECT_LT(at("a2"), at("lone"));
    EXPECT_LT(at("lone"), at("B"));
    EXPECT_LT(at("B"), at("b2"));
    // One picture per block: the group's last slide.
    const std::string images = pdftest::Run({"pdfimages", "-list", out.string()});
    // Five lines in all: two of heading and one for each of the three blocks, although there are
    // five slides.
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + 3) << images;
}

TEST_F(PdfGenerator, APasswordLocksTheDocumentWithAes256)
{
    AddSlides({{"Only", ""}});
    const fs::path out = m_dir / "locked.pdf";
    ASSERT_EQ(Export(out, R"("password": "s3cret")"), 0);
    // Without the password nothing can be read, not even the information entries.
    EXPECT_TRUE(pdftest::Info(out).empty());
    EXPECT_EQ(pdftest::PageCount(out, "s3cret"), 2);
    const std::string encryption = pdftest::Run({"qpdf", "--show-encryption", "--password=s3cret", out.string()});
    // AESv3 and revision 6 are the names the PDF format uses for encryption with 256-bit AES.
    EXPECT_NE(encryption.find("AESv3"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("R = 6"), std::string::npos) << encryption;
}

TEST_F(PdfGenerator, TheInterfaceLanguagePicksTheFont)
{
    EXPECT_EQ(CKXPdfGenerator::FontFamilyFor(wxLANGUAGE_JAPANESE), "SJIS");
    EXPECT_EQ(CKXPdfGenerator::FontFamilyFor(wxLANGUAGE_GERMAN), "GFSDidot");
    EXPECT_EQ(CKXPdfGenerator::FontFamilyFor(wxLANGUAGE_ENGLISH_US), "GFSDidot");

    // The introduction page shows the project's name, so the font is needed for these characters
    // even without slides.
    m_project.SetName(wxString::FromUTF8("操作ガイド"));
    CKXPdfGenerator generator(&m_project);
    // The family has to be chosen before the export, which embeds it. The generator does not take
    // it from the interface language by itself here; the test passes it in.
    generator.SetFontFamilyName(CKXPdfGenerator::FontFamilyFor(wxLANGUAGE_JAPANESE));
    const fs::path out = m_dir / "ja.pdf";
    ASSERT_EQ(Export(generator, out), 0);
    const auto fonts = pdftest::Fonts(out);
    // An empty list would satisfy the check on all fonts below, so it is ruled out first.
    ASSERT_FALSE(fonts.empty());
    EXPECT_TRUE(std::all_of(fonts.begin(), fonts.end(), [](const std::string& f) { return f.rfind("IPAMincho", 0) == 0; }))
        << fonts[0];
    // Finding the name again shows that the text can be extracted as characters and is not just
    // drawn.
    EXPECT_NE(pdftest::Text(out).find("操作ガイド"), std::string::npos);
}

TEST_F(PdfGenerator, AMissingFontFileFallsBackWithOneWarning)
{
    AddSlides({{"One", ""}, {"Two", ""}});
    const fs::path root = m_dir / "program";
    // The folder for fonts exists but is empty, so it is the font file alone that is not found.
    fs::create_directories(root / "fonts");
    CKXPdfGenerator generator(&m_project);
    generator.SetDataRoot(Wx(root));
    // Set apart from the data root, because an optimiser library that is not found can log a
    // warning of its own and the count below would no longer be one.
    generator.SetOptimizerFolder(PELLORA_PNGOPT_STUB_DIR);
    Warnings warnings;
    ASSERT_EQ(Export(generator, m_dir / "fallback.pdf"), 0);
    // One for the whole export, although there are two slides and an introduction that all need
    // the font. Fatal, since the next line reads the first entry.
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_NE(warnings.texts[0].find("GFSDidot.otf"), wxString::npos);
    const auto fonts = pdftest::Fonts(m_dir / "fallback.pdf");
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts[0].find("GFSDidot"), std::string::npos) << fonts[0];
}

TEST_F(PdfGenerator, AStopLeavesTheEarlierFile)
{
    AddSlides({{"One", ""}, {"Two", ""}, {"Three", ""}});
    const fs::path out = m_dir / "kept.pdf";
    // Not a PDF at all, so a partly written or finished export in its place would be noticed at
    // once.
    std::ofstream(out) << "earlier";
    CKXPdfGenerator generator(&m_project);
    // Stops partway through the run, before it can finish.
    StopAt stop(60);
    generator.SetProgress(&stop);
    // A stop has a result of its own, different from kFailed, and leaves no error text.
    EXPECT_EQ(Export(generator, out), CKXPdfGenerator::kCancelled);
    EXPECT_TRUE(generator.GetLastError().empty());
    EXPECT_EQ(kxtest::ReadBytes(out), "earlier");
    // Looks for a temporary file that carries the output's name behind a full stop. The output
    // itself has no such full stop before its name and does not match.
    for (const auto& entry : fs::directory_iterator(m_dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".kept.pdf"), std::string::npos) << entry.path();
}

TEST_F(PdfGenerator, APackageWrapsThePdfAndItsFailureKeepsThePdf)
{
    AddSlides({{"One", ""}});
    const fs::path out = m_dir / "out" / "Guide.pdf";
    ASSERT_EQ(Export(out, R"("generate_scorm": true, "scorm_options": {"scorm_version": 1, "package_id": "PDF_1"})"),
              0);
    // The archive takes its name from the PDF and lies in a folder beside it.
    const fs::path package = m_dir / "out" / "SCORM_PACKAGE" / "Guide.zip";
    // Lists the names in an archive. The stream hands each entry over to the caller, so it is held
    // in a unique_ptr, and the null after the last entry ends the loop.
    const auto entries = [](const fs::path& zipFile) {
        wxFFileInputStream file(Wx(zipFile));
        wxZipInputStream zip(file);
        std::vector<std::string> names;
        while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
            names.push_back(entry->GetName().utf8_string());
        return names;
    };
    ASSERT_TRUE(fs::exists(package));
    auto names = entries(package);
    EXPECT_NE(std::find(names.begin(), names.end(), "Guide.pdf"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "imsmanifest.xml"), names.end());
    // A name outside ASCII: the package keeps it, its entry does not.
    ASSERT_EQ(Export(m_dir / "out" / "Guíde.pdf", R"("generate_scorm": true)"), 0);
    names = entries(m_dir / "out" / "SCORM_PACKAGE" / "Guíde.zip");
    // The letter outside ASCII becomes one underscore inside the archive, while the archive's own
    // file name keeps it.
    EXPECT_NE(std::find(names.begin(), names.end(), "Gu_de.pdf"), names.end());

    // Without the package's template folder the package fails on its own: the PDF stays.
    fs::remove(out);
    CKXPdfGenerator generator(&m_project);
    // This takes away the fonts as well as the package's template. A missing font alone does not
    // stop the PDF, so it is the package that fails.
    generator.SetDataRoot(Wx(m_dir / "nowhere"));
    // The result is a failure even though the PDF was made; a caller has to ask IsPdfWritten to
    // learn that the file is there. The earlier PDF was removed above, so the pages counted below
    // come from this run.
    EXPECT_EQ(Export(generator, out, R"("generate_scorm": true)"), CKXPdfGenerator::kFailed);
    EXPECT_TRUE(generator.GetLastError().StartsWith("Generating SCORM package error.\n")) << generator.GetLastError();
    EXPECT_TRUE(generator.IsPdfWritten());
    EXPECT_EQ(pdftest::PageCount(out), 2);
}

TEST_F(PdfGenerator, UnusableOutputPathsFailWithTheirMessage)
{
    std::ofstream(m_dir / "afile") << "x";
    fs::create_directory(m_dir / "folder.pdf");
    // The first has no path, the second needs a folder below a regular file, and the third names
    // an existing folder. Each is stopped at a different check and has its own message.
    const struct
    {
        fs::path out;
        const char* message;
    } cases[] = {
        {fs::path(), "Unspecified output file!"},
        {m_dir / "afile" / "sub" / "x.pdf", "Could not create specified file path."},
        {m_dir / "folder.pdf", "Could not create specified file. File access denied!"},
    };
    for (const auto& c : cases) {
        CKXPdfGenerator generator(&m_project);
        generator.SetOptions(Json("{}"));
        wxJSONValue record;
        record["output_file"] = Wx(c.out);
        generator.SetOptions(record);
        EXPECT_EQ(generator.Generate(), CKXPdfGenerator::kFailed) << c.out;
        EXPECT_EQ(generator.GetLastError(), c.message) << c.out;
    }
    // With no project the generator must report a failure and not use the null pointer. No output
    // file was set either, so the message also shows that the project is checked first.
    CKXPdfGenerator orphan(nullptr);
    EXPECT_EQ(orphan.Generate(), CKXPdfGenerator::kFailed);
    EXPECT_EQ(orphan.GetLastError(), "Export unspecified project!");
}

TEST_F(PdfGenerator, ASlideThatCannotBeDrawnFailsTheExportWithItsNumber)
{
    // Wider than any picture the graphics layer makes: no slide renders.
    m_project.SetSize(40000, 100);
    AddSlides({{"Too wide", ""}, {"Also too wide", ""}});
    CKXPdfGenerator generator(&m_project);
    EXPECT_EQ(Export(generator, m_dir / "undrawable.pdf"), CKXPdfGenerator::kFailed);
    // Both slides are too wide, so the number 1 shows that slides are counted from one and that
    // the export ends at the first that fails.
    EXPECT_EQ(generator.GetLastError(), "Couldn't export slide: [1]");
}

TEST_F(PdfGenerator, PngPicturesGoThroughTheOptimiserAtTheirLevel)
{
    AddSlides({{"One", ""}, {"Two", ""}});
    const fs::path log = m_dir / "optimised.txt";
    kxtest::ScopedEnv env("PELLORA_PNGOPT_LOG", log.string());
    struct Case
    {
        const char* options;
        const char* library; // where the optimiser is looked for
        // The level recorded for each call, in order; with two slides this is two entries, or none
        // when the optimiser is not used.
        std::vector<std::string> levels;
        size_t warnings;
    };
    // The cases keep only pointers into these two strings, so both have to outlive the loop.
    const std::string stub = PELLORA_PNGOPT_STUB_DIR;
    const std::string none = (m_dir / "no-library").string();
    // Level 0, greyscale and JPEG leave the optimiser alone, while palette pictures still go
    // through it. A library that is not there gives one warning for two slides, and none with
    // JPEG, as it is not needed then.
    for (const Case& c : {Case{R"("img_png_opt_level": 3)", stub.c_str(), {"3", "3"}, 0},
                          Case{R"("img_png_opt_level": 0)", stub.c_str(), {}, 0},
                          Case{R"("img_png_opt_level": 3, "color_option": 2)", stub.c_str(), {}, 0},
                          Case{R"("img_png_opt_level": 3, "color_option": 1)", stub.c_str(), {"3", "3"}, 0},
                          Case{R"("img_png_opt_level": 3)", none.c_str(), {}, 1},
                          Case{R"("img_png_opt_level": 3, "img_format": 17)", none.c_str(), {}, 0}}) {
        SCOPED_TRACE(c.options);
        fs::remove(log);
        CKXPdfGenerator generator(&m_project);
        generator.SetOptimizerFolder(wxString::FromUTF8(c.library));
        // Starts after the generator is set up and ends with the round, so warnings are counted
        // for each case by itself.
        Warnings warnings;
        ASSERT_EQ(Export(generator, m_dir / "optimised.pdf", c.options), 0);
        std::vector<std::string> levels;
        std::istringstream lines(fs::exists(log) ? kxtest::ReadBytes(log) : std::string());
        // Each line holds a picture's name and a level. Reading by words relies on names without
        // spaces, and the loop ends when no full pair is left.
        for (std::string name, level; lines >> name >> level;) {
            EXPECT_EQ(fs::path(name).extension(), ".png") << name;
            levels.push_back(level);
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(warnings.texts.size(), c.warnings);
        // The introduction and two slides are there in each case, so a missing optimiser costs a
        // warning but not the export.
        EXPECT_EQ(pdftest::PageCount(m_dir / "optimised.pdf"), 3);
    }
}
