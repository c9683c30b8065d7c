// The rich-text editing control in the real browser engine on a real X server: formatting
// and the caret state it pushes, links and faces it refuses, the clipboard, spelling with the
// installed dictionaries, and the hyperlink and symbol dialogs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "canvas/editing/kxeditorhtml.h"
#include "canvas/editing/kxhtmldialogs.h"
#include "canvas/editing/kxhtmleditor.h"
#include "platform/lazyload/kxwebviewdata.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.logToStderr = true}));

// Asks the page what the control's API does not say, from the control's own world.
class ProbeEditor : public wxHTMLEditor
{
public:
    using wxHTMLEditor::wxHTMLEditor;
    wxString Ask(const wxString& script)
    {
        wxString answer;
        RunEditorScript("String(" + script + ")", &answer);
        return answer;
    }
};

class HtmlEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "html editor test", wxPoint(0, 0), wxSize(500, 300));
        m_probe = new ProbeEditor(19371, 5, m_frame, wxID_ANY, wxDefaultPosition, wxSize(500, 300), 0);
        m_editor = m_probe;
        const bool opened = m_editor->OpenHTML("about:blank", "<p>abc</p>");
        if (!opened)
            ADD_FAILURE() << "loaded " << m_editor->IsLoaded() << " busy " << m_editor->GetWebView()->IsBusy()
                          << " url " << m_editor->GetWebView()->GetCurrentURL();
        ASSERT_TRUE(opened);
        m_frame->Show();
        m_editor->MakeEditable(true, "html");
    }
    void TearDown() override
    {
        m_frame->Destroy();
        kxtest::YieldFor(50);
    }
    wxString Body() { return m_editor->GetBodyInnerHTMLContent(4); }
    // The editor's window has the keyboard, as after a click into it.
    void Focus()
    {
        m_display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(m_display);
        Window window = 0;
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            window = kxtest::FindWindowByTitle(m_display.get(), "html editor test");
            return window != 0;
        }));
        kxtest::FocusWindow(m_display.get(), window);
        const wxPoint at = m_editor->GetWebView()->GetScreenPosition() + wxPoint(5, 5);
        kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    }

    wxFrame* m_frame = nullptr;
    wxHTMLEditor* m_editor = nullptr;
    ProbeEditor* m_probe = nullptr;
    kxtest::XDisplayPtr m_display;
};

TEST_F(HtmlEditor, FormatCommandsShowInTheCaretStateAndUndo)
{
    m_editor->EditSelectAll();
    EXPECT_FALSE(m_editor->GetCommandToggleState(0));
    m_editor->EditBold();
    EXPECT_TRUE(m_editor->GetCommandToggleState(0));
    EXPECT_TRUE(m_editor->IsCommandEnable(14)) << "copy with a selection";
    m_editor->EditUndo();
    EXPECT_FALSE(m_editor->GetCommandToggleState(0));
    EXPECT_EQ(Body().Find("<b>"), wxNOT_FOUND) << Body();

    m_editor->EditSelectAll();
    EXPECT_TRUE(m_editor->EditFontSize("14px"));
    EXPECT_TRUE(m_editor->GetCurrentFontSize().StartsWith("14")) << m_editor->GetCurrentFontSize();
    m_editor->EditAlignCenter();
    EXPECT_EQ(m_editor->GetAlignmentState(), 1);

    // Faces and sizes that could break out of the style are ignored; the face stays.
    EXPECT_TRUE(m_editor->EditFontFace("Liberation Serif"));
    EXPECT_NE(m_editor->GetCurrentFontFace().Find("Liberation Serif"), wxNOT_FOUND);
    for (const char* face : {"x'; color: red", "a\"b", "a{b}", "a\\b", "a;b", "tab\there", ""})
        EXPECT_FALSE(m_editor->EditFontFace(face)) << face;
    for (const char* size : {"14", "px", "-3px", "14px; color: red", "1e3px"})
        EXPECT_FALSE(m_editor->EditFontSize(size)) << size;
    EXPECT_NE(m_editor->GetCurrentFontFace().Find("Liberation Serif"), wxNOT_FOUND);
    EXPECT_EQ(Body().Find("red"), wxNOT_FOUND) << Body();
}

// Update-UI reads the cache: idle time and state questions run no script, and a change made
// in the page itself (a key the engine handles) still reaches the cache by the user script.
TEST_F(HtmlEditor, TheCaretStateIsPushedWithoutScriptRoundTrips)
{
    ASSERT_NO_FATAL_FAILURE(Focus());
    m_editor->EditSelectAll();
    ASSERT_FALSE(m_editor->GetCommandToggleState(0));
    const unsigned long runs = m_editor->GetScriptRunCount();
    for (int i = 0; i < 20; ++i) {
        m_editor->IsCommandEnable(0);
        m_editor->GetCommandToggleState(1);
        wxUpdateUIEvent::ResetUpdateTime();
        m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        kxtest::YieldFor(20);
    }
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "ctrl+b"}));
    EXPECT_TRUE(kxtest::PumpUntil([&] { return m_editor->GetCommandToggleState(0); }, std::chrono::seconds(10)));
    EXPECT_EQ(m_editor->GetScriptRunCount(), runs);
}

TEST_F(HtmlEditor, LinksAreMadeOnlyToSafeAddresses)
{
    m_editor->EditSelectAll();
    const wxString before = Body();
    for (const char* address : {"javascript:alert(1)", " JavaScript:alert(1)", "https://", "data:text/html,x",
                                "file:///etc/passwd", "vbscript:x", "http:evil"})
        EXPECT_FALSE(m_editor->EditCreateLink(address, "A", "_blank")) << address;
    EXPECT_EQ(Body(), before);

    ASSERT_TRUE(m_editor->EditCreateLink("http://a.test/", "A", "_blank"));
    wxString address, text, target;
    m_editor->GetCurrentLinkInfo(address, text, target);
    EXPECT_EQ(address, "http://a.test/");
    EXPECT_EQ(text, "A");
    EXPECT_EQ(target, "_blank");
    EXPECT_NE(Body().Find("rel=\"noopener noreferrer\""), wxNOT_FOUND) << Body();

    m_editor->EditRemoveLinks();
    EXPECT_EQ(Body().Find("<a"), wxNOT_FOUND) << Body();
}

TEST(LinkAddresses, OnlyWebMailRelativeAndInPageAddressesPass)
{
    const struct
    {
        const char* address;
        bool safe;
    } cases[] = {
        {"http://a.test/", true},      {"HTTPS://a.test/x?y#z", true}, {"mailto:me@a.test", true},
        {"page.html", true},           {"../up/page.html", true},       {"#top", true},
        {"http://", false},            {"https://", false},             {"http:///path", false},
        {"javascript:alert(1)", false}, {"jav\tascript:x", false},      {"data:text/html,x", false},
        {"mailto:", false},            {"//evil.test/", false},         {"ftp://a.test/", false},
        {"http://a.test/\"onclick=", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxIsSafeLinkAddress(c.address), c.safe) << c.address;
    EXPECT_TRUE(kxMakeLinkHtml("javascript:x", "t", "_blank").empty());
    // The editor takes the dialog's untouched "http://" too; exports and imports keep refusing it.
    for (const char* address : {"http://", " http:// "})
        EXPECT_TRUE(kxIsEditorLinkAddress(address)) << address;
    for (const char* address : {"https://", "HTTP://", "http:///path", "http://\"x", "javascript:x", ""})
        EXPECT_FALSE(kxIsEditorLinkAddress(address)) << address;
    EXPECT_EQ(kxMakeLinkHtml("http://a.test/?a=1&b=2", "<b>", "_blank"),
              "<a href=\"http://a.test/?a=1&amp;b=2\" target=\"_blank\" rel=\"noopener noreferrer\">&lt;b&gt;</a>");
}

// Clipboard contents offered to other programs: what xclip lists as the clipboard's targets.
std::string ClipboardTargets()
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execlp("xclip", "xclip", "-o", "-selection", "clipboard", "-t", "TARGETS", nullptr);
        _exit(127);
    }
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string text;
    bool done = false;
    kxtest::PumpUntil([&] {
        char buffer[512];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        done = waitpid(pid, nullptr, WNOHANG) == pid;
        return done;
    });
    close(out[0]);
    return text;
}

TEST_F(HtmlEditor, CutOffersHtmlAndTextAndPasteIsSanitised)
{
    m_editor->EditSelectAll();
    m_editor->EditBold();
    m_editor->EditCut();
    const std::string targets = ClipboardTargets();
    EXPECT_NE(targets.find("text/html"), std::string::npos) << targets;
    EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
    EXPECT_EQ(Body().Find("abc"), wxNOT_FOUND);

    m_editor->EditPaste();
    EXPECT_NE(Body().Find("abc"), wxNOT_FOUND) << Body();

    // HTML another program offers is cleaned like HTML from a file.
    kxtest::TempDir dir;
    const std::string file = (dir.Path() / "offered.html").string();
    std::ofstream(file) << "<i>pasted</i><img src=\"x.png\" onerror=\"alert(1)\"><script>alert(2)</script>";
    kxtest::ChildProcess owner({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t", "text/html", "-i", file});
    // Asked from another process: the toolkit's own asks, repeated while the clipboard passes
    // from this program to xclip, could get a late answer to an ask it had given up and assert.
    ASSERT_TRUE(kxtest::PumpUntil([] {
        const std::string offered = ClipboardTargets();
        return offered.find("text/html") != std::string::npos && offered.find("HTML Format") == std::string::npos;
    }));
    m_editor->EditPaste();
    const wxString body = Body();
    EXPECT_NE(body.Find("pasted"), wxNOT_FOUND) << body;
    EXPECT_EQ(body.Find("onerror"), wxNOT_FOUND) << body;
    EXPECT_EQ(body.Find("script"), wxNOT_FOUND) << body;
}

TEST_F(HtmlEditor, SpellingUsesTheInstalledDictionaries)
{
    const wxArrayString names = m_editor->SP_GetDictionaryNames();
    if (names.Index("en_US") == wxNOT_FOUND)
        GTEST_SKIP() << "hunspell-en-us is not installed";
    EXPECT_EQ(m_editor->SP_GetDictionaryDisplayNames().size(), names.size());
    m_editor->SP_SetCurrentDictionary("en_US");
    EXPECT_EQ(m_editor->SP_GetCurrentDictionary(), "en_US");
    m_editor->SP_SetCurrentDictionary("xx_NONE");
    EXPECT_EQ(m_editor->SP_GetCurrentDictionary(), "en_US");
    EXPECT_NE(m_editor->SP_GetSuggestions("teh").Index("the"), wxNOT_FOUND);

    // The word at the caret, misspelled, gets its suggestions in the menu; one replaces it.
    m_editor->EditSelectAll();
    m_editor->EditInsertHTML("teh");
    m_editor->OnShowContextMenu();
    ASSERT_EQ(m_editor->SP_GetCurrentMisspelledWord(), "teh");
    wxMenu menu;
    m_editor->SP_AppendSpellCheckMenu(&menu);
    const int the = menu.FindItem("the");
    ASSERT_NE(the, wxNOT_FOUND);
    EXPECT_GE(the, 19371);
    EXPECT_LE(the, 19375);
    wxCommandEvent choose(wxEVT_MENU, the);
    m_editor->GetEventHandler()->ProcessEvent(choose);
    EXPECT_NE(Body().Find("the"), wxNOT_FOUND) << Body();
    EXPECT_EQ(Body().Find("teh"), wxNOT_FOUND) << Body();
}

TEST_F(HtmlEditor, SymbolGridInsertsTheCharacterItShows)
{
    CKXHTMLSymbolDlg* dialog = kxShowSymbolDialog(m_frame, m_editor);
    ASSERT_NE(dialog, nullptr);
    CKXHTMLSymbolListCtrl* grid = dialog->GetSymbolList();
    ASSERT_EQ(grid->GetCodes().size(), 158u);
    for (const auto& [index, html] : {std::pair{8, "&#169;"}, {157, "&#969;"}, {0, "&#161;"}, {200, ""}}) {
        grid->SetSelection(index);
        EXPECT_EQ(grid->GetSelectedSymbolHTML(), html) << index;
    }

    m_editor->EditSelectAll();
    grid->SetSelection(8);
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled([&] { return dialog->GetInsertButton(); }),
                [&](kxtest::UiScript& s) { s.Click(dialog->GetInsertButton()); });
    EXPECT_TRUE(kxtest::PumpUntil([&] { return script.Done(); }));
    EXPECT_TRUE(dialog->IsShown()) << "Insert keeps the dialog open";
    EXPECT_TRUE(kxtest::PumpUntil([&] { return Body().Find(wxString::FromUTF8("\xC2\xA9")) != wxNOT_FOUND; }))
        << Body();
}

TEST_F(HtmlEditor, HyperlinkDialogKeepsARefusedAddressAndLinksTheSelection)
{
    m_editor->EditSelectAll();
    CKXInsertHyperlinkDlg* shown = nullptr;
    wxString textShown, addressShown;
    bool refusedKeptOpen = false;
    kxtest::UiScript script;
    const auto dialog = [&]() -> wxWindow* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CKXInsertHyperlinkDlg*>(window); d && d->IsModal())
                return shown = d;
        return nullptr;
    };
    const auto ok = [&] { return shown->FindWindow(wxID_OK); };
    script.Then(kxtest::UiScript::Settled(dialog), [&](kxtest::UiScript& s) {
        textShown = shown->GetTextField()->GetValue();
        addressShown = shown->GetAddressField()->GetValue();
        shown->GetAddressField()->ChangeValue("javascript:alert(1)");
        s.Click(ok());
    });
    script.Then([&] { return shown->GetMessage()->IsShown(); }, [&](kxtest::UiScript& s) {
        refusedKeptOpen = shown->IsModal();
        shown->GetAddressField()->ChangeValue("http://a.test/");
        s.Click(ok());
    });
    kxEditHyperlink(m_frame, m_editor);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(textShown, "abc");
    EXPECT_EQ(addressShown, "http://");
    EXPECT_TRUE(refusedKeptOpen);
    wxString address, text, target;
    m_editor->GetCurrentLinkInfo(address, text, target);
    EXPECT_EQ(address, "http://a.test/");
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(target, "_blank");
}

// OK on the address the dialog opens with closes it and links the selection to "http://".
TEST_F(HtmlEditor, HyperlinkDialogAcceptsItsUntouchedDefaultAddress)
{
    m_editor->EditSelectAll();
    CKXInsertHyperlinkDlg* shown = nullptr;
    wxString addressShown;
    kxtest::UiScript script;
    const auto dialog = [&]() -> wxWindow* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CKXInsertHyperlinkDlg*>(window); d && d->IsModal())
                return shown = d;
        return nullptr;
    };
    script.Then(kxtest::UiScript::Settled(dialog), [&](kxtest::UiScript& s) {
        addressShown = shown->GetAddressField()->GetValue();
        s.Click(shown->FindWindow(wxID_OK));
    });
    kxEditHyperlink(m_frame, m_editor);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(addressShown, "http://");
    wxString address, text, target;
    m_editor->GetCurrentLinkInfo(address, text, target);
    EXPECT_EQ(address, "http://");
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(target, "_blank");
}

// Records the DOM events queued to it, in order.
class DomEventLog : public wxEvtHandler
{
public:
    DomEventLog() { Bind(wxEVT_WEB_DOMEVENT, [this](wxCommandEvent& e) { seen.emplace_back(e.GetId(), e.GetString()); }); }
    bool Saw(int id, const wxString& type) const
    {
        return std::find(seen.begin(), seen.end(), std::pair<int, wxString>(id, type)) != seen.end();
    }
    std::vector<std::pair<int, wxString>> seen;
};

// Listeners hear the changes the page goes through, typed or made by a command, each with its
// own id and type; they belong to the page they were added on, and a handler gone meanwhile
// is sent nothing.
TEST_F(HtmlEditor, DocumentListenersHearTheirEventsOnTheirPageOnly)
{
    DomEventLog log;
    wxDOMNode document = m_editor->GetDOMDocument();
    ASSERT_TRUE(document.IsOk());
    EXPECT_FALSE(document.AddEventListener("", &log, 1));
    ASSERT_TRUE(document.AddEventListener("DOMNodeInserted", &log, 7));
    ASSERT_TRUE(document.AddEventListener("DOMCharacterDataModified", &log, 8, true));
    ASSERT_TRUE(document.AddEventListener("keydown", &log, 9));
    auto gone = std::make_unique<DomEventLog>();
    ASSERT_TRUE(document.AddEventListener("DOMNodeInserted", gone.get(), 10));
    gone.reset();

    m_editor->EditSelectAll();
    m_editor->EditInsertHTML("<b>x</b>");
    EXPECT_TRUE(kxtest::PumpUntil([&] { return log.Saw(7, "DOMNodeInserted"); }, std::chrono::seconds(10)));
    ASSERT_NO_FATAL_FAILURE(Focus());
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "End", "q"}));
    EXPECT_TRUE(kxtest::PumpUntil([&] { return log.Saw(8, "DOMCharacterDataModified") && log.Saw(9, "keydown"); },
                                  std::chrono::seconds(10)));
    for (const auto& [id, type] : log.seen)
        EXPECT_TRUE(id == 7 || id == 8 || id == 9) << id << " " << type;

    ASSERT_TRUE(m_editor->OpenHTML("about:blank", "<p>def</p>"));
    EXPECT_FALSE(document.IsOk());
    EXPECT_FALSE(document.AddEventListener("DOMNodeInserted", &log, 11));
    DomEventLog fresh;
    ASSERT_TRUE(m_editor->GetDOMDocument().AddEventListener("DOMNodeInserted", &fresh, 12));
    log.seen.clear();
    m_editor->MakeEditable(true, "html");
    m_editor->EditSelectAll();
    m_editor->EditInsertHTML("<i>y</i>");
    EXPECT_TRUE(kxtest::PumpUntil([&] { return fresh.Saw(12, "DOMNodeInserted"); }, std::chrono::seconds(10)));
    EXPECT_TRUE(log.seen.empty());
}

// The location changes and content-loaded events of the editor, in order, with what the page
// held when it was reported loaded.
struct LoadLog
{
    explicit LoadLog(wxHTMLEditor* editor)
    {
        editor->Bind(wxEVT_WEB_LOCATIONCHANGE, [this](wxCommandEvent& e) { seen.push_back("location " + e.GetString()); });
        editor->Bind(wxEVT_WEB_DOMCONTENTLOADED, [this, editor](wxCommandEvent& e) {
            seen.push_back("loaded " + e.GetString() + " " + editor->GetBodyInnerHTMLContent(4));
        });
    }
    size_t Count(const wxString& prefix) const
    {
        return size_t(std::count_if(seen.begin(), seen.end(), [&](const wxString& s) { return s.StartsWith(prefix); }));
    }
    std::vector<wxString> seen;
};

// Each page the control opens, waited for or not, raises one location change as it starts and
// one content-loaded event once its document is there; a link the control refuses to follow
// raises neither.
TEST_F(HtmlEditor, EachPageOpenedRaisesOneLocationChangeThenOneContentLoaded)
{
    LoadLog log(m_editor);
    ASSERT_TRUE(m_editor->OpenHTML("about:blank", "<p>def</p>"));
    EXPECT_EQ(log.seen, (std::vector<wxString>{"location about:blank", "loaded about:blank <p>def</p>"}));

    // Opened without a wait: the next wait finishes it and reports it, once.
    log.seen.clear();
    m_editor->LoadHTML("about:blank", "<p>ghi</p>");
    EXPECT_TRUE(m_editor->WaitUntilLoaded(5000));
    EXPECT_TRUE(m_editor->WaitUntilLoaded(5000));
    kxtest::YieldFor(100);
    EXPECT_EQ(log.seen, (std::vector<wxString>{"location about:blank", "loaded about:blank <p>ghi</p>"}));

    // A link clicked in a page that is not being edited goes nowhere.
    ASSERT_TRUE(m_editor->OpenHTML(
        "about:blank", "<a href=\"http://a.test/\" style=\"display:block;height:250px\">away</a>"));
    m_editor->MakeEditable(false, "html");
    wxArrayString asked;
    m_editor->GetWebView()->Bind(kxWebViewEventType("wxEVT_WEBVIEW_NAVIGATING"), [&](wxWebViewEvent& e) {
        asked.push_back(e.GetURL());
        e.Skip();
    });
    log.seen.clear();
    ASSERT_NO_FATAL_FAILURE(Focus());
    const wxPoint link = m_editor->GetWebView()->GetScreenPosition() + wxPoint(40, 40);
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(link.x), std::to_string(link.y), "click", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return asked.Index("http://a.test/") != wxNOT_FOUND; }))
        << m_editor->GetBodyInnerHTMLContent(4);
    EXPECT_NE(m_editor->GetBodyInnerHTMLContent(4).Find("away"), wxNOT_FOUND);
    kxtest::YieldFor(200);
    EXPECT_TRUE(log.seen.empty()) << log.seen.front();
    EXPECT_EQ(m_editor->GetWebView()->GetCurrentURL(), "about:blank");
}

// An editor destroyed by an event that runs while it waits for its page (its waits let events
// run) is touched no more: the wait ends as failed.
TEST_F(HtmlEditor, AnEditorDestroyedWhileItWaitsForItsPageIsLeftAlone)
{
    auto* doomed = new wxHTMLEditor(19371, 5, m_frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100), 0);
    bool destroyed = false;
    m_frame->CallAfter([&] {
        destroyed = true;
        doomed->Destroy();
    });
    EXPECT_FALSE(doomed->OpenHTML("about:blank", "<p>gone</p>"));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Body(), "<p>abc</p>");
}

// The view takes the size it is given, whatever the control's, and the page lays out in it
// (at the text zoom); laying the control out again makes the view fill it once more.
TEST_F(HtmlEditor, ResizeBrowserGivesThePageTheViewSize)
{
    m_frame->Show();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_editor->IsShownOnScreen(); }));
    const wxSize control = m_editor->GetSize();
    struct Case
    {
        int width, height;
        double zoom;
        const char* viewport;
    };
    for (const Case& c : {Case{320, 180, 1.0, "320x180"}, Case{2001, 1000, 1.0, "2001x1000"},
                          Case{300, 210, 1.5, "200x140"}}) {
        m_editor->SetTextZoom(c.zoom);
        ASSERT_TRUE(m_editor->ResizeBrowser(c.width, c.height)) << c.viewport;
        EXPECT_EQ(m_editor->GetWebView()->GetSize(), wxSize(c.width, c.height));
        EXPECT_EQ(m_probe->Ask("window.innerWidth + 'x' + window.innerHeight"), c.viewport);
        EXPECT_EQ(m_editor->GetSize(), control);
    }
    m_editor->SetTextZoom(1.0);
    m_editor->SetSize(wxSize(400, 250));
    EXPECT_TRUE(kxtest::PumpUntil([&] { return m_probe->Ask("window.innerWidth + 'x' + window.innerHeight") == "400x250"; }));
}

// The page, as spoken by the caption editor: the doctype, head and edited body, without the
// layout and scroll-bar settings the control puts into the page for itself.
TEST_F(HtmlEditor, HtmlContentIsThePageWithoutTheControlsOwnSettings)
{
    ASSERT_TRUE(m_editor->OpenHTML("about:blank", "<p>abc</p>", "color: #102030"));
    m_editor->MakeEditable(true, "html");
    m_editor->SetContentLayout(200, 0);
    m_editor->SetScrollbars(false);
    m_editor->EditSelectAll();
    m_editor->EditInsertHTML("<b>x</b> &amp; y");
    const wxString page = m_editor->GetHTMLContent(12);
    EXPECT_TRUE(page.StartsWith("<!DOCTYPE html><html><head><meta charset=\"utf-8\">")) << page;
    EXPECT_TRUE(page.EndsWith("</body></html>")) << page;
    EXPECT_NE(page.Find("<body style=\"color: #102030\"><p><b>x</b> &amp; y"), wxNOT_FOUND) << page;
    for (const char* own : {"pellora-layout", "overflow", "width:200px"})
        EXPECT_EQ(page.Find(own), wxNOT_FOUND) << own << " in " << page;
    EXPECT_EQ(m_probe->Ask("document.documentElement.style.overflow"), "hidden") << "the view keeps its settings";
    EXPECT_EQ(m_editor->GetHTMLContent(4), wxString());
}

} // namespace
