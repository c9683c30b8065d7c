// The import of chosen slides from a real .pptx through the presentation program and its
// working copy: the project size on the screen, slides in order, shapes as notes, pictures and
// media, transitions, links left alone, and the author's file never touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include <openssl/sha.h>
#include <wx/regex.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxconfig.h"
#include "export/office/powerpoint/kximportpptdialog.h"
#include "export/office/powerpoint/kxpptimport.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "tests/export/office/powerpoint/pptdeck.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

wxString P(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

std::string Sha256(const fs::path& path)
{
    const std::string bytes = kxtest::ReadBytes(path);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return std::string(reinterpret_cast<char*>(digest), sizeof digest);
}

class PptImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(P(m_dir / "p.lwproj"), true, "P", wxString()), 0);
    }
    void TearDown() override { KXConfig::DestroyInstance(); }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
};

// Slide 2 of the deck holds what the shape import meets.
void AddShapes(KXPptPresentation& deck)
{
    KXPptSlide slide = deck.GetSlides().Item(2);
    KXPptShapes shapes = slide.GetShapes();
    KXPptShape box = shapes.AddTextbox(1, 72, 72, 72, 36);
    box.GetTextFrame().GetTextRange().SetText("Hello");
    KXPptShape turned = shapes.AddShape(1, 300, 100, 100, 50);
    turned.PutProperty("Rotation", wxVariant(30.0));
    wxArrayInt ovals;
    for (int i = 0; i < 3; ++i) {
        shapes.AddShape(9, 100 + 60 * i, 300, 50, 50);
        ovals.Add(int(shapes.GetCount()));
    }
    shapes.Range(ovals).Group();
    KXPptSlideShowTransition transition = slide.GetSlideShowTransition();
    transition.SetEntryEffect(2820);
    transition.SetDuration(0.75);
    transition.SetAdvanceOnTime(-1);
    transition.SetAdvanceTime(3);
}

// Rewrites the package at path, turning every picture relationship of slide 1 into a link to
// target outside the package.
bool LinkPicturesOutside(const fs::path& path, const wxString& target)
{
    const fs::path rewritten = path.string() + ".new";
    {
        wxFFileInputStream file(P(path));
        wxZipInputStream in(file);
        wxFFileOutputStream outFile(P(rewritten));
        wxZipOutputStream out(outFile);
        while (std::unique_ptr<wxZipEntry> entry{in.GetNextEntry()}) {
            std::string bytes;
            char buffer[4096];
            while (in.Read(buffer, sizeof buffer).LastRead() > 0)
                bytes.append(buffer, in.LastRead());
            if (entry->GetName(wxPATH_UNIX) == "ppt/slides/_rels/slide1.xml.rels") {
                wxString xml = wxString::FromUTF8(bytes);
                wxRegEx picture("Target=\"[^\"]*\"( Type=\"[^\"]*/image\")|(Type=\"[^\"]*/image\") Target=\"[^\"]*\"");
                if (!picture.IsValid() || picture.ReplaceAll(&xml, "\\1\\2 Target=\"" + target + "\" TargetMode=\"External\"") == 0)
                    return false;
                bytes = xml.utf8_string();
            }
            out.PutNextEntry(entry->GetName());
            out.Write(bytes.data(), bytes.size());
        }
    }
    fs::rename(rewritten, path);
    return true;
}

} // namespace

TEST_F(PptImportTest, APictureLinkedOutsideTheDeckIsNeverRead)
{
    // A red picture the link would show, were it followed.
    const fs::path red = m_dir / "red.png";
    wxImage image(40, 40);
    image.SetRGB(wxRect(0, 0, 40, 40), 255, 0, 0);
    ASSERT_TRUE(image.SaveFile(P(red), wxBITMAP_TYPE_PNG));
    const fs::path deck = m_dir / "linked.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 1, [&](KXPptPresentation& presentation) {
        presentation.GetSlides().Item(1).GetShapes().AddPicture(P(red), 0, -1, 100, 100, 400, 300);
    }));
    ASSERT_TRUE(LinkPicturesOutside(deck, "file://" + P(red)));

    std::vector<CKXSlide*> slides;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(deck))) << context.errorText;
    context.slides = &slides;
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0}, true, 0, true), kxPPT_IMPORT_DONE);
    ASSERT_EQ(slides.size(), 1u);
    ASSERT_NE(slides[0]->GetBgImage(), nullptr);
    const wxImage background = m_project.GetResourcesTable()->LoadItemImage(slides[0]->GetBgImage());
    ASSERT_TRUE(background.IsOk());
    int reds = 0;
    for (int y = 0; y < background.GetHeight(); y += 4)
        for (int x = 0; x < background.GetWidth(); x += 4)
            reds += background.GetRed(x, y) > 200 && background.GetGreen(x, y) < 60;
    EXPECT_EQ(reds, 0);
}

TEST_F(PptImportTest, ChosenSlidesBecomeProjectSlidesWithTheirObjects)
{
    const fs::path deck = m_dir / "deck.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 3, AddShapes));
    const std::string before = Sha256(deck);

    std::vector<CKXSlide*> slides;
    std::vector<CKXResourceItemInfo*> resources;
    wxString folder;
    {
        KXPptImportContext context(nullptr);
        folder = context.GetWorkingFolder();
        ASSERT_TRUE(kxOpenPresentation(context, P(deck))) << context.errorText;
        context.slides = &slides;
        context.resources = &resources;
        // Chosen out of order: imported in the deck's order.
        ASSERT_EQ(kxImportPptSlides(context, &m_project, {2, 0, 1}, true, 0, false), kxPPT_IMPORT_DONE);
    }
    EXPECT_FALSE(fs::exists(folder.utf8_str().data()));
    EXPECT_EQ(Sha256(deck), before);

    // 960 x 720 pixels fit the test's 1920 x 1080 screen.
    EXPECT_EQ(m_project.GetWidth(), 960);
    EXPECT_EQ(m_project.GetHeight(), 720);
    ASSERT_EQ(m_project.GetSlideCount(), 3);
    ASSERT_EQ(slides.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_project.GetSlide(i), slides[size_t(i)]);
        ASSERT_NE(slides[size_t(i)]->GetBgImage(), nullptr);
        EXPECT_EQ(slides[size_t(i)]->GetBgImage()->GetSize(), wxSize(960, 720));
    }

    CKXSlide* second = slides[1];
    const KXControlList& controls = second->GetControls();
    // "Slide 2", the 72 x 36 point text box, the turned rectangle, three ovals.
    ASSERT_EQ(controls.size(), 6u);
    auto* hello = dynamic_cast<CKXNote*>(controls[1]);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->GetShapeType(), 0);
    EXPECT_EQ(hello->GetRect(), wxRect(96, 96, 97, 49));
    EXPECT_NE(hello->GetHtmlText().Find(">Hello</span>"), wxNOT_FOUND) << hello->GetHtmlText();
    EXPECT_NE(dynamic_cast<CKXControlImage*>(controls[2]), nullptr) << "a turned shape is a picture";
    for (size_t i = 3; i < 6; ++i) {
        auto* oval = dynamic_cast<CKXNote*>(controls[i]);
        ASSERT_NE(oval, nullptr) << i;
        EXPECT_EQ(oval->GetShapeType(), 10) << i;
    }
    ASSERT_NE(second->GetEffect(), nullptr);
    EXPECT_EQ(second->GetEffect()->GetType(), 4);
    EXPECT_EQ(second->GetEffect()->GetDirection(), 4);
    EXPECT_EQ(second->GetEffect()->GetDuration(), 750);
    EXPECT_EQ(second->GetStoredDuration(), 3000);
    // A background for each slide, and the turned shape's picture.
    EXPECT_EQ(resources.size(), 4u);
}

TEST_F(PptImportTest, ANewProjectShrinksToTheScreenAndAnOpenOneStretches)
{
    const fs::path deck = m_dir / "deck.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 1));
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(deck)));
    m_project.SetSize(1024, 768);
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {}, false, 0, true), kxPPT_IMPORT_DONE);
    EXPECT_DOUBLE_EQ(context.horizontalScale, 1024.0 / 960);
    EXPECT_DOUBLE_EQ(context.verticalScale, 768.0 / 720);
    EXPECT_EQ(m_project.GetSlideCount(), 0);
}

TEST_F(PptImportTest, UnreadableInputIsRefusedWithAClearText)
{
    const fs::path binary = m_dir / "old.ppt";
    std::ofstream(binary, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "rest";
    const fs::path text = m_dir / "notes.pptx";
    std::ofstream(text) << "not a presentation";
    KXPptImportContext context(nullptr);
    EXPECT_FALSE(kxOpenPresentation(context, P(binary)));
    EXPECT_NE(context.errorText.Find("binary PowerPoint presentation"), wxNOT_FOUND) << context.errorText;
    EXPECT_TRUE(context.GetWorkingCopy().empty());
    EXPECT_FALSE(kxOpenPresentation(context, P(text)));
    EXPECT_EQ(context.errorText, "Could not open input file.");
    EXPECT_FALSE(kxOpenPresentation(context, P(m_dir / "missing.pptx")));
    EXPECT_EQ(context.errorText, "Could not read from input file.");
}

TEST_F(PptImportTest, ACancelledChooserOrABinaryDeckImportsNothingAndLeavesNoCopy)
{
    const fs::path deck = m_dir / "deck.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 2));
    const fs::path binary = m_dir / "old.ppt";
    std::ofstream(binary, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "rest";
    // The working copies go to a temporary folder of the test's own.
    const fs::path temp = m_dir / "tmp";
    fs::create_directories(temp);
    const char* const kept = std::getenv("TMPDIR");
    const std::string oldTemp = kept ? kept : "";
    setenv("TMPDIR", temp.c_str(), 1);

    kxtest::DialogWatch watch;
    bool chooserSeen = false;
    watch.script = [&](wxDialog* dialog) {
        if (auto* chooser = dynamic_cast<CKXImportPPTDialog*>(dialog)) {
            chooserSeen = chooser->GetThumbnailCtrl()->GetCount() == 2 &&
                          !fs::is_empty(temp); // the working copy exists while the chooser is open
            chooser->EndModal(wxID_CANCEL);
        }
    };
    std::vector<CKXSlide*> slides;
    std::vector<CKXResourceItemInfo*> resources;
    EXPECT_FALSE(kxImportPowerPoint(nullptr, P(deck), &m_project, 0, 0, &slides, &resources));
    EXPECT_TRUE(chooserSeen);
    EXPECT_FALSE(kxImportPowerPoint(nullptr, P(binary), &m_project, 0, 0, &slides, &resources));
    if (kept)
        setenv("TMPDIR", oldTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");

    EXPECT_EQ(m_project.GetSlideCount(), 0);
    EXPECT_TRUE(slides.empty());
    EXPECT_TRUE(resources.empty());
    EXPECT_TRUE(fs::is_empty(temp));
    ASSERT_EQ(watch.messages.size(), 1u);
    EXPECT_NE(watch.messages[0].Find("binary PowerPoint presentation"), wxNOT_FOUND) << watch.messages[0];
}

TEST_F(PptImportTest, ASoundBecomesAnAudioObjectWithItsOwnBytes)
{
    const fs::path tone = m_dir / "tone.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=1"}, tone));
    const fs::path deck = m_dir / "sound.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 1, [&](KXPptPresentation& presentation) {
        presentation.GetSlides().Item(1).GetShapes().AddMediaObject2(P(tone), 0, -1, 150, 75, 36, 36);
    }));
    std::vector<CKXResourceItemInfo*> resources;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(deck)));
    context.resources = &resources;
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0}, true, 0, false), kxPPT_IMPORT_DONE);
    ASSERT_EQ(m_project.GetSlideCount(), 1);
    CKXControlAudio* audio = nullptr;
    for (CKXControl* control : m_project.GetSlide(0)->GetControls())
        if (auto* found = dynamic_cast<CKXControlAudio*>(control))
            audio = found;
    ASSERT_NE(audio, nullptr);
    // At the shape's corner, with the size of every new audio object.
    EXPECT_EQ(audio->GetRect(), wxRect(200, 100, 48, 48));
    ASSERT_NE(audio->GetResource(), nullptr);
    EXPECT_EQ(audio->GetResource()->GetType(), 2);
    EXPECT_NEAR(double(audio->GetResource()->GetDuration()), 1000.0, 50.0);
    EXPECT_EQ(m_project.GetResourcesTable()->GetItemDataSize(audio->GetResource()), fs::file_size(tone));
}

TEST_F(PptImportTest, CalloutTipsFollowTheVersionOfTheProgram)
{
    const fs::path deck = m_dir / "callout.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 1, [&](KXPptPresentation& presentation) {
        KXPptAdjustments adjustments =
            presentation.GetSlides().Item(1).GetShapes().AddShape(105, 100, 100, 200, 100).GetAdjustments();
        adjustments.SetItem(1, -0.2);
        adjustments.SetItem(2, 1.3);
    }));
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(deck)));
    KXPptShapes shapes = context.presentation.GetSlides().Item(1).GetShapes();
    KXPptShape callout = shapes.Item(shapes.GetCount());
    ASSERT_EQ(callout.GetAutoShapeType(), 105);
    const std::pair<int, std::vector<int>> cases[] = {{11, {-1400, 1600}}, {12, {-400, 2600}}};
    for (const auto& [version, values] : cases) {
        context.version = version;
        CKXNote note(kxNOTE_SHAPE, &m_project);
        note.SetShapeType(2);
        kxApplyCalloutAdjustments(context, note, callout.GetAdjustments());
        EXPECT_EQ(note.GetAdjustValues(), values) << version;
    }
}

// A 16:9 deck written by pptxgenjs, imported into an open 4:3 project: the slide is fitted
// whole and centred at one scale, and its shapes come as the deck shows them, with no outline,
// shadow or square corners the deck does not have.
TEST_F(PptImportTest, ADeckOfAnotherProgramKeepsItsShapeAndItsShapesLooks)
{
    m_project.SetSize(1024, 768);
    std::vector<CKXSlide*> slides;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(fs::path(PPT_FIXTURES_DIR) / "pptxgenjs-deck.pptx"))) << context.errorText;
    context.slides = &slides;
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0}, false, 0, false), kxPPT_IMPORT_DONE);
    // 720 x 405 points, 960 x 540 pixels, fitted to the width.
    EXPECT_DOUBLE_EQ(context.horizontalScale, context.verticalScale);
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(slides[0]->GetBgImageRect(), wxRect(0, 96, 1024, 576));

    CKXNote* rounded = nullptr;
    CKXNote* plain = nullptr;
    for (CKXControl* control : slides[0]->GetControls())
        if (auto* note = dynamic_cast<CKXNote*>(control)) {
            if (note->GetHtmlText().Contains("Centred"))
                rounded = note;
            else if (note->GetHtmlText().Contains("Plain box"))
                plain = note;
        }
    ASSERT_NE(rounded, nullptr);
    ASSERT_NE(plain, nullptr);
    // 3 x 1.5 inches at 5 in, 0.5 in.
    EXPECT_EQ(rounded->GetRect(), wxRect(512, 96 + 51, 308, 154));
    EXPECT_EQ(rounded->GetShapeType(), kxSHAPE_ROUNDED_RECTANGLE);
    EXPECT_GT(rounded->GetAdjust(0), 0.0) << "the corners stay round";
    EXPECT_TRUE(rounded->GetHtmlText().Contains("center")) << rounded->GetHtmlText();
    // The runs name no face: they are in the theme's body face (Calibri), or the face this
    // system shows for it, never in the editor's default.
    EXPECT_TRUE(plain->GetHtmlText().Contains("font-family:")) << plain->GetHtmlText();
    for (CKXNote* note : {rounded, plain}) {
        const CKXDropShadow* shadow = note->GetStyle().GetShadow();
        EXPECT_TRUE(!shadow || !shadow->IsShown()) << note->GetHtmlText();
    }
    ASSERT_NE(plain->GetStyle().GetLine(), nullptr);
    EXPECT_EQ(plain->GetStyle().GetLine()->GetType(), kxLINE_NONE) << "a text box without an outline has none";
    // The list keeps its bullets.
    bool bulleted = false;
    for (CKXControl* control : slides[0]->GetControls())
        bulleted = bulleted || control->GetHtmlText().Contains("<ul style=\"list-style-type:disc");
    EXPECT_TRUE(bulleted);
    // The table's cells keep their text, each where the cell stands.
    std::vector<std::string> cells;
    for (CKXControl* control : slides[0]->GetControls())
        for (const char* word : {"Name", "Value", "Alpha", ">1<"})
            if (control->GetHtmlText().Contains(word))
                cells.push_back(word);
    EXPECT_EQ(cells, (std::vector<std::string>{"Name", "Value", "Alpha", ">1<"}));
}

// A deck LibreOffice writes from a flat presentation, 16:9, imported into a 4:3 project:
// fitted whole, its table's cells, its rounded and centred box, its text box without a border
// and no shadow anywhere.
TEST_F(PptImportTest, ADeckLibreOfficeWroteKeepsItsTableAndItsLooks)
{
    const fs::path pptx = m_dir.Path() / "lesson.pptx";
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir.Path() / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pptx", "--outdir", m_dir.Path().string(),
                                  (fs::path(PPT_FIXTURES_DIR) / "lesson.fodp").string()});
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(240));
    ASSERT_TRUE(status.has_value()) << "the conversion did not end in time";
    ASSERT_TRUE(fs::exists(pptx));

    m_project.SetSize(800, 600);
    std::vector<CKXSlide*> slides;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(pptx))) << context.errorText;
    context.slides = &slides;
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0}, false, 0, false), kxPPT_IMPORT_DONE);
    ASSERT_EQ(slides.size(), 1u);
    // 28 x 15.75 cm at 800 pixels across: 450 pixels down, 75 above and below.
    EXPECT_EQ(slides[0]->GetBgImageRect(), wxRect(0, 75, 800, 450));
    std::string texts;
    for (CKXControl* control : slides[0]->GetControls()) {
        texts += control->GetHtmlText().utf8_string() + "\n";
        const CKXDropShadow* shadow = control->GetStyle().GetShadow();
        EXPECT_TRUE(!shadow || !shadow->IsShown()) << control->GetHtmlText();
        auto* note = dynamic_cast<CKXNote*>(control);
        if (note && note->GetHtmlText().Contains("Centred words")) {
            EXPECT_EQ(note->GetShapeType(), kxSHAPE_ROUNDED_RECTANGLE);
            EXPECT_TRUE(note->GetHtmlText().Contains("center")) << note->GetHtmlText();
        }
        if (note && note->GetHtmlText().Contains("Open the file")) {
            ASSERT_NE(note->GetStyle().GetLine(), nullptr);
            EXPECT_EQ(note->GetStyle().GetLine()->GetType(), kxLINE_NONE);
        }
    }
    for (const char* word : {"<ul style=\"list-style-type:disc", "Open the file", "Save your work", "Centred words", "Menu", "Command",
                             "File", "Save As"})
        EXPECT_NE(texts.find(word), std::string::npos) << word << " in\n" << texts;
}

// A flat presentation whose master page has a pale yellow background and carries a red box, a
// line of text and a green title placeholder; its one slide has a blue box of its own.
// 28 x 21 cm.
constexpr const char* kBrandedDeck = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:styles>
  <style:style style:name="standard" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="none" draw:shadow="hidden"/>
   <style:text-properties fo:font-family="'Liberation Sans'" fo:font-size="28pt" fo:color="#000000"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm"
    fo:page-width="28cm" fo:page-height="21cm" style:print-orientation="landscape"/>
  </style:page-layout>
  <style:style style:name="pagebg" style:family="drawing-page">
   <style:drawing-page-properties draw:fill="solid" draw:fill-color="#ffff99" draw:background-size="full"/>
  </style:style>
  <style:style style:name="red" style:family="graphic" style:parent-style-name="standard">
   <style:graphic-properties draw:stroke="none" draw:fill="solid" draw:fill-color="#ff0000"/>
  </style:style>
  <style:style style:name="blue" style:family="graphic" style:parent-style-name="standard">
   <style:graphic-properties draw:stroke="none" draw:fill="solid" draw:fill-color="#0000ff"/>
  </style:style>
  <style:style style:name="green" style:family="presentation">
   <style:graphic-properties draw:stroke="none" draw:fill="solid" draw:fill-color="#00ff00"/>
  </style:style>
  <style:style style:name="plain" style:family="graphic" style:parent-style-name="standard">
   <style:graphic-properties draw:stroke="none" draw:fill="none" draw:auto-grow-height="false"/>
  </style:style>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Brand" style:page-layout-name="PM1" draw:style-name="pagebg">
   <draw:custom-shape draw:style-name="red" svg:x="1cm" svg:y="1cm" svg:width="6cm" svg:height="4cm">
    <draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="rectangle"/>
   </draw:custom-shape>
   <draw:frame presentation:style-name="green" presentation:class="title" svg:x="15cm" svg:y="1cm" svg:width="10cm" svg:height="4cm">
    <draw:text-box/>
   </draw:frame>
   <draw:frame draw:style-name="plain" svg:x="1cm" svg:y="17cm" svg:width="20cm" svg:height="3cm">
    <draw:text-box><text:p>MMMMMMMM</text:p></draw:text-box>
   </draw:frame>
  </style:master-page>
 </office:master-styles>
 <office:body>
  <office:presentation>
   <draw:page draw:name="First" draw:master-page-name="Brand">
    <draw:custom-shape draw:style-name="blue" svg:x="15cm" svg:y="8cm" svg:width="6cm" svg:height="4cm">
     <draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="rectangle"/>
    </draw:custom-shape>
   </draw:page>
  </office:presentation>
 </office:body>
</office:document>
)";

// The master's background and own shapes are in the slide's picture, but are not the slide's
// objects; the master's placeholder only prompts and shows nowhere; the slide's own box
// becomes an object and leaves the picture.
TEST_F(PptImportTest, TheMastersShapesAreInTheSlidesPictureButNotItsObjects)
{
    const fs::path fodp = m_dir.Path() / "branded.fodp";
    std::ofstream(fodp) << kBrandedDeck;
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir.Path() / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pptx", "--outdir", m_dir.Path().string(),
                                  fodp.string()});
    ASSERT_TRUE(soffice.Started());
    ASSERT_TRUE(soffice.Wait(std::chrono::seconds(240)).has_value()) << "the conversion did not end in time";
    const fs::path pptx = m_dir.Path() / "branded.pptx";
    ASSERT_TRUE(fs::exists(pptx));

    m_project.SetSize(800, 600);
    std::vector<CKXSlide*> slides;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(pptx))) << context.errorText;
    context.slides = &slides;
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0}, false, 0, false), kxPPT_IMPORT_DONE);
    ASSERT_EQ(slides.size(), 1u);

    const KXControlList& controls = slides[0]->GetControls();
    ASSERT_EQ(controls.size(), 1u) << "only the slide's own box";
    auto* own = dynamic_cast<CKXNote*>(controls[0]);
    ASSERT_NE(own, nullptr);
    EXPECT_NEAR(own->GetRect().x, 15 * 800 / 28, 2);

    ASSERT_NE(slides[0]->GetBgImage(), nullptr);
    const wxImage picture = m_project.GetResourcesTable()->LoadItemImage(slides[0]->GetBgImage());
    ASSERT_TRUE(picture.IsOk());
    const double perCm = picture.GetWidth() / 28.0;
    auto colour = [&](double xCm, double yCm) {
        const int x = int(xCm * perCm), y = int(yCm * perCm);
        return std::tuple(int(picture.GetRed(x, y)), int(picture.GetGreen(x, y)), int(picture.GetBlue(x, y)));
    };
    EXPECT_EQ(colour(4, 3), std::tuple(255, 0, 0)) << "the master's box";
    EXPECT_EQ(colour(20, 3), std::tuple(255, 255, 153)) << "the master's title placeholder";
    EXPECT_EQ(colour(18, 10), std::tuple(255, 255, 153)) << "the slide's own box, now an object";
    int ink = 0;
    for (int y = int(17 * perCm); y < int(20 * perCm); ++y)
        for (int x = int(1 * perCm); x < int(21 * perCm); ++x)
            ink += picture.GetRed(x, y) < 100 && picture.GetGreen(x, y) < 100 && picture.GetBlue(x, y) < 100;
    EXPECT_GT(ink, 200) << "the master's line of text";
}
