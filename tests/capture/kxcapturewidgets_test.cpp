// A capture of the toolkit's own showcase of every control kind (gtk3-widget-factory), made as
// a new user makes it under a window manager with an accessibility bus: Project > New Capture
// through the menus, the program's window chosen as the area, automatic full-motion recording
// of drags ticked in the profile editor, then a click on each kind of control, a choice from
// two combo boxes' lists, a scale dragged, a menu item, typing. Each action is its slide,
// named after its control in the words for that control's kind, its click area on the
// control's bounds as the accessibility bus gives them to its own client; the capture's toolbar
// starts where the capture area leaves room for it and shows in no picture.
#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/docview.h>
#include <wx/image.h>

#include "app/kestrixapp.h"
#include "app/kxcapturepopup.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "capture/kxareamanager.h"
#include "capture/kxcapturecmdsframe.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcaptureprofiles.h"
#include "capture/kxcaptureprojectdlg.h"
#include "capture/kxdataprocessor.h"
#include "core/kxlanguage.h"
#include "document/kestrixdoc.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcestable.h"
#include "tests/document/doctestutil.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "tests/capture/kxcaptureatspi.h"
#include "tests/capture/kxcapturelists.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace kxcapturetest;

const auto* const kEnv = testing::AddGlobalTestEnvironment(
    new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true, .logToStderr = true}));

// One step of the walk and the slide it makes.
struct Step
{
    std::string what;
    std::function<bool()> act; // true once the program shows that it took the action
    std::string caption;
    std::function<std::optional<wxRect>()> bounds; // the control's bounds as the action began
    std::string answer;                           // a text box's expected text; empty: a click area
};

class CaptureWidgetFactory : public kxtest::DocumentTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        DocumentTest::SetUp();
        // The program under the capture publishes its controls; this process does not.
        m_bridge.emplace("NO_AT_BRIDGE", std::nullopt);
        m_a11y.emplace("GTK_A11Y", std::nullopt);
        m_manager = kxtest::StartWindowManager();
        ASSERT_TRUE(m_manager) << "openbox did not start";
        ASSERT_EQ(atspi_init(), 0);
        m_app = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{"/usr/bin/gtk3-widget-factory"});
        ASSERT_TRUE(m_app->Started());
        // At the screen's top left, where it fills the screen's height.
        ASSERT_TRUE(kxtest::PumpUntil(
            [] {
                return kxtest::RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--class",
                                        "gtk3-widget-factory", "windowmove", "--sync", "0", "0"},
                                       20s);
            },
            90s));
        ASSERT_TRUE(kxtest::PumpUntil(
            [&] {
                Found frame;
                return Find("check box", "checkbutton", 0, frame) && BoundsOf(frame.object.get())->x < 100;
            },
            60s));
        ASSERT_TRUE(Find("frame", "", 0, m_window));
        m_windowRect = *BoundsOf(m_window.object.get());

        KXLanguage::Get()->LoadLanguages(0);
        m_docs = std::make_unique<wxDocManager>();
        kxRegisterProjectTemplate(m_docs.get());
        m_frame = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxPoint(300, 200), wxSize(800, 500),
                                   wxDEFAULT_FRAME_STYLE, "mainframe");
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        m_display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(m_display);
        ASSERT_TRUE(kxtest::PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        KXCaptureManager::Get()->Stop(true);
        if (m_docs) {
            m_ui->answers.assign(m_docs->GetDocuments().GetCount(), wxNO);
            m_docs->CloseDocuments(true);
        }
        wxTheApp->SetTopWindow(nullptr);
        if (m_frame)
            m_frame->Destroy();
        kxtest::PumpUntil([] { return false; }, 200ms);
        m_window = {};
        m_app.reset();
        m_docs.reset();
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXCaptureManager>::DestroyInstance();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXCaptureProfiles>::DestroyInstance();
        DocumentTest::TearDown();
    }

    bool Find(const std::string& role, const std::string& name, int nth, Found& found)
    {
        Object app = ApplicationOf(m_app->Pid());
        return app && FindShowing(app.get(), role, name, nth, found);
    }
    // The showing objects of that role and name that take input, top first, then left first:
    // the order of the tree is the toolkit's, not the screen's.
    std::vector<Found> Sensitive(const std::string& role, const std::string& name)
    {
        std::vector<std::pair<wxRect, Found>> all;
        for (int nth = 0;; ++nth) {
            Found found;
            if (!Find(role, name, nth, found))
                break;
            const auto r = BoundsOf(found.object.get());
            if (r && HasState(found.object.get(), ATSPI_STATE_SENSITIVE))
                all.emplace_back(*r, std::move(found));
        }
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
            return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
        });
        std::vector<Found> out;
        for (auto& [r, found] : all)
            out.push_back(std::move(found));
        return out;
    }
    // The child at that index of the parent of the nth label of that text.
    Object Beside(const std::string& label, int nth, int index)
    {
        Found found;
        if (!Find("label", label, nth, found))
            return nullptr;
        AtspiAccessible* parent = atspi_accessible_get_parent(found.object.get(), nullptr);
        Object child = parent ? ChildAt(parent, index) : nullptr;
        if (parent)
            g_object_unref(parent);
        return child;
    }
    std::optional<wxRect> Bounds(const std::string& role, const std::string& name, int nth = 0)
    {
        std::vector<Found> found = Sensitive(role, name);
        return std::size_t(nth) < found.size() ? BoundsOf(found[std::size_t(nth)].object.get()) : std::nullopt;
    }
    static bool WaitFor(const std::function<bool()>& done) { return kxtest::PumpUntil(done, 30s); }

    // Clicks the control's centre, or the point at that offset from its top left, once the
    // pointer has rested on it as a person's does.
    bool Click(const std::string& role, const std::string& name, int nth = 0,
               std::optional<wxPoint> at = std::nullopt)
    {
        const auto r = Bounds(role, name, nth);
        if (!r)
            return false;
        const wxPoint p = at ? r->GetTopLeft() + *at : Centre(*r);
        if (!Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)}))
            return false;
        kxtest::PumpUntil([] { return false; }, 300ms);
        return Xdotool({"click", "1"});
    }
    // Clicks a control and waits until its state says it took the click.
    std::function<bool()> Toggles(const std::string& role, const std::string& name, int nth, AtspiStateType state)
    {
        return [=, this] {
            std::vector<Found> found = Sensitive(role, name);
            if (std::size_t(nth) >= found.size())
                return false;
            AtspiAccessible* object = found[std::size_t(nth)].object.get();
            const bool before = HasState(object, state);
            return Click(role, name, nth) && WaitFor([&] { return HasState(object, state) != before; });
        };
    }
    // Picks an item of the open list, as a person does: the pointer rests on the item a
    // moment, then clicks; the list closes.
    std::function<bool()> Picks(const std::string& item)
    {
        return [=, this] {
            const auto r = Bounds("menu item", item);
            if (!r)
                return false;
            const wxPoint p = Centre(*r);
            if (!Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)}))
                return false;
            kxtest::PumpUntil([] { return false; }, 600ms);
            return Xdotool({"click", "1"}) && WaitFor([&] { return !Bounds("menu item", item); });
        };
    }
    std::function<bool()> Opens(const std::string& role, const std::string& name, const std::string& item)
    {
        return [=, this] { return Click(role, name) && WaitFor([&] { return Bounds("menu item", item).has_value(); }); };
    }

    // The capture dialog: Application is chosen as the area, and in the profile editor the
    // automatic full-motion recording of drags is ticked.
    void PrepareCapture(KXCaptureProjectDlg* dialog)
    {
        auto* area = FindChild<wxChoice>(dialog, [](wxChoice*) { return true; });
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(kxtest::PumpUntil([&] { return area->IsShownOnScreen(); }));
        ASSERT_TRUE(ChooseNext(m_display.get(), area));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return area->GetSelection() == 1; }));
        KXAreaManager* areas = dialog->GetAreaManager();
        ASSERT_NE(areas, nullptr);
        ASSERT_TRUE(kxtest::PumpUntil([&] { return areas->GetRect() == m_windowRect; }))
            << Describe(areas->GetRect()) << " for " << Describe(m_windowRect);

        auto* pencil = FindChild<wxBitmapButton>(dialog, [](wxBitmapButton* b) {
            return b->GetToolTipText() == "Edit capture profile";
        });
        ASSERT_NE(pencil, nullptr);
        m_watch.script = [](wxDialog* editor) {
            auto* drags = FindChild<wxCheckBox>(editor, [](wxCheckBox* c) { return c->GetLabel() == "Drag and Drop Actions"; });
            ASSERT_NE(drags, nullptr);
            ASSERT_TRUE(kxtest::PumpUntil([&] { return drags->IsShownOnScreen(); }));
            ASSERT_TRUE(ClickAt(CentreOf(drags)));
            ASSERT_TRUE(kxtest::PumpUntil([&] { return drags->GetValue(); }));
            wxWindow* save = editor->FindWindow(wxID_SAVE);
            ASSERT_NE(save, nullptr);
            ASSERT_TRUE(ClickAt(CentreOf(save)));
        };
        ASSERT_TRUE(ClickAt(CentreOf(pencil)));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return m_watch.titles.size() == 2; }));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return ShownDialog("Capture Profile Editor") == nullptr; }));
    }
    // Where the toolbar goes for an area that leaves no room for it beside it: inside the
    // area's lower right corner.
    static wxPoint ToolbarPlaceFor(const wxRect& area, const wxSize& toolbar)
    {
        return wxPoint(area.GetRight() - 4 - toolbar.x, area.GetBottom() - 4 - toolbar.y);
    }

    // The share of pure black pixels of a slide's background in a rectangle of the slide.
    double BlackShare(CKXProject* project, CKXSlide* slide, const wxRect& rect)
    {
        if (!slide->GetBgImage())
            return 0;
        const fs::path file = m_dir.Path() / "bg.png";
        if (!project->GetResourcesTable()->SaveItemToFile(slide->GetBgImage(), kxtest::P(file)))
            return 1;
        return BlackShare(file, rect);
    }
    // The same of the last frame of a video resource, as FFmpeg decodes it.
    double VideoBlackShare(CKXProject* project, CKXResourceItemInfo* video, const wxRect& rect)
    {
        const fs::path file = m_dir.Path() / "video.mkv";
        const fs::path frame = m_dir.Path() / "frame.png";
        if (!video || !project->GetResourcesTable()->SaveItemToFile(video, kxtest::P(file)) ||
            !kxtest::RunTool({"/usr/bin/ffmpeg", "-loglevel", "error", "-y", "-sseof", "-0.5", "-i", file.string(),
                              "-frames:v", "1", frame.string()},
                             60s))
            return 1;
        return BlackShare(frame, rect);
    }
    static double BlackShare(const fs::path& file, const wxRect& rect)
    {
        wxImage image(kxtest::P(file), wxBITMAP_TYPE_PNG);
        if (!image.IsOk())
            return 1;
        const wxRect inside = rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
        int black = 0;
        for (int y = inside.y; y < inside.GetBottom(); ++y)
            for (int x = inside.x; x < inside.GetRight(); ++x)
                black += image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
        return inside.IsEmpty() ? 0 : double(black) / (double(inside.width) * inside.height);
    }

    std::optional<kxtest::ScopedEnv> m_bridge, m_a11y;
    std::unique_ptr<kxtest::ChildProcess> m_manager;
    std::unique_ptr<kxtest::ChildProcess> m_app;
    Found m_window;
    wxRect m_windowRect;
    std::unique_ptr<wxDocManager> m_docs;
    CKXMainFrame* m_frame = nullptr;
    kxtest::XDisplayPtr m_display;
    kxtest::DialogWatch m_watch;
};

TEST_F(CaptureWidgetFactory, EveryControlIsItsSlideNamedByItsKindWithTheToolbarInNoPicture)
{
    // Project > New Capture..., "Normal Capture" in the list of profiles.
    m_watch.script = [](wxDialog*) { ASSERT_TRUE(Xdotool({"key", "Return"})); };
    const Window main = kxtest::FindWindowByTitle(m_display.get(), "Pellora");
    ASSERT_NE(main, 0u);
    kxtest::FocusWindow(m_display.get(), main);
    kxtest::PumpUntil([] { return false; }, 300ms);
    ASSERT_TRUE(Xdotool({"key", "alt+p"}));
    ASSERT_TRUE(Xdotool({"key", "n"}));
    // The profiles' list is titled as the capture dialog after it.
    KXCaptureProjectDlg* dialog = nullptr;
    ASSERT_TRUE(kxtest::PumpUntil(
        [&] { return (dialog = ShownDialog<KXCaptureProjectDlg>("Capture New Project")) != nullptr; }));
    PrepareCapture(dialog);
    if (HasFatalFailure())
        return;
    // The toolbar beside the dialog's area follows it there.
    KXCaptureCmdsFrame* toolbar = dialog->GetAreaManager()->GetPanel();
    const wxPoint place = ToolbarPlaceFor(m_windowRect, toolbar->GetSize());
    EXPECT_EQ(toolbar->GetPosition(), place);

    wxWindow* ok = dialog->FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ClickAt(CentreOf(ok)));
    KXCaptureManager* manager = KXCaptureManager::Get();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return manager->GetState() == kxCAPSTATE_CAPTURING; }));
    const auto* area = dynamic_cast<KXCaptureAreaNormal*>(manager->GetAreaManager()->GetArea());
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return (area->GetWindow()->GetAreaStyle() & kxAREA_BUSY) == 0; }));
    const wxRect capture = manager->GetCaptureRect();
    ASSERT_EQ(capture, m_windowRect);
    // The capture's toolbar starts where the area leaves room for it, and is the one window
    // with the capture's tools: no popup opens beside it.
    KXCaptureCmdsFrame* capturing = manager->GetAreaManager()->GetPanel();
    ASSERT_TRUE(capturing->IsShown());
    EXPECT_EQ(capturing->GetPosition(), place);
    const wxRect toolbarOnSlide(capturing->GetPosition() - capture.GetTopLeft(), capturing->GetSize());
    ASSERT_NE(m_frame->GetTrayIcon(), nullptr);
    EXPECT_EQ(m_frame->GetTrayIcon()->GetPopup(), nullptr);

    std::optional<wxRect> dragged;
    const auto drags = [&] {
        // The scale of the list's second row, beside its label.
        Object scale = Beside("Row 2", 0, 1);
        dragged = scale ? BoundsOf(scale.get()) : std::nullopt;
        if (!dragged)
            return false;
        AtspiValue* value = atspi_accessible_get_value_iface(scale.get());
        if (!value)
            return false;
        const double before = atspi_value_get_current_value(value, nullptr);
        const wxPoint from(dragged->GetRight() - 12, dragged->y + dragged->height / 2);
        bool ok = Xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y)}) &&
                  Xdotool({"mousedown", "1"});
        // Slowly to the left, until the drag has been recorded for a second and a half of the
        // capture's own time.
        int x = from.x;
        std::optional<int> began;
        ok = ok && kxtest::PumpUntil(
                       [&] {
                           x = std::max(dragged->x + 5, x - 4);
                           Xdotool({"mousemove", std::to_string(x), std::to_string(from.y)});
                           if (!began && manager->GetProcessorMode() == 1)
                               began = manager->GetElapsed();
                           return began && manager->GetElapsed() - *began > 1500;
                       },
                       60s);
        ok = Xdotool({"mouseup", "1"}) && ok;
        ok = ok && WaitFor([&] { return manager->GetProcessorMode() == 0; });
        const double after = atspi_value_get_current_value(value, nullptr);
        g_object_unref(value);
        return ok && after < before;
    };
    const auto bounds = [this](const std::string& role, const std::string& name, int nth = 0) {
        return [=, this] { return Bounds(role, name, nth); };
    };
    std::optional<wxRect> spin, entry;
    const std::vector<Step> steps = {
        {"check button", Toggles("check box", "checkbutton", 0, ATSPI_STATE_CHECKED),
         "Click on [checkbutton] checkbox button", bounds("check box", "checkbutton"), ""},
        {"radio button", Toggles("radio button", "radiobutton", 1, ATSPI_STATE_CHECKED),
         "Click on [radiobutton] radio button", bounds("radio button", "radiobutton", 1), ""},
        {"toggle button", Toggles("toggle button", "togglebutton", 0, ATSPI_STATE_CHECKED),
         "Click on [togglebutton] button", bounds("toggle button", "togglebutton"), ""},
        {"combo box", Opens("combo box", "Left", "Right"), "Click on [Left] combo box", bounds("combo box", "Left"), ""},
        {"its list's item", Picks("Right"), "Select [Right] menu item", {}, ""},
        // Its list names its items, its model the icon it shows beside the text.
        {"combo box of icons", Opens("combo box", "emblem-default-symbolic", "Otto"), "Click on [Andrea] combo box",
         bounds("combo box", "emblem-default-symbolic"), ""},
        // The item lies over the insensitive combo box below.
        {"an item over another control", Picks("Otto"), "Select [Otto] menu item", {}, ""},
        {"spin button",
         [&] {
             // Right of its two labels.
             Object box = Beside("label", 1, 2);
             spin = box ? BoundsOf(box.get()) : std::nullopt;
             AtspiValue* value = box ? atspi_accessible_get_value_iface(box.get()) : nullptr;
             if (!spin || !value)
                 return false;
             const double before = atspi_value_get_current_value(value, nullptr);
             // Its "+" at its right end.
             const bool ok = ClickAt(wxPoint(spin->GetRight() - 17, spin->y + spin->height / 2)) &&
                             WaitFor([&] { return atspi_value_get_current_value(value, nullptr) > before; });
             g_object_unref(value);
             return ok;
         },
         "Click on [label] spin button", [&] { return spin; }, ""},
        {"notebook tab", Toggles("page tab", "page 2", 0, ATSPI_STATE_SELECTED), "Click on [page 2] page tab",
         bounds("page tab", "page 2"), ""},
        {"second page", Toggles("radio button", "Page 2", 0, ATSPI_STATE_CHECKED), "Click on [Page 2] radio button",
         bounds("radio button", "Page 2"), ""},
        {"scale dragged", drags, "Click on [Row 2] slider", [&] { return dragged; }, ""},
        {"menu", Opens("menu", "File", "New"), "Select [File] menu item", bounds("menu", "File"), ""},
        {"menu item", [this] { return Click("menu item", "New") && WaitFor([&] { return !Bounds("menu item", "New"); }); },
         "Select [New] menu item", bounds("menu item", "New"), ""},
        {"third page", Toggles("radio button", "Page 3", 0, ATSPI_STATE_CHECKED), "Click on [Page 3] radio button",
         bounds("radio button", "Page 3"), ""},
        // The first name's entry: neither a name of its own nor a label beside it.
        {"entry",
         [&] {
             for (int nth = 0; !entry; ++nth) {
                 Found text;
                 if (!Find("text", "", nth, text))
                     return false;
                 if (const auto r = BoundsOf(text.object.get()); r && r->height == 34 && r->width < 200)
                     entry = r;
             }
             return ClickAt(Centre(*entry)) && WaitFor([&] {
                        Found text;
                        for (int nth = 0; Find("text", "", nth, text); ++nth)
                            if (BoundsOf(text.object.get()) == entry)
                                return HasState(text.object.get(), ATSPI_STATE_FOCUSED);
                        return false;
                    });
         },
         "Left click here", [&] { return entry; }, ""},
        {"typing",
         [&] {
             return Xdotool({"type", "--delay", "80", "hello"}) && WaitFor([&] {
                        Found text;
                        for (int nth = 0; Find("text", "", nth, text); ++nth) {
                            AtspiText* typed = atspi_accessible_get_text_iface(text.object.get());
                            const int length = typed ? atspi_text_get_character_count(typed, nullptr) : 0;
                            if (typed)
                                g_object_unref(typed);
                            if (BoundsOf(text.object.get()) == entry)
                                return length == 5;
                        }
                        return false;
                    });
         },
         "Type [hello]", [&] { return entry; }, "hello"},
    };
    std::vector<std::optional<wxRect>> expected;
    for (const Step& step : steps) {
        // The bounds of a list's item are known only while the list shows.
        std::optional<wxRect> before = step.bounds ? step.bounds() : std::nullopt;
        if (step.caption.rfind("Select [", 0) == 0 && !step.bounds) {
            const std::string item = step.caption.substr(8, step.caption.find(']') - 8);
            before = Bounds("menu item", item);
        }
        const bool ok = step.act();
        ASSERT_TRUE(ok) << step.what;
        expected.push_back(step.bounds && !before ? step.bounds() : before);
        // A person's pace between actions, so that no two clicks make a double click.
        kxtest::PumpUntil([] { return false; }, 700ms);
    }
    KXDataProcessor* processor = manager->GetDataProcessor();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return processor->GetPendingInputCount() == 0; }, 60s));
    ASSERT_TRUE(Xdotool({"keydown", "ctrl", "sleep", "0.4", "key", "End", "sleep", "0.2", "keyup", "ctrl"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return manager->GetState() == kxCAPSTATE_IDLE; }, 60s));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_docs->GetDocuments().GetCount() == 1; }, 60s));
    auto* doc = dynamic_cast<CKestrixDoc*>(m_docs->GetDocuments().GetFirst()->GetData());
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);

    std::vector<CKXSlide*> slides(project->GetSlideList().begin(), project->GetSlideList().end());
    std::string names;
    for (CKXSlide* slide : slides)
        names += slide->GetName().utf8_string() + "; ";
    // The drag is its press's slide and a slide of its video.
    ASSERT_EQ(slides.size(), steps.size() + 1) << names;
    std::size_t at = 0;
    for (std::size_t i = 0; i < steps.size(); ++i, ++at) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.what);
        CKXSlide* slide = slides[at];
        EXPECT_EQ(slide->GetName().utf8_string(), step.caption);
        EXPECT_LT(BlackShare(project, slide, toolbarOnSlide), 0.05) << "the toolbar in the picture";
        const CKXControl* object =
            slide->FindControlByKind(step.answer.empty() ? kxCONTROL_INPUT : kxCONTROL_TEXTINPUT);
        ASSERT_NE(object, nullptr);
        if (!step.answer.empty()) {
            const auto* box = dynamic_cast<const CKXTextInput*>(object);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetAnswer().utf8_string(), step.answer);
        }
        ASSERT_TRUE(expected[i]) << "no bounds";
        wxRect onSlide = expected[i]->Intersect(capture);
        onSlide.Offset(-capture.GetTopLeft());
        const wxRect got = object->GetRect();
        EXPECT_LE(std::abs(got.x - onSlide.x) + std::abs(got.y - onSlide.y) + std::abs(got.width - onSlide.width) +
                      std::abs(got.height - onSlide.height),
                  4)
            << Describe(got) << " for " << Describe(onSlide);
        if (step.what == "scale dragged") {
            CKXSlide* video = slides[++at];
            const CKXControl* movie = video->FindControlByKind(kxCONTROL_VIDEO);
            ASSERT_NE(movie, nullptr) << video->GetName().utf8_string();
            EXPECT_EQ(video->FindControlByKind(kxCONTROL_INPUT), nullptr);
            EXPECT_GE(video->GetStoredDuration(), 1000);
            EXPECT_LT(VideoBlackShare(project, movie->GetResource(), toolbarOnSlide), 0.05)
                << "the toolbar in the video";
        }
    }
}

} // namespace
