#include "dialogs/options/kxoptiondialog.h"

#include <algorithm>
#include <cstdint>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "dialogs/options/kxcontroloptionpanel.h"
#include "dialogs/options/kxgeneraloptionpanel.h"
#include "dialogs/options/kxhotkeyoptionpanel.h"
#include "dialogs/options/kxmiscoptionpanel.h"
#include "dialogs/options/kxnoteformatstringoptionpanel.h"
#include "widgets/kxdialogfit.h"

namespace {

constexpr const char kOptionsPageKey[] = "ui.options.page";

std::unique_ptr<KXOptionServices>& InstalledOptionServices()
{
    static std::unique_ptr<KXOptionServices> services;
    return services;
}

} // namespace

std::optional<int> kxReadOptionInt(const wxString& key)
{
    const wxString text = KXConfig::Get()->GetConfigTable()->GetString(key, wxString()).Strip(wxString::both);
    long value = 0;
    if (text.empty() || !text.ToLong(&value, 10) || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<bool> kxReadOptionBool(const wxString& key)
{
    const wxString text = KXConfig::Get()->GetConfigTable()->GetString(key, wxString()).Strip(wxString::both);
    if (text.CmpNoCase("true") == 0 || text == "1")
        return true;
    if (text.CmpNoCase("false") == 0 || text == "0")
        return false;
    return std::nullopt;
}

KXOptionServices& kxGetOptionServices()
{
    static KXOptionServices silent;
    return InstalledOptionServices() ? *InstalledOptionServices() : silent;
}

void kxSetOptionServices(std::unique_ptr<KXOptionServices> services)
{
    InstalledOptionServices() = std::move(services);
}

void kxFitOptionNotebook(wxDialog* dialog, wxAuiNotebook* notebook, std::initializer_list<const wxWindow*> pages)
{
    wxSize pageSize(0, 0);
    for (const wxWindow* page : pages)
        pageSize.IncTo(page->GetBestSize());
    const int height = notebook->GetHeightForPageHeight(pageSize.y);
    pageSize.IncTo(wxSize(height * 5 / 4, height));
    notebook->SetMinSize(pageSize);
    kxFitDialog(dialog);
}

CKXOptionDialog::CKXOptionDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Escape acts as Cancel: nothing is saved.
    SetEscapeId(wxID_CANCEL);
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON |
                                       wxNO_BORDER);
    m_notebook->SetNormalFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    const wxFont selected(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
    m_notebook->SetSelectedFont(selected);
    m_notebook->SetMeasuringFont(selected);
    m_notebook->SetTabCtrlHeight(32);

    auto* general = new CKXGeneralOptionPanel(m_notebook, wxID_ANY);
    auto* interaction = new CKXInputOptionPanel(m_notebook, wxID_ANY);
    auto* annotation = new CKXControlOptionPanel(m_notebook, wxID_ANY);
    auto* annotationText = new CKXNoteFormatStringOptionPanel(m_notebook, wxID_ANY);
    auto* hotkeys = new CKXHotkeyOptionPanel(m_notebook, wxID_ANY);
    auto* misc = new CKXMiscOptionPanel(m_notebook, wxID_ANY);
    const std::pair<wxWindow*, wxString> tabs[] = {
        {general, _("General")},
        {interaction, _("Interaction")},
        {annotation, _("Annotation")},
        {annotationText, _("Auto Annotation Text")},
        {hotkeys, _("Hotkeys")},
        {misc, _("Miscellaneous")},
    };
    m_pages = {general, interaction, annotation, annotationText, hotkeys, misc};
    for (const auto& [page, label] : tabs)
        m_notebook->AddPage(page, label, false);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK);
    m_apply = new wxButton(this, wxID_APPLY);
    m_cancel = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(m_ok);
    buttons->AddButton(m_apply);
    buttons->AddButton(m_cancel);
    buttons->Realize();
    m_ok->SetDefault();
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);

    // The tabs that decide the size; the shortcut tree and the text list scroll.
    kxFitOptionNotebook(this, m_notebook, {general, interaction, annotation, misc});

    m_ok->Bind(wxEVT_BUTTON, &CKXOptionDialog::OnOK, this);
    m_cancel->Bind(wxEVT_BUTTON, &CKXOptionDialog::OnCancel, this);
    m_apply->Bind(wxEVT_BUTTON, &CKXOptionDialog::OnApply, this);
    m_apply->Bind(wxEVT_UPDATE_UI, &CKXOptionDialog::OnUpdateApply, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CKXOptionDialog::OnPageChanged, this);

    LoadSelectedPage();
    const int stored = KXConfig::Get()->GetConfigTable()->GetInt(kOptionsPageKey, 0);
    if (static_cast<unsigned>(stored) < m_notebook->GetPageCount()) {
        m_notebook->SetSelection(static_cast<size_t>(stored));
        // The notebook does not report a selection made by the program on every toolkit.
        LoadSelectedPage();
    }
}

CKXOptionDialog::~CKXOptionDialog()
{
    m_ok->Unbind(wxEVT_BUTTON, &CKXOptionDialog::OnOK, this);
    m_cancel->Unbind(wxEVT_BUTTON, &CKXOptionDialog::OnCancel, this);
    m_apply->Unbind(wxEVT_BUTTON, &CKXOptionDialog::OnApply, this);
    m_apply->Unbind(wxEVT_UPDATE_UI, &CKXOptionDialog::OnUpdateApply, this);
    m_notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CKXOptionDialog::OnPageChanged, this);
    // Written only when it changed, so that a dialog opened and closed leaves the store as
    // it was.
    CKXConfigsTableMan* table = KXConfig::Get()->GetConfigTable();
    const int selected = m_notebook->GetSelection();
    if (table->GetInt(kOptionsPageKey, 0) != selected)
        table->SetLong(kOptionsPageKey, selected);
    m_pages.clear();
}

CKXOptionPage* CKXOptionDialog::GetPage(int n) const
{
    return n >= 0 && n < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(n)] : nullptr;
}

void CKXOptionDialog::LoadSelectedPage()
{
    if (CKXOptionPage* page = GetPage(m_notebook->GetSelection()))
        page->Load();
}

void CKXOptionDialog::OnPageChanged(wxAuiNotebookEvent& event)
{
    LoadSelectedPage();
    event.Skip();
}

void CKXOptionDialog::OnUpdateApply(wxUpdateUIEvent& event)
{
    event.Enable(std::any_of(m_pages.begin(), m_pages.end(), [](const CKXOptionPage* page) {
        return page->IsModified();
    }));
}

void CKXOptionDialog::OnOK(wxCommandEvent&)
{
    for (CKXOptionPage* page : m_pages)
        page->Save();
    EndModal(wxID_OK);
}

void CKXOptionDialog::OnApply(wxCommandEvent&)
{
    for (CKXOptionPage* page : m_pages)
        page->Save();
    for (CKXOptionPage* page : m_pages)
        page->SetModified(false);
}

void CKXOptionDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
