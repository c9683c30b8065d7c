// The walk of a capture in another program, as a new user makes it under a window manager with
// an accessibility bus: Project > New Capture through the menus, the program's window chosen
// as the area, then each step of the walk; the slides it made are checked against the steps,
// each named after its control, its click area on the control's bounds, typed text kept whole,
// and the part of the screen a step names shown as it stood before the step.
#pragma once

#include <gtest/gtest.h>

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/bmpcbox.h>
#include <wx/choice.h>
#include <wx/docview.h>
#include <wx/image.h>

#include "app/kestrixapp.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "capture/kxareamanager.h"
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
#include "tests/capture/kxcaptureatspi.h"
#include "tests/capture/kxcapturelists.h"
#include "tests/document/doctestutil.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace kxcapturetest {

using namespace std::chrono_literals;

// One step of the walk and the slide it makes.
struct Step
{
    std::string what;
    std::function<bool()> act; // true once the program shows that it took the action
    std::string caption;
    std::function<std::optional<wxRect>()> bounds; // the control's bounds on the screen as the action began
    std::string answer;                           // a text box's expected text; empty: a click area
    // The part of the screen the slide's picture shows as it stood right before the step (the
    // menu an item is picked from, the field typed into), and a part of it left out of that
    // (the item the pointer lands on, lit by the time it presses).
    std::function<std::optional<wxRect>()> pictured = nullptr;
    std::function<std::optional<wxRect>()> litUp = nullptr;
    // Rests after the step as a person does before the next one; false: the next comes at once.
    bool rests = true;
    // A typing's field, found again once it holds the text (role, name, which of them): the box
    // lies on the line the text was typed on, however large the field.
    std::string fieldRole{};
    std::string fieldName{};
    int fieldNth = 0;
};

// How a slide's picture shows a part of the screen that the step changed: of the pixels that
// differ between the part before and after the step, how many the picture shows as they were
// before and how many as they came to be after.
struct PictureMatch
{
    int changed = 0;
    int asBefore = 0;
    int asAfter = 0;
};

inline bool SamePixel(const wxImage& a, int ax, int ay, const wxImage& b, int bx, int by)
{
    constexpr int kTolerance = 40;
    return std::abs(a.GetRed(ax, ay) - b.GetRed(bx, by)) <= kTolerance
           && std::abs(a.GetGreen(ax, ay) - b.GetGreen(bx, by)) <= kTolerance
           && std::abs(a.GetBlue(ax, ay) - b.GetBlue(bx, by)) <= kTolerance;
}

// `before` and `after` are the part on the screen at `part`; the picture's (0, 0) lies at the
// screen's `origin`; pixels in `left` are not looked at.
inline PictureMatch MatchPicture(const wxImage& picture, const wxPoint& origin, const wxRect& part,
                                 const wxImage& before, const wxImage& after, const std::optional<wxRect>& left)
{
    PictureMatch m;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const wxPoint at(part.x + x, part.y + y);
            const int px = at.x - origin.x, py = at.y - origin.y;
            const bool outside = px < 0 || py < 0 || px >= picture.GetWidth() || py >= picture.GetHeight();
            if ((left && left->Contains(at)) || outside)
                continue;
            if (SamePixel(before, x, y, after, x, y))
                continue;
            ++m.changed;
            m.asBefore += SamePixel(picture, px, py, before, x, y);
            m.asAfter += SamePixel(picture, px, py, after, x, y);
        }
    return m;
}

class ToolkitCapture : public kxtest::DocumentTest
{
protected:
    // The program, the title of its window, and the state its objects that show hold.
    void Start(const std::vector<std::string>& program, const std::string& title, AtspiStateType shows)
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        DocumentTest::SetUp();
        m_shows = shows;
        m_title = title;
        m_bridge.emplace("NO_AT_BRIDGE", std::nullopt);
        m_a11y.emplace("GTK_A11Y", std::nullopt);
        // As a desktop session has it: the accessibility bus says it is on, and programs of
        // every toolkit join it.
        ASSERT_TRUE(EnableAccessibility());
        m_manager = kxtest::StartWindowManager();
        ASSERT_TRUE(m_manager) << "openbox did not start";
        // Once for the process: a second call says so.
        ASSERT_LE(atspi_init(), 1);
        m_display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(m_display);
        m_app = std::make_unique<kxtest::ChildProcess>(program);
        ASSERT_TRUE(m_app->Started());
        ASSERT_TRUE(kxtest::PumpUntil(
            [&] {
                return kxtest::RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name",
                                        "^" + Quoted(title) + "$", "windowmove", "--sync", "0", "0"},
                                       20s);
            },
            90s));
        // Its objects on the bus: the program joins it after its window shows.
        ASSERT_TRUE(kxtest::PumpUntil(
            [&] {
                Found frame;
                return Window() && Find(m_frameRole, title, 0, frame);
            },
            90s));

        KXLanguage::Get()->LoadLanguages(0);
        m_docs = std::make_unique<wxDocManager>();
        kxRegisterProjectTemplate(m_docs.get());
        m_frame = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxPoint(500, 250), wxSize(800, 500),
                                   wxDEFAULT_FRAME_STYLE, "mainframe");
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        ASSERT_TRUE(kxtest::PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    }
    // A title as a pattern of xdotool's search that matches it alone.
    static std::string Quoted(const std::string& title)
    {
        std::string quoted;
        for (const char c : title) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
                quoted += '\\';
            quoted += c;
        }
        return quoted;
    }
    void TearDown() override
    {
        KXCaptureManager::Get()->Stop(true);
        if (m_docs) {
            m_ui->answers.assign(m_docs->GetDocuments().GetCount(), wxNO);
            m_docs->CloseDocuments(true);
        }
        wxTheApp->SetTopWindow(nullptr);
        // The frame is deleted when the program goes idle, which under load may come late; it
        // lets go of the singletons below as it goes.
        if (m_frame) {
            m_frame->Destroy();
            kxtest::PumpUntil([this] { return !wxTheApp->IsScheduledForDestruction(m_frame); });
        }
        kxtest::PumpUntil([] { return false; }, 200ms);
        m_app.reset();
        m_docs.reset();
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXCaptureManager>::DestroyInstance();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXCaptureProfiles>::DestroyInstance();
        DocumentTest::TearDown();
    }

    // The switch a desktop's accessibility setting turns on, which toolkits that join the bus
    // only when asked (Qt) read.
    static bool EnableAccessibility()
    {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        GVariant* reply = bus ? g_dbus_connection_call_sync(
                                    bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                                    g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)),
                                    nullptr, G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error)
                              : nullptr;
        if (error)
            ADD_FAILURE() << error->message;
        g_clear_error(&error);
        if (reply)
            g_variant_unref(reply);
        if (bus)
            g_object_unref(bus);
        return reply != nullptr;
    }

    // Where the first character of a field's text shows on the screen.
    virtual std::optional<wxRect> FirstCharacter(AtspiAccessible* field)
    {
        return CharacterOf(field, ATSPI_COORD_TYPE_SCREEN);
    }
    static std::optional<wxRect> CharacterOf(AtspiAccessible* field, AtspiCoordType coords)
    {
        AtspiText* text = atspi_accessible_get_text_iface(field);
        if (!text)
            return std::nullopt;
        GError* error = nullptr;
        AtspiRect* r = atspi_text_get_character_extents(text, 0, coords, &error);
        g_object_unref(text);
        std::optional<wxRect> out;
        if (r && !error && r->height > 0)
            out = wxRect(r->x, r->y, r->width, r->height);
        g_free(r);
        g_clear_error(&error);
        return out;
    }

    // The program's main window on the screen: the client window the manager frames.
    std::optional<wxRect> Window()
    {
        const ::Window window = kxtest::FindWindowByTitle(m_display.get(), m_title);
        int x = 0, y = 0, w = 0, h = 0;
        if (!window || !kxtest::WindowRect(m_display.get(), window, x, y, w, h))
            return std::nullopt;
        return wxRect(x, y, w, h);
    }
    bool Find(const std::string& role, const std::string& name, int nth, Found& found)
    {
        Object app = ApplicationOf(m_app->Pid());
        return app && FindShowing(app.get(), role, name, nth, found, m_shows);
    }
    // A control's bounds on the screen.
    virtual std::optional<wxRect> Bounds(const std::string& role, const std::string& name, int nth = 0)
    {
        Found found;
        return Find(role, name, nth, found) ? BoundsOf(found.object.get()) : std::nullopt;
    }
    static bool WaitFor(const std::function<bool()>& done) { return kxtest::PumpUntil(done, 30s); }
    static void Rest(std::chrono::milliseconds time) { kxtest::PumpUntil([] { return false; }, time); }

    // Clicks a point once the pointer has rested on it as a person's does.
    static bool ClickRested(const wxPoint& p)
    {
        if (!Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)}))
            return false;
        Rest(400ms);
        return Xdotool({"click", "1"});
    }
    bool Click(const std::string& role, const std::string& name, int nth = 0)
    {
        const auto r = Bounds(role, name, nth);
        return r && ClickRested(Centre(*r));
    }
    // Clicks a control and waits until its state says it took the click.
    std::function<bool()> Toggles(const std::string& role, const std::string& name, AtspiStateType state)
    {
        return [=, this] {
            Found found;
            if (!Find(role, name, 0, found))
                return false;
            AtspiAccessible* object = found.object.get();
            const bool before = HasState(object, state);
            return Click(role, name) && WaitFor([&] { return HasState(object, state) != before; });
        };
    }
    // Clicks a control and waits until an item of what it opens shows.
    std::function<bool()> Opens(const std::string& role, const std::string& name, const std::string& itemRole,
                                const std::string& item)
    {
        return [=, this] {
            // A toolkit may say a closed list's items show, where they do not lie.
            const std::optional<wxRect> closed = Bounds(itemRole, item);
            return Click(role, name) && WaitFor([&] {
                       const auto open = Bounds(itemRole, item);
                       return open && open != closed;
                   });
        };
    }
    // Picks an item of an open menu or list: the pointer rests on it a moment, then clicks; the
    // menu closes, or `done` says the program took the choice.
    std::function<bool()> Picks(const std::string& role, const std::string& item,
                                std::function<bool()> done = nullptr)
    {
        return [=, this] {
            const auto r = Bounds(role, item);
            if (!r || !Xdotool({"mousemove", std::to_string(Centre(*r).x), std::to_string(Centre(*r).y)}))
                return false;
            Rest(600ms);
            return Xdotool({"click", "1"}) && WaitFor(done ? done : [&] { return Bounds(role, item) != r; });
        };
    }
    // The menu window shown over the program that holds that point: the least of those that
    // do, the capture area's marks lying around the whole window.
    std::optional<wxRect> PopupAt(const wxPoint& p)
    {
        std::optional<wxRect> least;
        for (const ::Window popup : kxtest::ShownPopups(m_display.get())) {
            int x = 0, y = 0, w = 0, h = 0;
            if (kxtest::WindowRect(m_display.get(), popup, x, y, w, h) && wxRect(x, y, w, h).Contains(p)
                && (!least || w * h < least->width * least->height))
                least = wxRect(x, y, w, h);
        }
        return least;
    }
    // The menu window an item lies on.
    std::function<std::optional<wxRect>()> MenuOf(std::function<std::optional<wxRect>()> item)
    {
        return [=, this]() -> std::optional<wxRect> {
            const auto r = item();
            return r ? PopupAt(Centre(*r)) : std::nullopt;
        };
    }
    // Moves onto an item of an open menu and clicks it in one go, as a user who knows where it
    // is does; the menu closes, or `done` says the program took the choice.
    std::function<bool()> PicksAtOnce(std::function<std::optional<wxRect>()> item, std::function<bool()> done = nullptr)
    {
        return [=, this] {
            const auto r = item();
            if (!r) {
                ADD_FAILURE() << "the item is not found";
                return false;
            }
            const std::optional<wxRect> menu = PopupAt(Centre(*r));
            if (!Xdotool({"mousemove", std::to_string(Centre(*r).x), std::to_string(Centre(*r).y), "click", "1"}))
                return false;
            const bool taken = WaitFor(done ? done : [&] { return !menu || PopupAt(Centre(*r)) != menu; });
            if (!taken)
                ADD_FAILURE() << "the item at " << Describe(*r) << " in " << (menu ? Describe(*menu) : "no menu")
                              << " is not taken";
            return taken;
        };
    }
    // Types into the focused field and waits until it holds the text.
    std::function<bool()> Types(const std::string& role, const std::string& name, const std::string& text)
    {
        return [=, this] {
            if (!Xdotool({"type", "--delay", "120", text}))
                return false;
            return WaitFor([&] {
                Found field;
                if (!Find(role, name, 0, field))
                    return false;
                AtspiText* typed = atspi_accessible_get_text_iface(field.object.get());
                if (!typed)
                    return false;
                gchar* all = atspi_text_get_text(typed, 0, -1, nullptr);
                const bool has = all && std::string(all).find(text) != std::string::npos;
                g_free(all);
                g_object_unref(typed);
                return has;
            });
        };
    }

    // Opens a drop-down list of ours and takes the entry after the chosen one.
    bool ChooseNext(wxWindow* list) { return kxcapturetest::ChooseNext(m_display.get(), list); }
    // Project > New Capture..., "Normal Capture" in the list of profiles, the program's window
    // as the area, OK.
    void StartCapture()
    {
        m_watch.script = [](wxDialog*) { ASSERT_TRUE(Xdotool({"key", "Return"})); };
        // Shown by the toolkit before the server has its title.
        ::Window main = 0;
        ASSERT_TRUE(kxtest::PumpUntil([&] { return (main = kxtest::FindWindowByTitle(m_display.get(), "Pellora")) != 0; }));
        kxtest::FocusWindow(m_display.get(), main);
        Rest(300ms);
        ASSERT_TRUE(Xdotool({"key", "alt+p"}));
        ASSERT_TRUE(Xdotool({"key", "n"}));
        KXCaptureProjectDlg* dialog = nullptr;
        ASSERT_TRUE(kxtest::PumpUntil(
            [&] { return (dialog = ShownDialog<KXCaptureProjectDlg>("Capture New Project")) != nullptr; }));
        auto* area = FindChild<wxChoice>(dialog, [](wxChoice*) { return true; });
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(kxtest::PumpUntil([&] { return area->IsShownOnScreen(); }));
        ASSERT_TRUE(ChooseNext(area));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return area->GetSelection() == 1; }));
        const std::optional<wxRect> window = Window();
        ASSERT_TRUE(window);
        // The program's window out of those the list offers.
        auto* apps = FindChild<wxBitmapComboBox>(dialog, [](wxBitmapComboBox*) { return true; });
        ASSERT_NE(apps, nullptr);
        // Its area: the window with the frame the manager draws around it.
        KXAreaManager* areas = dialog->GetAreaManager();
        const auto chosen = [&] { return areas->GetRect().Contains(*window) && areas->GetRect().width < window->width + 20; };
        for (int tries = 0; !chosen() && tries < int(apps->GetCount()); ++tries) {
            ASSERT_TRUE(ChooseNext(apps));
            kxtest::PumpUntil(chosen, 3s);
        }
        ASSERT_TRUE(chosen()) << Describe(areas->GetRect()) << " for " << Describe(*window);
        const wxRect rect = areas->GetRect();
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(ClickAt(CentreOf(ok)));
        KXCaptureManager* manager = KXCaptureManager::Get();
        ASSERT_TRUE(kxtest::PumpUntil([&] { return manager->GetState() == kxCAPSTATE_CAPTURING; }));
        const auto* shown = dynamic_cast<KXCaptureAreaNormal*>(manager->GetAreaManager()->GetArea());
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(kxtest::PumpUntil([&] { return (shown->GetWindow()->GetAreaStyle() & kxAREA_BUSY) == 0; }));
        ASSERT_EQ(manager->GetCaptureRect(), rect);
    }

    // Walks the steps in a capture and checks the slide of each.
    void CaptureAndCheck(const std::vector<Step>& steps)
    {
        StartCapture();
        if (HasFatalFailure())
            return;
        KXCaptureManager* manager = KXCaptureManager::Get();
        std::vector<std::optional<wxRect>> expected;
        struct Look
        {
            wxRect part;
            std::optional<wxRect> left;
            wxImage before, after;
        };
        std::vector<std::optional<Look>> looks;
        std::vector<std::optional<wxRect>> typedAt;
        for (const Step& step : steps) {
            const std::optional<wxRect> before = step.bounds ? step.bounds() : std::nullopt;
            std::optional<Look> look;
            if (step.pictured) {
                const std::optional<wxRect> part = step.pictured();
                ASSERT_TRUE(part) << step.what;
                look = Look{*part, step.litUp ? step.litUp() : std::nullopt, ScreenPart(*part), {}};
            }
            ASSERT_TRUE(step.act()) << step.what;
            if (look)
                look->after = ScreenPart(look->part);
            std::optional<wxRect> typed;
            if (!step.fieldRole.empty()) {
                Found field;
                ASSERT_TRUE(Find(step.fieldRole, step.fieldName, step.fieldNth, field)) << step.what;
                typed = FirstCharacter(field.object.get());
                ASSERT_TRUE(typed) << step.what;
            }
            typedAt.push_back(typed);
            expected.push_back(before);
            looks.push_back(std::move(look));
            // A person's pace between actions, so that no two clicks make a double click.
            if (step.rests)
                Rest(700ms);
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
        ASSERT_EQ(slides.size(), steps.size()) << names;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE(step.what);
            CKXSlide* slide = slides[i];
            EXPECT_EQ(slide->GetName().utf8_string(), step.caption);
            if (const std::optional<Look>& look = looks[i]) {
                const wxImage picture = Picture(project, slide);
                ASSERT_TRUE(picture.IsOk());
                const PictureMatch m = MatchPicture(picture, slide->GetCaptureRect().GetTopLeft(), look->part,
                                                    look->before, look->after, look->left);
                // The step changed that part of the screen, and the picture shows it before.
                EXPECT_GT(m.changed, 50);
                EXPECT_GE(m.asBefore * 10, m.changed * 9) << m.asBefore << " of " << m.changed << " as before";
                EXPECT_LE(m.asAfter * 100, m.changed * 3) << m.asAfter << " of " << m.changed << " as after";
            }
            // A click whose area is not the point (a click in a document's page), or a key, has none.
            if (!step.bounds && step.answer.empty())
                continue;
            const CKXControl* object =
                slide->FindControlByKind(step.answer.empty() ? kxCONTROL_INPUT : kxCONTROL_TEXTINPUT);
            ASSERT_NE(object, nullptr);
            const wxRect capture = slide->GetCaptureRect();
            const wxRect got = object->GetRect();
            if (!step.answer.empty()) {
                const auto* box = dynamic_cast<const CKXTextInput*>(object);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->GetAnswer().utf8_string(), step.answer);
                EXPECT_FALSE(box->IsPassword());
                // The box lies on the field it was typed into.
                ASSERT_TRUE(expected[i]);
                wxRect field = *expected[i];
                field.Offset(-capture.GetTopLeft());
                EXPECT_TRUE(field.Inflate(4).Contains(got)) << Describe(got) << " in " << Describe(field);
                if (typedAt[i]) {
                    wxRect first = *typedAt[i];
                    first.Offset(-capture.GetTopLeft());
                    const wxPoint middle(first.x + first.width / 2, first.y + first.height / 2);
                    EXPECT_TRUE(got.Contains(middle)) << Describe(got) << " off the text's first letter at "
                                                      << Describe(first);
                }
                continue;
            }
            ASSERT_TRUE(expected[i]) << "no bounds";
            wxRect onSlide = expected[i]->Intersect(capture);
            onSlide.Offset(-capture.GetTopLeft());
            EXPECT_LE(std::abs(got.x - onSlide.x) + std::abs(got.y - onSlide.y) + std::abs(got.width - onSlide.width) +
                          std::abs(got.height - onSlide.height),
                      4)
                << Describe(got) << " for " << Describe(onSlide);
        }
    }

    // The screen's pixels in a rectangle as they are now.
    wxImage ScreenPart(const wxRect& r)
    {
        const std::vector<unsigned long> pixels = kxtest::ScreenPixels(m_display.get(), r.x, r.y, r.width, r.height);
        if (pixels.empty())
            return wxImage();
        wxImage image(r.width, r.height);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const unsigned long p = pixels[static_cast<std::size_t>(y * r.width + x)];
                image.SetRGB(x, y, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            }
        return image;
    }
    // A slide's picture as the project keeps it.
    wxImage Picture(CKXProject* project, CKXSlide* slide)
    {
        const auto file = m_dir / "picture.png";
        if (!slide->GetBgImage() || !project->GetResourcesTable()->SaveItemToFile(slide->GetBgImage(), kxtest::P(file)))
            return wxImage();
        return wxImage(kxtest::P(file), wxBITMAP_TYPE_PNG);
    }

    AtspiStateType m_shows = ATSPI_STATE_SHOWING;
    // The role of the program's window.
    std::string m_frameRole = "frame";
    std::string m_title;
    std::optional<kxtest::ScopedEnv> m_bridge, m_a11y;
    kxtest::XDisplayPtr m_display;
    std::unique_ptr<kxtest::ChildProcess> m_manager;
    std::unique_ptr<kxtest::ChildProcess> m_app;
    std::unique_ptr<wxDocManager> m_docs;
    CKXMainFrame* m_frame = nullptr;
    kxtest::DialogWatch m_watch;
};

// A program of GTK 4: it reports its objects' positions within its windows, a popover's within
// the window of the widget it opened from.
class Gtk4Capture : public ToolkitCapture
{
protected:
    // Where the program's reported (0, 0) lies: its window draws a shadow of one width all
    // round its object.
    wxPoint Origin()
    {
        Found frame;
        const auto window = Window();
        if (!window || !Find(m_frameRole, m_title, 0, frame))
            return wxPoint();
        const auto reported = BoundsOf(frame.object.get(), ATSPI_COORD_TYPE_WINDOW);
        if (!reported)
            return wxPoint();
        return window->GetTopLeft() + wxPoint((window->width - reported->width) / 2,
                                               (window->height - reported->height) / 2);
    }
    // An item of the popover that shows over the window, on the screen: the popover's object
    // lies in its window below the arrow that points up at what it opened from.
    // A list's item goes by its label, which it holds a level down.
    std::optional<wxRect> PopupBounds(const std::string& popoverRole, const std::string& popoverName,
                                      const std::string& role, const std::string& name)
    {
        Found popover, item;
        if (!Find(popoverRole, popoverName, 0, popover) || !Find(role, name, 0, item))
            return std::nullopt;
        Object owner;
        for (AtspiAccessible* up = item.object.get(); role == "label" && up;) {
            AtspiAccessible* parent = atspi_accessible_get_parent(up, nullptr);
            owner.reset(parent);
            up = parent;
            if (up && RoleOf(up) == "list item")
                break;
        }
        const auto outer = BoundsOf(popover.object.get(), ATSPI_COORD_TYPE_WINDOW);
        auto r = BoundsOf(owner ? owner.get() : item.object.get(), ATSPI_COORD_TYPE_WINDOW);
        if (!outer || !r)
            return std::nullopt;
        for (const ::Window popup : kxtest::ShownPopups(m_display.get())) {
            int x = 0, y = 0, w = 0, h = 0;
            if (!kxtest::WindowRect(m_display.get(), popup, x, y, w, h) || w != outer->width)
                continue;
            r->Offset(x - outer->x, y + (h - outer->height) - outer->y);
            return r;
        }
        return std::nullopt;
    }
    std::optional<wxRect> FirstCharacter(AtspiAccessible* field) override
    {
        auto r = CharacterOf(field, ATSPI_COORD_TYPE_WINDOW);
        if (r)
            r->Offset(Origin());
        return r;
    }
    // The window a popover shows in.
    std::optional<wxRect> PopoverWindow(AtspiAccessible* popover)
    {
        const auto outer = BoundsOf(popover, ATSPI_COORD_TYPE_WINDOW);
        for (const ::Window popup : kxtest::ShownPopups(m_display.get())) {
            int x = 0, y = 0, w = 0, h = 0;
            if (outer && kxtest::WindowRect(m_display.get(), popup, x, y, w, h) && w == outer->width)
                return wxRect(x, y, w, h);
        }
        return std::nullopt;
    }
    std::optional<wxRect> PopoverWindow(const std::string& role, const std::string& name)
    {
        Found popover;
        return Find(role, name, 0, popover) ? PopoverWindow(popover.object.get()) : std::nullopt;
    }
    // The nth object of that role and name inside a popover that shows, on the screen: for
    // items that go by no name, as a toolkit's list of cells has them.
    std::optional<wxRect> PopupChildBounds(AtspiAccessible* popover, const std::string& role, const std::string& name,
                                           int nth = 0)
    {
        Found item;
        if (!FindShowing(popover, role, name, nth, item, m_shows))
            return std::nullopt;
        const auto outer = BoundsOf(popover, ATSPI_COORD_TYPE_WINDOW);
        auto r = BoundsOf(item.object.get(), ATSPI_COORD_TYPE_WINDOW);
        const auto window = PopoverWindow(popover);
        if (!outer || !r || !window)
            return std::nullopt;
        r->Offset(window->x - outer->x, window->y + (window->height - outer->height) - outer->y);
        return r;
    }
    std::optional<wxRect> Bounds(const std::string& role, const std::string& name, int nth = 0) override
    {
        Found found;
        if (!Find(role, name, nth, found))
            return std::nullopt;
        auto r = BoundsOf(found.object.get(), ATSPI_COORD_TYPE_WINDOW);
        if (r)
            r->Offset(Origin());
        return r;
    }
    // Picks an item of the popover that shows; it closes.
    std::function<bool()> PicksFrom(const std::string& popoverRole, const std::string& popoverName,
                                    const std::string& role, const std::string& name)
    {
        return [=, this] {
            const auto r = PopupBounds(popoverRole, popoverName, role, name);
            if (!r || !Xdotool({"mousemove", std::to_string(Centre(*r).x), std::to_string(Centre(*r).y)}))
                return false;
            Rest(600ms);
            Found shown;
            return Xdotool({"click", "1"}) && WaitFor([&] { return !Find(popoverRole, popoverName, 0, shown); });
        };
    }
};

} // namespace kxcapturetest
