// The toolbar customise dialog: which toolbar it shows first, the shown and labels switches,
// and toggling single tools by their check image.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/image.h>

#include "widgets/toolbarex.h"
#include "widgets/toolbarexdlg.h"

namespace {

class CheckList : public wxToolBarExCheckListBox
{
public:
    using wxToolBarExCheckListBox::OnCellClicked;
    using wxToolBarExCheckListBox::OnGetItem;
    using wxToolBarExCheckListBox::wxToolBarExCheckListBox;
};

wxBitmap Picture(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 10, 120, 200);
    return wxBitmap(image);
}

class CustomiseDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        static const bool handlers = [] {
            wxInitAllImageHandlers();
            return true;
        }();
        (void)handlers;
        auto main = std::make_unique<wxToolBarExInfo>("Main Toolbar", "Main");
        main->AddTool(7, "Open", "Open", Picture(16, 16), wxNullBitmap, "open", wxString(), false);
        main->AddSeparator();
        main->AddTool(8, "Save", "Save & <close>", Picture(40, 20), wxNullBitmap, "save", wxString(), false);
        m_manager.AddToolBar(main.release());
        auto fixed = std::make_unique<wxToolBarExInfo>("Fixed Toolbar", "Fixed");
        fixed->AddTool(9, "Cut", "Cut", wxNullBitmap, wxNullBitmap, "cut", wxString(), false);
        fixed->SetLabelsAllowed(false);
        fixed->SetUsingLabels(true);
        m_manager.AddToolBar(fixed.release());
    }

    wxToolBarExDlg* Open(const wxString& initial)
    {
        auto* dialog = new wxToolBarExDlg;
        dialog->SetInitialToolBar(initial);
        EXPECT_TRUE(dialog->Create(&m_manager, nullptr, 10011, "Customize Toolbars", wxDefaultPosition,
                                   wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER));
        return dialog;
    }

    static void Click(wxWindow* dialog, int id, bool value)
    {
        auto* box = wxDynamicCast(dialog->FindWindow(id), wxCheckBox);
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(value);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }

    wxToolBarExManager m_manager;
};

TEST_F(CustomiseDialog, ShowsTheInitialToolbarAndListsEveryChangedToolbarOnce)
{
    wxToolBarExDlg* dialog = Open("Fixed Toolbar");
    auto* choice = wxDynamicCast(dialog->FindWindow(10012), wxChoice);
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetCount(), 2u);
    EXPECT_EQ(choice->GetString(1), "Fixed");
    EXPECT_EQ(choice->GetSelection(), 1);
    auto* labels = wxDynamicCast(dialog->FindWindow(10001), wxCheckBox);
    EXPECT_FALSE(labels->GetValue()) << "labels not allowed show unchecked";
    wxUpdateUIEvent update(10001);
    dialog->ProcessWindowEvent(update);
    EXPECT_FALSE(update.GetEnabled());

    Click(dialog, 10001, true);
    EXPECT_TRUE(dialog->GetModifiedToolBars().empty()) << "a toolbar without labels cannot take the switch";
    Click(dialog, 10000, false);
    Click(dialog, 10000, true);
    Click(dialog, 10000, false);
    EXPECT_FALSE(m_manager.GetInfo(1)->IsShown());
    EXPECT_EQ(dialog->GetModifiedToolBars(), wxArrayString(1, "Fixed Toolbar"));

    choice->SetSelection(0);
    wxCommandEvent chosen(wxEVT_CHOICE, 10012);
    dialog->ProcessWindowEvent(chosen);
    Click(dialog, 10001, true);
    EXPECT_TRUE(m_manager.GetInfo(0)->IsUsingLabels());
    wxCommandEvent toggled(wxEVT_CHECKLISTBOX, wxID_ANY);
    dialog->ProcessWindowEvent(toggled);
    const wxArrayString modified = dialog->GetModifiedToolBars();
    ASSERT_EQ(modified.size(), 2u);
    EXPECT_EQ(modified[1], "Main Toolbar");
    dialog->Destroy();

    dialog = Open("No Such Toolbar");
    EXPECT_EQ(wxDynamicCast(dialog->FindWindow(10012), wxChoice)->GetSelection(), 0);
    dialog->Destroy();
}

TEST_F(CustomiseDialog, OnlyTheCheckImageTogglesATool)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "check list");
    int toggles = 0;
    auto* list = new CheckList(frame, 321, wxDefaultPosition, wxSize(100, 250), wxSIMPLE_BORDER);
    frame->Bind(wxEVT_CHECKLISTBOX, [&](wxCommandEvent& e) { toggles += e.GetId() == 321; });
    EXPECT_EQ(list->OnGetItem(3), "<b>Item 3</b>");

    wxToolBarExInfo* main = m_manager.GetInfo(0);
    list->SetToolBarInfo(main);
    EXPECT_EQ(list->GetItemCount(), 3u);
    EXPECT_EQ(list->OnGetItem(1), "<hr>");
    const wxString row = list->OnGetItem(2);
    EXPECT_NE(row.Find("<img id=\"8\" src=\"memory:checked.png\">"), wxNOT_FOUND) << row;
    EXPECT_NE(row.Find("width=40 height=32><img src=\"memory:Save\">"), wxNOT_FOUND) << "the widest picture sets the column";
    EXPECT_NE(row.Find("Save &amp; &lt;close&gt;"), wxNOT_FOUND);
    wxFileSystem files;
    EXPECT_TRUE(std::unique_ptr<wxFSFile>(files.OpenFile("memory:Save")));
    EXPECT_TRUE(std::unique_ptr<wxFSFile>(files.OpenFile("memory:unchecked.png")));

    wxHtmlCell label;
    wxHtmlCell check;
    check.SetId("8");
    wxHtmlCell separator;
    separator.SetId("-2");
    const wxMouseEvent click(wxEVT_LEFT_DOWN);
    EXPECT_FALSE(list->OnCellClicked(&label, 0, 0, click));
    EXPECT_FALSE(list->OnCellClicked(&separator, 0, 0, click));
    EXPECT_FALSE(list->OnCellClicked(nullptr, 0, 0, click));
    EXPECT_EQ(toggles, 0);
    EXPECT_FALSE(list->OnCellClicked(&check, 0, 0, click)) << "the list box still selects the row";
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(main->FindItem(8)->visible);
    EXPECT_NE(list->OnGetItem(2).Find("memory:unchecked.png"), wxNOT_FOUND);

    // Another toolbar replaces the pictures; the list's end takes the rest with it.
    list->SetToolBarInfo(m_manager.GetInfo(1));
    EXPECT_FALSE(std::unique_ptr<wxFSFile>(files.OpenFile("memory:Save")));
    EXPECT_NE(list->OnGetItem(0).Find("width=32 height=32></td>"), wxNOT_FOUND) << "no picture, empty column";
    frame->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(std::unique_ptr<wxFSFile>(files.OpenFile("memory:checked.png")));
}

} // namespace
