// The HTML editor panel and dialog in the real browser engine on a real X server: what the
// size box takes when a size is typed and Enter pressed, what GetHTML hands back, the context menu on a
// link, and the dialog's OK and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/webview.h>

#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxhtmleditorpanel.h"
#include "core/kxtextutils.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

// Registered during static initialisation, so googletest sets the environment up before the first
// test and both the fixture's tests and the plain dialog test run inside it. Googletest owns and
// deletes the object; the pointer exists only to give the call a place at namespace scope.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.logToStderr = true}));

constexpr const char* kPanelTitle = "html editor panel test";

// Each test gets a fresh frame and panel holding one short paragraph. The frame owns the panel, so
// m_panel must not be deleted separately or used once the frame is gone.
class HtmlEditorPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, kPanelTitle, wxPoint(0, 0), wxSize(600, 400));
        m_panel = new CKXHTMLEditorPanel(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel");
        ASSERT_TRUE(m_panel->SetHTML(kxWrapHTMLPage("<p>abc</p>")));
        m_frame->Show();
        m_frame->Layout();
    }
    void TearDown() override
    {
        // Destroying a top-level window only queues its deletion, so the events pumped next let it
        // go before another test creates its own frame.
        m_frame->Destroy();
        kxtest::YieldFor(50);
    }
    wxString Body() { return m_panel->GetEditor()->GetBodyInnerHTMLContent(4); }
    // A size typed into the box and Enter, as the box reports them.
    void TypeSize(const wxString& text)
    {
        wxComboBox* box = m_panel->GetSizeBox();
        box->SetFocus();
        // ChangeValue sets the text without sending a text event, so the Enter event built below
        // is the only notification this helper sends.
        box->ChangeValue(text);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        enter.SetString(text);
        // The handler runs inside this call; the pause after it gives the web view time to apply
        // the change before a test reads the body.
        box->GetEventHandler()->ProcessEvent(enter);
        kxtest::YieldFor(100);
    }

    wxFrame* m_frame = nullptr;
    CKXHTMLEditorPanel* m_panel = nullptr;
};

TEST_F(HtmlEditorPanel, SizeBoxAppliesWholePixelsAndLeavesAnythingElseAsTyped)
{
    wxHTMLEditor* editor = m_panel->GetEditor();
    for (const char* typed : {"14", "+16"}) {
        editor->EditSelectAll();
        TypeSize(typed);
        // "+16" parses to 16, so the body must contain "font-size: 16px", without the sign.
        const wxString expected = wxString::Format("font-size: %ldpx", std::labs(std::stol(typed)));
        EXPECT_TRUE(kxtest::YieldUntil([&] { return Body().Contains(expected); }))
            << Body() << " with " << m_panel->GetSizeBox()->GetValue() << " in the box";
    }

    editor->EditSelectAll();
    // Taken after the loop above, so it already holds the 16px markup. Rejected input must leave
    // exactly this string, not merely avoid adding a new size.
    const wxString before = Body();
    for (const char* typed : {"14pt", "abc"}) {
        TypeSize(typed);
        EXPECT_EQ(Body(), before) << typed;
        EXPECT_EQ(m_panel->GetSizeBox()->GetValue(), typed);
    }
    // A whole number the editor cannot take as a size changes nothing either.
    for (const char* typed : {"0", "5000"}) {
        TypeSize(typed);
        EXPECT_EQ(Body(), before) << typed;
    }
}

// A page set into the panel takes no editing from the moment it starts to come in until it
// is there, and is editable after.
TEST_F(HtmlEditorPanel, EditingIsOffWhileANewPageComesIn)
{
    wxHTMLEditor* editor = m_panel->GetEditor();
    ASSERT_TRUE(editor->GetWebView()->IsEditable());
    std::vector<bool> editableWhenLoaded;
    // Bound after the panel's handler, so it runs before it.
    editor->Bind(wxEVT_WEB_DOMCONTENTLOADED, [&](wxCommandEvent& event) {
        // Records the state at the moment of loading, which could not be seen once SetHTML has
        // returned.
        editableWhenLoaded.push_back(editor->GetWebView()->IsEditable());
        // Without Skip the panel's own handler would not get the event.
        event.Skip();
    });
    ASSERT_TRUE(m_panel->SetHTML(kxWrapHTMLPage("<p>next</p>")));
    // Comparing the whole vector also requires exactly one load event. Nothing is pumped after
    // SetHTML, so the page must be in and editable again by the time it returns.
    EXPECT_EQ(editableWhenLoaded, std::vector<bool>{false});
    EXPECT_TRUE(editor->GetWebView()->IsEditable());
    editor->EditSelectAll();
    editor->EditInsertHTML("typed");
    EXPECT_EQ(m_panel->GetHTML(), "<p>typed</p>");
}

// White space, empty paragraphs and line breaks count as empty, while a picture, a rule or even a
// table with a blank cell counts as content though it has no text.
TEST_F(HtmlEditorPanel, GetHtmlIsEmptyOnlyWithoutTextPicturesRulesAndTables)
{
    struct Case
    {
        const char* body;
        bool empty;
    };
    const Case cases[] = {
        {"", true},
        {" \n\t ", true},
        {"<p> </p><br>", true},
        {"<p>x</p>", false},
        {"<img src=\"data:image/png;base64,iVBORw0KGgo=\" alt=\"\">", false},
        {"<hr>", false},
        {"<table><tr><td></td></tr></table>", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_panel->SetHTML(kxWrapHTMLPage(c.body))) << c.body;
        const wxString html = m_panel->GetHTML();
        EXPECT_EQ(html.empty(), c.empty) << c.body << " gave " << html;
    }
    ASSERT_TRUE(m_panel->SetHTML(kxWrapHTMLPage("<p>left selected</p>")));
    EXPECT_FALSE(m_panel->GetHTML().empty());
    // Read after GetHTML, so it pins down that the whole text is selected once the content has
    // been fetched. Strip ignores white space around the selection.
    EXPECT_EQ(m_panel->GetEditor()->GetSelectionText().Strip(wxString::both), "left selected");
}

TEST_F(HtmlEditorPanel, APageHandedInIsSanitisedAsTheInlineEditorsIs)
{
    // Both the script and the image's error handler would set the title to "ran", which leaves a
    // visible trace if either survives and executes.
    ASSERT_TRUE(m_panel->SetHTML(kxWrapHTMLPage("<p>kept</p><script>document.title = 'ran';</script>"
                                                "<img src=\"x.png\" onerror=\"document.title = 'ran'\">")));
    const wxString body = Body();
    EXPECT_TRUE(body.Contains("kept"));
    EXPECT_FALSE(body.Contains("script")) << body;
    EXPECT_FALSE(body.Contains("onerror")) << body;
    // An image's error handler fires asynchronously, so the title is read only after it has had
    // time to run.
    kxtest::YieldFor(200);
    EXPECT_NE(m_panel->GetEditor()->GetWebView()->GetCurrentTitle(), "ran");
}

TEST_F(HtmlEditorPanel, ContextMenuOnALinkStartsWithItsTwoItems)
{
    ASSERT_TRUE(m_panel->SetHTML(kxWrapHTMLPage("<a href=\"https://example.org/\">a link to follow</a>")));
    m_panel->GetEditor()->MakeEditable(true, "html");
    // A right-click on the link asks for the menu with the link's address.
    wxString href = "none";
    // The event is not skipped, so it stops here and the test builds the menu itself below.
    m_panel->GetEditor()->Bind(wxEVT_WEB_SHOWCONTEXTMENU, [&](wxCommandEvent& event) { href = event.GetString(); });
    kxtest::YieldFor(200);
    // The offset from the view's top left corner must land on the link text, which is why the link
    // is the first thing on the page.
    const wxPoint at = m_panel->GetEditor()->GetWebView()->GetScreenPosition() + wxPoint(30, 16);
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "3"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return href != "none"; }));
    EXPECT_EQ(href, "https://example.org/");

    std::unique_ptr<wxMenu> menu = kxMakeRichTextContextMenu(m_panel->GetEditor(), href);
    // Fatal, because the positions 0 to 2 are dereferenced next.
    ASSERT_GE(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "&Edit Link");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabel(), "&Remove Link");
    EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
    EXPECT_NE(menu->FindItem(kxID_CHECK_SPELLING), nullptr);

    std::unique_ptr<wxMenu> plain = kxMakeRichTextContextMenu(m_panel->GetEditor(), wxString());
    EXPECT_EQ(plain->FindItem(18240), nullptr) << "no link, no link items";
}

// The menu a right-click in the text pops up, read while it is open: its "Languages" submenu
// lists the dictionaries, and is left out with spelling off or with no dictionary to choose.
TEST_F(HtmlEditorPanel, TheLanguagesSubmenuListsTheDictionariesAndIsLeftOutWithoutAny)
{
    wxHTMLEditor* editor = m_panel->GetEditor();
    editor->MakeEditable(true, "html");
    const wxArrayString names = editor->SP_GetDictionaryNames();
    if (std::getenv("KXTEST_NO_DICTIONARIES")) {
        // With the variable set, finding a dictionary is a failure, so that run really covers the
        // empty case. The message reads names[0] only when the list is not empty.
        ASSERT_TRUE(names.empty()) << names.size() << " dictionaries still found, " << names[0];
    }
    int languages = -2; // items of the submenu; -1 when there is none
    bool closed = false;
    m_panel->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        // Only the first popup of a round is recorded; -2 means none has opened yet.
        if (!event.IsPopup() || languages != -2)
            return;
        const wxMenu* menu = event.GetMenu();
        const int id = menu ? menu->FindItem(_("Languages")) : wxNOT_FOUND;
        const wxMenuItem* item = id == wxNOT_FOUND ? nullptr : menu->FindItem(id);
        languages = item && item->GetSubMenu() ? int(item->GetSubMenu()->GetMenuItemCount()) : -1;
        // Queued so that Escape is sent after this handler returns, from the event loop that runs
        // while the menu is open. Without it the menu would stay up and the round would not
        // finish.
        wxTheApp->CallAfter([] { kxtest::RunXdotool({"key", "Escape"}); });
    });
    m_panel->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        event.Skip();
        closed = true;
    });
    kxtest::YieldFor(200);
    const wxPoint at = editor->GetWebView()->GetScreenPosition() + wxPoint(12, 12);
    for (const bool spelling : {true, false}) {
        SCOPED_TRACE(spelling ? "spelling on" : "spelling off");
        editor->SP_SetEnabled(spelling);
        languages = -2;
        closed = false;
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "3"}));
        // Waiting for the close as well keeps the next round from clicking while this menu is
        // still open.
        ASSERT_TRUE(kxtest::YieldUntil([&] { return languages != -2 && closed; }));
        // The list stops at 31 entries: 3 dictionaries give 3 items and 40 give 31. With spelling
        // off or no names the submenu is missing, which gives -1.
        EXPECT_EQ(languages, spelling && !names.empty() ? int(std::min<size_t>(names.size(), 31)) : -1);
    }
    // The last round switched spelling off, so it is put back on before the test ends.
    editor->SP_SetEnabled(true);
}

// The dialog call blocks until the dialog closes, so the steps are queued beforehand and run while
// it is open. The first finds the dialog and edits its text, the second presses the button.
TEST(HtmlEditorDialog, OkHandsBackTheEditedTextAndCancelNothing)
{
    for (const bool ok : {true, false}) {
        kxtest::UiScript script;
        CKXHTMLEditorDialog* shown = nullptr;
        auto find = [&]() -> wxWindow* {
            // Requiring IsModal skips a dialog that exists but is not yet running modally. The
            // match is kept in shown for the later steps.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CKXHTMLEditorDialog*>(window); dialog && dialog->IsModal())
                    return shown = dialog;
            return nullptr;
        };
        script.Then(kxtest::UiScript::Settled(find), [&](kxtest::UiScript&) {
            wxHTMLEditor* editor = shown->GetPanel()->GetEditor();
            editor->EditSelectAll();
            editor->EditInsertHTML("<b>edited</b>");
        });
        script.Then([] { return true; },
                    [&](kxtest::UiScript& s) { s.Click(shown->FindWindow(ok ? wxID_OK : wxID_CANCEL)); });
        // On Cancel the output string must keep this value, which tells an untouched result from
        // one that was cleared.
        wxString html = "untouched";
        const bool confirmed = kxEditHTMLInDialog(nullptr, "Caption", kxWrapHTMLPage("old"), wxDefaultPosition, html);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(confirmed, ok);
        // Only the start is compared, so markup the editor leaves after the inserted text does not
        // matter.
        EXPECT_TRUE(html.StartsWith(ok ? "<b>edited</b>" : "untouched")) << html;
    }
}

} // namespace
