/*
 * Edits one base style on four pages (fill, line, text and shadow) with a live preview in a
 * separate frame. LoadBaseStyle spreads a style over the pages and CreateBaseStyle gathers a new
 * one from them, so the pages hold the working state in between. A timer rebuilds the preview from
 * the same pages. OK passes through the m_store callback, which can keep the dialog open. The page
 * last viewed and the preview check box are kept in the configuration table.
 */
#include "canvas/editing/kxbasestyledialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listbook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxpropertiesdialog.h"
#include "commands/kxdocobserver.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"

namespace {

const char kBaseStylePageKey[] = "ui.basestyledialog.pageindex";
const char kBaseStylePreviewKey[] = "ui.style.show_preview";

// Returns null when there is no configuration. Callers then use their defaults (first page,
// preview on) and save nothing.
CKXConfigsTableMan* BaseStyleSettings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

} // namespace

CKXBaseStyleDialog::CKXBaseStyleDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, _("Base style name")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_name = new wxTextCtrl(this, wxID_ANY, _("Unknown"));
    nameRow->Add(m_name, 1, wxTOP, 5);
    sizer->Add(nameRow, 0, wxEXPAND | wxALL, 5);
    m_book = new wxListbook(this, wxID_ANY);
    auto* images = new wxImageList(16, 16, true);
    // The order must match the image numbers 0 to 3 given to AddPage below. A missing icon is
    // replaced by a blank bitmap of the same size, because leaving it out would shift every later
    // icon by one page.
    for (const char* name : {"fill_color", "pen_color", "text_color", "shadow"}) {
        const wxBitmap icon = kxFormatIcon(name);
        images->Add(icon.IsOk() ? icon : wxBitmap(16, 16));
    }
    // Assign, unlike SetImageList, hands the list over to the book, which deletes it.
    m_book->AssignImageList(images);
    sizer->Add(m_book, 1, wxEXPAND | wxALL, 5);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_previewCheck = new wxCheckBox(this, wxID_ANY, _("Style Preview"));
    bottom->Add(m_previewCheck, 0, wxALL, 5);
    bottom->AddStretchSpacer(1);
    auto* buttons = new wxStdDialogButtonSizer();
    m_ok = new wxButton(this, wxID_OK);
    m_ok->SetDefault();
    buttons->AddButton(m_ok);
    m_cancel = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(m_cancel);
    buttons->Realize();
    bottom->Add(buttons, 0, wxALL, 5);
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    const long pageStyle = wxTAB_TRAVERSAL | wxBORDER_THEME;
    m_fill = new CKXFillPanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(500, 534), pageStyle);
    m_fill->SetInheritAllowed(false);
    m_book->AddPage(m_fill, _("Fill"), false, 0);
    m_line = new CKXLinePanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(447, 534), pageStyle);
    m_line->SetInheritAllowed(false);
    m_book->AddPage(m_line, _("Line"), false, 1);
    m_text = new CKXTextPanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(415, 459), pageStyle);
    m_text->SetInheritAllowed(false);
    m_book->AddPage(m_text, _("Text"), false, 2);
    m_shadow = new CKXShadowPanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(447, 534), pageStyle);
    m_shadow->SetInheritAllowed(false);
    m_book->AddPage(m_shadow, _("Shadow"), false, 3);

    CKXConfigsTableMan* settings = BaseStyleSettings();
    const int page = settings ? settings->GetInt(kBaseStylePageKey, 0) : 0;
    // The stored number may not fit the book: with four pages, 7 or -1 opens page 0 instead of
    // reaching SetSelection.
    m_book->SetSelection(page >= 0 && static_cast<size_t>(page) < m_book->GetPageCount() ? page : 0);

    SetSizer(sizer);
    Layout();
    Fit();

    // The preview frame is a child of the dialog, so it is destroyed along with it.
    m_previewFrame = new CKXStylePreviewFrame(this, wxID_ANY, _("Style Preview"));
    m_timer.SetOwner(this);
    Bind(wxEVT_BUTTON, &CKXBaseStyleDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_TIMER, &CKXBaseStyleDialog::OnTimer, this);
    // The preview is shown at the first idle moment, not from here, since it is placed beside the
    // dialog, which is still being constructed.
    Bind(wxEVT_IDLE, &CKXBaseStyleDialog::OnFirstIdle, this);
    m_previewCheck->Bind(wxEVT_CHECKBOX, &CKXBaseStyleDialog::OnStylePreviewCheck, this);
    m_previewFrame->Bind(wxEVT_UPDATE_UI, &CKXBaseStyleDialog::OnPreviewUpdateUI, this);
    m_previewFrame->Bind(wxEVT_CLOSE_WINDOW, &CKXBaseStyleDialog::OnPreviewClose, this);

    m_previewFrame->SetProject(nullptr);
    // The preview polls: every 500 ms it is rebuilt from the pages, so no page has to report its
    // changes.
    m_timer.Start(500);
    // SetValue sends no check box event, so this alone does not show the frame; OnFirstIdle reads
    // the value and does that.
    m_previewCheck->SetValue(settings ? settings->GetBool(kBaseStylePreviewKey, true) : true);
}

CKXBaseStyleDialog::~CKXBaseStyleDialog()
{
    // Stopped first, so that no further tick asks the pages for styles during teardown.
    m_timer.Stop();
    Unbind(wxEVT_BUTTON, &CKXBaseStyleDialog::OnOK, this, wxID_OK);
    Unbind(wxEVT_TIMER, &CKXBaseStyleDialog::OnTimer, this);
    // OnFirstIdle removes its own binding when it runs; this covers a dialog destroyed before
    // that.
    if (m_idleArmed)
        Unbind(wxEVT_IDLE, &CKXBaseStyleDialog::OnFirstIdle, this);
    m_previewCheck->Unbind(wxEVT_CHECKBOX, &CKXBaseStyleDialog::OnStylePreviewCheck, this);
    m_previewFrame->Unbind(wxEVT_UPDATE_UI, &CKXBaseStyleDialog::OnPreviewUpdateUI, this);
    m_previewFrame->Unbind(wxEVT_CLOSE_WINDOW, &CKXBaseStyleDialog::OnPreviewClose, this);
    // Also after Cancel: the next dialog opens on the page looked at last.
    if (CKXConfigsTableMan* settings = BaseStyleSettings(); settings && m_book->GetSelection() >= 0)
        settings->SetLong(kBaseStylePageKey, m_book->GetSelection());
}

// Passes the document to all four pages and its project to the preview. A null document is
// accepted here and gives the preview a null project.
void CKXBaseStyleDialog::SetTarget(KXCommandDocument* document)
{
    m_line->SetDocument(document);
    m_fill->SetDocument(document);
    m_text->SetDocument(document);
    m_shadow->SetDocument(document);
    m_previewFrame->SetProject(document ? document->GetProject() : nullptr);
    m_previewFrame->Refresh(false);
}

void CKXBaseStyleDialog::SetStyleName(const wxString& name)
{
    m_name->SetValue(name);
}

wxString CKXBaseStyleDialog::GetStyleName() const
{
    return m_name->GetValue();
}

// Blocks OK and the name only. The pages and Cancel stay usable, so a style that may not be
// changed can still be looked at and tried out in the preview.
void CKXBaseStyleDialog::DisableEditing()
{
    m_ok->Disable();
    m_name->Disable();
}

void CKXBaseStyleDialog::LoadBaseStyle(const CKXBaseStyle& style)
{
    const CKXStyleData& data = style.GetData();
    m_line->SetLineStyle(data.GetLine());
    m_fill->SetFillStyle(data.GetFill());
    m_text->SetTextStyle(data.GetText());
    m_shadow->SetDropShadow(data.GetShadow());
    SetStyleName(style.GetName());
    // Ids below the first user id belong to styles that may not be overwritten. The cast makes a
    // negative id count as a user style: -1 becomes 4294967295 with 32-bit integers and stays
    // editable.
    if (static_cast<unsigned>(style.GetId()) < kxFIRST_USER_LIBRARY_STYLE_ID)
        DisableEditing();
}

// Builds a new style from the current state of the pages and hands it to the caller. Its id is 0
// whatever style was loaded, so a caller replacing an existing style has to keep track of that id
// itself.
std::unique_ptr<CKXBaseStyle> CKXBaseStyleDialog::CreateBaseStyle() const
{
    auto style = std::make_unique<CKXBaseStyle>(0);
    style->SetName(GetStyleName());
    style->SetLine(m_line->CreateLineStyle());
    style->SetFill(m_fill->CreateFillStyle());
    style->SetText(m_text->GetTextStyle());
    style->SetShadow(m_shadow->CreateDropShadow());
    return style;
}

// Numbers from one: a count of 0 gives "My Style 1", a count of 4 gives "My Style 5". The cast is
// there because %d takes an int, not a size_t.
wxString CKXBaseStyleDialog::ProposeStyleName(size_t count)
{
    return wxString::Format(_("My Style %d"), static_cast<int>(count + 1));
}

void CKXBaseStyleDialog::RefreshPreview()
{
    // Built in the order shadow, text, fill, line.
    std::unique_ptr<CKXDropShadow> shadow = m_shadow->CreateDropShadow();
    std::unique_ptr<CKXTextStyle> text = m_text->GetTextStyle();
    std::unique_ptr<CKXFillStyle> fill = m_fill->CreateFillStyle();
    // C++ leaves the order in which arguments are evaluated open, so the first three parts are
    // made as locals beforehand. The line is created within the call and thus still comes last.
    m_previewFrame->SetStyles(m_line->CreateLineStyle(), std::move(fill), std::move(text), std::move(shadow),
                              nullptr);
}

// Without Skip the standard OK handling of wxDialog never runs, so a store callback returning
// false leaves the dialog open with its contents intact. With no callback set, OK simply closes.
void CKXBaseStyleDialog::OnOK(wxCommandEvent& event)
{
    if (m_store && !m_store(*this))
        return;
    event.Skip();
}

void CKXBaseStyleDialog::OnTimer(wxTimerEvent&)
{
    RefreshPreview();
}

void CKXBaseStyleDialog::OnFirstIdle(wxIdleEvent& event)
{
    event.Skip();
    // Idle events keep coming, so the handler removes itself and runs once. Clearing the flag
    // tells the destructor that the binding is gone.
    Unbind(wxEVT_IDLE, &CKXBaseStyleDialog::OnFirstIdle, this);
    m_idleArmed = false;
    // The check handler ignores its event, so an empty one will do. It also writes the setting
    // back, which stores the default if none was saved yet.
    wxCommandEvent none;
    OnStylePreviewCheck(none);
}

void CKXBaseStyleDialog::OnStylePreviewCheck(wxCommandEvent&)
{
    const bool wanted = m_previewCheck->GetValue();
    if (CKXConfigsTableMan* settings = BaseStyleSettings())
        settings->SetBool(kBaseStylePreviewKey, wanted);
    m_previewFrame->ShowBeside(*this, wanted);
}

void CKXBaseStyleDialog::OnPreviewUpdateUI(wxUpdateUIEvent&)
{
    // Update events recur while the program is idle, so the preview catches up after the dialog
    // has been moved.
    m_previewFrame->KeepBeside(*this);
}

void CKXBaseStyleDialog::OnPreviewClose(wxCloseEvent& event)
{
    // The frame lives as long as the dialog; its close box only hides it.
    event.Veto();
    m_previewFrame->Hide();
    // Keeps the box in step with the hidden frame. SetValue sends no event, so OnStylePreviewCheck
    // does not run and the stored setting stays as it was.
    m_previewCheck->SetValue(false);
}
