// Speech made from an object's text with the real espeak-ng engine, converted by the media
// engine and stored in a real project file: naming, the hints that link it to the object,
// replacing the earlier speech, the length question and cancelling.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/log.h>

#include "document/kxspeech.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/document/doctestutil.h"
#include "tests/media/mediatestutil.h"

using namespace kxtest;

namespace {

// Drives real speech conversions on a project opened for each test, then reads the results back
// from the slide's controls, the resource table and the command history. Answers to the length
// question, a cancel step or a format question are scripted in m_ui before the call that will need
// them. The first fixture works on one short note, and the derived one adds measuring of stored
// and freshly spoken audio for closed captions. Several tests end with one Undo, which must
// restore the earlier resource together with its link.
const wxString kText33 = "Welcome to the chart tutorial ok!";

class DocumentSpeech : public DocumentTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since NewDocument and MakeProject come from it.
        DocumentTest::SetUp();
        m_doc = NewDocument();
        ASSERT_TRUE(m_doc->OnOpenDocument(P(MakeProject("speech.lwproj", "AB"))));
        m_project = m_doc->GetProject();
        m_slide = m_project->GetCurrentSlide();
        auto note = std::make_unique<CKXNote>();
        note->SetRect(wxRect(100, 60, 200, 50));
        note->SetStartTime(1500);
        // 300 ms is shorter than the speech the tests produce, so a conversion raises the length
        // question.
        note->SetDuration(300);
        // The raw pointer is taken before release() hands the note to the slide; the fixture never
        // deletes it.
        m_note = note.get();
        ASSERT_GE(m_slide->AddTopLevelControl(note.release(), -1), 0);
        m_settings.voiceName = "";
        m_settings.speed = 60;
    }
    void TearDown() override
    {
        // The document goes before the base fixture is torn down. From here m_project, m_slide and
        // m_note dangle.
        m_doc.reset();
        DocumentTest::TearDown();
    }

    // The result is a snapshot in the slide's own order, so it has to be fetched again after each
    // conversion or undo.
    std::vector<CKXControl*> AudioObjects() const
    {
        std::vector<CKXControl*> found;
        for (CKXControl* object : m_slide->GetControls())
            if (object->GetKind() == kxCONTROL_AUDIO)
                found.push_back(object);
        return found;
    }
    // Compares addresses only and never reads through item, so a resource that has left the table
    // gives false, just like one still held but marked deleted.
    bool Live(const CKXResourceItemInfo* item) const
    {
        for (const auto& [id, held] : m_project->GetResourcesTable()->GetItems())
            if (held.get() == item)
                return !held->IsDeleted();
        return false;
    }

    std::unique_ptr<CKestrixDoc> m_doc;
    CKXProject* m_project = nullptr;
    CKXSlide* m_slide = nullptr;
    CKXNote* m_note = nullptr;
    KXTTSSettings m_settings;
};

TEST_F(DocumentSpeech, AudioObjectIsNamedLinkedAndReplacedByARerun)
{
    // No leaves the note's length alone; the Yes path is covered by the attached speech test.
    m_ui->checkAnswers = {wxID_NO};
    ASSERT_TRUE(m_doc->ConvertObjectTextToAudio(m_note, false, m_settings, kText33));
    std::vector<CKXControl*> audio = AudioObjects();
    ASSERT_EQ(audio.size(), 1u);
    CKXResourceItemInfo* first = audio[0]->GetResource();
    ASSERT_NE(first, nullptr);
    // The text has 33 characters, one more than a name may hold: 29 of them plus three dots make
    // 32.
    EXPECT_EQ(first->GetName(), kText33.Left(29) + "...");
    EXPECT_EQ(first->GetType(), kxRESOURCE_AUDIO);
    EXPECT_EQ(first->GetSubType(), kxRESOURCE_SPEECH);
    EXPECT_EQ(first->GetFormat(), "ogg");
    EXPECT_GT(first->GetDuration(), 800);
    // The link is by the note's id, which is how a rerun can find the speech it has to replace.
    EXPECT_TRUE(first->IsTTSLinkedTo(m_note->GetId()));
    const wxJSONValue& data = first->GetHint()["tts_data"];
    EXPECT_EQ(data["text"].AsString(), kText33);
    // The spoken settings are stored beside the text; only speed has its value checked, against
    // the fixture's 60.
    for (const char* key : {"voice", "volume", "speed", "pitch"})
        EXPECT_TRUE(data.HasMember(key)) << key;
    EXPECT_EQ(data["speed"].AsInt(), 60);
    EXPECT_EQ(audio[0]->GetStartTime(), 1500);
    // The audio object sits 4 pixels right of the note with the tops aligned: 100 + 200 + 4 = 304.
    EXPECT_EQ(audio[0]->GetRect().x, 100 + 200 + 4);
    EXPECT_EQ(audio[0]->GetRect().y, 60);
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Text to Audio");
    ASSERT_EQ(m_ui->questions.size(), 1u); // longer than the note's 300 ms
    EXPECT_EQ(m_note->GetDuration(kxDURATION_STORED), 300); // answered No

    ASSERT_TRUE(m_doc->ConvertObjectTextToAudio(m_note, false, m_settings, "Second take."));
    audio = AudioObjects();
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_NE(audio[0]->GetResource(), first);
    EXPECT_EQ(audio[0]->GetResource()->GetName(), "Second take.");
    // The replaced resource must no longer count as live, otherwise each rerun would leave unused
    // sound in the project.
    EXPECT_FALSE(Live(first));

    // A single Undo has to bring back both the old object and its resource, so the replacement
    // must be one command.
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    audio = AudioObjects();
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0]->GetResource(), first);
    EXPECT_TRUE(Live(first));
}

TEST_F(DocumentSpeech, AttachedSpeechReplacesItsOwnAndExtendsWhenAsked)
{
    // Dropping the last character gives 32, the longest text that is used as a name unchanged.
    const wxString text32 = kText33.Left(32);
    m_ui->checkAnswers = {wxID_YES};
    m_ui->tickCheckBox = true;
    ASSERT_TRUE(m_doc->ConvertObjectTextToAudio(m_note, true, m_settings, text32));
    CKXResourceItemInfo* first = m_note->GetResource();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), text32);
    // With the attached flag the sound belongs to the note itself, so no separate audio object may
    // appear.
    EXPECT_TRUE(AudioObjects().empty());
    EXPECT_EQ(m_note->GetDuration(kxDURATION_STORED), first->GetDuration());

    // "Always" was ticked with Yes: the next run extends without asking.
    m_note->SetDuration(200);
    ASSERT_TRUE(m_doc->ConvertObjectTextToAudio(m_note, true, m_settings, "Another one"));
    // The count is still 1 from the first run, which shows that the ticked answer was remembered.
    EXPECT_EQ(m_ui->questions.size(), 1u);
    CKXResourceItemInfo* second = m_note->GetResource();
    ASSERT_NE(second, first);
    EXPECT_FALSE(Live(first));
    EXPECT_EQ(m_note->GetDuration(kxDURATION_STORED), second->GetDuration());

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(m_note->GetResource(), first);
    EXPECT_TRUE(Live(first));
}

TEST_F(DocumentSpeech, GroupMembersAndBlankTextsRefuseSpeechAndCancelChangesNothing)
{
    // The group is never added to the slide; having a parent is enough to make the note a member.
    auto group = std::make_unique<CKXNote>();
    m_note->SetParent(group.get());
    EXPECT_FALSE(m_doc->ConvertObjectTextToAudio(m_note, true, m_settings, "Grouped"));
    // The parent is cleared because the cancel check below needs a note that would otherwise be
    // accepted.
    m_note->SetParent(nullptr);
    // No words: an audio object would lose its sound to a clip of silence.
    auto sound = std::make_unique<CKXControlAudio>(m_project);
    for (const bool attached : {true, false})
        for (const wxString blank : {"", " \n\t "})
            EXPECT_FALSE(m_doc->ConvertObjectTextToAudio(sound.get(), attached, m_settings, blank));
    // Refusal comes before any progress step is shown, for the grouped note as well as the blank
    // texts.
    EXPECT_TRUE(m_ui->steps.empty());

    m_ui->cancelAtStep = 2; // while speaking
    // Counted before the run, so a resource left behind by the cancelled speech would show as a
    // difference.
    const size_t items = m_project->GetResourcesTable()->GetItems().size();
    EXPECT_FALSE(m_doc->ConvertObjectTextToAudio(m_note, false, m_settings, kText33));
    EXPECT_TRUE(AudioObjects().empty());
    EXPECT_EQ(m_project->GetResourcesTable()->GetItems().size(), items);
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCommands().GetCount(), 0u);
}

TEST(SpeechNames, LongTextsAreShortenedWithAnEllipsis)
{
    // The boundary from both sides: 32 characters stay whole, 33 become 29 plus the dots.
    EXPECT_EQ(kxSpeechResourceName(wxString(32, 'a')), wxString(32, 'a'));
    EXPECT_EQ(kxSpeechResourceName(wxString(33, 'a')), wxString(29, 'a') + "...");
    EXPECT_EQ(kxSpeechResourceName(""), "");
}

} // namespace

namespace {

// The records logged meanwhile, with the source and method they name.
class SourceLog : public wxLog
{
public:
    // SetActiveTarget returns the target it replaces, which the destructor puts back, so capturing
    // lasts exactly as long as the object's scope.
    SourceLog() : m_old(wxLog::SetActiveTarget(this)) {}
    ~SourceLog() override { wxLog::SetActiveTarget(m_old); }
    struct Record
    {
        wxLogLevel level;
        wxString text;
        wxString source;
        wxString method;
    };
    std::vector<Record> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        // Source and method are copied into strings, so they can be read after the logging call
        // returns. Nothing is passed on to the old target.
        records.push_back({level, msg, info.filename, info.func});
    }

private:
    wxLog* m_old;
};

class CaptionSpeech : public DocumentSpeech
{
protected:
    static double ProbeMs(const wxString& path)
    {
        // The probe reports seconds as text, so "0.7" becomes 700.0. A file without a duration
        // gives -1, which no real length can match.
        auto format = mediatest::ProbeFormat(path.utf8_string());
        return format.count("duration") ? std::atof(format["duration"].c_str()) * 1000.0 : -1.0;
    }
    // ffprobe's length of a stored resource.
    double StoredMs(CKXResourceItemInfo* item)
    {
        CKXResourceFile file = m_project->GetResourcesTable()->GetResourceFile(item);
        return ProbeMs(file.GetFileName());
    }
    // The same words spoken alone at the nodes' own speed, as ffprobe measures them.
    double SpokenMs(const wxString& text)
    {
        // The text doubles as the file name, so callers must pass words that are valid in one.
        const wxString wav = (m_dir / (text.utf8_string() + ".wav")).string();
        // Works on a copy, so the speed set here does not leak into the conversion under test.
        KXTTSSettings settings = m_settings;
        // A default node's speed is used because AddNode is given none, which makes both
        // recordings comparable.
        settings.speed = CKXCaptionNode().speed;
        settings.target = &KXTextToSpeech::Instance();
        settings.ApplySettings();
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(kxSpeakToWav(settings, text, wav, [] { return true; }), kxSPEECH_DONE);
        return ProbeMs(wav);
    }
    CKXControl* CaptionAudio() const
    {
        // Other audio objects are passed over by subtype. With several matches the last one wins,
        // and with none the result is null.
        CKXControl* found = nullptr;
        for (CKXControl* audio : AudioObjects())
            if (audio->GetResource() && audio->GetResource()->GetSubType() == kxRESOURCE_CAPTION_SPEECH)
                found = audio;
        return found;
    }
};

TEST_F(CaptionSpeech, GapsBecomeSilenceBetweenTheSpokenNodes)
{
    CKXClosedCaption* captions = m_slide->GetClosedCaption();
    // The second argument is the gap before the node and the third its duration. The first gap,
    // 2000, becomes the audio's start time instead of leading silence.
    captions->AddNode("A", 2000, 700, -1);
    captions->AddNode("", 500, 400, -1);
    captions->AddNode("B", 300, 900, -1);
    m_doc->ConvertCaptionsToAudio({m_slide}, false, m_settings);

    CKXControl* audio = CaptionAudio();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetStartTime(), 2000);
    CKXResourceItemInfo* item = audio->GetResource();
    EXPECT_EQ(item->GetName(), "A");
    // Caption speech belongs to no object, so its link carries -1 in place of an object id.
    EXPECT_TRUE(item->IsTTSLinkedTo(-1));
    // Both gaps around the empty node count, 500 + 300 = 800 ms of silence, while its own 400 ms
    // does not. The 2000 is left out because it lies before the audio starts.
    const double expected = SpokenMs("A") + 500 + 300 + SpokenMs("B");
    EXPECT_NEAR(StoredMs(item), expected, 50.0);
    EXPECT_NEAR(double(item->GetDuration()), expected, 50.0);
    // The spoken lengths went into the stored nodes, the empty node got 0, and the slide's
    // own captions kept theirs (not asked to extend).
    const wxJSONValue& nodes = item->GetHint()["tts_data"];
    ASSERT_EQ(nodes.Size(), 3);
    EXPECT_EQ(nodes[1]["duration"].AsInt(), 0);
    EXPECT_NEAR(nodes[0]["duration"].AsInt(), SpokenMs("A"), 50.0);
    EXPECT_EQ(captions->GetNodeDuration(0), 700);
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Convert Closed Captions To Audio");

    // A rerun with extend replaces the audio and releases the first resource.
    m_doc->ConvertCaptionsToAudio({m_slide}, true, m_settings);
    ASSERT_EQ(AudioObjects().size(), 1u);
    EXPECT_NE(CaptionAudio()->GetResource(), item);
    EXPECT_FALSE(Live(item));
    // Extending writes the spoken lengths into the slide's captions too: the empty node drops from
    // 400 to 0.
    EXPECT_EQ(captions->GetNodeDuration(1), 0);
    EXPECT_NEAR(captions->GetNodeDuration(2), SpokenMs("B"), 50.0);
    // One Undo reverts the audio and the caption lengths together, so the first node is back at
    // 700.
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(CaptionAudio()->GetResource(), item);
    EXPECT_EQ(captions->GetNodeDuration(0), 700);
}

TEST_F(CaptionSpeech, SlidesWithoutCaptionsChangeNothingAndAFailedSlideKeepsItsAudio)
{
    // Relies on the project having at least two slides; this one gets no captions.
    CKXSlide* second = *std::next(m_project->GetSlideList().begin());
    m_doc->ConvertCaptionsToAudio({second}, true, m_settings);
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCommands().GetCount(), 0u);
    EXPECT_TRUE(m_ui->messages.empty());

    m_slide->GetClosedCaption()->AddNode("First", 100, 500, -1);
    m_doc->ConvertCaptionsToAudio({m_slide}, false, m_settings);
    CKXControl* before = CaptionAudio();
    ASSERT_NE(before, nullptr);

    // The joined file cannot be written in the project's audio format: the question comes,
    // No skips the slide, and the slide keeps its old audio.
    m_project->GetConfigsTable()->SetLong("core.audio.channels", 99);
    m_ui->answers = {wxNO};
    // Taken after the successful run, so the comparison at the end sees only what the failed run
    // adds.
    const size_t history = m_doc->GetCommandProcessor()->GetCommands().GetCount();
    {
        SourceLog log;
        m_doc->ConvertCaptionsToAudio({m_slide}, false, m_settings);
        // The failure is logged under the command that runs the conversion.
        const bool named = std::any_of(log.records.begin(), log.records.end(), [](const SourceLog::Record& r) {
            return r.level == wxLOG_Message && r.source == ".\\kestrixview" &&
                   r.method == "CKestrixView::OnEditBatchConvertCCToAudio";
        });
        EXPECT_TRUE(named);
    }
    EXPECT_EQ(m_ui->messages.size(), 1u);
    // The same control, not an equal copy: the old audio may be removed only once its replacement
    // exists.
    EXPECT_EQ(CaptionAudio(), before);
    EXPECT_EQ(AudioObjects().size(), 1u);
    EXPECT_TRUE(Live(before->GetResource()));
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCommands().GetCount(), history);
}

// A caption naming a voice this machine lacks is spoken by the default voice, and the run
// ends without a notice of its own.
TEST_F(CaptionSpeech, ACaptionWhoseVoiceIsMissingIsSpokenWithoutANotice)
{
    CKXClosedCaption* captions = m_slide->GetClosedCaption();
    captions->AddNode("Hello", 0, 500, -1);
    // AddNode takes no voice, so it is set on the stored node, the only one in the list.
    captions->GetNodes().front()->voice = "no such voice";
    m_doc->ConvertCaptionsToAudio({m_slide}, false, m_settings);
    // Fatal on purpose, as the next line reads through the pointer.
    ASSERT_NE(CaptionAudio(), nullptr);
    EXPECT_GT(CaptionAudio()->GetResource()->GetDuration(), 0);
    EXPECT_TRUE(m_ui->messages.empty());
}

} // namespace
