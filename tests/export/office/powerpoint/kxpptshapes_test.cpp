// Slide objects as native presentation shapes: written by the generator into real packages and
// read back through the presentation model (the wx environment is the generator test's), with their shape types, formatting, groups and the
// entrance and exit effects that give them the project's timing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/office/powerpoint/kxpptanimation.h"
#include "export/office/powerpoint/kxpptgenerator.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxstyle.h"
#include "platform/office/presentation/kxpresentationdata.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/export/html5/zipentries.h"
#include "tests/support/testsupport.h"

namespace {

using namespace kxdoctest;

CKXNote* MakeNote(int shape, const wxRect& rect, int noteType = kxNOTE_SHAPE)
{
    return MakeFilledNote(shape, rect, noteType);
}

class PptShapes : public DocumentExportTest
{
protected:
    // The project's one slide as written at 100 % (0.75 points per pixel), full screen.
    kxppt::Presentation Export(bool native = true)
    {
        const fs::path pptx = m_out / "Shapes.pptx";
        wxJSONValue options;
        options["output_file"] = Wx(pptx);
        options["add_slide_name"] = false;
        options["use_native_object"] = native;
        CKXPptGenerator generator(&m_project);
        generator.SetOptions(options);
        EXPECT_EQ(generator.Generate(), 0) << generator.GetLastError();
        kxppt::Presentation deck;
        wxString error;
        EXPECT_TRUE(kxppt::ReadPackage(deck, Wx(pptx), error)) << error;
        return deck;
    }
};

} // namespace

TEST_F(PptShapes, ObjectsBecomeFormattedShapesAndGroups)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF, "Objects");
    CKXNote* callout = MakeNote(kxSHAPE_ROUNDED_CALLOUT, wxRect(10, 10, 120, 60));
    callout->SetAdjustValue(0, 200);
    callout->SetAdjustValue(1, 1400);
    callout->SetHtmlText("<p>Click <b>here</b></p>");
    auto line = std::make_unique<CKXLineSolidStyle>();
    line->SetWidth(2);
    line->SetDashStyle(2);
    line->SetColour(0xFF00FF00u);
    callout->GetStyle().GetOwn().SetLine(std::move(line));
    auto shadow = std::make_unique<CKXDropShadow>();
    shadow->SetType(1);
    shadow->SetDistance(4);
    shadow->SetAngle(45);
    shadow->SetColour(0x80000000u);
    callout->GetStyle().GetOwn().SetShadow(std::move(shadow));
    ASSERT_GE(slide->AddTopLevelControl(callout), 0);
    ASSERT_GE(slide->AddTopLevelControl(MakeNote(kxSHAPE_OVAL, wxRect(150, 10, 50, 50), kxNOTE_SPOTLIGHT)), 0);
    CKXNote* byEvent = MakeNote(kxSHAPE_DIAMOND, wxRect(220, 10, 50, 50));
    byEvent->SetStartTime(-1);
    ASSERT_GE(slide->AddTopLevelControl(byEvent), 0);
    ASSERT_GE(slide->AddTopLevelControl(new CKXControlFeedback), 0);
    auto* question = new CKXQuestionControl;
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(question->AddChildControl(MakeNote(kxSHAPE_RECTANGLE, wxRect(10, 100 + 40 * i, 200, 30)), -1), 0);
    ASSERT_GE(slide->AddTopLevelControl(question), 0);

    const kxppt::Presentation deck = Export();
    ASSERT_EQ(deck.slides.size(), 2u);
    const kxppt::Slide& written = *deck.slides[1];
    // The slide picture is the background: the callout, the spotlight's picture and the
    // question's group; the event-started note and the feedback are left out.
    ASSERT_EQ(written.shapes.size(), 3u);
    const kxppt::Shape& shape = *written.shapes[0];
    EXPECT_EQ(shape.type, kxppt::AutoShape);
    EXPECT_EQ(shape.autoShapeType, 106);
    ASSERT_GE(shape.adjustments.size(), 2u);
    EXPECT_NEAR(shape.adjustments[0], 0.1, 1e-9);
    EXPECT_NEAR(shape.adjustments[1], 0.7, 1e-9);
    EXPECT_NEAR(shape.left, 7.5, 1e-9);
    EXPECT_NEAR(shape.width, 90, 1e-9);
    // A 2-pixel dotted line at 0.75 points per pixel.
    EXPECT_NEAR(shape.line.weight, 1.5, 1e-9);
    EXPECT_EQ(shape.line.dash, 3);
    EXPECT_EQ(shape.line.color, 0x00FF00);
    EXPECT_TRUE(shape.shadow.visible);
    EXPECT_NEAR(shape.shadow.offsetX, 4 * std::cos(M_PI / 4) * 0.75, 1e-9);
    EXPECT_NEAR(shape.shadow.offsetY, 2.1213, 1e-3);
    ASSERT_TRUE(shape.text);
    EXPECT_EQ(std::u16string(shape.text->text), u"Click here");
    EXPECT_EQ(written.shapes[1]->type, kxppt::Picture);
    EXPECT_EQ(written.shapes[2]->type, kxppt::Group);
    EXPECT_EQ(written.shapes[2]->children.size(), 3u);
}

TEST_F(PptShapes, WithoutNativeObjectsEveryObjectIsAPicture)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF);
    ASSERT_GE(slide->AddTopLevelControl(MakeNote(kxSHAPE_RECTANGLE_CALLOUT, wxRect(10, 10, 120, 60))), 0);
    auto* question = new CKXQuestionControl;
    for (int i = 0; i < 2; ++i)
        ASSERT_GE(question->AddChildControl(MakeNote(kxSHAPE_RECTANGLE, wxRect(10, 100 + 40 * i, 200, 30)), -1), 0);
    ASSERT_GE(slide->AddTopLevelControl(question), 0);

    const kxppt::Presentation deck = Export(false);
    const kxppt::Slide& written = *deck.slides.at(1);
    ASSERT_EQ(written.shapes.size(), 2u);
    EXPECT_EQ(written.shapes[0]->type, kxppt::Picture);
    ASSERT_EQ(written.shapes[1]->type, kxppt::Group);
    for (const auto& part : written.shapes[1]->children)
        EXPECT_EQ(part->type, kxppt::Picture);
}

TEST_F(PptShapes, ObjectsEnterAndLeaveAtTheirTimes)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF);
    slide->SetStoredDuration(8000);
    // From 2 to 5 s with half-second fades.
    CKXNote* faded = MakeNote(kxSHAPE_RECTANGLE, wxRect(10, 10, 50, 50));
    faded->SetStartTime(2000);
    faded->SetDuration(3000);
    faded->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, 0));
    faded->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, 0));
    ASSERT_GE(slide->AddTopLevelControl(faded), 0);
    // At 0 s without effects, until the slide ends: no entrance, an instant exit at the end.
    CKXNote* plain = MakeNote(kxSHAPE_OVAL, wxRect(100, 10, 50, 50));
    plain->SetStartTime(0);
    plain->SetDuration(kxDURATION_SLIDE_END);
    ASSERT_GE(slide->AddTopLevelControl(plain), 0);
    // A wipe leaves the way it came.
    CKXNote* wiped = MakeNote(kxSHAPE_DIAMOND, wxRect(200, 10, 50, 50));
    wiped->SetStartTime(1000);
    wiped->SetDuration(2000);
    wiped->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_WIPE, 0, 1));
    wiped->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_WIPE, 1000, 1));
    ASSERT_GE(slide->AddTopLevelControl(wiped), 0);

    const kxppt::Presentation deck = Export();
    const kxppt::Slide& written = *deck.slides.at(1);
    ASSERT_EQ(written.shapes.size(), 3u);
    const struct
    {
        size_t shape;
        long effectId;
        long exit;
        double delay;
        double duration;
        long direction;
    } expected[] = {
        {0, 10, 0, 2.0, 0.5, 4},   {0, 10, -1, 4.5, 0.5, 4},  {1, 1, -1, 8.0, 0.5, 0},
        {2, 22, 0, 1.0, 0.01, 11}, {2, 22, -1, 2.0, 1.0, 10},
    };
    ASSERT_EQ(written.effects.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const kxppt::Effect& effect = written.effects[i];
        const auto& e = expected[i];
        EXPECT_EQ(effect.shape.lock(), written.shapes[e.shape]) << i;
        EXPECT_EQ(effect.effectId, e.effectId) << i;
        EXPECT_EQ(effect.trigger, 2) << i;
        EXPECT_EQ(effect.exit, e.exit) << i;
        EXPECT_NEAR(effect.delay, e.delay, 1e-9) << i;
        EXPECT_NEAR(effect.duration, e.duration, 1e-9) << i;
        if (e.direction) {
            EXPECT_EQ(effect.direction, e.direction) << i;
        }
    }
}

// An area the pointer acts on keeps a clear but painted fill, so that PowerPoint hands it the
// pointer; a key-stroke area without a fill stays unpainted.
TEST_F(PptShapes, ClickAndHoverAreasWithoutAFillStillTakeThePointer)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF);
    const struct
    {
        int input;
        bool painted;
    } cases[] = {{kxINPUT_MOUSE_CLICK, true}, {kxINPUT_MOUSE_HOVER, true}, {kxINPUT_KEY_STROKE, false}};
    int x = 10;
    for (const auto& c : cases) {
        auto* area = new CKXInputCtrl(c.input);
        area->SetRect(wxRect(x, 10, 60, 40));
        area->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillNoneStyle>());
        ASSERT_GE(slide->AddTopLevelControl(area), 0);
        x += 100;
    }

    const kxppt::Presentation deck = Export();
    const kxppt::Slide& written = *deck.slides.at(1);
    ASSERT_EQ(written.shapes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].input);
        const kxppt::Fill& fill = written.shapes[i]->fill;
        if (cases[i].painted) {
            EXPECT_EQ(fill.kind, kxppt::FillKind::Solid);
            EXPECT_EQ(fill.transparency, 1.0);
        } else {
            EXPECT_EQ(fill.kind, kxppt::FillKind::None);
        }
    }
}

namespace {

// The zlib level class (0 fastest ... 3 best) of each PNG part of a package narrower than
// width (the slide pictures are as wide as the project), read from the header of its first
// image data chunk.
std::vector<int> PngLevelsNarrowerThan(const fs::path& pptx, unsigned width)
{
    std::vector<int> levels;
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(pptx))) {
        if (name.rfind("ppt/media/", 0) != 0 || bytes.size() < 33 || bytes.compare(1, 3, "PNG") != 0)
            continue;
        const auto byte = [&](size_t i) { return unsigned(static_cast<unsigned char>(bytes[i])); };
        if ((byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19)) >= width)
            continue;
        const size_t idat = bytes.find("IDAT");
        if (idat != std::string::npos && idat + 6 <= bytes.size())
            levels.push_back(int(byte(idat + 5) >> 6));
    }
    return levels;
}

} // namespace

// An object picture is written uncompressed in a run with PNG slide pictures, for the
// optimiser to compress, whatever the level; a run with JPEG slide pictures compresses it
// itself. The optimiser gets it in a greyscale run too.
TEST_F(PptShapes, ObjectPicturesAreLeftToTheOptimiserInPngRuns)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF);
    // A gradient fill goes to the presentation as a picture of the object's size.
    CKXNote* note = MakeNote(kxSHAPE_RECTANGLE, wxRect(20, 20, 120, 60));
    auto gradient = std::make_unique<CKXFillGradientStyle>();
    const int positions[] = {0, 1000};
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF0000FFu};
    gradient->SetStops(positions, colours, 2);
    note->GetStyle().GetOwn().SetFill(std::move(gradient));
    ASSERT_GE(slide->AddTopLevelControl(note), 0);
    const fs::path log = m_out / "optimizer.log";
    kxtest::ScopedEnv env("PELLORA_PNGOPT_LOG", log.string());
    const struct
    {
        const char* options;
        int level; // zlib's level class of the object picture
        bool optimized;
    } cases[] = {
        {R"({"img_png_opt_level":0})", 0, false},
        {R"({"img_png_opt_level":3,"color_option":2})", 0, true},
        {R"({"img_png_opt_level":3,"img_format":17})", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        fs::remove(log);
        const fs::path pptx = m_out / "Pictures.pptx";
        wxJSONValue options = Json(c.options);
        options["output_file"] = Wx(pptx);
        CKXPptGenerator generator(&m_project);
        generator.SetOptimizerFolder(PELLORA_PNGOPT_STUB_DIR);
        generator.SetOptions(options);
        ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
        EXPECT_EQ(PngLevelsNarrowerThan(pptx, 400), std::vector<int>{c.level});
        EXPECT_EQ(fs::exists(log), c.optimized);
    }
}

TEST(PptAnimation, EffectsAndDirectionsMapToOfficeNumbers)
{
    EXPECT_EQ(kxGetAnimEffect(nullptr), 1);
    const std::pair<int, long> effects[] = {{kxEFFECT_NONE, 1}, {kxEFFECT_FADE, 10}, {kxEFFECT_FLY, 2},
                                            {kxEFFECT_PEEK, 12}, {kxEFFECT_WIPE, 22}, {7, 0}};
    for (const auto& [type, id] : effects) {
        const CKXEffect effect(type, 500, 1);
        EXPECT_EQ(kxGetAnimEffect(&effect), id) << type;
    }
    const struct
    {
        int direction;
        long forward;
        long reversed;
    } directions[] = {{1, 11, 10}, {2, 4, 2}, {3, 2, 4}, {4, 10, 11}, {5, 15, 13},
                      {6, 14, 12}, {7, 12, 14}, {8, 13, 15}, {0, 4, 2}};
    for (const auto& d : directions) {
        EXPECT_EQ(kxGetAnimDirection(d.direction, false), d.forward) << d.direction;
        EXPECT_EQ(kxGetAnimDirection(d.direction, true), d.reversed) << d.direction;
    }
}
