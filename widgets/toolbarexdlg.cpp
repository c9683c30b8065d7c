/*
 * Shows the toolbars of a manager in a choice and the selected one's items as rows of HTML, with
 * check images and tool pictures served from wxWidgets' memory file system. A click on a check
 * image flips the item's visible flag and sends a check list event, which the dialog answers by
 * noting the toolbar's name as modified. The two check boxes write to the selected description in
 * the same direct way. Choice entries stand in the manager's order, so the selected index is also
 * the index of the description.
 */
#include "widgets/toolbarexdlg.h"

#include <algorithm>
#include <charconv>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/fs_mem.h>
#include <wx/html/htmlcell.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "widgets/toolbarex.h"

namespace {

constexpr int kChoiceId = 10012;
constexpr int kShowToolBarId = 10000;
constexpr int kShowLabelsId = 10001;

// The two check images are shared by every list alive at the time.
int g_checkImageUsers = 0;

wxBitmap DrawCheckImage(bool checked)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(2, 2, 12, 12);
    if (checked) {
        dc.SetPen(wxPen(wxColour(20, 20, 20), 2));
        dc.DrawLine(4, 8, 7, 11);
        dc.DrawLine(7, 11, 12, 4);
    }
    // A bitmap has to be released from the memory DC before it is used elsewhere, here by the copy
    // that is returned.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void RegisterMemoryFileSystem()
{
    // The initialiser of a local static runs once per program, so further lists do not add a
    // second handler. The file system owns the handler.
    static const bool registered = [] {
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
        return true;
    }();
    (void)registered;
}

// Removing a name the memory file system does not hold is harmless here.
void RemoveMemoryFile(const wxString& name)
{
    // Removing an unknown name logs an error; logging is off until this object goes out of scope.
    wxLogNull quiet;
    wxMemoryFSHandler::RemoveFile(name);
}

// Escapes the characters HTML treats as markup, so a label such as "A<B" is shown as typed and a
// quote in a name cannot end the src attribute early.
wxString HtmlText(const wxString& text)
{
    wxString html;
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        default: html += c; break;
        }
    }
    return html;
}

} // namespace

// ---------------------------------------------------------------------------------------
// wxToolBarExCheckListBox

wxToolBarExCheckListBox::wxToolBarExCheckListBox(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                                 const wxSize& size, long style)
    : wxHtmlListBox(parent, id, position, size, style)
{
    RegisterMemoryFileSystem();
    // Only the step from 0 to 1 users adds the images, because the memory file system refuses a
    // name it already holds; the destructor removes them on the step back to 0.
    if (g_checkImageUsers++ == 0) {
        wxMemoryFSHandler::AddFile("checked.png", DrawCheckImage(true), wxBITMAP_TYPE_PNG);
        wxMemoryFSHandler::AddFile("unchecked.png", DrawCheckImage(false), wxBITMAP_TYPE_PNG);
    }
    SetSelectionBackground(*wxWHITE);
}

wxToolBarExCheckListBox::~wxToolBarExCheckListBox()
{
    ClearImages();
    if (--g_checkImageUsers == 0) {
        RemoveMemoryFile("checked.png");
        RemoveMemoryFile("unchecked.png");
    }
}

void wxToolBarExCheckListBox::SetToolBarInfo(wxToolBarExInfo* info)
{
    // The old pictures go first: the next description may use the same names for other pictures.
    // Loading precedes the refresh because the rows are built from the cell size it computes.
    ClearImages();
    m_info = info;
    LoadImages();
    RefreshItems();
}

void wxToolBarExCheckListBox::RefreshItems()
{
    // Without a description the list is empty.
    SetItemCount(m_info ? static_cast<size_t>(m_info->GetItemCount()) : 0);
    RefreshAll();
}

// Two items of one name share one picture: the first registered under it.
void wxToolBarExCheckListBox::LoadImages()
{
    if (!m_info)
        return;
    // Starts again from the minimum for each description and grows per dimension: a 48x24 picture
    // makes the cell 48x32.
    m_imageCellSize = wxSize(32, 32);
    for (int i = 0; i < m_info->GetItemCount(); ++i) {
        wxToolBarExInfoItem* item = m_info->GetItem(i);
        // The pictures may not have been made yet, so this has to come before the test of the
        // bitmap.
        item->LoadBitmaps();
        if (!item->bitmap.IsOk())
            continue;
        if (m_imageNames.Index(item->name) == wxNOT_FOUND) {
            RemoveMemoryFile(item->name);
            wxMemoryFSHandler::AddFile(item->name, item->bitmap, wxBITMAP_TYPE_PNG);
            m_imageNames.Add(item->name);
        }
        m_imageCellSize.IncTo(item->bitmap.GetSize());
    }
}

void wxToolBarExCheckListBox::ClearImages()
{
    for (const wxString& name : m_imageNames)
        RemoveMemoryFile(name);
    m_imageNames.clear();
}

wxString wxToolBarExCheckListBox::OnGetItem(size_t n) const
{
    const wxToolBarExInfoItem* item = m_info ? m_info->GetItem(static_cast<int>(n)) : nullptr;
    // GetItem gives null for an index out of range, and for such a row a placeholder is returned.
    if (!item)
        return wxString::Format("<b>Item %d</b>", static_cast<int>(n));
    if (item->IsSeparator())
        return "<hr>";
    // The item id becomes the id of the image cell, as decimal text; OnCellClicked reads it back
    // to find the item.
    const wxString check = wxString::Format(
        item->visible ? "<img id=\"%d\" src=\"memory:checked.png\">" : "<img id=\"%d\" src=\"memory:unchecked.png\">",
        item->id);
    const wxString image =
        item->bitmap.IsOk() ? wxString::Format("<img src=\"memory:%s\">", HtmlText(item->name)) : wxString();
    // Every row gets the same picture column, as wide as the widest picture, so labels line up
    // even where an item has no picture.
    return wxString::Format("<table border=0><tr><td valign=center width=16 height=32>%s</td>"
                            "<td valign=center width=%d height=%d>%s</td><td valign=center>%s</td></tr></table>",
                            check, m_imageCellSize.GetWidth(), m_imageCellSize.GetHeight(), image,
                            HtmlText(item->label));
}

// Together with the white selection background this makes a selected row look like any other.
wxColour wxToolBarExCheckListBox::GetSelectedTextColour(const wxColour&) const
{
    return *wxBLACK;
}

wxColour wxToolBarExCheckListBox::GetSelectedTextBgColour(const wxColour&) const
{
    return *wxWHITE;
}

bool wxToolBarExCheckListBox::OnCellClicked(wxHtmlCell* cell, wxCoord, wxCoord, const wxMouseEvent&)
{
    if (!cell || !m_info)
        return false;
    const std::string id = cell->GetId().utf8_string();
    int value = -1;
    // The whole id must be a number from 0 up: "120" passes, while an empty id (a click on a label
    // or picture), "12a" and "-2" leave the items alone.
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (id.empty() || error != std::errc() || end != id.data() + id.size() || value < 0)
        return false;
    wxToolBarExInfoItem* item = m_info->FindItem(value);
    if (item && !item->IsSeparator()) {
        item->visible = !item->visible;
        RefreshAll();
        // Handled before ProcessEvent returns, with the flag already flipped. The event does not
        // say which item changed; the dialog needs only the toolbar.
        wxCommandEvent toggled(wxEVT_CHECKLISTBOX, GetId());
        toggled.SetEventObject(this);
        GetEventHandler()->ProcessEvent(toggled);
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// wxToolBarExDlg

// clang-format off
wxBEGIN_EVENT_TABLE(wxToolBarExDlg, wxDialog)
    EVT_CHECKLISTBOX(wxID_ANY, wxToolBarExDlg::OnToolToggled)
    EVT_CHOICE(kChoiceId, wxToolBarExDlg::OnToolBarChoice)
    EVT_CHECKBOX(kShowToolBarId, wxToolBarExDlg::OnShowToolBar)
    EVT_CHECKBOX(kShowLabelsId, wxToolBarExDlg::OnShowLabels)
    EVT_UPDATE_UI(kShowLabelsId, wxToolBarExDlg::OnUpdateShowLabels)
wxEND_EVENT_TABLE()
// clang-format on

bool wxToolBarExDlg::Create(wxToolBarExManager* manager, wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& position, const wxSize& size, long style)
{
    m_manager = manager;
    // Command events of the controls stop at the dialog and do not reach its parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, title, position, size, style))
        return false;
    CreateControls();
    // Fits the dialog to its contents and makes that its minimum size, so centring has to come
    // afterwards.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void wxToolBarExDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_STATIC, _("&Toolbar")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_choice = new wxChoice(this, kChoiceId, wxDefaultPosition, wxSize(300, -1));
    top->Add(m_choice, 0, wxALL, 5);

    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    m_shownBox = new wxCheckBox(this, kShowToolBarId, _("&Show this toolbar"));
    m_labelsBox = new wxCheckBox(this, kShowLabelsId, _("Show &labels"));
    boxes->Add(m_shownBox, 0, wxALL, 5);
    boxes->Add(m_labelsBox, 0, wxALL, 5);
    top->Add(boxes, 0, wxEXPAND);

    top->Add(new wxStaticText(this, wxID_STATIC, _("T&ools")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_checkList = new wxToolBarExCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(100, 250), wxSIMPLE_BORDER);
    top->Add(m_checkList, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, _("Close")), 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND);
    SetSizer(top);

    if (!m_manager)
        return;
    for (int i = 0; i < m_manager->GetCount(); ++i)
        m_choice->Append(m_manager->GetInfo(i)->GetCaption());
    if (m_choice->IsEmpty())
        return;
    int index = 0;
    // FindIndex gives -1 for an unknown name, which becomes 0, the first toolbar.
    if (!m_initialToolBar.empty())
        index = std::max(0, m_manager->FindIndex(m_initialToolBar));
    m_choice->SetSelection(index);
    // SetSelection sends no choice event, so the list and boxes are filled by this call.
    SelectToolBar(m_manager->GetInfo(index)->GetName());
}

// Fills the list and boxes but does not move the choice, which both callers here have already set.
// An unknown name changes nothing.
void wxToolBarExDlg::SelectToolBar(const wxString& name)
{
    wxToolBarExInfo* info = m_manager ? m_manager->FindInfo(name) : nullptr;
    if (!info)
        return;
    m_checkList->SetToolBarInfo(info);
    // SetValue on a check box sends no event, so merely looking at a toolbar does not mark it
    // modified.
    m_shownBox->SetValue(info->IsShown());
    m_labelsBox->SetValue(info->AreLabelsAllowed() && info->IsUsingLabels());
}

wxToolBarExInfo* wxToolBarExDlg::GetSelectedInfo() const
{
    // The choice is null until CreateControls has made it.
    if (!m_manager || !m_choice)
        return nullptr;
    const int selection = m_choice->GetSelection();
    return selection == wxNOT_FOUND ? nullptr : m_manager->GetInfo(selection);
}

// Names are compared with case, as the manager does. A toolbar stays listed even if its setting is
// switched back.
void wxToolBarExDlg::MarkModified(const wxString& name)
{
    if (m_modified.Index(name, true) == wxNOT_FOUND)
        m_modified.Add(name);
}

void wxToolBarExDlg::OnToolToggled(wxCommandEvent&)
{
    if (wxToolBarExInfo* info = GetSelectedInfo())
        MarkModified(info->GetName());
}

void wxToolBarExDlg::OnToolBarChoice(wxCommandEvent&)
{
    if (wxToolBarExInfo* info = GetSelectedInfo())
        SelectToolBar(info->GetName());
}

void wxToolBarExDlg::OnShowToolBar(wxCommandEvent&)
{
    if (wxToolBarExInfo* info = GetSelectedInfo()) {
        info->SetShown(m_shownBox->GetValue());
        MarkModified(info->GetName());
    }
}

void wxToolBarExDlg::OnShowLabels(wxCommandEvent&)
{
    wxToolBarExInfo* info = GetSelectedInfo();
    if (info && info->AreLabelsAllowed()) {
        info->SetUsingLabels(m_labelsBox->GetValue());
        MarkModified(info->GetName());
    }
}

void wxToolBarExDlg::OnUpdateShowLabels(wxUpdateUIEvent& event)
{
    const wxToolBarExInfo* info = GetSelectedInfo();
    // Refreshed through update events, so the labels box follows the choice without a call from
    // SelectToolBar; with nothing selected it is disabled.
    event.Enable(info && info->AreLabelsAllowed());
}
