// The text and image pages of the format dialog and the base style dialog on a real X server,
// driven through the pointer and keyboard where a user would: the size field, the format and
// colour tools, inheritance, the opacity and hue controls, pictures from files, and what the
// base style dialog allows and remembers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "canvas/editing/kxbasestyledialog.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "core/kxconfigstable.h"
#include "document/kxdocumentui.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/document/doctestutil.h"
#include "widgets/kxdropdownpanels.h"

namespace {

// Drives the text page, the image page and the base style dialog with real pointer and key input,
// and reads the results back from the page objects. FormatPages holds what the dialog tests share:
// a scripted document UI that collects messages, a parent frame and at most one modeless dialog
// from Show. Input is handled by the event loop, so a check that follows a click or a key first
// waits with YieldUntil for its effect. The modal base style dialogs are operated by scripts
// queued before ShowModal, because that call returns only when the dialog closes.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);

class FormatPages : public canvastest::ProjectFixture
{
protected:
    void SetUp() override
    {
        // The project comes first, because the settings and the document UI replaced below belong
        // to the running program and not to this object.
        ProjectFixture::SetUp();
        // The floating preview draws through the renderer program; these tests do not look at it.
        KXConfig::Get()->GetConfigTable()->SetBool("ui.style.show_preview", false);
        // Ownership passes to kxSetDocumentUI on the next line. The raw pointer is kept only to
        // read the messages and is valid until TearDown installs another UI.
        m_ui = new kxtest::ScriptedUI;
        kxSetDocumentUI(std::unique_ptr<KXDocumentUI>(m_ui));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Format", wxPoint(40, 40), wxSize(300, 200));
        m_frame->Show();
    }
    void TearDown() override
    {
        // The dialog is a child of the frame, so it goes first: destroying the frame would take
        // the dialog with it and leave m_dialog pointing at nothing.
        if (m_dialog)
            m_dialog->Destroy();
        m_frame->Destroy();
        // wxWidgets deletes destroyed top-level windows in idle time. Running events here lets
        // that finish while the scripted UI and the project still exist.
        kxtest::YieldFor(50);
        kxSetDocumentUI(std::make_unique<KXDocumentUI>());
        ProjectFixture::TearDown();
    }
    // The dialog with one page, shown without a modal loop so the test can drive it.
    CKXPropertiesDialog& Show(const wxString& page, KXCommandDocument* document)
    {
        m_dialog = new CKXPropertiesDialog(m_frame, wxID_ANY, "Style");
        if (page == "Text")
            m_dialog->CreateTextPage();
        else
            m_dialog->CreateImagePage();
        m_dialog->Layout();
        m_dialog->Fit();
        m_dialog->Move(wxPoint(60, 60));
        m_dialog->Activate();
        // The document may be null, which is how the image tests get a page without an open
        // project.
        m_dialog->SetTarget(document);
        m_dialog->Show();
        EXPECT_TRUE(kxtest::YieldUntil([&] { return m_dialog->IsShownOnScreen(); }, 10000));
        return *m_dialog;
    }
    static bool ClickScreen(const wxRect& at, int repeat = 1)
    {
        // The pointer goes to the middle of the rectangle. Halves round down, so a rectangle of 1
        // x 1 is clicked exactly at its top left corner.
        std::vector<std::string> args{"mousemove", std::to_string(at.x + at.width / 2),
                                      std::to_string(at.y + at.height / 2), "click"};
        // xdotool expects the options of a click before the button number, so they are added ahead
        // of the "1".
        if (repeat > 1)
            args.insert(args.end(), {"--repeat", std::to_string(repeat), "--delay", "80"});
        args.push_back("1");
        return kxtest::RunXdotoolPumping(args);
    }
    // Clicks a window once it is on screen and has stayed put: a section just shown may still
    // be laid out.
    static bool Click(wxWindow* window)
    {
        // The rectangle starts out empty, so the first look at a placed window normally counts as
        // a move. The count returns to 0 whenever the window is hidden or has moved, so ten looks
        // in a row must agree before the click is sent.
        wxRect last;
        int still = 0;
        if (!kxtest::YieldUntil([&] {
                const wxRect now = window->GetScreenRect();
                still = window->IsShownOnScreen() && now == last ? still + 1 : 0;
                last = now;
                return still >= 10;
            }))
            return false;
        return ClickScreen(window->GetScreenRect());
    }
    static bool ClickTool(wxAuiToolBar* bar, int id)
    {
        if (!kxtest::YieldUntil([&] { return bar->IsShownOnScreen(); }))
            return false;
        // A tool is not a window of its own, so its place is asked from the bar in client
        // coordinates and turned into a screen position.
        const wxRect tool = bar->GetToolRect(id);
        const wxPoint at = bar->ClientToScreen(tool.GetTopLeft() + tool.GetSize() / 2);
        // Press and release are sent by two separate runs, which gives the bar the chance to
        // handle the press before the release arrives.
        return kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "mousedown", "1"}) &&
               kxtest::RunXdotoolPumping({"mouseup", "1"});
    }
    // Selects what an entry shows and types text, then presses key.
    static bool TypeInto(wxWindow* field, const std::string& text, const std::string& key)
    {
        // Only the leftmost 20 pixels are aimed at, so the click lands 10 pixels in however wide
        // the field is, clear of the arrows at the right end of a spin control.
        const wxRect at = field->GetScreenRect();
        return ClickScreen(wxRect(at.x, at.y, 20, at.height), 3) && kxtest::RunXdotoolPumping({"key", "ctrl+a"}) &&
               kxtest::RunXdotoolPumping({"type", text}) && kxtest::RunXdotoolPumping({"key", key});
    }
    std::string PicturePath(const char* name, int width, int height)
    {
        // The file is a plain blue PNG in the test's own directory. A failed save is reported as a
        // test failure, but the path is returned all the same.
        const auto path = m_dir.Path() / name;
        wxImage picture(width, height);
        picture.SetRGB(wxRect(0, 0, width, height), 0, 0, 255);
        EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG));
        return path.string();
    }

    kxtest::ScriptedUI* m_ui = nullptr;
    wxFrame* m_frame = nullptr;
    // Null until Show is called, and it stays null in tests that build their dialogs on the stack.
    // It holds one dialog: a second Show in the same test would leave the first to be destroyed
    // with the frame.
    CKXPropertiesDialog* m_dialog = nullptr;
};

// ---- text page

TEST_F(FormatPages, TextSizeFieldStoresWholePixelsOnly)
{
    CKXTextPanel* page = Show("Text", &m_doc).GetTextPanel();
    CKXTextStyle start;
    start.SetFontSize(20);
    page->SetTextStyle(&start);
    EXPECT_EQ(page->m_size->GetValue(), "20");

    // The leading zero must not make the number octal: "014" is stored as 14, not 12, and the
    // field is rewritten without the zero.
    ASSERT_TRUE(TypeInto(page->m_size, "014", "Return"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetEditedStyle().GetFontSize() == 14; }))
        << page->GetEditedStyle().GetFontSize();
    EXPECT_EQ(page->m_size->GetValue(), "14");

    ASSERT_TRUE(TypeInto(page->m_size, "12px", "Return"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->m_size->GetValue() == "12px"; }));
    EXPECT_EQ(page->GetEditedStyle().GetFontSize(), 14) << "the field keeps the text and nothing is stored";

    // A sign is part of the number the author typed, and no range is imposed.
    ASSERT_TRUE(TypeInto(page->m_size, "+12", "Return"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetEditedStyle().GetFontSize() == 12; }))
        << page->GetEditedStyle().GetFontSize();
    EXPECT_EQ(page->m_size->GetValue(), "12");

    // What Enter stores of other texts: whole decimal numbers only, whatever their size.
    const struct
    {
        const char* text;
        // The size expected once Enter has been handled, whether this text was stored or the size
        // from an earlier row stayed.
        int stored;
    } cases[] = {{"1000", 1000}, {"1001", 1001}, {"-3", -3},   {"0", 0},   {"", 0},
                 {" 9", 0},      {"7.5", 0},     {"99999999999", 0}, {"+", 0}, {"7", 7}};
    // The rows share one page and build on each other. A text refused as "12px" was above leaves
    // the size before it, so the rows after "0" expect 0, and the closing "7" shows that the field
    // still stores. Put ahead of "0", a refused "7.5" would leave -3 instead.
    for (const auto& c : cases) {
        page->m_size->SetValue(c.text);
        // The Enter event is built by hand and handled before ProcessWindowEvent returns, so the
        // size can be checked at once without a wait.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, page->m_size->GetId());
        enter.SetEventObject(page->m_size);
        page->m_size->ProcessWindowEvent(enter);
        EXPECT_EQ(page->GetEditedStyle().GetFontSize(), c.stored) << c.text;
    }
}

TEST_F(FormatPages, TextToolsShowTheStyleAndStoreTheirValues)
{
    CKXTextPanel* page = Show("Text", &m_doc).GetTextPanel();
    CKXTextStyle slanted;
    slanted.SetFontStyle(wxFONTSTYLE_SLANT);
    slanted.SetFontWeight(kxFontWeightFromStored(kxSTORED_WEIGHT_LIGHT));
    slanted.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    page->SetTextStyle(&slanted);
    EXPECT_TRUE(page->m_formatBar->GetToolToggled(kxID_TEXT_ITALIC)) << "a slant shows as italic";
    EXPECT_FALSE(page->m_formatBar->GetToolToggled(kxID_TEXT_BOLD)) << "light is not bold";
    EXPECT_TRUE(page->m_alignBar->GetToolToggled(kxID_TEXT_ALIGN_CENTER));

    // The button is down because of the slant, so pressing it must lead to the normal style and
    // not from slant to italic.
    ASSERT_TRUE(ClickTool(page->m_formatBar, kxID_TEXT_ITALIC));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetEditedStyle().GetFontStyle() == wxFONTSTYLE_NORMAL; }));
    // wxFONTSTYLE_NORMAL has the value 90 in wxWidgets, not 0. Checking the number as well pins
    // down the value itself, which a comparison by name cannot do.
    EXPECT_EQ(static_cast<int>(page->GetEditedStyle().GetFontStyle()), 90);
    ASSERT_TRUE(ClickTool(page->m_formatBar, kxID_TEXT_BOLD));
    ASSERT_TRUE(kxtest::YieldUntil(
        [&] { return kxFontWeightToStored(page->GetEditedStyle().GetFontWeight()) == kxSTORED_WEIGHT_BOLD; }));

    // The pressed "Center text" pressed again stays pressed; another alignment takes over.
    ASSERT_TRUE(ClickTool(page->m_alignBar, kxID_TEXT_ALIGN_CENTER));
    // This wait is meant to run out: it gives a wrong release of the button half a second to show.
    // Its result is ignored and the state is checked afterwards.
    kxtest::YieldUntil([&] { return !page->m_alignBar->GetToolToggled(kxID_TEXT_ALIGN_CENTER); }, 500);
    EXPECT_TRUE(page->m_alignBar->GetToolToggled(kxID_TEXT_ALIGN_CENTER));
    EXPECT_EQ(page->GetEditedStyle().GetAlignment(), wxTEXT_ALIGNMENT_CENTRE);
    ASSERT_TRUE(ClickTool(page->m_alignBar, kxID_TEXT_JUSTIFY));
    ASSERT_TRUE(kxtest::YieldUntil(
        [&] { return page->GetEditedStyle().GetAlignment() == wxTEXT_ALIGNMENT_JUSTIFIED; }));
    EXPECT_FALSE(page->m_alignBar->GetToolToggled(kxID_TEXT_ALIGN_CENTER));
    EXPECT_TRUE(page->m_alignBar->GetToolToggled(kxID_TEXT_JUSTIFY));
    ASSERT_TRUE(ClickTool(page->m_alignBar, kxID_TEXT_VALIGN_BOTTOM));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetEditedStyle().GetVerticalAlignment() == 3; }));
}

TEST_F(FormatPages, TextColourAutomaticUnsetsTheColour)
{
    CKXTextPanel* page = Show("Text", &m_doc).GetTextPanel();
    CKXTextStyle red;
    red.SetTextColour(*wxRED);
    page->SetTextStyle(&red);
    ASSERT_TRUE(ClickTool(page->m_formatBar, kxID_TEXT_COLOUR));
    CKXColourPanel* panel = nullptr;
    // The colour panel is looked for among the bar's children and must also be on screen, since a
    // child that exists may still be hidden.
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        for (wxWindow* child : page->m_formatBar->GetChildren())
            if (auto* found = dynamic_cast<CKXColourPanel*>(child); found && found->IsShownOnScreen())
                panel = found;
        return panel != nullptr;
    }));
    // The panel counts red in the highest byte. wxColour::GetRGB would give 0x0000FF for the same
    // red, so the two numbers cannot be exchanged.
    EXPECT_EQ(panel->GetSelectedColour(), 0xFF0000) << "the panel starts on the style's colour";
    // The "Automatic" row, found as the panel itself tells it.
    wxPoint automatic(-1, -1);
    const wxSize size = panel->GetClientSize();
    // The panel is probed every 2 pixels down and 4 across until HitTest answers -1, the value of
    // the row without a colour. Both loops stop at the first hit, and the point is moved slightly
    // inwards from there.
    for (int y = 0; y < size.y && automatic.x < 0; y += 2)
        for (int x = 0; x < size.x && automatic.x < 0; x += 4)
            if (panel->HitTest(x, y).value == -1)
                automatic = wxPoint(x + 2, y + 1);
    ASSERT_GE(automatic.x, 0);
    ASSERT_TRUE(ClickScreen(wxRect(panel->ClientToScreen(automatic), wxSize(1, 1))));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !page->GetEditedStyle().HasTextColour(); }));
    // HasTextColour is also false when the attribute is missing altogether. The flag tells the two
    // apart: automatic is a choice that was made, not an attribute left out.
    ASSERT_TRUE(page->GetEditedStyle().HasFlag(wxTEXT_ATTR_TEXT_COLOUR)) << "set, with no valid colour";
    // Pixel (8, 14) lies in rows 12 to 15, where kxColourStripIcon paints its strip. Matching the
    // plain icon there shows that no red strip is left.
    const wxImage icon = page->m_formatBar->FindTool(kxID_TEXT_COLOUR)->GetBitmapBundle().GetBitmap(wxSize(16, 16)).ConvertToImage();
    const wxImage plain = kxFormatIcon("text_color").ConvertToImage();
    ASSERT_TRUE(icon.IsOk() && plain.IsOk());
    EXPECT_EQ(icon.GetRed(8, 14), plain.GetRed(8, 14));
    EXPECT_EQ(icon.GetGreen(8, 14), plain.GetGreen(8, 14));
}

TEST_F(FormatPages, TextInheritBuildsNoStyle)
{
    CKXTextPanel* page = Show("Text", &m_doc).GetTextPanel();
    CKXBaseStyle base(0);
    auto text = std::make_unique<CKXTextStyle>();
    text->SetFontSize(30);
    // The base style takes ownership of the text part, so the local pointer is empty from here on.
    base.GetData().SetText(std::move(text));

    // The second argument is null, so there is no style of the item's own, and the page is
    // expected to choose "Inherit".
    page->LoadStyle(&base, nullptr);
    EXPECT_TRUE(page->GetInheritChoice()->GetValue());
    // A null style is the page's answer for "Inherit", so callers must test the result before
    // using it.
    EXPECT_EQ(page->GetTextStyle(), nullptr);
    EXPECT_EQ(page->m_size->GetValue(), "30") << "the base style's values are shown";

    // Edits made under "Custom Style" are not built while "Inherit" is chosen again.
    ASSERT_TRUE(Click(page->m_custom));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->m_formatPanel->IsShownOnScreen(); }));
    ASSERT_TRUE(ClickTool(page->m_formatBar, kxID_TEXT_UNDERLINE));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetEditedStyle().GetFontUnderlined(); }));
    // The custom style starts from the inherited values shown on the page: it has the base style's
    // size 30 as well as the underline just added.
    std::unique_ptr<CKXTextStyle> custom = page->GetTextStyle();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetFontSize(), 30);
    ASSERT_TRUE(Click(page->GetInheritChoice()));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetInheritChoice()->GetValue(); }));
    EXPECT_EQ(page->GetTextStyle(), nullptr);
}

TEST(ColourStripIcon, PaintsTheBottomFourRowsAndKeepsAlpha)
{
    wxImage source(16, 16);
    source.SetRGB(wxRect(0, 0, 16, 16), 10, 20, 30);
    source.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            source.SetAlpha(x, y, static_cast<unsigned char>(x * 16));
    const wxImage painted = kxColourStripIcon(wxBitmap(source), wxColour(200, 100, 50));
    ASSERT_EQ(painted.GetSize(), wxSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The strip is four rows high: 16 - 4 = 12 is its first row. The alpha expected below
            // is the same inside and outside it.
            const bool strip = y >= 12;
            ASSERT_EQ(painted.GetRed(x, y), strip ? 200 : 10) << x << "," << y;
            ASSERT_EQ(painted.GetBlue(x, y), strip ? 50 : 30) << x << "," << y;
            ASSERT_EQ(painted.GetAlpha(x, y), x * 16) << x << "," << y;
        }

    // An icon that cannot be read: a black opaque square with the strip.
    const wxImage blank = kxColourStripIcon(wxNullBitmap, *wxGREEN);
    ASSERT_EQ(blank.GetSize(), wxSize(16, 16));
    // None of the three channels can be negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(blank.GetRed(3, 3) + blank.GetGreen(3, 3) + blank.GetBlue(3, 3), 0);
    EXPECT_EQ(blank.GetGreen(3, 13), 255);
    EXPECT_EQ(blank.GetAlpha(3, 3), 255);
}

// ---- image page

TEST_F(FormatPages, ImageValuesReadBackAndFollowTheSlider)
{
    CKXImagePanel* page = Show("Image", &m_doc).GetImagePanel();
    // Opacity and hue get different values, so a mix-up between the two pairs of controls would be
    // noticed.
    page->SetOpacity(128);
    page->SetHue(200);
    EXPECT_EQ(page->m_opacitySlider->GetValue(), 128);
    EXPECT_EQ(page->m_opacitySpin->GetValue(), 128);
    EXPECT_EQ(page->m_hueSlider->GetValue(), 200);
    EXPECT_EQ(page->m_hueSpin->GetValue(), 200);
    EXPECT_EQ(page->GetOpacity(), 128);
    EXPECT_EQ(page->GetHue(), 200);

    // The slider taken to its end with the keyboard: the field follows, the page says 360.
    ASSERT_TRUE(Click(page->m_hueSlider));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "End"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->m_hueSpin->GetValue() == 360; }))
        << page->m_hueSpin->GetValue();
    EXPECT_EQ(page->GetHue(), 360);
    // A value typed into a field moves its slider.
    ASSERT_TRUE(TypeInto(page->m_opacitySpin, "50", "Tab"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetOpacity() == 50; })) << page->GetOpacity();
}

TEST_F(FormatPages, ImageLibraryChooserStartsOnTheRightSource)
{
    CKXImagePanel* page = Show("Image", nullptr).GetImagePanel();
    CKXResourceItemInfo library(kxRESOURCE_IMAGE, 0);
    library.SetId(500);
    CKXResourceItemInfo own(kxRESOURCE_IMAGE, 0);
    own.SetId(10001);
    const struct
    {
        bool document;
        CKXResourceItemInfo* image;
        // The source the chooser must be opened with. It is 2 only when a document is set and the
        // image has the id 10001; without the document the same image gives 1.
        int source;
    } cases[] = {{false, nullptr, 1}, {true, nullptr, 1}, {true, &library, 1}, {false, &own, 1}, {true, &own, 2}};
    int asked = 0;
    // The hook stands in for the chooser: it notes the source and returns false, which the page
    // takes as Cancel.
    kxGetStylePageHooks().chooseImage = [&](wxWindow*, KXCommandDocument*, CKXResourceItemInfo*, int source,
                                            CKXResourceItemInfo*&) {
        asked = source;
        return false;
    };
    for (const auto& c : cases) {
        page->SetDocument(c.document ? &m_doc : nullptr);
        page->SetImage(c.image);
        // 0 is not a source that any row expects, so clearing it makes the wait below see this
        // row's call and not the previous one.
        asked = 0;
        ASSERT_TRUE(Click(page->m_fromLibrary));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return asked != 0; }));
        EXPECT_EQ(asked, c.source) << c.document << " " << (c.image ? c.image->GetId() : 0);
        EXPECT_EQ(page->GetImage(), c.image) << "Cancel changes nothing";
    }
    // The hooks outlive the test, while the lambda refers to its local variable, so they go back
    // to their defaults before that variable is gone.
    kxGetStylePageHooks() = KXStylePageHooks();
}

TEST_F(FormatPages, ImageFromFileNeedsAnOpenProject)
{
    CKXImagePanel* page = Show("Image", nullptr).GetImagePanel();
    // A file dialog that came up would be closed by this timer and counted.
    int fileDialogs = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The format dialog itself is shown without a modal loop, so the IsModal test passes over
        // it and only a dialog opened by the button counts.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                ++fileDialogs;
                dialog->EndModal(wxID_CANCEL);
            }
    });
    watch.Start(50);
    wxCommandEvent click(wxEVT_BUTTON, page->m_fromFile->GetId());
    click.SetEventObject(page->m_fromFile);
    // The handler runs inside this call. A modal dialog opened by it would run its own event loop,
    // in which the timer could still fire and close it, so the test would fail and not hang.
    page->m_fromFile->ProcessWindowEvent(click);
    watch.Stop();
    EXPECT_EQ(fileDialogs, 0);
    EXPECT_FALSE(page->CanImportFile());
    // The picture is a valid one, so the refusal here comes from the lack of a project and not
    // from the file.
    EXPECT_FALSE(page->ImportImageFile(wxString::FromUTF8(PicturePath("dot.png", 4, 3))));
    EXPECT_EQ(page->GetImage(), nullptr);
}

TEST_F(FormatPages, ImageFromFileStoresThePictureOrSaysWhyNot)
{
    CKXPropertiesDialog& dialog = Show("Image", &m_doc);
    CKXImagePanel* page = dialog.GetImagePanel();
    CKXResourcesTableMan* table = m_project.GetResourcesTable();
    const size_t before = table->GetItems().size();

    const auto text = m_dir.Path() / "notes.png";
    // The name ends in .png but the content is text, so the refusal has to come from reading the
    // file.
    std::ofstream(text) << "not a picture";
    const std::string big = PicturePath("big.png", 4, 3);
    {
        // The header claims 9000 x 9000 pixels.
        std::fstream patch(big, std::ios::in | std::ios::out | std::ios::binary);
        const char size[] = {0, 0, 0x23, 0x28, 0, 0, 0x23, 0x28};
        // In a PNG file, width and height follow the 8-byte signature and the length and type of
        // the first chunk, 4 bytes each: 8 + 4 + 4 = 16. Both are stored with the high byte first,
        // and 0x2328 is 9000.
        patch.seekp(16);
        patch.write(size, sizeof size);
    }
    EXPECT_FALSE(page->ImportImageFile(wxString::FromUTF8(text.string())));
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().text, "Could not read image file.\nFile format may not be supported.");
    EXPECT_EQ(m_ui->messages.back().caption, "Pellora");
    EXPECT_EQ(page->GetImage(), nullptr);
    EXPECT_FALSE(page->ImportImageFile(wxString::FromUTF8(big)));
    EXPECT_NE(m_ui->messages.back().text.Find(wxString::FromUTF8(big)), wxNOT_FOUND) << m_ui->messages.back().text;
    EXPECT_EQ(page->GetImage(), nullptr);
    // Neither refused file may leave an entry behind in the table.
    EXPECT_EQ(table->GetItems().size(), before);

    ASSERT_TRUE(page->ImportImageFile(wxString::FromUTF8(PicturePath("dot.png", 4, 3))));
    CKXResourceItemInfo* stored = page->GetImage();
    ASSERT_NE(stored, nullptr);
    // The stored name is the file name without its directory and extension.
    EXPECT_EQ(stored->GetName(), "dot");
    EXPECT_EQ(stored->GetSize(), wxSize(4, 3));
    EXPECT_EQ(m_doc.submitted, 0) << "no undo step of its own";
    // Cancel: the page is cleared, the picture stays in the project.
    dialog.Reset();
    EXPECT_EQ(page->GetImage(), nullptr);
    EXPECT_EQ(table->GetItemById(stored->GetId()), stored);
    EXPECT_EQ(table->GetItems().size(), before + 1);

    // A project that cannot store it: said, and the page keeps the picture it had.
    page->SetDocument(&m_doc);
    page->SetImage(stored);
    // With the table gone, storing must fail although the page, the document and the file are in
    // order.
    ASSERT_NE(m_project.GetDatabase()->Execute("DROP TABLE [resources];"), -1000);
    const size_t messages = m_ui->messages.size();
    EXPECT_FALSE(page->ImportImageFile(wxString::FromUTF8(PicturePath("dot2.png", 2, 2))));
    EXPECT_EQ(m_ui->messages.size(), messages + 1);
    EXPECT_EQ(page->GetImage(), stored);
}

// ---- base style dialog

class BaseStyleDialog : public FormatPages
{
protected:
    // These are the program's own settings, the same table that SetUp writes to, and not a copy
    // for the test.
    CKXConfigsTableMan& Settings() { return *KXConfig::Get()->GetConfigTable(); }
};

TEST_F(BaseStyleDialog, BuiltInStylesAreReadOnlyAndPagesNeverInherit)
{
    // The ids sit on both sides of the limit: 1999 is the last read-only one and 2000 the first
    // that can be edited.
    const struct
    {
        int id;
        bool editable;
    } cases[] = {{1, false}, {1999, false}, {2000, true}, {10001, true}};
    for (const auto& c : cases) {
        CKXBaseStyle style(0);
        style.SetId(c.id);
        style.SetName("Plain");
        CKXBaseStyleDialog dialog(m_frame, wxID_ANY, "Style Editor");
        dialog.LoadBaseStyle(style);
        EXPECT_EQ(dialog.GetOKButton()->IsEnabled(), c.editable) << c.id;
        EXPECT_EQ(dialog.GetNameField()->IsEnabled(), c.editable) << c.id;
        EXPECT_EQ(dialog.GetStyleName(), "Plain");
        // A style without a text part still gets one: a base style has nothing to inherit.
        std::unique_ptr<CKXTextStyle> text = dialog.GetTextPanel()->GetTextStyle();
        EXPECT_NE(text, nullptr) << c.id;
        EXPECT_FALSE(dialog.GetTextPanel()->m_typeBox->IsShown());
        // A new style is built even when the loaded one is read-only; only OK and the name field
        // are locked.
        std::unique_ptr<CKXBaseStyle> built = dialog.CreateBaseStyle();
        EXPECT_EQ(built->GetType(), 0);
        EXPECT_EQ(built->GetName(), "Plain");
        EXPECT_NE(built->GetData().GetText(), nullptr);
    }
    // The argument counts from 0 and the name from 1, so 4 gives "My Style 5".
    EXPECT_EQ(CKXBaseStyleDialog::ProposeStyleName(4), "My Style 5");
}

TEST_F(BaseStyleDialog, PageLookedAtIsRememberedAfterCancel)
{
    // Starts from a known page, so that a page remembered earlier cannot decide the outcome.
    Settings().SetLong("ui.basestyledialog.pageindex", 0);
    {
        CKXBaseStyleDialog dialog(m_frame, wxID_ANY, "Add New Style");
        EXPECT_EQ(dialog.GetBook()->GetSelection(), 0);
        kxtest::UiScript script;
        // Gives null until the dialog is on screen, so the step cannot click a list that is not
        // there yet.
        const auto textTab = [&] { return dialog.IsShownOnScreen() ? dialog.GetBook()->GetListView() : nullptr; };
        script.Then(kxtest::UiScript::Settled(textTab), [&](kxtest::UiScript& s) {
            wxListView* list = dialog.GetBook()->GetListView();
            wxRect item;
            // The rectangle of row 2, the third page, is relative to the list and has to be turned
            // into screen coordinates for the click.
            list->GetItemRect(2, item);
            s.Click(wxRect(list->ClientToScreen(item.GetTopLeft()), item.GetSize()));
        });
        // The Cancel button is handed out only once page 2 is selected. Without this condition the
        // dialog could close before the page had changed.
        const auto cancel = [&] { return dialog.GetBook()->GetSelection() == 2 ? dialog.FindWindow(wxID_CANCEL) : nullptr; };
        script.Then(kxtest::UiScript::Settled(cancel), [&](kxtest::UiScript& s) { s.Click(cancel()); });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_TRUE(script.Done());
    }
    // Read only after the block has ended, when the dialog has been cancelled and destroyed. The
    // default of -1 would show a missing setting.
    EXPECT_EQ(Settings().GetInt("ui.basestyledialog.pageindex", -1), 2);
    CKXBaseStyleDialog again(m_frame, wxID_ANY, "Style Editor");
    EXPECT_EQ(again.GetBook()->GetSelection(), 2);
}

TEST_F(BaseStyleDialog, StyleThatCannotBeStoredKeepsTheDialogOpen)
{
    CKXBaseStyleDialog dialog(m_frame, wxID_ANY, "Add New Style");
    dialog.SetStyleName(CKXBaseStyleDialog::ProposeStyleName(0));
    int attempts = 0;
    // The handler decides whether OK may close the dialog. The first attempt returns false and the
    // second true, since attempts is raised before it is compared.
    dialog.SetStoreHandler([&](CKXBaseStyleDialog& shown) {
        EXPECT_EQ(shown.GetStyleName(), "My Style 1");
        return ++attempts == 2;
    });
    kxtest::UiScript script;
    const auto ok = [&] { return dialog.IsShownOnScreen() ? dialog.GetOKButton() : nullptr; };
    script.Then(kxtest::UiScript::Settled(ok), [&](kxtest::UiScript& s) { s.Click(ok()); });
    // The second click waits until one attempt has failed and the dialog is still shown. Clicking
    // on a count of 0 could send it before the first had been handled.
    script.Then([&] { return attempts == 1 && dialog.IsShownOnScreen(); },
                [&](kxtest::UiScript& s) { s.Click(dialog.GetOKButton()); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(attempts, 2);
}

} // namespace
