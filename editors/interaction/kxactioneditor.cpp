/*
 * Edits one slide action: the user picks a type, fills in the fields for it, and the result is
 * written back into the action. The base class builds a group of controls per kind of data, and
 * the panel shows one group at a time. SetAction must come first, as it fills the lists and loads
 * the action's values through ShowActionType. SaveAction goes the other way, with BuildData
 * turning the fields into a data object. Edits stay in the controls until then, so cancelling the
 * dialog leaves the action as it was.
 */
#include "editors/interaction/kxactioneditor.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "canvas/slidelists/kxslidethumbnailctrl.h"
#include "commands/kxdocobserver.h"
#include "editors/interaction/kxactionrules.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"

namespace {

constexpr int kEditorBorder = 5;
// The shared upper limit of the number fields; the lower one is set per field.
constexpr int kSpinMax = 32000;

// Check boxes in grid order, with the feature each one stands for.
constexpr int kFeatureBits[CKXActionEditorPanelUI::kFeatureCount] = {
    kxWEBFEAT_LOCATION, kxWEBFEAT_MENUBAR, kxWEBFEAT_TOOLBAR, kxWEBFEAT_STATUS, kxWEBFEAT_RESIZABLE, kxWEBFEAT_SCROLLBARS,
};

// These types choose from the question list, which has the extra first row "All showing
// questions". Loading, lookup and saving all ask this function, so that they count the rows alike.
bool IsQuestionType(int type)
{
    return type == kxSACTION_SUBMIT || type == kxSACTION_CLEAR_INPUT || type == 21;
}

// Covers the question types too. ShowActionType and BuildData ask it in their default branches, so
// a type added here gets the object list and an object id as its data.
bool IsObjectType(int type)
{
    return type == kxSACTION_SHOW || type == kxSACTION_HIDE || IsQuestionType(type);
}

wxSpinCtrl* MakeSpin(wxWindow* parent, int min, int initial)
{
    return new wxSpinCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min,
                          kSpinMax, initial);
}

// 16 x 16 of 8 x 8 squares: white at the top left, #C6C7C6 beside it.
wxBitmap CheckerboardTile()
{
    wxImage tile(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The square's column and row are added, and an even sum is white: pixel (8, 0) gives
            // 1 and is grey, pixel (8, 8) gives 2 and is white. Two squares each way let the tile
            // repeat without a seam.
            const unsigned char level = ((x / 8 + y / 8) % 2 == 0) ? 255 : 0xC6;
            tile.SetRGB(x, y, level, level == 255 ? 255 : 0xC7, level);
        }
    return wxBitmap(tile);
}

} // namespace

void kxShowEditorMessage(const wxString& message)
{
    wxMessageBox(message, "Pellora", wxOK | wxCENTRE, nullptr);
}

// ---- layout

CKXActionEditorPanelUI::CKXActionEditorPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                               long style)
    : wxPanel(parent, id, pos, size, style)
{
    // Every group is a sizer inside root and is kept in a member, because the panel later shows
    // and hides whole groups through root. After this constructor all of them are still visible;
    // the derived constructor hides them.
    auto* root = new wxBoxSizer(wxVERTICAL);
    root->Add(new wxStaticText(this, wxID_ANY, _("Select the action type")), 0, wxALL, kEditorBorder);
    m_typeChoice = new wxChoice(this, wxID_ANY);
    root->Add(m_typeChoice, 0, wxEXPAND | wxALL, kEditorBorder);

    auto* slide = new wxBoxSizer(wxVERTICAL);
    slide->Add(new wxStaticText(this, wxID_ANY, _("Select slide")), 0, wxALL, kEditorBorder);
    m_slideChoice = new wxChoice(this, wxID_ANY);
    slide->Add(m_slideChoice, 0, wxEXPAND | wxALL, kEditorBorder);
    m_slideStrip = new CKXSlideThumbnailCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                             wxVSCROLL | wxHSCROLL | wxBORDER_SIMPLE | kxTHUMB_TEXT_LABEL | 0x40 |
                                                 kxTHUMB_BITMAP_MODE);
    m_slideStrip->LoadImages();
    slide->Add(m_slideStrip, 1, wxEXPAND | wxALL, kEditorBorder);
    root->Add(slide, 1, wxEXPAND);
    m_slideGroup = slide;

    auto* index = new wxBoxSizer(wxHORIZONTAL);
    index->Add(new wxStaticText(this, wxID_ANY, _("Enter slide index")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
    m_indexSpin = MakeSpin(this, 1, 1);
    index->Add(m_indexSpin, 0, wxALL, kEditorBorder);
    root->Add(index, 0, wxEXPAND);
    m_indexGroup = index;

    auto* count = new wxBoxSizer(wxHORIZONTAL);
    m_countLabel = new wxStaticText(this, wxID_ANY, _("Go forward"));
    count->Add(m_countLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
    m_countSpin = MakeSpin(this, 1, 1);
    count->Add(m_countSpin, 0, wxALL, kEditorBorder);
    count->Add(new wxStaticText(this, wxID_ANY, _("slide(s)")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
    root->Add(count, 0, wxEXPAND);
    m_countGroup = count;

    auto* object = new wxBoxSizer(wxVERTICAL);
    object->Add(new wxStaticText(this, wxID_ANY, _("Select an object")), 0, wxALL, kEditorBorder);
    m_objectChoice = new wxChoice(this, wxID_ANY);
    object->Add(m_objectChoice, 0, wxEXPAND | wxALL, kEditorBorder);
    m_preview = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
    object->Add(m_preview, 1, wxEXPAND | wxALL, kEditorBorder);
    root->Add(object, 1, wxEXPAND);
    m_objectGroup = object;

    auto* script = new wxBoxSizer(wxVERTICAL);
    script->Add(new wxStaticText(this, wxID_ANY, _("Write JavaScript code")), 0, wxALL, kEditorBorder);
    m_scriptText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    // The teletype family gives a fixed-width substitute where the named face is not installed.
    m_scriptText->SetFont(wxFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize(),
                                 wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Courier New"));
    script->Add(m_scriptText, 1, wxEXPAND | wxALL, kEditorBorder);
    root->Add(script, 1, wxEXPAND);
    m_scriptGroup = script;

    auto* email = new wxBoxSizer(wxVERTICAL);
    auto* emailGrid = new wxFlexGridSizer(2);
    emailGrid->AddGrowableCol(1);
    // Pairs each label with its slot in m_email, so the order on screen does not depend on the
    // slot numbers. The body is made apart because it takes several lines.
    const struct
    {
        int field;
        wxString label;
    } emailRows[] = {{kTo, _("To")}, {kCc, _("CC")}, {kBcc, _("BCC")}, {kSubject, _("Subject")}};
    for (const auto& row : emailRows) {
        emailGrid->Add(new wxStaticText(this, wxID_ANY, row.label), 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
        m_email[row.field] = new wxTextCtrl(this, wxID_ANY);
        emailGrid->Add(m_email[row.field], 1, wxEXPAND | wxALL, kEditorBorder);
    }
    email->Add(emailGrid, 0, wxEXPAND);
    email->Add(new wxStaticText(this, wxID_ANY, _("Body")), 0, wxALL, kEditorBorder);
    m_email[kBody] = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    email->Add(m_email[kBody], 1, wxEXPAND | wxALL, kEditorBorder);
    root->Add(email, 1, wxEXPAND);
    m_emailGroup = email;

    auto* web = new wxBoxSizer(wxVERTICAL);
    auto* webGrid = new wxFlexGridSizer(2);
    webGrid->AddGrowableCol(1);
    webGrid->Add(new wxStaticText(this, wxID_ANY, _("URL")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
    m_urlText = new wxTextCtrl(this, wxID_ANY);
    webGrid->Add(m_urlText, 1, wxEXPAND | wxALL, kEditorBorder);
    webGrid->Add(new wxStaticText(this, wxID_ANY, _("Window")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
    m_windowChoice = new wxChoice(this, wxID_ANY);
    webGrid->Add(m_windowChoice, 1, wxEXPAND | wxALL, kEditorBorder);
    web->Add(webGrid, 0, wxEXPAND);
    m_windowNameBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Window name"));
    // Controls inside a static box sizer are made children of the box, not of the panel, as
    // wxWidgets expects.
    m_windowNameText = new wxTextCtrl(m_windowNameBox->GetStaticBox(), wxID_ANY);
    m_windowNameBox->Add(m_windowNameText, 0, wxEXPAND | wxALL, kEditorBorder);
    web->Add(m_windowNameBox, 0, wxEXPAND | wxALL, kEditorBorder);
    m_placementBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    wxWindow* box = m_placementBox->GetStaticBox();
    auto* placement = new wxFlexGridSizer(4);
    placement->AddGrowableCol(1);
    placement->AddGrowableCol(3);
    // The spin control comes in as a reference to the member pointer, so that each call both
    // creates the control and stores it.
    const auto placementRow = [&](const wxString& label, wxSpinCtrl*& spin, int min, int initial) {
        placement->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
        spin = MakeSpin(box, min, initial);
        placement->Add(spin, 1, wxEXPAND | wxALL, kEditorBorder);
    };
    placementRow(_("Top"), m_topSpin, 0, 0);
    placementRow(_("Left"), m_leftSpin, 0, 0);
    placementRow(_("Width"), m_widthSpin, 1, 640);
    placementRow(_("Height"), m_heightSpin, 1, 480);
    m_placementBox->Add(placement, 0, wxEXPAND);
    auto* features = new wxGridSizer(3, 2, 0, 0);
    const wxString featureLabels[kFeatureCount] = {_("Show address field"), _("Show menu bar"), _("Show toolbars"),
                                                   _("Show status bar"),    _("Resizable"),     _("Show scroll bars")};
    // The index ties label, check box and kFeatureBits together, so the labels must stay in the
    // order of that table. All boxes start ticked, which is what a new web action gets until
    // loaded data replaces it.
    for (int i = 0; i < kFeatureCount; ++i) {
        m_features[i] = new wxCheckBox(box, wxID_ANY, featureLabels[i]);
        m_features[i]->SetValue(true);
        features->Add(m_features[i], 0, wxALL, kEditorBorder);
    }
    m_placementBox->Add(features, 0, wxEXPAND);
    web->Add(m_placementBox, 0, wxEXPAND | wxALL, kEditorBorder);
    root->Add(web, 0, wxEXPAND);
    m_webGroup = web;

    SetSizer(root);

    // The thumbnail strip's selection event is not bound here: SetAction does so once there is an
    // action to edit.
    m_typeChoice->Bind(wxEVT_CHOICE, &CKXActionEditorPanelUI::OnTypeChoiceSelected, this);
    m_slideChoice->Bind(wxEVT_CHOICE, &CKXActionEditorPanelUI::OnSlideChoiceSelected, this);
    m_objectChoice->Bind(wxEVT_CHOICE, &CKXActionEditorPanelUI::OnObjectChoiceSelected, this);
    m_preview->Bind(wxEVT_ERASE_BACKGROUND, &CKXActionEditorPanelUI::OnPreviewEraseBackground, this);
    m_preview->Bind(wxEVT_PAINT, &CKXActionEditorPanelUI::OnPreviewPaint, this);
    m_preview->Bind(wxEVT_SIZE, &CKXActionEditorPanelUI::OnPreviewSize, this);
    m_windowChoice->Bind(wxEVT_CHOICE, &CKXActionEditorPanelUI::OnWindowChoiceSelected, this);
}

wxWindow* CKXActionEditorPanelUI::GetPlacementBox() const
{
    return m_placementBox->GetStaticBox();
}

wxWindow* CKXActionEditorPanelUI::GetWindowNameBox() const
{
    return m_windowNameBox->GetStaticBox();
}

// ---- panel

CKXActionEditorPanel::CKXActionEditorPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long style)
    : CKXActionEditorPanelUI(parent, id, pos, size, style)
{
    wxSizer* root = GetSizer();
    // Hidden recursively, so the panel starts with nothing but the type list. ShowActionType
    // brings back the one group it needs.
    for (wxSizer* group : {m_slideGroup, m_indexGroup, m_countGroup, m_objectGroup, m_scriptGroup, m_emailGroup,
                           m_webGroup})
        root->Hide(group, true);
    m_webGroup->Hide(m_windowNameBox, true);
    m_webGroup->Hide(m_placementBox, true);
    m_previewDirty = true;
}

CKXActionEditorPanel::~CKXActionEditorPanel()
{
    // The strip goes with the panel; no selection may reach a half-destroyed panel.
    if (m_action)
        m_slideStrip->Unbind(kxEVT_THUMBNAIL_SELECTED, &CKXActionEditorPanel::OnThumbnailSelected, this);
}

// Fills every list from the project, then selects what the action holds. The pointers are kept,
// not owned, so action and project must outlive the editing. The order counts: ShowActionType
// looks things up in the lists and must run last.
void CKXActionEditorPanel::SetAction(CKXProject* project, CKXSAction* action, bool allTypes)
{
    m_action = action;
    m_project = project;

    m_typeChoice->Clear();
    m_types = kxListActionTypes(allTypes);
    for (const KXSActionTypeRow& row : m_types)
        m_typeChoice->Append(row.label);
    if (!m_types.empty())
        m_typeChoice->SetSelection(0);
    // Without an action the types are listed but nothing else is filled, and SaveAction will
    // refuse.
    if (!action)
        return;

    m_slideStrip->Bind(kxEVT_THUMBNAIL_SELECTED, &CKXActionEditorPanel::OnThumbnailSelected, this);

    m_slideChoice->Clear();
    if (project) {
        int position = 0;
        // Every slide gets a row, even one without a name, because the row number serves as slide
        // index here and as thumbnail index in the strip. Leaving a slide out would shift the two
        // against each other.
        for (const CKXSlide* slide : project->GetSlideList()) {
            wxString text = slide->GetName();
            if (text.empty())
                text = kxFormatSlideName(position);
            // The id is padded to three places: slide 7 named "Intro" reads "ID   7 - Intro" when
            // untranslated.
            m_slideChoice->Append(wxString::Format("%s %3d - ", _("ID"), slide->GetId()) + text);
            ++position;
        }
        if (m_slideChoice->GetCount() > 0)
            m_slideChoice->SetSelection(0);
    }
    m_slideStrip->SetProject(project);
    if (m_slideStrip->GetCount() > 0) {
        m_slideStrip->DeselectAll();
        m_slideStrip->Select(0);
        m_slideStrip->EnsureVisible(0);
    }

    m_objectChoice->Clear();
    // The objects offered are those of the current slide only. They are kept as two lists, and the
    // type decides later which one is shown.
    kxCollectActionObjects(project ? project->GetCurrentSlide() : nullptr, m_displayObjects, m_questionObjects);

    m_windowChoice->Clear();
    m_windows = kxListWindowTypes();
    for (const KXWebWindowTypeRow& row : m_windows)
        m_windowChoice->Append(row.label);
    if (!m_windows.empty()) {
        m_windowChoice->SetSelection(0);
        // Kept in step with the row just selected, since saving reads this member and not the
        // list.
        m_windowType = m_windows.front().value;
    }

    // A start for the user to type behind, with the cursor at its end. It stays when the action
    // holds no address. ChangeValue sends no text event, unlike SetValue.
    m_urlText->ChangeValue("http://");
    m_urlText->SetInsertionPointEnd();

    // Drops the first row selected above. If the action's type is not among those offered, no row
    // stays chosen, and SaveAction reports an invalid type instead of quietly storing the first
    // one.
    m_typeChoice->SetSelection(wxNOT_FOUND);
    const auto offered = std::ranges::find_if(m_types, [&](const KXSActionTypeRow& row) {
        return row.type == action->GetType();
    });
    if (offered != m_types.end())
        m_typeChoice->SetSelection(static_cast<int>(offered - m_types.begin()));

    ShowActionType(action->GetType(), true);
}

// Swaps the visible group for the one of type. With fromAction the fields are loaded from the
// action; without it, after the user picked another type, they keep what was entered before.
// Freeze and Thaw enclose the change so that it appears in one step.
void CKXActionEditorPanel::ShowActionType(int type, bool fromAction)
{
    Freeze();
    wxSizer* root = GetSizer();
    if (m_shownGroup) {
        root->Hide(m_shownGroup, true);
        m_shownGroup = nullptr;
    }
    // A stored number has a meaning only for the action's own type. Were it used after a change of
    // type, the id 7 of a slide would turn up as "go forward 7 slides".
    const CKXSActionData* data = fromAction && m_action ? m_action->GetData() : nullptr;
    // The kind is checked before the cast, here and in the cases below; data of another kind
    // leaves the fields untouched.
    const auto* number = data && data->GetKind() == kxSACTIONDATA_INT ? static_cast<const CKXSActionDataInt*>(data)
                                                                       : nullptr;
    wxSizer* group = nullptr;
    wxWindow* focus = nullptr;
    switch (type) {
    case kxSACTION_GOTO_SLIDE:
        if (number && m_project) {
            const int index = m_project->GetSlideIndexById(number->GetValue());
            // A negative index, for a slide that is not found, is let through to clear the
            // selection. The strip is cleared as well, so saving then says "Invalid slide!"
            // instead of taking some other slide.
            if (index < 0 || index < static_cast<int>(m_slideChoice->GetCount()))
                m_slideChoice->SetSelection(index);
            m_slideStrip->DeselectAll();
            if (index >= 0 && index < m_slideStrip->GetCount())
                m_slideStrip->Select(index);
        }
        if (const int first = m_slideStrip->GetSelection(); first >= 0)
            m_slideStrip->EnsureVisible(first);
        group = m_slideGroup;
        focus = m_slideStrip;
        break;
    case kxSACTION_GOTO_INDEX:
        // Stored from 0 but shown from 1: a stored 4 appears as 5, and BuildData takes the 1 off
        // again.
        if (number)
            m_indexSpin->SetValue(number->GetValue() + 1);
        group = m_indexGroup;
        focus = m_indexSpin;
        break;
    case kxSACTION_GO_FORWARD:
    case kxSACTION_GO_BACKWARD:
        // A count of slides, stored as shown, unlike the index above.
        if (number)
            m_countSpin->SetValue(number->GetValue());
        m_countLabel->SetLabel(type == kxSACTION_GO_FORWARD ? _("Go forward") : _("Go backward"));
        group = m_countGroup;
        focus = m_countSpin;
        break;
    case kxSACTION_EMAIL:
        if (data && data->GetKind() == kxSACTIONDATA_EMAIL) {
            const auto* mail = static_cast<const CKXSActionDataEmail*>(data);
            m_email[kTo]->ChangeValue(mail->GetTo());
            m_email[kCc]->ChangeValue(mail->GetCc());
            m_email[kBcc]->ChangeValue(mail->GetBcc());
            m_email[kSubject]->ChangeValue(mail->GetSubject());
            m_email[kBody]->ChangeValue(mail->GetBody());
        }
        group = m_emailGroup;
        focus = m_email[kTo];
        break;
    case kxSACTION_WEBPAGE:
        // Shown before the rest because the recursive call also reveals the window name and
        // placement boxes. ShowWindowOptions below then hides the ones that do not apply.
        root->Show(m_webGroup, true, true);
        if (data && data->GetKind() == kxSACTIONDATA_WEB) {
            const auto* web = static_cast<const CKXSActionDataWeb*>(data);
            if (!web->GetUrl().empty())
                m_urlText->ChangeValue(web->GetUrl());
            m_windowNameText->ChangeValue(web->GetWindowName());
            int top = 0, left = 0, width = 0, height = 0;
            web->GetPlacement(top, left, width, height);
            m_topSpin->SetValue(top);
            m_leftSpin->SetValue(left);
            m_widthSpin->SetValue(width);
            m_heightSpin->SetValue(height);
            for (int i = 0; i < kFeatureCount; ++i)
                m_features[i]->SetValue((web->GetFeatures() & kFeatureBits[i]) != 0);
            m_windowType = web->GetWindowType();
            // A popup is displayed as the blank-window row, while m_windowType goes on holding the
            // popup type. Saving without touching the list therefore keeps the popup.
            const int shown = m_windowType == kxWEBWIN_POPUP ? kxWEBWIN_BLANK : m_windowType;
            for (size_t i = 0; i < m_windows.size(); ++i)
                if (m_windows[i].value == shown)
                    m_windowChoice->SetSelection(static_cast<int>(i));
        }
        // Runs without loaded data too, and then follows the window type chosen last.
        ShowWindowOptions(m_windowType);
        group = m_webGroup;
        focus = m_urlText;
        break;
    case kxSACTION_JAVASCRIPT:
        if (data && data->GetKind() == kxSACTIONDATA_STRING)
            m_scriptText->ChangeValue(static_cast<const CKXSActionDataString*>(data)->GetText());
        group = m_scriptGroup;
        focus = m_scriptText;
        break;
    default:
        // A type that is neither listed above nor an object type has no fields: no group is shown
        // and the focus stays where it is.
        if (IsObjectType(type)) {
            const bool questions = IsQuestionType(type);
            const KXControlList& objects = questions ? m_questionObjects : m_displayObjects;
            // Rebuilt on each change of type, since the display and question lists differ in
            // content and in their first row.
            m_objectChoice->Clear();
            if (questions)
                m_objectChoice->Append(_("All showing questions"));
            for (const CKXControl* object : objects)
                m_objectChoice->Append(object->MakeAccName());
            int selection = m_objectChoice->GetCount() > 0 ? 0 : wxNOT_FOUND;
            if (number && m_project) {
                // A stored id must be found again to be selected. If the object is no longer in
                // the list, nothing is selected and saving reports "Invalid object!", so the
                // action never moves to another object unnoticed.
                selection = wxNOT_FOUND;
                // The id 0 stands for all showing questions, in row 0. The question at position 2
                // of the list is therefore in row 3, while a display object at position 2 is in
                // row 2.
                if (questions && number->GetValue() == 0)
                    selection = 0;
                else
                    for (size_t i = 0; i < objects.size(); ++i)
                        if (objects[i]->GetId() == number->GetValue())
                            selection = static_cast<int>(i) + (questions ? 1 : 0);
            }
            if (m_objectChoice->GetCount() > 0)
                m_objectChoice->SetSelection(selection);
            // Setting the selection from code sends no choice event, so the preview has to be
            // marked here.
            MarkPreviewDirty();
            group = m_objectGroup;
            focus = m_objectChoice;
        }
        break;
    }
    if (group) {
        // The web group is already visible, and showing it again recursively would bring back the
        // boxes ShowWindowOptions has hidden.
        if (group != m_webGroup)
            root->Show(group, true, true);
        m_shownGroup = group;
        if (focus)
            focus->SetFocus();
    }
    Layout();
    Thaw();
}

// A named window shows the name box, a popup the placement box, and other types neither. The
// hidden fields keep their values.
void CKXActionEditorPanel::ShowWindowOptions(int type)
{
    m_webGroup->Show(m_windowNameBox, type == kxWEBWIN_NAMED, true);
    m_webGroup->Show(m_placementBox, type == kxWEBWIN_POPUP, true);
    Layout();
}

// False, with type left as it was, when no row is chosen. The row number is an index into m_types,
// so the list and m_types must be filled together.
bool CKXActionEditorPanel::GetSelectedType(int& type) const
{
    const int selection = m_typeChoice->GetSelection();
    if (selection < 0 || selection >= static_cast<int>(m_types.size()))
        return false;
    type = m_types[static_cast<size_t>(selection)].type;
    return true;
}

// Maps a row of the object list back to the object. True with a null object means all showing
// questions, so callers must look at both results. For a question type, row 3 becomes position 2
// because of the extra first row; for the other types row and position are the same.
bool CKXActionEditorPanel::FindSelectedObject(int index, int type, CKXControl*& object) const
{
    object = nullptr;
    if (index < 0)
        return false;
    const bool questions = IsQuestionType(type);
    if (questions) {
        if (index == 0)
            return true;
        --index;
    }
    const KXControlList& objects = questions ? m_questionObjects : m_displayObjects;
    if (index >= static_cast<int>(objects.size()))
        return false;
    object = objects[static_cast<size_t>(index)];
    return true;
}

// Reads the fields of type into a new data object and returns the message for the user, empty on
// success. Types without fields succeed with data left null. The action is not touched here.
wxString CKXActionEditorPanel::BuildData(int type, std::unique_ptr<CKXSActionData>& data) const
{
    switch (type) {
    case kxSACTION_GOTO_SLIDE: {
        // The strip decides which slide is saved; the slide list only mirrors it. The slide's id
        // is stored, not its position, so the action still finds it after slides are reordered.
        const int first = m_slideStrip->GetSelection();
        CKXSlide* slide = m_project && first >= 0 ? m_project->GetSlide(first) : nullptr;
        if (!slide)
            return _("Invalid slide!");
        data = std::make_unique<CKXSActionDataInt>(slide->GetId());
        return wxString();
    }
    case kxSACTION_GOTO_INDEX:
        data = std::make_unique<CKXSActionDataInt>(m_indexSpin->GetValue() - 1);
        return wxString();
    case kxSACTION_GO_FORWARD:
    case kxSACTION_GO_BACKWARD:
        data = std::make_unique<CKXSActionDataInt>(m_countSpin->GetValue());
        return wxString();
    case kxSACTION_EMAIL:
        data = std::make_unique<CKXSActionDataEmail>(m_email[kTo]->GetValue(), m_email[kSubject]->GetValue(),
                                                     m_email[kBody]->GetValue(), m_email[kCc]->GetValue(),
                                                     m_email[kBcc]->GetValue());
        return wxString();
    case kxSACTION_WEBPAGE: {
        const wxString url = m_urlText->GetValue();
        // Checked before anything is built, so a refused address leaves data null and the user can
        // correct it in the open dialog.
        if (!kxIsAllowedWebAddress(url))
            return _("A web page can only be an http, https or mailto address, or a relative one.");
        auto web = std::make_unique<CKXSActionDataWeb>(url);
        // Taken from the member because the list cannot tell a loaded popup from a blank window.
        web->SetWindowType(m_windowType);
        web->SetWindowName(m_windowNameText->GetValue());
        // Name, placement and features are stored for every window type, even while their boxes
        // are hidden, so they come back when the type is changed later.
        web->SetPlacement(m_topSpin->GetValue(), m_leftSpin->GetValue(), m_widthSpin->GetValue(),
                          m_heightSpin->GetValue());
        int features = 0;
        // Each ticked box adds its bit. ShowActionType reads them back with the same table and
        // index.
        for (int i = 0; i < kFeatureCount; ++i)
            if (m_features[i]->GetValue())
                features |= kFeatureBits[i];
        web->SetFeatures(features);
        data = std::move(web);
        return wxString();
    }
    case kxSACTION_JAVASCRIPT:
        data = std::make_unique<CKXSActionDataString>(m_scriptText->GetValue());
        return wxString();
    default:
        if (IsObjectType(type)) {
            CKXControl* object = nullptr;
            if (!FindSelectedObject(m_objectChoice->GetSelection(), type, object))
                return _("Invalid object!");
            // A null object here is the row for all showing questions and is written as id 0, the
            // value ShowActionType looks for.
            data = std::make_unique<CKXSActionDataInt>(object ? object->GetId() : 0);
        }
        return wxString();
    }
}

// Gathers at most one message from the checks, in the order action, type, fields. True means the
// action now holds the new type and data; on false the user has been told and the editor should
// stay open.
bool CKXActionEditorPanel::SaveAction()
{
    wxString message;
    int type = 0;
    std::unique_ptr<CKXSActionData> data;
    if (!m_action)
        message = _("Invalid action!");
    else if (!GetSelectedType(type))
        message = _("Invalid action type!");
    else
        message = BuildData(type, data);
    if (message.empty()) {
        // The action itself can still refuse the pair of data and type.
        if (m_action->SetData(data, type))
            return true;
        message = _("Invalid action type!");
    }
    kxShowEditorMessage(message);
    return false;
}

void CKXActionEditorPanel::OnTypeChoiceSelected(wxCommandEvent&)
{
    // No row chosen leaves the present group in place.
    if (int type = 0; GetSelectedType(type))
        ShowActionType(type, false);
}

void CKXActionEditorPanel::OnSlideChoiceSelected(wxCommandEvent&)
{
    // The old thumbnail is let go first, because BuildData asks the strip for its selection and
    // must get the new slide.
    if (const int first = m_slideStrip->GetSelection(); first >= 0)
        m_slideStrip->Select(first, false);
    const int chosen = m_slideChoice->GetSelection();
    if (chosen >= 0 && chosen < m_slideStrip->GetCount()) {
        m_slideStrip->Select(chosen);
        m_slideStrip->EnsureVisible(chosen);
    }
}

void CKXActionEditorPanel::OnThumbnailSelected(wxThumbnailEvent& event)
{
    // The counterpart of OnSlideChoiceSelected: a click in the strip moves the list. The test
    // covers a strip index without a row in the list.
    if (event.GetIndex() >= 0 && event.GetIndex() < static_cast<int>(m_slideChoice->GetCount()))
        m_slideChoice->SetSelection(event.GetIndex());
    event.Skip();
}

void CKXActionEditorPanel::OnObjectChoiceSelected(wxCommandEvent&)
{
    MarkPreviewDirty();
}

void CKXActionEditorPanel::OnPreviewSize(wxSizeEvent& event)
{
    // The drawing is scaled to the size of the preview, so the old bitmap no longer fits.
    MarkPreviewDirty();
    event.Skip();
}

void CKXActionEditorPanel::OnPreviewEraseBackground(wxEraseEvent&)
{
    // The paint covers everything.
}

// Only notes that the bitmap is stale and asks for a repaint. The drawing waits for the paint
// event, so several changes in a row cost one rendering. No erasing is requested, as the bitmap
// covers the whole area.
void CKXActionEditorPanel::MarkPreviewDirty()
{
    m_previewDirty = true;
    m_preview->Refresh(false);
}

// Draws the checkerboard and, when one object is selected, that object centred on it. Each early
// return after the background leaves the plain checkerboard, which is what "All showing questions"
// shows.
void CKXActionEditorPanel::RenderPreview()
{
    // Cleared before the work, so a rendering that stops early is not tried again on every paint,
    // only after the next MarkPreviewDirty.
    m_previewDirty = false;
    const wxSize size = m_preview->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // The bitmap is reused while the size stays the same.
    if (m_previewBitmap.IsNull() || m_previewBitmap.GetWidth() != size.x || m_previewBitmap.GetHeight() != size.y)
        m_previewBitmap = CKXGraphicsBitmap(size.x, size.y);
    const std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(m_previewBitmap));
    if (!context || !context->IsOk())
        return;
    static const wxBitmap tile = CheckerboardTile();
    context->SetPen(KXNullGraphicsPen);
    context->SetBrush(context->CreateBrush(wxBrush(tile)));
    // One pixel larger on each side, so that the edges of the rectangle fall outside the bitmap.
    context->DrawRectangle(-1, -1, size.x + 2, size.y + 2);

    int type = 0;
    CKXControl* object = nullptr;
    // At 50 pixels or less in either direction the object is left out. The last test is needed
    // because FindSelectedObject may succeed with a null object.
    if (size.x <= 50 || size.y <= 50 || !GetSelectedType(type) ||
        !FindSelectedObject(m_objectChoice->GetSelection(), type, object) || !object)
        return;
    const std::unique_ptr<CKXControlRenderer> renderer(KXControlFactory::Get()->CreateRenderer(object, m_project));
    if (!renderer)
        return;
    const wxRect bounds = renderer->GetBounds();
    // Empty bounds would lead to a division by zero in the scale.
    if (bounds.IsEmpty())
        return;
    // Leaves 5 pixels free on each side. The smaller ratio wins, so the object fits both ways and
    // keeps its shape. In a 210 by 110 area, bounds of 400 by 100 give ratios 0.5 and 1; the scale
    // is 0.5, the object becomes 200 by 50 and starts at (5, 30). Small objects are enlarged in
    // the same way.
    const double width = size.x - 10;
    const double height = size.y - 10;
    const double scale = std::min(width / bounds.width, height / bounds.height);
    context->Translate((width - bounds.width * scale) / 2 + 5, (height - bounds.height * scale) / 2 + 5);
    context->Scale(scale, scale);
    // Takes effect before the scale and the centring, as the transform added last is applied to
    // the coordinates first. It moves the object's own corner to the origin.
    context->Translate(-bounds.x, -bounds.y);
    renderer->Draw(*context);
}

void CKXActionEditorPanel::OnPreviewPaint(wxPaintEvent&)
{
    // Created even when there is nothing to draw: a paint handler without a wxPaintDC leaves the
    // area invalid, and on some platforms paint events then keep coming.
    wxPaintDC dc(m_preview);
    if (m_previewDirty)
        RenderPreview();
    if (m_previewBitmap.IsNull())
        return;
    const std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromDC(dc));
    if (context)
        context->DrawBitmap(m_previewBitmap, 0, 0, m_previewBitmap.GetWidth(), m_previewBitmap.GetHeight(), 255);
}

void CKXActionEditorPanel::OnWindowChoiceSelected(wxCommandEvent&)
{
    const int selection = m_windowChoice->GetSelection();
    if (selection < 0 || selection >= static_cast<int>(m_windows.size()))
        return;
    // From here a loaded popup type is replaced by the type of the chosen row.
    m_windowType = m_windows[static_cast<size_t>(selection)].value;
    ShowWindowOptions(m_windowType);
}

// ---- dialog

CKXActionEditorDialog::CKXActionEditorDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* root = new wxBoxSizer(wxVERTICAL);
    m_panel = new CKXActionEditorPanel(this, wxID_ANY);
    root->Add(m_panel, 1, wxEXPAND | wxALL, kEditorBorder);
    root->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kEditorBorder);
    SetSizer(root);
    Layout();
    Centre(wxBOTH);
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK))) {
        ok->SetDefault();
        // Bound to the button itself and not skipped, so the dialog's standard OK handling does
        // not run and the dialog closes only through OnOKButtonClicked.
        ok->Bind(wxEVT_BUTTON, &CKXActionEditorDialog::OnOKButtonClicked, this);
    }
}

void CKXActionEditorDialog::SetAction(KXCommandDocument* document, CKXSAction* action, bool allTypes)
{
    // Without a document the panel gets no project, and its slide and object lists have nothing to
    // offer.
    m_panel->SetAction(document ? document->GetProject() : nullptr, action, allTypes);
}

void CKXActionEditorDialog::OnOKButtonClicked(wxCommandEvent&)
{
    // After a failed save the dialog stays open with the fields as entered.
    if (m_panel->SaveAction())
        EndModal(wxID_OK);
}
