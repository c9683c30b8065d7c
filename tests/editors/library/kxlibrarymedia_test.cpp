// The media page's import, export, delete and insert, and the media properties dialog, on
// real project files with media made by ffmpeg.
#include <gtest/gtest.h>

#include <fstream>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "commands/kxprojectcmdaction.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "editors/library/kxlibrarymanager.h"
#include "editors/library/kxlibmediapanel.h"
#include "editors/library/kxmediaresourcepropdlg.h"
#include "editors/library/kxmediathumbnailctrl.h"
#include "model/objects/kxcontrol.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxslide.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/editors/library/librarytestutil.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/wxtestenv.h"

using namespace kxtest;
namespace fs = std::filesystem;

namespace {

// Makes short clips and tones with ffmpeg, imports them through the media page and follows them
// into exports, slides and the properties dialog. MediaPageTest makes the page an observer of the
// document, so its list follows submitted commands, while direct changes to the table leave it
// behind. Imported() reads the newest command and is therefore called right after an import.
// MediaPropertiesTest adds a way to run a dialog modally, and LibraryMediaTest builds on it with
// an open copy of the shipped library.
class MediaPageTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "media");
        m_page = new CKXLibMediaPanel(m_frame);
        m_doc->AddObserver(m_page);
    }
    void TearDown() override
    {
        // The chooser is static, and the lambdas installed by the tests capture their locals by
        // reference. It must be cleared before another test can reach it.
        CKXLibMediaPanel::SetSavePathChooser({});
        // The page leaves the observers before the frame that owns it is destroyed.
        m_doc->RemoveObserver(m_page);
        m_frame->Destroy();
        LibraryTest::TearDown();
    }

    // A clip of one second: a 160 x 120 test picture at 25 fps, with a tone unless silent.
    wxString Clip(const std::string& name, const std::vector<std::string>& codec = {"-c:v", "mpeg4"},
                  bool sound = true)
    {
        std::vector<std::string> args{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1"};
        if (sound)
            args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-shortest"});
        // ffmpeg applies options to the next file named, so the codec options must come after the
        // inputs to count for the output.
        args.insert(args.end(), codec.begin(), codec.end());
        EXPECT_TRUE(mediatest::MakeMedia(args, m_dir / name));
        return P(m_dir / name);
    }
    wxString Tone(const std::string& name)
    {
        // One channel is asked for outright; the properties test relies on it when it expects
        // "Mono".
        EXPECT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "1"},
                                         m_dir / name));
        return P(m_dir / name);
    }
    // The items of the last command's first action.
    std::vector<CKXResourceItemInfo*> Imported() const
    {
        // Valid only while the import is the newest command, and only for project imports, since a
        // library import makes no command.
        std::vector<CKXResourceItemInfo*> items;
        for (const auto& param : LastCommand()->GetActions().front()->GetParams())
            items.push_back(param->GetResourceItem());
        return items;
    }

    // The resources the page lists, in order.
    std::vector<CKXResourceItemInfo*> Listed() const
    {
        std::vector<CKXResourceItemInfo*> listed;
        CKXMediaThumbnailCtrl* list = m_page->GetMediaThumbnails();
        // The order of the list is kept, and entries without a resource are passed over.
        for (int i = 0; i < list->GetCount(); ++i)
            if (CKXResourceItemInfo* resource = list->GetResourceAt(i))
                listed.push_back(resource);
        return listed;
    }

    wxFrame* m_frame = nullptr;
    CKXLibMediaPanel* m_page = nullptr;
};

TEST_F(MediaPageTest, ImportTakesVideoWithSoundAndAudioAndNamesWhatHasNoStreams)
{
    const wxString clip = Clip("clip.mp4");
    const wxString tone = Tone("tone.wav");
    const fs::path text = m_dir / "notes.txt";
    std::ofstream(text) << "no media here";
    // The first kilobyte of the clip: a container whose streams cannot be read.
    const std::vector<uint8_t> bytes = mediatest::ReadFile(m_dir / "clip.mp4");
    const fs::path cut = m_dir / "cut.mp4";
    // The clip has to be longer than 1024 bytes, as the write does not check the size of the
    // buffer.
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 1024);
    // Good and bad files alternate, so a failure must not end the loop over the files.
    m_page->ImportMedia(wxArrayString{4, std::array<wxString, 4>{clip, P(text), tone, P(cut)}.data()});

    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastCommand()->GetName(), "Import Media");
    ASSERT_EQ(Codes(*LastCommand()), std::vector<int>{kxPROJECT_CMD_ADD_RESOURCES});
    const std::vector<CKXResourceItemInfo*> items = Imported();
    // Only the clip and the tone become items, in the order they were passed.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetType(), kxRESOURCE_VIDEO);
    EXPECT_EQ(items[0]->GetSubType(), 0x7fff);
    EXPECT_EQ(items[0]->GetSize(), wxSize(160, 120));
    // Encoded length seldom comes out at exactly one second, so 100 ms either way is accepted.
    EXPECT_NEAR(double(items[0]->GetDuration()), 1000.0, 100.0);
    EXPECT_EQ(items[0]->GetFormat(), "mp4");
    EXPECT_EQ(items[1]->GetType(), kxRESOURCE_AUDIO);
    EXPECT_EQ(items[1]->GetName(), "tone");
    ASSERT_EQ(m_ui->messages.size(), 1u);
    // Both failures share one message: the text file and the cut clip are counted together and
    // each is named.
    EXPECT_TRUE(m_ui->messages[0].text.StartsWith("Could not import 2 file(s)."));
    EXPECT_TRUE(m_ui->messages[0].text.Contains("notes.txt"));
    EXPECT_TRUE(m_ui->messages[0].text.Contains("cut.mp4"));
    // Listed after the command, the first new item selected.
    EXPECT_EQ(m_page->GetMediaThumbnails()->GetSelectedResource(), items[0]);
}

TEST_F(MediaPageTest, ExportCopiesItsOwnExtensionAndConvertsAnyOther)
{
    m_page->ImportMedia(wxArrayString(1, Clip("clip.mkv", {"-c:v", "mpeg4", "-c:a", "mp2"})));
    CKXResourceItemInfo* clip = Imported().front();
    fs::path target;
    // target is captured by reference, so giving it a new value below changes the answer of the
    // same chooser for the next export.
    CKXLibMediaPanel::SetSavePathChooser([&](wxWindow*, const wxString& name, const wxString& extension,
                                             const wxString& filter) {
        EXPECT_EQ(name, "clip");
        EXPECT_EQ(extension, "mkv");
        EXPECT_TRUE(filter.StartsWith("(*.mkv)|*.mkv|(*.AVI)"));
        return P(target);
    });

    target = m_dir / "x.mkv";
    EXPECT_TRUE(CKXLibMediaPanel::ExportMediaToFile(clip, m_doc.get(), m_frame));
    // With the item's own extension the file is copied byte for byte, not encoded again.
    EXPECT_EQ(mediatest::ReadFile(target), mediatest::ReadFile(m_dir / "clip.mkv"));

    // The extension is compared as written: upper case converts.
    target = m_dir / "x.MKV";
    EXPECT_TRUE(CKXLibMediaPanel::ExportMediaToFile(clip, m_doc.get(), m_frame));
    ASSERT_TRUE(fs::exists(target));
    // Different bytes show that the converter ran, and the probes below show that it still wrote
    // Matroska with the picture width unchanged.
    EXPECT_NE(mediatest::ReadFile(target), mediatest::ReadFile(m_dir / "clip.mkv"));
    // ffprobe may list several names for one format, so the name is searched for and not compared
    // whole.
    EXPECT_NE(mediatest::ProbeFormat(target)["format_name"].find("matroska"), std::string::npos);
    auto streams = mediatest::ProbeStreams(target);
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams[0]["width"], "160");
    EXPECT_TRUE(m_ui->messages.empty());
}

// Export from the page's menu into a format no converter writes: the author hears of it once,
// in the export's own box; the converter's reason goes to the log file, not to a second box.
TEST_F(MediaPageTest, AFailedConversionIsToldOnceAndItsReasonLogged)
{
    m_page->ImportMedia(wxArrayString(1, Clip("clip.mp4")));
    CKXResourceItemInfo* clip = Imported().front();
    // The menu command exports what is selected in the list.
    m_page->GetMediaThumbnails()->SelectResource(clip);
    const fs::path target = m_dir / "x.nosuchformat";
    CKXLibMediaPanel::SetSavePathChooser([&](wxWindow*, const wxString&, const wxString&, const wxString&) {
        return P(target);
    });
    ScopedCapture capture;
    wxCommandEvent menu(wxEVT_MENU, kxLIBMEDIA_EXPORT);
    m_page->GetEventHandler()->ProcessEvent(menu);

    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_TRUE(m_ui->messages[0].text.StartsWith("Media export failed!"));
    // A failed conversion must not leave a partly written file at the chosen path.
    EXPECT_FALSE(fs::exists(target));
    // The flag is needed because the level check inside the loop would pass unnoticed if no record
    // matched.
    bool logged = false;
    for (const CapturingLog::Record& record : capture.log.records)
        if (record.msg.Contains("Media export to")) {
            logged = true;
            EXPECT_EQ(record.level, wxLOG_Message) << record.msg;
        }
    EXPECT_TRUE(logged);
}

TEST(MediaExportChoice, OwnFormatFirstAndComposedTracksAlwaysConvert)
{
    struct Case
    {
        int kind;
        const char* format;
        bool logical;
        const char* extension;
        bool convert;
        const char* filterStart;
    };
    // A format missing from the usual list, such as mkv or wav, is put in front of it, while mp4
    // is already there and the filter still starts with AVI. Plain media keep their own extension
    // and need no conversion. The composed audio track ignores its wav format and is always
    // converted, with mp3 as the suggestion.
    const Case cases[] = {
        {kxRESOURCE_VIDEO, "mkv", false, "mkv", false, "(*.mkv)|*.mkv|(*.AVI)|*.avi"},
        {kxRESOURCE_VIDEO, "mp4", false, "mp4", false, "(*.AVI)|*.avi|(*.MP4)"},
        {kxRESOURCE_VIDEO, "", false, "avi", true, "(*.AVI)|*.avi"},
        {kxRESOURCE_AUDIO, "wav", true, "mp3", true, "(*.MP3)|*.mp3|(*.OGG)|*.ogg"},
        {kxRESOURCE_AUDIO, "wav", false, "wav", false, "(*.wav)|*.wav|(*.MP3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.logical ? " logical" : ""));
        CKXResourceItemInfo item(c.kind, 0x7fff);
        item.SetFormat(c.format);
        // SetLogicalMediaData() returns the data it replaces, and the caller has to delete it. On
        // a new item that is at most a null pointer, which delete accepts.
        if (c.logical)
            delete item.SetLogicalMediaData(new CKXLogicalMediaData(c.kind));
        const KXMediaExportChoice choice = kxMediaExportChoice(&item);
        EXPECT_EQ(choice.extension, c.extension);
        EXPECT_EQ(choice.convert, c.convert);
        EXPECT_TRUE(choice.filter.StartsWith(c.filterStart)) << choice.filter;
        // Takes the data back off the item and frees it before the item itself goes out of scope.
        if (c.logical)
            delete item.SetLogicalMediaData(nullptr);
    }
}

TEST_F(MediaPageTest, ThreeVideosInsertSteppedInOneCommand)
{
    const wxString clip = Clip("clip.mp4", {"-c:v", "mpeg4"}, false);
    // The same file given three times makes three separate items; duplicates are not merged.
    m_page->ImportMedia(wxArrayString{3, std::array<wxString, 3>{clip, clip, clip}.data()});
    const std::vector<CKXResourceItemInfo*> videos = Imported();
    ASSERT_EQ(videos.size(), 3u);
    CKXSlide* slide = m_project->GetCurrentSlide();
    const size_t before = slide->GetControls().size();
    m_page->InsertMedia(videos);
    EXPECT_EQ(LastCommand()->GetName(), "Insert Media");
    // The import is the first command, and all three insertions together are the second.
    EXPECT_EQ(HistorySize(), 2u);
    ASSERT_EQ(slide->GetControls().size(), before + 3);
    for (size_t i = 0; i < 3; ++i) {
        const CKXControl* video = slide->GetControls()[before + i];
        EXPECT_EQ(video->GetKind(), kxCONTROL_VIDEO);
        // Each video keeps its own size and moves 10 further than the one before: (0, 0), (10,
        // 10), (20, 20).
        EXPECT_EQ(video->GetRect(), wxRect(int(10 * i), int(10 * i), 160, 120));
    }
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(slide->GetControls().size(), before);
}

// The page's list follows the table: an item deleted, or one added behind its back.
TEST_F(MediaPageTest, ListIsOutOfDateWhenTheTableChanges)
{
    m_page->ImportMedia(wxArrayString(1, Tone("tone.wav")));
    CKXMediaThumbnailCtrl* list = m_page->GetMediaThumbnails();
    EXPECT_FALSE(list->IsOutOfDate());
    CKXResourceItemInfo* tone = Imported().front();
    // Set straight on the item, without a command, so no notice reaches the page and only
    // IsOutOfDate() can tell.
    tone->SetDeleted(true);
    EXPECT_TRUE(list->IsOutOfDate());
    // Puts the list back in step, so that the next check answers for the added item alone.
    tone->SetDeleted(false);
    auto* added = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0x7fff);
    ASSERT_TRUE(m_project->GetResourcesTable()->AddItem(added, P(m_dir / "tone.wav"), false));
    EXPECT_TRUE(list->IsOutOfDate());
    // Kinds the filter hides do not count.
    list->SetTypeFilter(kxRESOURCE_VIDEO, true);
    EXPECT_FALSE(list->IsOutOfDate());
}

// A composed track goes with its last user. The list drops it once that command ends, and a
// command that changes nothing listed leaves the list as it is (a refill clears the tags).
TEST_F(MediaPageTest, TheLastUserOfAComposedTrackGoingRefillsTheListWithoutIt)
{
    m_page->ImportMedia(wxArrayString(1, Tone("tone.wav")));
    CKXResourceItemInfo* tone = Imported().front();
    auto* track = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0x7fff);
    track->SetName("track");
    // The track is composed from tone and has no file of its own, which is why AddItem() below
    // gets no path. The data that is replaced comes back to the caller to be deleted.
    delete track->SetLogicalMediaData(new CKXLogicalMediaData(tone));
    ASSERT_TRUE(m_project->GetResourcesTable()->AddItem(track));
    // AddItem() called directly sends the page no notice, so the list must be filled by hand.
    m_page->Refill();
    m_page->InsertMedia({track});
    ASSERT_EQ(Listed(), (std::vector<CKXResourceItemInfo*>{tone, track}));
    CKXSlide* slide = m_project->GetCurrentSlide();
    CKXControl* user = slide->GetControls().back();
    // This control is the only user of the track, and the test depends on that.
    ASSERT_EQ(user->GetResource(), track);

    CKXMediaThumbnailCtrl* list = m_page->GetMediaThumbnails();
    // Tags serve as the marker for a refill: they are gone if the list was filled again and still
    // there if it was left alone.
    const auto tagAll = [&] {
        for (int i = 0; i < list->GetCount(); ++i)
            list->SetTagged(i);
    };
    tagAll();
    auto remove = std::make_unique<KXCommand>(m_doc.get(), true, "Delete", nullptr);
    // The command deletes only the control. That the track goes too is a consequence of losing its
    // last user.
    remove->AddDeleteControlsActions({user}, slide, false);
    ASSERT_TRUE(m_doc->SubmitCommand(std::move(remove)));
    EXPECT_TRUE(track->IsDeleted());
    EXPECT_EQ(Listed(), std::vector<CKXResourceItemInfo*>{tone});
    EXPECT_TRUE(list->GetTags().empty());
    EXPECT_FALSE(list->IsOutOfDate());

    tagAll();
    m_page->InsertMedia({tone});
    // The insertion sends notices as well, but the listed items are the same, so all tags must
    // survive.
    EXPECT_EQ(list->GetTags().size(), size_t(list->GetCount()));

    // Undoing both brings the user and its track back.
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_FALSE(track->IsDeleted());
    EXPECT_EQ(Listed(), (std::vector<CKXResourceItemInfo*>{tone, track}));
}

// Media past 4 GiB: the size is read and shown whole, not cut to 32 bits. (The properties
// dialog shows the same text, but its reader would scan the whole file.)
TEST_F(MediaPageTest, DataSizesPastFourGibibytesShowWhole)
{
    KXConfig::Get()->GetConfigTable()->SetLong("preferences.max_file_size", 1024);
    m_page->ImportMedia(wxArrayString(1, Tone("tone.wav")));
    CKXResourceItemInfo* tone = Imported().front();
    CKXResourcesTableMan* table = m_project->GetResourcesTable();
    const CKXResourceFile file = table->GetItemFile(tone);
    ASSERT_FALSE(file.IsEmpty());
    // Sparse: no disk space is used.
    fs::resize_file(file.GetFileName().utf8_string(), 5ull << 30);
    // As when the project is opened again: the size is read afresh.
    tone->SetDataSize(0);
    EXPECT_EQ(table->GetItemDataSize(tone), 5ull << 30);
    // The text counts in units of 1024 x 1024 x 1024 bytes, which makes this exactly 5.0.
    EXPECT_TRUE(m_page->GetMediaThumbnails()->GetMediaInfo(tone).Contains("Data size: 5.0 GB"));
}

class MediaPropertiesTest : public MediaPageTest
{
protected:
    // The dialog shown modally, as the page shows it, until act has run; the steps run in
    // its loop.
    void ShowDialog(CKXMediaResourcePropDlg& dialog, std::function<void(UiScript&)> act)
    {
        UiScript script;
        // The script is queued first, as ShowModal() does not return until the dialog closes. It
        // waits for the OK button to settle, and act must then close the dialog or the test hangs.
        script.Then(UiScript::Settled([&]() -> wxWindow* { return dialog.FindWindow(wxID_OK); }), std::move(act));
        dialog.ShowModal();
        // Fails if the dialog closed before the script had run to its end.
        EXPECT_TRUE(script.Done());
    }
};

// The details page against ffprobe's view of the same streams.
TEST_F(MediaPropertiesTest, DetailsMatchTheStreams)
{
    struct Case
    {
        const char* file;
        std::vector<std::string> codec;
        bool mpeg2;
    };
    // The two rows differ in how the video bit rate is shown: a number for mpeg4, and "N/A" for
    // the MPEG-2 clip.
    const Case cases[] = {
        {"clip.mp4", {"-c:v", "mpeg4", "-b:v", "300k", "-c:a", "aac"}, false},
        {"clip.mpg", {"-c:v", "mpeg2video", "-b:v", "300k", "-c:a", "mp2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_page->ImportMedia(wxArrayString(1, Clip(c.file, c.codec)));
        CKXResourceItemInfo* clip = Imported().front();
        CKXMediaResourcePropDlg dialog(m_frame, wxID_ANY, "Video Resource Properties");
        dialog.SetDocument(m_doc.get());
        dialog.SetResource(clip);
        std::map<std::string, std::string> audio, video;
        // The conditional picks which map is assigned to: a stream with a width is the video, any
        // other the audio. With several streams of one kind the last would win.
        for (const auto& stream : mediatest::ProbeStreams(m_dir / c.file))
            (stream.count("width") && !stream.at("width").empty() ? video : audio) = stream;
        EXPECT_TRUE(dialog.IsAudioBoxShown());
        EXPECT_TRUE(dialog.IsVideoBoxShown());
        EXPECT_EQ(dialog.GetDetail(0), audio["sample_rate"] + " Hz");
        // The channel count from ffprobe decides the expected word, so the test does not depend on
        // the encoder's default.
        EXPECT_EQ(dialog.GetDetail(2), audio["channels"] == "1" ? "Mono" : "Stereo");
        EXPECT_EQ(dialog.GetDetail(3), "25.00 fps");
        EXPECT_EQ(dialog.GetDetail(5), video["width"] + " x " + video["height"]);
        if (c.mpeg2)
            EXPECT_EQ(dialog.GetDetail(4), "N/A kbps");
        else
            EXPECT_NE(dialog.GetDetail(4), "N/A kbps");
        EXPECT_EQ(dialog.GetDurationText(), "00:00:01");
        // The item is named after the file without its extension.
        EXPECT_EQ(dialog.GetNameBox()->GetValue(), "clip");
    }
    // Sound only: no video box.
    m_page->ImportMedia(wxArrayString(1, Tone("tone.wav")));
    CKXMediaResourcePropDlg dialog(m_frame, wxID_ANY, "Audio Resource Properties");
    dialog.SetDocument(m_doc.get());
    dialog.SetResource(Imported().front());
    EXPECT_TRUE(dialog.IsAudioBoxShown());
    EXPECT_FALSE(dialog.IsVideoBoxShown());
    EXPECT_EQ(dialog.GetDetail(2), "Mono");
    EXPECT_EQ(dialog.GetFormatText(), "wav");
}

TEST_F(MediaPropertiesTest, PresetItemsCannotBeRenamed)
{
    CKXResourceItemInfo preset(kxRESOURCE_AUDIO, 0x7fff);
    // 1500 lies in the preset range below 2000, and the id alone is enough for the dialog to lock
    // the name. No document or table is involved.
    preset.SetId(1500);
    preset.SetName("chime");
    CKXMediaResourcePropDlg dialog(m_frame, wxID_ANY, "Audio Resource Properties");
    dialog.SetResource(&preset);
    EXPECT_FALSE(dialog.GetNameBox()->IsEnabled());
    // OK is disabled as well, so nothing can be saved from this dialog.
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
    EXPECT_EQ(dialog.GetNameBox()->GetValue(), "chime");
}

// A project item renamed with OK: one step that Undo takes back, name and uuid together.
TEST_F(MediaPropertiesTest, RenamingAProjectItemIsOneUndoableStep)
{
    m_page->ImportMedia(wxArrayString(1, Tone("tone.wav")));
    CKXResourceItemInfo* tone = Imported().front();
    // A copy, so it still holds the old value after the rename.
    const auto uuid = tone->GetUuid();
    const size_t before = HistorySize();
    CKXMediaResourcePropDlg dialog(m_frame, wxID_ANY, "Audio Resource Properties");
    dialog.SetDocument(m_doc.get());
    dialog.SetResource(tone);
    // ChangeValue() sends no text event, unlike SetValue(), so the dialog must read the box when
    // OK is pressed.
    dialog.GetNameBox()->ChangeValue("Tone");
    ShowDialog(dialog, [&](UiScript& s) { s.Click(dialog.FindWindow(wxID_OK)); });
    ASSERT_EQ(HistorySize(), before + 1);
    EXPECT_EQ(LastCommand()->GetName(), "Rename resource");
    EXPECT_EQ(tone->GetName(), "Tone");
    EXPECT_NE(tone->GetUuid(), uuid);
    // One Undo must restore name and uuid together, as a new uuid left on the old name would make
    // the item look changed.
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(tone->GetName(), "tone");
    EXPECT_EQ(tone->GetUuid(), uuid);
}

class LibraryMediaTest : public MediaPropertiesTest
{
protected:
    void SetUp() override
    {
        MediaPropertiesTest::SetUp();
        // The tests write to the library, so they open a copy in the test folder.
        fs::copy_file(ProgramDir() / "Pellora.lwlib", m_library);
        ASSERT_TRUE(KXTemplateManager::Get()->Open(P(m_library), wxString()));
    }
    void TearDown() override
    {
        // The template manager is shared, so the library is closed before the rest of the fixture
        // goes.
        KXTemplateManager::Get()->Close();
        MediaPropertiesTest::TearDown();
    }
    CKXResourceItemInfo* LibraryItem(const wxString& name) const
    {
        // The comparison respects case, which lets the rename test tell "tone" from "Tone". The
        // table owns the item returned, and null means that no name matched.
        for (const auto& [id, item] : KXTemplateManager::Get()->GetResourcesTable()->GetItems())
            if (item->GetName() == name)
                return item.get();
        return nullptr;
    }

    // Set while the fixture is constructed, before SetUp(), so m_dir has to be ready by the time
    // the base class is constructed.
    fs::path m_library = m_dir / "library.lwlib";
};

// A library item renamed with OK: its row is written at once with a new uuid, the library
// hears of it once, and there is nothing to undo.
TEST_F(LibraryMediaTest, RenamingALibraryItemWritesItAndTellsTheLibraryOnce)
{
    // Sends the import to the library instead of the project, so it leaves no command in the
    // history.
    m_page->SetSourceMode(kxLIB_SOURCE_LIBRARY);
    m_page->ImportMedia(wxArrayString(1, Tone("tone.wav")));
    CKXResourceItemInfo* tone = LibraryItem("tone");
    ASSERT_NE(tone, nullptr);
    ASSERT_GE(tone->GetId(), 2000);
    // The id and the uuid are copied out, because tone is not used once the library has been
    // closed.
    const int id = tone->GetId();
    const auto uuid = tone->GetUuid();

    struct Listener : KXDocObserver
    {
        void SetDocument(KXCommandDocument*) override {}
        void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override
        {
            // The items of all change notices go into one list, so a second notice for the same
            // item would show up as a second entry.
            if (hint.GetCode() == kxLIBRARY_RESOURCE_CHANGED)
                for (const auto& param : *hint.GetParams())
                    changed.push_back(param->GetResourceItem());
        }
        std::vector<CKXResourceItemInfo*> changed;
    } listener;
    KXLibraryManager::Get()->AddObserver(&listener);
    CKXMediaResourcePropDlg dialog(m_frame, wxID_ANY, "Audio Resource Properties");
    dialog.SetDocument(m_doc.get());
    dialog.SetResource(tone);
    dialog.GetNameBox()->ChangeValue("Tone");
    ShowDialog(dialog, [&](UiScript& s) { s.Click(dialog.FindWindow(wxID_OK)); });
    // listener is a local object, so it must not stay registered with the shared manager.
    KXLibraryManager::Get()->RemoveObserver(&listener);

    EXPECT_EQ(listener.changed, std::vector<CKXResourceItemInfo*>{tone});
    EXPECT_EQ(tone->GetName(), "Tone");
    EXPECT_NE(tone->GetUuid(), uuid);
    // Neither the import nor the rename went through the project's command history.
    EXPECT_EQ(HistorySize(), 0u);
    // Written: the library file opened again has the new name and uuid.
    const auto renamed = tone->GetUuid();
    // The page goes back to the project's items before the library it was showing is closed.
    m_page->SetShownSource(kxLIB_SOURCE_PROJECT, true);
    KXTemplateManager::Get()->Close();
    ASSERT_TRUE(KXTemplateManager::Get()->Open(P(m_library), wxString()));
    CKXResourceItemInfo* reopened = LibraryItem("Tone");
    ASSERT_NE(reopened, nullptr);
    // The same row was updated: the id is unchanged, while the name and uuid are the new ones.
    EXPECT_EQ(reopened->GetId(), id);
    EXPECT_EQ(reopened->GetUuid(), renamed);
}

} // namespace
