// Resource, base-style, caption and zoom-area actions: each step trades the revision uuid,
// undo brings the exact previous values back, and the clamping setters are followed.
#include <gtest/gtest.h>

#include "commands/kxresourcecmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "core/kxuuid.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/commands/commandtestutil.h"

using kxtest::CommandTest;

namespace {

std::unique_ptr<KXCommandAction> OnItem(CKXResourceItemInfo* item, int code,
                                        std::initializer_list<long> values,
                                        const boost::uuids::uuid& uuid)
{
    auto action = std::make_unique<KXResourceCmdAction>(code, false);
    action->AddResourceItemParam(item, false);
    for (long v : values)
        action->AddLongParam(v);
    action->AddParam().InitUuid(uuid);
    return action;
}

template <class Action, class Target>
std::unique_ptr<KXCommandAction> On(Target* target, int code, std::initializer_list<long> values)
{
    auto action = std::make_unique<Action>(code, false);
    if constexpr (std::is_same_v<Target, CKXZoomArea>)
        action->AddPlainRecordParam(target, false);
    else
        action->AddClosedCaptionParam(target, false);
    for (long v : values)
        action->AddLongParam(v);
    return action;
}

} // namespace

TEST_F(CommandTest, RenamingAnUnnamedAudioResourceStoresTheGeneratedNameAndUndoTheUuid)
{
    auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(item));
    const boost::uuids::uuid before = item->GetUuid();
    const boost::uuids::uuid edited = kxNewUuid();
    const wxString generated = wxString::Format("Audio_%03d", item->GetId() - 9999);

    auto action = std::make_unique<KXResourceCmdAction>(kxRESOURCE_CMD_NAME, false);
    action->AddResourceItemParam(item, false);
    action->AddParam().InitString("Voice");
    action->AddParam().InitUuid(edited);
    KXCommand* command = nullptr;
    item->SetModified(false);
    ASSERT_TRUE(Submit(std::move(action), &command));
    EXPECT_EQ(item->GetName(), "Voice");
    EXPECT_EQ(item->GetUuid(), edited);
    EXPECT_TRUE(item->IsModified());
    const KXCommandAction& done = *command->GetActions().front();
    EXPECT_EQ(done.GetParam(1)->GetString(), generated);
    EXPECT_EQ(done.GetParam(2)->GetUuid(), before);

    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(item->GetName(), generated);
    EXPECT_EQ(item->GetUuid(), before);
    ASSERT_TRUE(command->Do());
    EXPECT_EQ(item->GetUuid(), edited);
}

TEST_F(CommandTest, ResourceValuesSwapInTheirParameterOrder)
{
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 1);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(item));
    item->SetMargin(1, 2, 3, 4); // top, left, right, bottom
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(OnItem(item, kxRESOURCE_CMD_MARGIN, {20, 10, 30, 40}, kxNewUuid()), &command));
    int top = 0, left = 0, right = 0, bottom = 0;
    item->GetMargin(top, left, right, bottom);
    EXPECT_EQ(std::vector<int>({top, left, right, bottom}), std::vector<int>({10, 20, 30, 40}));
    const KXCommandAction& done = *command->GetActions().front();
    EXPECT_EQ(done.GetParam(1)->GetLong(), 2) << "left first";
    EXPECT_EQ(done.GetParam(2)->GetLong(), 1);

    ASSERT_TRUE(Submit(OnItem(item, kxRESOURCE_CMD_USAGE, {0x1800}, kxNewUuid()), &command));
    EXPECT_EQ(item->GetSubType(), 0x1800);
    ASSERT_TRUE(Submit(OnItem(item, kxRESOURCE_CMD_HOTSPOT, {7, 9}, kxNewUuid())));
    int x = 0, y = 0;
    item->GetHotspot(x, y);
    EXPECT_EQ(wxPoint(x, y), wxPoint(7, 9));

    EXPECT_FALSE(Submit(OnItem(item, kxRESOURCE_CMD_GROUP, {1, 2}, kxNewUuid())));
    auto noUuid = std::make_unique<KXResourceCmdAction>(kxRESOURCE_CMD_GROUP, false);
    noUuid->AddResourceItemParam(item, false);
    noUuid->AddLongParam(3);
    noUuid->AddLongParam(4);
    EXPECT_FALSE(Submit(std::move(noUuid)));
}

TEST_F(CommandTest, ABaseStyleEditSwapsThePartAndTheUuidTogether)
{
    CKXBaseStyle style(kxBASESTYLE_GENERAL);
    style.SetName("Plain");
    const boost::uuids::uuid before = style.GetUuid();
    const boost::uuids::uuid edited = kxNewUuid();

    auto rename = std::make_unique<KXBaseStyleCmdAction>(kxBASESTYLE_CMD_NAME, false);
    rename->AddBaseStyleParam(&style);
    rename->AddParam().InitString("Bold");
    rename->AddParam().InitUuid(edited);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(rename), &command));
    EXPECT_EQ(style.GetName(), "Bold");
    EXPECT_EQ(style.GetUuid(), edited);
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(style.GetName(), "Plain");
    EXPECT_EQ(style.GetUuid(), before);
    ASSERT_TRUE(command->Do());
    EXPECT_EQ(style.GetName(), "Bold");
    EXPECT_EQ(style.GetUuid(), edited);

    auto fill = std::make_unique<KXBaseStyleCmdAction>(kxBASESTYLE_CMD_FILL, false);
    fill->AddBaseStyleParam(&style);
    fill->AddParam().InitFill(new CKXFillSolidStyle(), true);
    fill->AddParam().InitUuid(before);
    ASSERT_TRUE(Submit(std::move(fill), &command));
    EXPECT_NE(style.GetData().GetFill(), nullptr);
    EXPECT_EQ(style.GetUuid(), before) << "the uuid is the parameter's, not a fresh one";
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(style.GetData().GetFill(), nullptr);
    EXPECT_EQ(style.GetUuid(), edited);
}

TEST_F(CommandTest, CaptionNodeEditsBeyondTheLastNodeChangeNothing)
{
    CKXClosedCaption* captions = m_slide->GetClosedCaption();
    captions->AddNode("Hello", 0, 1000, -1);
    captions->AddNode("World", 500, 1000, -1);

    auto text = On<KXClosedCaptionCmdAction>(captions, kxCAPTION_CMD_NODE_TEXT, {5});
    text->AddParam().InitString("Lost");
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(text), &command));
    EXPECT_EQ(command->GetActions().front()->GetParam(2)->GetString(), "");
    EXPECT_EQ(captions->GetNodes().size(), 2u);

    m_project.SetTimingDirty(false);
    ASSERT_TRUE(Submit(On<KXClosedCaptionCmdAction>(captions, kxCAPTION_CMD_NODE_DURATION, {1, 250}),
                       &command));
    EXPECT_EQ(captions->GetNodeDuration(1), 250);
    EXPECT_TRUE(m_project.IsTimingDirty());
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(captions->GetNodeDuration(1), 1000);

    const wxJSONValue empty(wxJSONTYPE_ARRAY);
    auto nodes = std::make_unique<KXClosedCaptionCmdAction>(kxCAPTION_CMD_NODES, false);
    nodes->AddClosedCaptionParam(captions, false);
    nodes->AddJSONParam(empty);
    ASSERT_TRUE(Submit(std::move(nodes), &command));
    EXPECT_TRUE(captions->GetNodes().empty());
    ASSERT_TRUE(command->Undo());
    ASSERT_EQ(captions->GetNodes().size(), 2u);
    EXPECT_EQ(captions->GetNodeText(1), "World");
    EXPECT_EQ(captions->GetNodeStartTime(1), 500);
}

TEST_F(CommandTest, ZoomAreaTimesFollowTheClampingSettersAndDeselectingIsNotUndone)
{
    auto owned = std::make_unique<CKXZoomArea>();
    CKXZoomArea* area = owned.get();
    m_slide->AddZoomArea(std::move(owned), -1);
    area->SetStartTime(1200);

    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(On<KXZoomAreaCmdAction>(area, kxZOOM_CMD_START_TIME, {-300}), &command));
    EXPECT_EQ(area->GetStartTime(), 0);
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(area->GetStartTime(), 1200);

    ASSERT_TRUE(Submit(On<KXZoomAreaCmdAction>(area, kxZOOM_CMD_POSITION, {30, 40}), &command));
    int x = 0, y = 0;
    area->GetPosition(&x, &y);
    EXPECT_EQ(wxPoint(x, y), wxPoint(30, 40));
    ASSERT_TRUE(command->Undo());
    area->GetPosition(&x, &y);
    EXPECT_EQ(wxPoint(x, y), wxPoint(0, 0));

    area->SetSelected(true);
    auto deselect = std::make_unique<KXZoomAreaCmdAction>(kxZOOM_CMD_DESELECT, false);
    deselect->AddPlainRecordParam(area, false);
    deselect->AddBoolParam(true);
    ASSERT_TRUE(Submit(std::move(deselect), &command));
    EXPECT_FALSE(area->IsSelected());
    ASSERT_TRUE(command->Undo());
    EXPECT_FALSE(area->IsSelected());

    EXPECT_FALSE(Submit(On<KXZoomAreaCmdAction>(area, kxZOOM_CMD_SCALE, {200, 300})));
    EXPECT_TRUE(Submit(On<KXZoomAreaCmdAction>(area, kxZOOM_CMD_LIVE_MOVE, {1, 2, 3})))
        << "notifications carry anything";
    // The canvas's selection notices carry the area or captions alone, and are run at once.
    EXPECT_TRUE(Submit(On<KXZoomAreaCmdAction>(area, kxZOOM_CMD_SELECTION_CHANGED, {})));
    EXPECT_TRUE(Submit(On<KXClosedCaptionCmdAction>(m_slide->GetClosedCaption(), kxCAPTION_CMD_SELECTION_CHANGED, {})));
}
