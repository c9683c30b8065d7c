/*
 * Builds the dialog's windows in the constructor, top down, and connects eight button events to
 * this object. Each event goes to a private thunk, which calls the matching virtual handler, so a
 * derived class changes behaviour by overriding and does no binding of its own. The connections
 * are made once the buttons exist and taken down in the destructor by the same function. The sash
 * is set twice: at the split, and again on the splitter's first idle event.
 */
#include "export/flash/dialogs/kxflashtemplateeditordlgui.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>

#include "export/flash/dialogs/kxflashcontrol.h"
#include "export/flash/dialogs/kxflashparamgridmanager.h"

CKXFlashTemplateEditorDlgUI::CKXFlashTemplateEditorDlgUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    // Bindings leaves this connection alone, because it ends itself after one event.
    m_splitter->Bind(wxEVT_IDLE, &CKXFlashTemplateEditorDlgUI::OnSplitterIdle, this);

    m_leftPanel = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* leftSizer = new wxBoxSizer(wxVERTICAL);
    auto* presetsBox = new wxStaticBoxSizer(new wxStaticBox(m_leftPanel, wxID_ANY, _("Presets")), wxVERTICAL);
    // The static box, not the panel, is the parent of the controls inside it; the sizer only lays
    // them out.
    m_presetChoice = new wxChoice(presetsBox->GetStaticBox(), wxID_ANY);
    presetsBox->Add(m_presetChoice, 0, wxEXPAND | wxALL, 5);
    auto* presetButtons = new wxBoxSizer(wxHORIZONTAL);
    m_savePresetButton = new wxButton(presetsBox->GetStaticBox(), wxID_ANY, _("Save"));
    m_savePresetButton->SetToolTip(_("Save current parameters"));
    presetButtons->Add(m_savePresetButton, 0, wxALL, 5);
    m_deletePresetButton = new wxButton(presetsBox->GetStaticBox(), wxID_ANY, _("Delete"));
    m_deletePresetButton->SetToolTip(_("Delete selected preset parameters"));
    presetButtons->Add(m_deletePresetButton, 0, wxALL, 5);
    presetsBox->Add(presetButtons, 0, wxEXPAND | wxALL, 5);
    leftSizer->Add(presetsBox, 0, wxEXPAND | wxALL, 5);
    auto* paramsBox = new wxStaticBoxSizer(new wxStaticBox(m_leftPanel, wxID_ANY, _("Parameters")), wxVERTICAL);
    m_paramGrid = new CKXFlashParamGridManager(paramsBox->GetStaticBox(), wxID_ANY, wxDefaultPosition,
                                               wxDefaultSize,
                                               wxTAB_TRAVERSAL | wxPG_DESCRIPTION | wxPG_HIDE_MARGIN |
                                                   wxPG_HIDE_CATEGORIES);
    // Proportion 1 here and on the surrounding box hands spare height to the grid, while the
    // presets box, at 0, keeps its natural height.
    paramsBox->Add(m_paramGrid, 1, wxEXPAND | wxALL, 5);
    leftSizer->Add(paramsBox, 1, wxEXPAND | wxALL, 5);
    m_leftPanel->SetSizer(leftSizer);
    m_leftPanel->Layout();
    leftSizer->Fit(m_leftPanel);

    m_rightPanel = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* previewBox = new wxStaticBoxSizer(new wxStaticBox(m_rightPanel, wxID_ANY, _("Preview")), wxVERTICAL);
    m_flashControl = new CKXFlashControl(previewBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxBORDER_THEME);
    previewBox->Add(m_flashControl, 1, wxEXPAND | wxALL, 5);
    auto* scaleButtons = new wxBoxSizer(wxHORIZONTAL);
    m_showAllButton = new wxButton(previewBox->GetStaticBox(), wxID_ANY, _("Show All"));
    scaleButtons->Add(m_showAllButton, 0, wxALL, 5);
    m_actualSizeButton = new wxButton(previewBox->GetStaticBox(), wxID_ANY, _("Actual Size"));
    scaleButtons->Add(m_actualSizeButton, 0, wxALL, 5);
    previewBox->Add(scaleButtons, 0, wxEXPAND | wxALL, 5);
    m_rightPanel->SetSizer(previewBox);
    m_rightPanel->Layout();
    previewBox->Fit(m_rightPanel);

    // Both panels must already be children of the splitter. 240 is the left pane's width in
    // pixels; the right pane takes the rest.
    m_splitter->SplitVertically(m_leftPanel, m_rightPanel, 240);
    mainSizer->Add(m_splitter, 1, wxEXPAND | wxALL, 5);

    m_sdbSizer = new wxStdDialogButtonSizer();
    m_sdbSizerOK = new wxButton(this, wxID_OK);
    m_sdbSizer->AddButton(m_sdbSizerOK);
    m_sdbSizerCancel = new wxButton(this, wxID_CANCEL);
    m_sdbSizer->AddButton(m_sdbSizerCancel);
    // Realize arranges the buttons in the platform's usual order, so it has to follow the
    // AddButton calls.
    m_sdbSizer->Realize();
    mainSizer->Add(m_sdbSizer, 0, wxALIGN_RIGHT | wxALL, 5);

    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);
    // Comes last because Bindings dereferences the button pointers, which are null until the code
    // above has set them.
    Bindings(true);
}

CKXFlashTemplateEditorDlgUI::~CKXFlashTemplateEditorDlgUI()
{
    // The buttons are still alive here: child windows are destroyed by the base class destructors,
    // which run after this body.
    Bindings(false);
}

void CKXFlashTemplateEditorDlgUI::Bindings(bool bind)
{
    using UI = CKXFlashTemplateEditorDlgUI;
    // Generic in the event type and the method, so one lambda serves both command and update
    // events. Unbind finds a connection by event type, method and handler object, so both branches
    // must pass the same three.
    const auto connect = [this, bind](wxEvtHandler* control, const auto& type, auto method) {
        if (bind)
            control->Bind(type, method, this);
        else
            control->Unbind(type, method, this);
    };
    // The thunk makes its virtual call when the event arrives, by which time the derived object is
    // complete. An override is therefore reached even though the binding is done in the base
    // constructor.
    connect(m_savePresetButton, wxEVT_BUTTON, &UI::SavePresetThunk);
    connect(m_savePresetButton, wxEVT_UPDATE_UI, &UI::UpdateSavePresetThunk);
    connect(m_deletePresetButton, wxEVT_BUTTON, &UI::DeletePresetThunk);
    connect(m_deletePresetButton, wxEVT_UPDATE_UI, &UI::UpdateDeletePresetThunk);
    connect(m_showAllButton, wxEVT_BUTTON, &UI::ShowAllThunk);
    connect(m_showAllButton, wxEVT_UPDATE_UI, &UI::UpdateShowAllThunk);
    connect(m_actualSizeButton, wxEVT_BUTTON, &UI::ActualSizeThunk);
    connect(m_actualSizeButton, wxEVT_UPDATE_UI, &UI::UpdateActualSizeThunk);
}

void CKXFlashTemplateEditorDlgUI::OnSplitterIdle(wxIdleEvent& event)
{
    m_splitter->SetSashPosition(240);
    // Without this the sash would jump back to 240 on each idle event and undo the user's
    // dragging.
    m_splitter->Unbind(wxEVT_IDLE, &CKXFlashTemplateEditorDlgUI::OnSplitterIdle, this);
    event.Skip();
}
