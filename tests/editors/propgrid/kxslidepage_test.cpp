// The slide page on a real project: what it shows for one and several slides, and the commands
// its edits make for the background, the active window, the transition and the texts.
#include <wx/image.h>

#include "commands/kxslidecmdaction.h"
#include "editors/propgrid/kxcolourproperty.h"
#include "editors/propgrid/kxrefproperties.h"
#include "editors/propgrid/kxslidepage.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "tests/editors/propgrid/propgridtestutil.h"

namespace {

// Fixture for tests that drive the slide page through the panel and then compare the commands it
// builds, the slides themselves and the rows it shows.
class SlidePageTest : public kxtest::PropGridTest
{
protected:
    void SetUp() override
    {
        PropGridTest::SetUp();
        // The page maker is set through a static call and StyleGroupTest installs its own, so it
        // is cleared here to keep that one from supplying this fixture's pages.
        CKXPropGridManager::SetPageMaker(nullptr);
        // The expected rectangles below are all worked out from this 800 x 600 size, both the
        // centring of the picture and the limits of the active window.
        m_project.SetSize(800, 600);
    }

    CKXSlide* AddSlide(const char* name)
    {
        // The raw pointer is handed to the project and nothing here deletes it. A failed add is
        // reported through the index check, but the pointer is still returned.
        auto* slide = new CKXSlide();
        slide->SetName(name);
        EXPECT_GE(m_project.AddSlide(slide), 0);
        return slide;
    }
    // Selects exactly slides and lets the page see it.
    CKXSlidePropertyGridPage* Show(std::initializer_list<CKXSlide*> slides)
    {
        // A test may call Show several times, so the earlier selection has to go first or its
        // slides would be listed along with the new ones.
        m_project.DeselectAllSlides();
        for (CKXSlide* slide : slides)
            slide->SetSelected(true);
        return ShowPageAfter<CKXSlidePropertyGridPage>(3021, "Slide");
    }
    // A real PNG of the size stored in the project's resources table.
    CKXResourceItemInfo* AddImage(int width, int height)
    {
        // The file name is fixed, so a second call within one test would overwrite the first
        // picture's file.
        const auto file = m_dir / "back.png";
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        wxImage image(width, height);
        // The item takes its dimensions from the image in memory. The centring of a background is
        // checked against these numbers.
        item->SetSizeFromImage(image);
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG));
        item->SetName("Back");
        item->SetFormat("png");
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(file.string()), false));
        return item;
    }
    // Returns the numbers an action carries, in order, so that a rectangle can be compared as
    // left, top, width, height.
    static std::vector<long> Values(const KXCommandAction& action)
    {
        std::vector<long> values;
        // Parameter 0 is the slide the action applies to, so the numbers start at 1.
        for (size_t i = 1; i < action.GetParamCount(); ++i)
            values.push_back(action.GetParam(i)->GetLong());
        return values;
    }
    // The command is moved into the history and the caller's pointer is empty afterwards, so a
    // test must check the actions before it calls Run.
    bool Run(std::unique_ptr<KXCommand> command) { return m_history.SubmitCommand(std::move(command)); }
};

TEST_F(SlidePageTest, BackgroundImageIsCentredAndRemovingItCoversTheProject)
{
    CKXResourceItemInfo* image = AddImage(1000, 500);
    CKXSlidePropertyGridPage* page = Show({m_slide});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_frame->caption, "Properties - Slide");
    EXPECT_FALSE(page->GetProperty("bg_rect")->IsEnabled()) << "no image, no boundary to edit";

    std::unique_ptr<KXCommand> command = page->BuildCommand("bg_image", kxMakeReference(image, kxVT_IMAGE_RESOURCE));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetName(), "Change Background Image");
    // Choosing a picture is one edit but two actions, because the slide also needs a rectangle to
    // draw it in.
    ASSERT_EQ(command->GetActions().size(), 2u);
    EXPECT_EQ(command->GetActions().front()->GetCode(), kxSLIDE_CMD_BG_RECT);
    // Centred in 800 x 600, the 1000 x 500 picture gets left (800 - 1000) / 2 = -100 and top (600
    // - 500) / 2 = 50. It keeps its own size and may stick out of the project.
    EXPECT_EQ(Values(*command->GetActions().front()), (std::vector<long>{-100, 50, 1000, 500}));
    EXPECT_EQ(command->GetActions().back()->GetCode(), kxSLIDE_CMD_BG_IMAGE);
    ASSERT_TRUE(Run(std::move(command)));
    EXPECT_EQ(m_slide->GetBgImage(), image);
    EXPECT_EQ(m_slide->GetBgImageRect(), wxRect(-100, 50, 1000, 500));
    // No notification is sent between Run and these checks: submitting the command must be enough
    // to refresh the page.
    EXPECT_TRUE(page->GetProperty("bg_rect")->IsEnabled());
    EXPECT_EQ(page->GetPropertyValue("bg_rect.left").GetLong(), -100);
    EXPECT_EQ(page->GetPropertyValue("bg_rect.width").GetLong(), 1000);
    // The rectangle goes in before the picture: undo and redo must give both back.
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(m_slide->GetBgImage(), nullptr);
    ASSERT_TRUE(m_history.history.Redo());
    EXPECT_EQ(m_slide->GetBgImage(), image);
    EXPECT_EQ(m_slide->GetBgImageRect(), wxRect(-100, 50, 1000, 500)) << "the picture would not be drawn";

    // One boundary component edited keeps the other three.
    command = page->BuildCommand("bg_rect.top", 20L);
    // This command is inspected but not submitted, so the slide keeps top 50. The undo at the end
    // of the test relies on that when it expects -100, 50 again.
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetName(), "Change Background");
    EXPECT_EQ(Values(*command->GetActions().front()), (std::vector<long>{-100, 20, 1000, 500}));

    // A reference that holds no item but still has the image type is how the row says that the
    // picture was removed.
    command = page->BuildCommand("bg_image", kxMakeReference(nullptr, kxVT_IMAGE_RESOURCE));
    ASSERT_TRUE(command);
    ASSERT_EQ(command->GetActions().size(), 2u);
    // With no picture to take a size from, the rectangle falls back to the full project area.
    EXPECT_EQ(Values(*command->GetActions().front()), (std::vector<long>{0, 0, 800, 600}));
    EXPECT_EQ(command->GetActions().back()->GetParam(1)->GetResourceItem(), nullptr);
    ASSERT_TRUE(Run(std::move(command)));
    EXPECT_EQ(m_slide->GetBgImage(), nullptr);
    EXPECT_FALSE(page->GetProperty("bg_rect")->IsEnabled());
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(m_slide->GetBgImage(), image);
    EXPECT_EQ(m_slide->GetBgImageRect(), wxRect(-100, 50, 1000, 500));
}

TEST_F(SlidePageTest, ActiveWindowStaysInsideTheProjectAndTheWholeAreaIsStoredEmpty)
{
    // Base rectangle for the cases below, in the order left, top, width, height. It lies well
    // inside the project, so a limit comes into play only through the typed value.
    m_slide->SetActiveWindowRect(wxRect(10, 10, 100, 100));
    CKXSlidePropertyGridPage* page = Show({m_slide});
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->GetProperty("active_win_rect")->IsVisible()) << "only in active-window mode 2";
    EXPECT_FALSE(page->BuildCommand("active_win_rect.left", 20L)) << "no command outside mode 2";

    // The mode is written straight into the test's history object, which tells the page nothing;
    // the notification on the next line makes it look again.
    m_history.activeWindowMode = 2;
    Notify(12);
    EXPECT_TRUE(page->GetProperty("active_win_rect")->IsVisible());
    EXPECT_EQ(page->GetPropertyValue("active_win_rect.width").GetLong(), 100);

    // One typed component and the four numbers the command must then store.
    struct ActiveCase
    {
        const char* name;
        long typed;
        std::vector<long> stored;
    };
    const ActiveCase cases[] = {
        {"active_win_rect.left", 900, {799, 10, 1, 100}},
        {"active_win_rect.width", 2000, {10, 10, 790, 100}},
        {"active_win_rect.top", 595, {10, 595, 100, 5}},
        {"active_win_rect.height", 40, {10, 10, 100, 40}},
    };
    // The commands are not submitted, so each case starts from 10, 10, 100, 100. Left 900 is held
    // at 799, the last position that leaves a width of 1. Width 2000 is cut to 800 - 10 = 790, and
    // top 595 cuts the height to 600 - 595 = 5. Height 40 fits and is stored as typed.
    for (const ActiveCase& c : cases) {
        std::unique_ptr<KXCommand> command = page->BuildCommand(c.name, c.typed);
        ASSERT_TRUE(command) << c.name;
        EXPECT_EQ(command->GetName(), "Change Active Window Area");
        ASSERT_EQ(command->GetActions().size(), 1u);
        EXPECT_EQ(command->GetActions().front()->GetCode(), kxSLIDE_CMD_ACTIVE_WINDOW);
        EXPECT_EQ(Values(*command->GetActions().front()), c.stored) << c.name << " " << c.typed;
    }

    // Growing the area to the whole project stores the empty rectangle.
    m_slide->SetActiveWindowRect(wxRect(0, 0, 100, 600));
    std::unique_ptr<KXCommand> whole = page->BuildCommand("active_win_rect.width", 800L);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(Run(std::move(whole)));
    // The empty rectangle stands for the whole project, so the row still reads 800 while the
    // stored width is 0.
    EXPECT_EQ(m_slide->GetStoredActiveWindowRect(), wxRect(0, 0, 0, 0));
    EXPECT_EQ(page->GetPropertyValue("active_win_rect.width").GetLong(), 800);
}

TEST_F(SlidePageTest, SeveralSlidesShowOnlyWhatTheyShare)
{
    CKXSlide* second = AddSlide("a");
    CKXSlide* third = AddSlide("A");
    // The first two slides are now named "A" and "a", which must count as different names and
    // leave the row empty.
    m_slide->SetName("A");
    for (CKXSlide* slide : {m_slide, second, third}) {
        slide->SetGroupTitle("Intro");
        slide->SetStoredDuration(4000);
    }
    // The third slide differs in duration and gets no transition or picture. It matters only once
    // all three are shown.
    third->SetStoredDuration(5000);
    // The effect's arguments are type, duration and direction. Type and duration match the second
    // slide's, while direction 6 against 3 must come out empty.
    m_slide->SetEffect(std::make_unique<CKXEffect>(4, 800, 6));
    second->SetEffect(std::make_unique<CKXEffect>(4, 800, 3));
    CKXResourceItemInfo* image = AddImage(100, 50);
    // The two rectangles differ in left alone, 0 against 10, so a shared width can be told apart
    // from a row left blank by mistake.
    m_slide->SetBgImageAndRect(image, wxRect(0, 0, 100, 50));
    second->SetBgImageAndRect(image, wxRect(10, 0, 100, 50));

    CKXSlidePropertyGridPage* page = Show({m_slide, second});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_frame->caption, "Properties - 2 Slides");
    EXPECT_TRUE(page->GetPropertyValue("name").IsNull()) << "names differ in case only";
    EXPECT_EQ(page->GetPropertyValue("grouptitle").GetString(), "Intro");
    EXPECT_EQ(page->GetPropertyValue("duration").GetLong(), 4000);
    EXPECT_EQ(page->GetPropertyValue("effect_entrance").GetLong(), 4);
    EXPECT_EQ(page->GetPropertyValue("effect_entrance.duration").GetLong(), 800);
    EXPECT_TRUE(page->GetPropertyValue("effect_entrance.direction").IsNull());
    // The accessibility rows are hidden while several slides are listed.
    EXPECT_FALSE(page->GetProperty("cat_accessibility")->IsVisible());
    EXPECT_TRUE(page->IsPropertyValueUnspecified("bg_rect")) << "the images' left edges differ";
    EXPECT_TRUE(page->IsPropertyValueUnspecified("bg_rect.left"));
    EXPECT_EQ(page->GetPropertyValue("bg_rect.width").GetLong(), 100);
    // Typed under that empty row, a value still reaches both slides in one step.
    const size_t steps = m_history.history.GetCommands().GetCount();
    // The edit goes through the grid as a user's would, while the rectangle row above it has no
    // value of its own to combine with the typed 20.
    ASSERT_TRUE(m_panel->GetManager()->GetGrid()->ChangePropertyValue("bg_rect.top", 20L));
    // Queued events run before the count, so a second command posted by the same edit would be
    // noticed.
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(m_history.history.GetCommands().GetCount(), steps + 1);
    // Top changes from 0 to 20 on both slides, and each keeps its own left, 0 and 10. Writing one
    // shared rectangle to both would lose that difference.
    EXPECT_EQ(m_slide->GetBgImageRect(), wxRect(0, 20, 100, 50));
    EXPECT_EQ(second->GetBgImageRect(), wxRect(10, 20, 100, 50));
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(m_slide->GetBgImageRect(), wxRect(0, 0, 100, 50));
    EXPECT_EQ(second->GetBgImageRect(), wxRect(10, 0, 100, 50));

    // The page pointer is taken again after every Show, and the title follows the new number of
    // slides.
    page = Show({m_slide, second, third});
    EXPECT_EQ(page->GetTitle(), "Properties - 3 Slides");
    EXPECT_EQ(m_frame->caption, "Properties - 3 Slides");
    EXPECT_TRUE(page->GetPropertyValue("duration").IsNull());
    EXPECT_TRUE(page->GetPropertyValue("effect_entrance").IsNull()) << "one slide has no transition";
    EXPECT_FALSE(page->GetProperty("effect_entrance.duration")->IsVisible());

    // An edit reaches every listed slide in one undo step.
    ASSERT_TRUE(Run(page->BuildCommand("grouptitle", wxString("Outro"))));
    for (CKXSlide* slide : {m_slide, second, third})
        EXPECT_EQ(slide->GetGroupTitle(), "Outro");
    EXPECT_EQ(page->GetPropertyValue("grouptitle").GetString(), "Outro");
    ASSERT_TRUE(m_history.history.Undo());
    for (CKXSlide* slide : {m_slide, second, third})
        EXPECT_EQ(slide->GetGroupTitle(), "Intro");
}

TEST_F(SlidePageTest, ChoosingATransitionKeepsAnEffectsTimingOrStartsFromTheDefaults)
{
    CKXSlide* fading = AddSlide("Fading");
    // Duration 800 and direction 6 differ from the defaults of 500 and 2, so the checks can tell
    // kept values from fresh ones.
    fading->SetEffect(std::make_unique<CKXEffect>(1, 800, 6));
    CKXSlidePropertyGridPage* page = Show({m_slide});
    ASSERT_NE(page, nullptr);
    // A slide without an effect object reads as choice 0, and the rows for timing stay hidden.
    EXPECT_EQ(page->GetPropertyValue("effect_entrance").GetLong(), 0);
    EXPECT_FALSE(page->GetProperty("effect_entrance.duration")->IsVisible());

    std::unique_ptr<KXCommand> command = page->BuildCommand("effect_entrance", 1L);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetName(), "Change Transition Effect");
    ASSERT_TRUE(Run(std::move(command)));
    ASSERT_NE(m_slide->GetEffect(), nullptr);
    EXPECT_EQ(m_slide->GetEffect()->GetType(), 1);
    // There was no effect to copy from, so duration 500 and direction 2 are the defaults.
    EXPECT_EQ(m_slide->GetEffect()->GetDuration(), 500);
    EXPECT_EQ(m_slide->GetEffect()->GetDirection(), 2);
    EXPECT_TRUE(page->GetProperty("effect_entrance.duration")->IsVisible());
    EXPECT_FALSE(page->GetProperty("effect_entrance.direction")->IsVisible()) << "a fade has no direction";

    page = Show({fading});
    // Going from type 1 to type 4 replaces the type alone: the 800 and the 6 survive, although the
    // direction row is hidden for type 1.
    ASSERT_TRUE(Run(page->BuildCommand("effect_entrance", 4L)));
    ASSERT_NE(fading->GetEffect(), nullptr);
    EXPECT_EQ(fading->GetEffect()->GetType(), 4);
    EXPECT_EQ(fading->GetEffect()->GetDuration(), 800);
    EXPECT_EQ(fading->GetEffect()->GetDirection(), 6);
    EXPECT_TRUE(page->GetProperty("effect_entrance.direction")->IsVisible());

    ASSERT_TRUE(Run(page->BuildCommand("effect_entrance.direction", 7L)));
    EXPECT_EQ(fading->GetEffect()->GetDirection(), 7);
    // Choice 0 removes the effect object itself, so the getter returns null instead of an effect
    // of type 0.
    ASSERT_TRUE(Run(page->BuildCommand("effect_entrance", 0L)));
    EXPECT_EQ(fading->GetEffect(), nullptr);
    ASSERT_TRUE(m_history.history.Undo());
    ASSERT_NE(fading->GetEffect(), nullptr);
    // Undo brings back the effect as it was just before the removal, with the edited direction 7
    // and not the original 6.
    EXPECT_EQ(fading->GetEffect()->GetDirection(), 7);

    // Without an effect there is nothing to time.
    page = Show({AddSlide("Plain")});
    EXPECT_FALSE(page->BuildCommand("effect_entrance.duration", 900L));
}

TEST_F(SlidePageTest, TypedTextsSaveByteForByte)
{
    // The text mixes a backslash followed by n, as in the path, with a real line break and a
    // second literal backslash and n. Unescaping once too often would turn the path into a line
    // break.
    const wxString typed = "C:\\new\nsecond line \\n stays";
    CKXSlidePropertyGridPage* page = Show({m_slide});
    ASSERT_NE(page, nullptr);
    // The row holds the text escaped; its editor dialog shows and takes back the plain text.
    wxPGProperty* description = page->GetProperty("description");
    wxString escaped;
    wxPropertyGrid::CreateEscapeSequences(escaped, typed);
    EXPECT_EQ(escaped, "C:\\\\new\\nsecond line \\\\n stays");
    // Entered through the grid, the value is in escaped form, and the page has to unescape it
    // exactly once before it reaches the slide.
    ASSERT_TRUE(m_panel->GetManager()->GetGrid()->ChangePropertyValue(description, escaped));
    EXPECT_EQ(m_slide->GetDescription(), typed);
    EXPECT_EQ(page->GetPropertyValue("description").GetString(), escaped) << "shown as it was typed";
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(m_slide->GetDescription(), "");
    // The description is put back so that the save below has it to write.
    ASSERT_TRUE(m_history.history.Redo());
    // Text given to BuildCommand directly is already plain, so its tab and backslashes must arrive
    // unchanged.
    ASSERT_TRUE(Run(page->BuildCommand("name", wxString("Tab\there \\ and \\n"))));
    EXPECT_EQ(m_slide->GetName(), "Tab\there \\ and \\n");

    ASSERT_EQ(m_project.Save(), 0);
    // The path is read while the project is still open, because it is needed to open the same file
    // again.
    const wxString path = m_project.GetFilePath();
    ASSERT_EQ(m_project.Close(false), 0);
    ASSERT_EQ(m_project.Open(path, wxString()), 0);
    // The slide is fetched again by index: what counts now is the object loaded from the file, not
    // the one m_slide was set to before closing.
    CKXSlide* reopened = m_project.GetSlide(0);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetDescription().utf8_string(), typed.utf8_string());
    EXPECT_EQ(reopened->GetName(), "Tab\there \\ and \\n");
}

TEST_F(SlidePageTest, ColourAutoLabelAndAccessibilityTexts)
{
    CKXSlide* automatic = AddSlide("Auto");
    automatic->SetAutoAccText(true);
    m_slide->SetAutoAccText(false);
    // A colour of -1 means that the slide follows the project's setting.
    m_slide->SetBgColor(-1);
    CKXSlidePropertyGridPage* page = Show({m_slide});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetProperty("acc_name")->IsEnabled());

    // Typed into the grid, the colour reaches the slide packed red first; the project's entry
    // stores -1 again.
    ASSERT_TRUE(m_panel->GetManager()->GetGrid()->ChangePropertyValue("bg_color", WXVARIANT(wxColour(0x12, 0x34, 0x56))));
    // Red 0x12 sits in the lowest byte, green 0x34 above it and blue 0x56 on top, which gives
    // 0x563412.
    EXPECT_EQ(m_slide->GetBgColor(), 0x563412);
    auto* colour = dynamic_cast<CKXProjectColourProperty*>(page->GetProperty("bg_color"));
    ASSERT_NE(colour, nullptr);
    wxVariant project;
    // The property turns its own list entry into the value that the grid accepts, so the test
    // needn't know how the project's setting is held there.
    ASSERT_TRUE(colour->StringToValue(project, "Project's Setting", 0));
    ASSERT_TRUE(m_panel->GetManager()->GetGrid()->ChangePropertyValue("bg_color", project));
    EXPECT_EQ(m_slide->GetBgColor(), -1);

    page = Show({m_slide, automatic});
    std::unique_ptr<KXCommand> named = page->BuildCommand("acc_name", wxString("Start"));
    ASSERT_TRUE(named);
    // Two slides are listed but one has automatic text, so the command carries an action for
    // m_slide alone.
    ASSERT_EQ(named->GetActions().size(), 1u) << "an automatic text is not overwritten";
    EXPECT_EQ(named->GetActions().front()->GetParam(0)->GetSlide(), m_slide);
    std::unique_ptr<KXCommand> toggled = page->BuildCommand("acc_autolabel", true);
    ASSERT_TRUE(toggled);
    EXPECT_EQ(toggled->GetName(), "Toggle Auto Label");
    // The switch itself is written to both slides, including the one that already has it on.
    EXPECT_EQ(toggled->GetActions().size(), 2u);

    page = Show({automatic});
    EXPECT_FALSE(page->GetProperty("acc_name")->IsEnabled());
    EXPECT_EQ(page->GetPropertyValue("acc_name").GetString(), "");
}

TEST_F(SlidePageTest, OnlyHintsAboutListedSlidesRefreshAndAClosingDocumentEmptiesThePage)
{
    CKXSlide* other = AddSlide("Other");
    m_slide->SetStoredDuration(1000);
    CKXSlidePropertyGridPage* page = Show({m_slide});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetScore(), 100);

    // Delivers a change hint that names one slide, then sends the notification after which the row
    // is checked.
    const auto hintAbout = [this](int code, CKXSlide* slide) {
        KXCommandParamList params;
        params.emplace_back(std::make_unique<KXCommandParam>());
        params.back()->InitSlide(slide, false);
        // The hint is given the address of the local parameter list, so it must be delivered
        // before this function returns.
        CKXUpdateViewInfo hint(code, &params, nullptr, false);
        m_history.DeliverHint(hint);
        Notify(1);
    };
    // The setter bypasses the commands, so the row goes on showing 1000 until a hint makes the
    // page read the slide again. That makes a refresh visible as 2000.
    m_slide->SetStoredDuration(2000);
    hintAbout(kxSLIDE_CMD_DURATION, other);
    EXPECT_EQ(page->GetPropertyValue("duration").GetLong(), 1000) << "another slide's change";
    hintAbout(kxSLIDE_CMD_DURATION, m_slide);
    EXPECT_EQ(page->GetPropertyValue("duration").GetLong(), 2000);
    m_slide->SetStoredDuration(3000);
    // This notification names no slide, yet the page must still pick up the new duration.
    Notify(3019);
    Notify(1);
    EXPECT_EQ(page->GetPropertyValue("duration").GetLong(), 3000) << "a timeline drag";

    // After this the page lists no slides: its score drops from 100 to 0, the title loses its
    // suffix and an edit gives no command.
    Notify(4023);
    EXPECT_EQ(page->GetScore(), 0);
    EXPECT_EQ(page->GetTitle(), "Properties");
    EXPECT_FALSE(page->BuildCommand("name", wxString("Lost")));
}

} // namespace
