// Project information and structure actions: swaps of the project's values, the password
// kept out of what observers see, slides in, out and moved, and imports recorded.
#include <gtest/gtest.h>

#include "commands/kxprojectcmdaction.h"
#include "model/project/kxprojecttexts.h"
#include "platform/json/jsonvalue.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "tests/commands/commandtestutil.h"

using kxtest::CommandTest;

namespace {

// Project information actions take no target parameter: the text itself is parameter 0. After a
// do, that is also where the previous text is found.
template <class Action = CKXProjectInfoCmdAction>
std::unique_ptr<KXCommandAction> Info(int code, const wxString& text)
{
    auto action = std::make_unique<Action>(code, false);
    action->AddParam().InitString(text);
    return action;
}

// The longs fill the parameters from index 0, and slides or resource items are added after them.
// With one value, a slide is therefore parameter 1; with an empty list, the first item is
// parameter 0.
std::unique_ptr<KXCommandAction> Structure(int code, std::initializer_list<long> values,
                                           bool applied = false)
{
    auto action = std::make_unique<CKXProjectCmdAction>(code, applied);
    for (long v : values)
        action->AddLongParam(v);
    return action;
}

// Every string value any observer was shown.
class TextSpy : public KXDocObserver
{
public:
    void SetDocument(KXCommandDocument*) override {}
    // GetString gives an empty text for a parameter with another tag, so every parameter can be
    // collected without looking at its tag. A hint without parameters adds nothing.
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override
    {
        if (const KXCommandParamList* params = hint.GetParams())
            for (const auto& param : *params)
                seen.push_back(param->GetString());
    }
    std::vector<wxString> seen;
};

// Joins the slide names in project order, so with one-letter names a single string comparison
// checks both the order and the count.
wxString Names(CKXProject& project)
{
    wxString names;
    for (CKXSlide* slide : project.GetSlideList())
        names += slide->GetName();
    return names;
}

} // namespace

TEST_F(CommandTest, ProjectTextsSwapAndUndoRestoresThem)
{
    struct Case
    {
        int code;
        // A pointer to the getter lets one loop read each property before the do, after it and
        // after undo.
        wxString (CKXProject::*get)() const;
    };
    const Case cases[] = {
        {kxPROJECT_CMD_NAME, &CKXProject::GetName},
        {kxPROJECT_CMD_DESCRIPTION, &CKXProject::GetDescription},
        {kxPROJECT_CMD_AUTHOR, &CKXProject::GetAuthor},
        {kxPROJECT_CMD_COPYRIGHT, &CKXProject::GetCopyright},
        {kxPROJECT_CMD_HOMEPAGE, &CKXProject::GetHomepage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const wxString before = (m_project.*c.get)();
        KXCommand* command = nullptr;
        // An empty text is a proper value here and is swapped in like any other. The action
        // without a parameter after the loop is a different case, and that one is refused.
        ASSERT_TRUE(Submit(Info(c.code, ""), &command));
        EXPECT_EQ((m_project.*c.get)(), "");
        EXPECT_EQ(command->GetActions().front()->GetParam(0)->GetString(), before);
        ASSERT_TRUE(command->Undo());
        EXPECT_EQ((m_project.*c.get)(), before);
    }
    auto missing = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_NAME, false);
    EXPECT_FALSE(Submit(std::move(missing)));
}

TEST_F(CommandTest, AnInvalidBackgroundColourLeavesTheProjectAsItIs)
{
    m_project.SetBgColour(*wxRED);
    auto action = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_BG_COLOUR, false);
    action->AddParam().InitColour(wxColour());
    KXCommand* command = nullptr;
    // The submission succeeds although the colour is invalid. The project keeps its red and the
    // parameter takes that red as well, so an undo would have the same colour to put back.
    ASSERT_TRUE(Submit(std::move(action), &command));
    EXPECT_EQ(m_project.GetBgColour(), *wxRED);
    EXPECT_EQ(command->GetActions().front()->GetParam(0)->GetColour(), *wxRED);
}

TEST_F(CommandTest, ThePasswordNeverReachesTheParametersObserversRead)
{
    TextSpy spy;
    m_doc.AddObserver(&spy);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(Info(kxPROJECT_CMD_PASSWORD, "s3cret!"), &command));
    EXPECT_EQ(m_project.GetPassword(), "s3cret!");
    // The parameter goes in as a string and is a bool once the action is done. It tells whether
    // the project now has a password: true after the do, false after the undo back to an empty
    // one.
    const KXCommandParam& param = *command->GetActions().front()->GetParam(0);
    EXPECT_EQ(param.GetTag(), kxPARAM_BOOL);
    EXPECT_TRUE(param.GetBool());

    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(m_project.GetPassword(), "");
    EXPECT_FALSE(param.GetBool());
    // The parameter holds just a bool by now, so the action has to keep the text elsewhere for the
    // redo.
    ASSERT_TRUE(command->Do());
    EXPECT_EQ(m_project.GetPassword(), "s3cret!") << "redo brings the password back";

    // Recorded after the fact: still nothing for the observers to read.
    auto applied = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_PASSWORD, true);
    applied->AddParam().InitString("s3cret!2");
    ASSERT_TRUE(Submit(std::move(applied)));
    // Both passwords used above contain this text, so one search covers the normal and the already
    // applied action.
    for (const wxString& text : spy.seen)
        EXPECT_FALSE(text.Contains("s3cret")) << text;
    // The spy is a local while the document belongs to the fixture, so it is taken off before it
    // goes out of scope.
    m_doc.RemoveObserver(&spy);
}

TEST_F(CommandTest, CaptionStylePartsSwapOnlyWithTheirOwnKind)
{
    CKXStyleData& own = m_project.GetExtendedInfo().GetCaptionStyle().GetOwn();
    // Starting without a fill tests the swap against null: undo must bring the null back and leave
    // the new fill in the action.
    own.SetFill(nullptr);
    auto fill = std::make_unique<CKXFillSolidStyle>(0xff112233u);
    CKXFillStyle* raw = fill.get();
    auto action = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_CAPTION_FILL, false);
    action->AddParam().InitFill(fill.release(), true);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    EXPECT_EQ(own.GetFill(), raw);
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(own.GetFill(), nullptr);
    EXPECT_EQ(command->GetActions().front()->GetParam(0)->GetFill(), raw);

    // The code expects a line but the parameter holds a fill, so the action is refused. The fill
    // is owned by its parameter and needs no cleanup here.
    auto wrong = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_CAPTION_LINE, false);
    wrong->AddParam().InitFill(new CKXFillSolidStyle(), true);
    EXPECT_FALSE(Submit(std::move(wrong)));
}

TEST_F(CommandTest, SlidesRemovedMovedAndInsertedComeBackOnUndo)
{
    for (const char* name : {"B", "C"}) {
        auto* slide = new CKXSlide();
        slide->SetName(name);
        m_project.AddSlide(slide);
    }
    // The fixture's slide is already in the project at index 0. Naming it A makes the order ABC,
    // with C at index 2.
    m_slide->SetName("A");
    CKXSlide* last = m_project.GetSlide(2);

    // The index given is 0, yet the slide passed is C. The slide decides what is removed, and the
    // index is corrected to 2 so that undo can put C back in its place.
    auto remove = Structure(kxPROJECT_CMD_REMOVE_SLIDE, {0});
    remove->AddSlideParam(last, false);
    KXCommand* removal = nullptr;
    ASSERT_TRUE(Submit(std::move(remove), &removal));
    EXPECT_EQ(Names(m_project), "AB");
    EXPECT_EQ(removal->GetActions().front()->GetParam(0)->GetLong(), 2);
    ASSERT_TRUE(removal->Undo());
    EXPECT_EQ(Names(m_project), "ABC");

    KXCommand* move = nullptr;
    // As with children of a composite, the target counts positions before the removal. In ABC, 3
    // is the place after C, so A goes last and the result is BCA.
    ASSERT_TRUE(Submit(Structure(kxPROJECT_CMD_MOVE_SLIDE, {0, 3}), &move));
    EXPECT_EQ(Names(m_project), "BCA");
    ASSERT_TRUE(move->Undo());
    EXPECT_EQ(Names(m_project), "ABC");
    EXPECT_FALSE(Submit(Structure(kxPROJECT_CMD_MOVE_SLIDE, {5, 0})));

    // Inserted past the end: appended, and undo finds it there.
    auto* extra = new CKXSlide();
    extra->SetName("D");
    auto insert = Structure(kxPROJECT_CMD_INSERT_SLIDE, {99});
    insert->AddSlideParam(extra, true);
    KXCommand* insertion = nullptr;
    ASSERT_TRUE(Submit(std::move(insert), &insertion));
    EXPECT_EQ(Names(m_project), "ABCD");
    ASSERT_TRUE(insertion->Undo());
    EXPECT_EQ(Names(m_project), "ABC");
    // Undo gives the slide back to the action, so that a redo can insert it again and it has an
    // owner while it is outside the project.
    EXPECT_TRUE(insertion->GetActions().front()->GetParam(1)->Owns());
}

TEST_F(CommandTest, AnAppliedImportLeavesItsFirstItemAloneAndUndoDeletesAll)
{
    std::vector<CKXResourceItemInfo*> items;
    auto action = Structure(kxPROJECT_CMD_ADD_RESOURCES, {}, true);
    for (int i = 0; i < 3; ++i) {
        items.push_back(new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0));
        ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(items.back()));
        ASSERT_TRUE(items.back()->SetDeleted(true)); // as a fresh import's copies are
        // Cleared after the deletion mark is set, so that the modified state seen below comes from
        // the submitted action.
        items.back()->SetModified(false);
        action->AddResourceItemParam(items.back(), false);
    }
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    // The do of an applied import takes the deletion mark off the second and third items but
    // leaves the first as it was, still deleted here. All three are marked as modified.
    EXPECT_TRUE(items[0]->IsDeleted());
    EXPECT_FALSE(items[1]->IsDeleted());
    EXPECT_FALSE(items[2]->IsDeleted());
    for (CKXResourceItemInfo* item : items)
        EXPECT_TRUE(item->IsModified());

    items[2]->AddRef(); // in use: its deletion is refused, the others go
    // Undo reports success even though one item could not be deleted. A single refusal does not
    // stop the others.
    ASSERT_TRUE(command->Undo());
    EXPECT_TRUE(items[1]->IsDeleted());
    EXPECT_FALSE(items[2]->IsDeleted());
    items[2]->Release();
}

TEST_F(CommandTest, ResettingTheSlideSelectionClearsItBothWays)
{
    m_slide->SetSelected(true);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(Structure(kxPROJECT_CMD_RESET_SLIDE_SELECTION, {}), &command));
    EXPECT_FALSE(m_slide->IsSelected());
    // The slide is selected again by hand so that undo has something to clear. Both directions do
    // the same thing; neither brings an earlier selection back.
    m_slide->SetSelected(true);
    ASSERT_TRUE(command->Undo());
    EXPECT_FALSE(m_slide->IsSelected());
    EXPECT_EQ(m_doc.positions.size(), 2u);
}

TEST_F(CommandTest, ATranslationImportSwapsEveryTextWithItsSnapshotAndMarksTheSlides)
{
    CKXControl* note = AddNote("Hint");
    note->SetHtmlText("<p>Save</p>");
    note->SetFlags(note->GetFlags() | kxCTRL_AUTOFIT);
    note->SetRect(wxRect(5, 6, 70, 80));
    m_project.GetExtendedInfo().SetLanguage("en-US");
    wxJSONValue before;
    // The snapshot has to be taken before any of the changes below, because it is all the action
    // gets to know about the old texts.
    kxTakeTexts(m_project, before);

    // The import changes the project, then records itself already applied.
    m_project.SetName("Kurs");
    m_slide->SetName("Erste");
    note->SetHtmlText("<p>Speichern</p>");
    // The rectangle changes together with the text, so the snapshot must carry it too: undo brings
    // back 70 by 80, and redo 120 by 20.
    note->SetRect(wxRect(5, 6, 120, 20));
    m_project.GetExtendedInfo().SetLanguage("de-DE");
    // Cleared after the edits, so the check below shows that the first do of an applied import
    // leaves the slide unmarked. Undo does change the texts, and must mark the slide for both save
    // and backup.
    m_slide->SetChangedSinceSave(false);
    auto action = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_TRANSLATION, true);
    action->AddJSONParam(before);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    EXPECT_EQ(m_project.GetName(), "Kurs") << "the first do finds the import done";
    EXPECT_FALSE(m_slide->IsChangedSinceSave());

    const auto texts = [&] {
        return std::vector<wxString>{m_project.GetName(), m_slide->GetName(), note->GetHtmlText(),
                                     m_project.GetExtendedInfo().GetLanguage()};
    };
    // Undo exchanges the snapshot for the project's current texts, which is how the redo below can
    // bring the German ones back. Demo and First are the names the project and slide had before
    // this test renamed them.
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(texts(), (std::vector<wxString>{"Demo", "First", "<p>Save</p>", "en-US"}));
    EXPECT_EQ(note->GetRect(), wxRect(5, 6, 70, 80));
    EXPECT_TRUE(m_slide->IsChangedSinceSave() && m_slide->IsChangedSinceBackup());
    ASSERT_TRUE(command->Do());
    EXPECT_EQ(texts(), (std::vector<wxString>{"Kurs", "Erste", "<p>Speichern</p>", "de-DE"}));
    EXPECT_EQ(note->GetRect(), wxRect(5, 6, 120, 20));
}
