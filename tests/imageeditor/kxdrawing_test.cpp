// The image editor's core on a real X server: the tool registry and the shared geometry, the
// checkpoint files and their cache, the document (compose, checkpoints, undo, save, its own
// temporary file), the canvas's zoom and coordinates in a real editor window, the commands its
// menus send and the Scale Image dialog.
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <numbers>
#include <thread>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/tabmdi.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/cmdproc.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "imageeditor/kxdrawcommand.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawingscaleimagedialog.h"
#include "imageeditor/kxdrawtools.h"
#include "widgets/kxauimanager.h"
#include "widgets/kxsystemclipboard.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/wxtestenv.h"
#include "tests/imageeditor/drawingtest.h"

namespace {

[[maybe_unused]] const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

std::uintmax_t FileSize(const wxString& path)
{
    return std::filesystem::file_size(std::filesystem::path(path.utf8_string()));
}

std::string FileBytes(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// ---- registry and shared geometry

TEST_F(DrawingTest, EachKindMakesItsToolsClassesAndUnknownKindsNone)
{
    const struct
    {
        int kind;
        const std::type_info& action;
        const std::type_info& manipulator;
    } table[] = {
        {1, typeid(CKXDrawLine), typeid(CKXDrawLineManipulator)},
        {2, typeid(CKXDrawSpline), typeid(CKXDrawSplineManipulator)},
        {3, typeid(CKXDrawPolygon), typeid(CKXDrawPolygonManipulator)},
        {4, typeid(CKXDrawMoveArea), typeid(CKXDrawMoveAreaManipulator)},
        {5, typeid(CKXDrawImage), typeid(CKXDrawImageManipulator)},
        {6, typeid(CKXAirBrush), typeid(CKXAirBrushManipulator)},
        {7, typeid(CKXDrawErase), typeid(CKXDrawEraseManipulator)},
        {8, typeid(CKXDrawFreeHand), typeid(CKXDrawFreeHandManipulator)},
        {9, typeid(CKXDrawFloodFill), typeid(CKXDrawFloodFillManipulator)},
        {10, typeid(CKXDrawRichText), typeid(CKXDrawRichTextManipulator)},
        {11, typeid(CKXDrawAutoShape), typeid(CKXDrawAutoShapeManipulator)},
        {12, typeid(CKXDrawCrop), typeid(CKXDrawCropManipulator)},
        {13, typeid(CKXDrawBlur), typeid(CKXDrawBlurManipulator)},
    };
    for (const auto& row : table) {
        std::unique_ptr<CKXDrawAction> action(kxCreateDrawAction(row.kind));
        std::unique_ptr<CKXDrawManipulator> manipulator(kxCreateDrawManipulator(row.kind));
        ASSERT_NE(action, nullptr) << row.kind;
        ASSERT_NE(manipulator, nullptr) << row.kind;
        EXPECT_EQ(typeid(*action), row.action) << row.kind;
        EXPECT_EQ(typeid(*manipulator), row.manipulator) << row.kind;
        EXPECT_EQ(action->GetIndex(), -1);
        EXPECT_TRUE(manipulator->IsIdle());
    }
    EXPECT_EQ(kxCreateDrawAction(0), nullptr);
    EXPECT_EQ(kxCreateDrawManipulator(14), nullptr);
    kxClearDrawCreators();
    EXPECT_EQ(kxCreateDrawAction(1), nullptr);
}

TEST_F(DrawingTest, HandleHitTestsWorkInScreenPixels)
{
    const wxRect r(10, 10, 100, 50);
    const struct
    {
        wxPoint p;
        double zoom;
        bool knob;
        int code;
    } table[] = {
        {{110, 60}, 1, false, KXDRAW_HIT_BOTTOM_RIGHT},
        {{60, -10}, 1, true, KXDRAW_HIT_ROTATE},
        {{60, -10}, 1, false, KXDRAW_HIT_NONE},
        {{60, 30}, 1, false, KXDRAW_HIT_INSIDE},
        {{10, 10}, 1, false, KXDRAW_HIT_TOP_LEFT},
        {{60, 10}, 1, false, KXDRAW_HIT_TOP},
        // At zoom 4 the 8-pixel corner square is 2 image pixels: 110 is still on it, 111 not.
        {{110, 60}, 4, false, KXDRAW_HIT_BOTTOM_RIGHT},
        {{111, 61}, 4, false, KXDRAW_HIT_NONE},
    };
    for (const auto& row : table)
        EXPECT_EQ(kxHitTestHandles(r, row.p, row.zoom, row.knob, nullptr), row.code)
            << row.p.x << "," << row.p.y << " zoom " << row.zoom;
}

TEST_F(DrawingTest, HandleDragsStopAtTheOppositeSideAndTheKnobOnlyTurns)
{
    const wxRect square(0, 0, 100, 100);
    EXPECT_EQ(kxResizeRect(square, {0, 0}, {150, 150}, 1), wxRect(100, 100, 0, 0));
    EXPECT_EQ(kxResizeRect(square, {100, 50}, {-20, 50}, 1).width, 0);
    EXPECT_EQ(kxResizeRect(square, {50, 50}, {55, 47}, 1), wxRect(5, -3, 100, 100));

    wxRect out;
    double angle = 0;
    // The knob sits 20 screen pixels above the middle of the top edge; a quarter turn about
    // the centre (50, 50) brings it to the right.
    kxTransformRect(&out, &angle, square, {50, -20}, {120, 50}, 1, nullptr);
    EXPECT_EQ(out, square);
    EXPECT_NEAR(std::abs(angle), std::numbers::pi / 2, 1e-9);

    const struct
    {
        int cursor;
        double angle;
        int expected;
    } cursors[] = {
        {wxCURSOR_SIZENS, std::numbers::pi / 4, wxCURSOR_SIZENESW},
        {wxCURSOR_SIZENS, std::numbers::pi / 2, wxCURSOR_SIZEWE},
        {wxCURSOR_SIZENS, std::numbers::pi, wxCURSOR_SIZENS},
        {wxCURSOR_HAND, 1.0, wxCURSOR_HAND},
    };
    for (const auto& row : cursors)
        EXPECT_EQ(kxRotatedSizeCursor(row.cursor, row.angle), row.expected) << row.angle;
}

// ---- tools driven as the canvas drives them

// ---- checkpoints

TEST_F(DrawingTest, AStateFileIsARawDumpAndAShortOneReadsAsNothing)
{
    wxImage image(100, 50);
    image.InitAlpha();
    image.SetRGB(wxRect(0, 0, 100, 50), 10, 20, 30);
    image.SetAlpha(0, 0, 0);
    CKXDrawingStateFile state;
    state.Write(CKXGraphicsBitmap(image));
    ASSERT_TRUE(state.IsValid());
    EXPECT_EQ(FileSize(state.GetPath()), 20008u);
    const std::string bytes = FileBytes(state.GetPath());
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x64\0\0\0\x32\0\0\0", 8));
    const CKXGraphicsBitmap back = state.Read();
    ASSERT_FALSE(back.IsNull());
    EXPECT_EQ(back.GetWidth(), 100);
    EXPECT_EQ(back.GetPixel(99, 49), wxColour(10, 20, 30, 255));
    EXPECT_EQ(back.GetPixel(0, 0).Alpha(), 0);

    std::filesystem::resize_file(state.GetPath().utf8_string(), 20007);
    EXPECT_TRUE(state.Read().IsNull());

    // A picture tall enough to be written in several bands, the last one short, with
    // translucent and clear pixels: the file is its header, then the straight colours and the
    // alpha of every pixel in order, and it reads back as the straight picture does.
    std::vector<unsigned char> px;
    for (int y = 0; y < 5000; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto a = static_cast<unsigned char>((x * 37 + y) % 256);
            px.insert(px.end(), {static_cast<unsigned char>(a * x / 16), static_cast<unsigned char>(a * (y % 7) / 7),
                                 static_cast<unsigned char>(a / 2), a});
        }
    const CKXGraphicsBitmap tall(px.data(), 16, 5000);
    const wxImage straight = tall.ConvertToImage();
    CKXDrawingStateFile tallState;
    tallState.Write(tall);
    ASSERT_TRUE(tallState.IsValid());
    const std::string expected = std::string("\x10\0\0\0\x88\x13\0\0", 8) +
                                 std::string(reinterpret_cast<const char*>(straight.GetData()), 16 * 5000 * 3) +
                                 std::string(reinterpret_cast<const char*>(straight.GetAlpha()), 16 * 5000);
    EXPECT_TRUE(FileBytes(tallState.GetPath()) == expected);
    const CKXGraphicsBitmap tallBack = tallState.Read();
    ASSERT_FALSE(tallBack.IsNull());
    std::vector<unsigned char> backPixels(16 * 5000 * 4), straightPixels(16 * 5000 * 4);
    tallBack.GetPixels(backPixels.data());
    CKXGraphicsBitmap(straight).GetPixels(straightPixels.data());
    EXPECT_TRUE(backPixels == straightPixels);
}

TEST_F(DrawingTest, TheCacheEvictsTheLeastRecentlyUsedByCountAndByBytes)
{
    const CKXGraphicsBitmap tiny(wxImage(2, 2));
    const auto make = [&] {
        auto file = std::make_unique<CKXDrawingStateFile>();
        file->Write(tiny);
        return file;
    };
    CKXDrawingStateCache cache(1000);
    std::vector<wxString> paths;
    for (int key = 0; key < 1000; ++key) {
        auto file = make();
        paths.push_back(file->GetPath());
        cache.Put(key, std::move(file));
    }
    // Reading key 0 makes key 1 the least recently used.
    ASSERT_NE(cache.Get(0, true), nullptr);
    cache.Put(1000, make());
    EXPECT_EQ(cache.GetCount(), 1000u);
    EXPECT_TRUE(cache.Has(0));
    EXPECT_FALSE(cache.Has(1));
    EXPECT_FALSE(wxFileExists(paths[1]));
    EXPECT_TRUE(wxFileExists(paths[0]));

    // Storing a key again deletes its old file at once.
    cache.Put(0, make());
    EXPECT_FALSE(wxFileExists(paths[0]));

    // Two states' worth of bytes: a third pushes the oldest out.
    CKXDrawingStateCache small(1000, 2 * (8 + 16));
    small.Put(1, make());
    small.Put(2, make());
    small.Put(3, make());
    EXPECT_FALSE(small.Has(1));
    EXPECT_TRUE(small.Has(2));
    EXPECT_TRUE(small.Has(3));
    EXPECT_EQ(small.GetBytes(), 2u * 24u);
}

// ---- document

namespace {

// Counts its replays and fails them while *failing is set, as an action whose picture no
// longer reads back does.
class FailingAction : public CKXDrawAction
{
public:
    FailingAction(int* draws, const bool* failing) : m_draws(draws), m_failing(failing) {}
    void Draw(CKXGraphicsContext*) override
    {
        ++*m_draws;
        SetDrawFailed(*m_failing);
    }

private:
    int* m_draws;
    const bool* m_failing;
};

} // namespace

TEST_F(DrawingTest, APictureComposedWithAFailedDrawIsNeitherCheckpointedNorCachedNorSaved)
{
    const wxString path = WritePicture("tmp.png", Red(40, 30));
    CKXDrawingDoc* doc = OpenDoc(path);
    ASSERT_NE(doc, nullptr);
    int draws = 0;
    int failedDraws = 0;
    bool failing = true;
    for (int i = 0; i < 12; ++i)
        ASSERT_NO_FATAL_FAILURE(Submit(doc, i == 3 ? static_cast<CKXDrawAction*>(new FailingAction(&failedDraws, &failing))
                                                   : new CountingAction(&draws)));
    ASSERT_FALSE(doc->GetImage().IsNull());
    EXPECT_FALSE(doc->HasState(10));
    draws = 0;
    ASSERT_FALSE(doc->GetImage().IsNull());
    EXPECT_EQ(draws, 11) << "composed again, not taken from a cache";
    const std::string before = FileBytes(path);
    {
        DialogAnswer answer(wxID_OK);
        EXPECT_FALSE(doc->OnSaveDocument(path));
        EXPECT_EQ(answer.shown, 1);
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(doc->IsModified());

    // Once the part draws again, the picture is kept and saved as usual.
    failing = false;
    ASSERT_FALSE(doc->GetImage().IsNull());
    EXPECT_TRUE(doc->HasState(10));
    EXPECT_TRUE(doc->OnSaveDocument(path));
}

TEST_F(DrawingTest, ComposeCheckpointsEveryTenthActionAndUndoReplaysOnlySinceTheLast)
{
    CKXDrawingDoc* doc = OpenDoc(WritePicture("tmp.png", Red(40, 30)));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsLoaded());
    int draws = 0;
    for (int i = 0; i < 25; ++i)
        ASSERT_NO_FATAL_FAILURE(Submit(doc, new CountingAction(&draws)));
    ASSERT_FALSE(doc->GetImage().IsNull());
    EXPECT_EQ(draws, 25);
    // The base picture is index 0, the drawing actions 1 to 25.
    for (int index = 1; index <= 25; ++index)
        EXPECT_EQ(doc->HasState(index), index == 10 || index == 20) << index;
    EXPECT_TRUE(doc->IsModified());

    draws = 0;
    ASSERT_TRUE(doc->GetCommandProcessor()->Undo());
    ASSERT_FALSE(doc->GetImage().IsNull());
    EXPECT_EQ(draws, 4);

    // A checkpoint that no longer reads back is dropped and the picture composed from an older
    // start.
    CKXDrawingStateFile* state = doc->GetStateCache().Get(20, false);
    ASSERT_NE(state, nullptr);
    std::filesystem::resize_file(state->GetPath().utf8_string(), 5);
    ASSERT_TRUE(doc->GetCommandProcessor()->Undo());
    draws = 0;
    const CKXGraphicsBitmap image = doc->GetImage();
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(image.GetPixel(5, 5), wxColour(255, 0, 0, 255));
    EXPECT_EQ(draws, 13);
    // Composing took the checkpoint again, whole this time.
    state = doc->GetStateCache().Get(20, false);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(FileSize(state->GetPath()), 8u + 4 * 40 * 30);

    // A redone action comes back under a new index.
    ASSERT_TRUE(doc->GetCommandProcessor()->Redo());
    EXPECT_EQ(doc->GetAction(doc->GetActionCount() - 1)->GetIndex(), 26);
}

// The tenth stroke's checkpoint holds the picture as it was then, though strokes were drawn
// over it right after: undoing back to it gives the picture ten strokes give composed afresh.
TEST_F(DrawingTest, AnUndoneComposeStartsFromACheckpointOfThePictureAsItWasThen)
{
    const wxString path = WritePicture("tmp.png", Red(120, 80));
    CKXDrawingDoc* doc = OpenDoc(path);
    CKXDrawingDoc* fresh = OpenDoc(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(fresh, nullptr);
    const auto stroke = [](int i) {
        auto* action = new CKXDrawFreeHand();
        action->SetPen(wxPen(wxColour(static_cast<unsigned char>(20 * i), 200, static_cast<unsigned char>(255 - 20 * i)), 3),
                       false, true);
        for (int p = 0; p < 6; ++p)
            action->Points().emplace_back((i * 37 + p * 53) % 120, (i * 29 + p * 17) % 80);
        return action;
    };
    for (int i = 0; i < 12; ++i)
        ASSERT_NO_FATAL_FAILURE(Submit(doc, stroke(i)));
    for (int i = 0; i < 10; ++i)
        ASSERT_NO_FATAL_FAILURE(Submit(fresh, stroke(i)));
    ASSERT_FALSE(doc->GetImage().IsNull());
    ASSERT_TRUE(doc->HasState(10));
    ASSERT_TRUE(doc->GetCommandProcessor()->Undo());
    ASSERT_TRUE(doc->GetCommandProcessor()->Undo());

    const CKXGraphicsBitmap undone = doc->GetImage();
    const CKXGraphicsBitmap expected = fresh->GetImage();
    ASSERT_FALSE(undone.IsNull());
    ASSERT_FALSE(expected.IsNull());
    std::vector<unsigned char> got(120 * 80 * 4), want(120 * 80 * 4);
    undone.GetPixels(got.data());
    expected.GetPixels(want.data());
    EXPECT_TRUE(got == want);
}

TEST_F(DrawingTest, SavingWritesPngWhateverTheNameAndAFullDiskKeepsTheOldFile)
{
    const wxString path = WritePicture("edit.png", Red(20, 10));
    CKXDrawingDoc* doc = OpenDoc(path);
    ASSERT_NE(doc, nullptr);
    auto* line = static_cast<CKXDrawLine*>(kxCreateDrawAction(KXDRAW_TOOL_LINE));
    line->SetPen(wxPen(*wxBLUE, 3), false, false);
    line->Start() = {0, 5};
    line->End() = {19, 5};
    ASSERT_NO_FATAL_FAILURE(Submit(doc, line));

    const wxString jpg = wxString::FromUTF8((m_dir / "x.jpg").string());
    ASSERT_TRUE(doc->OnSaveDocument(jpg));
    const std::string bytes = FileBytes(jpg);
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(0, 4), "\x89PNG");
    // Colour type 6: red, green, blue and alpha, though the opened picture had no alpha.
    EXPECT_EQ(bytes[25], 6);
    wxImage saved(jpg, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(wxColour(saved.GetRed(10, 5), saved.GetGreen(10, 5), saved.GetBlue(10, 5)), *wxBLUE);

    // A disk that takes no more than 50 bytes per file: the save fails, the old picture stays
    // whole and the document modified.
    ASSERT_NO_FATAL_FAILURE(Submit(doc, new CKXDrawLine()));
    const std::string before = FileBytes(path);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    tight.rlim_cur = 50;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    bool ok = true;
    {
        DialogAnswer answer(wxID_OK);
        ok = doc->OnSaveDocument(path);
        EXPECT_EQ(answer.shown, 1);
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DrawingTest, OnlyTheOpenersTemporaryFileGoesWithTheDocument)
{
    const wxString own = WritePicture("own.png", Red(8, 8));
    CKXDrawingDoc* doc = OpenDoc(own);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(m_docs->CloseDocument(doc, true));
    EXPECT_TRUE(wxFileExists(own));

    const wxString temporary = WritePicture("temporary.png", Red(8, 8));
    doc = OpenDoc(temporary);
    ASSERT_NE(doc, nullptr);
    doc->SetOwnTemporaryFile(temporary);
    ASSERT_TRUE(m_docs->CloseDocument(doc, true));
    EXPECT_FALSE(wxFileExists(temporary));
}

TEST_F(DrawingTest, PicturesThatCannotBeDecodedOrAreTooLargeOpenNothing)
{
    const wxString broken = wxString::FromUTF8((m_dir / "broken.png").string());
    std::ofstream(broken.utf8_string(), std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    // A real PNG whose header claims 9000 x 9000 pixels.
    const wxString huge = WritePicture("huge.png", Red(1, 1));
    {
        std::fstream file(huge.utf8_string(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(16);
        file.write("\0\0\x23\x28\0\0\x23\x28", 8);
    }
    const struct
    {
        wxString path;
        wxString says;
    } table[] = {{broken, ""}, {huge, "larger than 8192 x 8192"}};
    for (const auto& row : table) {
        kxtest::ScopedCapture capture;
        DialogAnswer answer(wxID_OK);
        EXPECT_EQ(OpenDoc(row.path), nullptr) << row.path;
        // An undecodable file is refused without a word to the user, its opener removes it,
        // and only the log keeps why.
        EXPECT_EQ(answer.shown, row.says.empty() ? 0 : 1) << row.path;
        EXPECT_TRUE(answer.message.Contains(row.says)) << answer.message;
        if (row.says.empty()) {
            EXPECT_TRUE(capture.log.Contains("could not read " + row.path)) << row.path;
        }
    }
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 0u);
}

// ---- canvas in an editor window

class DrawingWindowTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        m_main = new wxDocParentFrameAny<wxAuiMDIParentFrame>(m_docs.get(), nullptr, wxID_ANY, "main",
                                                              wxDefaultPosition, wxSize(800, 600));
        // A menu bar of its own, as the program's main window has, to take back from a closing tab.
        auto* bar = new wxMenuBar();
        bar->Append(new wxMenu(), "&File");
        m_main->SetMenuBar(bar);
        wxTheApp->SetTopWindow(m_main);
        m_main->Show();
        kxSetDrawingToolbarModeHandler([this](int mode) { m_mode = mode; });
    }
    void TearDown() override
    {
        for (wxObject* object : m_docs->GetDocuments())
            static_cast<wxDocument*>(object)->Modify(false);
        // Closing commits a drag a failed test left held, which makes the picture changed
        // again: the question is answered so that the test ends.
        kxtest::DialogWatch watch;
        watch.messageAnswer = wxID_NO;
        m_docs->CloseDocuments(true);
        // The editor's tab goes before the window it lies in.
        kxtest::YieldFor(200);
        kxSetDrawingToolbarModeHandler(nullptr);
        m_main->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        kxtest::YieldFor(200);
        DrawingTest::TearDown();
    }

    wxFrame* m_main = nullptr;
    int m_mode = 0;
};

TEST_F(DrawingWindowTest, ZoomIsClampedAndWindowPointsMapToImagePixelsByTruncation)
{
    CKXDrawingDoc* doc = OpenDoc(WritePicture("tmp.png", Red(40, 30)));
    ASSERT_NE(doc, nullptr);
    auto* view = wxDynamicCast(doc->GetFirstView(), CKXDrawingView);
    ASSERT_NE(view, nullptr);
    CKXDrawingCanvas* canvas = view->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    view->Activate(true);
    EXPECT_EQ(m_mode, 4);

    const struct
    {
        double from;
        int command;
        double to;
    } zooms[] = {{3.95, 16047, 4.0}, {0.15, 16048, 0.1}, {0.1, 16048, 0.1}, {1.0, 16043, 2.0}};
    for (const auto& row : zooms) {
        canvas->SetZoom(row.from);
        canvas->ZoomByCommand(row.command);
        EXPECT_DOUBLE_EQ(canvas->GetZoom(), row.to) << row.from;
    }

    canvas->SetZoom(2.0);
    canvas->Scroll(0, 0);
    const wxRect image = canvas->ImageToCanvas(wxRect(0, 0, 40, 30));
    EXPECT_EQ(image.GetSize(), wxSize(80, 60));
    EXPECT_EQ(canvas->CanvasToImage(image.GetPosition() + wxPoint(-1, 0)).x, 0);
    EXPECT_EQ(canvas->CanvasToImage(image.GetPosition() + wxPoint(-3, 0)).x, -1);
    EXPECT_EQ(canvas->CanvasToImage(image.GetPosition() + wxPoint(7, 9)), wxPoint(3, 4));

    // A pen colour above 0xFFFFFF turns the pen off and keeps the colour for later.
    canvas->SetPenColour(0x00FF00);
    canvas->SetPenColour(0x1000000);
    EXPECT_EQ(canvas->GetPenColour(), -1);
    EXPECT_EQ(canvas->GetDrawSettings().pen.GetColour().Green(), 255);

    // Ctrl and the wheel zoom by whole notches only.
    const auto wheel = [&](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(canvas);
        event.SetPosition(wxPoint(5, 5));
        event.SetControlDown(true);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    canvas->SetZoom(1.0);
    wheel(60);
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), 1.0);
    wheel(360);
    EXPECT_NEAR(canvas->GetZoom(), 1.3, 1e-9);

    view->Activate(false);
    EXPECT_EQ(m_mode, 1);

    // Closed, the tab lingers until the next idle time: the pointer's events over it find no
    // document.
    ASSERT_TRUE(m_docs->CloseDocument(doc, true));
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(5, 5));
    canvas->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ(canvas->GetDrawingDoc(), nullptr);
}

// A line dragged out of the window scrolls the view; while the pointer stands still below it,
// the line's end goes on down with the view.
TEST_F(DrawingWindowTest, ADragOutOfTheWindowScrollsAndTheToolFollowsTheView)
{
    CKXDrawingDoc* doc = OpenDoc(WritePicture("tall.png", Red(200, 3000)));
    ASSERT_NE(doc, nullptr);
    auto* view = wxDynamicCast(doc->GetFirstView(), CKXDrawingView);
    ASSERT_NE(view, nullptr);
    CKXDrawingCanvas* canvas = view->GetCanvas();
    view->Activate(true);
    canvas->SetTool(KXDRAW_TOOL_LINE);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->IsShownOnScreen() && canvas->GetClientSize().y > 100; }, 20000));
    canvas->Scroll(0, 0);
    // The ends the tool was given while the pointer stood outside; shared, as the canvas
    // outlives this scope when an assertion leaves it.
    auto ends = std::make_shared<std::vector<int>>();
    canvas->Bind(wxEVT_MOTION, [canvas, ends](wxMouseEvent& event) {
        event.Skip();
        if (event.GetPosition().y >= canvas->GetClientSize().y)
            ends->push_back(canvas->CanvasToImage(event.GetPosition()).y);
    });
    const wxPoint start = canvas->ClientToScreen(canvas->ImageToCanvas(wxRect(50, 20, 1, 1)).GetPosition());
    const wxPoint below = canvas->ClientToScreen(wxPoint(start.x - canvas->GetScreenPosition().x, canvas->GetClientSize().y + 30));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "--sync", std::to_string(start.x), std::to_string(start.y)}));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousedown", "1"}));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "--sync", std::to_string(start.x), std::to_string(start.y + 20)}));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "--sync", std::to_string(below.x), std::to_string(below.y)}));
    int viewY = 0;
    const bool scrolled = kxtest::YieldUntil([&] {
        canvas->GetViewStart(nullptr, &viewY);
        return viewY > 200;
    }, 30000);
    // Released first, so that a failure leaves no button held for the tests after it.
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mouseup", "1"}));
    ASSERT_TRUE(scrolled) << "the view did not scroll";
    // The pointer stood still, yet each scroll took the line's end further down.
    ASSERT_GE(ends->size(), 3u);
    EXPECT_GT(ends->back(), ends->front() + 100);
}

template <class T>
T* Named(wxWindow* parent, const char* name)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
}

CKXDrawingScaleImageDialog* OpenScaleDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CKXDrawingScaleImageDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// ---- the view's commands, as the editor's menus send them

class DrawingCommandsTest : public DrawingWindowTest
{
protected:
    // An editor on a w x h picture, red but for a blue top-left pixel, its view active.
    CKXDrawingView* OpenEditor(int w, int h)
    {
        wxImage picture = Red(w, h);
        picture.SetRGB(0, 0, 0, 0, 255);
        CKXDrawingDoc* doc = OpenDoc(WritePicture("tmp.png", picture));
        if (!doc)
            return nullptr;
        auto* view = wxDynamicCast(doc->GetFirstView(), CKXDrawingView);
        if (view)
            view->Activate(true);
        return view;
    }
    // A command as the editor's menu bar in the main window sends it.
    void Command(int id) const
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_main);
        m_main->ProcessWindowEvent(command);
    }
    static wxMenuItem* Item(CKXDrawingView* view, int id)
    {
        wxMenuBar* bar = view->GetDrawingFrame()->GetMenuBar();
        bar->UpdateMenus();
        return bar->FindItem(id);
    }
    static wxString LastStepName(CKXDrawingDoc* doc)
    {
        const wxCommand* current = doc->GetCommandProcessor()->GetCurrentCommand();
        return current ? current->GetName() : wxString();
    }
};

TEST_F(DrawingCommandsTest, FlipsAndRotationsAreOneUndoStepEachThatUndoRestores)
{
    CKXDrawingView* view = OpenEditor(300, 200);
    ASSERT_NE(view, nullptr);
    auto* doc = view->GetDrawingDoc();
    const wxString degrees(wxUniChar(176));
    const struct
    {
        int id;
        wxSize size;
        wxString name;
        wxPoint corner; // where the blue top-left pixel goes
    } table[] = {
        {17199, {200, 300}, "Rotate Right 90" + degrees, {199, 0}},
        {17200, {200, 300}, "Rotate Left 90" + degrees, {0, 299}},
        {17202, {300, 200}, "Flip Horizontal", {299, 0}},
        {17201, {300, 200}, "Flip Vertical", {0, 199}},
    };
    wxCommandProcessor* history = doc->GetCommandProcessor();
    for (const auto& row : table) {
        ASSERT_FALSE(history->CanUndo());
        Command(row.id);
        EXPECT_EQ(doc->GetImageSize(), row.size) << row.name;
        EXPECT_EQ(doc->GetImage().GetPixel(row.corner.x, row.corner.y), wxColour(0, 0, 255, 255)) << row.name;
        EXPECT_EQ(LastStepName(doc), row.name);
        EXPECT_TRUE(doc->IsModified()) << row.name;
        // The Edit menu names the step to undo.
        EXPECT_TRUE(Item(view, 16006)->GetItemLabelText().Contains(row.name)) << Item(view, 16006)->GetItemLabel();

        // One step: a single Undo brings the opened picture back.
        Command(16006);
        EXPECT_EQ(doc->GetImageSize(), wxSize(300, 200)) << row.name;
        EXPECT_EQ(doc->GetImage().GetPixel(0, 0), wxColour(0, 0, 255, 255)) << row.name;
        EXPECT_FALSE(doc->IsModified()) << row.name;
    }
}

// The editor's tab frames its canvas as the project window frames its panes: the same border
// and background from the program's dock art, laid out by the program's own layout pass.
TEST_F(DrawingCommandsTest, TheEditorTabFramesItsCanvasInTheProgramsPaneLook)
{
    CKXDrawingView* view = OpenEditor(40, 30);
    ASSERT_NE(view, nullptr);
    wxAuiManager* manager = wxAuiManager::GetManager(view->GetDrawingFrame());
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(dynamic_cast<CKXAuiManager*>(manager), nullptr);
    ASSERT_TRUE(manager->GetPane("drawingcanvas").IsShown());
    wxAuiDockArt* art = manager->GetArtProvider();
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_BORDER_COLOUR), wxColour(164, 164, 164));
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR), wxColour(244, 244, 244));
    EXPECT_EQ(art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE), 1);
}

TEST_F(DrawingCommandsTest, SaveAsLetsTheOpenersFileGoEvenWhenCancelledAndAPlainSaveWritesItAgain)
{
    CKXDrawingView* view = OpenEditor(40, 30);
    ASSERT_NE(view, nullptr);
    CKXDrawingDoc* doc = view->GetDrawingDoc();
    const wxString temporary = doc->GetFilename();
    doc->SetOwnTemporaryFile(temporary);
    std::vector<wxString> news;
    doc->Bind(kxEVT_RESOURCE_SAVED, [&news](CKXResourceSavedEvent& event) {
        news.push_back(event.GetPath());
        event.Skip();
    });
    Command(17202);
    ASSERT_TRUE(doc->IsModified());

    {
        DialogAnswer cancel(wxID_CANCEL);
        Command(5004);
        EXPECT_EQ(cancel.shown, 1);
    }
    EXPECT_FALSE(wxFileExists(temporary));
    EXPECT_TRUE(news.empty());
    EXPECT_TRUE(doc->IsModified());

    Command(5003);
    ASSERT_TRUE(wxFileExists(temporary));
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0], temporary);
    wxImage saved(temporary, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(saved.IsOk());
    // The flip reached the file: the blue top-left pixel is now top-right.
    EXPECT_EQ(wxColour(saved.GetRed(39, 0), saved.GetGreen(39, 0), saved.GetBlue(39, 0)), wxColour(0, 0, 255));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DrawingCommandsTest, FlipsAndRotationsMoveEveryPixelAsTheImageTransformsDo)
{
    // Every pixel distinct, some translucent: the turns work on the premultiplied pixels.
    wxImage picture(7, 5);
    picture.InitAlpha();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            picture.SetRGB(x, y, static_cast<unsigned char>(30 * x), static_cast<unsigned char>(50 * y), 200);
            picture.SetAlpha(x, y, (x + y) % 3 == 0 ? 128 : 255);
        }
    CKXDrawingDoc* doc = OpenDoc(WritePicture("turns.png", picture));
    ASSERT_NE(doc, nullptr);
    const wxImage opened = doc->GetImage().ConvertToImage();
    const struct
    {
        int id;
        wxImage expected;
    } table[] = {
        {17199, opened.Rotate90(true)},
        {17200, opened.Rotate90(false)},
        {17202, opened.Mirror(true)},
        {17201, opened.Mirror(false)},
    };
    const auto pixels = [](const CKXGraphicsBitmap& bitmap) {
        std::vector<unsigned char> px(std::size_t(bitmap.GetWidth()) * bitmap.GetHeight() * 4);
        bitmap.GetPixels(px.data());
        return px;
    };
    for (const auto& row : table) {
        Command(row.id);
        const CKXGraphicsBitmap composed = doc->GetImage();
        // Redone, the step is composed from its undo file again: the picture must not change.
        Command(16006);
        Command(16007);
        EXPECT_EQ(pixels(doc->GetImage()), pixels(composed)) << row.id;
        const wxImage turned = composed.ConvertToImage();
        ASSERT_EQ(turned.GetSize(), row.expected.GetSize()) << row.id;
        for (int y = 0; y < turned.GetHeight(); ++y)
            for (int x = 0; x < turned.GetWidth(); ++x) {
                ASSERT_EQ(turned.GetAlpha(x, y), row.expected.GetAlpha(x, y)) << row.id << " at " << x << "," << y;
                // The undo step keeps the picture unpremultiplied: a translucent colour may
                // round by a step or two on its way there and back.
                const int slack = turned.GetAlpha(x, y) == 255 ? 0 : 3;
                EXPECT_NEAR(turned.GetRed(x, y), row.expected.GetRed(x, y), slack) << row.id << " at " << x << "," << y;
                EXPECT_NEAR(turned.GetGreen(x, y), row.expected.GetGreen(x, y), slack)
                    << row.id << " at " << x << "," << y;
            }
        Command(16006);
    }
}

TEST_F(DrawingCommandsTest, ZoomItemsFollowTheCanvasZoom)
{
    CKXDrawingView* view = OpenEditor(40, 30);
    ASSERT_NE(view, nullptr);
    CKXDrawingCanvas* canvas = view->GetCanvas();
    const struct
    {
        double zoom;
        bool zoomIn;
        bool zoomOut;
        bool reset;
        int checked; // -1: none
        int percent;
    } table[] = {
        {4.0, false, true, true, 16045, 400}, {3.5, true, true, true, -1, 350},
        {0.1, true, false, true, -1, 10},     {0.2, true, true, true, -1, 20},
        {1.5, true, true, true, 16041, 150},  {1.0, true, true, false, 16039, 100},
    };
    for (const auto& row : table) {
        canvas->SetZoom(row.zoom);
        EXPECT_EQ(Item(view, 16047)->IsEnabled(), row.zoomIn) << row.zoom;
        EXPECT_EQ(Item(view, 16048)->IsEnabled(), row.zoomOut) << row.zoom;
        EXPECT_EQ(Item(view, 16046)->IsEnabled(), row.reset) << row.zoom;
        for (int id = 16036; id <= 16045; ++id)
            EXPECT_EQ(Item(view, id)->IsChecked(), id == row.checked) << row.zoom << " " << id;
        EXPECT_EQ(Item(view, 16050)->GetItemLabelText(), wxString::Format("Zoom (%d %%)", row.percent));
    }
    // A zoom item picked from the submenu zooms the canvas.
    Command(16043);
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), 2.0);
}

// A floating selection flipped from the menu mirrors only itself and adds no step until it is
// put down; a picture pasted from the clipboard floats at window point (10, 10) and is put
// down as one "Insert Image" step; clipboard bytes that are no picture are refused.
TEST_F(DrawingCommandsTest, FlipsOfAFloatingSelectionAndPastedPicturesBecomeStepsOnlyWhenPutDown)
{
    CKXDrawingView* view = OpenEditor(300, 200);
    ASSERT_NE(view, nullptr);
    CKXDrawingDoc* doc = view->GetDrawingDoc();
    CKXDrawingCanvas* canvas = view->GetCanvas();
    canvas->SetZoom(1.0);
    canvas->Scroll(0, 0);
    // Pointer events at image points, as the window delivers them.
    const auto mouse = [&](wxEventType type, const wxPoint& image) {
        wxMouseEvent event(type);
        event.SetEventObject(canvas);
        event.SetPosition(canvas->ImageToCanvas(wxRect(image, wxSize(1, 1))).GetPosition());
        event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    Command(17181);
    ASSERT_EQ(canvas->GetTool(), KXDRAW_TOOL_MOVEAREA);
    mouse(wxEVT_LEFT_DOWN, {0, 0});
    mouse(wxEVT_MOTION, {10, 10});
    mouse(wxEVT_LEFT_UP, {10, 10});
    ASSERT_TRUE(canvas->CanFlipSelection());
    Command(17202);
    EXPECT_FALSE(doc->GetCommandProcessor()->CanUndo());
    EXPECT_EQ(doc->GetImageSize(), wxSize(300, 200));
    mouse(wxEVT_LEFT_DOWN, {100, 100});
    mouse(wxEVT_LEFT_UP, {100, 100});
    ASSERT_EQ(doc->GetCommandProcessor()->GetCommands().GetCount(), 1u);
    EXPECT_EQ(LastStepName(doc), "Move Area");
    // The blue pixel went to the selection's other side; the picture's own corner stays red.
    EXPECT_EQ(doc->GetImage().GetPixel(9, 0), wxColour(0, 0, 255, 255));
    EXPECT_EQ(doc->GetImage().GetPixel(0, 0), wxColour(255, 0, 0, 255));
    EXPECT_EQ(doc->GetImage().GetPixel(299, 0), wxColour(255, 0, 0, 255));

    wxImage picture(50, 40);
    picture.SetRGB(wxRect(0, 0, 50, 40), 0, 255, 0);
    kxCopyImageToClipboard(picture);
    // Paste checks take an answer younger than this age, and the menus of the test before may
    // have asked while the clipboard held nothing.
    std::this_thread::sleep_for(kxPASTE_UPDATE_ANSWER_AGE);
    ASSERT_TRUE(canvas->CanPaste());
    // Asked again while an outer ask holds the clipboard open (its wait yields to the event
    // loop): the recent answer, without opening it twice.
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(canvas->CanPaste());
    EXPECT_TRUE(wxTheClipboard->IsOpened());
    wxTheClipboard->Close();
    Command(16010);
    auto* placing = dynamic_cast<CKXDrawImageManipulator*>(canvas->GetManipulator());
    ASSERT_NE(placing, nullptr);
    ASSERT_TRUE(placing->IsActive());
    wxPoint at = canvas->CanvasToImage(wxPoint(10, 10));
    at.x = std::max(0, at.x);
    at.y = std::max(0, at.y);
    mouse(wxEVT_LEFT_DOWN, {290, 190});
    mouse(wxEVT_LEFT_UP, {290, 190});
    ASSERT_EQ(doc->GetCommandProcessor()->GetCommands().GetCount(), 2u);
    EXPECT_EQ(LastStepName(doc), "Insert Image");
    EXPECT_EQ(doc->GetImage().GetPixel(at.x + 49, at.y + 39), wxColour(0, 255, 0, 255));
    EXPECT_EQ(doc->GetImage().GetPixel(at.x + 50, at.y + 40), wxColour(255, 0, 0, 255));

    // Bytes offered as PNG that decode to nothing: nothing placed, no step, not a word.
    {
        auto* junk = new wxCustomDataObject(wxDataFormat("PNG"));
        junk->SetData(4, "junk");
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(junk);
        wxTheClipboard->Close();
    }
    DialogAnswer answer(wxID_OK);
    Command(16010);
    EXPECT_EQ(answer.shown, 0);
    EXPECT_EQ(canvas->GetManipulator(), nullptr);
    // A picture wider than the editor takes: refused too, and the refusal is told.
    kxCopyImageToClipboard(wxImage(kxDRAWING_MAX_SIDE + 1, 1));
    Command(16010);
    EXPECT_EQ(answer.shown, 1);
    EXPECT_NE(answer.message.Find("larger"), wxNOT_FOUND);
    EXPECT_EQ(canvas->GetManipulator(), nullptr);
    EXPECT_EQ(doc->GetCommandProcessor()->GetCommands().GetCount(), 2u);
}

// The air brush held still keeps spraying where the pointer is, tick after tick, and its
// release is one "Air Brush" step.
TEST_F(DrawingCommandsTest, TheAirBrushHeldStillSpraysAroundThePointerEveryTick)
{
    CKXDrawingView* view = OpenEditor(200, 150);
    ASSERT_NE(view, nullptr);
    CKXDrawingCanvas* canvas = view->GetCanvas();
    canvas->SetZoom(1.0);
    canvas->Scroll(0, 0);
    canvas->SetPenWidth(1);
    canvas->SetPenColour(0x0000FF);
    canvas->GetDrawSettings().pen.SetColour(*wxBLUE);
    Command(17182);
    ASSERT_EQ(canvas->GetTool(), KXDRAW_TOOL_AIRBRUSH);
    const wxPoint at = canvas->ImageToCanvas(wxRect(100, 75, 1, 1)).GetPosition();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->IsShownOnScreen(); }, 10000));
    canvas->WarpPointer(at.x, at.y);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->ScreenToClient(wxGetMousePosition()) == at; }, 10000));
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(canvas);
    down.SetPosition(at);
    down.m_leftDown = true;
    canvas->GetEventHandler()->ProcessEvent(down);
    auto* brush = dynamic_cast<CKXAirBrushManipulator*>(canvas->GetManipulator());
    ASSERT_NE(brush, nullptr);
    // No pointer events at all: only the timer sprays, 51 dots a tick.
    std::vector<wxPoint> dots;
    const auto sprayed = [&] {
        dots.clear();
        const CKXGraphicsBitmap& layer = brush->GetLayer();
        for (int y = 0; y < layer.GetHeight(); ++y)
            for (int x = 0; x < layer.GetWidth(); ++x)
                if (layer.GetPixel(x, y).Alpha() > 0)
                    dots.emplace_back(x, y);
        return dots.size();
    };
    ASSERT_TRUE(kxtest::YieldUntil([&] { return sprayed() > 60; }, 10000));
    for (const wxPoint& dot : dots)
        EXPECT_LE(std::hypot(dot.x - 100, dot.y - 75), 16.5) << dot.x << "," << dot.y;
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(canvas);
    up.SetPosition(at);
    canvas->GetEventHandler()->ProcessEvent(up);
    CKXDrawingDoc* doc = view->GetDrawingDoc();
    EXPECT_EQ(LastStepName(doc), "Air Brush");
    // Antialiased dots: some blue over the red.
    EXPECT_GT(doc->GetImage().GetPixel(dots.front().x, dots.front().y).Blue(), 0);
}

TEST_F(DrawingCommandsTest, PenOpacityKeepsThroughColourChoicesAndChoicesNeedNoToolbar)
{
    CKXDrawingView* view = OpenEditor(40, 30);
    ASSERT_NE(view, nullptr);
    CKXDrawingCanvas* canvas = view->GetCanvas();
    const auto choose = [&](int id, long value) {
        wxCommandEvent choice(wxEVT_CHOICE, id);
        if (id == 17192 || id == 17194)
            choice.SetExtraLong(value);
        else
            choice.SetInt(static_cast<int>(value));
        m_main->ProcessWindowEvent(choice);
    };
    const auto spin = [&](int id, int value) {
        wxSpinEvent event(wxEVT_SPINCTRL, id);
        event.SetPosition(value);
        m_main->ProcessWindowEvent(event);
    };
    choose(17192, 0xFF0000);
    spin(17193, 128);
    EXPECT_EQ(canvas->GetDrawSettings().pen.GetColour(), wxColour(255, 0, 0, 128));
    choose(17192, 0x0000FF);
    EXPECT_EQ(canvas->GetDrawSettings().pen.GetColour(), wxColour(0, 0, 255, 128));
    // No colour turns the pen off and keeps its alpha.
    choose(17192, -1);
    EXPECT_EQ(canvas->GetPenColour(), -1);
    EXPECT_EQ(canvas->GetDrawSettings().pen.GetColour().Alpha(), 128);

    spin(17195, 64);
    choose(17194, 0x00FF00);
    EXPECT_EQ(canvas->GetDrawSettings().brush.GetColour(), wxColour(0, 255, 0, 64));
    spin(19368, 9);
    EXPECT_EQ(canvas->GetDrawSettings().blurRadius, 9);
    // A radius typed past the spin's range is held at its end.
    wxCommandEvent typed(wxEVT_TEXT, 19368);
    typed.SetString("1000");
    m_main->ProcessWindowEvent(typed);
    EXPECT_EQ(canvas->GetDrawSettings().blurRadius, 255);
    choose(17196, 5);
    EXPECT_EQ(canvas->GetPenWidth(), 5);
    choose(17198, wxPENSTYLE_DOT);
    EXPECT_EQ(canvas->GetPenStyle(), wxPENSTYLE_DOT);
    // The tool buttons select their tools.
    Command(17180);
    EXPECT_EQ(canvas->GetTool(), KXDRAW_TOOL_POLYGON);
}

// ---- the Scale Image dialog

class ScaleDialogTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        // The store outlives a run: each test starts from the defaults.
        Settings()->SetBool("ui.drawing.scaleimage.lock_ratio", true);
        Settings()->SetLong("ui.drawing.scaleimage.interpolation", 0);
    }
    void TearDown() override
    {
        KXSingleton<KXConfig>::DestroyInstance();
        DrawingTest::TearDown();
    }
    static CKXConfigsTableMan* Settings() { return KXConfig::Get()->GetConfigTable(); }
    // A value typed into a field, as the field reports it.
    static void Type(wxSpinCtrl* field, int value)
    {
        field->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, field->GetId());
        event.SetEventObject(field);
        event.SetPosition(value);
        field->ProcessWindowEvent(event);
    }
};

TEST_F(ScaleDialogTest, TypingTheWidthKeepsTheSourceRatioAndCancelStillStoresTheChoices)
{
    {
        CKXDrawingScaleImageDialog dialog(nullptr, wxID_ANY, "Scale Image", wxDefaultPosition, wxSize(374, 223));
        dialog.SetImageSize(wxSize(800, 600));
        auto* width = Named<wxSpinCtrl>(&dialog, "width");
        auto* height = Named<wxSpinCtrl>(&dialog, "height");
        auto* interpolation = Named<wxChoice>(&dialog, "interpolation");
        ASSERT_TRUE(width && height && interpolation);
        EXPECT_TRUE(Named<wxCheckBox>(&dialog, "lockratio")->GetValue());

        kxtest::UiScript script;
        // The field's text part, left of its arrows.
        script.Then(kxtest::UiScript::Settled([&] { return width; }, 3), [&](kxtest::UiScript& s) {
            const wxRect field = width->GetScreenRect();
            s.Click(width, wxRect(field.x, field.y, field.height, field.height));
        });
        script.Then([&] { return width->HasFocus(); },
                    [](kxtest::UiScript& s) { s.Xdotool({"key", "ctrl+a", "type", "401"}); });
        script.Then([&] { return width->GetValue() == 401 && height->GetValue() == 300; },
                    [&](kxtest::UiScript& s) {
                        interpolation->SetFocus();
                        s.Xdotool({"key", "Home", "Down", "Down"});
                    });
        script.Then([&] { return interpolation->GetSelection() == 2; },
                    [&](kxtest::UiScript& s) { s.Click(dialog.FindWindow(wxID_CANCEL)); });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(height->GetValue(), 300);
    }
    EXPECT_EQ(Settings()->GetInt("ui.drawing.scaleimage.interpolation", -1), 2);
    EXPECT_TRUE(Settings()->GetBool("ui.drawing.scaleimage.lock_ratio", false));

    // The next dialog opens on "Bicubic".
    CKXDrawingScaleImageDialog dialog(nullptr, wxID_ANY, "Scale Image");
    EXPECT_EQ(dialog.GetFilter(), 1);
}

TEST_F(ScaleDialogTest, FieldsFollowTheSourceRatioResetAndReachLargePictures)
{
    CKXDrawingScaleImageDialog dialog(nullptr, wxID_ANY, "Scale Image");
    dialog.SetImageSize(wxSize(800, 600));
    auto* width = Named<wxSpinCtrl>(&dialog, "width");
    auto* height = Named<wxSpinCtrl>(&dialog, "height");
    auto* lock = Named<wxCheckBox>(&dialog, "lockratio");
    auto* reset = Named<wxButton>(&dialog, "reset");
    ASSERT_TRUE(width && height && lock && reset);

    // Width, then height: the width follows the height by the source's ratio, not the width
    // typed before.
    Type(width, 401);
    EXPECT_EQ(height->GetValue(), 300);
    Type(height, 299);
    EXPECT_EQ(width->GetValue(), 398);
    // Too small for a pixel: the fields keep at least one.
    Type(width, 1);
    EXPECT_EQ(dialog.GetImageSize(), wxSize(1, 1));

    lock->SetValue(false);
    Type(width, 100);
    EXPECT_EQ(height->GetValue(), 1);
    wxCommandEvent click(wxEVT_BUTTON, reset->GetId());
    click.SetEventObject(reset);
    reset->ProcessWindowEvent(click);
    EXPECT_EQ(dialog.GetImageSize(), wxSize(800, 600));

    // A picture larger than the usual limit keeps its size.
    dialog.SetImageSize(wxSize(4000, 3000));
    EXPECT_EQ(dialog.GetImageSize(), wxSize(4000, 3000));
    // No entry chosen: bilinear.
    Named<wxChoice>(&dialog, "interpolation")->SetSelection(wxNOT_FOUND);
    EXPECT_EQ(dialog.GetFilter(), 2);
}

TEST_F(DrawingCommandsTest, ScaleImageWithAnUnchangedSizeRecordsNothingEvenForLargePictures)
{
    for (const wxSize size : {wxSize(800, 600), wxSize(4000, 3000)}) {
        CKXDrawingView* view = OpenEditor(size.x, size.y);
        ASSERT_NE(view, nullptr);
        CKXDrawingDoc* doc = view->GetDrawingDoc();
        const size_t steps = doc->GetCommandProcessor()->GetCommands().GetCount();
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled([] { return OpenScaleDialog(); }, 3),
                    [](kxtest::UiScript& s) { s.Click(OpenScaleDialog()->FindWindow(wxID_OK)); });
        Command(17204);
        EXPECT_TRUE(script.Done()) << size.x;
        EXPECT_EQ(doc->GetImageSize(), size);
        EXPECT_EQ(doc->GetCommandProcessor()->GetCommands().GetCount(), steps) << size.x;
        ASSERT_TRUE(m_docs->CloseDocument(doc, true));
        kxtest::YieldFor(100);
    }
}

