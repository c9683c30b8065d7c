// The document's edits from outside the view: joining the selected audio and video objects
// on real WAV resources made with ffmpeg, and pictures saved in the image editor coming back
// as new resources of a real project file.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/imagpng.h>

#include "commands/kxcommand.h"
#include "imageeditor/kxresourcesavedevent.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcestable.h"
#include "tests/document/doctestutil.h"
#include "tests/media/mediatestutil.h"

namespace fs = std::filesystem;
using namespace kxtest;

namespace {

// Each test runs on its own freshly opened project, with the current slide as the place to edit.
// The helpers make real files in m_dir, and the tests then check the slide's objects and the
// command history, so both the result of an edit and its undo are covered.
class DocumentEdits : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The handler list is global to the process while SetUp runs for each test, so PNG support
        // is added just when it is not there yet. Without it the SaveFile calls of the tests would
        // fail.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_doc = NewDocument();
        // A failed ASSERT here ends SetUp and gtest skips the test body, so the tests use
        // m_project and m_slide without checking them again.
        ASSERT_TRUE(m_doc->OnOpenDocument(P(MakeProject("edits.lwproj", "AB"))));
        m_project = m_doc->GetProject();
        m_slide = m_project->GetCurrentSlide();
        ASSERT_NE(m_slide, nullptr);
    }
    void TearDown() override
    {
        // The document goes first, the reverse of the order in SetUp. After this m_project and
        // m_slide must not be used.
        m_doc.reset();
        DocumentTest::TearDown();
    }

    // A real WAV file of ms milliseconds as a project resource.
    CKXResourceItemInfo* AddTone(int ms, int frequency)
    {
        // The name holds the frequency but not the length: two tones of one frequency in the same
        // test would share a file, so each call needs its own frequency.
        const fs::path path = m_dir / ("tone" + std::to_string(frequency) + ".wav");
        // Dividing by 1000.0 keeps the fraction, so 700 ms is passed as 0.700000 seconds; an
        // integer division would give 0.
        const std::string source =
            "sine=frequency=" + std::to_string(frequency) + ":sample_rate=8000:duration=" + std::to_string(ms / 1000.0);
        EXPECT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", source, "-ac", "1"}, path));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        item->SetFormat("wav");
        // The length is set from ms, not measured from the file, so the tests can compare segment
        // durations exactly.
        item->SetDuration(ms);
        EXPECT_TRUE(m_project->GetResourcesTable()->AddItem(item, P(path), false));
        return item;
    }

    // Kind chooses audio or video. The raw pointer is taken before release() empties the
    // unique_ptr, and stays usable for comparing identity. Index -1 puts the object after those
    // already on the slide.
    template <class Kind = CKXControlAudio>
    CKXControl* AddMediaObject(CKXSlide* slide, CKXResourceItemInfo* item, int start, bool selected = true)
    {
        auto object = std::make_unique<Kind>();
        object->SetResource(item);
        object->SetStartTime(start);
        object->SetSelected(selected);
        CKXControl* raw = object.get();
        EXPECT_GE(slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }

    // Undone commands stay in the processor's list until another is submitted, so this number does
    // not drop after an Undo.
    size_t HistorySize() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    wxString LastLabel() const
    {
        // There is no current command before the first edit or once all are undone; the label is
        // then empty.
        const wxCommand* command = m_doc->GetCommandProcessor()->GetCurrentCommand();
        return command ? command->GetName() : wxString();
    }

    // A picture file of the size, as the image editor leaves it, pending for slide/object.
    wxString PendingEdit(const wxSize& size, int slideId, int objectId, const std::string& file = "edit.png")
    {
        const wxString path = P(m_dir / file);
        wxImage picture(size.x, size.y);
        picture.SetRGB(wxRect(size), 200, 30, 30);
        EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
        auto edit = std::make_unique<KXImageEditData>(path, slideId, objectId);
        // The item stands for the picture before editing. Its name is what the new resource is
        // expected to carry over.
        auto before = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 1);
        before->SetName("Back");
        edit->SetSavedItem(std::move(before));
        m_doc->GetNewResourceItems().push_back(std::move(edit));
        return path;
    }

    // ProcessEvent handles the event before it returns, so the effects can be checked right after
    // the call.
    void Saved(const wxString& path)
    {
        CKXResourceSavedEvent event(path);
        m_doc->ProcessEvent(event);
    }

    std::unique_ptr<CKestrixDoc> m_doc;
    CKXProject* m_project = nullptr;
    CKXSlide* m_slide = nullptr;
};

// Resource and duration of each joined piece, in playing order. Empty when the object has no
// resource or an ordinary one that is not made of segments.
std::vector<std::pair<CKXResourceItemInfo*, int>> Segments(const CKXControl* object)
{
    std::vector<std::pair<CKXResourceItemInfo*, int>> segments;
    const CKXLogicalMediaData* media = object->GetResource() ? object->GetResource()->GetLogicalMediaData() : nullptr;
    if (media)
        for (const KXMediaSegment& segment : media->GetSegments())
            segments.emplace_back(segment.resource, segment.duration);
    return segments;
}

} // namespace

TEST_F(DocumentEdits, JoiningThreeAudioObjectsKeepsTheEarliestPlayingAllInStartOrderAndOneUndoRestoresThem)
{
    CKXResourceItemInfo* late = AddTone(1000, 300);
    CKXResourceItemInfo* early = AddTone(500, 400);
    CKXResourceItemInfo* middle = AddTone(700, 500);
    // Added in the order 5000, 0, 2000, so that sorting by start time gives a different result
    // from keeping the slide's order.
    CKXControl* at5000 = AddMediaObject(m_slide, late, 5000);
    CKXControl* at0 = AddMediaObject(m_slide, early, 0);
    CKXControl* at2000 = AddMediaObject(m_slide, middle, 2000);

    m_doc->JoinAudioVideoObjects();
    EXPECT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastLabel(), "Join Audio/Video Objects");
    ASSERT_EQ(m_slide->GetControls().size(), 1u);
    EXPECT_EQ(m_slide->GetControls().front(), at0);
    EXPECT_EQ(Segments(at0), (std::vector<std::pair<CKXResourceItemInfo*, int>>{{early, 500}, {middle, 700}, {late, 1000}}));
    // 500 + 700 + 1000: the pieces play back to back, and the pauses between the old start times
    // are not counted.
    EXPECT_EQ(at0->GetResource()->GetDuration(), 2200);

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    // The same objects return at their old positions, not copies at the end.
    EXPECT_EQ(m_slide->GetControls(), (KXControlList{at5000, at0, at2000}));
    EXPECT_EQ(at0->GetResource(), early);
    EXPECT_EQ(at2000->GetResource(), middle);
    EXPECT_EQ(at5000->GetResource(), late);

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Redo());
    EXPECT_EQ(m_slide->GetControls(), (KXControlList{at0}));
}

TEST_F(DocumentEdits, JoiningLeavesSingleKindsNegativeStartsAndTheOtherSlideAlone)
{
    CKXResourceItemInfo* a = AddTone(400, 300);
    CKXResourceItemInfo* b = AddTone(600, 400);
    CKXResourceItemInfo* c = AddTone(800, 500);

    // One of each kind: no group has two.
    AddMediaObject(m_slide, a, 0);
    AddMediaObject<CKXControlVideo>(m_slide, b, 100);
    m_doc->JoinAudioVideoObjects();
    EXPECT_EQ(HistorySize(), 0u);
    EXPECT_EQ(m_slide->GetControls().size(), 2u);
    // This clears the slide without adding a command, so the history still starts from zero for
    // the next join.
    m_slide->DeleteAllControls();

    // Shown only by an action (start -1): never joined. Unselected: never joined.
    CKXControl* hidden = AddMediaObject(m_slide, a, -1);
    CKXControl* unselected = AddMediaObject(m_slide, a, 50, false);
    CKXControl* first = AddMediaObject(m_slide, b, 0);
    CKXControl* second = AddMediaObject(m_slide, c, 1000);

    // The project slide's objects join among themselves only.
    CKXSlide* shared = m_project->GetProjectSlide();
    ASSERT_NE(shared, nullptr);
    CKXControl* sharedFirst = AddMediaObject(shared, c, 300);
    // Added second but starting at 10, before 300, so this is the object that must survive.
    CKXControl* sharedSecond = AddMediaObject(shared, a, 10);

    m_doc->JoinAudioVideoObjects();
    // The joins on both slides form a single command, undone together.
    EXPECT_EQ(HistorySize(), 1u);
    EXPECT_EQ(m_slide->GetControls(), (KXControlList{hidden, unselected, first}));
    EXPECT_EQ(Segments(first), (std::vector<std::pair<CKXResourceItemInfo*, int>>{{b, 600}, {c, 800}}));
    EXPECT_EQ(shared->GetControls(), (KXControlList{sharedSecond}));
    EXPECT_EQ(Segments(sharedSecond), (std::vector<std::pair<CKXResourceItemInfo*, int>>{{a, 400}, {c, 800}}));
    // The resource is now also a segment of the shared slide's joined media; the hidden object
    // still refers to it directly.
    EXPECT_EQ(hidden->GetResource(), a);
    (void)second;
    (void)sharedFirst;
}

TEST_F(DocumentEdits, ASavedBackgroundBecomesANewCentredResourceOnEverySave)
{
    const int width = m_project->GetWidth();
    const int height = m_project->GetHeight();
    // Object id -1 makes this an edit of the slide's background.
    const wxString path = PendingEdit(wxSize(40, 30), m_slide->GetId(), -1);

    Saved(path);
    EXPECT_EQ(LastLabel(), "Edit Image");
    CKXResourceItemInfo* first = m_slide->GetBgImage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetType(), kxRESOURCE_IMAGE);
    EXPECT_EQ(first->GetName(), "Back");
    EXPECT_EQ(m_slide->GetBgImageRect(), wxRect((width - 40) / 2, (height - 30) / 2, 40, 30));

    // Saved again, larger than the project: a second resource, centred over the slide.
    wxImage larger(width + 20, height + 10);
    ASSERT_TRUE(larger.SaveFile(path, wxBITMAP_TYPE_PNG));
    Saved(path);
    EXPECT_EQ(HistorySize(), 2u);
    CKXResourceItemInfo* second = m_slide->GetBgImage();
    EXPECT_NE(second, first);
    // The same centring gives (width - (width + 20)) / 2 = -10 and (height - (height + 10)) / 2 =
    // -5: the picture is neither scaled nor cut.
    EXPECT_EQ(m_slide->GetBgImageRect(), wxRect(-10, -5, width + 20, height + 10));

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(m_slide->GetBgImage(), first);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(m_slide->GetBgImage(), nullptr);
    EXPECT_EQ(m_doc->GetNewResourceItems().size(), 1u) << "the edit stays pending while its file exists";
}

TEST_F(DocumentEdits, SavesOfOtherFilesAndGoneFilesAndDeletedObjectsAreHandledAsTheirRecordsSay)
{
    // A picture of an image object: the object shows the new resource.
    auto picture = std::make_unique<CKXControlImage>(m_project);
    picture->SetId(7);
    CKXControlImage* object = picture.get();
    ASSERT_GE(m_slide->AddTopLevelControl(picture.release(), -1), 0);
    const wxString objectPath = PendingEdit(wxSize(16, 16), m_slide->GetId(), 7, "object.png");
    const wxString gonePath = PendingEdit(wxSize(8, 8), m_slide->GetId(), -1, "gone.png");
    // Removed after its record was made, leaving a pending edit without a file.
    ASSERT_TRUE(wxRemoveFile(gonePath));

    // Not ours: nothing changes, but the record of the vanished file goes.
    Saved(P(m_dir / "elsewhere.png"));
    EXPECT_EQ(HistorySize(), 0u);
    ASSERT_EQ(m_doc->GetNewResourceItems().size(), 1u);
    EXPECT_EQ(m_doc->GetNewResourceItems().front()->GetPath(), objectPath);

    Saved(objectPath);
    ASSERT_NE(object->GetImage(), nullptr);
    EXPECT_EQ(object->GetImage()->GetSize(), wxSize(16, 16));
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(object->GetImage(), nullptr);

    // The object was deleted meanwhile: the picture still becomes a resource, nothing more.
    m_slide->DeleteAllControls();
    // Counted after the undo above, so that just the resource added by the next save makes the
    // difference.
    const size_t before = m_project->GetResourcesTable()->GetItems().size();
    Saved(objectPath);
    EXPECT_EQ(m_project->GetResourcesTable()->GetItems().size(), before + 1);
    const auto* command = dynamic_cast<const KXCommand*>(m_doc->GetCommandProcessor()->GetCurrentCommand());
    ASSERT_NE(command, nullptr);
    // One action alone: nothing is recorded for the deleted object.
    ASSERT_EQ(command->GetActions().size(), 1u);
    EXPECT_EQ(command->GetActions().front()->GetCode(), 4018);
}
