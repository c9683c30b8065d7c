// The slide renderer on a real project file: sizes and scales, the background colour and
// picture with their clipping, the shared background cache and the surface made ahead on the
// resources worker, the layers it makes renderers for, the entrance effect, and a slide with
// every kind of object drawn on a worker thread.
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/event.h>

#include "core/kxconfig.h"
#include "graphics/context/kxfreeimage.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/render/kxsliderenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/model/render/rendertestutil.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;
using kxtest::AlphaAt;
using kxtest::IsColour;

namespace {

// The ids the resources worker announced as decoded, from whatever thread it posts.
class DecodedListener : public wxEvtHandler
{
public:
    // QueueEvent takes ownership of the event, so this override has to delete it. The id is
    // recorded at once on the posting thread, and no event loop has to run for a waiting test to
    // see it.
    void QueueEvent(wxEvent* event) override
    {
        {
            std::lock_guard lock(m_lock);
            // The cast holds only while every event sent to this listener is a wxCommandEvent that
            // carries the item id as its int.
            m_ids.insert(static_cast<wxCommandEvent*>(event)->GetInt());
        }
        // The lock's scope has ended here, so a waiter woken by the notify does not run into a
        // mutex still held.
        delete event;
        m_changed.notify_all();
    }
    // An id that arrived before the call counts too, because the predicate is checked before
    // sleeping. Erasing the id uses the announcement up: a second wait for the same item needs a
    // new one. Returns false after 20 seconds. Two announcements of one id before a wait count as
    // one, as the ids are a set.
    bool WaitFor(int id)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_ids.erase(id) > 0; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::set<int> m_ids;
};

// Gives each test its own project file with one slide that has no objects. The tests change the
// slide through m_slide and compare renders, mostly by single pixels.
class SlideRenderer : public ::testing::Test
{
protected:
    // The configuration is set up before the project is created and goes after the project is
    // closed. The ASSERTs end the setup at the first failure, and gtest then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_dir / "p.lwproj").string()), false, "P", wxString()), 0);
        // Odd sides, so that half the size is not a whole number and the rounding can be seen.
        m_project.SetSize(201, 101);
        m_slide = new CKXSlide(&m_project);
        // From here on the fixture only borrows the slide; it never deletes it.
        ASSERT_EQ(m_project.AddSlide(m_slide), 0);
    }
    void TearDown() override
    {
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Makes a picture of one colour and stores it in the project's table. EXPECT is used because
    // the ASSERT macros need a function that returns void; the item is returned even when adding
    // failed.
    CKXResourceItemInfo* AddPicture(int width, int height, const wxColour& colour)
    {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1));
        return item;
    }
    // Leaves the table unable to decode the item's picture; what it decoded already goes.
    void Spoil(CKXResourceItemInfo* item)
    {
        wxSQLiteStatement stmt =
            m_project.GetDatabase()->Prepare("UPDATE [resources] SET [data] = X'00' WHERE [id] = ?;");
        stmt.Bind(1, item->GetId());
        // Exactly one row must change, or the picture would still be readable and the test would
        // prove nothing. A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(stmt.Execute(), 1);
        // Only the decoded images are emptied here. A surface made ahead survives, which the test
        // of those surfaces relies on.
        m_project.GetResourcesTable()->GetImageCache().Clear();
    }
    // Returns null both for a kind the factory does not make and for one the slide refuses at its
    // top level. The unique_ptr holds the control until the slide has accepted it, so a refused
    // one is deleted here.
    CKXControl* AddObject(int kind, const wxRect& rect, int start)
    {
        std::unique_ptr<CKXControl> control = KXControlFactory::Get()->CreateControl(kind);
        if (!control)
            return nullptr;
        control->SetRect(rect);
        control->SetStartTime(start);
        control->SetDuration(3000);
        // Some kinds only live inside others.
        if (m_slide->AddTopLevelControl(control.get()) < 0)
            return nullptr;
        // Ownership is given up only after the slide took the control; the returned pointer is for
        // setting it up further.
        return control.release();
    }
    // Uses a new renderer for each call, so whatever carries over from one render to the next lies
    // in the slide, the project or the table, not in a renderer.
    static CKXGraphicsBitmap Render(CKXSlide* slide, std::uint32_t flags, double scale = 1.0)
    {
        CKXSlideRenderer renderer(slide, true, flags);
        return renderer.RenderToBitmap(scale);
    }
    // Counts every pixel with any alpha at all, so faint ones count as well as solid ones.
    static int OpaquePixels(const CKXGraphicsBitmap& bitmap)
    {
        int count = 0;
        for (int y = 0; y < bitmap.GetHeight(); ++y)
            for (int x = 0; x < bitmap.GetWidth(); ++x)
                count += AlphaAt(bitmap, x, y) > 0;
        return count;
    }

    // Declared before the project so that it is destroyed after it: members go in reverse order,
    // and the project file lies in this directory.
    kxtest::TempDir m_dir;
    CKXProject m_project;
    CKXSlide* m_slide = nullptr;
};

} // namespace

TEST_F(SlideRenderer, RendersAtTheSlideSizeOrScaledAndRounded)
{
    struct Case
    {
        double scale;
        int width, height;
    };
    // Halves go up: 201 x 101 at 0.5 is 100.5 x 50.5 and gives 101 x 51. At 0.25 it is 50.25 x
    // 25.25 and gives 50 x 25, and 1.0005 gives 201.1 x 101.05, which stays 201 x 101.
    for (const Case& c : {Case{1.0, 201, 101}, Case{1.0005, 201, 101}, Case{0.5, 101, 51}, Case{0.25, 50, 25}}) {
        const CKXGraphicsBitmap bitmap = Render(m_slide, kxSLIDE_ALL_FLAGS, c.scale);
        EXPECT_EQ(wxSize(bitmap.GetWidth(), bitmap.GetHeight()), wxSize(c.width, c.height)) << c.scale;
    }

    // A slide that belongs to no project has no size to draw at: the result is a null bitmap and
    // an empty rectangle, not a failure.
    CKXSlide loose;
    CKXSlideRenderer renderer(&loose, true, kxSLIDE_ALL_FLAGS);
    EXPECT_TRUE(renderer.RenderToBitmap(1.0).IsNull());
    EXPECT_TRUE(renderer.GetBoundingRect().IsEmpty());
}

TEST_F(SlideRenderer, TheBackgroundColourFillsWhatTheSlideHolds)
{
    m_project.SetBgColour(wxColour(0, 255, 0));
    m_slide->SetActiveWindowRect(wxRect(10, 10, 50, 30));
    AddObject(kxCONTROL_IMAGE, wxRect(150, 60, 20, 20), 0);
    AddObject(kxCONTROL_IMAGE, wxRect(180, 5, 10, 10), -1); // hidden

    CKXSlideRenderer renderer(m_slide, true, kxSLIDE_BG_COLOUR);
    // The union of the active window and the visible object: x runs from 10 to 150 + 20 = 170 and
    // y from 10 to 60 + 20 = 80, hence 160 x 70. The hidden object adds nothing.
    EXPECT_EQ(renderer.GetBoundingRect(), wxRect(10, 10, 160, 70));
    renderer.SetFlags(kxSLIDE_BG_COLOUR | kxSLIDE_HIDDEN);
    // The hidden object now counts: it moves the top up to 5 and the right edge out to 190, hence
    // 180 x 75. The same renderer must follow its new flags and not keep the earlier rectangle.
    EXPECT_EQ(renderer.GetBoundingRect(), wxRect(10, 5, 180, 75));
    renderer.SetFlags(kxSLIDE_BG_COLOUR | kxSLIDE_FULL);
    EXPECT_EQ(renderer.GetBoundingRect(), wxRect(0, 0, 201, 101));

    // With the objects gone only the active window is left, x 10 to 59 and y 10 to 39, so (20, 20)
    // is filled and (100, 60) is not.
    m_slide->DeleteAllControls();
    CKXGraphicsBitmap bitmap = Render(m_slide, kxSLIDE_BG_COLOUR);
    EXPECT_TRUE(IsColour(bitmap, 20, 20, wxColour(0, 255, 0)));
    EXPECT_EQ(AlphaAt(bitmap, 100, 60), 0) << "outside the active window";

    // A colour of the slide's own takes the place of the project's green.
    m_slide->SetBgColor(0x0000FF); // red in the lowest byte
    bitmap = Render(m_slide, kxSLIDE_BG_COLOUR);
    EXPECT_TRUE(IsColour(bitmap, 20, 20, wxColour(255, 0, 0)));
}

TEST_F(SlideRenderer, TheBackgroundPictureShowsInTheActiveWindowUnlessFull)
{
    m_slide->SetBgImageAndRect(AddPicture(40, 40, *wxRED), wxRect(0, 0, 40, 40));
    m_slide->SetActiveWindowRect(wxRect(0, 0, 20, 20));

    // (10, 10) lies in both the picture and the window; (30, 30) lies in the 40 x 40 picture but
    // outside the 20 x 20 window, so it shows the clipping.
    CKXGraphicsBitmap bitmap = Render(m_slide, kxSLIDE_BG_IMAGE);
    EXPECT_TRUE(IsColour(bitmap, 10, 10, *wxRED));
    EXPECT_EQ(AlphaAt(bitmap, 30, 30), 0);
    // The full flag lifts the clipping to the window but does not stretch the picture: beyond its
    // 40 pixels the bitmap stays transparent.
    bitmap = Render(m_slide, kxSLIDE_BG_IMAGE | kxSLIDE_FULL);
    EXPECT_TRUE(IsColour(bitmap, 30, 30, *wxRED));
    EXPECT_EQ(AlphaAt(bitmap, 50, 50), 0);
}

TEST_F(SlideRenderer, RenderersOfASlideDecodeItsBackgroundOnce)
{
    CKXResourceItemInfo* red = AddPicture(40, 40, *wxRED);
    m_slide->SetBgImageAndRect(red, wxRect(0, 0, 40, 40));
    // This first render is what fills the project's cache for the check further down.
    EXPECT_TRUE(IsColour(Render(m_slide, kxSLIDE_BG_IMAGE), 10, 10, *wxRED));

    // The table can no longer decode the picture: only the project's cache can give it.
    wxSQLiteStatement stmt = m_project.GetDatabase()->Prepare("UPDATE [resources] SET [data] = X'00' WHERE [id] = ?;");
    stmt.Bind(1, red->GetId());
    ASSERT_EQ(stmt.Execute(), 1);
    // Drops the table's decoded copy as well; with it still there, the next render would not show
    // that the project's cache was used.
    m_project.GetResourcesTable()->RemoveFromCaches(red->GetId());
    EXPECT_TRUE(IsColour(Render(m_slide, kxSLIDE_BG_IMAGE), 10, 10, *wxRED));

    // Another picture drops the cached one.
    m_slide->SetBgImage(AddPicture(40, 40, *wxBLUE));
    EXPECT_TRUE(IsColour(Render(m_slide, kxSLIDE_BG_IMAGE), 10, 10, *wxBLUE));
}

TEST_F(SlideRenderer, AOnePassRenderReadsTheCachesButAddsNothingToThem)
{
    // An export draws every slide once: a full-size copy of each background kept in the caches
    // made its memory grow with the slides.
    CKXResourceItemInfo* red = AddPicture(40, 40, *wxRED);
    m_slide->SetBgImageAndRect(red, wxRect(0, 0, 40, 40));
    CKXResourcesTableMan* table = m_project.GetResourcesTable();
    // Start with nothing decoded, so that the checks after the render tell what that render alone
    // left behind.
    table->RemoveFromCaches(red->GetId());
    const auto onePass = [this] {
        CKXSlideRenderer renderer(m_slide, true, kxSLIDE_BG_IMAGE);
        // Has to come before the render, since it decides whether that render keeps its
        // background.
        renderer.SetCachesBackground(false);
        return renderer.RenderToBitmap(1.0);
    };
    EXPECT_TRUE(IsColour(onePass(), 10, 10, *wxRED));
    EXPECT_TRUE(m_project.GetSlideThumbnail(m_slide->GetId()).IsNull());
    EXPECT_FALSE(table->GetImageCache().Contains(red->GetId()));

    // What the editor's renders cached is still used: the table cannot decode the picture now.
    EXPECT_TRUE(IsColour(Render(m_slide, kxSLIDE_BG_IMAGE), 10, 10, *wxRED));
    EXPECT_FALSE(m_project.GetSlideThumbnail(m_slide->GetId()).IsNull());
    wxSQLiteStatement stmt = m_project.GetDatabase()->Prepare("UPDATE [resources] SET [data] = X'00' WHERE [id] = ?;");
    stmt.Bind(1, red->GetId());
    ASSERT_EQ(stmt.Execute(), 1);
    table->RemoveFromCaches(red->GetId());
    EXPECT_TRUE(IsColour(onePass(), 10, 10, *wxRED));
}

// An export's render draws a picture at its own size in bands of rows and hands its target
// over as the file's picture: both must give the pixels the editor's whole-picture render does,
// for pictures at their own size or scaled, translucent, clipped to the active window or not.
TEST_F(SlideRenderer, AOnePassRenderGivesTheEditorsPixels)
{
    // Bands of 64 rows: 90 rows end in a short one. One picture is translucent, one masked.
    wxImage translucent(150, 90), masked(150, 90);
    // Gives the image an alpha channel first; the per-pixel SetAlpha calls below need one to write
    // to.
    translucent.SetAlpha();
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 150; ++x) {
            // The colours change along both x and y, so a row or a band drawn at the wrong place
            // changes the bytes. A plain colour would hide that.
            translucent.SetRGB(x, y, (x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y) % 256);
            // Every seventh column fades from 255 in the top row to 255 - 89 = 166 in the last;
            // the other columns are solid.
            translucent.SetAlpha(x, y, static_cast<unsigned char>(x % 7 == 0 ? 255 - y : 255));
            masked.SetRGB(x, y, (x + y) % 3 == 0 ? 0 : 200, (x * 3) % 256, (y * 3) % 256);
        }
    masked.SetMaskColour(0, 0, 0);
    m_slide->SetBgColor(0x336699);
    // Covers x 20 to 139 and y 10 to 79, while the picture at (13, 7) reaches from 13 to 162 and
    // from 7 to 96, so clipping cuts it on all four sides.
    m_slide->SetActiveWindowRect(wxRect(20, 10, 120, 70));
    const struct
    {
        wxRect rect;
        // Added to the colour and picture flags below. 0 leaves the picture clipped to the active
        // window.
        std::uint32_t flags;
        double scale;
    } cases[] = {
        {wxRect(13, 7, 150, 90), kxSLIDE_FULL, 1.0},
        {wxRect(13, 7, 150, 90), 0, 1.0},
        {wxRect(0, 0, 201, 101), kxSLIDE_FULL, 1.0},
        {wxRect(13, 7, 150, 90), kxSLIDE_FULL, 0.5},
    };
    // The translucent picture goes through every case: whole, clipped, stretched from 150 x 90 to
    // the slide's 201 x 101, and on a slide at half size. The masked one is drawn at its own size
    // only, whole and clipped.
    for (const auto& [c, image] : {std::pair{cases[0], translucent}, {cases[1], translucent}, {cases[2], translucent},
                                   {cases[3], translucent}, {cases[0], masked}, {cases[1], masked}}) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        ASSERT_TRUE(m_project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1));
        SCOPED_TRACE(testing::Message() << (image.HasMask() ? "masked " : "") << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height
                                        << " flags " << c.flags << " scale " << c.scale);
        m_slide->SetBgImageAndRect(item, c.rect);
        const std::uint32_t flags = c.flags | kxSLIDE_BG_COLOUR | kxSLIDE_BG_IMAGE;
        // The background kept from the last case goes, so that the editor's render starts from
        // this case's picture and rectangle.
        m_project.RemoveSlideThumbnail(m_slide->GetId());
        const CKXGraphicsBitmap editor = Render(m_slide, flags, c.scale);
        // Both pictures are asked for with the same alpha choice, so that their rows have the same
        // layout and can be compared byte for byte.
        for (const bool withoutAlpha : {false, true}) {
            CKXSlideRenderer onePass(m_slide, true, flags);
            onePass.SetCachesBackground(false);
            const std::shared_ptr<fipImage> picture = onePass.RenderToFipImage(c.scale, withoutAlpha);
            const std::shared_ptr<fipImage> expected = editor.ConvertToFipImage(withoutAlpha);
            ASSERT_TRUE(picture && expected);
            // The row length and height must match before the rows are compared, because memcmp
            // reads that many bytes from both.
            ASSERT_EQ(picture->getScanWidth(), expected->getScanWidth());
            ASSERT_EQ(picture->getHeight(), expected->getHeight());
            for (unsigned y = 0; y < picture->getHeight(); ++y)
                ASSERT_EQ(std::memcmp(picture->getScanLine(y), expected->getScanLine(y), picture->getScanWidth()), 0)
                    << "row " << y << (withoutAlpha ? " without" : " with") << " alpha";
        }
    }
}

// The canvas's first slide has its background decoded and converted on the resources worker;
// the render that needs it takes that surface into the project's cache instead of converting,
// and a surface made of a picture edited or replaced meanwhile is never drawn.
TEST_F(SlideRenderer, ASurfaceMadeAheadIsDrawnOnlyForThePictureItShows)
{
    CKXResourcesTableMan* table = m_project.GetResourcesTable();
    DecodedListener decoded;
    table->AddThumbnailListener(&decoded);
    // Empties the decoded images first, so that the worker has to decode the picture again, then
    // waits until it announces this very item. False means it did not do so in time.
    const auto makeAhead = [&](CKXResourceItemInfo* item) {
        table->GetImageCache().Clear();
        table->RequestItemSurface(item);
        return decoded.WaitFor(item->GetId());
    };
    // The rectangle, the pictures and the slide share one size, so the pictures are drawn at scale
    // 1 without any stretching.
    const wxRect rect(0, 0, 201, 101);
    const auto picture = [](const wxColour& colour) {
        wxImage image(201, 101);
        image.SetRGB(wxRect(0, 0, 201, 101), colour.Red(), colour.Green(), colour.Blue());
        return image;
    };

    CKXResourceItemInfo* red = AddPicture(201, 101, *wxRED);
    m_slide->SetBgImageAndRect(red, rect);
    ASSERT_TRUE(makeAhead(red));
    // This render shows the picture but must leave the surface where it is, for the ordinary
    // render after the spoiling to take.
    CKXSlideRenderer onePass(m_slide, true, kxSLIDE_BG_IMAGE);
    onePass.SetCachesBackground(false);
    EXPECT_TRUE(IsColour(onePass.RenderToBitmap(1.0), 10, 10, *wxRED));
    Spoil(red);
    EXPECT_TRUE(IsColour(Render(m_slide, kxSLIDE_BG_IMAGE), 10, 10, *wxRED))
        << "only the surface made ahead, left by the one-pass render, can show it now";
    // The ordinary render just above took the surface, so asking for it again gives a null bitmap.
    // The render below then has only the project's cache to draw from.
    EXPECT_TRUE(table->TakeItemSurface(red).IsNull()) << "given away once";
    EXPECT_TRUE(IsColour(Render(m_slide, kxSLIDE_BG_IMAGE), 10, 10, *wxRED)) << "from the project's cache";

    // The same item edited after its surface was made, and while it is being made.
    CKXResourceItemInfo* edited = AddPicture(201, 101, *wxRED);
    m_slide->SetBgImage(edited);
    ASSERT_TRUE(makeAhead(edited));
    // The red surface is finished by now and belongs to the same item, so the item alone cannot
    // tell that it is out of date. Blue must show all the same.
    ASSERT_TRUE(table->UpdateImageItem(edited, picture(*wxBLUE), wxBITMAP_TYPE_PNG, 1));
    EXPECT_TRUE(IsColour(Render(m_slide, kxSLIDE_BG_IMAGE), 10, 10, *wxBLUE));
    // Both the project's background and the decoded images go, so that neither can answer for the
    // surface in the next step.
    m_project.RemoveSlideThumbnail(m_slide->GetId());
    table->GetImageCache().Clear();
    // Nobody waits for the worker here: the update below may come before, during or after the
    // decoding, and green has to show in each case.
    table->RequestItemSurface(edited);
    ASSERT_TRUE(table->UpdateImageItem(edited, picture(*wxGREEN), wxBITMAP_TYPE_PNG, 1));
    EXPECT_TRUE(IsColour(Render(m_slide, kxSLIDE_BG_IMAGE), 10, 10, *wxGREEN));

    // Another picture set while the old one's surface waits.
    CKXResourceItemInfo* old = AddPicture(201, 101, *wxRED);
    m_slide->SetBgImage(old);
    ASSERT_TRUE(makeAhead(old));
    m_slide->SetBgImage(AddPicture(201, 101, *wxBLUE));
    EXPECT_TRUE(IsColour(Render(m_slide, kxSLIDE_BG_IMAGE), 10, 10, *wxBLUE));
    // The listener is a local object, so the table must let go of it before it goes out of scope.
    table->RemoveThumbnailListener(&decoded);
}

TEST_F(SlideRenderer, AKeptTargetShowsWhatANewBitmapShowsWithNothingLeftOfTheLastRender)
{
    // Copies out all the pixels so that two bitmaps can be compared exactly, not within the
    // tolerance that IsColour allows.
    const auto pixels = [](const CKXGraphicsBitmap& bitmap) {
        std::vector<std::uint32_t> out(static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight());
        bitmap.GetPixels(out.data());
        return out;
    };
    m_slide->SetBgImageAndRect(AddPicture(201, 101, *wxRED), wxRect(0, 0, 201, 101));
    // Starts out null: the first RenderInto has to make the bitmap, and the later ones get it back
    // with the old picture in it.
    CKXGraphicsBitmap target;
    CKXSlideRenderer renderer(m_slide, true, kxSLIDE_ALL_FLAGS);
    ASSERT_TRUE(renderer.RenderInto(target, 1.0));
    EXPECT_EQ(pixels(target), pixels(Render(m_slide, kxSLIDE_ALL_FLAGS)));
    const CKXGraphicsBitmap held = target; // a caller still holding the last render keeps it

    // A smaller picture now: the red beyond it must not stay.
    m_slide->SetBgImageAndRect(AddPicture(40, 40, *wxBLUE), wxRect(0, 0, 40, 40));
    CKXSlideRenderer again(m_slide, true, kxSLIDE_ALL_FLAGS);
    ASSERT_TRUE(again.RenderInto(target, 1.0));
    EXPECT_EQ(pixels(target), pixels(Render(m_slide, kxSLIDE_ALL_FLAGS)));
    EXPECT_TRUE(IsColour(target, 10, 10, *wxBLUE));
    EXPECT_FALSE(IsColour(target, 100, 60, *wxRED));
    // The target was rendered again since, yet this copy still shows red where the new picture is
    // transparent: the shared pixels were not drawn over.
    EXPECT_TRUE(IsColour(held, 100, 60, *wxRED));

    // The kept bitmap has the wrong size for this scale, so the target has to end up as a 101 x 51
    // one.
    ASSERT_TRUE(again.RenderInto(target, 0.5));
    EXPECT_EQ(wxSize(target.GetWidth(), target.GetHeight()), wxSize(101, 51));
    EXPECT_EQ(pixels(target), pixels(Render(m_slide, kxSLIDE_ALL_FLAGS, 0.5)));
}

TEST_F(SlideRenderer, ZoomAreasOutsideTheDemonstrationNeedTheAllAreasFlag)
{
    auto area = std::make_unique<CKXZoomArea>();
    area->SetPosition(20, 20);
    area->SetShowMode(2);
    // Moving the unique_ptr hands over ownership but does not move the area itself, so this
    // pointer can change its mode later.
    CKXZoomArea* added = area.get();
    m_slide->AddZoomArea(std::move(area));

    EXPECT_EQ(OpaquePixels(Render(m_slide, kxSLIDE_ZOOM)), 0);
    EXPECT_GT(OpaquePixels(Render(m_slide, kxSLIDE_ZOOM | kxSLIDE_ALL_ZOOM_AREAS)), 0);
    // The same area in mode 1 shows with the zoom flag alone.
    added->SetShowMode(1);
    EXPECT_GT(OpaquePixels(Render(m_slide, kxSLIDE_ZOOM)), 0);
}

TEST_F(SlideRenderer, TheEntranceEffectIsAnimatedWhileItPlays)
{
    m_slide->SetEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, 2));
    CKXSlideRenderer renderer(m_slide, true, kxSLIDE_ALL_FLAGS);
    CKXEffectAnimation* animator = renderer.GetEffectAnimator(100);
    ASSERT_NE(animator, nullptr);
    // The effect lasts 500, and that moment still belongs to it; 501 does not. While it plays, the
    // same animator is handed out again, not a new one each time.
    EXPECT_EQ(renderer.GetEffectAnimator(500), animator);
    EXPECT_EQ(renderer.GetEffectAnimator(501), nullptr);
    // The range may be given with its later end first: 400 to 600 takes in the end of the effect
    // at 500, while 600 to 700 lies wholly behind it.
    EXPECT_TRUE(renderer.HasChangesInRange(600, 400));
    EXPECT_FALSE(renderer.HasChangesInRange(600, 700));
    // Dropping the animator is no lasting state: the next request makes one again. Only the
    // missing flag below keeps it away.
    renderer.Invalidate(kxSLIDE_DROP_EFFECT);
    EXPECT_NE(renderer.GetEffectAnimator(0), nullptr);

    renderer.SetFlags(kxSLIDE_ALL_FLAGS & ~kxSLIDE_EFFECT);
    EXPECT_EQ(renderer.GetEffectAnimator(0), nullptr);
}

TEST_F(SlideRenderer, ASlideWithEveryKindOfObjectRendersOnAWorkerThread)
{
    kxtest::FakeHTMLClient html;
    m_slide->SetBgImageAndRect(AddPicture(201, 101, *wxBLUE), wxRect(0, 0, 201, 101));
    for (int kind = 0; kind < kxCONTROL_KIND_COUNT; ++kind) {
        if (kind == kxCONTROL_ACTION)
            continue; // converted on load
        // Each object starts 12 to the right of the last and is 30 wide, so neighbours overlap:
        // kind 0 covers x 10 to 39, kind 1 covers 22 to 51. Kinds the slide refuses come back null
        // and are left out.
        CKXControl* control = AddObject(kind, wxRect(10 + 12 * kind, 10, 30, 20), 0);
        if (control)
            control->SetHtmlText("<p>Hello</p>");
    }
    auto path = std::make_unique<CKXCursorPath>(&m_project);
    path->InsertNewCursor(wxPoint(10, 10), 0);
    path->InsertNewCursor(wxPoint(150, 80), 1);
    m_slide->SetCursorPath(std::move(path));
    m_slide->AddZoomArea(std::make_unique<CKXZoomArea>());
    m_slide->GetClosedCaption()->AddNode("Caption", 0, 1000, -1);

    // Filled by the worker and read only after the join, which orders the two threads. The checks
    // themselves stay on the test's thread.
    CKXGraphicsBitmap still, moving;
    bool changes = false;
    std::thread worker([&] {
        CKXSlideRenderer renderer(m_slide, true, kxSLIDE_ALL_FLAGS);
        still = renderer.RenderToBitmap(0.5);
        moving = CKXGraphicsBitmap(201, 101);
        // Declared after the renderer, so it is destroyed before it, and in any case before the
        // worker ends: the drawing is finished when the pixels are counted.
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(moving));
        // The media are opened once before the first frame and closed after the last, not for each
        // frame. The loop draws seven frames, from 0 to 3000, the last at the very end of the
        // objects' duration.
        renderer.OpenMedia();
        for (wxInt64 t = 0; t <= 3000; t += 500)
            renderer.DrawAt(*context, t, true);
        renderer.CloseMedia();
        changes = renderer.HasChangesInRange(0, 3000);
    });
    worker.join();
    ASSERT_FALSE(still.IsNull());
    EXPECT_EQ(wxSize(still.GetWidth(), still.GetHeight()), wxSize(101, 51));
    // At half size (2, 48) stands for (4, 96) on the slide: left of the first object at x 10 and
    // below them all, as they end at y 30.
    EXPECT_TRUE(IsColour(still, 2, 48, *wxBLUE)) << "the background below the objects";
    EXPECT_GT(OpaquePixels(moving), 0);
    EXPECT_TRUE(changes);
}
