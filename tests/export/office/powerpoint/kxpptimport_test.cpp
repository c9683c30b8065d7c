// The import of chosen slides from a real .pptx through the presentation program and its
// working copy: the project size on the screen, slides in order, shapes as notes, pictures and
// media, transitions, links left alone, and the author's file never touched; decks pptxgenjs
// and LibreOffice write, with what the project holds of them and how the renderer program
// draws their text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include <openssl/sha.h>
#include <wx/regex.h>
#include <wx/xml/xml.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxconfig.h"
#include "export/office/powerpoint/kximportpptdialog.h"
#include "export/office/powerpoint/kxpptgenerator.h"
#include "export/office/powerpoint/kxpptimport.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxnoterenderer.h"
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

// Reads the path's bytes as UTF-8 instead of through the current locale, so a folder or file name
// outside ASCII reaches wxWidgets unchanged whatever locale the test runs in.
wxString P(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Gives the 32 raw bytes of the digest, not hex text. The length is passed to the string because a
// digest may contain zero bytes; the result is meant for comparing, not for printing.
std::string Sha256(const fs::path& path)
{
    const std::string bytes = kxtest::ReadBytes(path);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return std::string(reinterpret_cast<char*>(digest), sizeof digest);
}

// Each test gets its own fixture, with fresh configurations and an empty project in a folder of
// its own. Tests that must keep a certain canvas size call SetSize on the project before they
// import.
class PptImportTest : public ::testing::Test
{
protected:
    // The configurations come first, because the project is created with them in place. A failed
    // ASSERT in SetUp keeps the test body from running, so the tests can rely on an open project
    // without checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(P(m_dir / "p.lwproj"), true, "P", wxString()), 0);
    }
    // Runs after the test body but before the members are destroyed, so the project's destructor
    // runs when the shared configuration instance is already gone.
    void TearDown() override { KXConfig::DestroyInstance(); }

    // The order of these members matters: they are built from top to bottom and destroyed from
    // bottom to top, so the project goes before the folder object that holds its p.lwproj, and the
    // home object outlasts both.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
};

// Returns null both for a control without a line style and for one whose line is of another type,
// so a caller's ASSERT_NE covers the two cases at once. The static_cast is valid only because the
// type is compared first.
const CKXLineSolidStyle* SolidLine(const CKXControl* control)
{
    const CKXLineStyle* line = control->GetStyle().GetLine();
    return line && line->GetType() == kxLINE_SOLID ? static_cast<const CKXLineSolidStyle*>(line) : nullptr;
}

// Slide 2 of the deck holds what the shape import meets.
void AddShapes(KXPptPresentation& deck)
{
    // The presentation program counts slides from one, while the import takes indexes from zero:
    // this is the slide that the test finds as slides[1].
    KXPptSlide slide = deck.GetSlides().Item(2);
    KXPptShapes shapes = slide.GetShapes();
    // Positions and sizes are in points. At 96 pixels to the 72 points of an inch this box lands
    // at 96, 96 in an unscaled project. The first argument is the orientation, 1 for horizontal
    // text.
    KXPptShape box = shapes.AddTextbox(1, 72, 72, 72, 36);
    box.GetTextFrame().GetTextRange().SetText("Hello");
    KXPptShape turned = shapes.AddShape(1, 300, 100, 100, 50);
    // The angle is what makes the import take this rectangle as a picture; the ovals below, which
    // stand upright, are expected as notes.
    turned.PutProperty("Rotation", wxVariant(30.0));
    // A new shape is appended at the end, so the count right after AddShape is that shape's own
    // one-based index. All three are collected before grouping, since a group takes its members'
    // place and shifts the indexes.
    wxArrayInt ovals;
    for (int i = 0; i < 3; ++i) {
        shapes.AddShape(9, 100 + 60 * i, 300, 50, 50);
        ovals.Add(int(shapes.GetCount()));
    }
    // The group is here to be taken apart: the test expects three separate oval notes from it, not
    // one object.
    shapes.Range(ovals).Group();
    KXPptSlideShowTransition transition = slide.GetSlideShowTransition();
    // These values come back in the project's own terms: the effect number as type 4 with
    // direction 4, 0.75 seconds as 750 milliseconds and the 3 seconds of advance time as 3000.
    transition.SetEntryEffect(2820);
    transition.SetDuration(0.75);
    // Office automation writes true as minus one, here as in the picture and media calls below.
    // The flag switches on the timed advance that the next line sets the time for.
    transition.SetAdvanceOnTime(-1);
    transition.SetAdvanceTime(3);
}

// Rewrites the package at path, turning every picture relationship of slide 1 into a link to
// target outside the package.
bool LinkPicturesOutside(const fs::path& path, const wxString& target)
{
    // The package is copied entry by entry into a neighbour file that then takes its place, since
    // a zip entry whose length changes can't be overwritten where it stands.
    const fs::path rewritten = path.string() + ".new";
    {
        // The streams live in a block of their own so that they are closed before the rename.
        // Closing the zip output writes the central directory, and a package without it can't be
        // opened.
        wxFFileInputStream file(P(path));
        wxZipInputStream in(file);
        wxFFileOutputStream outFile(P(rewritten));
        wxZipOutputStream out(outFile);
        // GetNextEntry hands over ownership of the entry, hence the unique_ptr, and a null entry
        // at the end of the archive stops the loop.
        while (std::unique_ptr<wxZipEntry> entry{in.GetNextEntry()}) {
            std::string bytes;
            char buffer[4096];
            // Reads the current entry only: the zip stream reports its end as zero bytes read, and
            // the next GetNextEntry moves on.
            while (in.Read(buffer, sizeof buffer).LastRead() > 0)
                bytes.append(buffer, in.LastRead());
            // The name is asked for in Unix form, with forward slashes, so that the comparison
            // doesn't depend on the platform.
            if (entry->GetName(wxPATH_UNIX) == "ppt/slides/_rels/slide1.xml.rels") {
                wxString xml = wxString::FromUTF8(bytes);
                // The two attributes may stand in either order, hence two alternatives. Only one
                // of the groups catches the Type attribute and the other stays empty, so putting
                // both back restores it in either case, followed by the new Target and TargetMode.
                // Relationships of other types don't end in /image and are left as they are.
                wxRegEx picture("Target=\"[^\"]*\"( Type=\"[^\"]*/image\")|(Type=\"[^\"]*/image\") Target=\"[^\"]*\"");
                if (!picture.IsValid() || picture.ReplaceAll(&xml, "\\1\\2 Target=\"" + target + "\" TargetMode=\"External\"") == 0)
                    return false;
                bytes = xml.utf8_string();
            }
            // The entry is started by name alone, which gives it fresh sizes and checksum; those
            // of the source entry wouldn't match the changed relationships. It also closes the
            // entry before it.
            out.PutNextEntry(entry->GetName());
            out.Write(bytes.data(), bytes.size());
        }
    }
    // The rename replaces the existing deck. When the function returned false above, this isn't
    // reached and the deck is still the one first written.
    fs::rename(rewritten, path);
    return true;
}

} // namespace

TEST_F(PptImportTest, APictureLinkedOutsideTheDeckIsNeverRead)
{
    // A red picture the link would show, were it followed.
    const fs::path red = m_dir / "red.png";
    wxImage image(40, 40);
    // Pure red, so that the count at the end can tell it from anything else on the slide, even
    // after scaling has softened its edges.
    image.SetRGB(wxRect(0, 0, 40, 40), 255, 0, 0);
    ASSERT_TRUE(image.SaveFile(P(red), wxBITMAP_TYPE_PNG));
    const fs::path deck = m_dir / "linked.pptx";
    // The picture is embedded at first, with no link to the file and saved with the deck. Only the
    // rewriting below turns it into a link, so the deck is otherwise just what the program writes.
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 1, [&](KXPptPresentation& presentation) {
        presentation.GetSlides().Item(1).GetShapes().AddPicture(P(red), 0, -1, 100, 100, 400, 300);
    }));
    ASSERT_TRUE(LinkPicturesOutside(deck, "file://" + P(red)));

    std::vector<CKXSlide*> slides;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(deck))) << context.errorText;
    // The context keeps only a pointer to the list, so the list is declared before the context and
    // outlives it.
    context.slides = &slides;
    // The last argument is true here, and the test looks for the picture in the slide's
    // background; the tests that look for separate objects pass false.
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0}, true, 0, true), kxPPT_IMPORT_DONE);
    ASSERT_EQ(slides.size(), 1u);
    ASSERT_NE(slides[0]->GetBgImage(), nullptr);
    const wxImage background = m_project.GetResourcesTable()->LoadItemImage(slides[0]->GetBgImage());
    ASSERT_TRUE(background.IsOk());
    // Every fourth pixel in each direction is enough: the picture's 400 x 300 points cover about
    // 533 x 400 pixels at normal size, which would give some 13,000 red samples if the link were
    // followed. The expected count is exactly zero.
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
    // Taken before the import opens the deck, so that any write to the author's file during the
    // work shows up as another digest.
    const std::string before = Sha256(deck);

    // Both lists are declared outside the block below, because they are examined after the context
    // has ended.
    std::vector<CKXSlide*> slides;
    std::vector<CKXResourceItemInfo*> resources;
    wxString folder;
    {
        KXPptImportContext context(nullptr);
        // The name is copied out now, since the folder can only be looked for once the context
        // that owns it has gone.
        folder = context.GetWorkingFolder();
        ASSERT_TRUE(kxOpenPresentation(context, P(deck))) << context.errorText;
        context.slides = &slides;
        context.resources = &resources;
        // Chosen out of order: imported in the deck's order.
        ASSERT_EQ(kxImportPptSlides(context, &m_project, {2, 0, 1}, true, 0, false), kxPPT_IMPORT_DONE);
    }
    // Leaving the block has destroyed the context, which is expected to take its working folder
    // and the copy of the deck with it.
    EXPECT_FALSE(fs::exists(folder.utf8_str().data()));
    EXPECT_EQ(Sha256(deck), before);

    // 960 x 720 pixels fit the test's 1920 x 1080 screen.
    EXPECT_EQ(m_project.GetWidth(), 960);
    EXPECT_EQ(m_project.GetHeight(), 720);
    ASSERT_EQ(m_project.GetSlideCount(), 3);
    ASSERT_EQ(slides.size(), 3u);
    // The list handed out has to match the project slide by slide, which also shows that the
    // request for 2, 0, 1 was put back in the deck's order.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_project.GetSlide(i), slides[size_t(i)]);
        ASSERT_NE(slides[size_t(i)]->GetBgImage(), nullptr);
        EXPECT_EQ(slides[size_t(i)]->GetBgImage()->GetSize(), wxSize(960, 720));
    }

    // The second slide of the deck, the one AddShapes filled.
    CKXSlide* second = slides[1];
    const KXControlList& controls = second->GetControls();
    // "Slide 2", the 72 x 36 point text box, the turned rectangle, three ovals.
    ASSERT_EQ(controls.size(), 6u);
    auto* hello = dynamic_cast<CKXNote*>(controls[1]);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->GetShapeType(), 0);
    // 72 points x 96 / 72 = 96 pixels for the corner and the width, and 36 points = 48 pixels for
    // the height. The note's rectangle is one pixel larger each way, hence 97 and 49.
    EXPECT_EQ(hello->GetRect(), wxRect(96, 96, 97, 49));
    // The text is searched for together with the end of its span, so that it has to stand in the
    // markup as one run and can't be cut or continued.
    EXPECT_NE(hello->GetHtmlText().Find(">Hello</span>"), wxNOT_FOUND) << hello->GetHtmlText();
    EXPECT_NE(dynamic_cast<CKXControlImage*>(controls[2]), nullptr) << "a turned shape is a picture";
    // The members of the group arrive one by one, after the shapes that were added before them and
    // in the order they were drawn.
    for (size_t i = 3; i < 6; ++i) {
        auto* oval = dynamic_cast<CKXNote*>(controls[i]);
        ASSERT_NE(oval, nullptr) << i;
        EXPECT_EQ(oval->GetShapeType(), 10) << i;
    }
    // The effect is checked for being there first, because a slide without a transition may have
    // none and the lines below follow the pointer.
    ASSERT_NE(second->GetEffect(), nullptr);
    EXPECT_EQ(second->GetEffect()->GetType(), 4);
    EXPECT_EQ(second->GetEffect()->GetDirection(), 4);
    EXPECT_EQ(second->GetEffect()->GetDuration(), 750);
    EXPECT_EQ(second->GetStoredDuration(), 3000);
    // A background for each slide, and the turned shape's picture.
    EXPECT_EQ(resources.size(), 4u);
}

// A connector with an arrowhead at its end comes in as a picture that shows the head.
TEST_F(PptImportTest, AConnectorKeepsItsArrowhead)
{
    const fs::path deck = m_dir / "arrow.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 1, [](KXPptPresentation& presentation) {
        KXPptSlide slide(KXPptSlides(presentation.GetSlides()).Item(1));
        KXPptShape line(KXPptShapes(slide.GetShapes()).AddLine(100, 300, 400, 300));
        KXPptLineFormat format(line.GetLine());
        // Three points are 4 pixels at normal size, the figure the check of the picture's height
        // compares with.
        format.SetWeight(3);
        format.SetEndArrowheadStyle(2);
    }));
    std::vector<CKXSlide*> slides;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(deck))) << context.errorText;
    context.slides = &slides;
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0}, true, 0, false), kxPPT_IMPORT_DONE);
    ASSERT_EQ(slides.size(), 1u);
    // The loop leaves the last picture found. The line is the only shape added to the slide, so
    // there is no other picture for it to be confused with.
    CKXControlImage* arrow = nullptr;
    for (CKXControl* control : slides[0]->GetControls())
        if (auto* image = dynamic_cast<CKXControlImage*>(control))
            arrow = image;
    ASSERT_NE(arrow, nullptr);
    const wxImage picture = m_project.GetResourcesTable()->LoadItemImage(arrow->GetImage());
    ASSERT_TRUE(picture.IsOk());
    // Ink in the top rows, where only the head reaches, near the end and none near the start.
    ASSERT_TRUE(picture.HasAlpha());
    const int w = picture.GetWidth(), h = picture.GetHeight();
    // Counts the mostly opaque pixels in the top quarter of the picture between two columns. The
    // shaft runs along the middle of the height, so ink up there can only belong to an arrowhead.
    const auto inkAbove = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < h / 4; ++y)
                n += picture.GetAlpha(x, y) > 128;
        return n;
    };
    EXPECT_GT(h, 4) << "room for the head, more than the 3 points of the line";
    // The line was drawn from left to right, so its end is the last tenth of the width. The next
    // check, on the first tenth, fails for a head at the wrong end or at both.
    EXPECT_GT(inkAbove(w * 9 / 10, w), 0) << w << " x " << h;
    EXPECT_EQ(inkAbove(0, w / 10), 0) << w << " x " << h;
}

TEST_F(PptImportTest, ANewProjectShrinksToTheScreenAndAnOpenOneStretches)
{
    const fs::path deck = m_dir / "deck.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 1));
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(deck)));
    // Set before the import, which is told by its fourth argument to keep this size and fit the
    // slides to it, instead of giving the project the size of the deck.
    m_project.SetSize(1024, 768);
    // An empty choice of slides is still a successful import: the scales are worked out, and no
    // slide is added.
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {}, false, 0, true), kxPPT_IMPORT_DONE);
    // The deck is 960 x 720 pixels, so both scales are 1.0667: 1024 / 960 across and 768 / 720
    // down.
    EXPECT_DOUBLE_EQ(context.horizontalScale, 1024.0 / 960);
    EXPECT_DOUBLE_EQ(context.verticalScale, 768.0 / 720);
    EXPECT_EQ(m_project.GetSlideCount(), 0);
}

TEST_F(PptImportTest, UnreadableInputIsRefusedWithAClearText)
{
    const fs::path binary = m_dir / "old.ppt";
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before anything opens it. The eight bytes in front decide the answer: this file gets
    // the text about binary presentations, the plain text file a general one.
    std::ofstream(binary, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "rest";
    const fs::path text = m_dir / "notes.pptx";
    std::ofstream(text) << "not a presentation";
    // One context serves all three attempts. A refused file therefore has to leave it usable, and
    // each failure has to put its own text in place of the one before.
    KXPptImportContext context(nullptr);
    EXPECT_FALSE(kxOpenPresentation(context, P(binary)));
    EXPECT_NE(context.errorText.Find("binary PowerPoint presentation"), wxNOT_FOUND) << context.errorText;
    // A refused deck leaves no working copy recorded in the context.
    EXPECT_TRUE(context.GetWorkingCopy().empty());
    EXPECT_FALSE(kxOpenPresentation(context, P(text)));
    EXPECT_EQ(context.errorText, "Could not open input file.");
    // A file that isn't there is told apart from one that is there but can't be understood, which
    // is why this text speaks of reading and the one before of opening.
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
    // The value is copied into a string because setenv may invalidate the pointer getenv returned.
    // Afterwards the pointer only tells whether the variable was set at all.
    const char* const kept = std::getenv("TMPDIR");
    const std::string oldTemp = kept ? kept : "";
    setenv("TMPDIR", temp.c_str(), 1);

    // The watch must be in place, with its script, before the import starts: the chooser is modal
    // and the call doesn't return until something ends it.
    kxtest::DialogWatch watch;
    bool chooserSeen = false;
    watch.script = [&](wxDialog* dialog) {
        if (auto* chooser = dynamic_cast<CKXImportPPTDialog*>(dialog)) {
            // One thumbnail for each of the two slides. Both facts are noted here and checked
            // later, as they hold only while the dialog is open.
            chooserSeen = chooser->GetThumbnailCtrl()->GetCount() == 2 &&
                          !fs::is_empty(temp); // the working copy exists while the chooser is open
            chooser->EndModal(wxID_CANCEL);
        }
    };
    std::vector<CKXSlide*> slides;
    std::vector<CKXResourceItemInfo*> resources;
    // From here until the variable is put back, the checks are EXPECT and not ASSERT: an ASSERT
    // would return at once and leave the tests after this one with a temporary folder that belongs
    // to this test.
    EXPECT_FALSE(kxImportPowerPoint(nullptr, P(deck), &m_project, 0, 0, &slides, &resources));
    EXPECT_TRUE(chooserSeen);
    EXPECT_FALSE(kxImportPowerPoint(nullptr, P(binary), &m_project, 0, 0, &slides, &resources));
    // A variable that wasn't set has to be removed again, since an empty TMPDIR isn't the same as
    // none.
    if (kept)
        setenv("TMPDIR", oldTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");

    EXPECT_EQ(m_project.GetSlideCount(), 0);
    EXPECT_TRUE(slides.empty());
    EXPECT_TRUE(resources.empty());
    EXPECT_TRUE(fs::is_empty(temp));
    // Cancelling is the user's own choice and brings no message, so the single one recorded comes
    // from the binary deck.
    ASSERT_EQ(watch.messages.size(), 1u);
    EXPECT_NE(watch.messages[0].Find("binary PowerPoint presentation"), wxNOT_FOUND) << watch.messages[0];
}

TEST_F(PptImportTest, ASoundBecomesAnAudioObjectWithItsOwnBytes)
{
    const fs::path tone = m_dir / "tone.wav";
    // One second of a plain tone, generated here, so the expected length and file size are known
    // without a recorded sample.
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=1"}, tone));
    const fs::path deck = m_dir / "sound.pptx";
    // The shape's corner at 150, 75 points becomes 200, 100 pixels, since 150 x 96 / 72 = 200 and
    // 75 x 96 / 72 = 100.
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
    // The length is in milliseconds. The tolerance of 50 allows for the rounding of whoever
    // measures it; a length read as seconds or as zero still fails.
    EXPECT_NEAR(double(audio->GetResource()->GetDuration()), 1000.0, 50.0);
    // The stored size equals that of the file, so the sound went in as it is and wasn't converted
    // on the way.
    EXPECT_EQ(m_project.GetResourcesTable()->GetItemDataSize(audio->GetResource()), fs::file_size(tone));
}

TEST_F(PptImportTest, CalloutTipsFollowTheVersionOfTheProgram)
{
    const fs::path deck = m_dir / "callout.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 1, [&](KXPptPresentation& presentation) {
        // The first adjustment places the tip across and the second down, both as shares of the
        // shape's size; -0.2 and 1.3 lie outside the body. The shape is added last, which is how
        // it is found again below.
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
    // The expected values show the rule. From version 12 on the share is multiplied by 2000: -0.2
    // gives -400 and 1.3 gives 2600. For version 11 half the size is taken off first: (-0.2 - 0.5)
    // x 2000 = -1400 and (1.3 - 0.5) x 2000 = 1600.
    const std::pair<int, std::vector<int>> cases[] = {{11, {-1400, 1600}}, {12, {-400, 2600}}};
    for (const auto& [version, values] : cases) {
        // The version is a plain field of the context, so both readings can be tried on the same
        // shape without a second program.
        context.version = version;
        // A new note for each version, so that the second result can't be left over from the
        // first.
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
    // The open project is 4:3 and the deck 16:9, so the two possible scales differ: 1024 / 960
    // across against 768 / 540 down. The smaller must be used for both.
    m_project.SetSize(1024, 768);
    std::vector<CKXSlide*> slides;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(fs::path(PPT_FIXTURES_DIR) / "pptxgenjs-deck.pptx"))) << context.errorText;
    context.slides = &slides;
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0}, false, 0, false), kxPPT_IMPORT_DONE);
    // 720 x 405 points, 960 x 540 pixels, fitted to the width.
    EXPECT_DOUBLE_EQ(context.horizontalScale, context.verticalScale);
    ASSERT_EQ(slides.size(), 1u);
    // At 1024 / 960 the slide's 540 pixels of height become 576, and the 192 left over are split
    // into 96 above and 96 below. The shapes move with it: 5 inches across are 480 pixels, scaled
    // to 512, and half an inch down is 48, scaled to 51 and moved by 96.
    EXPECT_EQ(slides[0]->GetBgImageRect(), wxRect(0, 96, 1024, 576));

    CKXNote* rounded = nullptr;
    CKXNote* plain = nullptr;
    for (CKXControl* control : slides[0]->GetControls())
        if (auto* note = dynamic_cast<CKXNote*>(control)) {
            // The shapes are recognised by their words, not by their place in the list, so the
            // order of the objects can change without upsetting these checks.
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
    // A shadow may be missing altogether or be there but switched off; both count as no shadow.
    for (CKXNote* note : {rounded, plain}) {
        const CKXDropShadow* shadow = note->GetStyle().GetShadow();
        EXPECT_TRUE(!shadow || !shadow->IsShown()) << note->GetHtmlText();
    }
    // The style has to be there with the type none. A missing line style is not accepted as a text
    // box without an outline.
    ASSERT_NE(plain->GetStyle().GetLine(), nullptr);
    EXPECT_EQ(plain->GetStyle().GetLine()->GetType(), kxLINE_NONE) << "a text box without an outline has none";
    // The list keeps its bullets.
    bool bulleted = false;
    for (CKXControl* control : slides[0]->GetControls())
        bulleted = bulleted || control->GetHtmlText().Contains("<ul style=\"list-style-type:disc");
    EXPECT_TRUE(bulleted);
    // The table's cells keep their text, each where the cell stands.
    std::vector<std::string> cells;
    // The words are gathered in the order of the objects, so the comparison fails for a missing
    // cell, a doubled one and one out of place. The digit is searched for between its brackets
    // because a bare 1 would also match numbers in the markup.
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
    // LibreOffice keeps one running instance for each user profile. With a profile inside the
    // test's folder this run can't be handed over to another instance or be held up by its lock.
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir.Path() / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pptx", "--outdir", m_dir.Path().string(),
                                  (fs::path(PPT_FIXTURES_DIR) / "lesson.fodp").string()});
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(240));
    // An empty status means that the time ran out. Whether the conversion worked is decided by the
    // next check, which looks for the file itself.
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
        // If no note has these words the checks inside are skipped, but the search through all the
        // texts at the end then fails for the same words, so a lost box doesn't pass unnoticed.
        if (note && note->GetHtmlText().Contains("Centred words")) {
            EXPECT_EQ(note->GetShapeType(), kxSHAPE_ROUNDED_RECTANGLE);
            EXPECT_TRUE(note->GetHtmlText().Contains("center")) << note->GetHtmlText();
            // LibreOffice writes its hairline outline with no width: still the thinnest line.
            ASSERT_NE(SolidLine(note), nullptr);
            // Colours are held with the alpha byte first: 0xFF for opaque, then red, green and
            // blue.
            EXPECT_EQ(SolidLine(note)->GetColour(), 0xFF1F3864u);
            EXPECT_EQ(SolidLine(note)->GetWidth(), 1);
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
    // Written through a temporary stream, which is closed at the end of the statement, so
    // LibreOffice finds the complete file.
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
    // The master's red box, line of text and title placeholder must not be among the objects. The
    // count is an ASSERT because the next line takes the first element.
    ASSERT_EQ(controls.size(), 1u) << "only the slide's own box";
    auto* own = dynamic_cast<CKXNote*>(controls[0]);
    ASSERT_NE(own, nullptr);
    // 15 cm of the page's 28 at 800 pixels is 428 in whole numbers; two pixels are allowed for the
    // rounding on the way through the .pptx.
    EXPECT_NEAR(own->GetRect().x, 15 * 800 / 28, 2);

    ASSERT_NE(slides[0]->GetBgImage(), nullptr);
    const wxImage picture = m_project.GetResourcesTable()->LoadItemImage(slides[0]->GetBgImage());
    ASSERT_TRUE(picture.IsOk());
    // The scale is taken from the picture itself, so the places below hold whatever size the
    // background was drawn at.
    const double perCm = picture.GetWidth() / 28.0;
    // Takes a place in centimetres, as the deck above gives them. The three places tried are the
    // middles of their shapes: the red box spans 1 to 7 cm across and 1 to 5 down, so its middle
    // is 4, 3. The tuple 255, 255, 153 is the page colour #ffff99.
    auto colour = [&](double xCm, double yCm) {
        const int x = int(xCm * perCm), y = int(yCm * perCm);
        return std::tuple(int(picture.GetRed(x, y)), int(picture.GetGreen(x, y)), int(picture.GetBlue(x, y)));
    };
    EXPECT_EQ(colour(4, 3), std::tuple(255, 0, 0)) << "the master's box";
    EXPECT_EQ(colour(20, 3), std::tuple(255, 255, 153)) << "the master's title placeholder";
    EXPECT_EQ(colour(18, 10), std::tuple(255, 255, 153)) << "the slide's own box, now an object";
    // Counts dark pixels inside the text frame, 1 to 21 cm across and 17 to 20 down. The exact
    // shape of the letters depends on the fonts, so only a fair amount of ink is asked for.
    int ink = 0;
    for (int y = int(17 * perCm); y < int(20 * perCm); ++y)
        for (int x = int(1 * perCm); x < int(21 * perCm); ++x)
            ink += picture.GetRed(x, y) < 100 && picture.GetGreen(x, y) < 100 && picture.GetBlue(x, y) < 100;
    EXPECT_GT(ink, 200) << "the master's line of text";
}

namespace {

// Runs a program that writes a deck; false when it failed or did not end in time.
bool RunDeckWriter(const std::vector<std::string>& argv, const fs::path& result)
{
    kxtest::ChildProcess writer(argv);
    const auto status = writer.Wait(std::chrono::seconds(240));
    // The status is optional and compares unequal to 0 when it is empty, so running out of time
    // fails here just like a bad exit code. The file is checked too, as a converter may end well
    // without writing anything.
    return writer.Started() && status == 0 && fs::exists(result);
}

// The format serves both as the filter for --convert-to and as the extension of the result, which
// LibreOffice names after the source: features.fodp with pptx gives features.pptx in dir. The
// profile lies in dir as well, so conversions into the same folder share it. An empty path tells
// of failure.
fs::path ConvertWithLibreOffice(const fs::path& dir, const fs::path& source, const char* format)
{
    const fs::path out = dir / (source.stem().string() + "." + format);
    if (!RunDeckWriter({"/usr/bin/soffice", "-env:UserInstallation=file://" + (dir / "profile").string(), "--headless",
                        "--norestore", "--convert-to", format, "--outdir", dir.string(), source.string()},
                       out))
        return fs::path();
    return out;
}

// The path of Node and the folder of the script are set when the tests are built. The script gets
// the output path as its one argument, and as above an empty path means that no deck was written.
fs::path WriteWithPptxgenjs(const fs::path& dir)
{
    const fs::path out = dir / "pptxgenjs.pptx";
    return RunDeckWriter({PELLORA_NODE, (fs::path(PPT_DECKS_DIR) / "make-deck.mjs").string(), out.string()}, out)
               ? out
               : fs::path();
}

// The two decks hold the same slides: "Overview" with a chart, a picture cropped to its blue
// right half, a linked word and speaker notes; "Steps" with a two-level numbered list,
// symbol-face bullets, a centred and a right-aligned line, a yellow rounded rectangle with a red
// outline and a table with blue borders.
struct FeatureDeck
{
    // Also used as the name of the test instance, where GoogleTest accepts only ASCII letters,
    // digits and underscores, and each name once.
    const char* writer;
    // Takes the folder to write in and returns the deck's path, or an empty path on failure, which
    // the tests check before they import.
    std::function<fs::path(const fs::path&)> make;
    const char* bodyFace; // of the right-aligned line, which names the theme's body face or none
};

// Returns the first match, or null. It searches the markup and not the plain text, so a search
// such as ">Key<" finds only a run that consists of that word alone.
CKXNote* NoteWith(CKXSlide* slide, const char* text)
{
    for (CKXControl* control : slide->GetControls())
        if (auto* note = dynamic_cast<CKXNote*>(control); note && note->GetHtmlText().Contains(text))
            return note;
    return nullptr;
}

// The columns of a picture that hold dark ink: the first and the last.
std::pair<int, int> InkColumns(const wxImage& image)
{
    // Both stay at -1 when the picture has no dark ink, which callers check before they work with
    // the columns.
    int first = -1, last = -1;
    // Goes column by column so that one dark pixel settles a column and the break can skip the
    // rest of it. Nearly transparent pixels don't count, since their colour values may be black
    // without anything showing.
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100 &&
                (!image.HasAlpha() || image.GetAlpha(x, y) > 200)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Alpha is not looked at, so a match that accepts black may also count transparent pixels; the
// callers here ask for strong colours.
int CountPixels(const wxImage& image, const std::function<bool(int, int, int)>& match)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += match(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    return n;
}

// GoogleTest finds this through the type's namespace, so it has to stay beside FeatureDeck.
// Failures then name the writer instead of listing the bytes of the struct.
void PrintTo(const FeatureDeck& deck, std::ostream* out)
{
    *out << deck.writer;
}

// Joins the project fixture to the deck parameter, so each TEST_P below runs once for every
// writer, each time with a new project and folder.
class PptFeatureImport : public PptImportTest, public ::testing::WithParamInterface<FeatureDeck>
{
};

} // namespace

TEST_P(PptFeatureImport, WhatTheDeckHoldsIsInTheProjectAndOnTheCanvas)
{
    const fs::path deck = GetParam().make(m_dir.Path());
    ASSERT_FALSE(deck.empty()) << GetParam().writer << " wrote no deck";
    std::vector<CKXSlide*> slides;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(deck))) << context.errorText;
    context.slides = &slides;
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0, 1}, true, 0, false), kxPPT_IMPORT_DONE);
    ASSERT_EQ(slides.size(), 2u);
    CKXSlide* overview = slides[0];
    CKXSlide* steps = slides[1];

    // Named as the project names its slides, not by the program's made-up "Slide256"; the
    // speaker notes are the description.
    EXPECT_EQ(overview->GetName(), "Slide 1");
    EXPECT_EQ(steps->GetName(), "Slide 2");
    EXPECT_EQ(overview->GetDescription(), "Say hello to the class.");
    EXPECT_EQ(steps->GetDescription(), "");

    // The chart is a picture of its green columns, and the author is told so by slide; the
    // cropped picture shows only its blue half.
    std::vector<wxImage> pictures;
    // The pictures are kept in the order of the objects: the chart is expected first and the
    // cropped picture second.
    for (CKXControl* control : overview->GetControls())
        if (auto* image = dynamic_cast<CKXControlImage*>(control))
            pictures.push_back(m_project.GetResourcesTable()->LoadItemImage(image->GetImage()));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_GT(CountPixels(pictures[0], [](int r, int g, int b) { return g > 120 && r < 60 && b < 60; }), 500)
        << "the chart's columns";
    // And the words to read it by: the categories under the columns, the values left of them.
    const wxImage& chart = pictures[0];
    // Counts dark pixels whose three channels are within 20 of each other, so the lettering counts
    // and the green columns don't.
    const auto grey = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += chart.GetRed(x, y) < 120 && std::abs(chart.GetRed(x, y) - chart.GetGreen(x, y)) < 20 &&
                     std::abs(chart.GetGreen(x, y) - chart.GetBlue(x, y)) < 20;
        return n;
    };
    const int cw = chart.GetWidth(), ch = chart.GetHeight();
    // The categories are looked for in the bottom eighth, right of the first fifth, and the values
    // in the left tenth above it. The two areas don't overlap, so one kind of label can't stand in
    // for the other.
    EXPECT_GT(grey(cw / 5, ch * 7 / 8, cw, ch), 40) << "category names";
    EXPECT_GT(grey(0, 0, cw / 10, ch * 7 / 8), 20) << "values";
    // Exactly one notice: the chart alone is worth telling the author about, not the cropped
    // picture or anything on the second slide.
    ASSERT_EQ(context.notices.size(), 1u);
    EXPECT_TRUE(context.notices[0].StartsWith("Slide 1: ")) << context.notices[0];
    // The picture's left half was cropped away, so not one red pixel may be left, and blue has to
    // fill more than half of what remains.
    EXPECT_EQ(CountPixels(pictures[1], [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; }), 0);
    EXPECT_GT(CountPixels(pictures[1], [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; }),
              pictures[1].GetWidth() * pictures[1].GetHeight() / 2);

    CKXNote* linked = NoteWith(overview, "guide");
    ASSERT_NE(linked, nullptr);
    EXPECT_TRUE(linked->GetHtmlText().Contains("<a href=\"https://example.com/guide\"")) << linked->GetHtmlText();

    // Both levels of the list count on their own, and the numbers are the list's, not text.
    CKXNote* list = NoteWith(steps, "Choose New");
    ASSERT_NE(list, nullptr);
    const wxString listHtml = list->GetHtmlText();
    // The letters are searched for as quoted list markers, which shows that they belong to the
    // list's style. A missing one is found at -1, and since each position has to be larger than
    // the one before, the chain fails for it; only the first needs its own check.
    const int decimal = listHtml.Find("<ol style=\"list-style-type:decimal"), a = listHtml.Find("'a) '"),
              b = listHtml.Find("'b) '");
    EXPECT_TRUE(decimal != wxNOT_FOUND && decimal < a && a < listHtml.Find("Choose New") &&
                listHtml.Find("Choose New") < b && b < listHtml.Find("Choose a template"))
        << listHtml;
    // The number of the second step is drawn by the list, so it must not also be typed in the
    // text, where it would show twice.
    EXPECT_EQ(listHtml.Find("2. "), wxNOT_FOUND) << listHtml;
    CKXNote* bullets = NoteWith(steps, "Keep it short");
    ASSERT_NE(bullets, nullptr);
    EXPECT_TRUE(bullets->GetHtmlText().Contains("<ul style=\"list-style-type:disc")) << bullets->GetHtmlText();

    // The theme's faces by their names.
    CKXNote* centred = NoteWith(steps, "Centred title");
    CKXNote* right = NoteWith(steps, "Right words");
    ASSERT_NE(centred, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(centred->GetHtmlText().Contains("font-family:'Arial'")) << centred->GetHtmlText();
    EXPECT_TRUE(right->GetHtmlText().Contains(wxString::Format("font-family:'%s'", GetParam().bodyFace)))
        << right->GetHtmlText();

    // The renderer program draws the lines where the deck has them in their boxes.
    const struct
    {
        CKXNote* note;
        double low, high; // where the middle of the ink lies, as a share of the width
    } lines[] = {{centred, 0.4, 0.6}, {right, 0.7, 1.0}, {linked, 0.0, 0.45}};
    for (const auto& line : lines) {
        // Draws the note with the renderer itself, because the right alignment in the markup
        // doesn't yet prove that the words land there.
        CKXNoteRenderer renderer(line.note, &m_project);
        const wxImage drawn = renderer.RenderToImage(1.0);
        ASSERT_TRUE(drawn.IsOk());
        const auto [first, last] = InkColumns(drawn);
        // A first column of -1 means that nothing was drawn, and the share worked out from it
        // would mean nothing.
        ASSERT_GE(first, 0) << line.note->GetHtmlText();
        // For example, ink from column 100 to column 299 of a picture 400 wide has its middle at
        // 199.5, a share of 0.499, which passes as centred.
        const double middle = (first + last) / 2.0 / drawn.GetWidth();
        EXPECT_TRUE(middle > line.low && middle < line.high)
            << middle << " of " << drawn.GetWidth() << " for " << line.note->GetHtmlText();
    }

    // Round corners, the red outline, and each table cell's blue borders.
    CKXNote* rounded = nullptr;
    for (CKXControl* control : steps->GetControls())
        if (auto* note = dynamic_cast<CKXNote*>(control); note && note->GetShapeType() == kxSHAPE_ROUNDED_RECTANGLE)
            rounded = note;
    ASSERT_NE(rounded, nullptr);
    EXPECT_GT(rounded->GetAdjust(0), 0.3);
    ASSERT_NE(SolidLine(rounded), nullptr);
    EXPECT_EQ(SolidLine(rounded)->GetColour(), 0xFFFF0000u);
    EXPECT_GE(SolidLine(rounded)->GetWidth(), 3);
    // Each cell is a note of its own and carries the border itself, so all four are checked for
    // the blue line.
    for (const char* cell : {">Key<", ">Action<", ">F1<", ">Help<"}) {
        CKXNote* note = NoteWith(steps, cell);
        ASSERT_NE(note, nullptr) << cell;
        ASSERT_NE(SolidLine(note), nullptr) << cell;
        EXPECT_EQ(SolidLine(note)->GetColour(), 0xFF0000FFu) << cell;
        EXPECT_GE(SolidLine(note)->GetWidth(), 4) << cell;
    }
}

// Each writer names its instance. The expected body face differs because one deck is expected in
// Calibri and the other in Arial. The lambda fits the three-argument converter to the one-argument
// make.
INSTANTIATE_TEST_SUITE_P(
    Writers, PptFeatureImport,
    ::testing::Values(FeatureDeck{"pptxgenjs", WriteWithPptxgenjs, "Calibri"},
                      FeatureDeck{"LibreOffice",
                                  [](const fs::path& dir) {
                                      return ConvertWithLibreOffice(dir, fs::path(PPT_FIXTURES_DIR) / "features.fodp", "pptx");
                                  },
                                  "Arial"}),
    [](const ::testing::TestParamInfo<FeatureDeck>& info) { return std::string(info.param.writer); });

namespace {

// The texts of a presentation LibreOffice wrote as a flat file, each with the outline its shape
// has there ("none" or the stroke colour).
std::vector<std::pair<wxString, wxString>> ShapeTextsAndOutlines(const fs::path& fodp)
{
    std::vector<std::pair<wxString, wxString>> out;
    wxXmlDocument document;
    // A file that can't be read gives an empty list, which the caller notices because none of its
    // expected words turn up.
    if (!document.Load(P(fodp)))
        return out;
    // Maps a style's name to its outline. Only styles that state draw:stroke get an entry, and
    // shapes whose style has none are reported with "none".
    std::map<wxString, wxString> strokes;
    // Declared as std::function so that it can call itself: styles stand at several depths in a
    // flat file. This walk has to be finished before the shapes are visited, because they look up
    // their outline in the map.
    std::function<void(const wxXmlNode*)> styles = [&](const wxXmlNode* n) {
        for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext()) {
            if (c->GetName() == "style:style")
                for (const wxXmlNode* p = c->GetChildren(); p; p = p->GetNext())
                    if (p->GetName() == "style:graphic-properties" && p->HasAttribute("draw:stroke"))
                        strokes[c->GetAttribute("style:name")] = p->GetAttribute("draw:stroke") == "none"
                                                                     ? wxString("none")
                                                                     : p->GetAttribute("svg:stroke-color", "solid");
            styles(c);
        }
    };
    styles(document.GetRoot());
    // Puts together the text below a node, with a line break after each paragraph, so that the
    // caller can look at where each paragraph ends.
    std::function<wxString(const wxXmlNode*)> text = [&](const wxXmlNode* n) {
        wxString all;
        for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext())
            all += c->GetType() == wxXML_TEXT_NODE ? c->GetContent() : text(c) + (c->GetName() == "text:p" ? "\n" : "");
        return all;
    };
    std::function<void(const wxXmlNode*)> shapes = [&](const wxXmlNode* n) {
        for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext()) {
            if (c->GetName() == "draw:custom-shape" || (c->GetName() == "draw:frame" && c->HasAttribute("draw:style-name"))) {
                // Shapes with nothing but blanks are left out, as they have no words to be
                // recognised by.
                const wxString words = text(c);
                if (!words.Strip(wxString::both).empty())
                    out.emplace_back(words, strokes.count(c->GetAttribute("draw:style-name"))
                                                ? strokes[c->GetAttribute("draw:style-name")]
                                                : wxString("none"));
                // A shape's children aren't visited again, since its text already includes theirs
                // and a nested frame would be listed twice.
                continue;
            }
            shapes(c);
        }
    };
    shapes(document.GetRoot());
    return out;
}

} // namespace

// A deck imported and exported again to PowerPoint, as LibreOffice opens the output: the text
// boxes have no outline and their paragraphs end where the deck's do.
TEST_F(PptImportTest, AnImportedDeckExportedAgainKeepsItsTextBoxesPlain)
{
    const fs::path deck = WriteWithPptxgenjs(m_dir.Path());
    ASSERT_FALSE(deck.empty());
    {
        // Only the second slide, "Steps", is imported. The block ends the context before the
        // export, so the generator works from the project alone.
        KXPptImportContext context(nullptr);
        ASSERT_TRUE(kxOpenPresentation(context, P(deck))) << context.errorText;
        ASSERT_EQ(kxImportPptSlides(context, &m_project, {1}, true, 0, false), kxPPT_IMPORT_DONE);
    }
    const fs::path pptx = m_dir.Path() / "again.pptx";
    wxJSONValue options;
    options["output_file"] = P(pptx);
    options["add_slide_name"] = false;
    CKXPptGenerator generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();
    // The flat form is a single XML file, so the result can be read without unpacking it.
    const fs::path fodp = ConvertWithLibreOffice(m_dir.Path(), pptx, "fodp");
    ASSERT_FALSE(fodp.empty());

    const auto shapes = ShapeTextsAndOutlines(fodp);
    std::set<std::string> seen;
    for (const auto& [text, outline] : shapes)
        for (const char* word : {"Open the File menu", "Choose New", "Centred title", "Right words", "Keep it short"})
            if (text.Contains(word)) {
                // A set, so a word that turns up in two shapes counts once. The final count of
                // five is what makes the checks in this loop count: without it an export with no
                // text at all would pass.
                seen.insert(word);
                EXPECT_EQ(outline.utf8_string(), "none") << word;
                // A no-break space left at the end of a paragraph would be text the deck doesn't
                // have. Each paragraph is looked at alone, as only its last character matters.
                for (const wxString& line : wxSplit(text, '\n'))
                    EXPECT_FALSE(line.EndsWith(wxString(wxUniChar(0xA0)))) << "\"" << line << "\" in " << word;
            }
    EXPECT_EQ(seen.size(), 5u);
}
namespace {

// The lines of text LibreOffice draws for a document, each with its runs of blanks made one.
std::vector<std::string> DrawnLines(const fs::path& dir, const fs::path& document)
{
    // Goes through PDF because this is about what a reader sees: list numbers are produced in
    // drawing and aren't in the text of the document itself.
    const fs::path pdf = ConvertWithLibreOffice(dir, document, "pdf");
    const fs::path text = dir / (document.stem().string() + ".txt");
    std::vector<std::string> lines;
    // The conversion is checked first, so the tool isn't started without a file. Either failure
    // gives an empty list, and the searches for expected lines then fail.
    if (pdf.empty() || !kxtest::RunTool({"/usr/bin/pdftotext", "-layout", pdf.string(), text.string()},
                                        std::chrono::seconds(60)))
        return lines;
    std::ifstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A page begins with a form feed.
        std::string folded;
        // Drops blanks at the start and joins runs of them, because the layout mode pads lines to
        // imitate the page: "   a)   Choose New" becomes "a) Choose New".
        for (const char c : line)
            if (c != '\f' && (c != ' ' || (!folded.empty() && folded.back() != ' ')))
                folded += c;
        while (!folded.empty() && folded.back() == ' ')
            folded.pop_back();
        if (!folded.empty())
            lines.push_back(folded);
    }
    return lines;
}

// Compares the start of a line only: the layout mode may put the words of a neighbouring box on
// the same line, after the list's own.
bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
}

} // namespace

// Each deck, imported and exported to PowerPoint again, as LibreOffice draws both: the numbered list keeps its levels and its "a)" numbers, and the link covers its word
// alone, not the space before it nor the words after it.
TEST_P(PptFeatureImport, ADeckExportedAgainShowsItsListAndLinkAsTheDeckDoes)
{
    const fs::path deck = GetParam().make(m_dir.Path());
    ASSERT_FALSE(deck.empty()) << GetParam().writer << " wrote no deck";
    {
        KXPptImportContext context(nullptr);
        ASSERT_TRUE(kxOpenPresentation(context, P(deck))) << context.errorText;
        ASSERT_EQ(kxImportPptSlides(context, &m_project, {0, 1}, true, 0, false), kxPPT_IMPORT_DONE);
    }
    // The export and the drawing of the original get a folder each, so that the files LibreOffice
    // names after their sources, and its profiles, stay apart.
    const fs::path out = m_dir.Path() / "out";
    fs::create_directories(out);
    const fs::path pptx = out / "again.pptx";
    wxJSONValue options;
    options["output_file"] = P(pptx);
    options["add_slide_name"] = false;
    CKXPptGenerator generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();

    const fs::path drawn = m_dir.Path() / "drawn";
    fs::create_directories(drawn);
    const std::vector<std::string> original = DrawnLines(drawn, deck);
    const std::vector<std::string> again = DrawnLines(out, pptx);
    const auto shown = [](const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        return all;
    };
    // The deck itself is held to the same lines as the export, so a failure shows whether the
    // writer's deck or the round trip lost the numbering.
    for (const char* line : {"1. Open the File menu", "a) Choose New", "b) Choose a template", "2. Save the file"}) {
        EXPECT_TRUE(HasLineStartingWith(original, line)) << line << " in the deck:\n" << shown(original);
        EXPECT_TRUE(HasLineStartingWith(again, line)) << line << " in the export:\n" << shown(again);
    }

    // The link as LibreOffice reads it out of the export.
    const fs::path flat = ConvertWithLibreOffice(out, pptx, "fodp");
    ASSERT_FALSE(flat.empty());
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(P(flat)));
    // No line breaks or trimming here: a blank caught up in the link has to show in the
    // comparison.
    std::function<wxString(const wxXmlNode*)> text = [&](const wxXmlNode* n) {
        wxString all;
        for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext())
            all += c->GetType() == wxXML_TEXT_NODE ? c->GetContent() : text(c);
        return all;
    };
    std::vector<wxString> linked;
    std::function<void(const wxXmlNode*)> walk = [&](const wxXmlNode* n) {
        for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext()) {
            if (c->GetName() == "text:a" && c->GetAttribute("xlink:href") == "https://example.com/guide")
                linked.push_back(text(c));
            walk(c);
        }
    };
    walk(document.GetRoot());
    // Comparing the whole list also catches a link that was split in two or given twice, not just
    // one that covers too much.
    EXPECT_EQ(linked, std::vector<wxString>{"guide"});
}

// A table whose header cell LibreOffice merged across its three columns: the header is one
// note as wide as the table, with its word, and no empty notes stand where the merged cells were.
TEST_F(PptImportTest, AMergedTableCellIsOneNoteWithItsText)
{
    // The file is written anew by LibreOffice for this test, so the merge is stored in the way
    // that program stores it in a .pptx.
    const fs::path deck = ConvertWithLibreOffice(m_dir.Path(), fs::path(PPT_FIXTURES_DIR) / "merged.fodp", "pptx");
    ASSERT_FALSE(deck.empty());
    std::vector<CKXSlide*> slides;
    KXPptImportContext context(nullptr);
    ASSERT_TRUE(kxOpenPresentation(context, P(deck))) << context.errorText;
    context.slides = &slides;
    ASSERT_EQ(kxImportPptSlides(context, &m_project, {0}, true, 0, false), kxPPT_IMPORT_DONE);
    ASSERT_EQ(slides.size(), 1u);
    std::vector<CKXNote*> cells;
    for (CKXControl* control : slides[0]->GetControls())
        if (auto* note = dynamic_cast<CKXNote*>(control))
            cells.push_back(note);
    // One header and two rows of three cells. An empty note for each of the two cells the header
    // swallowed would make it nine.
    ASSERT_EQ(cells.size(), 7u) << "the header and the six cells below it";
    CKXNote* header = NoteWith(slides[0], "Shortcuts");
    CKXNote* key = NoteWith(slides[0], ">Key<");
    CKXNote* menu = NoteWith(slides[0], ">Menu<");
    ASSERT_TRUE(header && key && menu);
    EXPECT_EQ(header->GetRect().GetLeft(), key->GetRect().GetLeft());
    // The right edges may differ by a pixel, since the width of the merged cell and those of the
    // single columns are rounded separately.
    EXPECT_NEAR(header->GetRect().GetRight(), menu->GetRect().GetRight(), 1);
    // The header has to end above the row below it, so that a merge across columns hasn't also
    // stretched it downwards.
    EXPECT_LE(header->GetRect().GetBottom(), key->GetRect().GetTop());
}
