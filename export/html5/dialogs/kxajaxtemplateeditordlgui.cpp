/*
 * Builds the window of the template editor and wires its Save and Delete buttons. The constructor
 * nests the controls from the outside in: a splitter fills the dialog, its two panels carry the
 * preset, parameter and preview boxes, and the standard buttons sit underneath. Events are bound
 * only once the controls exist, and the destructor undoes the button bindings. The sash is set
 * twice, on construction and again from a one-time idle handler, which a derived dialog may unbind
 * to place the sash itself.
 */
#include "export/html5/dialogs/kxajaxtemplateeditordlgui.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/webview.h>

#include "export/html5/dialogs/kxajaxparamgridmanager.h"
#include "platform/lazyload/kxwebviewdata.h"

CKXAjaxTemplateEditorDlgUI::CKXAjaxTemplateEditorDlgUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                                       const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    m_splitter->Bind(wxEVT_IDLE, &CKXAjaxTemplateEditorDlgUI::OnSplitterIdle, this);
    mainSizer->Add(m_splitter, 1, wxEXPAND | wxALL, 5);

    m_leftPanel = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* leftSizer = new wxBoxSizer(wxVERTICAL);
    // Controls inside a static box are created as children of the box, not of the panel, which is
    // the parent wxWidgets expects for a wxStaticBoxSizer.
    auto* presetsBox = new wxStaticBoxSizer(new wxStaticBox(m_leftPanel, wxID_ANY, _("Presets")), wxVERTICAL);
    m_presetChoice = new wxChoice(presetsBox->GetStaticBox(), wxID_ANY);
    presetsBox->Add(m_presetChoice, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    auto* presetButtons = new wxBoxSizer(wxHORIZONTAL);
    m_saveButton = new wxButton(presetsBox->GetStaticBox(), wxID_ANY, _("Save"));
    m_saveButton->SetToolTip(_("Save current parameters"));
    presetButtons->Add(m_saveButton, 0, wxALL, 5);
    m_deleteButton = new wxButton(presetsBox->GetStaticBox(), wxID_ANY, _("Delete"));
    m_deleteButton->SetToolTip(_("Delete selected preset parameters"));
    presetButtons->Add(m_deleteButton, 0, wxALL, 5);
    presetsBox->Add(presetButtons, 1, wxEXPAND, 5);
    // Proportion 0 keeps the presets at their natural height; the parameter box below has
    // proportion 1 and takes all the height that is left.
    leftSizer->Add(presetsBox, 0, wxEXPAND | wxBOTTOM, 5);

    auto* paramsBox = new wxStaticBoxSizer(new wxStaticBox(m_leftPanel, wxID_ANY, _("Parameters")), wxVERTICAL);
    // These flags replace the grid's default style: a description box is shown, while the left
    // margin and the category rows are hidden.
    m_paramGrid = new CKXAjaxParamGridManager(paramsBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxTAB_TRAVERSAL | wxPG_DESCRIPTION | wxPG_HIDE_MARGIN |
                                                  wxPG_HIDE_CATEGORIES);
    paramsBox->Add(m_paramGrid, 1, wxEXPAND | wxTOP | wxBOTTOM, 5);
    leftSizer->Add(paramsBox, 1, wxEXPAND, 5);
    m_leftPanel->SetSizer(leftSizer);
    m_leftPanel->Layout();
    leftSizer->Fit(m_leftPanel);

    m_rightPanel = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* previewBox = new wxStaticBoxSizer(new wxStaticBox(m_rightPanel, wxID_ANY, _("Preview")), wxVERTICAL);
    m_webView = wxWebView::New(previewBox->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               kxWebViewBackend(), wxBORDER_THEME, kxWebViewName());
    previewBox->Add(m_webView, 1, wxEXPAND | wxALL, 5);
    m_rightPanel->SetSizer(previewBox);
    m_rightPanel->Layout();
    previewBox->Fit(m_rightPanel);

    // The splitter has not been laid out in the dialog yet, so this position may not hold;
    // OnSplitterIdle applies the same 240 pixels again.
    m_splitter->SplitVertically(m_leftPanel, m_rightPanel, 240);

    m_buttons = new wxStdDialogButtonSizer();
    m_okButton = new wxButton(this, wxID_OK);
    m_buttons->AddButton(m_okButton);
    m_cancelButton = new wxButton(this, wxID_CANCEL);
    m_buttons->AddButton(m_cancelButton);
    // Realize puts the buttons into the platform's usual order, so it has to follow the last
    // AddButton.
    m_buttons->Realize();
    mainSizer->Add(m_buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);

    // The thunks call the virtual handlers at event time. An override in a derived dialog is
    // therefore reached even though the binding happens here, before the derived part is
    // constructed.
    m_saveButton->Bind(wxEVT_BUTTON, &CKXAjaxTemplateEditorDlgUI::SaveClickThunk, this);
    m_saveButton->Bind(wxEVT_UPDATE_UI, &CKXAjaxTemplateEditorDlgUI::SaveUpdateThunk, this);
    m_deleteButton->Bind(wxEVT_BUTTON, &CKXAjaxTemplateEditorDlgUI::DeleteClickThunk, this);
    m_deleteButton->Bind(wxEVT_UPDATE_UI, &CKXAjaxTemplateEditorDlgUI::DeleteUpdateThunk, this);
}

CKXAjaxTemplateEditorDlgUI::~CKXAjaxTemplateEditorDlgUI()
{
    // The buttons are child windows and still exist here, as the base class destroys them later.
    // Unbind finds a binding only by the same event type, method and sink, so these four lines
    // must mirror the Bind calls in the constructor.
    m_saveButton->Unbind(wxEVT_BUTTON, &CKXAjaxTemplateEditorDlgUI::SaveClickThunk, this);
    m_saveButton->Unbind(wxEVT_UPDATE_UI, &CKXAjaxTemplateEditorDlgUI::SaveUpdateThunk, this);
    m_deleteButton->Unbind(wxEVT_BUTTON, &CKXAjaxTemplateEditorDlgUI::DeleteClickThunk, this);
    m_deleteButton->Unbind(wxEVT_UPDATE_UI, &CKXAjaxTemplateEditorDlgUI::DeleteUpdateThunk, this);
}

void CKXAjaxTemplateEditorDlgUI::OnSplitterIdle(wxIdleEvent& event)
{
    m_splitter->SetSashPosition(240);
    // Without this, every idle event would pull the sash back to 240 and the user could not move
    // it.
    m_splitter->Unbind(wxEVT_IDLE, &CKXAjaxTemplateEditorDlgUI::OnSplitterIdle, this);
    event.Skip();
}
