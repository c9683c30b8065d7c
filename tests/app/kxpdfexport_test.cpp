// Export > PDF Document in a real project window on a real X server: the menu entry picked
// with the keyboard, the dialog's first showing, OK clicked with the pointer, the handout
// read back with pdfinfo and pdftotext; the checks that keep the dialog open, Cancel, and the
// password kept out of every store.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "export/documents/kxexportpdfdialog.h"
#include "export/documents/kxpdfexportentry.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonvalue.h"
#include "tests/app/projectwindowtest.h"
#include "tests/platform/pdf/pdftesttools.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "widgets/kxprogressdialog.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::Named;
using kxtest::P;

// Each test saves a project under the temporary folder, opens it in the window, and queues steps
// in a UiScript that PickFromMenu plays until its closing condition holds. The steps run while the
// dialog is modal, so they look it up afresh and carry what they saw out through captured locals,
// which are checked once the menu call returns. m_ui supplies the answers to message boxes and
// records their texts, so answers have to be set before the pick. Results are then read from disk,
// from the project's stored parameters and from the global configuration.
class PdfExportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        // The hooks are reached through a free function and outlive the fixture, so they go back
        // to their defaults before the next test.
        kxPdfExportHooks() = KXPdfExportHooks();
        // A stock of No answers for questions that may come up while the base class tears the
        // window down; it has to be filled before that call.
        m_ui->answers.assign(8, wxNO);
        ShownProjectWindowTest::TearDown();
    }

    // A saved project of three named slides.
    fs::path MakeProject(const std::string& file, int width, int height)
    {
        const fs::path path = m_dir / file;
        CKXProject project;
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a method returning
        // a path cannot do. The title "Guide" turns up again in the handout's document
        // information.
        EXPECT_EQ(project.Create(P(path), true, "Guide", wxString()), 0);
        project.SetSize(width, height);
        for (const char* name : {"Open the file", "Pick a colour", "Save the work"}) {
            auto* slide = new CKXSlide();
            slide->SetName(name);
            project.AddSlide(slide);
        }
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    // Null while no such dialog is showing, which the closing conditions use as their sign that it
    // has gone.
    static CKXExportPdfDialog* Dialog() { return Modal<CKXExportPdfDialog>(); }
    // Handed to Settled as a function and so polled before the dialog exists; it must answer null
    // then, not fail.
    static wxWindow* Ok()
    {
        CKXExportPdfDialog* dialog = Dialog();
        return dialog ? dialog->FindWindow(wxID_OK) : nullptr;
    }
    static bool Running()
    {
        // Hidden windows do not count: wxWidgets may keep a destroyed top-level window in this
        // list until idle time.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<CKXProgressDialog*>(window); progress && progress->IsShown())
                return true;
        return false;
    }
};

} // namespace

TEST_F(PdfExportMenu, ExportPdfDocumentWritesTheHandout)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj", 1024, 768));
    ASSERT_NE(doc, nullptr);
    Idle();
    // The default proposal: a folder named after the project, then PDF, then the project's name
    // with ".pdf".
    const fs::path pdf = m_dir / "guide" / "PDF" / "guide.pdf";

    std::string orientation, output;
    kxtest::UiScript script;
    // The proposal is read before the click, because the dialog is gone once OK is accepted. Both
    // password fields get the same text, otherwise the confirmation check would hold the dialog
    // open.
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        CKXExportPdfDialog* dialog = Dialog();
        orientation = Named<wxChoice>(dialog, "orientation")->GetStringSelection().utf8_string();
        output = Named<wxFilePickerCtrl>(dialog, "outputfile")->GetPath().utf8_string();
        Named<wxTextCtrl>(dialog, "password")->SetValue("pw 1");
        Named<wxTextCtrl>(dialog, "confirmpassword")->SetValue("pw 1");
        s.Click(Ok());
    });
    m_ui->answers = {wxNO}; // not viewing the result
    // The dialog closes before the export ends, so the condition also waits for the progress
    // window. The macro is needed because a fatal failure inside PickFromMenu returns only from
    // there.
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "PDF Document", script, [&] { return !Dialog() && !Running(); }));
    EXPECT_EQ(orientation, "Landscape");
    EXPECT_EQ(output, pdf.string());
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(pdftest::Info(pdf).empty()) << "locked without the password";
    const auto info = pdftest::Info(pdf, "pw 1");
    EXPECT_EQ(info.at("Title"), "Guide");
    EXPECT_EQ(info.at("Creator"), "Pellora 4.1.0");
    // A4 on its side: 297 mm x 72 / 25.4 = 841.89 points and 210 mm gives 595.276. Only the start
    // is compared, as pdfinfo may add the paper's name after the size.
    EXPECT_EQ(info.at("Page size").find("841.89 x 595.276"), 0u) << info.at("Page size");
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_TRUE(m_ui->messages.back().text.StartsWith("Exported successfully.\n")) << m_ui->messages.back().text;
    EXPECT_EQ(m_ui->messages.back().caption, "Export To PDF");

    // The handout lists the slides in order; nothing kept the password.
    const std::string text = pdftest::Run({"pdftotext", "-upw", "pw 1", pdf.string(), "-"});
    const size_t first = text.find("Open the file");
    const size_t second = text.find("Pick a colour");
    const size_t third = text.find("Save the work");
    // One check for a missing name is enough: with third found, a missing first or second is npos,
    // the largest size_t, and fails one of the comparisons below.
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue("export.pdf.params");
    // Checked first, since a record that was never stored would also have no password member.
    ASSERT_TRUE(stored.IsObject());
    EXPECT_FALSE(stored.HasMember("password"));
    EXPECT_FALSE(KXConfig::Get()->GetJSONValue("export.pdf.params").HasMember("password"));
    EXPECT_TRUE(stored == KXConfig::Get()->GetJSONValue("export.pdf.params"));
    // The export stores its parameters in the open project, which leaves that project with unsaved
    // changes.
    EXPECT_TRUE(doc->GetProject()->IsModified());
}

TEST_F(PdfExportMenu, ChecksKeepTheDialogOpenAndCancelWritesNothing)
{
    // Taller than wide, so the dialog should propose Portrait, where the 1024 x 768 project gave
    // Landscape.
    CKestrixDoc* doc = Open(MakeProject("tall.lwproj", 600, 800));
    ASSERT_NE(doc, nullptr);
    Idle();
    std::string orientation, corrected;
    const auto picker = [] { return Named<wxFilePickerCtrl>(Dialog(), "outputfile"); };
    const auto text = [](const char* name) { return Named<wxTextCtrl>(Dialog(), name); };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        orientation = Named<wxChoice>(Dialog(), "orientation")->GetStringSelection().utf8_string();
        // The trailing slash makes this a folder with no file name, which the first check refuses.
        picker()->SetPath(P(m_dir / "out") + "/");
        s.Click(Ok());
    });
    // A relative name lands beside the project and gets ".pdf"; mismatched passwords stop.
    script.Then([&] { return m_ui->messages.size() == 1; }, [&](kxtest::UiScript& s) {
        picker()->SetPath("notes.txt");
        // The confirmation field is still empty, so the two differ.
        text("password")->SetValue("one");
        s.Click(Ok());
    });
    // Each refused OK adds one message, so the message count tells a step that the previous click
    // has been dealt with.
    script.Then([&] { return m_ui->messages.size() == 2; }, [&](kxtest::UiScript& s) {
        // The dialog has written the full path back into the picker: the extension is appended,
        // not exchanged, so "notes.txt" becomes "notes.txt.pdf".
        corrected = picker()->GetPath().utf8_string();
        // Equal texts in both fields get past the confirmation check, so the line break itself is
        // what is refused.
        text("password")->SetValue("line\nbreak");
        text("confirmpassword")->SetValue("line\nbreak");
        s.Click(Ok());
    });
    script.Then([&] { return m_ui->messages.size() == 3; },
                [&](kxtest::UiScript& s) { s.Click(Dialog()->FindWindow(wxID_CANCEL)); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "PDF Document", script, [&] { return !Dialog(); }));

    EXPECT_EQ(orientation, "Portrait");
    EXPECT_EQ(corrected, (m_dir / "notes.txt.pdf").string());
    std::vector<std::string> texts;
    for (const auto& message : m_ui->messages)
        texts.push_back(message.text.utf8_string());
    EXPECT_EQ(texts, (std::vector<std::string>{"Please specify output file!", "Confirm password does not match",
                                               "The password must not contain control characters."}));
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages[0].caption, "Export To Adobe PDF");
    EXPECT_FALSE(fs::exists(m_dir / "notes.txt.pdf"));
    // The default output folder is not made either when the dialog is cancelled.
    EXPECT_FALSE(fs::exists(m_dir / "tall"));
    EXPECT_FALSE(doc->GetProject()->GetConfigsTable()->GetJSONValue("export.pdf.params").IsObject())
        << "nothing stored without OK";
}

// A folder that cannot be made is the run's to report: the dialog takes the choice and stores it.
TEST_F(PdfExportMenu, AnOutputBelowAFileIsStoredAndTheRunSaysWhy)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj", 1024, 768));
    ASSERT_NE(doc, nullptr);
    Idle();
    // The temporary stream closes at the end of the statement, leaving a plain file where the
    // output path needs a folder.
    std::ofstream(m_dir / "afile") << "x";
    const fs::path output = m_dir / "afile" / "sub" / "h.pdf";
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Named<wxFilePickerCtrl>(Dialog(), "outputfile")->SetPath(P(output));
        s.Click(Ok());
    });
    m_ui->answers = {wxOK};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "PDF Document", script, [&] { return !Dialog() && !Running(); }));
    // Exactly one message: the failure is reported once and no success follows.
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_NE(m_ui->messages[0].text.Find("Could not create specified file path."), wxNOT_FOUND)
        << m_ui->messages[0].text;
    EXPECT_EQ(doc->GetProject()->GetConfigsTable()->GetJSONValue("export.pdf.params")["output_file"].AsString(),
              P(output));
    EXPECT_FALSE(fs::exists(m_dir / "afile" / "sub"));
}

TEST_F(PdfExportMenu, StopInTheProgressWindowKeepsTheEarlierFile)
{
    const fs::path path = m_dir / "long.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(P(path), true, "Long", wxString()), 0);
        project.SetSize(1024, 768);
        // Enough slides to keep the export running until the second step can click Stop.
        for (int i = 0; i < 200; ++i)
            project.AddSlide(new CKXSlide());
        ASSERT_EQ(project.Save(), 0);
    }
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path pdf = m_dir / "long" / "PDF" / "long.pdf";
    // An ofstream does not create folders, so this comes before the earlier file is written.
    fs::create_directories(pdf.parent_path());
    std::ofstream(pdf) << "earlier";

    // The return type is spelled out because the two returns, a wxWindow pointer and nullptr,
    // would not deduce to one type.
    const auto stop = []() -> wxWindow* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<CKXProgressDialog*>(window); progress && progress->IsShown())
                return progress->FindWindow(wxID_CANCEL);
        return nullptr;
    };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) { s.Click(Ok()); });
    // Waits for the progress window's own Cancel button, which exists only after the dialog's OK
    // and the replace question.
    script.Then(kxtest::UiScript::Settled(stop), [&](kxtest::UiScript& s) { s.Click(stop()); });
    m_ui->answers = {wxYES}; // replace the earlier file
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "PDF Document", script, [&] { return !Dialog() && !Running(); }));
    ASSERT_EQ(m_ui->messages.size(), 1u) << "only the question before; nothing after the stop";
    EXPECT_TRUE(m_ui->messages[0].text.EndsWith("already exists.\nDo you want to replace it?"));
    EXPECT_EQ(kxtest::ReadBytes(pdf), "earlier");
    // The whole folder is listed, so a leftover under any name would show.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(pdf.parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"long.pdf"}) << "no temporary file either";
}
