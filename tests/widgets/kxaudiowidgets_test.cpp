// The level bar's drawing and smoothing, the volume popups over a mixer, and the
// calibration dialog with its auto-gain meter.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include "widgets/kxaudiocalibrationdlg.h"
#include "widgets/kxaudiowidgets.h"
#include "media/kxavptr.h"
#include "media/kxdevicemanager.h"
#include "media/kxmedia.h"
#include "platform/mixer/kxmixer.h"

namespace {

// Stands in for a sound card's mixer, which this machine does not have.
class MemoryMixer : public KXMixerControl
{
public:
    float GetOutputVolume() override { return output; }
    bool SetOutputVolume(float v) override
    {
        output = v;
        return true;
    }
    float GetInputVolume() override { return input; }
    bool SetInputVolume(float v) override
    {
        input = v;
        return true;
    }
    int GetInputSourceCount() override { return 0; }
    std::string GetInputSourceName(int) override { return {}; }
    int GetInputSourceKind(int) override { return 0; }
    int SelectInputSource(int, bool, bool* changed) override
    {
        if (changed)
            *changed = false;
        return 0;
    }

    float output = 1.0f;
    float input = 1.0f;
};

// Media started for the mixers; each test attaches the mixers it needs and detaches them.
class AudioWidgetsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { KXMedia_Initialize(); }
    static void TearDownTestSuite() { KXMedia_UnInitialize(); }

    void TearDown() override
    {
        KXAudioMixer::Get(true)->SetControl(nullptr);
        KXAudioMixer::Get(false)->SetControl(nullptr);
        wxTheApp->ProcessPendingEvents();
    }

    // Attaches a memory mixer to the input (or output) side; owned by the mixer.
    MemoryMixer* Attach(bool input, float volume)
    {
        auto control = std::make_unique<MemoryMixer>();
        control->input = control->output = volume;
        MemoryMixer* raw = control.get();
        KXAudioMixer::Get(input)->SetControl(std::move(control));
        return raw;
    }
};

// Stereo 16-bit frame whose samples alternate +value/-value: rms = value.
kxav::FramePtr SquareFrame(int samples, int16_t value, int rate = 44100)
{
    kxav::FramePtr frame = kxav::MakeFrame();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = rate;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, 2);
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    auto* v = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < samples * 2; ++i)
        v[i] = (i / 2) % 2 ? value : static_cast<int16_t>(-value);
    return frame;
}

enum Cell
{
    Grey,
    Green,
    Yellow,
    Red,
    Other
};

Cell Classify(const wxImage& image, int x, int y)
{
    const wxColour c(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    auto same = [&c](const wxColour& o) { return c.Red() == o.Red() && c.Green() == o.Green() && c.Blue() == o.Blue(); };
    if (same(wxGREY_BRUSH->GetColour()))
        return Grey;
    if (same(wxGREEN_BRUSH->GetColour()))
        return Green;
    if (same(wxYELLOW_BRUSH->GetColour()))
        return Yellow;
    if (same(wxRED_BRUSH->GetColour()))
        return Red;
    return Other;
}

// The colour of each 5-pixel cell along the bar, read in the middle of the cell.
std::vector<Cell> Cells(const wxSize& size, int level)
{
    wxBitmap bitmap(size.GetWidth(), size.GetHeight());
    {
        wxMemoryDC dc(bitmap);
        CKXAudioInputIndicator::DrawBar(dc, size, level);
    }
    const wxImage image = bitmap.ConvertToImage();
    std::vector<Cell> cells;
    const bool horizontal = size.GetWidth() > size.GetHeight();
    const int total = (horizontal ? size.GetWidth() : size.GetHeight()) / 5;
    for (int i = 0; i < total; ++i) {
        if (horizontal)
            cells.push_back(Classify(image, 1 + 5 * i + 2, size.GetHeight() / 2));
        else
            cells.push_back(Classify(image, size.GetWidth() / 2, size.GetHeight() - 6 - 5 * i + 2));
    }
    return cells;
}

std::vector<Cell> Expect(int green, int yellow, int red, int total)
{
    std::vector<Cell> cells;
    cells.insert(cells.end(), green, Green);
    cells.insert(cells.end(), yellow, Yellow);
    cells.insert(cells.end(), red, Red);
    cells.insert(cells.end(), total - green - yellow - red, Grey);
    return cells;
}

} // namespace

TEST(AudioInputIndicator, BarCellsFollowTheDecibelScale)
{
    struct Case
    {
        int level;
        wxSize size;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {32767, wxSize(100, 6), Expect(14, 4, 2, 20)}, // full scale: 0 dB
        {3277, wxSize(100, 6), Expect(13, 0, 0, 20)},  // -20 dB
        {0, wxSize(100, 6), Expect(0, 0, 0, 20)},      // silence: plain grey
        {32767, wxSize(6, 100), Expect(14, 4, 2, 20)}, // vertical: grows from the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cells(c.size, c.level), c.cells) << c.level << " " << c.size.GetWidth();
}

TEST(AudioInputIndicator, TooltipReadsDecibelsAlongTheBar)
{
    EXPECT_EQ(CKXAudioInputIndicator::LevelTextAt(wxSize(100, 6), wxPoint(0, 3)), "-60.00dB");
    EXPECT_EQ(CKXAudioInputIndicator::LevelTextAt(wxSize(100, 6), wxPoint(99, 3)), "0.00dB");
    EXPECT_EQ(CKXAudioInputIndicator::LevelTextAt(wxSize(6, 100), wxPoint(3, 99)), "-60.00dB");
    EXPECT_EQ(CKXAudioInputIndicator::LevelTextAt(wxSize(6, 100), wxPoint(3, 0)), "0.00dB");
}

TEST(AudioInputIndicator, FramesReachTheLevelThroughQueuedReadingsAndAreSmoothed)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "meter");
    auto* meter = new CKXAudioInputIndicator(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 6));
    // Five frames of 1024 (10240 samples) make one reading of rms 10000; the old level 0
    // keeps 0.95^10 of the weight.
    auto tone = SquareFrame(1024, 10000);
    for (int i = 0; i < 4; ++i)
        meter->OnAudioFrame(tone.get());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(meter->GetLevel(), 0);
    meter->OnAudioFrame(tone.get());
    wxTheApp->ProcessPendingEvents();
    const float k = std::pow(0.95f, 10.0f);
    EXPECT_EQ(meter->GetLevel(), static_cast<int>(std::trunc((1.0f - k) * 10000.0f)));
    // The end of a recording repaints but keeps the level.
    const int before = meter->GetLevel();
    meter->OnAudioEnd();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(meter->GetLevel(), before);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

TEST(VolumeSlider, ValueIsHeldToTheRangeAndMuteRemembersTheLastLevel)
{
    auto* slider = new CKXVolumeSlider(nullptr, 500, 100);
    EXPECT_FALSE(slider->IsShown());
    slider->SetValue(600);
    EXPECT_EQ(slider->GetSlider()->GetValue(), 500);
    EXPECT_EQ(slider->GetValueLabel()->GetLabel(), "500");
    EXPECT_EQ(slider->GetValue(), 500);

    slider->SetValue(0);
    EXPECT_EQ(slider->GetValue(), 0);
    slider->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(slider->GetMute()->IsChecked());
    // Clearing "Mute" after a zero comes back at 100.
    slider->GetMute()->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, slider->GetMute()->GetId());
    click.SetEventObject(slider->GetMute());
    slider->GetMute()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_EQ(slider->GetValueLabel()->GetLabel(), "100");
    slider->Destroy();
    wxTheApp->ProcessIdle();
}

TEST(VolumeSlider, ReportsItsValueOnceWhenTheFocusLeaves)
{
    auto* other = new wxFrame(nullptr, wxID_ANY, "elsewhere");
    auto* slider = new CKXVolumeSlider(other, 500, 250, 4711);
    int reports = 0;
    int reported = -1;
    slider->Bind(kxEVT_AUDIO_VOLUME_CHANGED, [&](CKXAudioVolumeChangedEvent& e) {
        ++reports;
        reported = e.GetVolume();
        EXPECT_EQ(e.GetId(), 4711);
    });
    slider->Show();
    auto loseFocus = [&](wxWindow* from, wxWindow* to) {
        wxFocusEvent event(wxEVT_KILL_FOCUS, from->GetId());
        event.SetWindow(to);
        event.SetEventObject(from);
        from->GetEventHandler()->ProcessEvent(event);
        wxTheApp->ProcessPendingEvents();
    };
    loseFocus(slider->GetSlider(), slider->GetMute()); // inside the popup: stays
    EXPECT_TRUE(slider->IsShown());
    EXPECT_EQ(reports, 0);
    loseFocus(slider->GetSlider(), other);
    EXPECT_FALSE(slider->IsShown());
    loseFocus(slider, other); // already hidden: no second report
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, 250);
    other->Destroy();
    wxTheApp->ProcessIdle();
}

TEST_F(AudioWidgetsTest, MixerPopupsFollowAndSetTheVolume)
{
    // Without a card the popups are disabled from the start.
    {
        auto* off = new CKXInputVolumeSlider(nullptr);
        EXPECT_FALSE(off->GetSlider()->IsEnabled());
        EXPECT_FALSE(off->GetMute()->IsEnabled());
        off->Destroy();
    }
    MemoryMixer* mixer = Attach(false, 0.7f);
    auto* popup = new CKXOutputVolumeSlider(nullptr);
    EXPECT_TRUE(popup->GetSlider()->IsEnabled());
    popup->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(popup->GetSlider()->GetValue(), 70);

    // The slider at 0 sets the volume to 0 and checks "Mute" at the next update.
    popup->GetSlider()->SetValue(0);
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, popup->GetSlider()->GetId(), 0);
    scroll.SetEventObject(popup->GetSlider());
    popup->GetSlider()->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ(mixer->output, 0.0f);
    popup->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(popup->GetMute()->IsChecked());
    // Clearing "Mute" brings back the volume remembered before the last mute (0.7 from
    // the start), not the 0.
    popup->GetMute()->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, popup->GetMute()->GetId());
    click.SetEventObject(popup->GetMute());
    popup->GetMute()->GetEventHandler()->ProcessEvent(click);
    EXPECT_FLOAT_EQ(mixer->output, 0.7f);

    // A change made elsewhere shows at the next update.
    mixer->output = 0.25f;
    popup->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(popup->GetSlider()->GetValue(), 25);
    EXPECT_FALSE(popup->GetMute()->IsChecked());
    popup->Destroy();
    wxTheApp->ProcessIdle();
}

TEST_F(AudioWidgetsTest, CalibrationLowersALoudInputOnly)
{
    MemoryMixer* mixer = Attach(true, 0.8f);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "calibration");
    auto* meter = new CKXAudioVolumeCalibrator(frame);
    EXPECT_TRUE(meter->GetAutoGain());

    auto quiet = SquareFrame(1024, 12000);
    meter->OnAudioFrame(quiet.get());
    EXPECT_FLOAT_EQ(mixer->input, 0.8f); // never raised

    auto loud = SquareFrame(1024, 24000);
    meter->OnAudioFrame(loud.get());
    EXPECT_NEAR(mixer->input, 0.8 * 16383 / 24000, 0.001); // about 0.546

    meter->SetAutoGain(false);
    mixer->input = 0.8f;
    meter->OnAudioFrame(loud.get());
    EXPECT_FLOAT_EQ(mixer->input, 0.8f);
    EXPECT_FLOAT_EQ(CKXAudioVolumeCalibrator::ProposeVolume(0.8f, 24000), 0.8f * 16383.0f / 24000.0f);
    EXPECT_FLOAT_EQ(CKXAudioVolumeCalibrator::ProposeVolume(0.8f, 16383), 0.8f);
    wxTheApp->ProcessPendingEvents();
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

TEST_F(AudioWidgetsTest, CalibrationDialogCancelPutsTheOpeningVolumeBack)
{
    MemoryMixer* mixer = Attach(true, 0.6f);
    auto* dialog = new CKXAudioInputCalibrationDialog(nullptr, wxID_ANY, "Calibrate Audio Input");
    EXPECT_FLOAT_EQ(dialog->GetOpeningVolume(), 0.6f);
    EXPECT_EQ(dialog->GetStatusText(), "Status: Not Calibrating");
    EXPECT_TRUE(dialog->GetTestFile().EndsWith(".mp3"));
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(dialog->GetVolumeSlider()->IsEnabled());
    EXPECT_EQ(dialog->GetVolumeSlider()->GetValue(), 60);
    EXPECT_FALSE(dialog->GetPlayButton()->IsEnabled()); // no test recording yet

    dialog->GetVolumeSlider()->SetValue(90);
    wxScrollEvent scroll(wxEVT_SCROLL_CHANGED, dialog->GetVolumeSlider()->GetId(), 90);
    scroll.SetEventObject(dialog->GetVolumeSlider());
    dialog->GetVolumeSlider()->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_FLOAT_EQ(mixer->input, 0.9f);

    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    dialog->OnCancel(cancel);
    EXPECT_FLOAT_EQ(mixer->input, 0.6f);
    dialog->Destroy();
    wxTheApp->ProcessIdle();
}

TEST_F(AudioWidgetsTest, AutoCalibrateTogglesAndWithoutAMixerTheSliderRestsAt100)
{
    wxLogNull quiet; // the recorder's "no device" line would open a message box
    auto* dialog = new CKXAudioInputCalibrationDialog(nullptr, wxID_ANY, "Calibrate Audio Input");
    EXPECT_FLOAT_EQ(dialog->GetOpeningVolume(), 1.0f);
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(dialog->GetVolumeSlider()->IsEnabled());
    EXPECT_EQ(dialog->GetVolumeSlider()->GetValue(), 100);

    wxCommandEvent press(wxEVT_BUTTON, dialog->GetAutoCalibrateButton()->GetId());
    dialog->OnAutoCalibrate(press); // no device here: calibration runs with a silent meter
    EXPECT_EQ(dialog->GetMode(), CKXAudioInputCalibrationDialog::kCalibrating);
    EXPECT_EQ(dialog->GetStatusText(), "Status: Checking Input Level");
    EXPECT_EQ(dialog->GetAutoCalibrateButton()->GetLabel(), "Stop Calibration");
    EXPECT_FALSE(dialog->HasTest());
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(dialog->GetRecordButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetPlayButton()->IsEnabled());

    dialog->OnAutoCalibrate(press);
    EXPECT_EQ(dialog->GetMode(), CKXAudioInputCalibrationDialog::kIdle);
    EXPECT_EQ(dialog->GetStatusText(), "Status: Not Calibrating");
    EXPECT_EQ(dialog->GetAutoCalibrateButton()->GetLabel(), "Auto Calibrate");
    dialog->Destroy();
    wxTheApp->ProcessIdle();
}
