// Speech made from an object's text with the real espeak-ng engine, converted by the media
// engine and stored in a real project file: naming, the hints that link it to the object,
// replacing the earlier speech, the length question and cancelling.
#include <memory>
#include <vector>

#include "app/document/kxspeech.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/resources/kxresourcestable.h"
#include "tests/app/document/doctestutil.h"

using namespace kxtest;

namespace {

const wxString kText33 = "Welcome to the chart tutorial ok!";

class DocumentSpeech : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_doc = NewDocument();
        ASSERT_TRUE(m_doc->OnOpenDocument(P(MakeProject("speech.lwproj", "AB"))));
        m_project = m_doc->GetProject();
        m_slide = m_project->GetCurrentSlide();
        auto note = std::make_unique<CKXNote>();
        note->SetRect(wxRect(100, 60, 200, 50));
        note->SetStartTime(1500);
        note->SetDuration(300);
        m_note = note.get();
        ASSERT_GE(m_slide->AddTopLevelControl(note.release(), -1), 0);
        m_settings.voiceName = "";
        m_settings.speed = 60;
    }
    void TearDown() override
    {
        m_doc.reset();
        DocumentTest::TearDown();
    }

    std::vector<CKXControl*> AudioObjects() const
    {
        std::vector<CKXControl*> found;
        for (CKXControl* object : m_slide->GetControls())
            if (object->GetKind() == kxCONTROL_AUDIO)
                found.push_back(object);
        return found;
    }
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
    m_ui->checkAnswers = {wxID_NO};
    ASSERT_TRUE(m_doc->ConvertObjectTextToAudio(m_note, false, m_settings, kText33));
    std::vector<CKXControl*> audio = AudioObjects();
    ASSERT_EQ(audio.size(), 1u);
    CKXResourceItemInfo* first = audio[0]->GetResource();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), kText33.Left(29) + "...");
    EXPECT_EQ(first->GetType(), kxRESOURCE_AUDIO);
    EXPECT_EQ(first->GetSubType(), kxRESOURCE_SPEECH);
    EXPECT_EQ(first->GetFormat(), "ogg");
    EXPECT_GT(first->GetDuration(), 800);
    EXPECT_TRUE(first->IsTTSLinkedTo(m_note->GetId()));
    const wxJSONValue& data = first->GetHint()["tts_data"];
    EXPECT_EQ(data["text"].AsString(), kText33);
    for (const char* key : {"voice", "volume", "speed", "pitch"})
        EXPECT_TRUE(data.HasMember(key)) << key;
    EXPECT_EQ(data["speed"].AsInt(), 60);
    EXPECT_EQ(audio[0]->GetStartTime(), 1500);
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
    EXPECT_FALSE(Live(first));

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    audio = AudioObjects();
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0]->GetResource(), first);
    EXPECT_TRUE(Live(first));
}

TEST_F(DocumentSpeech, AttachedSpeechReplacesItsOwnAndExtendsWhenAsked)
{
    const wxString text32 = kText33.Left(32);
    m_ui->checkAnswers = {wxID_YES};
    m_ui->tickCheckBox = true;
    ASSERT_TRUE(m_doc->ConvertObjectTextToAudio(m_note, true, m_settings, text32));
    CKXResourceItemInfo* first = m_note->GetResource();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), text32);
    EXPECT_TRUE(AudioObjects().empty());
    EXPECT_EQ(m_note->GetDuration(kxDURATION_STORED), first->GetDuration());

    // "Always" was ticked with Yes: the next run extends without asking.
    m_note->SetDuration(200);
    ASSERT_TRUE(m_doc->ConvertObjectTextToAudio(m_note, true, m_settings, "Another one"));
    EXPECT_EQ(m_ui->questions.size(), 1u);
    CKXResourceItemInfo* second = m_note->GetResource();
    ASSERT_NE(second, first);
    EXPECT_FALSE(Live(first));
    EXPECT_EQ(m_note->GetDuration(kxDURATION_STORED), second->GetDuration());

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(m_note->GetResource(), first);
    EXPECT_TRUE(Live(first));
}

TEST_F(DocumentSpeech, GroupMembersRefuseAttachedSpeechAndCancelChangesNothing)
{
    auto group = std::make_unique<CKXNote>();
    m_note->SetParent(group.get());
    EXPECT_FALSE(m_doc->ConvertObjectTextToAudio(m_note, true, m_settings, "Grouped"));
    m_note->SetParent(nullptr);
    EXPECT_TRUE(m_ui->steps.empty());

    m_ui->cancelAtStep = 2; // while speaking
    const size_t items = m_project->GetResourcesTable()->GetItems().size();
    EXPECT_FALSE(m_doc->ConvertObjectTextToAudio(m_note, false, m_settings, kText33));
    EXPECT_TRUE(AudioObjects().empty());
    EXPECT_EQ(m_project->GetResourcesTable()->GetItems().size(), items);
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCommands().GetCount(), 0u);
}

TEST(SpeechNames, LongTextsAreShortenedWithAnEllipsis)
{
    EXPECT_EQ(kxSpeechResourceName(wxString(32, 'a')), wxString(32, 'a'));
    EXPECT_EQ(kxSpeechResourceName(wxString(33, 'a')), wxString(29, 'a') + "...");
    EXPECT_EQ(kxSpeechResourceName(""), "");
}

} // namespace
