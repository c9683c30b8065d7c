// Narration recorded in a project window from an ALSA capture device the test defines (a sine
// fed in real time), started with the timeline's Record tool: while it records, the tool is
// disabled and the level meter beside it shows and moves with what the recorder hears.
#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/aui/auibar.h>

#include "media/kxmedia.h"
#include "timeline/kxtimelinewindow.h"
#include "widgets/kxaudiowidgets.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/media/alsatestdevice.h"

namespace {

template <class T>
T* FindBelow(wxWindow* top, const std::function<bool(T*)>& wanted)
{
    std::vector<wxWindow*> todo{top};
    while (!todo.empty()) {
        wxWindow* window = todo.back();
        todo.pop_back();
        if (auto* found = dynamic_cast<T*>(window); found && wanted(found))
            return found;
        for (wxWindow* child : window->GetChildren())
            todo.push_back(child);
    }
    return nullptr;
}

class NarrationMeter : public kxtest::ShownProjectWindowTest
{
protected:
    void SetUp() override
    {
        // The devices are named before the sound library starts.
        m_devices = std::make_unique<mediatest::AlsaTestDevices>(440.0, 12000);
        setenv("ALSA_CONFIG_PATH", m_devices->ConfigPath().c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        ASSERT_TRUE(KXMedia_Initialize());
        ShownProjectWindowTest::SetUp();
    }
    void TearDown() override
    {
        ShownProjectWindowTest::TearDown();
        KXMedia_UnInitialize();
        m_devices.reset();
    }

    std::unique_ptr<mediatest::AlsaTestDevices> m_devices;
};

} // namespace

TEST_F(NarrationMeter, TheTimelinesMeterShowsTheLevelOfTheNarrationBeingRecorded)
{
    CKestrixDoc* doc = Open(MakeProject("narration.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    // Long enough for the meter to be watched before the play head reaches the slide's end.
    CKXSlide* slide = doc->GetProject()->GetCurrentSlide();
    slide->SetStoredDuration(30000);
    slide->SetCachedDuration(-1);
    wxWindow* timeline = FrameOf(doc)->GetTimeLineWindow();
    auto* bar = FindBelow<wxAuiToolBar>(timeline, [](wxAuiToolBar* tools) { return tools->FindTool(19437); });
    auto* meter = FindBelow<CKXAudioInputIndicator>(timeline, [](CKXAudioInputIndicator*) { return true; });
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(meter, nullptr);

    // The Record tool itself, left of its arrow.
    ASSERT_TRUE(kxtest::PointInto(bar, [bar] {
        const wxRect tool = bar->GetToolRect(19437);
        return bar->ClientToScreen(wxPoint(tool.x + 4, tool.y + tool.height / 2));
    }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return doc->IsRecordingAudio() && meter->IsShown(); }, 30000))
        << "recording: " << doc->IsRecordingAudio() << ", messages: " << m_ui->messages.size();
    EXPECT_FALSE(bar->GetToolEnabled(19437)) << "Record stays enabled while it records";
    EXPECT_TRUE(kxtest::YieldUntil([&] { return meter->GetLevel() > 0; }, 20000))
        << "the meter stayed dark while the narration recorded";
    Command(19363);
    EXPECT_FALSE(doc->IsRecordingAudio());
    EXPECT_TRUE(m_ui->messages.empty()) << m_ui->messages.front().text;
}
