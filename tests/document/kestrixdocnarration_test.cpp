// Narration recorded in real time from an ALSA capture device the test defines (a sine fed
// through a FIFO) into a real project file: the recording becomes an audio resource, cut to
// the playhead's span when the recorder ran longer, and an audio object on the slide.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "media/kxmedia.h"
#include "media/kxmediautils.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcestable.h"
#include "core/kxconfigstable.h"
#include "tests/document/doctestutil.h"
#include "tests/media/alsatestdevice.h"
#include "tests/support/wxtestenv.h"

using namespace kxtest;

namespace {

mediatest::AlsaTestDevices* g_narrationDevices = nullptr;

class NarrationAudioEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_narrationDevices = new mediatest::AlsaTestDevices(440.0, 12000);
        setenv("ALSA_CONFIG_PATH", g_narrationDevices->ConfigPath().c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        ASSERT_TRUE(KXMedia_Initialize());
    }
    void TearDown() override
    {
        KXMedia_UnInitialize();
        delete g_narrationDevices;
        g_narrationDevices = nullptr;
    }
};

[[maybe_unused]] const auto* const g_narrationWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);
[[maybe_unused]] const auto* const g_narrationAudio =
    ::testing::AddGlobalTestEnvironment(new NarrationAudioEnvironment);

class DocumentNarration : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_doc = NewDocument();
        ASSERT_TRUE(m_doc->OnOpenDocument(P(MakeProject("narration.lwproj", "AB"))));
        m_project = m_doc->GetProject();
        m_slide = m_project->GetCurrentSlide();
        ASSERT_NE(m_slide, nullptr);
        m_slide->SetStoredDuration(8000);
        m_slide->SetCachedDuration(-1);
        // The real clock, held by the test where the playhead stops, before the recorder does:
        // a clock set back but still running could move on by a millisecond before the stop
        // reads it.
        m_doc->SetPlaybackClock([this] {
            const uint64_t stopAt = m_stopAt;
            return stopAt ? stopAt : kxGetTimeMs();
        });
    }
    void TearDown() override
    {
        m_doc.reset();
        DocumentTest::TearDown();
    }

    // Records for recordMs of real time after the start clock, the playhead stopping at
    // spanMs; imports through Stop Preview.
    void Record(int recordMs, int spanMs)
    {
        m_stopAt = 0;
        m_doc->StartNarrationRecording();
        ASSERT_EQ(m_doc->GetNarrationState(), kxNARRATION_PLAYING);
        ASSERT_TRUE(m_doc->IsRecordingAudio());
        const uint64_t start = m_doc->GetTimelineMarks().playbackStartTick;
        while (kxGetTimeMs() < start + recordMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_stopAt = start + spanMs;
        m_doc->StopPreview();
    }

    CKXResourceItemInfo* FindItem(const wxString& name) const
    {
        for (const auto& [id, item] : m_project->GetResourcesTable()->GetItems())
            if (item->GetName() == name)
                return item.get();
        return nullptr;
    }
    std::vector<CKXControl*> AudioObjects() const
    {
        std::vector<CKXControl*> found;
        for (CKXControl* object : m_slide->GetControls())
            if (object->GetKind() == kxCONTROL_AUDIO)
                found.push_back(object);
        return found;
    }

    std::unique_ptr<CKestrixDoc> m_doc;
    CKXProject* m_project = nullptr;
    CKXSlide* m_slide = nullptr;
    std::atomic<uint64_t> m_stopAt{0};
};

TEST_F(DocumentNarration, LongerRecordingIsCutToTheSpanAndInsertedAsOneCommand)
{
    Record(3000, 2000);
    EXPECT_TRUE(m_ui->messages.empty()) << (m_ui->messages.empty() ? "" : m_ui->messages[0].text);

    CKXResourceItemInfo* whole = FindItem("Recording_001");
    CKXResourceItemInfo* span = FindItem("Recording_001.1");
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(span, nullptr);
    EXPECT_GT(whole->GetDuration(), 2800);
    EXPECT_EQ(span->GetDuration(), 2000);
    ASSERT_NE(span->GetLogicalMediaData(), nullptr);
    EXPECT_EQ(span->GetLogicalMediaData()->GetDuration(), 2000);
    EXPECT_EQ(m_project->GetConfigsTable()->GetLong("audio.record.index", 0), 1);

    const std::vector<CKXControl*> objects = AudioObjects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetResource(), span);
    EXPECT_EQ(objects[0]->GetStartTime(), 0);
    // The import holds the user in a busy window of its own, not in the status bar.
    EXPECT_EQ(m_ui->busy, (std::vector<wxString>{"Importing media..."}));
    EXPECT_FALSE(m_ui->busyShown) << "the busy window stayed after the import";
    EXPECT_EQ(std::ranges::count(m_ui->progress, wxString("Importing media...")), 0);
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Record Narration");
    // The playhead stays where the recording stopped.
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_ARMED);
    EXPECT_EQ(m_doc->GetTimelineMark(), 2000);

    // The next recording starts at the playhead and counts on.
    Record(700, 500);
    EXPECT_NE(FindItem("Recording_002"), nullptr);
    EXPECT_EQ(m_project->GetConfigsTable()->GetLong("audio.record.index", 0), 2);
    ASSERT_EQ(AudioObjects().size(), 2u);
    EXPECT_EQ(AudioObjects()[1]->GetStartTime(), 2000);

    // Undo takes the object away again.
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(AudioObjects().size(), 1u);
}

TEST_F(DocumentNarration, RecordingStoppedBeforeItBeganImportsNothing)
{
    // The start waits out its second on the real clock; the playhead's clock stays held at a
    // moment before the start clock, so the stop falls before the recording began.
    m_stopAt = kxGetTimeMs();
    m_doc->StartNarrationRecording();
    ASSERT_EQ(m_doc->GetNarrationState(), kxNARRATION_PLAYING);
    m_doc->StopPreview();
    EXPECT_TRUE(AudioObjects().empty());
    EXPECT_EQ(m_project->GetConfigsTable()->GetLong("audio.record.index", 0), 0);
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_ARMED);
    EXPECT_EQ(m_doc->GetTimelineMark(), 0);
    // The recorder is free again.
    Record(400, 300);
    EXPECT_NE(FindItem("Recording_001"), nullptr);
}

TEST_F(DocumentNarration, AnEditDuringTheRecordingDropsIt)
{
    m_doc->StartNarrationRecording();
    const uint64_t start = m_doc->GetTimelineMarks().playbackStartTick;
    while (kxGetTimeMs() < start + 500)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto edit = std::make_unique<KXCommand>(m_doc.get(), true, "Edit", nullptr);
    m_doc->SubmitCommand(std::move(edit));
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_ARMED);
    EXPECT_TRUE(AudioObjects().empty());
    EXPECT_EQ(FindItem("Recording_001"), nullptr);
    EXPECT_TRUE(m_ui->messages.empty());
}

} // namespace
