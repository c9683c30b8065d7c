// Command builders over a real project: the action sequences of slide insertion, object
// paste and slide-content deletion, the imports they record, and the media builders.
#include <gtest/gtest.h>

#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "core/kxuuid.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxcursorpath.h"
#include "tests/commands/commandtestutil.h"

using kxtest::CommandTest;

namespace {

// Checks what the command builders put together, first as a sequence of action codes and then by
// running it on the fixture's project. Codes and FirstLongs read the finished action list, so a
// test can inspect a command before Do. Several builders already change objects or tables while
// building, such as ids, resources and styles, so the tests look at the state after building,
// after Do and after Undo. Imports rewrite the reference passed in to point at the project's own
// item.
std::vector<int> Codes(const KXCommand& command)
{
    std::vector<int> codes;
    for (const auto& action : command.GetActions())
        codes.push_back(action->GetCode());
    return codes;
}

// The first parameter of every action with that code, as a number.
std::vector<long> FirstLongs(const KXCommand& command, int code)
{
    std::vector<long> values;
    for (const auto& action : command.GetActions())
        if (action->GetCode() == code)
            values.push_back(action->GetParam(0)->GetLong());
    return values;
}

class Builders : public CommandTest
{
protected:
    std::unique_ptr<KXCommand> NewCommand()
    {
        return std::make_unique<KXCommand>(&m_doc, true, "Build", nullptr);
    }

    // A project audio item made of logical media over itself, used by `users` objects.
    CKXResourceItemInfo* AddComposedAudio(int users)
    {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item));
        auto* media = new CKXLogicalMediaData(kxLOGICAL_AUDIO);
        // The setter hands back the data it replaces, and the caller has to free it; deleting a
        // null result does nothing.
        delete item->SetLogicalMediaData(media);
        // Stands in for objects that use the item. With users at 0, the count comes solely from
        // the objects a test attaches itself.
        for (int i = 0; i < users; ++i)
            item->AddRef();
        return item;
    }

    // Logical audio of `ms` over the given item.
    static std::unique_ptr<CKXLogicalMediaData> Audio(CKXResourceItemInfo* over, int ms)
    {
        auto data = std::make_unique<CKXLogicalMediaData>(kxLOGICAL_AUDIO);
        // A length of zero leaves the segment list empty, which the media test uses as its case
        // without sound.
        if (ms > 0)
            data->GetSegments().push_back({over, 0, ms, false, 256});
        return data;
    }
};

} // namespace

TEST_F(Builders, InsertingThreeSlidesAtTwoDeselectsTheCurrentResetsThenInsertsAndSelectsEach)
{
    m_project.AddSlide(new CKXSlide());
    m_project.AddSlide(new CKXSlide());
    // The builder has to find this selected slide and open the command with an action that
    // deselects it.
    m_slide->SetSelected(true);
    std::vector<CKXSlide*> slides;
    for (const char* name : {"X", "Y", "Z"}) {
        slides.push_back(new CKXSlide());
        slides.back()->SetName(name);
        // All three get the same id on purpose, so the insertion has to give them new ones.
        slides.back()->SetId(7);
    }
    std::unique_ptr<KXCommand> command = NewCommand();
    command->AddInsertSlidesActions(slides, nullptr, 2);

    // Eight actions: one 3021 for the current slide, one 4024, then a pair of 4015 and 3021 for
    // each of the three slides.
    EXPECT_EQ(Codes(*command), (std::vector<int>{3021, 4024, 4015, 3021, 4015, 3021, 4015, 3021}));
    // The insert index grows with each slide: 2, 2+1, 2+2. All three inserts at index 2 would
    // reverse the order to Z, Y, X.
    EXPECT_EQ(FirstLongs(*command, kxPROJECT_CMD_INSERT_SLIDE), (std::vector<long>{2, 3, 4}));
    const KXCommandAction& deselect = *command->GetActions().front();
    EXPECT_EQ(deselect.GetParam(0)->GetSlide(), m_slide);
    EXPECT_FALSE(deselect.GetParam(1)->GetBool());

    ASSERT_TRUE(command->Do());
    ASSERT_EQ(m_project.GetSlideCount(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_project.GetSlide(2 + i), slides[size_t(i)]);
        EXPECT_TRUE(slides[size_t(i)]->IsSelected());
        EXPECT_NE(slides[size_t(i)]->GetId(), 7) << "the project numbers inserted slides";
    }
    EXPECT_FALSE(m_slide->IsSelected());
    // The timeline position is reset before any other position is set.
    EXPECT_EQ(m_doc.positions.front(), (std::pair<wxInt64, int>(-1, -1)));

    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(m_project.GetSlideCount(), 3);
    EXPECT_TRUE(m_slide->IsSelected());
    // The command still owns the three slides and frees them with itself.
}

TEST_F(Builders, PastedObjectsAreRenumberedFromTheSlideCounterAndEndSelected)
{
    m_slide->SetNextControlId(40);
    KXControlPtrList objects;
    for (int id : {5, 12, 0}) {
        objects.push_back(KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE).release());
        objects.back()->SetId(id);
    }
    std::unique_ptr<KXCommand> command = NewCommand();
    command->AddInsertControlsActions(objects, m_slide, nullptr);

    // Ids are handed out while building, before Do. From a counter at 40 the ids 5 and 12 become
    // 40 and 41, while 0 becomes -1 and uses up no number, so the counter stops at 42. The third
    // object gets that 42 when it is inserted.
    EXPECT_EQ(objects[0]->GetId(), 40);
    EXPECT_EQ(objects[1]->GetId(), 41);
    EXPECT_EQ(objects[2]->GetId(), -1);
    EXPECT_EQ(m_slide->GetNextControlId(), 42);
    // The sequence opens with 6 and 3020, then holds a pair of 2 and 2047 for each of the three
    // objects.
    EXPECT_EQ(Codes(*command), (std::vector<int>{6, 3020, 2, 2047, 2, 2047, 2, 2047}));

    ASSERT_TRUE(command->Do());
    ASSERT_EQ(m_slide->GetControls().size(), 3u);
    for (CKXControl* object : objects)
        EXPECT_TRUE(object->IsSelected());
    EXPECT_EQ(objects[2]->GetId(), 42) << "an object without an id takes the slide's next";
    ASSERT_TRUE(command->Undo());
    EXPECT_TRUE(m_slide->GetControls().empty());
}

TEST_F(Builders, DeletingACursorPathTakesItWholeOnlyWhenAnEndStopIsSelected)
{
    m_slide->SetCursorPath(std::make_unique<CKXCursorPath>());
    CKXCursorPath* path = m_slide->GetCursorPath();
    for (int i = 0; i < 4; ++i)
        path->InsertNewCursor(wxPoint(10 * i, 10 * i), -1);
    // Stops 1 and 2 of four are inner ones, so the path survives and each selected stop gets its
    // own pair of 7020 and 6002. The count goes from 4 to 2 and back.
    path->GetCursor(1)->SetSelected(true);
    path->GetCursor(2)->SetSelected(true);

    std::unique_ptr<KXCommand> middle = NewCommand();
    middle->AddDeleteSlideContentActions({}, {}, path, nullptr, m_slide, false);
    EXPECT_EQ(Codes(*middle), (std::vector<int>{7020, 6002, 7020, 6002}));
    ASSERT_TRUE(middle->Do());
    EXPECT_EQ(path->GetCount(), 2);
    ASSERT_TRUE(middle->Undo());
    EXPECT_EQ(path->GetCount(), 4);

    // Stop 0 is an end of the path, and with it selected the path goes as a whole through 3010,
    // with no 6002 per stop.
    path->GetCursor(0)->SetSelected(true);
    std::unique_ptr<KXCommand> whole = NewCommand();
    whole->AddDeleteSlideContentActions({}, {}, path, nullptr, m_slide, true);
    EXPECT_EQ(Codes(*whole), (std::vector<int>{6010, 3010, 6}));
    ASSERT_TRUE(whole->Do());
    EXPECT_EQ(m_slide->GetCursorPath(), nullptr);
    ASSERT_TRUE(whole->Undo());
    // Undo must return the same path object, not an equal one.
    EXPECT_EQ(m_slide->GetCursorPath(), path);
}

TEST_F(Builders, ImportingAResourceTheProjectHoldsDeletedRecordsAnUndelete)
{
    auto* own = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    // The uuid is set before cloning, so the clone carries it too; that is what the two items
    // share once the clone gets an id of its own.
    own->SetUuid(kxNewUuid());
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(own));
    ASSERT_TRUE(own->SetDeleted(true));
    // The same resource as another project holds it.
    std::unique_ptr<CKXResourceItemInfo> foreign(own->Clone());
    foreign->SetId(10500);
    CKXProject other;

    CKXResourceItemInfo* reference = foreign.get();
    std::unique_ptr<KXCommand> command = NewCommand();
    // The import returns the project's item and also redirects the reference that was passed in.
    EXPECT_EQ(command->ImportResource(reference, &other), own);
    EXPECT_EQ(reference, own);
    ASSERT_EQ(Codes(*command), (std::vector<int>{kxPROJECT_CMD_ADD_RESOURCES}));
    // Building the command records the undelete without marking it as done, so Do is what clears
    // the deleted flag and Undo sets it again.
    EXPECT_FALSE(command->GetActions().front()->IsAlreadyApplied());
    ASSERT_TRUE(command->Do());
    EXPECT_FALSE(own->IsDeleted());
    ASSERT_TRUE(command->Undo());
    EXPECT_TRUE(own->IsDeleted());

    // Found and live: nothing to record.
    own->SetDeleted(false);
    std::unique_ptr<KXCommand> again = NewCommand();
    // The first import changed this variable to the project's item, so it has to point at the
    // foreign one again.
    reference = foreign.get();
    again->ImportResource(reference, &other);
    EXPECT_EQ(reference, own);
    EXPECT_TRUE(again->GetActions().empty());
}

TEST_F(Builders, NewMediaEditsAnUnsharedComposedResourceInPlaceAndCopiesASharedOne)
{
    auto* wave = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(wave));
    CKXResourceItemInfo* own = AddComposedAudio(0);
    auto audio = std::make_unique<CKXControlAudio>();
    audio->SetResource(own);
    CKXControl* object = audio.release();
    ASSERT_GE(m_slide->AddTopLevelControl(object, -1), 0);
    // The audio object is the single user, which is the condition for editing the resource in
    // place.
    ASSERT_EQ(own->GetRefCount(), 1);

    std::unique_ptr<KXCommand> inPlace = NewCommand();
    ASSERT_TRUE(inPlace->AddSetObjectMediaActions(Audio(wave, 1500), object, "Joined"));
    // One action is enough: 5007 changes the media within the resource, and the object keeps
    // pointing at it.
    EXPECT_EQ(Codes(*inPlace), (std::vector<int>{5007}));
    ASSERT_TRUE(inPlace->Do());
    EXPECT_EQ(own->GetDuration(), 1500);
    EXPECT_EQ(object->GetResource(), own);

    own->AddRef(); // a second object uses it now
    const size_t items = m_project.GetResourcesTable()->GetItems().size();
    std::unique_ptr<KXCommand> copy = NewCommand();
    ASSERT_TRUE(copy->AddSetObjectMediaActions(Audio(wave, 800), object, "Split"));
    // With a second user the resource may not change. A new one is added by 4018 and given to the
    // object by 2018, so the second user still has 1500 ms.
    EXPECT_EQ(Codes(*copy), (std::vector<int>{4018, 2018}));
    // The copy is in the table as soon as the command is built, before Do.
    EXPECT_EQ(m_project.GetResourcesTable()->GetItems().size(), items + 1);
    ASSERT_TRUE(copy->Do());
    ASSERT_NE(object->GetResource(), own);
    EXPECT_EQ(object->GetResource()->GetName(), "Split");
    EXPECT_EQ(object->GetResource()->GetDuration(), 800);
    EXPECT_EQ(own->GetDuration(), 1500) << "the shared resource is left as it was";

    std::unique_ptr<KXCommand> silence = NewCommand();
    ASSERT_TRUE(silence->AddSetObjectMediaActions(Audio(wave, 0), object, "Empty"));
    // Media without segments yields no new resource, just the 2018 that changes what the object
    // refers to.
    EXPECT_EQ(Codes(*silence), (std::vector<int>{2018}));
    // Balances the AddRef that played the second user.
    own->Release();
}

TEST_F(Builders, ADiscardedPasteLeavesNoImportedResourceLive)
{
    // The project holds the pasted object's sound, flagged deleted since its last use went.
    auto* own = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    own->SetUuid(kxNewUuid());
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(own));
    ASSERT_TRUE(own->SetDeleted(true));
    CKXProject other;
    std::unique_ptr<CKXResourceItemInfo> foreign(own->Clone());
    foreign->SetId(10077);

    // Builds the same paste twice from a fresh object that uses the other project's sound; the
    // import of that sound has to come first in the command.
    auto make = [&] {
        auto audio = std::make_unique<CKXControlAudio>();
        audio->SetResource(foreign.get());
        std::unique_ptr<KXCommand> command = NewCommand();
        command->AddInsertControlsActions({audio.release()}, m_slide, &other);
        EXPECT_EQ(Codes(*command).front(), kxPROJECT_CMD_ADD_RESOURCES);
        return command;
    };
    // The command is destroyed without having run, so its destructor has to take back whatever the
    // import did while building.
    make().reset();
    EXPECT_TRUE(own->IsDeleted()) << "the discarded paste gives its import back";

    std::unique_ptr<KXCommand> pasted = make();
    ASSERT_TRUE(pasted->Do());
    EXPECT_FALSE(own->IsDeleted());
    ASSERT_TRUE(pasted->Undo());
    // Destroying the command after an undo must not bring the item back to life either.
    pasted.reset();
    EXPECT_TRUE(own->IsDeleted());
}

// Built-in styles (below 2000) and the project's own stay as they are; a library style
// becomes the project's copy of the same uuid, added within the command when the project has
// none yet, so that one Undo takes the copy back.
TEST_F(Builders, BaseStylesOfTheLibraryAreCopiedInWithinTheCommand)
{
    const auto style = [](int id) {
        auto made = std::make_unique<CKXBaseStyle>(0);
        made->SetId(id);
        made->SetUuid(kxNewUuid());
        made->SetName(wxString::Format("style %d", id));
        return made;
    };
    const std::unique_ptr<CKXBaseStyle> builtIn = style(5);
    const std::unique_ptr<CKXBaseStyle> library = style(2500);
    auto* own = style(0).release();
    ASSERT_TRUE(m_project.GetStylesTable()->AddBaseStyle(own));
    ASSERT_GE(own->GetId(), 10000);

    std::unique_ptr<KXCommand> command = NewCommand();
    // Three references that must come back unchanged and add no action: null, the built-in style
    // with id 5, and the project's own style with an id of 10000 or more.
    for (CKXBaseStyle* kept : {static_cast<CKXBaseStyle*>(nullptr), builtIn.get(), own}) {
        CKXBaseStyle* reference = kept;
        command->ImportBaseStyle(reference, nullptr);
        EXPECT_EQ(reference, kept);
    }
    EXPECT_TRUE(command->GetActions().empty());

    CKXBaseStyle* reference = library.get();
    command->ImportBaseStyle(reference, nullptr);
    ASSERT_NE(reference, nullptr);
    // Id 2500 lies between the two kept ranges, so the reference moves to a copy with a new id but
    // the same uuid.
    EXPECT_NE(reference, library.get());
    EXPECT_GE(reference->GetId(), 10000);
    EXPECT_EQ(reference->GetUuid(), library->GetUuid());
    EXPECT_EQ(m_project.GetStylesTable()->GetBaseStyleByUuid(library->GetUuid()), reference);
    ASSERT_EQ(command->GetActions().size(), 1u);
    EXPECT_EQ(command->GetActions().front()->GetCode(), kxPROJECT_CMD_ADD_BASE_STYLES);
    // The copy is in the styles table already, so the action is recorded as applied and the first
    // Do must not add it again.
    EXPECT_TRUE(command->GetActions().front()->IsAlreadyApplied());
    // Asked again, the project's copy answers and nothing more is added.
    CKXBaseStyle* again = library.get();
    command->ImportBaseStyle(again, nullptr);
    EXPECT_EQ(again, reference);
    EXPECT_EQ(command->GetActions().size(), 1u);

    ASSERT_TRUE(command->Do());
    ASSERT_TRUE(command->Undo());
    // Undo flags the copy as deleted and does not free it, so the pointer can still be read and
    // redo clears the flag on the same object.
    EXPECT_TRUE(reference->IsDeleted());
    ASSERT_TRUE(command->Do());
    EXPECT_FALSE(reference->IsDeleted());
}
