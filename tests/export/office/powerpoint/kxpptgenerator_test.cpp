// The PowerPoint generator against the presentation model: the information slide as the model
// holds it, whole runs on real project files (the output appears only once it is a complete
// package, an earlier file survives a stop or a failure), and presentations open in the model.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "export/office/powerpoint/kxpptgenerator.h"
#include "model/base/kxprogress.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/styles/kxeffect.h"
#include "platform/json/jsonreader.h"
#include "platform/office/presentation/kxpresentationdata.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/export/html5/zipentries.h"
#include "tests/support/wxtestenv.h"

namespace {

// Registration happens while globals are initialised, so the environment is in place before the
// first test runs. GoogleTest takes ownership of the object and deletes it.
const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

using namespace kxdoctest;

// The generator with the presentation it builds in reach.
class Generator : public CKXPptGenerator
{
public:
    explicit Generator(CKXProject* project) : CKXPptGenerator(project) {}
    using CKXPptAutomation::m_presentation;
};

// Stops the run once the progress passes its mark.
class StopPast : public CKXProgressManager
{
public:
    explicit StopPast(int percent) : m_percent(percent) {}
    // Reaching the mark is enough to stop: with 50, a report of 49 lets the run go on and one of
    // 50 ends it. A mark of 101 lies above every percentage.
    bool UpdateProgress(int value, const wxString&) override { return value < m_percent; }

private:
    int m_percent;
};

// Notes whether logging was on whenever the run reported progress.
class LogWatch : public CKXProgressManager
{
public:
    bool UpdateProgress(int, const wxString&) override
    {
        // The flag stays set once logging was seen on, so one logged moment in a long run is
        // enough to fail the check afterwards.
        loggedDuringRun = loggedDuringRun || wxLog::IsEnabled();
        ++updates;
        // The report is counted before the comparison: with stopAfter 2 the first report returns
        // true and the second returns false.
        return updates < stopAfter;
    }
    bool loggedDuringRun = false;
    int updates = 0;
    int stopAfter = 1000;
};

class PptGenerator : public DocumentExportTest
{
protected:
    // Sets the output path alone, so whatever a test does not add itself runs with the generator's
    // defaults.
    wxJSONValue Options(const fs::path& output)
    {
        wxJSONValue options;
        options["output_file"] = Wx(output);
        return options;
    }
    static std::string Text(KXPptShape shape)
    {
        return shape.GetTextFrame().GetTextRange().GetText().utf8_string();
    }
    static double Size(KXPptShape shape) { return shape.GetTextFrame().GetTextRange().GetFont().GetSize(); }
};

kxppt::Presentation ReadDeck(const fs::path& pptx)
{
    kxppt::Presentation deck;
    wxString error;
    // A function that returns a value cannot use ASSERT, so after a failed read the deck is
    // returned as it is. Callers therefore check the number of slides before they index into it.
    EXPECT_TRUE(kxppt::ReadPackage(deck, Wx(pptx), error)) << error;
    return deck;
}

// The pointers refer to shapes owned by the slide, so the deck must stay alive while they are
// used. They keep the slide's shape order.
std::vector<const kxppt::Shape*> ShapesOfType(const kxppt::Slide& slide, long type)
{
    std::vector<const kxppt::Shape*> out;
    for (const auto& shape : slide.shapes)
        if (shape->type == type)
            out.push_back(shape.get());
    return out;
}

} // namespace

TEST(PptTransitions, EffectsMapToTransitionsAndSpeeds)
{
    // No effect object gives the same 0 as kxEFFECT_NONE, whose direction is ignored in the first
    // row of the table.
    EXPECT_EQ(kxGetEntryEffect(nullptr), 0);
    const struct
    {
        int type;
        int direction;
        long effect;
    } effects[] = {
        {kxEFFECT_NONE, 3, 0},     {kxEFFECT_FADE, 5, 3849},  {kxEFFECT_FLY, 1, 1282},  {kxEFFECT_FLY, 2, 1283},
        {kxEFFECT_PEEK, 3, 1281},  {kxEFFECT_FLY, 8, 1287},   {kxEFFECT_PEEK, 9, 1283}, {kxEFFECT_WIPE, 2, 2819},
        {kxEFFECT_WIPE, 4, 2820},  {kxEFFECT_WIPE, 7, 2568},  {kxEFFECT_WIPE, 0, 2819}, {9, 1, 513},
    };
    // Different inputs may share a result: direction 9 of kxEFFECT_PEEK gives 1283 like direction
    // 2 of kxEFFECT_FLY, and direction 0 of kxEFFECT_WIPE gives 2819 like its direction 2.
    for (const auto& c : effects) {
        const CKXEffect effect(c.type, 1000, c.direction);
        EXPECT_EQ(kxGetEntryEffect(&effect), c.effect) << c.type << "/" << c.direction;
    }
    // The pairs sit on both sides of each limit, which belongs to the faster speed: 1500 ms still
    // gives 3 and 1501 gives 2, 2500 still gives 2 and 2501 gives 1.
    const std::pair<int, long> speeds[] = {{0, 3}, {1500, 3}, {1501, 2}, {2500, 2}, {2501, 1}};
    for (const auto& [ms, speed] : speeds)
        EXPECT_EQ(kxGetTransitionSpeed(ms), speed) << ms;
}

TEST_F(PptGenerator, SlidePicturesAreScaledAndCentredWithTheirAdvanceAndTransition)
{
    m_project.SetSize(1024, 768);
    // A stored duration of zero is the edge case here: the slide is expected to advance after 0.01
    // seconds, not after 0.
    AddSlide(0x808080, "One")->SetStoredDuration(0);
    CKXSlide* second = AddSlide(0x404040, "Two");
    second->SetEffect(std::make_unique<CKXEffect>(kxEFFECT_FLY, 1500, 2));
    CKXSlide* third = AddSlide(0x202020, "Three");
    third->SetStoredDuration(2500);
    third->SetEffect(std::make_unique<CKXEffect>(kxEFFECT_WIPE, 2501, 7));
    const fs::path pptx = m_out / "deck.pptx";
    wxJSONValue options = Options(pptx);
    options["img_ratio"] = 50;
    // Without full screen and without a name the picture is a shape of its own on the page, so its
    // size and place can be measured below.
    options["full_screen"] = false;
    options["add_slide_name"] = false;
    Generator generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
    // A pixel is 0.75 points at full size, and the ratio of 50 percent halves that to 0.375.
    EXPECT_DOUBLE_EQ(generator.GetScaleX(), 0.375);
    EXPECT_DOUBLE_EQ(generator.GetScaleY(), 0.375);

    const kxppt::Presentation deck = ReadDeck(pptx);
    // The information slide comes first, so three project slides make four, and project slide i is
    // found at i + 1.
    ASSERT_EQ(deck.slides.size(), 4u);
    // Durations are kept in milliseconds and written in seconds. The effect of 1500 ms falls under
    // speed 3 and the one of 2501 ms under speed 1.
    const struct
    {
        double advance;
        long effect;
        long speed;
    } expected[] = {{0.01, 0, 3}, {second->GetDuration() / 1000.0, 1283, 3}, {third->GetDuration() / 1000.0, 2568, 1}};
    for (size_t i = 0; i < 3; ++i) {
        const kxppt::Slide& slide = *deck.slides[i + 1];
        EXPECT_EQ(slide.layout, 12);
        // Office automation writes true as -1, so this says that the slide advances by time.
        EXPECT_EQ(slide.transition.advanceOnTime, -1) << i;
        EXPECT_NEAR(slide.transition.advanceTime, expected[i].advance, 1e-9) << i;
        EXPECT_EQ(slide.transition.entryEffect, expected[i].effect) << i;
        EXPECT_EQ(slide.transition.speed, expected[i].speed) << i;
        const auto pictures = ShapesOfType(slide, kxppt::Picture);
        ASSERT_EQ(pictures.size(), 1u) << i;
        // 1024 x 768 pixels at half size are 384 x 288 points, centred on the slide.
        EXPECT_NEAR(pictures[0]->width, 384, 1e-6);
        EXPECT_NEAR(pictures[0]->height, 288, 1e-6);
        EXPECT_NEAR(pictures[0]->left, (deck.width - 384) / 2, 0.01);
        EXPECT_NEAR(pictures[0]->top, (deck.height - 288) / 2, 0.01);
    }
    // The exact length of the effect is kept next to the coarse speed step: 2501 ms become 2.501
    // seconds.
    EXPECT_NEAR(deck.slides[3]->transition.duration, 2.501, 1e-9);
}

// Full screen, the slide is the picture, with a band of its own above it for the name and one
// below for the description: neither covers the picture. With neither, the picture is the
// slide's background.
TEST_F(PptGenerator, AFullScreenSlideIsItsPictureWithTheBandsBesideIt)
{
    m_project.SetSize(1024, 768);
    // This slide has neither a name nor a description, yet the loop below expects the same page
    // layout for it as for the other one.
    AddSlide(0x808080);
    AddSlide(0x404040)->SetDescription("First\nSecond");
    const fs::path pptx = m_out / "deck.pptx";
    wxJSONValue options = Options(pptx);
    options["add_description"] = true;
    CKXPptGenerator generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
    const kxppt::Presentation deck = ReadDeck(pptx);
    ASSERT_EQ(deck.slides.size(), 3u);
    // 576 points of picture and a twelfth of it for each band.
    EXPECT_DOUBLE_EQ(deck.width, 768);
    // The picture is 768 pixels at 0.75 points, so 576 high, and a twelfth of that is 48. The page
    // is 672 points high, and the page size holds for the whole deck.
    EXPECT_DOUBLE_EQ(deck.height, 576 + 48 + 48);
    for (size_t i = 1; i < 3; ++i) {
        const kxppt::Slide& slide = *deck.slides[i];
        EXPECT_EQ(slide.layout, 11);
        // A background would fill the whole page, bands included, so with bands the picture has to
        // be a shape placed between them.
        EXPECT_NE(slide.background.kind, kxppt::FillKind::Picture) << i;
        const auto pictures = ShapesOfType(slide, kxppt::Picture);
        ASSERT_EQ(pictures.size(), 1u) << i;
        EXPECT_DOUBLE_EQ(pictures[0]->top, 48);
        EXPECT_DOUBLE_EQ(pictures[0]->height, 576);
    }
    // A nameless slide is titled by its number; the description keeps its two lines. Both lie
    // on translucent blue bands, above and below the picture.
    std::vector<std::string> texts;
    std::vector<double> sizes, tops;
    for (const auto& shape : deck.slides[2]->shapes)
        if (shape->text) {
            wxString text;
            // The model holds the text as 16-bit units, which are appended one at a time. That is
            // enough for the plain letters used here.
            for (const char16_t c : shape->text->text)
                text += wxUniChar(unsigned(c));
            texts.push_back(text.utf8_string());
            // The size is found in two steps: the first character's entry in fmt is an index into
            // formats. Text without characters would make at() throw.
            sizes.push_back(shape->text->formats.at(shape->text->fmt.at(0)).size);
            tops.push_back(shape->top);
            EXPECT_DOUBLE_EQ(shape->height, 48);
            EXPECT_EQ(shape->fill.kind, kxppt::FillKind::Solid);
            // Colours are stored with red in the lowest byte, so 0xFF0000 is pure blue.
            EXPECT_EQ(shape->fill.color, 0xFF0000);
            // Transparency is the reverse of alpha: an alpha of 90 out of 255 leaves about 0.647
            // transparent.
            EXPECT_NEAR(shape->fill.transparency, 1 - 90 / 255.0, 1e-5);
        }
    // The line break of the description reaches the slide as a single carriage return.
    EXPECT_EQ(texts, (std::vector<std::string>{"Slide 2", "First\rSecond"}));
    EXPECT_EQ(sizes, (std::vector<double>{32, 18}));
    // The name band starts at the top edge and the description band right under the picture, at 48
    // + 576 = 624.
    EXPECT_EQ(tops, (std::vector<double>{0, 624}));

    options["add_description"] = false;
    options["add_slide_name"] = false;
    // A new generator writes to the same path, so the deck read next also shows that the earlier
    // file was replaced.
    CKXPptGenerator bare(&m_project);
    bare.SetOptions(options);
    ASSERT_EQ(bare.Generate(), 0) << bare.GetLastError();
    const kxppt::Presentation plain = ReadDeck(pptx);
    EXPECT_DOUBLE_EQ(plain.height, 576);
    for (size_t i = 1; i < 3; ++i) {
        // The page is now exactly as high as the picture, so the picture becomes the background
        // and no picture shape may remain.
        EXPECT_EQ(plain.slides[i]->background.kind, kxppt::FillKind::Picture) << i;
        EXPECT_TRUE(ShapesOfType(*plain.slides[i], kxppt::Picture).empty()) << i;
    }
}

// Slides that show the same pixels share one picture of the package, in every picture format;
// a slide one value apart gets its own lossless picture, which shows its own colour.
TEST_F(PptGenerator, SlidesShowingTheSamePixelsShareOnePicture)
{
    m_project.SetSize(320, 240);
    // The first and third colours are equal, and the last differs from them by one in its lowest
    // byte, the smallest step a lossless picture has to keep apart.
    const int colours[] = {0x808080, 0x404040, 0x808080, 0x808081};
    for (const int colour : colours)
        AddSlide(colour);
    const fs::path pptx = m_out / "deck.pptx";
    for (const char* format : {R"({})", R"({"img_color_option":1})", R"({"img_format":17})"}) {
        SCOPED_TRACE(format);
        wxJSONValue options = Options(pptx);
        // Pictures have to be shapes here, because the test reads the blob index from the picture
        // shape of each slide.
        options["full_screen"] = false;
        options["add_slide_name"] = false;
        wxJSONValue extra;
        wxJSONReader().Parse(format, &extra);
        // The members of the small JSON text are laid over the common options, so each round
        // differs from the others in that one setting.
        for (const wxString& key : extra.GetMemberNames())
            options[key] = extra[key];
        CKXPptGenerator generator(&m_project);
        generator.SetOptions(options);
        ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
        const kxppt::Presentation deck = ReadDeck(pptx);
        ASSERT_EQ(deck.slides.size(), 5u);
        std::vector<int> blobs;
        for (size_t i = 1; i < 5; ++i) {
            const auto pictures = ShapesOfType(*deck.slides[i], kxppt::Picture);
            ASSERT_EQ(pictures.size(), 1u) << i;
            blobs.push_back(pictures[0]->blob);
        }
        EXPECT_EQ(blobs[0], blobs[2]);
        EXPECT_NE(blobs[0], blobs[1]);
        // JPEG may encode one value apart to the same bytes, which the package then holds once.
        if (extra.HasMember("img_format"))
            continue;
        EXPECT_NE(blobs[0], blobs[3]);
        EXPECT_NE(blobs[1], blobs[3]);
        // Four slides with three different colours give three blobs, which also means that the
        // information slide adds no picture.
        EXPECT_EQ(deck.blobs.size(), 3u);
        // Lossless pictures keep each slide's colour exactly (stored with red in the lowest byte).
        for (size_t i = 0; i < 4; ++i) {
            const std::string& bytes = *deck.blobs.at(size_t(blobs[i])).bytes;
            // The stream reads from the given memory without copying it, so the deck that owns the
            // bytes must live as long as the stream.
            wxMemoryInputStream in(bytes.data(), bytes.size());
            // Naming the PNG type instead of letting wxImage detect it makes the load fail for a
            // picture in another format.
            const wxImage picture(in, wxBITMAP_TYPE_PNG);
            ASSERT_TRUE(picture.IsOk()) << i;
            const int colour = colours[i];
            // The pixel is taken from the middle of the 320 x 240 picture. For 0x808081 the red
            // part is 0x81 and the blue part 0x80.
            EXPECT_EQ(picture.GetRed(160, 120), colour & 0xFF) << i;
            EXPECT_EQ(picture.GetBlue(160, 120), (colour >> 16) & 0xFF) << i;
        }
    }
}

TEST_F(PptGenerator, TheInformationSlideScalesFromTheSlideWidth)
{
    m_project.SetName("Tour");
    m_project.SetDescription("One\nTwo");
    m_project.SetAuthor("Ann");
    Generator generator(&m_project);
    // The steps that build a presentation are called one by one instead of through Generate, so
    // the presentation stays open in the model and can be inspected. Each step needs the one
    // before it, hence the ASSERTs.
    ASSERT_TRUE(generator.Start());
    ASSERT_TRUE(generator.NewPresentation(wxString()));
    ASSERT_TRUE(generator.SetSlideSize(720, 540));
    ASSERT_TRUE(generator.AddInformationSlide());

    KXPptSlides slides = generator.m_presentation.GetSlides();
    ASSERT_EQ(slides.GetCount(), 1);
    KXPptShapes shapes = slides.Item(1).GetShapes();
    KXPptShape title = shapes.GetTitle();
    EXPECT_EQ(Text(title), "Tour");
    // The sizes follow the width of 720: 34.56 is 4.8 percent of it, and the 23.04 expected in the
    // table cells is 3.2 percent.
    EXPECT_DOUBLE_EQ(Size(title), 34.56);
    EXPECT_EQ(title.GetTextFrame().GetTextRange().GetFont().GetBold(), -1);
    // The title starts a tenth of the page in from the left and from the top: 72 of 720 and 54 of
    // 540.
    EXPECT_DOUBLE_EQ(title.GetLeft(), 72);
    EXPECT_DOUBLE_EQ(title.GetTop(), 54);
    // Collections of the model count from 1, so the item at GetCount() is the last shape, which is
    // the table.
    KXPptTable table = shapes.Item(shapes.GetCount()).GetTable();
    ASSERT_TRUE(table.IsOk());
    // The description's line break arrives as a paragraph break ("\r\n"), which the text range
    // gives back as PowerPoint does, one "\r" between paragraphs.
    const char* cells[4][2] = {{"Project Name:", "Tour"}, {"Description:", "One\rTwo"}, {"Author:", "Ann"},
                               {"Copyright:", ""}};
    for (long row = 1; row <= 4; ++row)
        for (long column = 1; column <= 2; ++column) {
            KXPptShape cell = table.Cell(row, column).GetShape();
            EXPECT_EQ(Text(cell), cells[row - 1][column - 1]) << row << "," << column;
            EXPECT_DOUBLE_EQ(Size(cell), 23.04) << row << "," << column;
        }
}

TEST_F(PptGenerator, ShapeTextNeedsATextFrameAndKeepsTheFontWithoutAName)
{
    Generator generator(&m_project);
    KXPptShape empty;
    // A shape that refers to nothing is refused with false, and this has to work before Start was
    // called.
    EXPECT_FALSE(generator.SetShapeText(empty, "x", wxString(), 10, 0, 0));
    ASSERT_TRUE(generator.Start());
    ASSERT_TRUE(generator.NewPresentation(wxString()));
    KXPptShapes shapes = generator.AddSlide(12).GetShapes();
    KXPptShape box = shapes.AddTextbox(1, 10, 10, 200, 50);
    // The font name is read first because the default belongs to the model; the test compares with
    // it instead of naming a font.
    const wxString before = box.GetTextFrame().GetTextRange().GetFont().GetName();
    // An empty font name means to leave the font as it is, while the other attributes still apply:
    // the last argument of -1 turns italic on.
    ASSERT_TRUE(generator.SetShapeText(box, "Hello", wxString(), 12, 0, -1));
    EXPECT_EQ(box.GetTextFrame().GetTextRange().GetFont().GetName(), before);
    EXPECT_EQ(box.GetTextFrame().GetTextRange().GetFont().GetItalic(), -1);
    ASSERT_TRUE(generator.SetShapeText(box, "Hello", "Arial", 12, 0, 0));
    EXPECT_EQ(box.GetTextFrame().GetTextRange().GetFont().GetName(), "Arial");
    EXPECT_TRUE(generator.SetShapeFill(box, wxColour(255, 0, 0, 128)));
    EXPECT_EQ(box.GetFill().GetForeColor().GetRGB(), 255);
    // An alpha of 128 gives a transparency of about 0.498, while the colour above holds the red
    // part alone.
    EXPECT_NEAR(box.GetFill().GetTransparency(), 1 - 128 / 255.0, 1e-9);
}

TEST_F(PptGenerator, AProjectWithoutSlidesGivesTheInformationSlideAlone)
{
    const fs::path pptx = m_out / "deck.pptx";
    CKXPptGenerator generator(&m_project);
    generator.SetOptions(Options(pptx));
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
    EXPECT_EQ(generator.GetLastError(), "");
    int slides = 0;
    // Each entry of the package adds one when its name is that of a slide's XML part, so the sum
    // is the number of slides.
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(pptx)))
        slides += name.rfind("ppt/slides/slide", 0) == 0 && name.find(".xml") != std::string::npos &&
                  name.find("_rels") == std::string::npos;
    EXPECT_EQ(slides, 1);
    EXPECT_EQ(Names(m_out), std::vector<std::string>{"deck.pptx"});
}

TEST_F(PptGenerator, OnlyACompleteRunReplacesTheOutput)
{
    for (int i = 0; i < 4; ++i)
        AddSlide(0x204060 * (i + 1), wxString::Format("Step %d", i + 1));
    fs::create_directories(m_out);
    // A plain file stands where the last case needs a folder, so creating its path must fail.
    std::ofstream(m_dir / "afile") << "x";
    const struct
    {
        fs::path output;
        int stopAt; // percent at which the progress says stop; 101 never
        // The run returns 0 when it finished, 1 when it was stopped and -1 when it failed. A stop
        // leaves the error text empty.
        int result;
        std::string error;
    } cases[] = {
        {m_out / "deck.pptx", 50, 1, ""},
        {m_out / "deck.pptx", 101, 0, ""},
        {m_out / "Caps.PPTX", 101, 0, ""},
        {m_out / "old.ppt", 101, -1, "PowerPoint 97-2003 presentations (.ppt) are not written; choose a .pptx file."},
        {m_dir / "afile" / "sub" / "x.pptx", 101, -1, "Could not create specified file path."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.string() + " stop at " + std::to_string(c.stopAt));
        const bool existed = fs::exists(c.output);
        // Puts a known earlier file in place, unless one is there already. The second case
        // therefore starts from the file that the stopped first case had to leave alone.
        if (!existed && c.output.parent_path() == m_out)
            std::ofstream(c.output, std::ios::binary) << "earlier";
        CKXPptGenerator generator(&m_project);
        generator.SetOptions(Options(c.output));
        StopPast progress(c.stopAt);
        EXPECT_EQ(generator.Generate(&progress), c.result);
        EXPECT_EQ(generator.GetLastError().utf8_string(), c.error);
        if (c.output.parent_path() == m_out) {
            const std::string bytes = kxtest::ReadBytes(c.output);
            // The check works both ways: a finished run must have replaced the earlier bytes, and
            // a stopped or failed one must have kept them.
            EXPECT_EQ(bytes == "earlier", c.result != 0);
            if (c.result == 0) {
                EXPECT_GE(kxtest::ZipEntries(Wx(c.output)).size(), 10u) << "a package";
            }
        }
    }
    // The extension is accepted in capitals and the name keeps its spelling. The old.ppt in the
    // list is the earlier file of the refused case.
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"Caps.PPTX", "deck.pptx", "old.ppt"}))
        << "no temporary file is left";
}


TEST_F(PptGenerator, LoggingIsOffDuringARunAndBackAfterEveryEnd)
{
    AddSlide(0x808080, "One");
    AddSlide(0x404040, "Two");
    // The cases cover a finished run, one stopped at the second report, and one that begins with
    // logging off and must not switch it on at its end.
    const struct
    {
        bool loggingBefore;
        int stopAfter;
        int result;
    } cases[] = {{true, 1000, 0}, {true, 2, 1}, {false, 1000, 0}};
    for (const auto& c : cases) {
        wxLog::EnableLogging(c.loggingBefore);
        CKXPptGenerator generator(&m_project);
        generator.SetOptions(Options(m_out / "deck.pptx"));
        LogWatch watch;
        watch.stopAfter = c.stopAfter;
        EXPECT_EQ(generator.Generate(&watch), c.result);
        // Without a single report the next check would pass without having looked at anything.
        EXPECT_GT(watch.updates, 0);
        EXPECT_FALSE(watch.loggedDuringRun);
        EXPECT_EQ(wxLog::IsEnabled(), c.loggingBefore);
    }
    // The last case leaves logging off. It is global state, so it is switched on again for the
    // check below and for the tests that follow.
    wxLog::EnableLogging(true);
    // A failure before PowerPoint starts restores it too.
    CKXPptGenerator failing(&m_project);
    EXPECT_EQ(failing.Generate(), -1);
    EXPECT_EQ(failing.GetLastError(), "Unspecified output file!");
    EXPECT_TRUE(wxLog::IsEnabled());
}

TEST_F(PptGenerator, ShapesAreClippedToTheSlideBeingWritten)
{
    AddSlide(0x808080, "One");
    CKXPptGenerator generator(&m_project);
    generator.SetOptions(Options(m_out / "deck.pptx"));
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
    // The project is 64 by 48 pixels.
    const std::pair<wxRect, wxRect> cases[] = {
        {wxRect(10, 10, 20, 20), wxRect(10, 10, 20, 20)},
        {wxRect(0, 0, 64, 48), wxRect(0, 0, 64, 48)},
        {wxRect(50, 40, 30, 30), wxRect(50, 40, 14, 8)},
        {wxRect(-5, -5, 10, 10), wxRect(0, 0, 5, 5)},
        {wxRect(100, 100, 5, 5), wxRect()},
    };
    // The rectangle is cut to its overlap with the slide: from (50, 40) there are 14 pixels left
    // to 64 and 8 to 48. One that starts at -5 loses 5 on that side, and one wholly outside
    // becomes an empty rectangle.
    for (const auto& [rect, clipped] : cases)
        EXPECT_EQ(generator.ClipToExportRect(rect), clipped) << rect.x << "," << rect.y;
}

TEST_F(PptGenerator, ASCORMPackageHoldsThePresentationUnderAnAsciiName)
{
    AddSlide(0x808080, "One");
    wxJSONValue options = Options(m_out / "Präsentation.pptx");
    options["generate_scorm"] = true;
    options["scorm_options"]["scorm_version"] = 1;
    CKXPptGenerator generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
    // The zip file keeps the name of the output, umlaut included. The presentation inside it has
    // an underscore in place of that one letter.
    const fs::path zip = m_out / "SCORM_PACKAGE" / "Präsentation.zip";
    EXPECT_EQ(generator.GetSCORMPackagePath(), Wx(zip));
    std::string manifest;
    bool presentation = false;
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(zip))) {
        // The entries are all visited, since the presentation and the manifest may come in either
        // order.
        presentation = presentation || name == "Pr_sentation.pptx";
        if (name == "imsmanifest.xml")
            manifest = bytes;
    }
    EXPECT_TRUE(presentation);
    EXPECT_NE(manifest.find("Demo Presentation"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("ADL SCORM"), std::string::npos);
    EXPECT_NE(manifest.find("1.2"), std::string::npos);

    // A package whose folder cannot be made fails the run with the builder's own cause; the
    // saved presentation stays.
    const fs::path blocked = m_dir / "blocked";
    fs::create_directories(blocked);
    std::ofstream(blocked / "SCORM_PACKAGE") << "a file where the package's folder goes";
    CKXPptGenerator failing(&m_project);
    wxJSONValue scorm = Options(blocked / "Deck.pptx");
    scorm["generate_scorm"] = true;
    failing.SetOptions(scorm);
    EXPECT_EQ(failing.Generate(), -1);
    EXPECT_EQ(failing.GetLastError(), "Generating SCORM package error.\nThe error message is: Could not create file path.");
    EXPECT_TRUE(fs::is_regular_file(blocked / "Deck.pptx"));
}

// With the defaults (full screen, slide names) the slide's picture lies lowest, then the name
// and description bands, then the slide's own objects.
TEST_F(PptGenerator, TheNameAndDescriptionBandsLieUnderTheSlidesObjects)
{
    m_project.SetSize(1024, 768);
    CKXSlide* slide = AddSlide(0x808080, "Quiz");
    slide->SetDescription("Answer below");
    // The two notes touch the upper and lower edges of the slide (708 + 60 = 768), right where the
    // picture meets the bands.
    for (const int top : {0, 708})
        ASSERT_GE(slide->AddTopLevelControl(MakeFilledNote(kxSHAPE_RECTANGLE, wxRect(0, top, 1024, 60), kxNOTE_SHAPE)), 0);
    const fs::path pptx = m_out / "deck.pptx";
    wxJSONValue options = Options(pptx);
    options["add_description"] = true;
    CKXPptGenerator generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
    const kxppt::Presentation deck = ReadDeck(pptx);
    ASSERT_EQ(deck.slides.size(), 2u);
    std::vector<std::string> order; // in drawing order
    // Shapes are told apart by what they hold: a picture by its type, a band by its text, and the
    // rest are the notes, which carry no text.
    for (const auto& shape : deck.slides[1]->shapes)
        order.push_back(shape->type == kxppt::Picture ? "picture"
                        : shape->text && !shape->text->text.empty() ? "band"
                                                                    : "object");
    EXPECT_EQ(order, (std::vector<std::string>{"picture", "band", "band", "object", "object"}));
}

// A slide without a description still gets its description box, empty, in the band the layout
// keeps for it.
TEST_F(PptGenerator, EverySlideGetsItsDescriptionBoxAlsoWithoutADescription)
{
    m_project.SetSize(1024, 768);
    AddSlide(0x808080)->SetDescription("Read this");
    AddSlide(0x404040);
    const fs::path pptx = m_out / "deck.pptx";
    wxJSONValue options = Options(pptx);
    options["add_description"] = true;
    options["add_slide_name"] = false;
    CKXPptGenerator generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
    const kxppt::Presentation deck = ReadDeck(pptx);
    ASSERT_EQ(deck.slides.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        std::vector<const kxppt::Shape*> boxes;
        // A box counts as soon as it has a text part, even an empty one, because the box of the
        // second slide has no characters.
        for (const auto& shape : deck.slides[i]->shapes)
            if (shape->text)
                boxes.push_back(shape.get());
        ASSERT_EQ(boxes.size(), 1u) << i;
        // With no name band the picture begins at 0, so the description box starts at 576,
        // directly under it.
        EXPECT_DOUBLE_EQ(boxes[0]->top, 576) << i;
        EXPECT_DOUBLE_EQ(boxes[0]->height, 48) << i;
        // Index 2 is the second project slide, the one without a description, as index 0 is the
        // information slide.
        EXPECT_EQ(boxes[0]->text->text.empty(), i == 2) << i;
    }
}

// The author may stop the run before any object of a slide, also before objects the export
// leaves out (started by an event): the run then ends stopped.
TEST_F(PptGenerator, TheAuthorCanStopBeforeEveryObjectOfASlide)
{
    // Says stop from the k-th report between objects on, the way a pressed cancel button stays
    // pressed; reports start to count once the first slide is under way.
    class StopBeforeObject : public CKXProgressManager
    {
    public:
        explicit StopBeforeObject(int k) : m_k(k) {}
        bool UpdateProgress(int, const wxString& message) override
        {
            // Reports with an empty message count only after the first slide was announced, so
            // earlier ones do not use up k. With k = 2 the first empty report passes and the
            // second stops the run.
            if (message.StartsWith("Exporting slide"))
                m_slides = true;
            else if (m_slides && message.empty() && ++m_seen >= m_k)
                m_stopped = true;
            // Once set, the stop stays for all later reports, so the run cannot go on because a
            // later report says yes.
            return !m_stopped;
        }

    private:
        int m_k;
        int m_seen = 0;
        bool m_slides = false;
        bool m_stopped = false;
    };
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0x808080);
    for (const int top : {10, 110, 210}) {
        CKXNote* note = MakeFilledNote(kxSHAPE_RECTANGLE, wxRect(10, top, 100, 40), kxNOTE_SHAPE);
        // Two notes start at -1 and the last at 0, so the slide mixes both kinds of start time,
        // and a stop is tried before each of them.
        note->SetStartTime(top == 210 ? 0 : -1);
        ASSERT_GE(slide->AddTopLevelControl(note), 0);
    }
    const fs::path pptx = m_out / "deck.pptx";
    // One round for each of the three notes: the stop comes before the first, the second and the
    // third object.
    for (const int k : {1, 2, 3}) {
        StopBeforeObject progress(k);
        CKXPptGenerator generator(&m_project);
        generator.SetOptions(Options(pptx));
        EXPECT_EQ(generator.Generate(&progress), 1) << k;
        // No earlier file exists at this path, so a stopped run must leave nothing there. This
        // also holds between the rounds, which share the path.
        EXPECT_FALSE(fs::exists(pptx)) << k;
    }
}
