// Export > Microsoft PowerPoint in a real project window on a real X server: the menu entry
// picked with the keyboard, the dialog's proposal, OK clicked with the pointer, the run behind
// its progress window, the presentation converted by LibreOffice and its pictures held against
// ImageMagick's best compression; a typed name, a stored record written back, Cancel, and a
// stop that keeps the earlier file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/image.h>
#include <wx/mimetype.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "export/documents/kxdocumentexportentry.h"
#include "export/office/powerpoint/kxexportpptdialog.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "platform/json/jsonreader.h"
#include "tests/app/projectwindowtest.h"
#include "tests/export/html5/zipentries.h"
#include "tests/media/mediatestutil.h"
#include "tests/platform/pdf/pdftesttools.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "widgets/kxprogressdialog.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::Named;
using kxtest::P;

const char* const kParamsKey = "export.powerpoint.params";

class PptExportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        kxDocumentExportHooks() = KXDocumentExportHooks();
        // The desktop's file types again, for a test that took them away.
        wxTheMimeTypesManager->ClearData();
        wxTheMimeTypesManager->Initialize();
        m_ui->answers.assign(8, wxNO);
        ShownProjectWindowTest::TearDown();
    }

    // A saved project of named slides.
    fs::path MakeProject(const std::string& file, int slides, const wxString& description = wxString())
    {
        const fs::path path = m_dir / file;
        CKXProject project;
        EXPECT_EQ(project.Create(P(path), true, "Guide", wxString()), 0);
        project.SetSize(320, 240);
        project.SetDescription(description);
        for (int i = 0; i < slides; ++i) {
            auto* slide = new CKXSlide(&project);
            slide->SetName(wxString::Format("Step %d", i + 1));
            project.AddSlide(slide);
        }
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    // Gives each slide of the open project a screenshot-like background of its own, so that
    // the compression of the exported pictures shows in their size and each slide's picture
    // can be told from the others.
    static void ShowScreenshots(CKXProject* project)
    {
        int shift = 0;
        for (CKXSlide* slide : project->GetSlideList()) {
            wxImage image(320, 240);
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 320; ++x) {
                    const bool text = ((y + shift) / 12) % 2 == 0 && (x * 7 + y * 3) % 11 < 4;
                    image.SetRGB(x, y, text ? 20 : 150 + x % 90, text ? 20 : 120 + (x + y + shift) % 110,
                                 text ? 30 : 230 - y % 70);
                }
            shift += 5;
            auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
            ASSERT_TRUE(project->GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1));
            slide->SetBgImageAndRect(item, wxRect(0, 0, 320, 240));
        }
    }

    // A note with text on the first slide, a question of two answers on the second, a sound
    // on the third and a film on the fourth, each resource made by FFmpeg.
    void AddObjects(CKXProject* project)
    {
        const std::vector<CKXSlide*> slides(project->GetSlideList().begin(), project->GetSlideList().end());
        ASSERT_GE(slides.size(), 4u);
        auto* note = new CKXNote;
        note->SetShapeType(kxSHAPE_ROUNDED_RECTANGLE);
        note->SetRect(wxRect(20, 20, 200, 60));
        note->SetHtmlText("<p>Click the Save button</p>");
        ASSERT_GE(slides[0]->AddTopLevelControl(note), 0);
        auto* question = new CKXQuestionControl;
        for (int i = 0; i < 2; ++i) {
            auto* answer = new CKXNote;
            answer->SetRect(wxRect(20, 40 + 50 * i, 240, 40));
            answer->SetHtmlText(wxString::Format("<p>Answer number %d</p>", i + 1));
            ASSERT_GE(question->AddChildControl(answer, -1), 0);
        }
        ASSERT_GE(slides[1]->AddTopLevelControl(question), 0);
        auto addMedia = [&](int kind, const std::vector<std::string>& args, const std::string& file) {
            const fs::path path = m_dir / file;
            EXPECT_TRUE(mediatest::MakeMedia(args, path));
            auto* item = new CKXResourceItemInfo(kind, 0);
            item->SetFormat(P(path.extension()).Mid(1));
            item->SetDuration(1000);
            EXPECT_TRUE(project->GetResourcesTable()->AddItem(item, P(path), false));
            return item;
        };
        auto* audio = new CKXControlAudio;
        audio->SetResource(addMedia(kxRESOURCE_AUDIO, {"-f", "lavfi", "-i", "sine=frequency=440:duration=1"}, "beep.wav"));
        audio->SetRect(wxRect(10, 10, 32, 32));
        audio->SetStartTime(0);
        ASSERT_GE(slides[2]->AddTopLevelControl(audio), 0);
        auto* video = new CKXControlVideo;
        video->SetResource(addMedia(kxRESOURCE_VIDEO,
                                    {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
                                     "sine=frequency=300:duration=1", "-c:v", "mpeg4", "-c:a", "mp2", "-shortest"},
                                    "clip.mp4"));
        video->SetRect(wxRect(40, 40, 128, 96));
        video->SetStartTime(0);
        ASSERT_GE(slides[3]->AddTopLevelControl(video), 0);
    }

    static CKXExportPptDialog* Dialog() { return Modal<CKXExportPptDialog>(); }
    static wxWindow* Ok() { return Dialog() ? Dialog()->FindWindow(wxID_OK) : nullptr; }
    static wxFilePickerCtrl* Output() { return Named<wxFilePickerCtrl>(Dialog(), "outputfile"); }
    static wxWindow* Stop()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<CKXProgressDialog*>(window); progress && progress->IsShown())
                return progress->FindWindow(wxID_CANCEL);
        return nullptr;
    }
    static bool Running() { return Stop() != nullptr; }
    static std::vector<std::string> Names(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(PptExportMenu, ExportWritesAPresentationLibreOfficeConverts)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj", 5, "First line\nSecond line"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowScreenshots(doc->GetProject()));
    ASSERT_NO_FATAL_FAILURE(AddObjects(doc->GetProject()));
    Idle();
    const fs::path pptx = m_dir / "made" / "for" / "deck.pptx";

    std::string proposed;
    bool descriptionTicked = false;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        proposed = Output()->GetPath().utf8_string();
        descriptionTicked = Named<wxCheckBox>(Dialog(), "slidedescription")->GetValue();
        Output()->SetPath(P(pptx));
        s.Click(Ok());
    });
    m_ui->answers = {wxNO}; // not viewing the result
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("x", "Microsoft PowerPoint", script, [&] { return !Dialog() && !Running(); }));
    EXPECT_EQ(proposed, (m_dir / "guide" / "PowerPoint" / "guide.pptx").string());
    EXPECT_TRUE(descriptionTicked);
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().text, "Exported successfully.\nWould you like to view the output now?");
    EXPECT_EQ(m_ui->messages.back().caption, "Export To Microsoft PowerPoint");
    ASSERT_TRUE(fs::exists(pptx)) << "the missing folders were made";
    // The sound and the film are converted into the presentation, which embeds them: nothing but
    // the presentation is left beside it.
    EXPECT_EQ(Names(pptx.parent_path()), (std::vector<std::string>{"deck.pptx"}));
    const fs::path embedded = m_dir / "embedded.wmv";
    for (const auto& [name, bytes] : kxtest::ZipEntries(P(pptx)))
        if (name.rfind("ppt/media/", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".wmv")
            std::ofstream(embedded, std::ios::binary) << bytes;
    const auto film = mediatest::ProbeStreams(embedded);
    ASSERT_EQ(film.size(), 2u);
    EXPECT_EQ(film[0].at("codec_name"), "msmpeg4v2");
    EXPECT_EQ(film[1].at("codec_name"), "wmav2");

    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue(kParamsKey);
    EXPECT_EQ(stored.GetMemberNames().size(), 16u);
    EXPECT_TRUE(stored == KXConfig::Get()->GetJSONValue(kParamsKey));

    // The information slide and one slide per project slide, each page with its text.
    const fs::path out = m_dir / "converted";
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pdf", "--outdir", out.string(),
                                  pptx.string()});
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(180));
    ASSERT_TRUE(status.has_value()) << "the conversion did not end in time";
    EXPECT_EQ(*status, 0);
    ASSERT_TRUE(fs::exists(out / "deck.pdf"));
    EXPECT_EQ(pdftest::Info(out / "deck.pdf").at("Pages"), "6");
    // The layout spreads a line's words over its width as the fonts at hand place them: runs of
    // spaces count as one.
    std::string text = pdftest::Run({"pdftotext", "-layout", (out / "deck.pdf").string(), "-"});
    text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }), text.end());
    for (const char* expected : {"Guide", "Project Name:", "First line", "Second line", "Step 1", "Step 5",
                                 "Click the Save button", "Answer number 1", "Answer number 2"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // Each slide picture, a picture of its own slide, within 5 % of the same pixels at
    // ImageMagick's best compression.
    int pictures = 0;
    std::vector<std::string> seen;
    for (const auto& [name, bytes] : kxtest::ZipEntries(P(pptx))) {
        if (name.rfind("ppt/media/", 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".png")
            continue;
        const fs::path mine = m_dir / ("mine" + std::to_string(pictures + 1) + ".png");
        const fs::path theirs = m_dir / ("theirs" + std::to_string(pictures + 1) + ".png");
        {
            std::ofstream(mine, std::ios::binary) << bytes;
        }
        // Only the slides' own pictures: media shapes show the presentation's stock poster.
        if (wxImage(P(mine), wxBITMAP_TYPE_PNG).GetSize() != wxSize(320, 240))
            continue;
        ++pictures;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), bytes), seen.end()) << name << " repeats a picture";
        seen.push_back(bytes);
        ASSERT_TRUE(kxtest::RunTool({"/usr/bin/convert", mine.string(), "-strip", "-define", "png:compression-level=9",
                                     theirs.string()}));
        const double ratio = double(bytes.size()) / double(fs::file_size(theirs));
        EXPECT_LT(ratio, 1.05) << name << ": " << bytes.size() << " against " << fs::file_size(theirs);
    }
    EXPECT_EQ(pictures, 5);
}

TEST_F(PptExportMenu, ATypedNameLandsBesideTheProjectAndTheRecordIsWrittenBack)
{
    const fs::path path = MakeProject("typed.lwproj", 1);
    {
        // A ratio the Size list does not hold, stored in the project.
        CKXProject project;
        ASSERT_EQ(project.Open(P(path), wxString()), 0);
        wxJSONValue stored;
        stored["img_ratio"] = 75;
        project.GetConfigsTable()->SetJSON(kParamsKey, stored);
        ASSERT_EQ(project.Save(), 0);
    }
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Idle();

    // Cancel first: nothing is stored anywhere.
    kxtest::UiScript cancel;
    cancel.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Output()->SetPath("elsewhere.pptx");
        s.Click(Dialog()->FindWindow(wxID_CANCEL));
    });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft PowerPoint", cancel, [&] { return !Dialog(); }));
    EXPECT_FALSE(KXConfig::Get()->GetJSONValue(kParamsKey).IsObject());
    EXPECT_EQ(doc->GetProject()->GetConfigsTable()->GetJSONValue(kParamsKey).ItemAt("img_ratio").AsInt(), 75);

    std::string shown;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Output()->SetPath("report.txt");
        s.Click(Ok());
    });
    // Viewing the result: the desktop's opener gets the presentation or, when no application
    // takes its type, its folder, as an argument vector.
    std::vector<wxString> opened;
    kxDocumentExportHooks().open = [&opened](const std::vector<wxString>& argv) {
        opened = argv;
        return true;
    };
    m_ui->answers = {wxYES};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft PowerPoint", script, [&] { return !Dialog() && !Running(); }));
    EXPECT_TRUE(fs::exists(m_dir / "report.txt.pptx"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "xdg-open");
    EXPECT_TRUE(opened[1] == P(m_dir / "report.txt.pptx") || opened[1] == P(m_dir.Path())) << opened[1];
    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue(kParamsKey);
    EXPECT_EQ(stored.ItemAt("img_ratio").AsInt(), 100);
    EXPECT_EQ(stored.ItemAt("output_file").AsString(), P(m_dir / "report.txt.pptx"));
    EXPECT_TRUE(doc->GetProject()->IsModified());
}

// Whether or not the desktop knows a program for presentations, the question is the same;
// without one, Yes opens the presentation's folder, and after a SCORM export the package's.
TEST_F(PptExportMenu, WithoutAProgramForPresentationsYesOpensTheFolder)
{
    const fs::path plain = MakeProject("plain.lwproj", 1);
    const fs::path scorm = MakeProject("scorm.lwproj", 1);
    {
        CKXProject project;
        ASSERT_EQ(project.Open(P(scorm), wxString()), 0);
        wxJSONValue stored;
        stored["scorm_options"]["scorm_version"] = 2;
        project.GetConfigsTable()->SetJSON(kParamsKey, stored);
        ASSERT_EQ(project.Save(), 0);
    }
    // A desktop that knows no file types: the table is loaded on its first use, so it is used
    // once before it is emptied.
    const std::unique_ptr<wxFileType> loaded(wxTheMimeTypesManager->GetFileTypeFromExtension("pptx"));
    wxTheMimeTypesManager->ClearData();
    std::vector<wxString> opened;
    kxDocumentExportHooks().open = [&opened](const std::vector<wxString>& argv) {
        opened.push_back(argv.back());
        return true;
    };
    for (const fs::path& project : {plain, scorm}) {
        SCOPED_TRACE(project.string());
        ASSERT_NE(Open(project), nullptr);
        Idle();
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) { s.Click(Ok()); });
        m_ui->messages.clear();
        m_ui->answers = {wxYES};
        ASSERT_NO_FATAL_FAILURE(
            PickFromMenu("x", "Microsoft PowerPoint", script, [&] { return !Dialog() && !Running(); }));
        ASSERT_EQ(m_ui->messages.size(), 1u);
        EXPECT_EQ(m_ui->messages[0].text, "Exported successfully.\nWould you like to view the output now?");
        EXPECT_EQ(m_ui->messages[0].caption, "Export To Microsoft PowerPoint");
    }
    EXPECT_EQ(opened, (std::vector<wxString>{P(m_dir / "plain" / "PowerPoint"),
                                             P(m_dir / "scorm" / "PowerPoint" / "SCORM_PACKAGE")}));
    EXPECT_TRUE(fs::exists(m_dir / "scorm" / "PowerPoint" / "SCORM_PACKAGE" / "scorm.zip"));
}

// Slides showing the same picture share one part of the presentation; the next export proposes
// the project's own default file again, not the folder the last one went to.
TEST_F(PptExportMenu, SlidesOfOnePictureShareItAndTheNextExportProposesTheDefaultAgain)
{
    CKestrixDoc* doc = Open(MakeProject("same.lwproj", 4));
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path pptx = m_dir / "decks" / "same.pptx";
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Output()->SetPath(P(pptx));
        s.Click(Ok());
    });
    m_ui->answers = {wxNO}; // not viewing the result
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft PowerPoint", script, [&] { return !Dialog() && !Running(); }));
    ASSERT_TRUE(fs::exists(pptx));
    std::vector<std::string> media;
    int referring = 0;
    for (const auto& [name, bytes] : kxtest::ZipEntries(P(pptx))) {
        if (name.rfind("ppt/media/", 0) == 0)
            media.push_back(name);
        if (name.rfind("ppt/slides/_rels/", 0) == 0 && bytes.find("../media/image1.png") != std::string::npos)
            ++referring;
    }
    EXPECT_EQ(media, std::vector<std::string>{"ppt/media/image1.png"});
    EXPECT_EQ(referring, 4);

    std::string proposed;
    kxtest::UiScript again;
    again.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        proposed = Output()->GetPath().utf8_string();
        s.Click(Dialog()->FindWindow(wxID_CANCEL));
    });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft PowerPoint", again, [&] { return !Dialog(); }));
    EXPECT_EQ(proposed, (m_dir / "same" / "PowerPoint" / "same.pptx").string());
}

TEST_F(PptExportMenu, StopInTheProgressWindowKeepsTheEarlierFile)
{
    CKestrixDoc* doc = Open(MakeProject("long.lwproj", 200));
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path pptx = m_dir / "long" / "PowerPoint" / "long.pptx";
    fs::create_directories(pptx.parent_path());
    std::ofstream(pptx, std::ios::binary) << "earlier";

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) { s.Click(Ok()); });
    script.Then(kxtest::UiScript::Settled(Stop), [&](kxtest::UiScript& s) { s.Click(Stop()); });
    m_ui->answers = {wxYES}; // replace the earlier file
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft PowerPoint", script, [&] { return !Dialog() && !Running(); }));
    ASSERT_EQ(m_ui->messages.size(), 1u) << "only the question before; nothing after the stop";
    EXPECT_TRUE(m_ui->messages[0].text.EndsWith("already exists.\nDo you want to replace it?"));
    EXPECT_EQ(kxtest::ReadBytes(pptx), "earlier");
    EXPECT_EQ(Names(pptx.parent_path()), std::vector<std::string>{"long.pptx"}) << "no temporary file either";
}
