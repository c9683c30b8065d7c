// Export > HTML SlideShow and Export > Images in a real project window on a real X server:
// the menu entries picked with the keyboard, the dialogs on their first showing and with
// stored options, OK and Cancel clicked with the pointer, the pages opened in headless
// Chromium and the pictures read back. Also Return in every export dialog with OK and Cancel.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "export/documents/kxdocumentexportentry.h"
#include "export/documents/kxexportdocumentdlgs.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/app/projectwindowtest.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/support/wxguienv.h"
#include "widgets/kxprogressdialog.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::Named;
using kxtest::P;

// The dialogs are modal, so a test queues its steps in a UiScript, hands the script to
// PickFromMenu and compares what the steps collected after the dialog has closed. A dialog pointer
// taken inside a step must not be used outside it.
class DocumentExportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        // The hooks are one object shared by the whole process. The images test puts a lambda
        // there that holds a reference to a local vector, which would dangle in later tests if the
        // hooks were not put back to their defaults.
        kxDocumentExportHooks() = KXDocumentExportHooks();
        // The tests leave projects modified, so No answers are queued before the base class tears
        // down, for message boxes that come up meanwhile.
        m_ui->answers.assign(8, wxNO);
        ShownProjectWindowTest::TearDown();
    }

    // A saved project of three coloured slides, 120 x 90.
    fs::path MakeProject(const std::string& file)
    {
        const fs::path path = m_dir / file;
        CKXProject project;
        // EXPECT is used here because ASSERT needs a function returning void, and this one returns
        // the path.
        EXPECT_EQ(project.Create(P(path), true, "Demo", wxString()), 0);
        project.SetSize(120, 90);
        for (int colour : {0x0000FF, 0x00FF00, 0xFF0000}) {
            auto* slide = new CKXSlide();
            slide->SetBgColor(colour);
            slide->SetStoredDuration(500);
            project.AddSlide(slide);
        }
        // The project object ends with this function, so what the window later opens is what Save
        // wrote. The path alone is handed back.
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    template <class T>
    static wxWindow* Ok()
    {
        // The dialog is looked up anew on each call and gives null while none is open. The same
        // function can therefore serve as the condition a step waits for and as the target it
        // clicks.
        T* dialog = Modal<T>();
        return dialog ? dialog->FindWindow(wxID_OK) : nullptr;
    }
    static bool NoProgress()
    {
        // The list of top-level windows holds hidden ones too, so a progress dialog counts only
        // while it is shown. The tests wait for this as well as for the options dialog to go,
        // because the export can still be running once that dialog has closed.
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<CKXProgressDialog*>(window) && window->IsShown())
                return false;
        return true;
    }
    static void Choose(wxWindow* dialog, const char* name, int index)
    {
        auto* choice = Named<wxChoice>(dialog, name);
        // SetSelection sends no event, so the handlers that adjust other controls would not run.
        // The event a user's pick would cause is built and processed here, with the control and
        // the index filled in.
        choice->SetSelection(index);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(chosen);
    }
    static std::string Selected(wxWindow* dialog, const char* name)
    {
        // With nothing selected this gives an empty text, which the test with stored options uses
        // to recognise a size that matches no entry.
        return Named<wxChoice>(dialog, name)->GetStringSelection().utf8_string();
    }
    static wxJSONValue Record(const wxString& text)
    {
        wxJSONValue value;
        wxJSONReader().Parse(text, &value);
        return value;
    }
};

using HTMLDlg = CKXExportHTMLDlg;
using ImagesDlg = CKXExportToImagesDlg;

} // namespace

TEST_F(DocumentExportMenu, ExportHTMLWritesAPageThatChromiumLoadsWithItsPictures)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    std::vector<std::string> shown;
    kxtest::UiScript script;
    // The step waits until the OK button has settled, reads the controls and then clicks. The
    // values are copied to strings because the dialog is gone by the time they are compared.
    script.Then(kxtest::UiScript::Settled(Ok<HTMLDlg>), [&](kxtest::UiScript& s) {
        HTMLDlg* dialog = Modal<HTMLDlg>();
        shown = {Selected(dialog, "sizechoice"), Selected(dialog, "formatchoice"), Selected(dialog, "colordepth"),
                 Selected(dialog, "optlevel"), Selected(dialog, "scorm"),
                 Named<wxCheckBox>(dialog, "navguide")->GetValue() ? "guide" : "no guide",
                 Named<wxDirPickerCtrl>(dialog, "outputdir")->GetPath().utf8_string()};
        s.Click(Ok<HTMLDlg>());
    });
    // The single answer is for the question whether to view the output; No keeps a viewer from
    // being started.
    m_ui->answers = {wxNO};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "HTML SlideShow", script, [&] { return !Modal<HTMLDlg>() && NoProgress(); }));
    // The default folder takes its name from the project file, not from the title: demo.lwproj
    // with the title "Demo" gives demo/HTML beside the file.
    EXPECT_EQ(shown, (std::vector<std::string>{"100%", "PNG", "True Colors (24 bit)", "None", "No", "guide",
                                               (m_dir / "demo" / "HTML").string()}));
    // This has to be an assertion that stops the test, as back() on an empty list is undefined.
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().text, "Exported successfully.\nWould you like to view the output now?");
    EXPECT_EQ(m_ui->messages.back().caption, "Pellora");
    const fs::path page = m_dir / "demo" / "HTML" / "index.html";
    ASSERT_TRUE(fs::exists(page));
    EXPECT_EQ(kxdoctest::Names(page.parent_path() / "images"),
              (std::vector<std::string>{"slide_1.png", "slide_2.png", "slide_3.png"}));
    std::string why;
    const std::string loaded = kxdoctest::LoadPage(page, &why);
    // An empty result means that the page could not be loaded, with the cause in why. The test is
    // then skipped, but the checks of the files above have already counted.
    if (loaded.empty())
        GTEST_SKIP() << why;
    const wxJSONValue result = kxdoctest::Json(loaded);
    // Three slides give three pictures, and each must have been decoded by the browser, not merely
    // be present on disk.
    EXPECT_EQ(result["decoded"].AsInt(), 3) << loaded;
    EXPECT_EQ(result["broken"].Size(), 0) << loaded;
    EXPECT_EQ(result["errors"].Size(), 0) << loaded;
    EXPECT_EQ(result["missing"].Size(), 0) << loaded;
    EXPECT_EQ(result["axe"].Size(), 0) << "critical or serious for assistive technology: " << loaded;
}

TEST_F(DocumentExportMenu, TheHTMLDialogRestoresStoredOptionsAndChecksTheFolder)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    CKXProject* project = doc->GetProject();
    // The project's copy wins over the store's; a stored folder is never restored.
    KXConfig::Get()->GetConfigTable()->SetValue("export.html", R"({"image.ratio": 50, "compact": false})");
    // This record and the store's differ in the ratio, and the format, package id and quality are
    // here alone, so their values in the dialog show which record was read. The folder
    // "/elsewhere" must not appear.
    project->GetConfigsTable()->SetValue(
        "export.html", R"({"image.ratio": 35, "image.format": 17, "image.color_option": 1, "compact": false,
                          "output.location": "/elsewhere", "image.jpeg_quality": 300,
                          "scorm_options": {"scorm_version": 2, "package_id": "P7"}})");

    std::vector<std::string> shown;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok<HTMLDlg>), [&](kxtest::UiScript& s) {
        HTMLDlg* dialog = Modal<HTMLDlg>();
        shown = {Selected(dialog, "sizechoice"), Selected(dialog, "formatchoice"), Selected(dialog, "colordepth"),
                 Named<wxCheckBox>(dialog, "compact")->GetValue() ? "compact" : "not compact",
                 Selected(dialog, "scorm"), Named<wxTextCtrl>(dialog, "scormid")->GetValue().utf8_string(),
                 Named<wxDirPickerCtrl>(dialog, "outputdir")->GetPath().utf8_string(),
                 std::to_string(Named<wxSlider>(dialog, "quality")->GetValue())};
        // PNG with 256 colours, then JPEG: true colour.
        Choose(dialog, "formatchoice", 1);
        // The depth is set without an event, since the handler under test is the one of the format
        // choice. The change to JPEG on the next line has to bring the depth back to true colour
        // by itself.
        Named<wxChoice>(dialog, "colordepth")->SetSelection(1);
        Choose(dialog, "formatchoice", 0);
        shown.push_back(Selected(dialog, "colordepth"));
        Choose(dialog, "scorm", 0);
        // Controls are enabled and disabled through update events that normally come in idle time.
        // They are forced here, for the children too, so that the state after choosing entry 0 can
        // be read at once.
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        shown.push_back(Named<wxTextCtrl>(dialog, "scormversion")->IsEnabled() ? "enabled" : "disabled");
        // A folder of blanks only counts as empty.
        Named<wxDirPickerCtrl>(dialog, "outputdir")->SetPath("   ");
        // This click is refused with a message and the dialog stays open. The next step depends on
        // that: it waits for the first message and then types into the same dialog.
        s.Click(Ok<HTMLDlg>());
    });
    // A folder below a file: the dialog takes it, and the export that cannot make it says so.
    std::ofstream(m_dir / "afile") << "x";
    script.Then([&] { return m_ui->messages.size() == 1; }, [&](kxtest::UiScript& s) {
        Named<wxDirPickerCtrl>(Modal<HTMLDlg>(), "outputdir")->SetPath(P(m_dir / "afile" / "out"));
        s.Click(Ok<HTMLDlg>());
    });
    // One answer is for the message about the empty folder and one for the error of the failed
    // export.
    m_ui->answers = {wxOK, wxOK};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "HTML SlideShow", script, [&] { return !Modal<HTMLDlg>() && NoProgress(); }));
    // Traced from the record: ratio 35 matches no entry and leaves the size blank, format 17 is
    // JPEG, colour option 1 still shows true colour under JPEG, version 2 is SCORM 2004, and
    // quality 300 is limited to 100. The last two values were read after the changes made in the
    // dialog.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "JPEG", "True Colors (24 bit)", "not compact", "SCORM 2004", "P7",
                                               (m_dir / "demo" / "HTML").string(), "100", "True Colors (24 bit)",
                                               "disabled"}));
    ASSERT_EQ(m_ui->messages.size(), 2u);
    EXPECT_EQ(m_ui->messages[0].text, "Please select output location!");
    EXPECT_EQ(m_ui->messages[0].caption, "Export To HTML SlideShow");
    // Just the start is compared, as the rest is the message of the error itself.
    EXPECT_TRUE(m_ui->messages[1].text.StartsWith("Error while exporting!\nError Message: "))
        << m_ui->messages[1].text;
    // The options are stored even though the export failed, so the next showing can start from
    // them.
    EXPECT_EQ(project->GetConfigsTable()->GetJSONValue("export.html")["output.location"].AsString(),
              P(m_dir / "afile" / "out"));

    // A relative folder is the project folder's.
    kxtest::UiScript again;
    again.Then(kxtest::UiScript::Settled(Ok<HTMLDlg>), [&](kxtest::UiScript& s) {
        // The blanks around the name are dropped before it is joined to the project's folder, so "
        // out  " becomes out beside the project file.
        Named<wxDirPickerCtrl>(Modal<HTMLDlg>(), "outputdir")->SetPath("  out  ");
        s.Click(Ok<HTMLDlg>());
    });
    m_ui->answers = {wxNO};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "HTML SlideShow", again, [&] { return !Modal<HTMLDlg>() && NoProgress(); }));
    // The list of messages is never cleared in this test: two from the first run and one from this
    // one.
    ASSERT_EQ(m_ui->messages.size(), 3u);
    const wxJSONValue stored = project->GetConfigsTable()->GetJSONValue("export.html");
    EXPECT_EQ(stored["output.location"].AsString(), P(m_dir / "out"));
    // The blank size was stored as 100. The SCORM choice set to entry 0 in the first run gives
    // version 0 here, replacing the 2 of the original record.
    EXPECT_EQ(stored["image.ratio"].AsInt(), 100) << "no size chosen";
    EXPECT_FALSE(stored["generate_scorm"].AsBool());
    EXPECT_EQ(stored["scorm_options"]["scorm_version"].AsInt(), 0);
    EXPECT_TRUE(stored == KXConfig::Get()->GetJSONValue("export.html"));
    EXPECT_TRUE(project->IsModified());
    // The format JPEG has come back from the stored options without being chosen again. At 100
    // percent the picture has the slide's own size, 120 x 90.
    EXPECT_EQ(kxdoctest::Identify(m_dir / "out" / "images" / "slide_1.jpeg", "%m %wx%h"), "JPEG 120x90");

    // Cancel stores nothing and exports nothing; a record that does not parse gives the
    // first showing's defaults.
    fs::remove_all(m_dir / "out");
    // Both copies are spoiled, because a readable one in the store could still supply options when
    // the project's cannot be parsed.
    project->GetConfigsTable()->SetValue("export.html", "not json");
    KXConfig::Get()->GetConfigTable()->SetValue("export.html", "not json");
    std::string size;
    kxtest::UiScript cancel;
    cancel.Then(kxtest::UiScript::Settled(Ok<HTMLDlg>), [&](kxtest::UiScript& s) {
        size = Selected(Modal<HTMLDlg>(), "sizechoice");
        s.Click(Modal<HTMLDlg>()->FindWindow(wxID_CANCEL));
    });
    // Cancel starts no export, so there is no progress dialog to wait for and no answer to queue.
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "HTML SlideShow", cancel, [&] { return !Modal<HTMLDlg>(); }));
    EXPECT_EQ(size, "100%");
    EXPECT_EQ(project->GetConfigsTable()->GetValue("export.html"), "not json");
    // The earlier runs wrote to other places, so this default folder would exist only if Cancel
    // had exported after all.
    EXPECT_FALSE(fs::exists(m_dir / "demo" / "HTML"));
}

TEST_F(DocumentExportMenu, ExportImagesWritesThePicturesAndAPackageOpensItsFolder)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    CKXProject* project = doc->GetProject();
    std::vector<std::vector<wxString>> opened;
    // The replacement starts no program. It records the command line and returns true, so the test
    // can check both that nothing was opened and what was.
    kxDocumentExportHooks().open = [&opened](const std::vector<wxString>& argv) {
        opened.push_back(argv);
        return true;
    };

    std::vector<std::string> shown;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok<ImagesDlg>), [&](kxtest::UiScript& s) {
        ImagesDlg* dialog = Modal<ImagesDlg>();
        // The order of these names is the order of the four "off" entries expected below.
        for (const char* check : {"closedcaption", "cursorpath", "eventobjects", "activearea"})
            shown.push_back(Named<wxCheckBox>(dialog, check)->GetValue() ? "on" : "off");
        shown.insert(shown.end(), {Selected(dialog, "sizechoice"), Selected(dialog, "formatchoice"),
                                   Selected(dialog, "colordepth"),
                                   std::to_string(Named<wxSlider>(dialog, "quality")->GetValue()),
                                   Selected(dialog, "optlevel"), Selected(dialog, "scorm"),
                                   Named<wxDirPickerCtrl>(dialog, "outputdir")->GetPath().utf8_string()});
        s.Click(Ok<ImagesDlg>());
    });
    m_ui->answers = {wxNO};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Images", script, [&] { return !Modal<ImagesDlg>() && NoProgress(); }));
    EXPECT_EQ(shown, (std::vector<std::string>{"off", "off", "off", "off", "100%", "PNG", "True Colors (24 bit)", "80",
                                               "None", "No", (m_dir / "demo" / "Images").string()}));
    const fs::path images = m_dir / "demo" / "Images";
    EXPECT_EQ(kxdoctest::Names(images), (std::vector<std::string>{"Slide_1.png", "Slide_2.png", "Slide_3.png"}));
    EXPECT_EQ(kxdoctest::Identify(images / "Slide_3.png"), "120x90");
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().caption, "Export To Images");
    EXPECT_TRUE(opened.empty()) << "No opens nothing";

    // The same options again leave the project unmodified; the store is written every time.
    project->SetModified(false);
    KXConfig::Get()->GetConfigTable()->SetValue("export.images", "{}");
    kxtest::UiScript again;
    again.Then(kxtest::UiScript::Settled(Ok<ImagesDlg>), [&](kxtest::UiScript& s) { s.Click(Ok<ImagesDlg>()); });
    m_ui->answers = {wxNO};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Images", again, [&] { return !Modal<ImagesDlg>() && NoProgress(); }));
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(KXConfig::Get()->GetJSONValue("export.images") ==
                project->GetConfigsTable()->GetJSONValue("export.images"));

    // JPEG in greyscale with a package: Yes opens the folder holding the zip.
    kxtest::UiScript scorm;
    scorm.Then(kxtest::UiScript::Settled(Ok<ImagesDlg>), [&](kxtest::UiScript& s) {
        ImagesDlg* dialog = Modal<ImagesDlg>();
        Choose(dialog, "formatchoice", 0);
        Named<wxChoice>(dialog, "colordepth")->SetSelection(1);
        Named<wxChoice>(dialog, "scorm")->SetSelection(1);
        s.Click(Ok<ImagesDlg>());
    });
    m_ui->answers = {wxYES};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Images", scorm, [&] { return !Modal<ImagesDlg>() && NoProgress(); }));
    const wxJSONValue stored = project->GetConfigsTable()->GetJSONValue("export.images");
    // The second depth entry is 256 colours under PNG but greyscale under JPEG, so the stored
    // option is not the index in the list: entry 1 is stored as 2 here.
    EXPECT_EQ(stored["image.color_option"].AsInt(), 2);
    EXPECT_EQ(stored["image.format"].AsInt(), 17);
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(kxdoctest::Identify(images / "Slide_1.jpg", "%m %[colorspace]"), "JPEG Gray");
    EXPECT_TRUE(fs::exists(images / "SCORM_PACKAGE" / "demo.zip"));
    // The count covers all three exports: the two answered with No added nothing. The program gets
    // the folder of the package, not the zip and not the folder of the pictures.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::vector<wxString>{"xdg-open", P(images / "SCORM_PACKAGE")}));
}

namespace {

// The export dialogs with OK and Cancel under a window manager, which gives each the keyboard
// where the dialog puts it, as on a user's desktop.
class ExportDialogKeys : public kxtest::ManagedProjectWindowTest
{
protected:
    void TearDown() override
    {
        m_ui->answers.assign(8, wxNO);
        ManagedProjectWindowTest::TearDown();
    }

    static wxDialog* ModalTitled(const wxString& title)
    {
        // The nine dialogs are looked up by title, so the loop below needs no type for each. Null
        // means that the dialog is not open, which the script also uses to notice that Return has
        // closed it.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->GetTitle() == title)
                return dialog;
        return nullptr;
    }
};

} // namespace

TEST_F(ExportDialogKeys, ReturnAsTheDialogOpensStartsTheExport)
{
    ASSERT_NE(Open(MakeProject("keys.lwproj", "AB")), nullptr);
    struct Case
    {
        const char* menu;
        const char* entry;
        const char* title;
    };
    const Case cases[] = {
        {"x", "Images", "Export To Images"},
        {"x", "Video (AVI, WMV, MPEG4, WebM)", "Export To Video"},
        {"x", "Flash Video (FLV)", "Export To Flash Video"},
        {"x", "HTML SlideShow", "Export To HTML SlideShow"},
        {"x", "PDF Document", "Export To Adobe PDF"},
        {"x", "Microsoft Word", "Export To Microsoft Word"},
        {"x", "Microsoft Excel", "Export To Microsoft Excel"},
        {"x", "Microsoft PowerPoint", "Export To Microsoft PowerPoint"},
        {"l", "Export To XLIFF", "Export To XLIFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        m_ui->answers.assign(4, wxNO);
        // Messages pile up over the cases, so the count taken here marks where this case's own
        // begin.
        const size_t before = m_ui->messages.size();
        bool stayed = false;
        kxtest::UiScript script;
        // Return goes to whichever window has the keyboard, with no control named. The step
        // therefore tests where the dialog puts the focus on opening.
        script.Then(kxtest::UiScript::Settled([&] { return static_cast<wxWindow*>(ModalTitled(c.title)); }),
                    [](kxtest::UiScript& s) { s.Xdotool({"key", "Return"}); });
        // A dialog that Return leaves open is closed, so that the modal loop ends.
        const auto sent = std::make_shared<std::chrono::steady_clock::time_point>();
        // The clock starts at the first poll of this step, after Return was sent; a default time
        // point means not yet started. The start time is held through a shared pointer, so copies
        // of the condition use the same one.
        script.Then(
            [&, sent] {
                if (*sent == std::chrono::steady_clock::time_point())
                    *sent = std::chrono::steady_clock::now();
                return !ModalTitled(c.title) || std::chrono::steady_clock::now() - *sent > std::chrono::seconds(20);
            },
            [&](kxtest::UiScript&) {
                // The condition above is met either by the dialog closing or by 20 seconds
                // passing, and this tells the two apart.
                if (wxDialog* dialog = ModalTitled(c.title)) {
                    stayed = true;
                    dialog->EndModal(wxID_CANCEL);
                }
            });
        ASSERT_NO_FATAL_FAILURE(PickFromMenu(c.menu, c.entry, script, [&] { return !ModalTitled(c.title); }, wxString(),
                                             300000));
        EXPECT_FALSE(stayed) << "Return left the dialog open";
        // An error box fails the case and shows its text, even when the dialog itself has closed.
        for (size_t i = before; i < m_ui->messages.size(); ++i)
            EXPECT_TRUE(m_ui->messages[i].text.StartsWith("Exported successfully")) << m_ui->messages[i].text;
    }
}
