// Image, audio and video items on a real project: "Edit Image..." through the document
// manager, restoring picture sizes, the media tooltips and menus, and media played in step
// with narration recording from real files made with ffmpeg.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <wx/docview.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "commands/kxcontrolcmdaction.h"
#include "canvas/objects/kximagesceneitem.h"
#include "canvas/objects/kxmediasceneitem.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxconfigstable.h"
#include "media/kxmediaplayer.h"
#include "media/kxvideosurface.h"
#include "model/interactive/kxinputctrl.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/media/mediatestutil.h"

namespace fs = std::filesystem;

// The image editor's documents as the document manager makes them.
class EditedPictureDocument : public wxDocument
{
    // The document manager creates documents from the wxClassInfo in a template, not with a direct
    // constructor call. The class therefore needs this declaration, the matching implementation
    // below and a default constructor.
    wxDECLARE_DYNAMIC_CLASS(EditedPictureDocument);
};
wxIMPLEMENT_DYNAMIC_CLASS(EditedPictureDocument, wxDocument);

class EditedPictureView : public wxView
{
public:
    // wxView leaves OnDraw pure virtual, so it must be overridden before a template can create the
    // view. The tests look at the document and its file, so nothing is drawn.
    void OnDraw(wxDC*) override {}
    wxDECLARE_DYNAMIC_CLASS(EditedPictureView);
};
wxIMPLEMENT_DYNAMIC_CLASS(EditedPictureView, wxView);

namespace {

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);

class MediaItems : public canvastest::SceneGraphFixture
{
protected:
    // Builds an object with its rectangle and resource already set, then hands ownership to the
    // given slide, or to m_slide when none is given. The returned pointer is borrowed from that
    // slide. A refused insertion is recorded as a failure but does not stop the test.
    template <typename Object>
    Object* Add(const wxRect& rect, CKXResourceItemInfo* resource = nullptr, CKXSlide* slide = nullptr)
    {
        auto object = std::make_unique<Object>();
        object->SetRect(rect);
        if (resource)
            object->SetResource(resource);
        Object* raw = object.get();
        EXPECT_GE((slide ? slide : m_slide)->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    // Makes the file with ffmpeg and stores it in the project's table under a new item. The
    // duration is taken from ms and not measured here, so it must agree with the ffmpeg arguments;
    // the seek and loop checks below calculate with it.
    CKXResourceItemInfo* AddMedia(int kind, const char* name, const std::vector<std::string>& args,
                                  const char* format, int ms)
    {
        const fs::path file = m_dir.Path() / name;
        EXPECT_TRUE(mediatest::MakeMedia(args, file));
        auto* item = new CKXResourceItemInfo(kind, 0);
        item->SetName(name);
        item->SetFormat(format);
        item->SetDuration(ms);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(file.string()), false));
        return item;
    }
    // Four seconds of 32 x 24 pictures, a key frame every second.
    CKXResourceItemInfo* AddVideo()
    {
        return AddMedia(kxRESOURCE_VIDEO, "clip.mp4",
                        {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=25:duration=4", "-c:v", "mpeg4", "-q:v", "2",
                         "-g", "25"},
                        "mp4", 4000);
    }
    CKXResourceItemInfo* AddSound()
    {
        return AddMedia(kxRESOURCE_AUDIO, "beep.wav",
                        {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "pcm_s16le"}, "wav", 1000);
    }
};

TEST_F(MediaItems, EditImageWithoutResourceOpensNewImageOnATransparentPictureOfTheObjectsSize)
{
    // As the program does at start.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // A wxDocManager makes itself the current manager when constructed, which is how the command
    // can reach this local one. Templates created with new register themselves with it and are
    // deleted by it.
    wxDocManager manager;
    // As in the program: the project template is visible, the picture template is not.
    new wxDocTemplate(&manager, "Project", "*.lwproj", wxString(), "lwproj", "Project", "Project view",
                      CLASSINFO(EditedPictureDocument), CLASSINFO(EditedPictureView));
    // An invisible template is left out of the manager's file dialogs but can still be matched by
    // a file's extension.
    new wxDocTemplate(&manager, "Picture", "*.png", wxString(), "png", "Picture", "Picture view",
                      CLASSINFO(EditedPictureDocument), CLASSINFO(EditedPictureView), wxTEMPLATE_INVISIBLE);
    CKXControlImage* image = Add<CKXControlImage>(wxRect(40, 30, 120, 80));
    Show();
    Select({image});

    std::vector<wxString> files;
    // The second round shows that editing again opens another document with the next number and
    // another file, while the first one is still open.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        SendCommand(17208);
        // This has to be an ASSERT, because calling back() on an empty vector is undefined.
        ASSERT_EQ(manager.GetDocumentsVector().size(), size_t(round));
        wxDocument* editor = manager.GetDocumentsVector().back();
        EXPECT_EQ(editor->GetTitle(), wxString::Format("New Image_%d", round));
        const wxString file = editor->GetFilename();
        files.push_back(file);
        wxImage picture;
        {
            // Silences wxWidgets log messages while the PNG loads, and ends with this block so
            // that later messages are reported again.
            wxLogNull quiet;
            ASSERT_TRUE(picture.LoadFile(file, wxBITMAP_TYPE_PNG));
        }
        EXPECT_EQ(picture.GetSize(), wxSize(120, 80));
        ASSERT_TRUE(picture.HasAlpha());
        // Counts the pixels with any opacity among the 9600, so a failure reports how many there
        // are. GetAlpha returns null for an image without an alpha channel, hence the ASSERT
        // before it.
        int opaque = 0;
        for (int i = 0; i < 120 * 80; ++i)
            opaque += picture.GetAlpha()[i] != 0;
        EXPECT_EQ(opaque, 0);
        // The counter reads 0 while unset, then 1 and 2, the same numbers that end the two titles.
        EXPECT_EQ(m_project.GetConfigsTable()->GetInt("resource.auto_name.control_image", 0), round);

        ASSERT_EQ(m_doc.GetNewResourceItems().size(), size_t(round));
        // This record ties the edited file back to its origin: the path, the object and slide ids,
        // and the resource item that carries the editor's title as its name.
        const KXImageEditData& data = *m_doc.GetNewResourceItems().back();
        EXPECT_EQ(data.GetPath(), file);
        EXPECT_EQ(data.GetObjectId(), image->GetId());
        EXPECT_EQ(data.GetSlideId(), m_slide->GetId());
        EXPECT_FALSE(data.IsLibrary());
        ASSERT_NE(data.GetSavedItem(), nullptr);
        EXPECT_EQ(data.GetSavedItem()->GetName(), editor->GetTitle());
        EXPECT_EQ(data.GetSavedItem()->GetType(), kxRESOURCE_IMAGE);
        EXPECT_EQ(data.GetSavedItem()->GetSubType(), 14);
    }
    EXPECT_NE(files[0], files[1]);
    // Forces both editors closed while the manager still exists, and before their files are
    // deleted.
    manager.CloseDocuments(true);
    for (const wxString& file : files)
        wxRemoveFile(file);
}

TEST_F(MediaItems, RestoreOriginalSizeResizesEverySelectedPictureAsOneUndoStep)
{
    // Puts a w by h picture into the project as a PNG and returns its item, so each object can
    // have a natural size different from its rectangle.
    auto picture = [&](int w, int h) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        wxImage image(w, h);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 6));
        return item;
    };
    CKXControlImage* a = Add<CKXControlImage>(wxRect(10, 20, 100, 100));
    a->SetImage(picture(30, 40));
    CKXControlImage* b = Add<CKXControlImage>(wxRect(200, 50, 10, 10));
    b->SetImage(picture(64, 16));
    CKXControlImage* none = Add<CKXControlImage>(wxRect(300, 300, 50, 50));
    Show();
    // Successive Select calls add to the selection; the single command below must reach all three
    // objects.
    Select({a});
    Select({b});
    Select({none});
    SendCommand(18213);
    // The top-left corner stays and the size comes from the picture: 100 x 100 at (10, 20) becomes
    // 30 x 40 at (10, 20).
    EXPECT_EQ(a->GetRect(), wxRect(10, 20, 30, 40));
    EXPECT_EQ(b->GetRect(), wxRect(200, 50, 64, 16));
    EXPECT_EQ(none->GetRect(), wxRect(300, 300, 50, 50)) << "no picture, no size";
    ASSERT_EQ(m_doc.submitted, 1);
    // Three objects are selected but there are two actions, since the one without a picture adds
    // none. Both sit in one command, so a single Undo restores both rectangles.
    EXPECT_EQ(m_doc.LastCommand()->GetActions().size(), 2u);
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(a->GetRect(), wxRect(10, 20, 100, 100));
    EXPECT_EQ(b->GetRect(), wxRect(200, 50, 10, 10));

    // Without a picture the menu offers neither 18213, the resize command sent above, nor 17208,
    // the edit command. Finding 16015 first shows that the menu was really filled.
    wxMenu menu;
    m_graph->FindObjectItem(none)->BuildContextMenu(&menu);
    EXPECT_NE(menu.FindItem(16015), nullptr);
    EXPECT_EQ(menu.FindItem(18213), nullptr);
    EXPECT_EQ(menu.FindItem(17208), nullptr);
    EXPECT_EQ(menu.FindItem(19456), nullptr);
}

TEST_F(MediaItems, MediaTooltipsAndMenusTellTheSourceAndWhereItPlays)
{
    CKXResourceItemInfo* sound = AddSound();
    CKXControlAudio* looping = Add<CKXControlAudio>(wxRect(10, 10, 40, 40), sound);
    // The flags are added to the existing ones so that the object's defaults stay set.
    looping->SetFlags(looping->GetFlags() | kxCTRL_LOOP | kxCTRL_IGNORE_PAUSING);
    CKXControlAudio* silent = Add<CKXControlAudio>(wxRect(60, 10, 40, 40));
    CKXControlAudio* shared = Add<CKXControlAudio>(wxRect(110, 10, 40, 40), nullptr, m_project.GetProjectSlide());
    CKXControlVideo* video = Add<CKXControlVideo>(wxRect(10, 100, 64, 48));
    Show();

    const wxString tip = m_graph->FindObjectItem(looping)->GetToolTip();
    // Three line breaks mean four lines: name, duration, loop and pausing. The duration's value is
    // left unchecked; its label is compared below.
    EXPECT_EQ(tip.Freq('\n'), 3);
    EXPECT_TRUE(tip.StartsWith("beep.wav\nDuration: "));
    EXPECT_TRUE(tip.EndsWith("\nLoop: Yes\nIgnore Pausing: Yes"));
    EXPECT_EQ(m_graph->FindObjectItem(silent)->GetToolTip(), "Double click to select audio source");
    EXPECT_EQ(m_graph->FindObjectItem(video)->GetToolTip(), "Double click to select video source");

    // Builds a fresh menu for each object and gives it to the caller. FindItem also searches
    // submenus, so the checks hold wherever an entry is placed.
    auto menuOf = [&](CKXControl* object) {
        auto menu = std::make_unique<wxMenu>();
        m_graph->FindObjectItem(object)->BuildContextMenu(menu.get());
        return menu;
    };
    auto own = menuOf(looping);
    EXPECT_NE(own->FindItem(18214), nullptr);
    EXPECT_NE(own->FindItem(19457), nullptr);
    // 19457 was present for the object with a sound and must be missing here, where there is no
    // source.
    auto none = menuOf(silent);
    EXPECT_NE(none->FindItem(16015), nullptr);
    EXPECT_EQ(none->FindItem(19457), nullptr);
    // The slide decides between two entries: 18214 for the object on the ordinary slide, 18215 for
    // the one on the project slide.
    auto onProjectSlide = menuOf(shared);
    EXPECT_NE(onProjectSlide->FindItem(18215), nullptr);
    EXPECT_EQ(onProjectSlide->FindItem(18214), nullptr);
    auto videoMenu = menuOf(video);
    EXPECT_NE(videoMenu->FindItem(19252), nullptr);
    // Unlike an image without a picture, a video without a source still offers 18213.
    EXPECT_NE(videoMenu->FindItem(18213), nullptr);
    EXPECT_EQ(videoMenu->FindItem(19457), nullptr);
}

TEST_F(MediaItems, VideoPreparedForNarrationSeeksIntoItsLoopOrClosesPastItsEnd)
{
    CKXResourceItemInfo* clip = AddVideo();
    CKXControlVideo* looping = Add<CKXControlVideo>(wxRect(10, 10, 32, 24), clip);
    looping->SetStartTime(1000);
    looping->SetFlags(looping->GetFlags() | kxCTRL_LOOP);
    CKXControlVideo* once = Add<CKXControlVideo>(wxRect(100, 10, 32, 24), clip);
    once->SetStartTime(1000);
    Show();
    auto* loopItem = dynamic_cast<CKXVideoSceneItem*>(m_graph->FindObjectItem(looping));
    auto* onceItem = dynamic_cast<CKXVideoSceneItem*>(m_graph->FindObjectItem(once));
    ASSERT_TRUE(loopItem && onceItem);

    // The first argument is the recording state: in these tests 3 prepares, 4 starts and 7 stops.
    // The second is the recording clock in milliseconds. The object starts at 1000, so 10500 is
    // 9500 into it, and 9500 less two loops of 4000 leaves 1500.
    Record(3, 10500);
    CKXMediaPlayer* player = loopItem->GetPlayback().GetPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->GetState(), CKXMediaPlayer::kStopped);
    // The player is prepared but not running, so the test can read a frame from the source itself
    // to see where the seek landed. At 25 frames a second frames lie 40 ms apart, which is the
    // tolerance below.
    ASSERT_GT(mediatest::ReadVideoFrame(*player->GetSource()), 0);
    // 9.5 s into a 4 s loop: 1.5 s.
    EXPECT_NEAR(player->GetSource()->GetVideoPosition(), 1500, 40);

    Record(3, 6000);
    EXPECT_EQ(onceItem->GetPlayback().GetPlayer()->GetState(), CKXMediaPlayer::kClosed)
        << "5 s into a 4 s video that does not loop";
    EXPECT_FALSE(onceItem->GetPlayback().IsPlaying());

    // Started and stopped with the recording; the surface shows nothing afterwards.
    Record(3, 0);
    m_doc.marks.playbackStartTick = 0;
    Record(4, 0);
    EXPECT_TRUE(loopItem->GetPlayback().IsPlaying());
    Record(7, 0);
    EXPECT_FALSE(loopItem->GetPlayback().IsPlaying());
    // This is the pointer fetched after the first preparation, so the check relies on the item
    // keeping the same player through the later preparations and the stop.
    EXPECT_EQ(player->GetState(), CKXMediaPlayer::kClosed);
    EXPECT_EQ(loopItem->GetSurface()->GetFrontIndex(), -1);
}

TEST_F(MediaItems, AVideoFadingInWhileNarrationIsRecordedIsDrawnThroughItsFade)
{
    CKXResourceItemInfo* clip =
        AddMedia(kxRESOURCE_VIDEO, "black.mp4",
                 {"-f", "lavfi", "-i", "color=c=black:size=32x24:rate=25:duration=4", "-c:v", "mpeg4", "-q:v", "2"},
                 "mp4", 4000);
    // A black clip on a white bitmap turns the strength of the fade into brightness: the darker
    // the pixel, the further the video has faded in.
    CKXControlVideo* video = Add<CKXControlVideo>(wxRect(10, 10, 32, 24), clip);
    video->SetStartTime(0);
    video->SetDuration(4000);
    video->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 1000, 0));
    Show();
    auto* item = dynamic_cast<CKXVideoSceneItem*>(m_graph->FindObjectItem(video));
    ASSERT_NE(item, nullptr);
    Record(3, 0);
    m_doc.marks.playbackStartTick = 0;
    Record(4, 0);
    ASSERT_TRUE(item->GetPlayback().IsPlaying());

    // The canvas as it paints itself at a moment of the recording clock.
    auto centreAt = [&](wxInt64 clock) {
        m_doc.marks.playback = clock;
        CKXGraphicsBitmap bitmap(wxColour(255, 255, 255), 200, 100);
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
        m_graph->Draw(gc.get(), wxRect(0, 0, 200, 100));
        // The context is destroyed before the pixel is read, so that its drawing has reached the
        // bitmap.
        gc.reset();
        // The centre of the object: 10 + 32 / 2 = 26 across and 10 + 24 / 2 = 22 down.
        return bitmap.GetPixel(26, 22);
    };
    // A tenth into a one-second fade the black picture is still faint; once in, it is black.
    const wxColour fading = centreAt(100);
    // At about a tenth of full opacity, black over white leaves roughly 230 in each channel, well
    // above 160. Drawn without the fade, the sum would be close to 0.
    EXPECT_GT(fading.Red() + fading.Green() + fading.Blue(), 3 * 160) << "drawn without its fade";
    const wxColour shown = centreAt(2000);
    EXPECT_LT(shown.Red() + shown.Green() + shown.Blue(), 3 * 40);
    Record(7, 2000);
}

// Another window (the slide list) has the worker make a video's first picture; the canvas,
// drawing the slide meanwhile, gets the placeholder the worker left in the cache and must draw
// the picture once the worker announces it.
TEST_F(MediaItems, TheCanvasDrawsAVideosFirstPictureOnceTheWorkerHasMadeIt)
{
    // The configuration is a singleton shared by the whole process. The old limit is put back
    // right after the clip is added, before the ASSERT below could leave the test early.
    CKXConfigsTableMan* settings = KXSingleton<KXConfig>::Get()->GetConfigTable();
    const wxInt32 maxFileSize = settings->GetLong("preferences.max_file_size", 0);
    settings->SetLong("preferences.max_file_size", 16);
    // A transport stream can be read from front to back, which matters because the file is about
    // to become a pipe, and a pipe cannot be seeked.
    CKXResourceItemInfo* clip =
        AddMedia(kxRESOURCE_VIDEO, "black.ts",
                 {"-f", "lavfi", "-i", "color=c=black:size=32x24:rate=25:duration=1", "-c:v", "mpeg4", "-q:v", "2"},
                 "ts", 1000);
    settings->SetLong("preferences.max_file_size", maxFileSize);
    ASSERT_FALSE(clip->GetFile().empty());
    // The stored file becomes a pipe: the worker, opening it, waits there, past its placeholder,
    // until the test feeds it the video.
    const fs::path stored = m_dir.Path() / "canvas_files" / clip->GetFile().utf8_string();
    std::string bytes;
    {
        std::ifstream in(stored, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(bytes.empty());
    // mkfifo fails if the path already exists, so the stored file goes first; its contents are
    // already held in bytes.
    fs::remove(stored);
    ASSERT_EQ(mkfifo(stored.c_str(), 0600), 0);

    Add<CKXControlVideo>(wxRect(10, 10, 160, 80), clip);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(0, 0), wxSize(400, 300));
    auto* canvas = new CKXSlideCanvas(frame, &m_doc);
    frame->Show();
    CKXResourcesTableMan* table = m_project.GetResourcesTable();
    // Near the top-left corner of the object, away from its badge.
    auto shown = [&] {
        // Draws the canvas's scene into a new white bitmap on each call and returns the sum of one
        // pixel's channels: 765 for white, 0 for black. It does not depend on what the window has
        // painted on screen.
        CKXGraphicsBitmap bitmap(wxColour(255, 255, 255), 200, 100);
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
        canvas->GetSlideGraph()->Draw(gc.get(), wxRect(0, 0, 200, 100));
        gc.reset();
        const wxColour c = bitmap.GetPixel(20, 20);
        return c.Red() + c.Green() + c.Blue();
    };

    EXPECT_TRUE(table->GetItemPreviewFrame(clip, false).IsNull());
    // The first request found nothing in the cache. No video has been fed to the pipe yet, so the
    // first bitmap to appear must be the placeholder.
    const bool waiting = kxtest::WaitUntil([&] { return !table->GetItemPreviewFrame(clip, false).IsNull(); },
                                           std::chrono::seconds(30));
    // An EXPECT lets the test carry on after a failure, so the pipe is still fed and the frame
    // still destroyed.
    EXPECT_TRUE(waiting);
    // The slide is set once the placeholder is cached, so the canvas meets the placeholder on its
    // first drawing.
    canvas->SetSlide(m_slide, wxPoint(0, 0));
    EXPECT_GT(shown(), 3 * 200) << "the placeholder is transparent";
    // Opening a pipe for writing blocks until a reader has it open, so this runs on its own thread
    // and leaves the main one free for the canvas. The thread uses stored and bytes by reference
    // and must be joined before they go out of scope.
    std::thread feed([&] { std::ofstream(stored, std::ios::binary) << bytes; });
    EXPECT_TRUE(kxtest::PumpUntil([&] { return shown() < 3 * 40; }))
        << "the canvas kept the placeholder after the worker made the picture";
    feed.join();
    // The canvas leaves the document and the tables before the fixture closes them.
    frame->Destroy();
    // Destroy on a top-level window schedules its deletion for later, so the test waits until the
    // frame is off that list. The pointer is compared, not dereferenced.
    EXPECT_TRUE(kxtest::YieldUntil([&] { return !wxTheApp->IsScheduledForDestruction(frame); }, 30000));
}

TEST_F(MediaItems, ObjectsSoundDuringNarrationUnlessButtonsVideosOrClickAreas)
{
    CKXResourceItemInfo* sound = AddSound();
    CKXControlAudio* audio = Add<CKXControlAudio>(wxRect(10, 10, 40, 40), sound);
    audio->SetStartTime(2000);
    CKXControl* shape = AddShape(wxRect(60, 10, 40, 40));
    shape->SetResource(sound);
    // Built by hand because Add default-constructs its objects and this constructor is given an
    // argument. The plain pointer is taken before release() hands the object to the slide.
    auto click = std::make_unique<CKXInputCtrl>(1);
    click->SetRect(wxRect(110, 10, 40, 40));
    click->SetResource(sound);
    CKXControl* area = click.get();
    ASSERT_GE(m_slide->AddTopLevelControl(click.release(), -1), 0);
    Show();

    Record(3, 0);
    // Looks the item up anew on each call and returns null if there is no control item, no preview
    // playback or no player, so no player pointer is kept across a Record or Invalidate.
    auto playerOf = [&](CKXControl* object) {
        auto* item = dynamic_cast<CKXControlSceneItem*>(m_graph->FindObjectItem(object));
        CKXPreviewPlayback* playback = item ? item->GetPreviewPlayback() : nullptr;
        return playback ? playback->GetPlayer() : nullptr;
    };
    // At clock 0 the sound's start at 2000 is still ahead, so its player is expected to be ready
    // but not running.
    ASSERT_NE(playerOf(audio), nullptr);
    EXPECT_EQ(playerOf(audio)->GetState(), CKXMediaPlayer::kStopped);
    ASSERT_NE(playerOf(shape), nullptr);
    EXPECT_EQ(playerOf(shape)->GetState(), CKXMediaPlayer::kStopped);
    EXPECT_EQ(playerOf(area), nullptr) << "a click area sounds a click instead";

    // Prepared after its sound has ended: nothing plays.
    Record(3, 3500);
    // The sound lasts from 2000 to 3000, so 3500 is past its end. The player still exists but is
    // closed, unlike the null expected after the invalidation below.
    EXPECT_EQ(playerOf(audio)->GetState(), CKXMediaPlayer::kClosed);
    // A looping sound prepared past its end is wrapped into its loop.
    audio->SetFlags(audio->GetFlags() | kxCTRL_LOOP);
    // Now 3500 is 1500 into a loop of 1000, which wraps to 500, so the player is made ready again.
    Record(3, 3500);
    EXPECT_EQ(playerOf(audio)->GetState(), CKXMediaPlayer::kStopped);

    // Invalidating the media lets the player go.
    m_graph->FindObjectItem(audio)->Invalidate(kxCHANGE_MEDIA);
    EXPECT_EQ(playerOf(audio), nullptr);
}

} // namespace
