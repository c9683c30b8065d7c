// The integer list property: text read within the range, the delimiter under a decimal-comma
// locale, and its list dialog driven through the grid's button.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/editlbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/propgrid/propgrid.h>

#include "editors/propgrid/kxarrayintproperty.h"
#include "tests/support/testsupport.h"

namespace {

wxArrayInt IntListOf(const wxVariant& value)
{
    wxArrayInt list;
    list << value;
    return list;
}

wxArrayInt IntList(std::initializer_list<int> numbers)
{
    wxArrayInt list;
    for (int n : numbers)
        list.push_back(n);
    return list;
}

// Answers the list dialog: tries each text on the first item as an in-place edit would, then
// closes with OK.
class IntListDialogAnswer : public wxModalDialogHook
{
public:
    // The hook answers modal dialogs for as long as this object lives, so it is created in a block
    // just around the click that opens the dialog.
    explicit IntListDialogAnswer(std::vector<wxString> edits) : m_edits(std::move(edits)) { Register(); }
    ~IntListDialogAnswer() override { Unregister(); }

    // Any result other than wxID_NONE makes ShowModal return it at once without showing the
    // dialog, so nothing waits for a user. The edits must therefore be made in here, while the
    // dialog and its controls exist.
    int Enter(wxDialog* dialog) override
    {
        // Counted before the type check, so an unexpected dialog shows up in the count too, though
        // it is cancelled.
        ++shown;
        auto* lists = dynamic_cast<wxArrayIntEditorDialog*>(dialog);
        if (!lists)
            return wxID_CANCEL;
        wxListCtrl* list = nullptr;
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* box = dynamic_cast<wxEditableListBox*>(child))
                list = box->GetListCtrl();
        }
        if (!list)
            return wxID_CANCEL;
        for (const wxString& text : m_edits) {
            // No in-place editor is opened. The event carries what the end of an edit would: row 0
            // and the new text. A veto by the dialog's handler means the text was refused, and
            // IsAllowed reports it.
            wxListEvent edit(wxEVT_LIST_END_LABEL_EDIT, list->GetId());
            edit.SetEventObject(list);
            edit.m_itemIndex = 0;
            edit.m_item.SetText(text);
            edit.m_item.SetId(0);
            list->GetEventHandler()->ProcessEvent(edit);
            accepted.push_back(edit.IsAllowed());
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

    int shown = 0;
    std::vector<bool> accepted;

private:
    std::vector<wxString> m_edits;
};

class IntListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Dashes", wxDefaultPosition, wxSize(400, 300));
        m_grid = new wxPropertyGrid(m_frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
        m_frame->Show();
    }
    // Destroying the frame takes the grid and its properties with it.
    void TearDown() override { m_frame->Destroy(); }

    wxArrayIntProperty* Add(const wxArrayInt& value)
    {
        auto* property = new wxArrayIntProperty("Dash", "dash", value);
        m_grid->Append(property);
        // The limits come after the constructor has stored the value, and they bound the text
        // typed later: 0 to 127 here.
        property->SetAttribute(wxPG_ATTR_MIN, 0L);
        property->SetAttribute(wxPG_ATTR_MAX, 127L);
        return property;
    }
    // Clicks the cell's button.
    void ClickButton(wxPGProperty* property)
    {
        // The button exists only while its row is selected, so the selection comes first.
        ASSERT_TRUE(m_grid->SelectProperty(property, true));
        wxWindow* button = m_grid->GetEditorControlSecondary();
        ASSERT_NE(button, nullptr);
        // ProcessEvent returns after the dialog has been answered, so the caller can read the
        // property's new value right away. A failed ASSERT here leaves just this helper, which is
        // why the tests also check the shown count.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    wxFrame* m_frame = nullptr;
    wxPropertyGrid* m_grid = nullptr;
};

} // namespace

TEST_F(IntListTest, TextIsReadWithinTheRangeAndAnUnchangedListIsRefused)
{
    wxArrayIntProperty* property = Add(IntList({}));
    ASSERT_EQ(property->GetDelimiter(), ',');
    struct Case
    {
        const char* text;
        bool ok;
        std::initializer_list<int> list;
    };
    // StringToValue fills a local variant and the property stays empty throughout. Blank text is
    // thus refused as no change, while "1,,2" skips the empty piece and gives 1 and 2. 127 is the
    // last number accepted.
    const Case cases[] = {
        {"1, 2, 3", true, {1, 2, 3}}, {"1,,2", true, {1, 2}}, {" 127 ,0", true, {127, 0}}, {"   ", false, {}},
        {"128", false, {}},           {"-1", false, {}},      {"1.5", false, {}},        {"0x10", false, {}},
        {"1;2", false, {}},           {"1, x", false, {}},
    };
    for (const Case& c : cases) {
        wxVariant value;
        ASSERT_EQ(property->StringToValue(value, c.text, 0), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(IntListOf(value), IntList(c.list)) << c.text;
        }
    }
    property->SetValue(WXVARIANT(IntList({2, 3, 1})));
    EXPECT_EQ(property->GetValueAsString(), "2, 3, 1");
    wxVariant same;
    EXPECT_FALSE(property->StringToValue(same, "2,3,1", 0)) << "no change to report";
    // The stored list is now 2, 3, 1, so blank text, refused in the table above, counts as a
    // change.
    EXPECT_TRUE(property->StringToValue(same, "  ", 0)) << "emptying a list is a change";

    // A narrower range applies to what is typed next, never to what is stored.
    property->SetAttribute(wxPG_ATTR_MAX, 2L);
    EXPECT_EQ(IntListOf(property->GetValue()), IntList({2, 3, 1}));
    EXPECT_FALSE(property->StringToValue(same, "3", 0));
}

TEST_F(IntListTest, UnderADecimalCommaLocaleTheNumbersAreSeparatedBySemicolons)
{
    kxtest::DecimalCommaLocale german;
    if (!german.Built() || !german.Switch())
        GTEST_SKIP() << "no de_DE locale could be built";
    // Built while the locale is switched and checked after it is restored: the delimiter is chosen
    // in the constructor and stays ';' afterwards.
    auto* property = new wxArrayIntProperty("Dash", "dash", IntList({2, 3}));
    german.Restore();
    m_grid->Append(property);
    EXPECT_EQ(property->GetDelimiter(), ';');
    EXPECT_EQ(property->GetValueAsString(), "2; 3");
    wxVariant value;
    ASSERT_TRUE(property->StringToValue(value, "4;5", 0));
    EXPECT_EQ(IntListOf(value), IntList({4, 5}));
}

TEST_F(IntListTest, TheDialogRefusesWhatIsNoIntegerButNotNumbersOutsideTheTypedRange)
{
    wxArrayIntProperty* property = Add(IntList({1, 2}));
    {
        // All five texts go to the first item. 7 is taken, "x" and "1.5" are no integers,
        // 99999999999 does not fit an int, and 500 passes although typed text stops at 127. The
        // list goes from 1, 2 to 500, 2.
        IntListDialogAnswer answer({"7", "x", "1.5", "99999999999", "500"});
        ClickButton(property);
        ASSERT_EQ(answer.shown, 1);
        EXPECT_EQ(answer.accepted, (std::vector<bool>{true, false, false, false, true}));
    }
    EXPECT_EQ(IntListOf(property->GetValue()), IntList({500, 2}));

    // Closing it with OK without a change leaves the value alone.
    {
        IntListDialogAnswer answer({});
        ClickButton(property);
        ASSERT_EQ(answer.shown, 1);
    }
    EXPECT_EQ(IntListOf(property->GetValue()), IntList({500, 2}));
}
