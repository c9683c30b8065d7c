// Export > Video in a real project window on a real X server: the menu entry picked with the
// keyboard, the export dialog on its first showing and with stored options, OK clicked with
// the pointer, the progress window's Stop, and the video read back with ffprobe.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/log.h>
#include <wx/spinctrl.h>

#include "core/kxfileutils.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "export/video/kxexportvideodialog.h"
#include "export/video/kxvideoexportentry.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "platform/json/jsonvalue.h"
#include "tests/app/projectwindowtest.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "widgets/kxprogressdialog.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::Named;
using kxtest::P;

// Runs the export as a user would. A test queues steps in a UiScript, PickFromMenu opens the
// dialog and plays them, and the run counts as over when neither the dialog nor the progress
// window is found. Message boxes are answered from m_ui->answers and recorded in m_ui->messages.
// Dialog(), Ok() and Stop() look their window up on each call, because a pointer kept from one
// step may be stale in the next.
class VideoExportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        // The hooks are shared by all tests of the process. One test installs a function that
        // refers to its own local list, which is gone by the time TearDown runs.
        kxVideoExportHooks() = KXVideoExportHooks();
        // Replaces the answers a test left over, so that boxes raised while the base class closes
        // the window get No.
        m_ui->answers.assign(8, wxNO);
        ShownProjectWindowTest::TearDown();
    }

    // A saved project of three slides of durationMs each.
    fs::path MakeVideoProject(const std::string& file, int durationMs)
    {
        const fs::path path = m_dir / file;
        CKXProject project;
        // EXPECT and not ASSERT, because the fatal macros can be used only in functions that
        // return void.
        EXPECT_EQ(project.Create(P(path), true, "Demo", wxString()), 0);
        // BandPixelsApart counts on this size; at the dialog's default of 100% the video has it
        // too.
        project.SetSize(160, 120);
        for (int i = 0; i < 3; ++i) {
            auto* slide = new CKXSlide();
            slide->SetStoredDuration(durationMs);
            project.AddSlide(slide);
        }
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    // Pixels of the bottom third that differ between the frames at two times (160 x 120).
    static int BandPixelsApart(const fs::path& file, double first, double second)
    {
        // Has one frame written as plain RGB, three bytes a pixel without a header, so a byte
        // offset gives the pixel directly. The bytes are read before the temporary folder goes out
        // of scope.
        const auto frame = [&file](double at) {
            kxtest::TempDir tmp;
            const fs::path raw = tmp / "f.rgb";
            EXPECT_TRUE(mediatest::MakeMedia({"-i", file.string(), "-ss", std::to_string(at), "-frames:v", "1", "-f",
                                              "rawvideo", "-pix_fmt", "rgb24"},
                                             raw));
            return kxtest::ReadBytes(raw);
        };
        const std::string a = frame(first), b = frame(second);
        // A frame of 160 x 120 has 57600 bytes. If either has another size, -1 is returned, which
        // fails the caller's check for more than 50 pixels.
        if (a.size() != b.size() || a.size() != 160u * 120u * 3u)
            return -1;
        int apart = 0;
        // Starts at row 80 of 120, byte 38400, which leaves 40 rows or 6400 pixels.
        for (size_t i = 80u * 160u * 3u; i + 2 < a.size(); i += 3) {
            int d = 0;
            // The bytes are read as unsigned, since a plain char may be negative above 127. The
            // differences of the three channels are added up: 30 in each gives 90 and does not
            // count, 31 in each gives 93 and does. This keeps small coding differences out of the
            // result.
            for (int k = 0; k < 3; ++k)
                d += std::abs(static_cast<unsigned char>(a[i + k]) - static_cast<unsigned char>(b[i + k]));
            apart += d > 90;
        }
        return apart;
    }

    static CKXExportVideoDialog* Dialog() { return Modal<CKXExportVideoDialog>(); }
    // Null while no dialog is up, so it can be handed to Settled as the thing to wait for.
    static wxWindow* Ok()
    {
        CKXExportVideoDialog* dialog = Dialog();
        return dialog ? dialog->FindWindow(wxID_OK) : nullptr;
    }
    // The progress window's Stop button while the export runs.
    static wxWindow* Stop()
    {
        // A progress window that exists but is hidden counts as none, so a null result can also
        // mean that the export is over.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<CKXProgressDialog*>(window); progress && progress->IsShown())
                return progress->FindWindow(wxID_CANCEL);
        return nullptr;
    }
};

} // namespace

TEST_F(VideoExportMenu, ExportVideoWritesTheSlidesAndStopLeavesNothing)
{
    const fs::path path = MakeVideoProject("demo.lwproj", 1000);
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Idle();
    // The default place: a folder named after the project file, with "Video" below it.
    const fs::path video = m_dir / "demo" / "Video" / "demo.mp4";
    // A closed caption on the first slide: with the dialog's defaults it is in the pictures.
    doc->GetProject()->GetSlide(0)->GetClosedCaption()->AddNode("Caption bravo text", 0, 1000, -1);

    // First showing: the defaults, the output beside the project; the author picks MP4.
    std::vector<std::string> shown;
    kxtest::UiScript script;
    // The step runs once the OK button has settled, while the dialog is modal.
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        CKXExportVideoDialog* dialog = Dialog();
        auto* format = Named<wxChoice>(dialog, "format");
        // Read before the format is changed, because that also changes the output name: the list
        // ends in demo.avi although the run writes demo.mp4.
        shown = {Named<wxChoice>(dialog, "format")->GetStringSelection().utf8_string(),
                 Named<wxChoice>(dialog, "videosize")->GetStringSelection().utf8_string(),
                 std::to_string(Named<wxSpinCtrl>(dialog, "framerate")->GetValue()),
                 std::to_string(Named<wxSpinCtrl>(dialog, "quality")->GetValue()),
                 std::to_string(Named<wxSpinCtrl>(dialog, "keyframe")->GetValue()),
                 Named<wxChoice>(dialog, "samplerate")->GetStringSelection().utf8_string(),
                 Named<wxChoice>(dialog, "bitrate")->GetStringSelection().utf8_string(),
                 Named<wxChoice>(dialog, "channels")->GetStringSelection().utf8_string(),
                 Named<wxChoice>(dialog, "scorm")->GetStringSelection().utf8_string(),
                 dialog->GetOutputPath().utf8_string()};
        // SetSelection sends no event, so the choice event is built and sent by hand. Without it
        // the dialog would not learn of the new format and the name would keep its old extension.
        format->SetSelection(1);
        wxCommandEvent chosen(wxEVT_CHOICE, format->GetId());
        chosen.SetEventObject(format);
        chosen.SetInt(1);
        format->GetEventHandler()->ProcessEvent(chosen);
        s.Click(Ok());
    });
    m_ui->answers = {wxNO}; // not viewing the result
    // A fatal failure inside a helper ends just the helper; this wrapper makes it end the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("x", "Video (AVI, WMV, MPEG4, WebM)", script, [&] { return !Dialog() && !Stop(); }));
    EXPECT_EQ(shown, (std::vector<std::string>{"AVI", "100%", "24", "30", "72", "44100 Hz", "64 Kbps", "Stereo", "No",
                                               (m_dir / "demo" / "Video" / "demo.avi").string()}));
    ASSERT_TRUE(fs::exists(video));
    // Three slides of 1000 ms make 3 seconds. The tolerance of 0.15 is between three and four
    // frames at 24 frames a second.
    EXPECT_NEAR(std::stod(mediatest::ProbeFormat(video).at("duration")), 3.0, 0.15);
    // The slides look alike but for the caption: the bottom band of the first differs from
    // the third's, and the subtitle file is beside the video.
    EXPECT_GT(BandPixelsApart(video, 0.5, 2.5), 50);
    EXPECT_TRUE(fs::exists(m_dir / "demo" / "Video" / "demo.srt"));
    ASSERT_FALSE(m_ui->messages.empty());
    // The output itself or, where no application takes the type, its folder is offered.
    EXPECT_TRUE(m_ui->messages.back().text.StartsWith("Exported successfully.\n")) << m_ui->messages.back().text;
    EXPECT_EQ(m_ui->messages.back().caption, "Export To Video");

    // OK stored the options in the project and the settings; storing the same again leaves the
    // project unmodified.
    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue("export.avi.params");
    // The index chosen in the format list. The record is kept under "export.avi.params" although
    // the file is an MP4, as this menu entry shares one record among its formats.
    EXPECT_EQ(stored.ItemAt("video_format").AsInt(), 1);
    EXPECT_EQ(stored.ItemAt("output_file").AsString(), P(video));
    EXPECT_TRUE(stored == KXConfig::Get()->GetJSONValue("export.avi.params"));
    // Cleared so that the check at the end can tell whether the second OK marked the project as
    // modified.
    doc->GetProject()->SetModified(false);

    // Second run, with a longer project so the progress window shows: Stop leaves no file
    // and says nothing.
    for (CKXSlide* slide : doc->GetProject()->GetSlideList())
        slide->SetStoredDuration(60000);
    // The first run's files are removed so that whatever the folder holds at the end comes from
    // the stopped run.
    fs::remove(video);
    fs::remove(m_dir / "demo" / "Video" / "demo.srt");
    const size_t messages = m_ui->messages.size();
    kxtest::UiScript again;
    again.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        m_ui->answers = {wxYES}; // replace the file, if asked
        s.Click(Ok());
    });
    // Three slides of 60 seconds make a video of three minutes, long enough for the progress
    // window to appear and its button to be clicked.
    again.Then(kxtest::UiScript::Settled(Stop), [&](kxtest::UiScript& s) { s.Click(Stop()); });
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("x", "Video (AVI, WMV, MPEG4, WebM)", again, [&] { return !Dialog() && !Stop(); }));
    EXPECT_FALSE(fs::exists(video));
    std::vector<std::string> left;
    // Looks at the whole folder and not just at the video, so a leftover subtitle or temporary
    // file would show up by name.
    for (const auto& entry : fs::directory_iterator(video.parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "no temporary file either";
    EXPECT_EQ(m_ui->messages.size(), messages) << "no message after a stop";
    EXPECT_FALSE(doc->GetProject()->IsModified()) << "the same options stored again";
}

// The sound's "Bit Rate" chosen in the dialog is the rate of the written file's sound, for
// both kinds of video, and the next showing offers it again.
TEST_F(VideoExportMenu, TheChosenBitRateIsTheSoundsRateInTheFile)
{
    ASSERT_NE(Open(MakeVideoProject("demo.lwproj", 400)), nullptr);
    Idle();
    // One row for each kind of video. The rate appears twice, once as the list shows it and once
    // in bits per second as the probe reports it: "128 Kbps" is "128000".
    struct Case
    {
        const char* entry;
        const char* picker;
        fs::path file;
        const char* chosen;
        const char* inFile;
    };
    for (const Case& c : {Case{"Video (AVI, WMV, MPEG4, WebM)", "videofile", m_dir / "v" / "clip.avi", "128 Kbps",
                               "128000"},
                          Case{"Flash Video (FLV)", "flashfile", m_dir / "f" / "clip.flv", "96 Kbps", "96000"}}) {
        SCOPED_TRACE(c.entry);
        std::string before;
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
            auto* rate = Named<wxChoice>(Dialog(), "bitrate");
            // Read before the new rate is set. Both rows expect 64 here, so the 128 stored by the
            // first row must not reach the Flash dialog, which has a record of its own.
            before = rate->GetStringSelection().utf8_string();
            rate->SetStringSelection(c.chosen);
            Named<wxFilePickerCtrl>(Dialog(), c.picker)->SetPath(P(c.file));
            s.Click(Ok());
        });
        m_ui->answers = {wxNO}; // not viewing the result
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", c.entry, script, [&] { return !Dialog() && !Stop(); }));
        EXPECT_EQ(before, "64 Kbps");
        // Stays empty if the file has no sound stream and becomes "none" if the stream names no
        // rate, so a failure shows which of the two happened.
        std::string inFile;
        for (const auto& stream : mediatest::ProbeStreams(c.file))
            if (stream.count("codec_type") && stream.at("codec_type") == "audio")
                inFile = stream.count("bit_rate") ? stream.at("bit_rate") : "none";
        EXPECT_EQ(inFile, c.inFile);

        std::string shown;
        kxtest::UiScript again;
        // Opens the dialog a second time just to read the rate, then cancels, so no export follows
        // and the end condition needs no look at the progress window.
        again.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
            shown = Named<wxChoice>(Dialog(), "bitrate")->GetStringSelection().utf8_string();
            s.Click(Dialog()->FindWindow(wxID_CANCEL));
        });
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", c.entry, again, [&] { return !Dialog(); }));
        EXPECT_EQ(shown, c.chosen);
    }
}

TEST_F(VideoExportMenu, FormatsOfferTheirAudioAndBadNamesKeepTheDialogOpen)
{
    CKestrixDoc* doc = Open(MakeVideoProject("demo.lwproj", 500));
    ASSERT_NE(doc, nullptr);
    Idle();
    // A stored record that does not parse: the first-showing defaults.
    doc->GetProject()->GetConfigsTable()->SetValue("export.avi.params", "not json");
    // The same bad text goes into the settings too, because the options are stored in both places
    // and a good record in the settings could otherwise supply the values.
    KXConfig::Get()->GetConfigTable()->SetValue("export.avi.params", "not json");

    std::vector<std::string> mp4Rates, webmChannels;
    std::string ratio;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        CKXExportVideoDialog* dialog = Dialog();
        ratio = Named<wxChoice>(dialog, "videosize")->GetStringSelection().utf8_string();
        auto* format = Named<wxChoice>(dialog, "format");
        // Selects and sends the event that SetSelection leaves out; the audio lists are refilled
        // in answer to it.
        const auto choose = [&](int index) {
            format->SetSelection(index);
            wxCommandEvent chosen(wxEVT_CHOICE, format->GetId());
            chosen.SetEventObject(format);
            format->GetEventHandler()->ProcessEvent(chosen);
        };
        // Index 1 is MP4 and index 3 is WebM. Each list is read right after its choice, as the
        // next choice may replace it.
        choose(1);
        for (const wxString& item : Named<wxChoice>(dialog, "samplerate")->GetStrings())
            mp4Rates.push_back(item.utf8_string());
        choose(3);
        for (const wxString& item : Named<wxChoice>(dialog, "channels")->GetStrings())
            webmChannels.push_back(item.utf8_string());
        // A name that is only an extension.
        Named<wxFilePickerCtrl>(dialog, "videofile")->SetPath(P(m_dir / "out" / ".webm"));
        // This first OK is refused with a message and the dialog stays up for the next step.
        s.Click(Ok());
    });
    // The number of messages tells the steps apart: one means that the first name was refused, two
    // that the second was. Each step waits for its number before it touches the dialog again.
    script.Then([&] { return m_ui->messages.size() == 1; }, [&](kxtest::UiScript& s) {
        // Below a file: no folder can be made there.
        std::ofstream(m_dir / "afile") << "x";
        // "afile" is a regular file, so creating "afile/sub" fails on the file system itself,
        // whatever the user's rights.
        Named<wxFilePickerCtrl>(Dialog(), "videofile")->SetPath(P(m_dir / "afile" / "sub" / "v.webm"));
        s.Click(Ok());
    });
    script.Then([&] { return m_ui->messages.size() == 2; },
                [&](kxtest::UiScript& s) { s.Click(Dialog()->FindWindow(wxID_CANCEL)); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Video (AVI, WMV, MPEG4, WebM)", script, [&] { return !Dialog(); }));

    EXPECT_EQ(ratio, "100%");
    EXPECT_EQ(mp4Rates, std::vector<std::string>{"44100 Hz"});
    EXPECT_EQ(webmChannels, std::vector<std::string>{"Stereo"});
    ASSERT_EQ(m_ui->messages.size(), 2u);
    EXPECT_EQ(m_ui->messages[0].text, "Please specify output file!");
    EXPECT_EQ(m_ui->messages[1].text, "Could not create specified file path.");
    EXPECT_EQ(m_ui->messages[1].caption, "Export To Video");
    // The name was turned down before its folder was created, so "out" must not exist.
    EXPECT_FALSE(fs::exists(m_dir / "out"));
    EXPECT_FALSE(fs::exists(m_dir / "demo")) << "nothing written on Cancel";
}

// An output name typed into the file field chooses the format of its extension, whatever its
// case, and leaves the audio lists of the format chosen before.
TEST_F(VideoExportMenu, ATypedOutputNameChoosesItsFormatAndKeepsTheAudioLists)
{
    ASSERT_NE(Open(MakeVideoProject("demo.lwproj", 400)), nullptr);
    Idle();
    // The upper-case extension checks two things at once: WMV is recognised whatever the case, and
    // the path keeps its spelling.
    const wxString typed = P(m_dir / "typed" / "clip.WMV");
    std::string format, path;
    std::vector<std::string> rates;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        auto* choice = Named<wxChoice>(Dialog(), "format");
        // Chooses MP4 first, so the audio lists are those of a format other than the one typed
        // later.
        choice->SetSelection(1);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(chosen);
        // The click puts the focus into the text field, which the keys of the next step need.
        s.Click(Named<wxFilePickerCtrl>(Dialog(), "videofile")->GetTextCtrl());
    });
    script.Then([] { return true; }, [&](kxtest::UiScript& s) {
        // Ctrl+A selects the path already there, so the typed text replaces it and is not added to
        // it.
        s.Xdotool({"key", "ctrl+a", "type", "--delay", "10", typed.utf8_string()});
    });
    // Whole once typed (the case of the extension is the handler's to keep).
    const auto typedWhole = [&] { return Dialog() && Dialog()->GetOutputPath().Lower() == typed.Lower(); };
    // Typing arrives key by key, so the step waits until the dialog reports the whole name. The
    // comparison ignores case; the exact spelling is checked after the dialog has closed.
    script.Then(typedWhole, [&](kxtest::UiScript&) {
        format = Named<wxChoice>(Dialog(), "format")->GetStringSelection().utf8_string();
        path = Dialog()->GetOutputPath().utf8_string();
        for (const wxString& item : Named<wxChoice>(Dialog(), "samplerate")->GetStrings())
            rates.push_back(item.utf8_string());
        Dialog()->EndModal(wxID_CANCEL);
    });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Video (AVI, WMV, MPEG4, WebM)", script, [&] { return !Dialog(); }));
    EXPECT_EQ(format, "WMV");
    EXPECT_EQ(path, typed.utf8_string()) << "the name as typed";
    EXPECT_EQ(rates, std::vector<std::string>{"44100 Hz"}) << "the lists of MP4, chosen before";
}

TEST_F(VideoExportMenu, APackageExportOffersThePackageFolderAndFlashVideoWritesItsPage)
{
    CKestrixDoc* doc = Open(MakeVideoProject("demo.lwproj", 400));
    ASSERT_NE(doc, nullptr);
    Idle();
    std::vector<wxString> opened;
    // Takes the place of opening a viewer: the path is recorded, and true reports that it was
    // opened.
    kxVideoExportHooks().open = [&opened](const wxString& path) {
        opened.push_back(path);
        return true;
    };

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        auto* scorm = Named<wxChoice>(Dialog(), "scorm");
        scorm->SetSelection(2);
        s.Click(Ok());
    });
    // Yes to viewing the output, which is what makes the export call the hook.
    m_ui->answers = {wxYES};
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("x", "Video (AVI, WMV, MPEG4, WebM)", script, [&] { return !Dialog() && !Stop(); }));
    const fs::path folder = m_dir / "demo" / "Video" / "SCORM_PACKAGE";
    EXPECT_TRUE(fs::exists(folder / "demo.zip"));
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().text, "Exported successfully.\nWould you like to view the output now?");
    // For a package the folder is opened, not the video in it, and just once.
    EXPECT_EQ(opened, std::vector<wxString>{P(folder)});

    // Flash Video: a name without extension gets ".flv"; the page and the player files beside it.
    const fs::path flv = m_dir / "flash" / "clip";
    // The second half uses the Flash entry, whose dialog has its own file field and its own stored
    // record.
    kxtest::UiScript flash;
    flash.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Named<wxFilePickerCtrl>(Dialog(), "flashfile")->SetPath(P(flv));
        s.Click(Ok());
    });
    m_ui->answers = {wxNO};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Video (FLV)", flash, [&] { return !Dialog() && !Stop(); }));
    for (const char* file : {"clip.flv", "index.html", "mediaplayer.css", "mediaplayer.js", "video-js.png",
                             "mpegts.js", "mpegts.js.LICENSE.txt", "mpegts.LICENSE.txt"})
        EXPECT_TRUE(fs::exists(m_dir / "flash" / file)) << file;
    // One picture stream and one sound stream, although the slides were given no sound.
    EXPECT_EQ(mediatest::ProbeStreams(m_dir / "flash" / "clip.flv").size(), 2u);
    // The page's folder is trusted, in the list and in its copy.
    const fs::path trust = fs::path(kxGetFlashTrustFolder().utf8_string());
    // The line break in the searched text makes the folder end its line, so an entry for a longer
    // path such as ".../flash2" would not match.
    for (const char* list : {"Pellora_TrustedLocations.Firefox.txt", "Pellora_TrustedLocations.IE.txt"})
        EXPECT_NE(kxtest::ReadBytes(trust / list).find((m_dir / "flash").string() + "\n"), std::string::npos) << list;
    // The stored name has the extension that was missing from the one entered, so the next showing
    // offers the real file.
    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue("export.flv.params");
    EXPECT_EQ(stored.ItemAt("output_file").AsString(), P(m_dir / "flash" / "clip.flv"));
    EXPECT_EQ(m_ui->messages.back().caption, "Export To Flash Video");

    // Again into the same place: one question names every file that would be replaced; No
    // keeps the dialog open.
    const size_t asked = m_ui->messages.size();
    kxtest::UiScript repeat;
    repeat.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        // Names the existing clip.flv in full, so the question about replacing has to come up.
        Named<wxFilePickerCtrl>(Dialog(), "flashfile")->SetPath(P(flv) + ".flv");
        s.Click(Ok());
    });
    // Waits for the question, which is answered No, and then cancels the dialog that is still
    // open. If No had closed the dialog, there would be no button left to click.
    repeat.Then([&] { return m_ui->messages.size() > asked; },
                [&](kxtest::UiScript& s) { s.Click(Dialog()->FindWindow(wxID_CANCEL)); });
    m_ui->answers = {wxNO};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Video (FLV)", repeat, [&] { return !Dialog(); }));
    ASSERT_EQ(m_ui->messages.size(), asked + 1);
    wxString expected;
    // Builds the list with a line break between the names and none before the first. The order
    // matters, because the whole text is compared.
    for (const char* file : {"clip.flv", "index.html", "mediaplayer.css", "mediaplayer.js", "video-js.png",
                             "mpegts.js", "mpegts.js.LICENSE.txt", "mpegts.LICENSE.txt"})
        expected += (expected.empty() ? "" : "\n") + P(m_dir / "flash" / file);
    EXPECT_EQ(m_ui->messages.back().text, expected + " already exists.\nDo you want to replace it?");
}

// A package that cannot be made fails the export after the video was finished: the reason is
// shown and the video it had written is taken away again.
TEST_F(VideoExportMenu, AFailedPackageShowsItsReasonAndLeavesNoVideo)
{
    CKestrixDoc* doc = Open(MakeVideoProject("demo.lwproj", 400));
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path folder = m_dir / "demo" / "Video";
    fs::create_directories(folder);
    // A file where the package's folder would go. The toolkit logs the refused folder as
    // well; the test reads the export's own message only.
    std::ofstream(folder / "SCORM_PACKAGE") << "x";
    // Silences the toolkit's log until the end of the test, so its own message about the folder
    // raises no box beside the one expected.
    wxLogNull quiet;

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        // Selects a package kind, which makes the export try to create the blocked folder.
        Named<wxChoice>(Dialog(), "scorm")->SetSelection(2);
        s.Click(Ok());
    });
    // Cleared so that the export's message is the first and the sole one in the list.
    m_ui->messages.clear();
    m_ui->answers = {wxOK};
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("x", "Video (AVI, WMV, MPEG4, WebM)", script, [&] { return !Dialog() && !Stop(); }));
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_TRUE(m_ui->messages[0].text.StartsWith("Generating SCORM package error.\nThe error message is: "))
        << m_ui->messages[0].text;
    EXPECT_EQ(m_ui->messages[0].caption, "Export To Video");
    // The video goes by its default name, as the test leaves the output field alone.
    EXPECT_FALSE(fs::exists(folder / "demo.avi"));
}

// The warning about names outside ASCII, for each row of its table and the silent cases; No
// keeps the dialog open and stores nothing.
TEST_F(VideoExportMenu, NonAsciiNamesWarnWhereThePackageOrPageMayBreak)
{
    CKestrixDoc* doc = Open(MakeVideoProject("demo.lwproj", 400));
    ASSERT_NE(doc, nullptr);
    Idle();
    // flash selects the kind of dialog, and with it the file field and the stored record. A null
    // warning means that OK has to go through without a question.
    struct Case
    {
        int flash;
        const char* path;
        bool scorm, embedded, warnSetting;
        const char* warning;
    };
    // A name outside ASCII matters for a package and for an embedded Flash page. In the fourth row
    // just the folder has such a letter, which gives a text of its own. The last four rows are
    // silent: a Flash file neither packaged nor embedded, an unpackaged AVI, a packaged AVI whose
    // folder alone is affected, and a case that would warn if the setting were not off.
    const Case cases[] = {
        {1, "out/Démo.flv", true, true, true,
         "The file name contains non-ASCII characters which may be invalid in Flash and SCORM package.\n"},
        {1, "out/Démo.flv", true, false, true,
         "The file name contains non-ASCII characters which may be invalid in SCORM package.\n"},
        {1, "out/Démo.flv", false, true, true,
         "Some web browsers cannot embed Flash Video which has non-ANSI name or location.\n"},
        {1, "été/demo.flv", false, true, true, "Some web browsers cannot embed Flash Video stored in non-ANSI location.\n"},
        {0, "out/Démo.avi", true, false, true,
         "The file name contains non-ASCII characters which are possible invalid in SCORM package.\n"},
        {1, "out/Démo.flv", false, false, true, nullptr},
        {0, "out/Démo.avi", false, false, true, nullptr},
        {0, "été/demo.avi", true, false, true, nullptr},
        {0, "out/Démo.avi", true, false, false, nullptr},
    };
    for (const Case& c : cases) {
        KXConfig::Get()->GetConfigTable()->SetBool("export.warning_none_ansi_path", c.warnSetting);
        // Emptied before each case, so the options of the case before do not come back and an
        // object found afterwards must have been stored by this one.
        KXConfig::Get()->GetConfigTable()->SetValue(c.flash ? "export.flv.params" : "export.avi.params", "");
        m_ui->messages.clear();
        m_ui->answers = {wxNO};
        // Created directly and not through the menu, so OK stores the options but no export
        // follows.
        CKXExportVideoDialog dialog(doc->GetProject(), c.flash, m_main, wxID_ANY, "Export To Video", wxDefaultPosition,
                                    wxSize(540, 400), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled([&]() -> wxWindow* { return dialog.FindWindow(wxID_OK); }),
                    [&](kxtest::UiScript& s) {
                        // The table holds UTF-8 bytes. Reading them as char8_t makes the path
                        // decode them as UTF-8 whatever the locale is.
                        Named<wxFilePickerCtrl>(&dialog, c.flash ? "flashfile" : "videofile")
                            ->SetPath(P(m_dir / fs::path(reinterpret_cast<const char8_t*>(c.path))));
                        // Entry 0 is "No"; entry 1 stands for a package here, as the warning
                        // depends on whether there is one.
                        Named<wxChoice>(&dialog, "scorm")->SetSelection(c.scorm ? 1 : 0);
                        Named<wxCheckBox>(&dialog, "embed")->SetValue(c.embedded);
                        s.Click(dialog.FindWindow(wxID_OK));
                    });
        // After No the dialog is still open and has to be cancelled. The silent cases get no such
        // step: it would wait for a message that does not come, and the script would not finish.
        if (c.warning) {
            script.Then([&] { return !m_ui->messages.empty(); },
                        [&](kxtest::UiScript& s) { s.Click(dialog.FindWindow(wxID_CANCEL)); });
        }
        // Blocks until the dialog closes, with the script running inside its modal loop, so all
        // the steps have to be queued before this line.
        const int result = dialog.ShowModal();
        // ShowModal can return while the last step is still finishing, so the script gets up to
        // ten seconds before its dialog goes out of scope.
        EXPECT_TRUE(kxtest::YieldUntil([&] { return script.Done(); }, 10000)) << c.path;
        const wxJSONValue stored =
            doc->GetProject()->GetConfigsTable()->GetJSONValue(c.flash ? "export.flv.params" : "export.avi.params");
        if (c.warning) {
            EXPECT_EQ(result, wxID_CANCEL) << c.path;
            ASSERT_EQ(m_ui->messages.size(), 1u) << c.path;
            EXPECT_EQ(m_ui->messages[0].text, wxString::FromUTF8(c.warning) + "Do you want to continue?") << c.path;
            EXPECT_FALSE(stored.IsObject()) << "No stores nothing: " << c.path;
        } else {
            EXPECT_EQ(result, wxID_OK) << c.path;
            EXPECT_TRUE(m_ui->messages.empty()) << c.path << ": " << m_ui->messages[0].text;
            EXPECT_TRUE(stored.IsObject()) << c.path;
        }
        doc->GetProject()->GetConfigsTable()->SetValue(c.flash ? "export.flv.params" : "export.avi.params", "");
    }
}
