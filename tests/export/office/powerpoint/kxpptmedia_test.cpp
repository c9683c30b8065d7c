// Sounds and films of a project as media the presentation embeds: each resource converted
// once per file kind and shared by its media shapes, no file left beside the presentation,
// sounds that cover nothing, what a failed conversion asks and leaves behind, and the media
// files travelling in the SCORM package.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "document/kxdocumentui.h"
#include "export/office/powerpoint/kxpptgenerator.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "platform/office/presentation/kxpresentationdata.h"
#include "tests/document/doctestutil.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/export/html5/scormvalidate.h"
#include "tests/export/html5/zipentries.h"
#include "tests/media/mediatestutil.h"

namespace {

using namespace kxdoctest;

class PptMedia : public DocumentExportTest
{
protected:
    void SetUp() override
    {
        DocumentExportTest::SetUp();
        auto ui = std::make_unique<kxtest::ScriptedUI>();
        m_ui = ui.get();
        kxSetDocumentUI(std::move(ui));
        m_project.SetSize(400, 300);
    }
    void TearDown() override
    {
        kxSetDocumentUI(nullptr);
        DocumentExportTest::TearDown();
    }
    CKXResourceItemInfo* AddSound(const std::string& file, bool broken = false)
    {
        const fs::path path = m_dir / file;
        if (broken) {
            std::ofstream(path) << "not a sound";
        } else {
            EXPECT_TRUE(mediatest::MakeMedia(
                {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=0.8", "-ac", "1"}, path));
        }
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        item->SetFormat("wav");
        item->SetDuration(800);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, Wx(path), false));
        return item;
    }
    void AddAudio(CKXSlide* slide, CKXResourceItemInfo* sound, const wxRect& rect)
    {
        auto* audio = new CKXControlAudio;
        audio->SetResource(sound);
        audio->SetRect(rect);
        audio->SetStartTime(0);
        ASSERT_GE(slide->AddTopLevelControl(audio), 0);
    }
    int Export(CKXPptGenerator& generator, bool scorm = false)
    {
        wxJSONValue options;
        options["output_file"] = Wx(m_out / "deck.pptx");
        options["add_slide_name"] = false;
        if (scorm) {
            options["generate_scorm"] = true;
            options["scorm_options"]["scorm_version"] = 1;
        }
        generator.SetOptions(options);
        return generator.Generate();
    }
    kxtest::ScriptedUI* m_ui = nullptr;
};

} // namespace

TEST_F(PptMedia, TwoAudioObjectsShareOneConvertedSound)
{
    CKXResourceItemInfo* sound = AddSound("beep.wav");
    CKXSlide* slide = AddSlide(0xFFFFFF);
    AddAudio(slide, sound, wxRect(10, 10, 40, 40));
    AddAudio(slide, sound, wxRect(100, 10, 40, 40));
    CKXPptGenerator generator(&m_project);
    ASSERT_EQ(Export(generator, true), 0) << generator.GetLastError();

    const std::string mp3 = "audio_id_" + std::to_string(sound->GetId()) + ".mp3";
    // The presentation embeds the sound: no file of it stays beside the output.
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"SCORM_PACKAGE", "deck.pptx"}));
    ASSERT_EQ(generator.GetExtraFiles().size(), 1u);
    EXPECT_FALSE(fs::exists(generator.GetExtraFiles()[0].utf8_string()));
    bool packed = false;
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(m_out / "SCORM_PACKAGE" / "deck.zip")))
        if (name == mp3) {
            std::ofstream(m_dir / mp3, std::ios::binary) << bytes;
            packed = true;
        }
    EXPECT_TRUE(packed);
    const auto streams = mediatest::ProbeStreams(m_dir / mp3);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "mp3");
    EXPECT_EQ(streams[0].at("sample_rate"), "44100");
    EXPECT_EQ(streams[0].at("channels"), "2");

    kxppt::Presentation deck;
    wxString error;
    ASSERT_TRUE(kxppt::ReadPackage(deck, Wx(m_out / "deck.pptx"), error)) << error;
    const kxppt::Slide& written = *deck.slides.at(1);
    ASSERT_EQ(written.shapes.size(), 2u);
    for (const auto& shape : written.shapes) {
        EXPECT_EQ(shape->type, kxppt::Media);
        // A sound shows a loudspeaker while it does not play, dark on an opaque white ground.
        ASSERT_GE(shape->blob, 0);
        const kxppt::Blob& poster = deck.blobs.at(size_t(shape->blob));
        ASSERT_TRUE(poster.bytes);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxMemoryInputStream in(poster.bytes->data(), poster.bytes->size());
        wxImage picture(in, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(picture.IsOk());
        int dark = 0, clear = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x) {
                clear += picture.HasAlpha() && picture.IsTransparent(x, y);
                dark += picture.GetRed(x, y) < 128;
            }
        const int all = picture.GetWidth() * picture.GetHeight();
        EXPECT_GT(dark, all / 10) << "the loudspeaker";
        EXPECT_LT(dark, all / 2) << "white around it";
        EXPECT_EQ(picture.GetRed(0, 0), 255);
        EXPECT_EQ(clear, 0);
    }
    // Each plays with the slide.
    int plays = 0;
    for (const auto& effect : written.effects)
        plays += effect.effectId == 83;
    EXPECT_EQ(plays, 2);

    EXPECT_EQ(kxtest::ValidateScormManifest(m_out / "SCORM_PACKAGE" / "deck.zip", m_dir / "unpacked",
                                            "imscp_rootv1p1p2.xsd"),
              "");
    EXPECT_TRUE(m_ui->messages.empty());
}

// The parts of a question bring their sounds as objects of their own do: a button in it plays
// its sound on a click, a note in it shows the sound's icon beside it.
TEST_F(PptMedia, PartsOfAQuestionKeepTheirSounds)
{
    CKXResourceItemInfo* sound = AddSound("beep.wav");
    CKXSlide* slide = AddSlide(0xFFFFFF);
    auto* question = new CKXQuestionControl;
    auto* button = new CKXButton;
    button->SetRect(wxRect(10, 10, 80, 30));
    button->SetResource(sound);
    ASSERT_GE(question->AddChildControl(button, -1), 0);
    CKXNote* note = MakeFilledNote(kxSHAPE_RECTANGLE, wxRect(10, 60, 80, 30), kxNOTE_SHAPE);
    note->SetResource(sound);
    ASSERT_GE(question->AddChildControl(note, -1), 0);
    ASSERT_GE(slide->AddTopLevelControl(question), 0);
    CKXPptGenerator generator(&m_project);
    ASSERT_EQ(Export(generator), 0) << generator.GetLastError();

    kxppt::Presentation deck;
    wxString error;
    ASSERT_TRUE(kxppt::ReadPackage(deck, Wx(m_out / "deck.pptx"), error)) << error;
    const kxppt::Slide& written = *deck.slides.at(1);
    const kxppt::Shape* group = nullptr;
    int icons = 0;
    for (const auto& shape : written.shapes) {
        if (shape->type == kxppt::Group)
            group = shape.get();
        icons += shape->type == kxppt::Media;
    }
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.size(), 2u);
    const int clickSound = group->children[0]->clickSound;
    ASSERT_GE(clickSound, 0) << "the button's sound plays on a click";
    EXPECT_EQ(deck.blobs.at(size_t(clickSound)).extension, "wav");
    EXPECT_LT(group->children[1]->clickSound, 0);
    EXPECT_EQ(icons, 1) << "the note's sound beside it";
    EXPECT_TRUE(m_ui->messages.empty());
}

TEST_F(PptMedia, AFailedConversionAsksWhetherToGoOn)
{
    CKXResourceItemInfo* broken = AddSound("broken.wav", true);
    CKXResourceItemInfo* sound = AddSound("beep.wav");
    CKXSlide* slide = AddSlide(0xFFFFFF);
    AddAudio(slide, broken, wxRect(10, 10, 40, 40));
    AddAudio(slide, sound, wxRect(100, 10, 40, 40));

    // No: the run stops and leaves neither a presentation nor a partial medium.
    m_ui->answers = {wxNO};
    {
        CKXPptGenerator stopped(&m_project);
        EXPECT_EQ(Export(stopped), 1);
    }
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0].text, "Error while exporting audio. Do you want to continue?");
    EXPECT_EQ(m_ui->messages[0].caption, CKXPptGenerator::GetTitle());
    EXPECT_EQ(Names(m_out), std::vector<std::string>{});

    // Yes: the broken sound is left out and the run goes on with the good one.
    m_ui->answers = {wxYES};
    CKXPptGenerator going(&m_project);
    ASSERT_EQ(Export(going), 0) << going.GetLastError();
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"deck.pptx"}));
    kxppt::Presentation deck;
    wxString error;
    ASSERT_TRUE(kxppt::ReadPackage(deck, Wx(m_out / "deck.pptx"), error)) << error;
    EXPECT_EQ(deck.slides.at(1)->shapes.size(), 1u);
}

// An object drawn as its renderer's picture brings its sound only when the renderer drew
// something: an object too small to draw adds neither a picture nor a sound icon.
TEST_F(PptMedia, AnObjectItsRendererDrawsNothingForBringsNoSound)
{
    CKXResourceItemInfo* sound = AddSound("beep.wav");
    CKXSlide* slide = AddSlide(0xFFFFFF);
    for (const wxRect& rect : {wxRect(10, 10, 80, 30), wxRect(10, 100, 0, 0)}) {
        CKXNote* note = MakeFilledNote(kxSHAPE_RECTANGLE, rect, kxNOTE_SHAPE);
        note->SetResource(sound);
        ASSERT_GE(slide->AddTopLevelControl(note), 0);
    }
    wxJSONValue options;
    options["output_file"] = Wx(m_out / "deck.pptx");
    options["add_slide_name"] = false;
    options["use_native_object"] = false;
    CKXPptGenerator generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();

    kxppt::Presentation deck;
    wxString error;
    ASSERT_TRUE(kxppt::ReadPackage(deck, Wx(m_out / "deck.pptx"), error)) << error;
    std::vector<long> types; // in drawing order; the slide picture is its background
    for (const auto& shape : deck.slides.at(1)->shapes)
        types.push_back(shape->type);
    EXPECT_EQ(types, (std::vector<long>{kxppt::Picture, kxppt::Media}));
    EXPECT_TRUE(m_ui->messages.empty());
}
