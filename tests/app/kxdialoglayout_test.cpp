// The program's dialogs as a user meets them under a window manager: opened from the menus with
// the keys, each sits over the window it belongs to and on the screen, shows every control whole
// and at least at the size it asks for, and closes with Escape. The toolkit's complaints about
// their layouts (negative sizes, notebook tabs asked for pages they do not hold) fail the test
// through the test runner.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "capture/kxcaptureareawnd.h"
#include "capture/kxscreenshot.h"
#include "capture/kxscreenshotdlg.h"
#include "platform/x11/kxx11windows.h"
#include "tests/app/cutcontrols.h"
#include "tests/app/managedframe.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

using kxtest::CollectCutControls;
using kxtest::Describe;

// The client size each dialog had when it was mapped. A dialog that grows after that is laid
// out for a while at the size the window manager first answers for, below what its filled
// pages need: their spin controls then get less room than the toolkit draws them in.
class MappedSizes : public wxEventFilter
{
public:
    MappedSizes() { wxEvtHandler::AddFilter(this); }
    ~MappedSizes() override { wxEvtHandler::RemoveFilter(this); }
    MappedSizes(const MappedSizes&) = delete;
    MappedSizes& operator=(const MappedSizes&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown())
            if (auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject()))
                m_sizes[dialog] = dialog->GetClientSize();
        return Event_Skip;
    }
    std::optional<wxSize> Of(const wxDialog* dialog) const
    {
        const auto found = m_sizes.find(dialog);
        return found == m_sizes.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<const wxDialog*, wxSize> m_sizes;
};

// Everything wrong with where a shown dialog sits and how it lays out its controls.
std::vector<std::string> LayoutFaults(wxDialog* dialog, std::optional<wxSize> mapped)
{
    std::vector<std::string> faults;
    const wxRect placed = dialog->GetScreenRect();
    const wxRect screen = wxDisplay(dialog).GetClientArea();
    if (!screen.Contains(placed))
        faults.push_back("the dialog at " + Describe(placed) + " leaves the screen " + Describe(screen));
    const wxWindow* owner = dialog->GetParent();
    if (!owner) {
        faults.push_back("the dialog has no parent window to sit over");
    } else {
        // Centred over the window it belongs to, give or take a tenth of that window: a page
        // filled with its values as the dialog shows may still widen it a little.
        const wxRect over = owner->GetScreenRect();
        const wxPoint offset = (placed.GetPosition() + placed.GetSize() / 2) - (over.GetPosition() + over.GetSize() / 2);
        if (std::abs(offset.x) > over.width / 10 || std::abs(offset.y) > over.height / 10)
            faults.push_back("the dialog at " + Describe(placed) + " is not centred over " + Describe(owner) + " at " +
                             Describe(over));
    }
    if (wxSizer* sizer = dialog->GetSizer()) {
        const wxSize needs = sizer->GetMinSize(), has = dialog->GetClientSize();
        if (has.x < needs.x || has.y < needs.y)
            faults.push_back("the dialog's client area " + std::to_string(has.x) + 'x' + std::to_string(has.y) +
                             " is smaller than its layout needs: " + std::to_string(needs.x) + 'x' +
                             std::to_string(needs.y));
        else if (!mapped)
            faults.push_back("the dialog was never seen being shown");
        else if (mapped->x < needs.x || mapped->y < needs.y)
            faults.push_back("mapped at " + std::to_string(mapped->x) + 'x' + std::to_string(mapped->y) +
                             ", smaller than its layout needs once shown: " + std::to_string(needs.x) + 'x' +
                             std::to_string(needs.y));
        if (dialog->HasFlag(wxRESIZE_BORDER)) {
            const wxSize least = dialog->GetMinClientSize();
            if (least.x < needs.x || least.y < needs.y)
                faults.push_back("the resizable dialog may shrink below its layout's needs, to " +
                                 std::to_string(least.x) + 'x' + std::to_string(least.y));
        }
    }
    CollectCutControls(dialog, faults);
    return faults;
}

struct DialogCase
{
    const char* menu;
    const char* entry;
    const char* sub;
    const char* title;
};

// Every dialog reached from a project window's menus that a user reported cut, misplaced or
// deaf to Escape, beside others of the same making.
const DialogCase kDialogs[] = {
    {"p", "Project Properties", "", "Project Properties"},
    {"p", "Project Settings...", "", "Project Settings"},
    {"e", "Change Style for Multiple Objects", "", "Change Style for Multiple Objects"},
    {"e", "Preferences...", "", "Preferences"},
    {"s", "Slides By Capture", "", "Select Capture Profile"},
    {"s", "Slides From Images", "", "Insert Images As Slides"},
    {"s", "Slide Background", "Change Slide Background", "Change Slide Background"},
    {"s", "Insert Objects to Slides...", "", "Insert Multiple Slide Objects"},
    {"x", "Images", "", "Export To Images"},
    {"x", "HTML SlideShow", "", "Export To HTML SlideShow"},
    {"x", "PDF Document", "", "Export To Adobe PDF"},
    {"x", "Microsoft Word", "", "Export To Microsoft Word"},
    {"x", "Microsoft Excel", "", "Export To Microsoft Excel"},
    {"x", "Microsoft PowerPoint", "", "Export To Microsoft PowerPoint"},
    {"x", "Handbook", "", "Export To Handbook"},
    {"x", "HTML5 Simulation", "", "Export To HTML5 Simulation"},
    {"x", "AJAX Simulation", "", "Export To AJAX Simulation"},
    {"x", "Flash Simulation", "", "Export To Flash Simulation"},
    {"h", "About Pellora", "", "About Pellora"},
    {"a", "Audio", "Create New...", "Audio"},
    // Opened again, a dialog comes back to the same place: a click aimed where it was must
    // not land on another control.
    {"x", "HTML5 Simulation", "", "Export To HTML5 Simulation"},
    {"e", "Preferences...", "", "Preferences"},
};

wxDialog* ShownDialog(const wxString& title)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window);
            dialog && dialog->IsModal() && dialog->GetTitle() == title && dialog->IsShownOnScreen())
            return dialog;
    return nullptr;
}

class DialogLayout : public kxtest::ManagedProjectWindowTest
{
};

TEST_F(DialogLayout, EachDialogSitsOverItsWindowShowsItsControlsWholeAndClosesWithEscape)
{
    CKestrixDoc* doc = Open(MakeProject("dialogs.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    std::map<std::string, wxRect> placed;
    const MappedSizes mapped;
    for (const DialogCase& item : kDialogs) {
        SCOPED_TRACE(item.title);
        std::vector<std::string> faults;
        bool seen = false;
        wxRect where;
        kxtest::UiScript script;
        const wxString title = wxString::FromUTF8(item.title);
        auto dialog = [title] { return ShownDialog(title); };
        // Checked once it stays put and holds the keyboard, as a user would look at it.
        std::string waiting = "the dialog to show";
        script.Then(
            [settled = kxtest::UiScript::Settled(dialog, 5), dialog, &waiting] {
                const bool still = settled();
                if (wxDialog* shown = dialog())
                    waiting = (still ? "the dialog to take the keyboard at " : "the dialog to stay put at ") +
                              Describe(shown->GetScreenRect());
                return still && dialog()->IsActive();
            },
            [&](kxtest::UiScript& s) {
                seen = true;
                where = dialog()->GetScreenRect();
                faults = LayoutFaults(dialog(), mapped.Of(dialog()));
                s.Xdotool({"key", "Escape"});
            });
        ASSERT_NO_FATAL_FAILURE(PickFromMenu(item.menu, wxString::FromUTF8(item.entry), script,
                                             [&] { return !dialog(); }, wxString::FromUTF8(item.sub)))
            << "waiting for " << waiting;
        EXPECT_TRUE(seen) << "the dialog never showed";
        // The same place within the few pixels the window manager's frame makes: its size is
        // known only once the first dialog of a kind has shown.
        if (const auto before = placed.find(item.title); before != placed.end()) {
            const wxPoint moved = where.GetPosition() - before->second.GetPosition();
            EXPECT_TRUE(std::abs(moved.x) <= 4 && std::abs(moved.y) <= 4 && where.GetSize() == before->second.GetSize())
                << "opened at " << Describe(where) << " after " << Describe(before->second);
        }
        placed.emplace(item.title, where);
        std::string all;
        for (const std::string& fault : faults)
            all += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << all;
    }
}

// Slide > Insert Objects to Slides...: the "Insert Object" frame holds the kind and, on the same
// row at its right, the button that sets that kind up; the slides' part keeps the width it asks for.
TEST_F(DialogLayout, InsertObjectsToSlidesFramesTheKindWithItsSettings)
{
    CKestrixDoc* doc = Open(MakeProject("insert.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    const auto dialog = [] { return ShownDialog("Insert Multiple Slide Objects"); };
    wxRect frame, kind, settings, slides;
    kxtest::UiScript script;
    script.Then([settled = kxtest::UiScript::Settled(dialog, 5), dialog] { return settled() && dialog()->IsActive(); },
                [&](kxtest::UiScript& s) {
                    wxWindow* type = kxtest::Named<wxChoice>(dialog(), "objecttype");
                    wxWindow* button = kxtest::Named<wxButton>(dialog(), "objectsettings");
                    wxWindow* all = kxtest::Named<wxRadioButton>(dialog(), "allslides");
                    ASSERT_TRUE(type && button && all);
                    // The frame the user sees around the kind is its static box.
                    for (wxWindow* child : dialog()->GetChildren())
                        if (auto* box = dynamic_cast<wxStaticBox*>(child); box && box->GetLabel() == "Insert Object")
                            frame = box->GetScreenRect();
                    kind = type->GetScreenRect();
                    settings = button->GetScreenRect();
                    // The radio button's panel: its parent box's window.
                    slides = all->GetParent()->GetParent()->GetScreenRect();
                    s.Xdotool({"key", "Escape"});
                });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("s", "Insert Objects to Slides...", script, [&] { return !dialog(); }));
    ASSERT_FALSE(frame.IsEmpty()) << "no \"Insert Object\" frame";
    EXPECT_TRUE(frame.Contains(kind)) << Describe(kind) << " outside " << Describe(frame);
    EXPECT_TRUE(frame.Contains(settings)) << "Settings... at " << Describe(settings) << " outside " << Describe(frame);
    // One row: the button right of the kind, level with it, at the frame's right end.
    EXPECT_GT(settings.GetLeft(), kind.GetRight()) << Describe(settings) << " beside " << Describe(kind);
    const int middle = kind.GetTop() + kind.GetHeight() / 2;
    EXPECT_TRUE(settings.GetTop() <= middle && middle <= settings.GetBottom())
        << Describe(settings) << " not level with " << Describe(kind);
    EXPECT_LE(frame.GetRight() - settings.GetRight(), 20) << Describe(settings) << " in " << Describe(frame);
    EXPECT_GE(slides.width, 400) << Describe(slides);
}

// Annotation > Screenshot > Application or Region: the dialog and the boundary it sizes are both
// centred on the screen, and the dialog stays over the boundary's cross-hair: what lies under the
// middle of the screen is the dialog's, for the eye and for a click.
TEST_F(DialogLayout, TheScreenshotDialogLiesOverTheCrossHairOfItsBoundary)
{
    // Wherever the window manager put the main window, the dialog takes the screen's middle.
    m_main->Move(0, 0);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_main->GetScreenRect().GetLeft() < 50; }));
    CKestrixDoc* doc = Open(MakeProject("shot.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    KXScreenShot* tool = KXScreenShot::Get();
    const auto dialog = [tool]() -> wxDialog* {
        CKXScreenShotDlg* shown = tool->GetDialog();
        return shown && shown->IsShownOnScreen() ? shown : nullptr;
    };
    wxPoint centre;
    wxRect frame;
    std::string under;
    kxtest::UiScript script;
    script.Then([settled = kxtest::UiScript::Settled(dialog, 5), dialog] { return settled() && dialog()->IsActive(); },
                [&](kxtest::UiScript& s) {
                    const wxRect area = tool->GetDialog()->GetBoundary()->GetAreaRect();
                    centre = area.GetTopLeft() + area.GetSize() / 2;
                    frame = kxtest::ManagedFrame(dialog());
                    KXX11Desktop desktop;
                    under = desktop.Title(desktop.WindowAt(centre.x, centre.y));
                    s.Xdotool({"key", "Escape"});
                });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("a", "Screenshot", script,
                                         [&] { return script.Done() && !tool->GetDialog() && m_main->IsShown(); },
                                         "Application or Region"));
    ASSERT_TRUE(frame.Contains(centre)) << "the cross-hair at " << centre.x << "," << centre.y
                                        << " lies beside the dialog at " << Describe(frame);
    EXPECT_EQ(under, "Take ScreenShot") << "the cross-hair's window lies over the dialog";
    KXSingleton<KXScreenShot>::DestroyInstance();
}

} // namespace

