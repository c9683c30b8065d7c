// Localize > Export To XLIFF and Import From XLIFF in a real project window, picked from the
// menu with the keyboard: the export writes the file a translator fills in (valid against the
// strict XLIFF 1.2 schema), the import brings the translation onto the slide as one step that
// Edit > Undo and Redo swap, and a refused file leaves the project and its history as they were.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/xml/xml.h>

#include "export/xliff/kxxliffdialog.h"
#include "export/xliff/kxxliffentry.h"
#include "export/xliff/kxxlifftranslator.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/app/projectwindowtest.h"
#include "tests/export/xliff/xliffschema.h"
#include "tests/support/wxguienv.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::P;

wxXmlNode* Find(wxXmlNode* node, const wxString& name, const wxString& id)
{
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == name && child->GetAttribute("id", wxString()) == id)
            return child;
        if (wxXmlNode* found = Find(child, name, id))
            return found;
    }
    return nullptr;
}

void AddTarget(wxXmlNode* unit, const wxString& text)
{
    ASSERT_NE(unit, nullptr);
    auto* target = new wxXmlNode(unit, wxXML_ELEMENT_NODE, "target");
    new wxXmlNode(target, wxXML_TEXT_NODE, wxString(), text);
}

class XliffMenus : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        kxXliffHooks() = {};
        ShownProjectWindowTest::TearDown();
    }

    static size_t Steps(CKestrixDoc* doc) { return doc->GetCommandProcessor()->GetCommands().GetCount(); }

    // Picks an entry that opens no dialog of its own; done tells when it has run.
    void Pick(const std::string& menu, const wxString& entry, const std::function<bool()>& done)
    {
        kxtest::UiScript none;
        PickFromMenu(menu, entry, none, done);
    }
};

} // namespace

TEST_F(XliffMenus, ExportTranslateImportThenUndoAndRedoFromTheMenus)
{
    const fs::path path = m_dir / "course.lwproj";
    MakeNotesProject(path, {wxRect(20, 20, 200, 80)}, true);
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    CKXSlide* slide = project->GetSlide(0);
    CKXControl* note = slide->GetControls().front();
    const wxString text = note->GetHtmlText();
    const wxString caption = slide->GetClosedCaption()->GetNodeText(0);
    const wxString language = project->GetExtendedInfo().GetLanguage();
    // An object that fits itself to its text gets its own size back on undo, not a new fit.
    note->SetFlags(note->GetFlags() | kxCTRL_AUTOFIT);
    const wxRect rect = note->GetRect();
    wxString opened;
    kxXliffHooks().open = [&](const wxString& target) { opened = target; };

    // A text with bold inside italic, and one as a deck's text frame comes in: the file is still
    // valid against the strict schema alone.
    for (const char* html : {"<p><i>Then <b>close</b> it</i></p>",
                             "<div>  <div style=\"margin-left:0px\">    <span style=\"font-weight:bold\">1. </span>"
                             "    <span style=\"font-weight:bold\">Choose New</span>  </div></div>"}) {
        std::unique_ptr<CKXControl> other = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        other->SetHtmlText(html);
        ASSERT_GE(slide->AddTopLevelControl(other.release(), -1), 0);
    }

    // The options dialog proposes the project's path with "xml"; OK writes there.
    const fs::path xliff = m_dir / "course.xml";
    const auto dialog = [] { return Modal<KXExportXliffDialog>(); };
    kxtest::UiScript exporting;
    exporting.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return dialog() ? dialog()->GetOkButton() : nullptr; }),
                   [=](kxtest::UiScript& s) { s.Click(dialog()->GetOkButton()); });
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("l", "Export To XLIFF", exporting, [&] { return !dialog() && fs::exists(xliff); }));
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().caption, "Export To XLIFF");
    EXPECT_TRUE(m_ui->messages.back().text.StartsWith("Exported successfully.")) << m_ui->messages.back().text;
    EXPECT_TRUE(opened.empty()) << "the question was answered No";
    EXPECT_TRUE(xlifftest::IsStrictXliff(xliff, m_dir.Path()));

    // The translator's work.
    const wxString note_id = wxString::Format("%d-%d", slide->GetId(), note->GetId());
    const wxString node_id = wxString::Format("%d-C-%d", slide->GetId(), slide->GetClosedCaption()->GetNodes()[0]->GetId());
    {
        wxXmlDocument file;
        ASSERT_TRUE(file.Load(P(xliff)));
        file.GetRoot()->GetChildren()->AddAttribute("target-language", "fr-FR");
        ASSERT_NO_FATAL_FAILURE(AddTarget(Find(file.GetRoot(), "trans-unit", note_id + ".0"), "Texte traduit"));
        ASSERT_NO_FATAL_FAILURE(AddTarget(Find(file.GetRoot(), "trans-unit", node_id + ".0"), "Mots dits"));
        ASSERT_TRUE(file.Save(P(xliff)));
    }

    wxString proposed;
    kxXliffHooks().chooseFile = [&](wxWindow*, const wxString& folder, const wxString& name) {
        proposed = folder + "/" + name;
        return P(xliff);
    };
    const size_t before = Steps(doc);
    ASSERT_NO_FATAL_FAILURE(Pick("l", "Import From XLIFF", [&] { return note->GetHtmlText() != text; }));
    EXPECT_EQ(proposed, P(m_dir / "course"));
    EXPECT_TRUE(m_ui->messages.back().text.StartsWith("File is imported successfully\n2 units were translated; "))
        << m_ui->messages.back().text;
    EXPECT_EQ(note->GetHtmlText(), "<p>Texte traduit</p>");
    EXPECT_EQ(slide->GetClosedCaption()->GetNodeText(0), "Mots dits");
    EXPECT_EQ(project->GetExtendedInfo().GetLanguage(), "fr-FR");
    EXPECT_EQ(Steps(doc), before + 1);
    const wxRect fitted = note->GetRect();
    EXPECT_NE(fitted, rect);

    ASSERT_NO_FATAL_FAILURE(Pick("e", "Undo Import From XML", [&] { return note->GetHtmlText() == text; }));
    EXPECT_EQ(slide->GetClosedCaption()->GetNodeText(0), caption);
    EXPECT_EQ(project->GetExtendedInfo().GetLanguage(), language);
    EXPECT_EQ(note->GetRect(), rect);
    EXPECT_TRUE(slide->IsChangedSinceSave());

    ASSERT_NO_FATAL_FAILURE(
        Pick("e", "Redo Import From XML", [&] { return note->GetHtmlText() == "<p>Texte traduit</p>"; }));
    EXPECT_EQ(slide->GetClosedCaption()->GetNodeText(0), "Mots dits");
    EXPECT_EQ(project->GetExtendedInfo().GetLanguage(), "fr-FR");
    EXPECT_EQ(note->GetRect(), fitted);
}

TEST_F(XliffMenus, ARefusedFileKeepsTheLanguageAndAddsNoStep)
{
    const fs::path path = m_dir / "course.lwproj";
    MakeNotesProject(path, {wxRect(20, 20, 200, 80)}, false);
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    project->GetExtendedInfo().SetLanguage("en-US");
    const fs::path xliff = m_dir / "other.xml";
    {
        // Another tool's file: its target language is taken before the tool is checked.
        std::ofstream(xliff) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<xliff version=\"1.2\"><file target-language=\"de-DE\" source-language=\"en-US\">"
                                "<header><tool tool-id=\"Other\" tool-version=\"4.1.0\"/></header>"
                                "<body><group id=\"mw-project\"/></body></file></xliff>";
    }
    kxXliffHooks().chooseFile = [&](wxWindow*, const wxString&, const wxString&) { return P(xliff); };
    {
        // Called as the view calls it: the language it took stays for the view to put back
        // with every other text.
        bool cancelled = true;
        EXPECT_FALSE(kxImportProjectFromXliff(doc->GetProjectFrame(), project, cancelled));
        EXPECT_FALSE(cancelled);
        ASSERT_FALSE(m_ui->messages.empty());
        EXPECT_EQ(m_ui->messages.back().text, "Version mismatch");
        EXPECT_EQ(project->GetExtendedInfo().GetLanguage(), "de-DE");
        project->GetExtendedInfo().SetLanguage("en-US");
    }
    const size_t before = Steps(doc);
    const size_t shown = m_ui->messages.size();
    ASSERT_NO_FATAL_FAILURE(Pick("l", "Import From XLIFF", [&] { return m_ui->messages.size() > shown; }));
    EXPECT_EQ(m_ui->messages.back().text, "Version mismatch");
    EXPECT_EQ(m_ui->messages.back().caption, "Import From XLIFF");
    EXPECT_EQ(project->GetExtendedInfo().GetLanguage(), "en-US");
    EXPECT_EQ(Steps(doc), before);

    // The project's own file as exported, nothing translated in it: said so, nothing changed
    // and nothing recorded.
    const fs::path untranslated = m_dir / "untranslated.xml";
    ASSERT_TRUE(CKXProjectTranslator(project).ExportFile(P(untranslated), KXExportXliffOptions()));
    kxXliffHooks().chooseFile = [&](wxWindow*, const wxString&, const wxString&) { return P(untranslated); };
    const size_t before2 = m_ui->messages.size();
    ASSERT_NO_FATAL_FAILURE(Pick("l", "Import From XLIFF", [&] { return m_ui->messages.size() > before2; }));
    EXPECT_TRUE(m_ui->messages.back().text.StartsWith("The file holds no translation for this project: nothing was "
                                                      "imported"))
        << m_ui->messages.back().text;
    EXPECT_EQ(Steps(doc), before);
    EXPECT_FALSE(doc->IsModified());
    const size_t shownNow = m_ui->messages.size();

    // No file chosen: nothing is shown or recorded.
    bool asked = false;
    kxXliffHooks().chooseFile = [&](wxWindow*, const wxString&, const wxString&) {
        asked = true;
        return wxString();
    };
    ASSERT_NO_FATAL_FAILURE(Pick("l", "Import From XLIFF", [&] { return asked; }));
    EXPECT_EQ(m_ui->messages.size(), shownNow);
    EXPECT_EQ(Steps(doc), before);
}
