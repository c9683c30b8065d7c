// The slide canvas of a project window as a user meets it on a real X server: a stacking order
// chosen from an object's context menu shows on the canvas at once and goes back with Undo;
// the menu of a selected closed caption offers to cut, copy and delete it; the menus show the
// pictures of their entries; and coming back to a project whose text is being edited in place
// keeps the text toolbars in front.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>

#include "app/kxui.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxclosedcaptionsceneitem.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/auitabs.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

constexpr int kCopy = 16008;
constexpr int kUndo = 16006;

// The labels of the entries, and of those with a picture, of every menu that opens while it
// lives.
class MenuPictures : public wxEventFilter
{
public:
    MenuPictures() { wxEvtHandler::AddFilter(this); }
    ~MenuPictures() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU_OPEN)
            if (const wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu())
                for (const wxMenuItem* item : menu->GetMenuItems()) {
                    labels.push_back(item->GetItemLabelText());
                    if (item->GetBitmap().IsOk())
                        pictured.push_back(item->GetItemLabelText());
                }
        return Event_Skip;
    }
    bool Has(const wxString& label) const
    {
        return std::find(pictured.begin(), pictured.end(), label) != pictured.end();
    }
    bool Offers(const wxString& label) const
    {
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    }

    std::vector<wxString> labels;
    std::vector<wxString> pictured;
};

class CanvasFollows : public kxtest::ProjectWindowTest
{
protected:
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }

    // A project of one slide made by fill, opened on screen.
    void OpenProject(const std::string& name, const std::function<void(CKXProject&, CKXSlide&)>& fill)
    {
        const std::filesystem::path path = m_dir / name;
        {
            CKXProject project;
            ASSERT_EQ(project.Create(wxString::FromUTF8(path.string()), true, "Demo", wxString()), 0);
            auto* slide = new CKXSlide();
            ASSERT_EQ(project.AddSlide(slide), 0);
            fill(project, *slide);
            ASSERT_EQ(project.Save(), 0);
        }
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
    }
    static void AddShape(CKXSlide& slide, const wxRect& rect, std::uint32_t argb)
    {
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetRect(rect);
        note->SetHtmlText(wxString());
        note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(argb));
        ASSERT_GE(slide.AddTopLevelControl(note.release(), -1), 0);
    }
    CKXSlide* Slide() const { return m_doc->GetProject()->GetCurrentSlide(); }
    wxPoint OnScreen(const wxPoint& slidePoint) const
    {
        return m_canvas->ClientToScreen(m_canvas->SceneToView(slidePoint));
    }
    bool ClickAt(const wxPoint& slidePoint, int button, int count = 1)
    {
        return kxtest::PointInto(m_canvas, [&] { return OnScreen(slidePoint); }) &&
               kxtest::RunXdotoolPumping(
                   {"click", "--repeat", std::to_string(count), "--delay", "100", std::to_string(button)});
    }
    unsigned long PixelAt(const wxPoint& slidePoint) const
    {
        const wxPoint at = OnScreen(slidePoint);
        return kxtest::ScreenPixel(m_display.get(), at.x, at.y);
    }
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }

    CKestrixDoc* m_doc = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
};

// Bring to Front from the lower shape's menu shows it over the other at once; Undo shows the
// old order again.
TEST_F(CanvasFollows, ADisplayOrderChosenFromTheMenuShowsAtOnceAndUndoShowsTheOldOrder)
{
    const wxRect red(100, 100, 200, 150), blue(200, 150, 200, 150);
    ASSERT_NO_FATAL_FAILURE(OpenProject("order.lwproj", [&](CKXProject&, CKXSlide& slide) {
        AddShape(slide, red, 0xFFFF0000);
        AddShape(slide, blue, 0xFF0000FF);
    }));
    const wxPoint overlap(250, 200);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return PixelAt(overlap) == 0x0000FF; }, 20000)) << std::hex << PixelAt(overlap);
    CKXControl* lower = Slide()->GetControls()[0];

    kxtest::MenuEntryPicker picker("Display Order", "Bring to Front");
    ASSERT_TRUE(ClickAt(wxPoint(130, 125), 3));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return Slide()->GetControls()[1] == lower; }, 30000));
    EXPECT_TRUE(picker.Found());
    EXPECT_TRUE(kxtest::YieldUntil([&] { return PixelAt(overlap) == 0xFF0000; }, 20000)) << std::hex << PixelAt(overlap);

    Command(kUndo);
    ASSERT_EQ(Slide()->GetControls()[0], lower);
    EXPECT_TRUE(kxtest::YieldUntil([&] { return PixelAt(overlap) == 0x0000FF; }, 20000)) << std::hex << PixelAt(overlap);
}

// A selected closed caption is cut, copied and deleted from its own menu as objects are.
TEST_F(CanvasFollows, TheMenuOfASelectedCaptionDeletesItInOneStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("caption.lwproj", [&](CKXProject& project, CKXSlide& slide) {
        auto captions = std::make_unique<CKXClosedCaption>(&project);
        captions->AddNode("Spoken words", 0, 2000, -1);
        slide.SetClosedCaption(std::move(captions));
    }));
    CKXClosedCaptionSceneItem* item = m_canvas->GetSlideGraph()->GetClosedCaptionItem();
    ASSERT_NE(item, nullptr);
    const wxRect box = item->GetBox();
    ASSERT_FALSE(box.IsEmpty());
    const wxPoint middle(box.x + box.width / 2, box.y + box.height / 2);
    ASSERT_TRUE(ClickAt(middle, 1));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return Slide()->GetClosedCaption()->IsSelected(); }, 20000));

    const size_t before = Steps();
    MenuPictures pictures;
    kxtest::MenuEntryPicker picker("Delete");
    ASSERT_TRUE(ClickAt(middle, 3));
    // A slide without captions keeps an empty caption track.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return Slide()->GetClosedCaption()->GetNodes().empty(); }, 30000));
    EXPECT_TRUE(picker.Found());
    EXPECT_EQ(Steps(), before + 1);
    for (const char* entry : {"Cut", "Copy", "Delete", "Play Preview"})
        EXPECT_TRUE(pictures.Has(entry)) << entry;
}

// Objects copied from a project are pasted from the canvas's menu until that project closes,
// although the marker of the copy stays on the system clipboard.
TEST_F(CanvasFollows, PasteIsOfferedOnlyWhileTheCopiedObjectsAreHeld)
{
    const wxRect shape(100, 100, 160, 100);
    ASSERT_NO_FATAL_FAILURE(OpenProject("source.lwproj", [&](CKXProject&, CKXSlide& slide) {
        AddShape(slide, shape, 0xFF00FF00);
    }));
    CKestrixDoc* source = m_doc;
    ASSERT_TRUE(ClickAt(wxPoint(180, 150), 1));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return Slide()->GetControls()[0]->IsSelected(); }, 20000));
    Command(kCopy);
    ASSERT_NO_FATAL_FAILURE(OpenProject("target.lwproj", [](CKXProject&, CKXSlide&) {}));

    const auto menuOffersPaste = [&] {
        MenuPictures menus;
        kxtest::MenuEntryPicker picker("Select All");
        EXPECT_TRUE(ClickAt(wxPoint(400, 300), 3));
        EXPECT_TRUE(kxtest::YieldUntil([&] { return picker.Found() || picker.Escaped(); }, 30000));
        EXPECT_TRUE(menus.Offers("Select All"));
        return menus.Offers("Paste");
    };
    EXPECT_TRUE(menuOffersPaste());
    CloseWindow(source);
    EXPECT_FALSE(menuOffersPaste()) << "the copy went with its project";
}

// The narration preview shows the slide entering as its entrance effect makes it: paused early
// in a long fade, the canvas shows mostly the project's background.
TEST_F(CanvasFollows, TheNarrationPreviewShowsTheSlideFadingIn)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("fade.lwproj", [](CKXProject& project, CKXSlide& slide) {
        project.SetBgColour(wxColour(0, 0, 255));
        slide.SetBgColor(0x0000FF); // red, in the low byte
        slide.SetStoredDuration(120000);
        slide.SetEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 60000, 0));
    }));
    const wxPoint middle(320, 240);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return PixelAt(middle) == 0xFF0000; }, 20000)) << std::hex << PixelAt(middle);

    const auto choose = [&](const char* entry) {
        kxtest::MenuEntryPicker picker(entry);
        ASSERT_TRUE(ClickAt(wxPoint(200, 150), 3));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return picker.Found() || picker.Escaped(); }, 30000));
        ASSERT_TRUE(picker.Found()) << entry;
    };
    ASSERT_NO_FATAL_FAILURE(choose("Play Preview"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_doc->GetNarrationState() == kxNARRATION_PLAYING; }, 20000));
    ASSERT_NO_FATAL_FAILURE(choose("Pause Preview"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_doc->IsNarrationPaused(); }, 20000));
    const auto blueOverRed = [&] {
        const unsigned long pixel = PixelAt(middle);
        return (pixel & 0xFF) > ((pixel >> 16) & 0xFF);
    };
    EXPECT_TRUE(kxtest::YieldUntil(blueOverRed, 20000)) << std::hex << PixelAt(middle);
}

// The entries the canvas's menus show with a picture: a note's "Change Shape" and an image's
// "Edit Image...".
TEST_F(CanvasFollows, TheShapeAndImageEntriesShowTheirPictures)
{
    const wxRect shape(60, 60, 160, 100), picture(300, 200, 120, 90);
    ASSERT_NO_FATAL_FAILURE(OpenProject("pictures.lwproj", [&](CKXProject&, CKXSlide& slide) {
        AddShape(slide, shape, 0xFF00FF00);
        std::unique_ptr<CKXControl> image = KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE);
        image->SetRect(picture);
        ASSERT_GE(slide.AddTopLevelControl(image.release(), -1), 0);
    }));
    wxImage red(picture.width, picture.height);
    red.SetRGB(wxRect(red.GetSize()), 255, 0, 0);
    auto* resource = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    ASSERT_TRUE(m_doc->GetProject()->GetResourcesTable()->AddImageItem(resource, red, wxBITMAP_TYPE_PNG, 1));
    static_cast<CKXControlImage*>(Slide()->GetControls()[1])->SetImage(resource);

    struct Case
    {
        wxPoint at;
        const char* entry;
    };
    for (const Case& c : {Case{wxPoint(140, 110), "Change Shape"}, Case{wxPoint(360, 245), "Edit Image..."}}) {
        SCOPED_TRACE(c.entry);
        MenuPictures pictures;
        // The menu is left as a user leaves it when nothing is chosen: "Style" opens nothing
        // when cancelled, so the entry picked is the harmless "Select All".
        kxtest::MenuEntryPicker picker("Select All");
        ASSERT_TRUE(ClickAt(c.at, 3));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return picker.Found() || picker.Escaped(); }, 30000));
        EXPECT_TRUE(pictures.Has(c.entry));
    }
}

// Switching to another project and back while a note's text is edited in place keeps the text
// toolbars, not those of the note.
TEST_F(CanvasFollows, ComingBackToAProjectWhoseTextIsEditedKeepsTheTextToolbars)
{
    const std::filesystem::path other = m_dir / "other.lwproj";
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(other, {}, false));
    CKestrixDoc* second = Open(other);
    ASSERT_NE(second, nullptr);
    const wxRect note(120, 120, 240, 120);
    ASSERT_NO_FATAL_FAILURE(OpenProject("edited.lwproj", [&](CKXProject&, CKXSlide& slide) {
        std::unique_ptr<CKXControl> made = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        made->SetRect(note);
        made->SetHtmlText("<p>Text</p>");
        ASSERT_GE(slide.AddTopLevelControl(made.release(), -1), 0);
    }));
    const wxPoint middle(note.x + note.width / 2, note.y + note.height / 2);
    ASSERT_TRUE(ClickAt(middle, 1, 2));
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        const CKXInlineHTMLEditor* editor = m_canvas->GetTextEditor();
        return editor && editor->IsShown() && editor->GetOwnerItem();
    }, 60000)) << "no edit after the double click";
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_main->GetToolbarMode() == KXTOOLBARMODE_TEXT; }, 20000))
        << m_main->GetToolbarMode();

    const auto clickTab = [&](wxWindow* page) {
        const auto tab = [&] { return kxtest::TabScreenRect(m_main->GetClientWindow(), page); };
        ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::SettledRect(tab, 3), std::chrono::seconds(30)));
        const wxPoint at = tab().GetPosition() + wxPoint(12, tab().height / 2);
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    };
    ASSERT_NO_FATAL_FAILURE(clickTab(FrameOf(second)));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_main->GetActiveChild() == FrameOf(second); }, 20000));
    ASSERT_NO_FATAL_FAILURE(clickTab(FrameOf(m_doc)));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_main->GetActiveChild() == FrameOf(m_doc); }, 20000));
    kxtest::YieldFor(500);
    ASSERT_NE(m_canvas->GetTextEditor()->GetOwnerItem(), nullptr) << "the edit goes on";
    EXPECT_TRUE(kxtest::YieldUntil([&] { return m_main->GetToolbarMode() == KXTOOLBARMODE_TEXT; }, 20000))
        << m_main->GetToolbarMode();
}

} // namespace
