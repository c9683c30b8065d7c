// Object bars with the toolkit on the test's X server: the entries a bar adds to the
// timeline's popup menu by kind and place, and a bar's pixels (selection gradient, effect
// ramps and diamonds, a hold segment and the pause mark).
#include "timeline/kxcontrolitem.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/menu.h>

#include "core/kxuuid.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxeventmanager.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxwavecache.h"
#include "model/styles/kxeffect.h"
#include "tests/support/wxguienv.h"
#include "tests/timeline/timelinetestutil.h"

using namespace kxtest;

namespace {

// Registering from a namespace-scope initializer runs before RUN_ALL_TESTS, which
// AddGlobalTestEnvironment requires. googletest owns the environment and deletes it, so this
// pointer must not be deleted.
const auto* const g_barGuiEnv =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{true, true}));

// Fixture for bars of different object kinds. A test fills the slides first and then calls
// Attach(), after which Bar() and MenuOf() look the bars up in the graph.
class ControlBarsOnScreen : public TimelineTest
{
protected:
    // The order matters: requests are cancelled while the project's resource table still exists,
    // then the base class tears the project down, and the cache instance goes last because the
    // first step still uses it.
    void TearDown() override
    {
        // Nothing may still be decoded from the project's items once it is closed.
        KXWaveCache::Get()->CancelRequests(m_project.GetResourcesTable(), true);
        TimelineTest::TearDown();
        KXWaveCache::DestroyInstance();
    }
    // The cast is unchecked, so control must be one whose item in the graph is an object bar.
    CKXControlTimeLineItem* Bar(CKXControl* control)
    {
        return static_cast<CKXControlTimeLineItem*>(m_graph->FindControlItem(control));
    }
    // Adds an object of the given kind lasting 2000 ms. The raw pointer is taken before release()
    // empties the unique_ptr; from then on the slide holds the object. A failed insertion is
    // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
    CKXControl* AddKind(CKXSlide* slide, int kind, int start)
    {
        std::unique_ptr<CKXControl> object = KXControlFactory::Get()->CreateControl(kind);
        object->SetStartTime(start);
        object->SetDuration(2000);
        CKXControl* raw = object.get();
        EXPECT_GE(slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    // The menu as the view hands it over: its own entries first.
    std::unique_ptr<wxMenu> MenuOf(CKXControl* control)
    {
        auto menu = std::make_unique<wxMenu>();
        // This entry stands in for the view's own, so a test can tell what the bar puts above it
        // from what it adds below.
        menu->Append(wxID_COPY, "Copy");
        Bar(control)->BuildContextMenu(menu.get());
        return menu;
    }
};

// A missing id yields an empty string, so an absent entry shows up as a label mismatch instead of
// a null dereference. GetItemLabelText drops mnemonics and accelerators, which leaves plain text
// to compare.
wxString LabelOf(const wxMenu& menu, int id)
{
    const wxMenuItem* item = menu.FindItem(id);
    return item ? item->GetItemLabelText() : wxString();
}

} // namespace

TEST_F(ControlBarsOnScreen, MenuEntriesFollowTheObjectsKindAndPlace)
{
    CKXSlide* projectSlide = m_project.GetProjectSlide();
    ASSERT_NE(projectSlide, nullptr);
    // The two notes differ only in the slide that holds them, and the two images only in having a
    // picture, so a difference between their menus comes from that one property.
    CKXControl* shared = AddNote(projectSlide, 0, 2000);
    CKXControl* local = AddNote(m_slides[0], 0, 2000);
    CKXControl* bare = AddKind(m_slides[0], kxCONTROL_IMAGE, 0);
    CKXControl* pictured = AddKind(m_slides[0], kxCONTROL_IMAGE, 0);
    auto* picture = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    picture->SetName("shot");
    picture->SetUuid(kxNewUuid());
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(picture));
    static_cast<CKXControlImage*>(pictured)->SetImage(picture);
    Attach();

    std::unique_ptr<wxMenu> menu = MenuOf(shared);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 16014) << "Edit Text on top";
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), wxID_COPY) << "the view's entries follow";
    EXPECT_EQ(LabelOf(*menu, 18215), "Show in Current Slide");
    // 18214 and 18215 exclude each other: a note on the project slide gets 18215, a note on a
    // normal slide 18214.
    EXPECT_EQ(menu->FindItem(18214), nullptr);
    EXPECT_EQ(LabelOf(*menu, 16022), "Show to the End of Project");
    for (int id = 17212; id <= 17223; ++id)
        EXPECT_TRUE(menu->FindItem(id) && menu->FindItem(id)->GetBitmap().IsOk()) << "shape " << id << " with its icon";

    menu = MenuOf(local);
    EXPECT_EQ(menu->FindItem(18215), nullptr);
    EXPECT_EQ(LabelOf(*menu, 18214), "Show over Multiple Slides");
    EXPECT_EQ(LabelOf(*menu, 16022), "Show to the End of Slide");
    EXPECT_FALSE(menu->FindItem(19253)->IsChecked()) << "AutoFit follows the flags";
    local->SetFlags(local->GetFlags() | kxCTRL_AUTOFIT);
    // The menu is built anew because the check mark is set from the flags while building. The
    // temporary menu lives until the end of the full expression, so the item is still valid when
    // IsChecked() reads it.
    EXPECT_TRUE(MenuOf(local)->FindItem(19253)->IsChecked());

    menu = MenuOf(bare);
    EXPECT_EQ(LabelOf(*menu, 16015), "Image Properties");
    for (int id : {17208, 19456, 18213})
        EXPECT_EQ(menu->FindItem(id), nullptr) << id << " without a picture";
    menu = MenuOf(pictured);
    for (int id : {17208, 19456, 18213})
        EXPECT_NE(menu->FindItem(id), nullptr) << id << " with a picture";
}

TEST_F(ControlBarsOnScreen, AQuestionWithoutResultsOffersOnlyItsButtons)
{
    CKXControl* question = AddKind(m_slides[0], kxCONTROL_QUESTION, 0);
    question->SetEventManager(std::make_unique<CKXEventManager>(4, 0));
    Attach();
    std::unique_ptr<wxMenu> menu = MenuOf(question);
    EXPECT_EQ(LabelOf(*menu, 16015), "Event Properties");
    for (int id : {17156, 17157, 17158, 17159, 17161})
        EXPECT_EQ(menu->FindItem(id), nullptr) << id;
    for (int id : {17153, 17154, 17155, 17163})
        EXPECT_NE(menu->FindItem(id), nullptr) << id;
    // Being without results costs the question its result entries, not the general timing entry.
    EXPECT_NE(menu->FindItem(16022), nullptr);
}

TEST_F(ControlBarsOnScreen, ABarIsDrawnWithItsSelectionEffectsHoldAndPauseMark)
{
    // At 50 pixels per second the note covers 50-150 px. Its 500 ms effects take 25 px each, so
    // the entrance ends at 75 and the exit starts at 125.
    CKXControl* note = AddNote(m_slides[0], 1000, 2000);
    note->SetEntranceEffect(std::make_unique<CKXEffect>(1, 500, 0));
    note->SetExitEffect(std::make_unique<CKXEffect>(1, 500, 0));
    auto manager = std::make_unique<CKXEventManager>(0, 0);
    manager->SetPause(1000);
    note->SetEventManager(std::move(manager));

    // A video made of a picture and a held frame, without any decoded sound: flat axis only.
    auto* still = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
    still->SetDuration(2000);
    still->SetUuid(kxNewUuid());
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(still));
    auto* composed = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
    auto* logic = new CKXLogicalMediaData(still);
    // InsertFreeze takes the length before the position and returns the end iterator on failure.
    // The 2000 ms picture with a 1000 ms hold at 1000 ms makes 3000 ms, so the bar covers 0-150 px
    // and the hold 50-100.
    ASSERT_NE(logic->InsertFreeze(1000, 1000, true), logic->GetSegments().end());
    // The setter hands back the data it replaces, which is the caller's to delete; logic now
    // belongs to composed.
    delete composed->SetLogicalMediaData(logic);
    composed->SetDuration(logic->GetDuration());
    composed->SetUuid(kxNewUuid());
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(composed));
    std::unique_ptr<CKXControl> owned = KXControlFactory::Get()->CreateControl(kxCONTROL_VIDEO);
    owned->SetDuration(kxDURATION_MEDIA);
    owned->SetResource(composed);
    CKXControl* video = owned.get();
    ASSERT_GE(m_slides[0]->AddTopLevelControl(owned.release(), -1), 0);
    Attach();
    Bar(note)->SetSelected(true);
    m_graph->CommitPendingActions();

    CKXGraphicsBitmap bitmap(400, 100);
    {
        // White is painted first so that untouched pixels have a known colour. The block destroys
        // the context before GetPixel reads the bitmap, so the drawing is finished by then.
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
        gc->SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
        gc->DrawRectangle(0, 0, 400, 100);
        m_graph->Draw(gc.get(), wxRect(0, 0, 400, 100));
    }
    // Each channel may be off by up to 29, which leaves room for gradients and smoothed edges: 192
    // accepts 163 to 221.
    const auto near = [](const wxColour& c, int r, int g, int b) {
        return std::abs(c.Red() - r) < 30 && std::abs(c.Green() - g) < 30 && std::abs(c.Blue() - b) < 30;
    };
    const int noteTop = Bar(note)->GetBox().y;
    const int videoTop = Bar(video)->GetBox().y;
    // The selected note: 50-150 px, a blue gradient; its entrance ramp rises to 75 px.
    EXPECT_TRUE(near(bitmap.GetPixel(100, noteTop + 2), 192, 192, 252)) << "selected gradient";
    // x 70 is 20 px into the 25 px ramp, where the slope is already high, so a point 17 px down
    // lies beneath it.
    const wxColour ramp = bitmap.GetPixel(70, noteTop + 17);
    EXPECT_LT(ramp.Red(), 150) << "entrance ramp";
    EXPECT_TRUE(near(bitmap.GetPixel(75, noteTop + 10), 32, 255, 32)) << "entrance diamond, green";
    EXPECT_TRUE(near(bitmap.GetPixel(125, noteTop + 10), 255, 32, 32)) << "exit diamond, red";
    // The pause time counts from the note's start: 1000 ms is 50 px, added to the note's left edge
    // at 50.
    const wxColour pause = bitmap.GetPixel(100, noteTop + 10);
    EXPECT_TRUE(pause.Red() > 200 && pause.Blue() < 150) << "pause mark at 1 s, orange on yellow";
    // The video's hold over 50-100 px, pale yellow; the flat axis before it.
    EXPECT_TRUE(near(bitmap.GetPixel(80, videoTop + 4), 255, 255, 175)) << "hold segment";
    const wxColour axis = bitmap.GetPixel(25, videoTop + 10);
    EXPECT_TRUE(near(axis, 127, 127, 255)) << "axis of a waveform not decoded: " << axis.GetAsString(wxC2S_HTML_SYNTAX);
    EXPECT_TRUE(near(bitmap.GetPixel(200, videoTop + 10), 255, 255, 255)) << "nothing after the bar";
}
