// The caption template of a click, edited on the "Auto Annotation Text" tab of Edit >
// Preferences... as a user edits it (the menu by its mnemonic, the tab clicked, the row's value
// double-clicked, typed over and committed, OK clicked), names the slide of the next captured
// click on another program's button, which publishes its name on a private accessibility bus.
// The shape defaults stored for notes made from captured actions decide what the next captured
// click's caption note says and where it stands.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/dataview.h>
#include <wx/docview.h>

#include "app/kestrixapp.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "capture/kxcapture.h"
#include "capture/kxcapturemanager.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "dialogs/options/kxnoteformatstringoptionpanel.h"
#include "dialogs/options/kxoptiondialog.h"
#include "document/kestrixdoc.h"
#include "model/objects/kxformatstringman.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/atspi/kxatspi.h"
#include "tests/support/atspitest.h"
#include "tests/support/auitabs.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

constexpr int kAnnotationTextTab = 3;
// The form's window, and the OK button at (10, 100) in it, 80 x 30.
constexpr int kFormX = 100, kFormY = 100;
const wxString kEdited = "Press the [{$name}] {$type} now";
// Where the capture clicks the OK button, in the form's window.
constexpr int kClickX = 50, kClickY = 115;

bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    return kxtest::WaitUntil(
        [&] {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            return pred();
        },
        timeout);
}

CKXOptionDialog* OpenDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CKXOptionDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

CKXNoteFormatStringOptionPanel* TextPage()
{
    CKXOptionDialog* dialog = OpenDialog();
    return dialog ? dynamic_cast<CKXNoteFormatStringOptionPanel*>(dialog->GetPage(kAnnotationTextTab)) : nullptr;
}

// The screen rectangle of the tab of page n, once the tab strip shows it.
wxRect TabRect(int n)
{
    CKXOptionDialog* dialog = OpenDialog();
    return dialog ? kxtest::TabScreenRect(dialog->GetNotebook(), dialog->GetNotebook()->GetPage(size_t(n))) : wxRect();
}

// The screen rectangle of the "Value" cell of a row, once the loaded list shows it.
wxRect ValueCellRect(unsigned row)
{
    CKXNoteFormatStringOptionPanel* page = TextPage();
    if (!page || !page->IsLoaded() || !page->GetList()->IsShownOnScreen())
        return {};
    wxDataViewListCtrl* list = page->GetList();
    if (row >= unsigned(list->GetItemCount()))
        return {};
    const wxRect cell = list->GetItemRect(list->RowToItem(int(row)), list->GetColumn(2));
    return cell.IsEmpty() ? wxRect() : wxRect(list->ClientToScreen(cell.GetPosition()), cell.GetSize());
}

class CaptionFromPreferences : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        KXLanguage::Get()->LoadLanguages(0);
        KXSingleton<KXFormatStringMan>::DestroyInstance();
        m_docs = std::make_unique<wxDocManager>();
        kxRegisterProjectTemplate(m_docs.get());
        // Beside the form the capture takes, not over it.
        m_frame = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxPoint(600, 100), wxSize(900, 600),
                                   wxDEFAULT_FRAME_STYLE, "mainframe");
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }, 20s));
    }
    void TearDown() override
    {
        m_form.reset();
        KXCaptureManager::Get()->Stop(true);
        if (m_frame) {
            m_docs->CloseDocuments(true);
            wxTheApp->SetTopWindow(nullptr);
            m_frame->Destroy();
            PumpUntil([] { return false; }, 100ms);
        }
        m_docs.reset();
        KXSingleton<KXFormatStringMan>::DestroyInstance();
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXCaptureManager>::DestroyInstance();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // The form publishes its controls on the test's accessibility bus.
    void StartForm()
    {
        kxtest::ScopedEnv bridge("NO_AT_BRIDGE", std::nullopt);
        kxtest::ScopedEnv a11y("GTK_A11Y", std::nullopt);
        m_form = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{
            KXTEST_WINDOW_PATH, "Caption form", std::to_string(kFormX), std::to_string(kFormY), "300", "200", "form"});
        ASSERT_TRUE(m_form->Started());
        ASSERT_TRUE(kxtest::WaitUntil(
            [] {
                return kxtest::RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name",
                                        "^Caption form$", "windowfocus", "--sync"},
                                       20s);
            },
            60s));
        ASSERT_TRUE(kxAtspiAvailable());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::PublishedOnAccessibilityBus(m_form->Pid()); }, 60s));
    }
    // Captures a click on the form's OK button into a new project named file; the project the
    // capture opened, or null.
    CKXProject* CaptureClickOnOK(const std::string& file)
    {
        const size_t opened = m_docs->GetDocuments().GetCount();
        KXCaptureSettings settings;
        settings.rect = wxRect(kFormX, kFormY, 300, 200);
        settings.recordaudio = false;
        settings.projectPath = wxString::FromUTF8((m_home.Path() / file).string());
        if (!m_frame->StartCapture(settings))
            return nullptr;
        const std::uint32_t start = KXCaptureManager::Get()->GetStartTime();
        if (!PumpUntil([&] { return static_cast<std::int32_t>(kxHookClockMs() - start) > 100; }, 5s)) {
            ADD_FAILURE() << "the capture's clock did not run";
            return nullptr;
        }
        if (!kxtest::RunTool({"/usr/bin/xdotool", "mousemove", std::to_string(kFormX + kClickX),
                              std::to_string(kFormY + kClickY), "click", "1"}))
            return nullptr;
        PumpUntil([] { return false; }, 700ms);
        // The stop hot key, Ctrl held as a hand holds it.
        if (!kxtest::RunTool({"/usr/bin/xdotool", "keydown", "ctrl", "sleep", "0.4", "key", "End", "sleep", "0.2",
                              "keyup", "ctrl"}))
            return nullptr;
        if (!PumpUntil([&] { return m_docs->GetDocuments().GetCount() == opened + 1; }, 30s)) {
            ADD_FAILURE() << "capture state " << KXCaptureManager::Get()->GetState();
            return nullptr;
        }
        auto* doc = dynamic_cast<CKestrixDoc*>(m_docs->GetDocuments().GetLast()->GetData());
        return doc ? doc->GetProject() : nullptr;
    }

    kxtest::TempHome m_home;
    std::unique_ptr<wxDocManager> m_docs;
    CKXMainFrame* m_frame = nullptr;
    std::unique_ptr<kxtest::ChildProcess> m_form;
};

TEST_F(CaptionFromPreferences, ARowEditedOnTheAutoAnnotationTextTabNamesTheNextCapturedClick)
{
    static int reached;
    reached = 0;
    static bool editing;
    editing = false;
    kxtest::UiScript script(20s);
    const auto dialogSettled =
        kxtest::UiScript::Settled([]() -> wxWindow* { return OpenDialog() ? OpenDialog()->GetNotebook() : nullptr; });
    script.Then([=] { return dialogSettled() && !TabRect(kAnnotationTextTab).IsEmpty(); },
                [](kxtest::UiScript& s) { ++reached; s.Click(TabRect(kAnnotationTextTab)); });
    // Row 2 holds template 1, the click on a named item of a named kind.
    script.Then(kxtest::UiScript::SettledRect([] { return ValueCellRect(1); }, 3), [](kxtest::UiScript& s) {
        ++reached;
        TextPage()->GetList()->Bind(wxEVT_DATAVIEW_ITEM_EDITING_STARTED, [](wxDataViewEvent& event) {
            editing = true;
            event.Skip();
        });
        s.Click(ValueCellRect(1), 2);
    });
    script.Then([] { return editing; }, [](kxtest::UiScript& s) {
        ++reached;
        s.Xdotool({"key", "--delay", "60", "ctrl+a", "BackSpace"});
    });
    script.Then([] { return true; }, [](kxtest::UiScript& s) {
        ++reached;
        s.Xdotool({"type", "--delay", "60", kEdited.utf8_string()});
    });
    script.Then([] { return true; }, [](kxtest::UiScript& s) {
        ++reached;
        s.Xdotool({"key", "Return"});
    });
    static wxString seen;
    seen.clear();
    script.Then(
        [] {
            seen = wxString::Format("value \"%s\", %s", TextPage()->GetList()->GetTextValue(1, 2),
                                    TextPage()->IsModified() ? "modified" : "unmodified");
            return TextPage()->IsModified() && TextPage()->GetList()->GetTextValue(1, 2) == kEdited;
        },
        [](kxtest::UiScript& s) { ++reached; s.Click(OpenDialog()->FindWindow(wxID_OK)); });

    // Edit > Preferences... by the keyboard: the menu's mnemonic, then its last entry.
    const wxRect frame = m_frame->GetScreenRect();
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(frame.x + frame.width / 2),
                                           std::to_string(frame.y + frame.height / 2)}));
    kxtest::PopupMenuTypist typist({"End", "Return"});
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+e"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (script.Done() || script.TimedOut()) && !OpenDialog(); }, 120000))
        << "dialog not done after step " << reached << (OpenDialog() ? ", dialog open" : ", no dialog") << "; "
        << seen;
    ASSERT_FALSE(script.TimedOut());
    const wxString key = "note.formatstrings." + KXLanguage::Get()->GetCurrentCanonicalName();
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetJSONValue(key).ItemAt("templates").ItemAt(1).AsString(), kEdited);

    StartForm();
    CKXProject* project = CaptureClickOnOK("caption.lwproj");
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->GetSlideCount(), 1);
    for (CKXSlide* slide : project->GetSlideList())
        EXPECT_EQ(slide->GetName(), "Press the [OK] button now");
}

// The shape defaults' two switches for notes made from captured actions, as the Object Defaults
// page stores them: each one alone gives the captured click's caption note the shape's own text
// or place instead of the action's.
TEST_F(CaptionFromPreferences, TheShapeDefaultsDecideWhetherACapturedClicksNoteTakesItsTextAndPlace)
{
    const wxRect builtInPlace(50, 40, 250, 100);
    const wxString caption = "Click on [OK] button";
    struct Case
    {
        bool snap, generate;
    };
    ASSERT_NO_FATAL_FAILURE(StartForm());
    int n = 0;
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(wxString::Format("snap %d, text %d", c.snap, c.generate).utf8_string());
        CKXConfigsTableMan* store = KXConfig::Get()->GetConfigTable();
        store->SetBool("core.note.shape.snap_to_action", c.snap);
        store->SetBool("core.note.shape.generate_text_from_action", c.generate);
        CKXProject* project = CaptureClickOnOK("switches" + std::to_string(++n) + ".lwproj");
        ASSERT_NE(project, nullptr);
        ASSERT_EQ(project->GetSlideCount(), 1);
        CKXSlide* slide = project->GetSlideList().front();
        EXPECT_EQ(slide->GetName(), caption) << "the slide is named after the action either way";
        std::vector<CKXNote*> notes;
        for (CKXControl* control : slide->GetControls())
            if (auto* note = dynamic_cast<CKXNote*>(control); note && note->GetNoteType() == kxNOTE_SHAPE)
                notes.push_back(note);
        ASSERT_EQ(notes.size(), 1u);
        const CKXNote* note = notes.front();
        EXPECT_EQ(note->GetHtmlText().Contains(caption), c.generate) << note->GetHtmlText();
        EXPECT_EQ(note->GetHtmlText().Contains("Type your comment here"), !c.generate) << note->GetHtmlText();
        if (c.snap)
            EXPECT_EQ(note->GetHandlePoint(0), wxPoint(kClickX, kClickY)) << "the callout points at the click";
        else
            EXPECT_EQ(note->GetRect(), builtInPlace);
    }
}

} // namespace
