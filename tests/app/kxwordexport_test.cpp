// Export > Microsoft Word in a real project window on a real X server: the menu entry picked with
// the keyboard, the dialog's controls, OK clicked with the pointer, the document converted by
// LibreOffice and read back with pdftotext (its slides, contents, page numbers and the lists of
// a slide's text boxes); the options stored only when they changed, a ".doc" refused, and a
// stop in the progress window that keeps an earlier document.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/stattext.h>
#include <wx/xml/xml.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "export/documents/kxdocumentexportentry.h"
#include "export/office/kxexportworddialog.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonreader.h"
#include "tests/app/projectwindowtest.h"
#include "tests/export/office/officereader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "widgets/kxprogressdialog.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::Named;
using kxtest::P;

class WordExportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        kxDocumentExportHooks() = KXDocumentExportHooks();
        m_ui->answers.assign(8, wxNO);
        ShownProjectWindowTest::TearDown();
    }

    // A saved project of named slides, with a Word record of its own when given.
    fs::path MakeProject(const std::string& file, const std::vector<std::string>& names, const char* record = nullptr,
                         wxSize size = wxSize(320, 240))
    {
        const fs::path path = m_dir / file;
        CKXProject project;
        EXPECT_EQ(project.Create(P(path), true, "Guide", wxString()), 0);
        project.SetSize(size.x, size.y);
        for (const std::string& name : names) {
            auto* slide = new CKXSlide();
            slide->SetName(wxString::FromUTF8(name));
            slide->SetBgColor(0x3060A0);
            project.AddSlide(slide);
        }
        if (record) {
            wxJSONValue value;
            wxJSONReader().Parse(record, &value);
            project.GetConfigsTable()->SetJSON("export.word.params", value);
        }
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    // A note with the text on the project's first slide.
    static void AddNote(CKXProject* project, const wxRect& rect, const wxString& html)
    {
        auto* note = new CKXNote;
        note->SetShapeType(kxSHAPE_RECTANGLE);
        note->SetRect(rect);
        note->SetHtmlText(html);
        ASSERT_GE(project->GetSlideList().front()->AddTopLevelControl(note), 0);
    }

    static CKXExportWordDialog* Dialog() { return Modal<CKXExportWordDialog>(); }
    static wxWindow* Ok()
    {
        CKXExportWordDialog* dialog = Dialog();
        return dialog ? dialog->FindWindow(wxID_OK) : nullptr;
    }
    static bool Running()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<CKXProgressDialog*>(window); progress && progress->IsShown())
                return true;
        return false;
    }
    // A choice picked as the user's click on an entry reports it.
    static void Choose(const char* name, int index)
    {
        auto* choice = Named<wxChoice>(Dialog(), name);
        choice->SetSelection(index);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(chosen);
    }
    static wxFilePickerCtrl* Output() { return Named<wxFilePickerCtrl>(Dialog(), "outputfile"); }
};

} // namespace

TEST_F(WordExportMenu, ExportMicrosoftWordWritesTheSlidesInOrder)
{
    const std::vector<std::string> names = {"Open the file", "Pick a colour", "Save the work"};
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj", names, R"({"desc_pos": 2, "desc_column_width": 35})"));
    ASSERT_NE(doc, nullptr);
    Idle();
    std::vector<wxString> opened;
    kxDocumentExportHooks().open = [&](const std::vector<wxString>& argv) {
        opened = argv;
        return true;
    };

    std::string proposed, width;
    bool hiddenByTop = false, shownByRight = false;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        proposed = Output()->GetPath().utf8_string();
        width = Named<wxChoice>(Dialog(), "descwidth")->GetStringSelection().utf8_string();
        Choose("descpos", 1);
        hiddenByTop = !Named<wxChoice>(Dialog(), "descwidth")->IsShown() &&
                      !Named<wxStaticText>(Dialog(), "descwidthlabel")->IsShown();
        Choose("descpos", 3);
        shownByRight = Named<wxChoice>(Dialog(), "descwidth")->IsShown();
        Choose("descpos", 2);
        Output()->SetPath("report");
        s.Click(Ok());
    });
    m_ui->answers = {wxYES}; // view the result
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Word", script, [&] { return !Dialog() && !Running(); }));

    EXPECT_EQ(proposed, (m_dir / "guide" / "Word" / "guide.docx").string());
    EXPECT_EQ(width, "40%") << "a stored width outside the list keeps the dialog's own";
    EXPECT_TRUE(hiddenByTop);
    EXPECT_TRUE(shownByRight);
    const fs::path docx = m_dir / "report.docx";
    ASSERT_TRUE(fs::exists(docx));
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().text, "Exported successfully.\nWould you like to view the output now?");
    EXPECT_EQ(m_ui->messages.back().caption, "Export To Microsoft Word");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "xdg-open");
    EXPECT_TRUE(opened[1] == P(docx) || opened[1] == P(docx.parent_path())) << opened[1];

    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue("export.word.params");
    EXPECT_EQ(stored.ItemAt("desc_column_width").AsInt(), 40);
    EXPECT_EQ(stored.ItemAt("output_file").AsString(), P(docx));
    EXPECT_TRUE(stored == KXConfig::Get()->GetJSONValue("export.word.params"));
    EXPECT_TRUE(doc->GetProject()->IsModified());

    // LibreOffice opens the document; the slide names come out in order.
    const fs::path pdfDir = m_dir / "pdf";
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pdf", "--outdir", pdfDir.string(),
                                  docx.string()});
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(240));
    ASSERT_TRUE(status.has_value()) << "the conversion did not end in time";
    ASSERT_TRUE(kxtest::RunTool(
        {"/usr/bin/pdftotext", (pdfDir / "report.pdf").string(), (m_dir / "report.txt").string()}));
    const std::string text = kxtest::ReadBytes(m_dir / "report.txt");
    size_t last = 0;
    for (const std::string& name : names) {
        const size_t at = text.find(name, last);
        ASSERT_NE(at, std::string::npos) << name << "\n" << text;
        last = at + name.size();
    }
    // The contents list each slide with its page without an update in the reader, and every
    // page but the introduction, the first, shows its number (the slides from page 3 on).
    const fs::path pdf = pdfDir / "report.pdf";
    ASSERT_EQ(kxofficetest::PageCount(pdf), 5);
    const std::string contents = kxofficetest::PageText(pdf, 2);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(std::regex_search(contents, std::regex(names[i] + "[ .]+" + std::to_string(i + 3) + "\\s")))
            << names[i] << " on page " << i + 3 << " in:\n" << contents;
    const auto lastLine = [](const std::string& page) {
        std::string line, found;
        for (std::istringstream in(page); std::getline(in, line);)
            if (line.find_first_not_of(" \f\t") != std::string::npos)
                found = line.substr(line.find_first_not_of(' '));
        return found;
    };
    EXPECT_NE(lastLine(kxofficetest::PageText(pdf, 1)), "1");
    for (int page = 2; page <= 5; ++page)
        EXPECT_EQ(lastLine(kxofficetest::PageText(pdf, page)), std::to_string(page)) << "page " << page;

    // The same options again: the settings are written, the project stays unmodified.
    doc->GetProject()->SetModified(false);
    kxtest::UiScript again;
    again.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Output()->SetPath("report");
        s.Click(Ok());
    });
    m_ui->messages.clear();
    m_ui->answers = {wxYES, wxNO}; // replace the file, do not view it
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Word", again, [&] { return !Dialog() && !Running(); }));
    ASSERT_EQ(m_ui->messages.size(), 2u);
    EXPECT_EQ(m_ui->messages[0].text, P(docx) + " already exists.\nDo you want to replace it?");
    EXPECT_FALSE(doc->GetProject()->IsModified());
}

// A folder named without a separator at its end is a file name: the document takes the
// folder's name with ".docx" beside it, and the folder is left as it was.
TEST_F(WordExportMenu, AFolderTypedAsTheOutputGivesTheDocumentBesideIt)
{
    CKestrixDoc* doc = Open(MakeProject("beside.lwproj", {"Only slide"}));
    ASSERT_NE(doc, nullptr);
    Idle();
    fs::create_directories(m_dir / "Manual");
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Output()->SetPath(P(m_dir / "Manual"));
        s.Click(Ok());
    });
    m_ui->answers = {wxNO}; // not viewing the result
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Word", script, [&] { return !Dialog() && !Running(); }));
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.front().text.utf8_string(), "Exported successfully.\nWould you like to view the output now?");
    EXPECT_TRUE(fs::is_regular_file(m_dir / "Manual.docx"));
    EXPECT_TRUE(fs::is_empty(m_dir / "Manual"));
    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue("export.word.params");
    EXPECT_EQ(stored.ItemAt("output_file").AsString().utf8_string(), (m_dir / "Manual.docx").string());
}

// A stored SCORM version the choice does not list shows no entry chosen; the export that
// follows is a plain document, and the options say so.
TEST_F(WordExportMenu, AnUnknownStoredScormVersionExportsNoPackage)
{
    CKestrixDoc* doc = Open(MakeProject("plain.lwproj", {"Only slide"}, R"({"scorm_options": {"scorm_version": 5}})"));
    ASSERT_NE(doc, nullptr);
    Idle();
    int shown = 0;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        shown = Named<wxChoice>(Dialog(), "scorm")->GetSelection();
        Output()->SetPath("plain");
        s.Click(Ok());
    });
    m_ui->answers = {wxNO}; // not viewing the result
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Word", script, [&] { return !Dialog() && !Running(); }));
    EXPECT_EQ(shown, wxNOT_FOUND);
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.front().text.utf8_string(), "Exported successfully.\nWould you like to view the output now?");
    EXPECT_TRUE(fs::is_regular_file(m_dir / "plain.docx"));
    EXPECT_FALSE(fs::exists(m_dir / "SCORM_PACKAGE"));
    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue("export.word.params");
    ASSERT_TRUE(stored.ItemAt("generate_scorm").IsBool());
    EXPECT_FALSE(stored.ItemAt("generate_scorm").AsBool());
}

TEST_F(WordExportMenu, OldFormatIsRefusedAndAStopKeepsTheEarlierDocument)
{
    CKestrixDoc* doc = Open(MakeProject("long.lwproj", std::vector<std::string>(150, "Step"), nullptr, wxSize(1024, 768)));
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path docx = m_dir / "long" / "Word" / "long.docx";
    fs::create_directories(docx.parent_path());
    std::ofstream(docx) << "earlier";

    const auto stop = []() -> wxWindow* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<CKXProgressDialog*>(window); progress && progress->IsShown())
                return progress->FindWindow(wxID_CANCEL);
        return nullptr;
    };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Output()->SetPath(P(m_dir / "old.DOC"));
        s.Click(Ok());
    });
    script.Then([&] { return m_ui->messages.size() == 1; }, [&](kxtest::UiScript& s) {
        Output()->SetPath(P(docx));
        s.Click(Ok());
    });
    script.Then(kxtest::UiScript::Settled(stop), [&](kxtest::UiScript& s) { s.Click(stop()); });
    m_ui->answers = {wxOK, wxYES}; // the refusal, then replace the earlier file
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Word", script, [&] { return !Dialog() && !Running(); }));

    ASSERT_EQ(m_ui->messages.size(), 2u) << "nothing told after the stop";
    EXPECT_EQ(m_ui->messages[0].text, "Word 97-2003 documents (.doc) are not written; choose a .docx file.");
    EXPECT_TRUE(m_ui->messages[1].text.EndsWith("already exists.\nDo you want to replace it?"));
    EXPECT_EQ(kxtest::ReadBytes(docx), "earlier");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(docx.parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"long.docx"}) << "no hidden part file either";
    EXPECT_FALSE(fs::exists(m_dir / "old.DOC"));
}

// A slide's lists as an imported deck's text frame has them (a numbered list with "a)" and
// "b)" sub-items, a bulleted one) and a second numbered list in a note of its own, exported
// from the menu: LibreOffice draws every number and bullet in the slide's text boxes, the top
// level counting on after the sub-items and the second list from 1, and reads each list's
// items as one list.
TEST_F(WordExportMenu, ListsInASlidesTextBoxesKeepTheirNumbersAndBullets)
{
    const fs::path path = MakeProject("lists.lwproj", {"Lists"}, R"({"desc_pos": 0, "table_of_contents": false})",
                                      wxSize(640, 480));
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddNote(
        doc->GetProject(), wxRect(20, 20, 400, 220),
        "<div><ol style=\"list-style-type:decimal;padding-left:40px\"><li><span>Open the File menu</span>"
        "<ol style=\"list-style-type:lower-alpha;padding-left:40px\"><li style=\"list-style-type:'a) '\">"
        "<span>Choose New</span></li><li style=\"list-style-type:'b) '\"><span>Choose a template</span></li>"
        "</ol></li><li><span>Save </span><b>the file</b></li><li><span>Close it</span></li></ol>"
        "<ul><li>Bullet one</li><li>Bullet two</li></ul></div>"));
    ASSERT_NO_FATAL_FAILURE(
        AddNote(doc->GetProject(), wxRect(20, 300, 400, 80), "<ol><li>Press Start</li><li>Read the guide</li></ol>"));
    Idle();
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Output()->SetPath(P(m_dir / "lists.docx"));
        s.Click(Ok());
    });
    m_ui->answers = {wxNO}; // not viewing the result
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Word", script, [&] { return !Dialog() && !Running(); }));
    const fs::path docx = m_dir / "lists.docx";
    ASSERT_TRUE(fs::exists(docx));

    const fs::path pdf = kxofficetest::ConvertToPdf(docx, m_dir.Path());
    ASSERT_FALSE(pdf.empty()) << "LibreOffice did not convert the document";
    std::vector<std::string> lines;
    {
        std::istringstream in(kxofficetest::PageText(pdf, 2));
        for (std::string line; std::getline(in, line);) {
            std::string folded;
            for (const char c : line)
                if (c != ' ' || (!folded.empty() && folded.back() != ' '))
                    folded += c;
            folded.erase(0, folded.find_first_not_of(' '));
            if (!folded.empty())
                lines.push_back(folded);
        }
    }
    std::string shown;
    for (const std::string& line : lines)
        shown += line + "\n";
    auto at = lines.begin();
    for (const char* expected : {"1. Open the File menu", "a) Choose New", "b) Choose a template", "2. Save the file",
                                 "3. Close it", "Bullet one", "Bullet two", "1. Press Start", "2. Read the guide"}) {
        at = std::find_if(at, lines.end(), [&](const std::string& l) { return l.ends_with(expected); });
        ASSERT_NE(at, lines.end()) << expected << " in order in:\n" << shown;
        // A bullet is the symbol font's, which has no letter of its own in the text.
        if (std::string(expected).starts_with("Bullet"))
            EXPECT_GT(at->size(), std::string(expected).size() + 1) << "no bullet before " << expected << " in:\n" << shown;
        else
            EXPECT_EQ(*at, expected) << shown;
    }

    // As LibreOffice reads the lists: the first note's top-level items are the items of one
    // list, its sub-items one list inside the first item.
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "fodt", "--outdir", (m_dir / "flat").string(),
                                  docx.string()});
    ASSERT_TRUE(soffice.Started());
    ASSERT_EQ(soffice.Wait(std::chrono::seconds(180)).value_or(-1), 0);
    wxXmlDocument flat;
    ASSERT_TRUE(flat.Load(P(m_dir / "flat" / "lists.fodt")));
    std::function<wxString(const wxXmlNode*)> text = [&](const wxXmlNode* n) {
        wxString all;
        for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext())
            all += c->GetType() == wxXML_TEXT_NODE ? c->GetContent() : c->GetName() == "text:list" ? wxString() : text(c);
        return all;
    };
    // Each list as the texts of its items' paragraphs, a nested list in brackets after them.
    std::function<wxString(const wxXmlNode*)> items = [&](const wxXmlNode* list) {
        wxString all;
        for (const wxXmlNode* item = list->GetChildren(); item; item = item->GetNext())
            for (const wxXmlNode* c = item->GetChildren(); c; c = c->GetNext())
                all += c->GetName() == "text:list" ? "[" + items(c) + "]" : "/" + text(c);
        return all;
    };
    std::vector<wxString> lists;
    std::function<void(const wxXmlNode*)> walk = [&](const wxXmlNode* n) {
        for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext()) {
            if (c->GetName() == "text:list")
                lists.push_back(items(c));
            else
                walk(c);
        }
    };
    walk(flat.GetRoot());
    const wxString first = "/Open the File menu[/Choose New/Choose a template]/Save the file/Close it";
    EXPECT_NE(std::find(lists.begin(), lists.end(), first), lists.end()) << wxJoin(wxArrayString(lists.size(), lists.data()), '\n');
}
