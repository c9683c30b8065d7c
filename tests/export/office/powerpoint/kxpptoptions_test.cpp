// The PowerPoint generator's options record and its PNG writer: what SetOptions takes and
// keeps, and at which zlib level object pictures are written with and without the (stub)
// optimiser.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "export/office/powerpoint/kxpptgenerator.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

wxJSONValue Json(const std::string& text)
{
    wxJSONValue value;
    wxJSONReader reader;
    EXPECT_EQ(reader.Parse(wxString::FromUTF8(text), &value), 0) << text;
    return value;
}

// Every option field, in one line, for comparing whole records.
std::string Describe(const CKXPptGenerator& g)
{
    const KXDocumentImageOptions& o = g.GetImageOptions();
    return wxString::Format("out=%s tpl=%s event=%d ratio=%d format=%d q=%d opt=%d colour=%d desc=%d name=%d "
                            "auto=%d full=%d native=%d area=%d scorm=%d scormopts=%d",
                            g.GetOutputFile(), g.GetTemplate(), o.showStartByEventCtrl, o.ratio, o.format,
                            o.jpegQuality, o.pngOptLevel, o.colorOption, g.IsAddDescription(), g.IsAddSlideName(),
                            g.IsAdvanceAuto(), g.IsFullScreen(), g.IsUseNativeObject(), o.exportActiveArea,
                            o.generateScorm, o.scormOptions.IsObject())
        .utf8_string();
}

const std::string kDefaults = "out= tpl= event=0 ratio=100 format=15 q=80 opt=0 colour=0 desc=0 name=1 auto=1 full=1 "
                              "native=1 area=0 scorm=0 scormopts=0";

} // namespace

TEST(PptOptions, EachMemberIsTakenOnlyWithItsType)
{
    struct Case
    {
        const char* json;
        const char* expected;
    } cases[] = {
        {"{}", kDefaults.c_str()},
        // Wrong types keep each default: a number is no bool, a text no number, null nothing.
        {R"({"img_ratio":"75","add_slide_name":0,"output_file":7,"full_screen":null,"img_format":1.5})",
         kDefaults.c_str()},
        {R"({"output_file":"/o/deck.pptx","template":"/t/a.potx","show_start_by_event_ctrl":true,"img_ratio":75,
             "img_format":17,"img_jpeg_quality":55,"img_png_opt_level":3,"color_option":2,"add_description":true,
             "add_slide_name":false,"advance_auto":false,"full_screen":false,"use_native_object":false,
             "export_active_area":true})",
         "out=/o/deck.pptx tpl=/t/a.potx event=1 ratio=75 format=17 q=55 opt=3 colour=2 desc=1 name=0 auto=0 full=0 "
         "native=0 area=1 scorm=0 scormopts=0"},
        // The SCORM settings travel only with a package asked for.
        {R"({"generate_scorm":false,"scorm_options":{"scorm_version":1}})", kDefaults.c_str()},
        {R"({"generate_scorm":true,"scorm_options":{"scorm_version":1}})",
         "out= tpl= event=0 ratio=100 format=15 q=80 opt=0 colour=0 desc=0 name=1 auto=1 full=1 native=1 area=0 "
         "scorm=1 scormopts=1"},
    };
    for (const Case& c : cases) {
        CKXPptGenerator generator(nullptr);
        generator.SetOptions(Json(c.json));
        EXPECT_EQ(Describe(generator), c.expected) << c.json;
    }
}

TEST(PptOptions, SetOptionsNeverClearsAndResetRestores)
{
    CKXPptGenerator generator(nullptr);
    generator.SetOptions(Json(R"({"output_file":"/a.pptx","img_ratio":50,"add_slide_name":false})"));
    generator.SetOptions(Json(R"({"img_ratio":"x"})"));
    EXPECT_EQ(generator.GetOutputFile(), "/a.pptx");
    EXPECT_EQ(generator.GetImageOptions().ratio, 50);
    EXPECT_FALSE(generator.IsAddSlideName());
    generator.Reset();
    EXPECT_EQ(Describe(generator), kDefaults);
}

TEST(PptOptions, ScormPackageLiesBesideTheOutput)
{
    CKXPptGenerator generator(nullptr);
    EXPECT_EQ(generator.GetSCORMPackagePath(), "");
    generator.SetOptions(Json(R"({"output_file":"/out/deck.pptx"})"));
    EXPECT_EQ(generator.GetSCORMPackagePath(), "/out/SCORM_PACKAGE/deck.zip");
}

namespace {

// The generator with its optimiser reachable, as a run with PNG slide pictures loads it.
class OptimizingGenerator : public CKXPptGenerator
{
public:
    OptimizingGenerator() : CKXPptGenerator(nullptr) {}
    using CKXDocumentGenerator::LoadOptimizer;
};

// A picture that compresses well, so the zlib level shows in the file's size.
wxImage Stripes()
{
    wxImage image(200, 120);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.SetRGB(x, y, (x / 10) * 12 % 256, (y / 6) * 20 % 256, 90);
    return image;
}

std::uintmax_t SavedAt(int level, const fs::path& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image = Stripes();
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, level);
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL, 9);
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG));
    return fs::file_size(path);
}

} // namespace

TEST(PptPngWriter, LeavesTheCompressionToTheOptimiserInPngRuns)
{
    kxtest::TempDir dir;
    const fs::path log = dir / "optimizer.log";
    kxtest::ScopedEnv env("PELLORA_PNGOPT_LOG", log.string());
    const std::uintmax_t best = SavedAt(9, dir / "best.png");
    const std::uintmax_t raw = SavedAt(0, dir / "raw.png");
    ASSERT_LT(best * 4, raw) << "the fixture must show the zlib level";

    struct Case
    {
        const char* options;
        bool loadStub;
        bool uncompressed;
        bool optimized; // handed to the optimiser
    } cases[] = {
        // From level 0 on the writer leaves the compression to the optimiser, even where
        // there is none or it does nothing.
        {R"({"img_png_opt_level":0})", false, true, false},
        {R"({"img_png_opt_level":0})", true, true, false},
        {R"({"img_png_opt_level":2})", false, true, false}, // no optimiser library
        {R"({"img_png_opt_level":2})", true, true, true},
        // Object pictures keep their colours: a greyscale run optimises them too.
        {R"({"img_png_opt_level":2,"color_option":2})", true, true, true},
        // A run with JPEG slide pictures sets the level to -1: compressed, never optimised.
        {R"({"img_png_opt_level":-1,"img_format":17})", true, false, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options + std::string(c.loadStub ? " with the optimiser" : ""));
        fs::remove(log);
        OptimizingGenerator generator;
        generator.SetOptimizerFolder(c.loadStub ? PELLORA_PNGOPT_STUB_DIR : (dir / "none").string());
        generator.SetOptions(Json(c.options));
        generator.LoadOptimizer();
        const fs::path out = dir / ("object" + std::to_string(index++) + ".png");
        wxImage image = Stripes();
        ASSERT_TRUE(generator.kxSetPngSaveOptions(image, wxString::FromUTF8(out.string())));
        EXPECT_EQ(fs::file_size(out), c.uncompressed ? raw : best);
        EXPECT_EQ(fs::exists(log), c.optimized);
        EXPECT_TRUE(wxImage(wxString::FromUTF8(out.string()), wxBITMAP_TYPE_PNG).IsOk());
    }

    OptimizingGenerator generator;
    wxImage invalid;
    EXPECT_FALSE(generator.kxSetPngSaveOptions(invalid, wxString::FromUTF8((dir / "x.png").string())));
    wxImage image = Stripes();
    EXPECT_FALSE(generator.kxSetPngSaveOptions(image, wxString::FromUTF8((dir / "missing" / "x.png").string())));
}

TEST(PptAutomation, VersionTextsAndOpenPresentations)
{
    const std::pair<const char*, int> versions[] = {{"16.0", 16}, {"12", 12}, {"11.0.8173", 11}, {"", -1}, {"abc", -1},
                                                    {"-3.1", -1}};
    for (const auto& [text, major] : versions)
        EXPECT_EQ(kxParseOfficeMajorVersion(text), major) << text;
    // The presentation program runs only inside an export here: none is found running, so
    // nothing is reported open and there is nothing to close.
    EXPECT_FALSE(kxIsPresentationOpen("/tmp/deck.pptx"));
    EXPECT_FALSE(kxCloseOpenPresentation("/tmp/deck.pptx"));
}
