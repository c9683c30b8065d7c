// The actions page in a frame that plays the event editor, on a listener of a real project's
// object: where Add puts the new action, how the listener turns into a list and back, the
// type lists of "Add action" and "Edit action", and the moves. Button clicks, the double click
// and the dialogs' buttons go through xdotool where the test is about the user's path.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "editors/interaction/kxactioneditor.h"
#include "editors/interaction/kxactionspanel.h"
#include "model/objects/kxeventmanager.h"
#include "editors/interaction/kxlistevtrows.h"
#include "tests/editors/interaction/interactiontestutil.h"
#include "widgets/kxlistctrl.h"

namespace {

using kxtest::SelectChoice;

// Finds the dialog the panel itself created, to which the test holds no pointer. Asking for
// IsModal skips a dialog that has been closed but not yet destroyed; null means that none is open.
CKXActionEditorDialog* OpenActionDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CKXActionEditorDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// The test owns the listener and the panel works on it through a plain pointer. Tests read the
// types once from the listener and once through the rows, since a change must reach both in the
// same order.
class ActionsPanelTest : public kxtest::InteractionTest
{
protected:
    void SetUp() override
    {
        InteractionTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Event Editor", wxPoint(40, 40), wxSize(600, 400));
        m_panel = new CKXActionsPanel(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_panel, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
    }
    void TearDown() override
    {
        // The rows point into the listener: the frame goes for good before it does.
        wxWeakRef<wxFrame> frame(m_frame);
        // Destroy on a top-level window only queues the deletion, so events are processed until
        // the weak reference turns null. Without the wait the rows could outlive the listener that
        // the fixture frees afterwards.
        m_frame->Destroy();
        EXPECT_TRUE(kxtest::YieldUntil([&] { return !frame; }));
        InteractionTest::TearDown();
    }
    // The listener holds one action of each type, in order.
    void Load(std::initializer_list<int> types, int kind = kxEVENT_CORRECT)
    {
        m_listener = std::make_unique<CKXEventListener>(kind);
        for (const int type : types) {
            auto action = std::make_unique<CKXSAction>();
            // Null data, so the types passed in should be ones that need none, such as pause,
            // continue or end.
            std::unique_ptr<CKXSActionData> none;
            EXPECT_TRUE(action->SetData(none, type));
            m_listener->AddAction(std::move(action));
        }
        m_panel->Load(&m_doc, m_listener.get(), wxString());
    }
    std::vector<int> ListenerTypes() const
    {
        std::vector<int> types;
        for (int i = 0; i < m_listener->GetActionCount(); ++i)
            types.push_back(m_listener->GetAction(i)->GetType());
        return types;
    }
    // The types the rows describe, in row order.
    std::vector<int> RowTypes() const
    {
        std::vector<int> types;
        CKXListData* rows = Rows();
        for (int i = 0; i < rows->GetCount(); ++i) {
            auto* row = static_cast<CKXListMainRow*>(rows->GetChild(i));
            // Goes through the cell to the action it points at instead of comparing labels, so a
            // row left on the wrong action is noticed.
            types.push_back(static_cast<CKXListCellDataEvtAction*>(row->GetCell(0)->GetData())->GetAction()->GetType());
        }
        return types;
    }
    CKXListData* Rows() const { return m_panel->GetList()->GetContentPanel()->GetMainList(); }
    std::vector<int> Selection() const
    {
        std::vector<int> selection;
        Rows()->GetSelection(selection);
        return selection;
    }
    // Runs the handler directly and returns when it is done. That suits buttons that open no
    // dialog; one that did would block here, which is why such clicks go through ClickAndAnswer.
    static void Press(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // Clicks the button as a user does; in the dialog that opens, picks the type (or cancels
    // when empty) and clicks OK. offered gets the dialog's type labels.
    bool ClickAndAnswer(wxWindow* target, const wxString& type, std::vector<wxString>* offered = nullptr,
                        int clicks = 1, wxPoint at = wxDefaultPosition)
    {
        // The steps capture locals by reference. That holds because the function does not return
        // before the script is done or has timed out.
        kxtest::UiScript ui;
        ui.Then(kxtest::UiScript::Settled([&] { return target; }, 2), [&](kxtest::UiScript& s) {
            if (at == wxDefaultPosition)
                s.Click(target, clicks);
            else
                s.Click(wxRect(target->ClientToScreen(at), wxSize(1, 1)), clicks);
        });
        // The click starts a modal loop inside the panel's handler. The script keeps running in it
        // and waits for the dialog to appear.
        ui.Then(kxtest::UiScript::Settled([] { return OpenActionDialog(); }, 2), [&](kxtest::UiScript& s) {
            CKXActionEditorDialog* dialog = OpenActionDialog();
            if (offered) {
                const wxArrayString labels = dialog->GetPanel()->GetTypeChoice()->GetStrings();
                offered->assign(labels.begin(), labels.end());
            }
            if (!type.empty())
                SelectChoice(dialog->GetPanel()->GetTypeChoice(), type);
            s.Click(dialog->FindWindow(type.empty() ? wxID_CANCEL : wxID_OK));
        });
        // Waits for the dialog to close, so that the next call cannot mistake it for its own.
        ui.Then([] { return !OpenActionDialog(); }, [](kxtest::UiScript&) {});
        // The pump also stops on a timeout. The second test of Done then turns that into false, so
        // the caller's assertion fails instead of the test hanging.
        return kxtest::PumpUntil([&] { return ui.Done() || ui.TimedOut(); }) && ui.Done();
    }

    wxFrame* m_frame = nullptr;
    CKXActionsPanel* m_panel = nullptr;
    std::unique_ptr<CKXEventListener> m_listener;
};

TEST_F(ActionsPanelTest, AddPutsTheNewActionAfterTheCurrentRowAndSelectsIt)
{
    Load({kxSACTION_PAUSE, kxSACTION_CONTINUE, kxSACTION_END});
    EXPECT_EQ(m_panel->GetDescription()->GetLabel(), "Actions to be performed when the answer is correct");
    // Row 1 is current, so the new action lands at index 2, between Continue and End, and becomes
    // the selection.
    Rows()->SetItemSelected(1, true);
    std::vector<wxString> offered;
    ASSERT_TRUE(ClickAndAnswer(m_panel->GetButtons().add, "Go Forward", &offered));
    // Adding offers the short type list, without "Submit"; editing an existing action offers it,
    // as the double click test shows.
    EXPECT_EQ(std::ranges::count(offered, wxString("Submit")), 0);
    const std::vector<int> expected{kxSACTION_PAUSE, kxSACTION_CONTINUE, kxSACTION_GO_FORWARD, kxSACTION_END};
    EXPECT_EQ(ListenerTypes(), expected);
    EXPECT_EQ(RowTypes(), expected);
    EXPECT_EQ(Selection(), std::vector<int>{2});

    // Cancelled: nothing added, the selection stays.
    ASSERT_TRUE(ClickAndAnswer(m_panel->GetButtons().add, wxString()));
    EXPECT_EQ(ListenerTypes(), expected);
    EXPECT_EQ(Selection(), std::vector<int>{2});
}

TEST_F(ActionsPanelTest, ASecondActionMakesAListAndRemovingAllLeavesNoActions)
{
    // A list type appears in the stored form once there are two actions. GetActionCount and
    // GetAction still give the single actions, so the panel does not have to deal with the list
    // itself.
    Load({kxSACTION_PAUSE});
    ASSERT_TRUE(ClickAndAnswer(m_panel->GetButtons().add, "End Presentation")); // nothing current: appends
    EXPECT_EQ(m_listener->GetAction(0)->GetType(), kxSACTION_PAUSE);
    wxJSONValue two;
    m_listener->Save(two);
    EXPECT_EQ(two["actions"]["type"].AsInt(), kxSACTION_LIST);
    EXPECT_EQ(ListenerTypes(), (std::vector<int>{kxSACTION_PAUSE, kxSACTION_END}));
    EXPECT_EQ(Selection(), std::vector<int>{1});

    Rows()->SelectRange(0, 1);
    Press(m_panel->GetButtons().remove);
    EXPECT_EQ(Rows()->GetCount(), 0);
    EXPECT_EQ(m_listener->GetActionCount(), 0);
    wxJSONValue none;
    m_listener->Save(none);
    // With no actions left the member is missing altogether, not stored as an empty list.
    EXPECT_FALSE(none.HasMember("actions"));
}

TEST_F(ActionsPanelTest, DoubleClickEditsWithEveryTypeAndOnEmptySpaceAppends)
{
    Load({kxSACTION_PAUSE});
    wxWindow* content = m_panel->GetList()->GetContentPanel();
    std::vector<wxString> offered;
    // Two clicks at a point inside the first row. The edit changes that action in place, so the
    // count stays at one.
    ASSERT_TRUE(ClickAndAnswer(content, "End Presentation", &offered, 2, wxPoint(40, 8)));
    EXPECT_EQ(std::ranges::count(offered, wxString("Submit")), 1);
    EXPECT_EQ(ListenerTypes(), std::vector<int>{kxSACTION_END});
    EXPECT_EQ(RowTypes(), std::vector<int>{kxSACTION_END});

    // Ten pixels above the lower edge lies below the single row, on empty space, where a double
    // click works like Add.
    ASSERT_TRUE(ClickAndAnswer(content, "Pause Presentation", nullptr, 2, wxPoint(40, content->GetClientSize().y - 10)));
    EXPECT_EQ(ListenerTypes(), (std::vector<int>{kxSACTION_END, kxSACTION_PAUSE}));
    EXPECT_EQ(RowTypes(), ListenerTypes());
}

// The selection has to travel with the moved rows, because the buttons are pressed three times
// without selecting again. Rows 1 and 2 go up past Pause, giving Continue, End, Pause. The second
// press finds the block at the top and must not swap its members or drop the selection. Down then
// moves the same two rows back.
TEST_F(ActionsPanelTest, SelectedActionsMoveAsABlockInTheListenerAndTheRows)
{
    Load({kxSACTION_PAUSE, kxSACTION_CONTINUE, kxSACTION_END});
    Rows()->SelectRange(1, 2);
    Press(m_panel->GetButtons().up);
    EXPECT_EQ(ListenerTypes(), (std::vector<int>{kxSACTION_CONTINUE, kxSACTION_END, kxSACTION_PAUSE}));
    EXPECT_EQ(RowTypes(), ListenerTypes());
    Press(m_panel->GetButtons().up); // already at the top
    EXPECT_EQ(ListenerTypes(), (std::vector<int>{kxSACTION_CONTINUE, kxSACTION_END, kxSACTION_PAUSE}));
    Press(m_panel->GetButtons().down);
    EXPECT_EQ(ListenerTypes(), (std::vector<int>{kxSACTION_PAUSE, kxSACTION_CONTINUE, kxSACTION_END}));
    EXPECT_EQ(RowTypes(), ListenerTypes());
}

// The panel takes no listener for such a kind, so it has no columns and hides its description. Add
// must then do nothing: the listener, which still exists in the test, keeps its one action.
TEST_F(ActionsPanelTest, AKindWithoutADescriptionGivesAnInertPage)
{
    Load({kxSACTION_PAUSE}, kxEVENT_SELECTED);
    EXPECT_EQ(m_panel->GetListener(), nullptr);
    EXPECT_EQ(m_panel->GetList()->GetColumnCount(), 0);
    EXPECT_FALSE(m_panel->GetDescription()->IsShown());
    Press(m_panel->GetButtons().add);
    EXPECT_EQ(m_listener->GetActionCount(), 1);
}

} // namespace
