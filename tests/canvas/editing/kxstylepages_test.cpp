// The format dialog and its style pages on a real X server: what the fill, line and shadow
// pages build from what they show, values typed past a field's range, the base-style relay,
// the floating preview's place and repaints, the preview setting, and pictures that cannot be
// stored in the project.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include "canvas/editing/kxpropertiesdialog.h"
#include "canvas/editing/kxstylepreview.h"
#include "core/kxconfigstable.h"
#include "document/kxdocumentui.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/document/doctestutil.h"
#include "widgets/kxargbcolorpicker.h"
#include "widgets/kxgradientpanel.h"

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);

struct Stops
{
    std::vector<int> positions;
    std::vector<std::uint32_t> colours;
    bool operator==(const Stops&) const = default;
};

Stops StopsOf(const CKXFillGradientStyle& fill)
{
    const int* positions = nullptr;
    const std::uint32_t* colours = nullptr;
    int count = 0;
    fill.GetStops(positions, colours, count);
    return {std::vector<int>(positions, positions + count), std::vector<std::uint32_t>(colours, colours + count)};
}

class StylePages : public canvastest::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // The floating preview draws its text through the renderer program; only the tests
        // of the preview want it.
        KXConfig::Get()->GetConfigTable()->SetBool("ui.style.show_preview", false);
        m_ui = new kxtest::ScriptedUI;
        kxSetDocumentUI(std::unique_ptr<KXDocumentUI>(m_ui));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Format", wxPoint(40, 40), wxSize(300, 200));
        m_frame->Show();
    }
    void TearDown() override
    {
        kxGetStylePageHooks() = KXStylePageHooks();
        if (m_dialog)
            m_dialog->Destroy();
        m_frame->Destroy();
        kxtest::YieldFor(50);
        kxSetDocumentUI(std::make_unique<KXDocumentUI>());
        ProjectFixture::TearDown();
    }
    // The dialog with the style pages, shown without a modal loop so the test can drive it.
    CKXPropertiesDialog& Show(std::initializer_list<wxString> pages, const wxPoint& at = wxPoint(60, 60))
    {
        m_dialog = new CKXPropertiesDialog(m_frame, wxID_ANY, "Style");
        for (const wxString& page : pages) {
            if (page == "Fill")
                m_dialog->CreateFillPage();
            else if (page == "Line")
                m_dialog->CreateLinePage();
            else if (page == "Text")
                m_dialog->CreateTextPage();
            else if (page == "Shadow")
                m_dialog->CreateShadowPage();
            else if (page == "Image")
                m_dialog->CreateImagePage();
            else if (page == "Audio")
                m_dialog->CreateAudioPage();
        }
        m_dialog->Layout();
        m_dialog->Fit();
        m_dialog->Move(at);
        m_dialog->Activate();
        m_dialog->SetTarget(&m_doc);
        m_dialog->Show();
        EXPECT_TRUE(kxtest::YieldUntil([&] { return m_dialog->IsShownOnScreen(); }, 10000));
        return *m_dialog;
    }
    // Clicks the middle of a window once it is on screen and has stayed put for a while: a
    // section just shown may still be laid out.
    static bool Click(wxWindow* window)
    {
        wxRect last;
        int still = 0;
        if (!kxtest::YieldUntil([&] {
                const wxRect now = window->GetScreenRect();
                still = window->IsShownOnScreen() && now == last ? still + 1 : 0;
                last = now;
                return still >= 10;
            }))
            return false;
        const wxRect at = window->GetScreenRect();
        return kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x + at.width / 2),
                                          std::to_string(at.y + at.height / 2), "click", "1"});
    }
    // Types into a spin field as a user does: select what it shows, type, leave with Tab.
    static bool TypeInto(wxSpinCtrl* field, const std::string& text)
    {
        const wxRect at = field->GetScreenRect();
        return kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x + 10), std::to_string(at.y + at.height / 2),
                                          "click", "--repeat", "3", "--delay", "80", "1"}) &&
               kxtest::RunXdotoolPumping({"type", text}) && kxtest::RunXdotoolPumping({"key", "Tab"});
    }
    Stops EditorStops() const
    {
        const int* positions = nullptr;
        const std::uint32_t* colours = nullptr;
        int count = 0;
        m_dialog->GetFillPanel()->m_stops->GetStops(&positions, &colours, &count);
        return {std::vector<int>(positions, positions + count), std::vector<std::uint32_t>(colours, colours + count)};
    }

    kxtest::ScriptedUI* m_ui = nullptr;
    wxFrame* m_frame = nullptr;
    CKXPropertiesDialog* m_dialog = nullptr;
};

TEST_F(StylePages, GradientChosenEditedAndTypedAsAUserDoes)
{
    CKXFillPanel* fill = Show({"Fill"}).GetFillPanel();
    ASSERT_TRUE(Click(fill->m_gradientFill));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return fill->m_gradientSection->IsShownOnScreen(); }));
    auto built = fill->CreateFillStyle();
    auto* gradient = dynamic_cast<CKXFillGradientStyle*>(built.get());
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(StopsOf(*gradient), (Stops{{0, 1000}, {0xFF000000u, 0xFFFFFFFFu}}));
    EXPECT_EQ(gradient->GetRotation(), 90);
    EXPECT_EQ(gradient->GetGradientStyle(), 0);

    // Stop 0 is selected: adding copies it in front of itself and selects the copy.
    ASSERT_EQ(fill->m_stops->GetSelection(), 0);
    ASSERT_TRUE(Click(fill->m_addStop));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return fill->m_stops->GetStopCount() == 3; }));
    EXPECT_EQ(EditorStops(), (Stops{{0, 0, 1000}, {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu}}));
    EXPECT_EQ(fill->m_stops->GetSelection(), 0);

    // Per cent typed into the position field: stored in thousandths; past 100 never stored.
    ASSERT_TRUE(TypeInto(fill->m_position, "37"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return EditorStops().positions[0] == 370; }))
        << EditorStops().positions[0];
    ASSERT_TRUE(TypeInto(fill->m_position, "150"));
    kxtest::YieldFor(200);
    EXPECT_LE(EditorStops().positions[0], 1000);
    EXPECT_LE(fill->m_position->GetValue(), 100);
    EXPECT_EQ(fill->m_position->GetValue() * 10, EditorStops().positions[0]) << "the field shows what is stored";

    // With two stops left the remove button is off.
    fill->RemoveStop();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !fill->m_removeStop->IsEnabled(); }));
    EXPECT_EQ(fill->m_stops->GetStopCount(), 2);
}

TEST_F(StylePages, FillLoadsAndBuildsEveryKind)
{
    CKXFillPanel* fill = Show({"Fill"}).GetFillPanel();
    // Nothing of its own and no base style: inherit, which builds no fill.
    fill->LoadStyle(nullptr, nullptr);
    EXPECT_TRUE(fill->GetInheritChoice()->GetValue());
    EXPECT_EQ(fill->CreateFillStyle(), nullptr);

    CKXFillGradientStyle loaded;
    const int positions[] = {0, 333, 1000};
    const std::uint32_t colours[] = {0xFF102030u, 0x80FFFFFFu, 0xFF000000u};
    loaded.SetStops(positions, colours, 3);
    loaded.SetRotation(45);
    loaded.SetGradientStyle(1);
    fill->SetFillStyle(&loaded);
    kxtest::YieldFor(50);
    EXPECT_TRUE(fill->CreateFillStyle()->IsEqual(&loaded)) << "finer positions hold until edited";
    fill->m_stops->SelectStop(1);
    EXPECT_TRUE(kxtest::YieldUntil([&] { return fill->m_position->GetValue() == 33; }));

    CKXFillImageStyle image;
    image.SetMode(7);
    image.SetHue(360);
    image.SetAlpha(40);
    image.SetBackColour(0x11223344u);
    fill->SetFillStyle(&image);
    EXPECT_FALSE(fill->m_tile->GetValue());
    auto built = fill->CreateFillStyle();
    auto* picture = dynamic_cast<CKXFillImageStyle*>(built.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetMode(), 1);
    EXPECT_EQ(picture->GetHue(), 360);
    EXPECT_EQ(picture->GetAlpha(), 40);
    EXPECT_EQ(picture->GetBackColour(), 0x11223344u);
    EXPECT_EQ(picture->GetImage(), nullptr);

    // In the base-style dialog a missing fill is "No Fill".
    fill->SetInheritAllowed(false);
    fill->SetFillStyle(nullptr);
    EXPECT_FALSE(fill->GetInheritChoice()->IsShown());
    auto none = fill->CreateFillStyle();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetType(), kxFILL_NONE);
}

TEST_F(StylePages, LineBuildsWhatItCanShow)
{
    CKXLinePanel* page = Show({"Line"}).GetLinePanel();
    EXPECT_EQ(page->CreateLineStyle(), nullptr) << "no choice made yet";
    struct Case
    {
        const char* name;
        int style;
        bool dashes;
        int built;
    };
    const Case cases[] = {
        {"unknown cap, custom dash, unknown join", 0x00 | 0x10 | 0x800, true, 0x441},
        {"every offered entry", kxLINE_CAP_SQUARE | kxLINE_DASH_DASHDOT | kxLINE_JOIN_BEVEL, false, 0x228},
        {"miter", kxLINE_CAP_ROUND | kxLINE_DASH_DOT | kxLINE_JOIN_MITER, false, 0x442},
    };
    for (const Case& c : cases) {
        CKXLineSolidStyle line;
        line.SetStyle(c.style);
        if (c.dashes) {
            const signed char pattern[] = {3, 1};
            line.SetDashes(pattern, 2);
        }
        line.SetWidth(0);
        line.SetColour(0x7F00FF00u);
        page->SetLineStyle(&line);
        auto built = page->CreateLineStyle();
        auto* solid = dynamic_cast<CKXLineSolidStyle*>(built.get());
        ASSERT_NE(solid, nullptr) << c.name;
        EXPECT_EQ(solid->GetStyle(), c.built) << c.name;
        const signed char* dashes = nullptr;
        int count = 0;
        solid->GetDashes(dashes, count);
        EXPECT_EQ(count, 0) << c.name;
        EXPECT_EQ(solid->GetWidth(), 0) << c.name;
        EXPECT_EQ(solid->GetColour(), 0x7F00FF00u) << c.name;
    }
    page->SetLineStyle(nullptr);
    EXPECT_EQ(page->CreateLineStyle(), nullptr) << "inherit";
    page->SetInheritAllowed(false);
    page->SetLineStyle(nullptr);
    auto none = page->CreateLineStyle();
    EXPECT_NE(dynamic_cast<CKXLineNoneStyle*>(none.get()), nullptr);
}

TEST_F(StylePages, ShadowPresetsFollowTheValues)
{
    CKXShadowPanel* page = Show({"Shadow"}).GetShadowPanel();
    EXPECT_EQ(page->CreateDropShadow(), nullptr) << "no choice made yet";

    CKXDropShadow shadow(5);
    ASSERT_EQ(shadow.GetAngle(), 45);
    page->SetDropShadow(&shadow);
    EXPECT_TRUE(page->m_customShadow->GetValue());
    EXPECT_EQ(page->m_presets->GetStringSelection(), "Bottom Right");
    shadow.SetColour(0x80000001u);
    page->SetDropShadow(&shadow);
    EXPECT_EQ(page->m_presets->GetSelection(), wxNOT_FOUND);

    // "Top" chosen in the combo box as its selection event reports it.
    wxCommandEvent chosen(wxEVT_COMBOBOX, page->m_presets->GetId());
    chosen.SetInt(1);
    chosen.SetEventObject(page->m_presets);
    page->m_presets->GetEventHandler()->ProcessEvent(chosen);
    auto top = page->CreateDropShadow();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetRadius(), 5);
    EXPECT_EQ(top->GetDistance(), 5);
    EXPECT_EQ(top->GetAngle(), 270);
    EXPECT_EQ(top->GetColour(), 0x80000000u);
    EXPECT_EQ(page->m_presets->GetStringSelection(), "Top");

    // "No Shadow" keeps the values in a hidden shadow.
    ASSERT_TRUE(Click(page->m_noShadow));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->m_noShadow->GetValue(); }));
    auto hidden = page->CreateDropShadow();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetType(), 0);
    EXPECT_EQ(hidden->GetAngle(), 270);
    EXPECT_EQ(hidden->GetRadius(), 5);
}

TEST_F(StylePages, BaseStyleChosenOnOnePageReachesTheOthers)
{
    CKXPropertiesDialog& dialog = Show({"Fill", "Line", "Text", "Shadow"});
    auto owned = std::make_unique<CKXBaseStyle>(kxBASESTYLE_GENERAL);
    ASSERT_TRUE(m_project.GetStylesTable()->AddBaseStyle(owned.get()));
    CKXBaseStyle* chosen = owned.release();
    std::vector<CKXBaseStyle*> offered;
    kxGetStylePageHooks().chooseBaseStyle = [&](wxWindow*, KXCommandDocument*, CKXBaseStyle* current, int, int type,
                                                CKXBaseStyle*& picked) {
        offered.push_back(current);
        EXPECT_EQ(type, kxSTYLE_FILTER_SHAPE);
        picked = chosen;
        return true;
    };
    dialog.GetLinePanel()->LoadStyle(nullptr, nullptr);
    dialog.SelectPage("Line");
    ASSERT_TRUE(kxtest::YieldUntil([&] { return dialog.GetLinePanel()->GetBaseStyleSection()->IsShownOnScreen(); }));
    wxWindow* change = wxWindow::FindWindowByLabel("Change Base Style...", dialog.GetLinePanel());
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return change->IsEnabled(); }));
    ASSERT_TRUE(Click(change));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return dialog.GetShadowPanel()->GetBaseStyle() == chosen; }))
        << offered.size();
    EXPECT_EQ(offered, std::vector<CKXBaseStyle*>{nullptr});
    for (CKXStylePage* page : std::initializer_list<CKXStylePage*>{dialog.GetFillPanel(), dialog.GetLinePanel(),
                                                                    dialog.GetTextPanel(), dialog.GetShadowPanel()})
        EXPECT_EQ(page->GetBaseStyle(), chosen);
    // The line page's preview shows the new style: drawn anew once.
    const int renders = dialog.GetLinePanel()->GetPreviewRenders();
    dialog.GetLinePanel()->GetPreviewArea()->Refresh();
    kxtest::YieldFor(200);
    EXPECT_EQ(dialog.GetLinePanel()->GetPreviewRenders(), renders) << "a repaint without a change copies the cache";

    // The text page's own button: its event reaches the page with id 0 and the chosen style.
    CKXTextPanel* text = dialog.GetTextPanel();
    std::vector<std::pair<int, void*>> posted;
    const auto seen = [&](wxCommandEvent& event) {
        posted.emplace_back(event.GetId(), event.GetClientData());
        event.Skip();
    };
    text->Bind(KXEVT_TEXT_BASESTYLE_CHANGED, seen);
    text->LoadStyle(nullptr, nullptr);
    dialog.SelectPage("Text");
    ASSERT_TRUE(kxtest::YieldUntil([&] { return text->GetBaseStyleSection()->IsShownOnScreen(); }));
    wxWindow* textChange = wxWindow::FindWindowByLabel("Change Base Style...", text);
    ASSERT_NE(textChange, nullptr);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return textChange->IsEnabled(); }));
    ASSERT_TRUE(Click(textChange));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !posted.empty(); }));
    EXPECT_EQ(posted, (std::vector<std::pair<int, void*>>{{0, chosen}}));
    text->Unbind(KXEVT_TEXT_BASESTYLE_CHANGED, seen);
}

TEST_F(StylePages, PreviewSitsLeftAtTheDisplayEdgeAndRepaintsOnlyOnChange)
{
    KXConfig::Get()->GetConfigTable()->SetBool("ui.style.show_preview", true);
    const int right = wxGetDisplaySize().x;
    CKXPropertiesDialog& dialog = Show({"Fill", "Line"}, wxPoint(right - 470, 40));
    CKXStylePreviewFrame* preview = dialog.GetPreviewFrame();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return preview->IsShownOnScreen(); }, 10000));
    const wxRect at = dialog.GetScreenRect();
    ASSERT_GT(at.GetRight() + 8 + 200, right) << "the dialog reaches the edge";
    EXPECT_TRUE(kxtest::YieldUntil([&] { return preview->GetScreenPosition() == wxPoint(at.x - 208, at.y + 5); }))
        << preview->GetScreenPosition().x << "," << preview->GetScreenPosition().y;

    // Timer ticks without a change leave the picture alone; one change draws it once more.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return preview->GetRenders() > 0; }));
    kxtest::YieldFor(1200);
    const int renders = preview->GetRenders();
    kxtest::YieldFor(1200);
    EXPECT_EQ(preview->GetRenders(), renders);
    const CKXFillSolidStyle red(0xFFFF0000u);
    dialog.GetFillPanel()->SetFillStyle(&red);
    EXPECT_TRUE(kxtest::YieldUntil([&] { return preview->GetRenders() == renders + 1; }));
    kxtest::YieldFor(1200);
    EXPECT_EQ(preview->GetRenders(), renders + 1);

    // Its close box hides it and clears the box; the setting stays.
    preview->Close();
    EXPECT_FALSE(preview->IsShown());
    EXPECT_FALSE(dialog.GetPreviewCheck()->GetValue());
    EXPECT_TRUE(KXConfig::Get()->GetConfigTable()->GetBool("ui.style.show_preview", false));
    dialog.Reset();
    EXPECT_FALSE(dialog.IsTimerRunning());
}

TEST_F(StylePages, PreviewSettingIsClearedByDialogsWithoutStylePages)
{
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    settings->SetBool("ui.style.show_preview", true);
    {
        CKXPropertiesDialog& audio = Show({"Audio"});
        kxtest::YieldFor(300);
        EXPECT_FALSE(audio.GetPreviewCheck()->IsShown());
        EXPECT_FALSE(audio.GetPreviewFrame()->IsShown());
        EXPECT_FALSE(settings->GetBool("ui.style.show_preview", true)) << "stored as off";
        audio.Destroy();
        m_dialog = nullptr;
    }
    // With an image page the dialog keeps its own setting, off at first.
    CKXPropertiesDialog& image = Show({"Line", "Fill", "Image"});
    kxtest::YieldFor(300);
    EXPECT_TRUE(image.GetPreviewCheck()->IsShown());
    EXPECT_FALSE(image.GetPreviewCheck()->GetValue());
    EXPECT_FALSE(image.GetPreviewFrame()->IsShown());
    EXPECT_FALSE(settings->GetBool("ui.style_image.show_preview", true));
    EXPECT_FALSE(settings->GetBool("ui.style.show_preview", true)) << "the image dialog keeps off the other key";
    EXPECT_FALSE(image.SelectPage("fill")) << "labels compare exactly";
    image.Destroy();
    m_dialog = nullptr;

    // After the audio-only dialog the next style dialog opens with the preview off.
    CKXPropertiesDialog& style = Show({"Fill", "Line"});
    kxtest::YieldFor(300);
    EXPECT_TRUE(style.GetPreviewCheck()->IsShown());
    EXPECT_FALSE(style.GetPreviewCheck()->GetValue());
    EXPECT_FALSE(style.GetPreviewFrame()->IsShown());
}

// The fill page's "From Library..." looks among the project's pictures unless its picture is a
// library one, with or without a document.
TEST_F(StylePages, FillLibraryChooserStartsOnTheRightSource)
{
    CKXFillPanel* fill = Show({"Fill"}).GetFillPanel();
    CKXResourceItemInfo library(kxRESOURCE_IMAGE, 0);
    library.SetId(500);
    CKXResourceItemInfo own(kxRESOURCE_IMAGE, 0);
    own.SetId(10001);
    const struct
    {
        bool document;
        CKXResourceItemInfo* image;
        int source;
    } cases[] = {{false, nullptr, 2}, {true, nullptr, 2}, {true, &library, 1}, {false, &library, 1},
                 {false, &own, 2},    {true, &own, 2}};
    int asked = -1;
    kxGetStylePageHooks().chooseImage = [&](wxWindow*, KXCommandDocument*, CKXResourceItemInfo*, int source,
                                            CKXResourceItemInfo*&) {
        asked = source;
        return false;
    };
    for (const auto& c : cases) {
        fill->SetDocument(c.document ? &m_doc : nullptr);
        CKXFillImageStyle image;
        image.SetImage(c.image);
        fill->SetFillStyle(&image);
        asked = -1;
        ASSERT_TRUE(kxtest::YieldUntil([&] { return fill->m_fromLibrary->IsEnabled(); }));
        ASSERT_TRUE(Click(fill->m_fromLibrary));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return asked != -1; }));
        EXPECT_EQ(asked, c.source) << c.document << " " << (c.image ? c.image->GetId() : 0);
        EXPECT_EQ(fill->GetImage(), c.image) << "Cancel changes nothing";
    }
    kxGetStylePageHooks() = KXStylePageHooks();
}

TEST_F(StylePages, PictureFromFileIsStoredWithOneStepOrReported)
{
    CKXFillPanel* fill = Show({"Fill"}).GetFillPanel();
    const auto picture = m_dir.Path() / "dot.png";
    wxImage(4, 3).SaveFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_PNG);
    const auto text = m_dir.Path() / "notes.png";
    std::ofstream(text) << "not a picture";

    EXPECT_FALSE(fill->ImportImageFile(wxString::FromUTF8(text.string())));
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0].text, "Could not read image file.\nFile format may not be supported.");

    ASSERT_TRUE(fill->ImportImageFile(wxString::FromUTF8(picture.string())));
    CKXResourceItemInfo* stored = fill->GetImage();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetName(), "dot");
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Add Image");
    EXPECT_EQ(m_doc.submitted, 1);

    // A project that cannot store it: said, and the page keeps the picture it had.
    ASSERT_NE(m_project.GetDatabase()->Execute("DROP TABLE [resources];"), -1000);
    EXPECT_FALSE(fill->ImportImageFile(wxString::FromUTF8(picture.string())));
    EXPECT_EQ(m_ui->messages.size(), 2u);
    EXPECT_EQ(fill->GetImage(), stored);
    EXPECT_EQ(m_doc.submitted, 1);
}

} // namespace
