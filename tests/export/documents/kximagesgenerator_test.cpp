// The images generator on real project files (pictures read back with identify), the
// whole-pixel scaling of the active area, the optimiser binding both generators share (a stub
// library records its calls), and the images' SCORM package validated against its schemas.
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/documents/kxdocumentexport.h"
#include "export/documents/kxhtmlgenerator.h"
#include "export/documents/kximagesgenerator.h"
#include "model/base/kxprogress.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/export/html5/scormvalidate.h"
#include "tests/export/html5/zipentries.h"

namespace {

using namespace kxdoctest;

// Runs the images generator on the base fixture's project and reads the pictures back from m_out.
// Each call of Run uses a new generator, so a second run in a test meets the files of the first
// but none of its state.
class ImagesGenerator : public DocumentExportTest
{
protected:
    // The error comes before the progress here, the other way round from the HTML fixture's Run.
    // Leaving error null means that no message is expected, so a test of a failure has to pass it.
    int Run(const std::string& extra = {}, wxString* error = nullptr, CKXProgressManager* progress = nullptr)
    {
        wxJSONValue options = Json("{" + extra + "}");
        // Written over whatever extra holds, so a test changes the target through m_out and not
        // through the options.
        options["output.location"] = Wx(m_out);
        CKXImagesGenerator generator(&m_project);
        generator.SetOptimizerFolder(PELLORA_PNGOPT_STUB_DIR);
        EXPECT_TRUE(generator.SetOptions(options));
        const int rc = generator.Run(progress);
        if (error)
            *error = generator.GetErrorMessage();
        else
            EXPECT_EQ(generator.GetErrorMessage(), "");
        return rc;
    }
};

} // namespace

// Checks the rounding of kxScaleRect without a project or any drawing.
TEST(DocumentExport, ScaledRectanglesKeepWholePixelsInside)
{
    struct Case
    {
        double ratio;
        wxRect in, out;
    };
    // The expected values round the first pixel up and the last one, counted inclusively, down.
    // For {10, 11, 100, 50} at 0.5 the top is 5.5, so 6, and the last row is 60 * 0.5 = 30, giving
    // a height of 30 - 6 + 1 = 25. For {1, 1, 2, 2} at 1.5 the first is 1.5, so 2, and the last is
    // 3, giving 2 and not the 3 that scaling the width alone would give.
    for (const Case& c : {Case{0.5, {10, 11, 100, 50}, {5, 6, 50, 25}}, Case{1.0, {3, 4, 5, 6}, {3, 4, 5, 6}},
                          Case{0.33, {0, 0, 100, 10}, {0, 0, 33, 3}}, Case{1.5, {1, 1, 2, 2}, {2, 2, 2, 2}}, Case{0.5, {3, 3, 5, 5}, {2, 2, 2, 2}}}) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(kxScaleRect(c.ratio, c.in), c.out);
    }
}

TEST(DocumentExport, OptionsTakeOnlyKeysOfTheirTypeAndSetTheRenderFlags)
{
    KXDocumentImageOptions options;
    // Three values have the wrong type or range: a ratio in quotes, a quality of 2 to the power of
    // 32, and the number 1 for a yes or no. Reading must leave those fields at their defaults and
    // still take the valid keys beside them.
    options.Read(Json(R"({"image.ratio": "50", "image.format": 17, "image.jpeg_quality": 4294967296,
                          "show_cursor_path": 1, "export_active_area": true, "scorm_options": {"a": 1}})"));
    EXPECT_EQ(options.ratio, 100);
    EXPECT_EQ(options.format, 17);
    EXPECT_EQ(options.jpegQuality, 100) << "a number past 32 bits is no integer";
    EXPECT_FALSE(options.showCursorPath);
    EXPECT_FALSE(options.scormOptions.IsObject()) << "read only with a package asked for";
    EXPECT_EQ(options.RenderFlags(), 0x7FBEDDFFu & ~0x8000u & ~0x4000u & ~0x20000u & ~0x08000000u & ~0x02000000u);
    // The fields are set directly here, as this part is about the flags and not about the reading
    // of JSON.
    options.showClosedCaption = options.showCursorPath = options.showStartByEventCtrl = true;
    options.exportActiveArea = false;
    // Three options are switched on and each adds a bit, while the active area takes one away when
    // it is exported, so switching it off brings that bit back. The bits 0x4000 and 0x02000000 are
    // off in both checks.
    EXPECT_EQ(options.RenderFlags(), 0x7FBEFDFFu & ~0x4000u & ~0x02000000u);
    // The replacement goes by character and not by byte: the two characters outside ASCII take
    // five bytes in UTF-8 but give two underscores. Space, underscore and full stop stay.
    EXPECT_EQ(kxAsciiName(wxString::FromUTF8("Folie_1 \xC3\xA4\xE2\x82\xAC.png")), "Folie_1 __.png");
}

TEST_F(ImagesGenerator, EachSlideIsOnePictureAtTheScaleAndFormatAsked)
{
    // Not the fixture's own size, so the sizes below can be worked out from 80x60.
    m_project.SetSize(80, 60);
    for (int colour : {0xFF0000, 0x00FF00, 0x0000FF})
        AddSlide(colour);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"Slide_1.png", "Slide_2.png", "Slide_3.png"}));
    EXPECT_EQ(Identify(m_out / "Slide_2.png"), "80x60");

    struct Case
    {
        // The inside of the options object, as Run takes it.
        const char* options;
        const char* file;
        // The format string handed to identify; shown is the text it must print for it.
        const char* format;
        const char* shown;
    };
    // A quality of 200 is out of range and gives 72, not the nearest limit of 100. At 50 percent
    // 80x60 becomes 40x30, and at 150 percent 120x90. JPEG files end in .jpg here, while the HTML
    // generator names them .jpeg.
    for (const Case& c : {Case{R"("image.format": 17, "image.jpeg_quality": 200, "image.ratio": 50)", "Slide_1.jpg",
                               "%m %wx%h %Q", "JPEG 40x30 72"},
                          Case{R"("image.format": 17, "image.color_option": 2)", "Slide_1.jpg", "%m %[colorspace]",
                               "JPEG Gray"},
                          Case{R"("image.color_option": 1)", "Slide_1.png", "%m %[type]", "PNG Palette"},
                          Case{R"("image.color_option": 2, "image.ratio": 150)", "Slide_1.png", "%wx%h %[colorspace]",
                               "120x90 Gray"}}) {
        SCOPED_TRACE(c.options);
        // Clears the folder so that a picture from the case before, which may have the same name,
        // cannot be read by mistake.
        fs::remove_all(m_out);
        ASSERT_EQ(Run(c.options), 0);
        EXPECT_EQ(Identify(m_out / c.file, c.format), c.shown);
    }
}

TEST_F(ImagesGenerator, TheActiveAreaCropsEachPictureAtItsScale)
{
    m_project.SetSize(200, 100);
    // The same rectangle and ratio as the first case of the scaling test, so 50x25 is expected;
    // the whole slide at half size would be 100x50.
    AddSlide(0x808080)->SetActiveWindowRect(wxRect(10, 11, 100, 50));
    ASSERT_EQ(Run(R"("export_active_area": true, "image.ratio": 50)"), 0);
    EXPECT_EQ(Identify(m_out / "Slide_1.png"), "50x25");
}

TEST_F(ImagesGenerator, AnOutputFolderThatCannotBeMadeFailsAndWritesNothing)
{
    AddSlide(0);
    std::ofstream(m_dir / "afile") << "x";
    // Taken after the blocking file is made, so the list at the end must match it with nothing
    // added.
    const std::vector<std::string> before = Names(m_dir.Path());
    m_out = m_dir / "afile" / "out";
    wxString error;
    // With a package asked for, its folder is made first, and so the package's message is the one
    // reported. The second run asks for none and gets as far as the output folder.
    EXPECT_EQ(Run(R"("generate_scorm": true)", &error), -1);
    EXPECT_EQ(error, "Generating SCORM package error.\nCould not create file path.");
    m_out = m_dir / "afile" / "out";
    EXPECT_EQ(Run({}, &error), -1);
    EXPECT_EQ(error, "Could not create output directory.");
    EXPECT_EQ(Names(m_dir.Path()), before);
}

TEST_F(ImagesGenerator, AStoppedOrFailedRunLeavesAnEarlierExportByteForByte)
{
    for (int colour : {0xFF0000, 0x00FF00, 0x0000FF})
        AddSlide(colour);
    // Half size, so that the pictures of the later runs at full size differ from these.
    ASSERT_EQ(Run(R"("image.ratio": 50, "generate_scorm": true)"), 0);
    // A fourth slide whose picture's place is taken by a folder: the run fails there, after
    // the first three pictures were made.
    AddSlide(0x00FFFF);
    // A file cannot be moved onto a folder, so the failure comes when the finished picture is put
    // in place. The folder is part of the snapshot below and must survive too.
    fs::create_directory(m_out / "Slide_4.png");
    const auto earlier = Snapshot(m_out);
    // Three pictures, the blocking folder, the SCORM_PACKAGE folder and the archive in it make
    // six.
    ASSERT_EQ(earlier.size(), 6u) << "three pictures, the folder in the way and the package";

    struct Case
    {
        const char* what;
        int stopAt; // progress value the user stops at; -1 never
        std::string error;
    };
    // The stops give an empty message and the failure gives the picture's path, so the loop below
    // can compare the whole text.
    for (const Case& c : {Case{"stopped at the third slide", 50, ""}, Case{"stopped at the end", 100, ""},
                          Case{"a picture that cannot be put in place", -1,
                               "Couldn't write to: [" + (m_out / "Slide_4.png").string() + "]"}}) {
        SCOPED_TRACE(c.what);
        StopAt stop(c.stopAt);
        wxString error;
        EXPECT_EQ(Run(R"("generate_scorm": true)", &error, &stop), -1);
        EXPECT_EQ(error.utf8_string(), c.error);
        EXPECT_TRUE(Snapshot(m_out) == earlier) << "earlier files changed or the run left some of its own";
    }

    // A run that completes replaces every picture and packs them by their own names.
    fs::remove(m_out / "Slide_4.png");
    ASSERT_EQ(Run(R"("generate_scorm": true)"), 0);
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"SCORM_PACKAGE", "Slide_1.png", "Slide_2.png", "Slide_3.png",
                                                      "Slide_4.png"}));
    // The first run left 32x24 here, so the full size shows that the picture was replaced.
    EXPECT_EQ(Identify(m_out / "Slide_1.png"), "64x48");
    std::vector<std::string> packed;
    // Dropping the 7 characters of "Images/" gives the file's name in the output folder. Where the
    // packed bytes differ from that file, the entry gets a remark, so the comparison below fails
    // and shows which picture it was.
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(m_out / "SCORM_PACKAGE" / "demo.zip")))
        if (name.rfind("Images/", 0) == 0)
            packed.push_back(name + (bytes == kxtest::ReadBytes(m_out / name.substr(7)) ? "" : " (other bytes)"));
    EXPECT_EQ(packed, (std::vector<std::string>{"Images/Slide_1.png", "Images/Slide_2.png", "Images/Slide_3.png",
                                                "Images/Slide_4.png"}));
}

TEST_F(ImagesGenerator, ThePackageListsEveryPictureAndValidatesAgainstItsSchemas)
{
    AddSlide(0x112233, "First");
    AddSlide(0x445566, "Second");
    // Both versions go to the same folder, so the second run also replaces the package of the
    // first.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(Run(R"("generate_scorm": true, "scorm_options": {"scorm_version": )" + std::to_string(version) +
                      R"(, "package_id": "PKG"})"),
                  0);
        const fs::path zip = m_out / "SCORM_PACKAGE" / "demo.zip";
        std::string manifest;
        for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(zip)))
            if (name == "imsmanifest.xml")
                manifest = bytes;
        // Covers the organisation, both pictures, an item titled with its slide's name, the
        // package's title made from the project's name, and the identifier taken from the options.
        for (const char* text : {"identifier=\"org_1\"", "Images/Slide_1.png", "Images/Slide_2.png",
                                 "<title>First</title>", "<title>Demo Images</title>", "identifier=\"PKG\""})
            EXPECT_NE(manifest.find(text), std::string::npos) << text << "\n" << manifest;
        // A new folder in each round, so the second archive is not unpacked over the files of the
        // first.
        kxtest::TempDir unpacked;
        // An empty string means that the manifest is valid; anything else is shown in the failure.
        // The root schema depends on the version.
        EXPECT_EQ(kxtest::ValidateScormManifest(zip, unpacked.Path(),
                                                version == 1 ? "imscp_rootv1p1p2.xsd" : "imscp_v1p1.xsd"),
                  "");
        EXPECT_EQ(Names(m_out / "SCORM_PACKAGE"), std::vector<std::string>{"demo.zip"});
    }
}

// The stub optimiser records each call: never at level 0, for greyscale or with JPEG, in
// both generators; once per picture otherwise, a negative level included (under the hidden name the picture has until
// the run puts it in place).
TEST_F(ImagesGenerator, TheOptimiserIsAskedOnlyForColourPNGPicturesAtALevel)
{
    AddSlide(0x123456);
    AddSlide(0x654321);
    const fs::path log = m_dir / "optimised.txt";
    // The stub library takes the path of its record from this variable, which is set just for this
    // test.
    kxtest::ScopedEnv env("PELLORA_PNGOPT_LOG", log.string());
    // Turns the temporary name back into the final one, so that ".Slide_1.123.part.png 2" reads
    // "Slide_1.png 2"; the number in the middle is not predictable. If the optimiser was not
    // called there is no record at all, which counts as empty text.
    const auto optimised = [&log] {
        const std::string text = fs::exists(log) ? kxtest::ReadBytes(log) : std::string();
        return std::regex_replace(text, std::regex(R"(\.([^.\n]+)\.[0-9]+\.part\.png)"), "$1.png");
    };
    struct Case
    {
        const char* options;
        // What the record must hold after the images generator has run; html is the same for the
        // HTML generator, whose names start in lower case.
        const char* images;
        const char* html;
    };
    for (const Case& c : {Case{R"("image.png_opt_level": 0)", "", ""},
                          Case{R"("image.png_opt_level": 3, "image.color_option": 2)", "", ""},
                          Case{R"("image.png_opt_level": 3, "image.format": 17)", "", ""},
                          Case{R"("image.png_opt_level": 2, "image.color_option": 1)",
                               "Slide_1.png 2\nSlide_2.png 2\n", "slide_1.png 2\nslide_2.png 2\n"},
                          // A level no dialog writes, stored in the project by hand, still reaches
                          // the library.
                          Case{R"("image.png_opt_level": -1)", "Slide_1.png -1\nSlide_2.png -1\n",
                               "slide_1.png -1\nslide_2.png -1\n"}}) {
        SCOPED_TRACE(c.options);
        // Removed before each run, so that calls from an earlier one cannot be counted again.
        fs::remove(log);
        ASSERT_EQ(Run(c.options), 0);
        EXPECT_EQ(optimised(), c.images);

        fs::remove(log);
        wxJSONValue options = Json(std::string("{") + c.options + "}");
        options["output.location"] = Wx(m_dir / "html");
        // A folder that does not exist. The run fails for want of a template, but by then the
        // pictures have been through the optimiser, and that is the part tested here.
        options["template.location"] = Wx(m_dir / "none");
        CKXHTMLGenerator html(&m_project);
        html.SetOptimizerFolder(PELLORA_PNGOPT_STUB_DIR);
        ASSERT_TRUE(html.SetOptions(options));
        EXPECT_EQ(html.Run(), -1) << "no template: fails after the pictures";
        EXPECT_EQ(optimised(), c.html);
    }
}

// A background whose stored picture does not decode is left out; the slide is exported with
// its colour and the run goes on to the next slide.
TEST_F(ImagesGenerator, ASlideWhoseBackgroundCannotBeReadIsExportedWithoutIt)
{
    const fs::path broken = m_dir / "broken.png";
    // The first eight bytes are the PNG signature, so the file begins like a picture, but no valid
    // chunk follows and it cannot be decoded.
    std::ofstream(broken, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << "not a picture";
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    item->SetFormat("png");
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(item, Wx(broken), false));
    // The rectangle covers the whole 64x48 slide, so the pixel read below lies inside the
    // background that is left out.
    AddSlide(0x0000FF)->SetBgImageAndRect(item, wxRect(0, 0, 64, 48));
    AddSlide(0x00FF00);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"Slide_1.png", "Slide_2.png"}));
    // The colour 0x0000FF given to AddSlide comes out as red, so the lowest byte of such a number
    // is the red part.
    EXPECT_EQ(Identify(m_out / "Slide_1.png", "%[pixel:p{10,10}]"), "srgb(255,0,0)") << "the slide's colour";
}
