// The slide thumbnail lists on the private X server over a real project file: lazy thumbnails
// and their cache, dragging a thumbnail, and the document's slide list following commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "canvas/slidelists/kxdocslidethumbnailctrl.h"
#include "core/kxconfig.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/media/mediatestutil.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace {

const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

// A document with an undo history of its own: what was submitted is kept and can be undone.
class HistoryDocument : public KXCommandDocument
{
public:
    struct Submitted
    {
        wxString label;
        bool canUndo;
        std::vector<int> codes;
        std::vector<long> params;
    };

    CKXProject* GetProject() const override { return project; }
    void UpdateViews(const CKXUpdateViewInfo& hint) override { DeliverHint(hint); }
    void StopNarrationRecording() override { ++stops; }
    void CheckRecordingMarks() override { SetMarksNeedCheck(false); }
    void SetTimelinePosition(wxInt64, int) override {}
    void SetTimelineRange(wxInt64, wxInt64) override {}
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override
    {
        Submitted seen{command->GetName(), command->CanUndo(), {}, {}};
        for (const auto& action : command->GetActions()) {
            seen.codes.push_back(action->GetCode());
            for (size_t i = 0; i < action->GetParamCount(); ++i)
                seen.params.push_back(action->GetParam(i)->GetLong());
        }
        submitted.push_back(seen);
        if (!command->Do())
            return false;
        history.push_back(std::move(command));
        return true;
    }

    CKXProject* project = nullptr;
    int stops = 0;
    std::vector<Submitted> submitted;
    std::vector<std::unique_ptr<KXCommand>> history;
};

class HintCounter : public KXDocObserver
{
public:
    void SetDocument(KXCommandDocument*) override {}
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override { codes.push_back(hint.GetCode()); }
    std::vector<int> codes;
};

class SlideList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        const std::filesystem::path path = m_dir / "slides.lwproj";
        ASSERT_EQ(m_project.Create(wxString::FromUTF8(path.string()), false, "Slides", wxString()), 0);
        m_project.SetSize(320, 240);
        for (int i = 0; i < 20; ++i) {
            auto* slide = new CKXSlide();
            slide->SetName(wxString::Format("S%d", i));
            slide->SetBgColor(0x102030 + i);
            ASSERT_EQ(m_project.AddSlide(slide), 0);
        }
        m_doc.project = &m_project;
        m_frame = new wxFrame(nullptr, wxID_ANY, "slides", wxDefaultPosition, wxSize(560, 200));
        m_list = new CKXDocSlideThumbnailCtrl(m_frame, wxID_ANY, wxDefaultPosition, wxSize(560, 200));
        m_list->LoadImages();
        m_frame->Show();
        m_doc.AddObserver(m_list);
        m_doc.AddObserver(&m_other);
        m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
        Idle();
    }
    void TearDown() override
    {
        m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_CLOSING, nullptr, nullptr, false));
        m_frame->Destroy();
        Idle();
        m_doc.history.clear();
        m_doc.RemoveObserver(&m_other);
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    static void Idle()
    {
        for (int i = 0; i < 3; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
    }

    // Runs the thumbnail timer until it stops; the number of thumbnails it stored.
    int RenderAll()
    {
        int ticks = 0, stored = 0;
        for (int i = 0; i < 200 && m_list->IsThumbnailsPending(); ++i) {
            const auto before = Thumbnails();
            if (m_list->RenderNextThumbnail()) {
                ++ticks;
                stored += Thumbnails() != before;
            }
        }
        EXPECT_EQ(ticks, 2 * stored) << "a tick draws a slide, the next stores its thumbnail";
        EXPECT_FALSE(m_list->IsThumbnailsPending());
        EXPECT_FALSE(m_list->IsThumbnailTimerRunning());
        return stored;
    }

    // The pixel data of every slide's cached thumbnail (null when absent), in slide order.
    std::vector<const void*> Thumbnails()
    {
        std::vector<const void*> data;
        for (CKXSlide* slide : m_project.GetSlideList())
            data.push_back(m_list->GetCache().Get(slide->GetId(), false).GetBitmapData());
        return data;
    }

    void Mouse(wxEventType type, const wxPoint& at, bool leftDown)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetLeftDown(leftDown);
        event.SetEventObject(m_list);
        m_list->ProcessWindowEvent(event);
    }

    wxRect ItemRect(int index)
    {
        wxRect rect;
        EXPECT_TRUE(m_list->GetItemRect(index, rect, true));
        return rect;
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    HistoryDocument m_doc;
    HintCounter m_other;
    wxFrame* m_frame = nullptr;
    CKXDocSlideThumbnailCtrl* m_list = nullptr;
};

TEST_F(SlideList, RendersOnlyVisibleSlidesOnePerTickInTheSlidesAspect)
{
    ASSERT_EQ(m_list->GetCount(), 20);
    EXPECT_EQ(m_list->GetFittedSize(), wxSize(80, 60));
    const wxSize client = m_list->GetClientSize();
    int visible = 0;
    for (int i = 0; i < m_list->GetCount(); ++i) {
        wxRect rect;
        m_list->GetItemRect(i, rect, true);
        visible += rect.Intersects(wxRect(client)) ? 1 : 0;
    }
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 20) << "the test needs slides out of view";

    m_list->RequestThumbnails();
    EXPECT_EQ(RenderAll(), visible);
    const CKXGraphicsBitmap first = m_list->GetCache().Get(m_project.GetSlide(0)->GetId(), false);
    ASSERT_EQ(first.GetWidth(), 80);
    // The slide's own background colour (red in the low byte) fills the picture.
    EXPECT_EQ(first.GetPixel(40, 30), wxColour(0x30, 0x20, 0x10));
    EXPECT_TRUE(m_list->GetCache().Get(m_project.GetSlide(19)->GetId(), false).IsNull());

    // A wider picture box keeps the 4:3 slide: 80 high, every visible one rendered again.
    m_list->SetThumbnailImageSize(wxSize(120, 80));
    EXPECT_EQ(m_list->GetFittedSize(), wxSize(106, 80));
    m_list->RequestThumbnails();
    EXPECT_GT(RenderAll(), 0);
}

// A background picture is decoded and made a drawing surface on the resources table's worker:
// the tick that finds it missing asks for it and renders the next slide instead, and the
// thumbnail fills once the surface is in. More pictured slides are in view than are asked for
// at once, and all of them fill.
TEST_F(SlideList, BackgroundPicturesAreDecodedOnTheWorkerAndTheirThumbnailsFillAfter)
{
    CKXResourcesTableMan* table = m_project.GetResourcesTable();
    wxImage green(320, 240);
    green.SetRGB(wxRect(0, 0, 320, 240), 0, 200, 0);
    std::vector<int> indexes{0};
    for (int i = 2; i < m_list->GetCount(); ++i)
        if (wxRect rect; m_list->GetItemRect(i, rect, true) && rect.Intersects(wxRect(m_list->GetClientSize())))
            indexes.push_back(i);
    ASSERT_GT(indexes.size(), 5u) << "the test needs more pictured slides in view";
    std::vector<CKXSlide*> pictured;
    for (const int index : indexes) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        ASSERT_TRUE(table->AddImageItem(item, green, wxBITMAP_TYPE_PNG, 1));
        m_project.GetSlide(index)->SetBgImageAndRect(item, wxRect(0, 0, 320, 240));
        pictured.push_back(m_project.GetSlide(index));
    }
    // As in a project just opened: no picture decoded yet.
    table->GetImageCache().Clear();
    const auto missing = [&](CKXSlide* slide) { return m_list->GetCache().Get(slide->GetId(), false).IsNull(); };

    m_list->RequestThumbnails();
    // One slide drawn, then its thumbnail stored.
    ASSERT_TRUE(m_list->RenderNextThumbnail());
    ASSERT_TRUE(m_list->RenderNextThumbnail());
    EXPECT_TRUE(missing(pictured[0])) << "the picture was decoded on the GUI thread";
    EXPECT_FALSE(missing(m_project.GetSlide(1))) << "a slide without picture waited";
    // Once the worker is done, the stored picture is spoiled and the decoded one forgotten:
    // only the surface the worker made can show it now.
    CKXResourceItemInfo* first = pictured[0]->GetBgImage();
    ASSERT_TRUE(kxtest::WaitUntil([&] { return !table->IsItemSurfacePending(first); }, std::chrono::seconds(30)));
    wxSQLiteStatement spoil =
        m_project.GetDatabase()->Prepare("UPDATE [resources] SET [data] = X'00' WHERE [id] = ?;");
    spoil.Bind(1, first->GetId());
    ASSERT_EQ(spoil.Execute(), 1);
    table->GetImageCache().Clear();
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            Idle();
            m_list->RenderNextThumbnail();
            return std::none_of(pictured.begin(), pictured.end(), missing);
        },
        std::chrono::seconds(30)))
        << "the decoded pictures never brought their thumbnails";
    for (CKXSlide* slide : pictured)
        EXPECT_EQ(m_list->GetCache().Get(slide->GetId(), false).GetPixel(40, 30), wxColour(0, 200, 0));
}

// Thumbnails rendered while the text renderer is still starting lack their text: the timer
// keeps going until it serves, then renders them again. A text picture the renderer has not
// made yet is asked for off the GUI thread, whose tick would otherwise wait a round trip for
// each; the thumbnail is made once more when it is in, and then shows the text.
TEST_F(SlideList, ThumbnailsMadeWhileTheTextRendererStartsAreMadeAgainOnceItServes)
{
    kxtest::FakeHTMLClient text;
    text.starting = true;
    text.textWidth = 320;
    text.textHeight = 240;
    std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    note->SetRect(wxRect(0, 0, 320, 240));
    note->SetHtmlText("<p>Step</p>");
    ASSERT_GE(m_project.GetSlide(0)->AddTopLevelControl(note.get(), -1), 0);
    note.release();
    const auto centre = [&] { return m_list->GetCache().Get(m_project.GetSlide(0)->GetId(), false).GetPixel(40, 30); };
    const wxColour blue(0, 0, 255);

    const auto shown = [&] {
        const std::vector<const void*> now = Thumbnails();
        return int(std::count_if(now.begin(), now.end(), [](const void* data) { return data != nullptr; }));
    };
    m_list->RequestThumbnails();
    while (m_list->RenderNextThumbnail()) {
    }
    const int rendered = shown();
    ASSERT_GT(rendered, 1);
    EXPECT_NE(centre(), blue);
    EXPECT_TRUE(m_list->IsThumbnailTimerRunning()) << "nothing would render them again";
    EXPECT_FALSE(m_list->RenderNextThumbnail()) << "rendered again before the renderer serves";

    text.starting = false;
    const size_t asked = text.renders.size();
    int again = 0;
    bool blank = false;
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            if (m_list->RenderNextThumbnail())
                ++again;
            blank = blank || shown() != rendered;
            return !m_list->IsThumbnailTimerRunning();
        },
        std::chrono::seconds(30)))
        << "the text picture never came back";
    EXPECT_FALSE(blank) << "a thumbnail went blank until it was made again";
    EXPECT_EQ(centre(), blue);
    // Every one once the renderer served, the slide with text once more when its picture came;
    // a tick each to draw and to store.
    EXPECT_EQ(again, 2 * (rendered + 1));
    ASSERT_EQ(text.renders.size(), asked + 1) << "the picture is asked for once and then kept";
    EXPECT_FALSE(text.renders.back().guiThread);

    // An edited text is drawn without it at first, then with it.
    text.textColour = wxColour(255, 0, 0, 255);
    m_project.GetSlide(0)->FindControlByKind(kxCONTROL_NOTE)->SetHtmlText("<p>Next</p>");
    m_list->GetCache().Remove(m_project.GetSlide(0)->GetId());
    m_list->RequestThumbnails();
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            m_list->RenderNextThumbnail();
            return !m_list->IsThumbnailTimerRunning();
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(centre(), wxColour(255, 0, 0));
    for (size_t i = asked; i < text.renders.size(); ++i)
        EXPECT_FALSE(text.renders[i].guiThread) << "the GUI thread waited for a text picture";
}

// A video's first picture is made on the resources worker: the thumbnail drawn before it was
// there is drawn again once the worker announces it.
TEST_F(SlideList, AVideosFirstPictureFillsItsSlidesThumbnailOnceTheWorkerHasMadeIt)
{
    const std::filesystem::path file = m_dir / "red.mp4";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "color=c=red:size=64x48:rate=25:duration=1", "-c:v", "mpeg4", "-q:v", "2"}, file));
    auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
    item->SetName("red.mp4");
    item->SetFormat("mp4");
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(file.string()), false));
    auto video = std::make_unique<CKXControlVideo>();
    video->SetResource(item);
    video->SetRect(wxRect(0, 0, 320, 240));
    ASSERT_GE(m_project.GetSlide(0)->AddTopLevelControl(video.get(), -1), 0);
    video.release();
    const auto centre = [&] { return m_list->GetCache().Get(m_project.GetSlide(0)->GetId(), false).GetPixel(40, 30); };
    // None between a drawing and its storing.
    const auto red = [&] {
        const wxColour c = centre();
        return c.IsOk() && c.Red() > 200 && c.Green() < 60 && c.Blue() < 60;
    };

    m_list->RequestThumbnails();
    RenderAll();
    EXPECT_TRUE(kxtest::WaitUntil(
        [&] {
            Idle();
            m_list->RenderNextThumbnail();
            return red();
        },
        std::chrono::seconds(30)))
        << centre().GetAsString(wxC2S_CSS_SYNTAX);
}

TEST_F(SlideList, AResourceThumbnailNoticeStartsTheTimerOfAListThatHasNotPaintedYet)
{
    const std::filesystem::path file = m_dir / "unused.png";
    wxImage image(64, 48);
    image.SetRGB(wxRect(0, 0, 64, 48), 200, 40, 40);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG));
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    item->SetName("unused.png");
    item->SetFormat("png");
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(file.string()), false));

    // Never shown, so never painted: its thumbnails are still owed from its construction.
    auto* hidden = new wxFrame(nullptr, wxID_ANY, "hidden");
    auto* list = new CKXDocSlideThumbnailCtrl(hidden, wxID_ANY, wxDefaultPosition, wxSize(560, 200));
    list->LoadImages();
    m_doc.AddObserver(list);
    list->OnDocumentUpdated(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    ASSERT_TRUE(list->IsThumbnailsPending());
    ASSERT_FALSE(list->IsThumbnailTimerRunning());

    // No slide uses the image; the notice still sets the owed thumbnails going.
    EXPECT_TRUE(m_project.GetResourcesTable()->GetItemThumbnail(item, true).IsNull());
    EXPECT_TRUE(kxtest::WaitUntil(
        [&] {
            wxTheApp->ProcessPendingEvents();
            return list->IsThumbnailTimerRunning();
        },
        std::chrono::seconds(30)));
    hidden->Destroy();
    Idle();
}

TEST_F(SlideList, ACacheBudgetOfZeroIsRefused)
{
    m_list->GetCache().SetMaxCount(7);
    EXPECT_FALSE(m_list->SetCacheBudget(0));
    EXPECT_FALSE(m_list->SetCacheBudget(80 * 60 * 4 - 1)) << "less than one picture";
    EXPECT_EQ(m_list->GetCache().GetCapacity(), 7u);
    EXPECT_TRUE(m_list->SetCacheBudget(CKXSlideThumbnailCtrl::kDefaultCacheBudget));
    EXPECT_EQ(m_list->GetCache().GetCapacity(), 82944000u / (80 * 60 * 4));
}

TEST_F(SlideList, DroppingOnTheLeftHalfOfAnotherSlideSubmitsMoveSlide)
{
    CKXSlide* moved = m_project.GetSlide(5);
    const wxRect from = ItemRect(5);
    const wxRect onto = ItemRect(2);
    const wxPoint press = from.GetPosition() + wxPoint(from.width / 2, from.height / 2);
    const wxPoint drop = onto.GetPosition() + wxPoint(onto.width / 4, onto.height / 2);

    Mouse(wxEVT_LEFT_DOWN, press, true);
    Mouse(wxEVT_MOTION, press + wxPoint(8, 0), true);
    EXPECT_FALSE(m_list->IsDragging()) << "8 pixels are not yet a drag";
    Mouse(wxEVT_MOTION, drop, true);
    EXPECT_TRUE(m_list->IsDragging());
    m_list->Update();
    Mouse(wxEVT_LEFT_UP, drop, false);

    ASSERT_EQ(m_doc.submitted.size(), 1u);
    EXPECT_EQ(m_doc.submitted[0].label, "Move Slide");
    EXPECT_TRUE(m_doc.submitted[0].canUndo);
    EXPECT_EQ(m_doc.submitted[0].codes, std::vector<int>{kxPROJECT_CMD_MOVE_SLIDE});
    EXPECT_EQ(m_doc.submitted[0].params, (std::vector<long>{5, 2}));
    EXPECT_EQ(m_project.GetSlideIndex(moved), 2);
    EXPECT_EQ(m_list->GetSlideAt(2), moved) << "the list was rebuilt by the hint";
    EXPECT_FALSE(m_list->IsDragging());
    EXPECT_TRUE(m_list->GetTags().empty());

    ASSERT_TRUE(m_doc.history.back()->Undo());
    EXPECT_EQ(m_project.GetSlideIndex(moved), 5);
    EXPECT_EQ(m_list->GetSlideAt(5), moved);

    // Dropped on its own left half or the right half of the slide before it: nothing.
    for (const auto& [target, quarter] : {std::pair{5, 1}, std::pair{4, 3}}) {
        const wxRect rect = ItemRect(target);
        const wxPoint at = rect.GetPosition() + wxPoint(rect.width * quarter / 4, rect.height / 2);
        Mouse(wxEVT_LEFT_DOWN, press, true);
        Mouse(wxEVT_MOTION, press + wxPoint(0, 20), true);
        Mouse(wxEVT_MOTION, at, true);
        Mouse(wxEVT_LEFT_UP, at, false);
    }
    EXPECT_EQ(m_doc.submitted.size(), 1u);
}

TEST_F(SlideList, TenEditsOfOneSlideInOneCommandEvictItsThumbnailOnce)
{
    m_list->RequestThumbnails();
    RenderAll();
    const std::vector<const void*> before = Thumbnails();
    CKXSlide* slide = m_project.GetSlide(1);

    auto command = std::make_unique<KXCommand>(&m_doc, true, "Colours", nullptr);
    for (int i = 0; i < 10; ++i) {
        auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_COLOUR, false);
        action->AddSlideParam(slide, false);
        action->AddLongParam(0x0000F0 + i);
        command->AddAction(std::move(action));
    }
    ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));

    std::vector<const void*> after = Thumbnails();
    EXPECT_EQ(after[1], nullptr);
    after[1] = before[1];
    EXPECT_EQ(after, before) << "no other slide lost its thumbnail";
    EXPECT_TRUE(m_list->IsThumbnailTimerRunning());
    EXPECT_EQ(RenderAll(), 1);
    EXPECT_EQ(m_list->GetCache().Get(slide->GetId(), false).GetPixel(40, 30), wxColour(0xF9, 0, 0))
        << "rendered from the last colour";
}

// A thumbnail is drawn in one tick and stored in the next: an edit in between drops that
// drawing, and the thumbnail is made from the edited slide.
TEST_F(SlideList, AnEditBetweenASlidesDrawingAndItsStoringMakesItAgain)
{
    m_list->RequestThumbnails();
    RenderAll();
    CKXSlide* slide = m_project.GetSlide(1);
    const auto colour = [&](int blue) {
        auto command = std::make_unique<KXCommand>(&m_doc, true, "Colour", nullptr);
        auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_COLOUR, false);
        action->AddSlideParam(slide, false);
        action->AddLongParam(blue);
        command->AddAction(std::move(action));
        ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    };
    colour(0x0000A0);
    ASSERT_TRUE(m_list->RenderNextThumbnail());
    EXPECT_EQ(Thumbnails()[1], nullptr) << "drawn, not stored yet";
    colour(0x0000F9);
    EXPECT_EQ(RenderAll(), 1);
    EXPECT_EQ(m_list->GetCache().Get(slide->GetId(), false).GetPixel(40, 30), wxColour(0xF9, 0, 0));
}

TEST_F(SlideList, ClicksWriteTheSelectionToTheProjectWithoutAnUndoEntry)
{
    const wxRect two = ItemRect(2), four = ItemRect(4);
    m_other.codes.clear();
    m_doc.stops = 0;
    Mouse(wxEVT_LEFT_DOWN, two.GetPosition() + wxPoint(10, 10), true);
    Mouse(wxEVT_LEFT_UP, two.GetPosition() + wxPoint(10, 10), false);
    EXPECT_EQ(m_project.GetCurrentSlide(), m_project.GetSlide(2));
    EXPECT_EQ(m_project.GetSelectedSlideCount(), 1);
    EXPECT_EQ(m_doc.stops, 1) << "a selection command, too, ends a running preview first";

    m_other.codes.clear();
    wxMouseEvent shift(wxEVT_LEFT_DOWN);
    shift.SetPosition(four.GetPosition() + wxPoint(10, 10));
    shift.SetShiftDown(true);
    shift.SetLeftDown(true);
    m_list->ProcessWindowEvent(shift);
    Mouse(wxEVT_LEFT_UP, four.GetPosition() + wxPoint(10, 10), false);
    EXPECT_EQ(m_project.GetSelectedSlideCount(), 3);
    EXPECT_TRUE(m_doc.submitted.empty()) << "selection never enters the history";
    // Other views hear each change; the list itself is the originator.
    EXPECT_EQ(std::count(m_other.codes.begin(), m_other.codes.end(), kxSLIDE_CMD_SELECT), 2);

    // A selection made elsewhere comes back to the list at the command's end.
    KXCommand select(&m_doc, false, wxString(), nullptr);
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
    action->AddSlideParam(m_project.GetSlide(7), false);
    action->AddBoolParam(true);
    select.AddAction(std::move(action));
    ASSERT_TRUE(select.Do());
    EXPECT_TRUE(m_list->IsSelected(7));
    EXPECT_EQ(m_list->GetSelections().size(), 4u);
}

TEST_F(SlideList, InsertedAndRemovedSlidesComeAndGoWithoutARebuild)
{
    auto command = std::make_unique<KXCommand>(&m_doc, true, "Insert", nullptr);
    auto* slide = new CKXSlide();
    slide->SetName("New");
    command->AddInsertSlideAction(slide, nullptr, 3);
    ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    ASSERT_EQ(m_list->GetCount(), 21);
    EXPECT_EQ(m_list->GetSlideAt(3), slide);
    ASSERT_TRUE(m_doc.history.back()->Undo());
    EXPECT_EQ(m_list->GetCount(), 20);
    EXPECT_NE(m_list->GetSlideAt(3), slide);

    // Closing empties the list even in the middle of a drag.
    const wxRect rect = ItemRect(1);
    Mouse(wxEVT_LEFT_DOWN, rect.GetPosition() + wxPoint(5, 5), true);
    Mouse(wxEVT_MOTION, rect.GetPosition() + wxPoint(60, 60), true);
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_CLOSING, nullptr, nullptr, false));
    EXPECT_EQ(m_list->GetCount(), 0);
    EXPECT_TRUE(m_list->GetTags().empty());
    m_list->Update();
}

} // namespace
