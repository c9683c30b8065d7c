/*
 * Builds the dialog's window tree in the constructor: a notebook with two pages of captioned
 * groups, the button row, then control names and event bindings. File-local helpers add a caption
 * and its control to a sizer and hand back the control, which the constructor keeps in a member
 * for the subclass. The bindings name virtual methods, so an event reaches the subclass's
 * override, while the versions here just skip it. The destructor removes the same bindings, so the
 * two lists have to change together.
 */
#include "export/video/kxexportvideodialogui.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Adds two cells, caption then spin control, so one call fills one row of a two-column grid.
// labelOut receives the caption for callers that need it later.
wxSpinCtrl* AddSpin(wxWindow* parent, wxSizer* grid, const wxString& label, int min, int max, int value,
                    wxStaticText** labelOut = nullptr)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                min, max, value);
    // At least 60 pixels wide, or the control's best width if larger: 48 becomes 60, 75 stays 75.
    // The -1 leaves the minimum height to the control.
    spin->SetMinSize(wxSize(std::max(60, spin->GetBestSize().x), -1));
    grid->Add(spin, 0, wxEXPAND | wxALL, 4);
    if (labelOut)
        *labelOut = text;
    return spin;
}

// The list comes back empty, so entries have to be appended before a selection can be set.
wxChoice* AddChoice(wxWindow* parent, wxSizer* grid, const wxString& label, wxStaticText** labelOut = nullptr)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* choice = new wxChoice(parent, wxID_ANY);
    // The proportion of 1 counts in a box sizer such as the Format row, where the list takes the
    // leftover width; a flex grid uses its growable column instead.
    grid->Add(choice, 1, wxEXPAND | wxALL, 4);
    if (labelOut)
        *labelOut = text;
    return choice;
}

// A positive width fixes the field: 60 gives proportion 0 and no wxEXPAND. With -1 the field
// expands to fill the growable column.
wxTextCtrl* AddText(wxWindow* parent, wxSizer* grid, const wxString& label, const wxString& value, int width)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* text = new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxSize(width, -1));
    grid->Add(text, width > 0 ? 0 : 1, (width > 0 ? 0 : wxEXPAND) | wxALL, 4);
    return text;
}

} // namespace

CKXExportVideoDialogUI::CKXExportVideoDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Naming a style replaces wxAuiNotebook's default one, so the tabs have no close button.
    // Closing a page would destroy controls the members still point to.
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP | wxBORDER_NONE);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, 4);

    // General: rendering, video, audio and output.
    m_generalPage = new wxPanel(m_notebook);
    auto* general = new wxBoxSizer(wxVERTICAL);
    auto* rendering = new wxStaticBoxSizer(wxVERTICAL, m_generalPage, _("Rendering Options"));
    auto* renderGrid = new wxFlexGridSizer(2, 0, 8);
    // Controls in a static box sizer are made children of its box, not of the page, so this
    // pointer moves to the next group before that group's controls are created.
    wxWindow* box = rendering->GetStaticBox();
    m_showCaptions = new wxCheckBox(box, wxID_ANY, _("Include Closed Caption"));
    m_showCaptions->SetToolTip(_("Check to show closed captions"));
    m_subtitle = new wxCheckBox(box, wxID_ANY, _("Export Closed Caption as Subtitle (*.srt)"));
    m_zoom = new wxCheckBox(box, wxID_ANY, _("Zoom-n-Pan"));
    m_zoom->SetToolTip(_("Check to enable Zoom-n-Pan"));
    m_embed = new wxCheckBox(box, wxID_ANY, _("Embedded in HTML"));
    m_embed->SetToolTip(_("Check to embed video in an HTML page"));
    m_cursorPath = new wxCheckBox(box, wxID_ANY, _("Include Cursor Path"));
    m_cursorPath->SetToolTip(_("Check to show mouse cursor path"));
    // The list order is the order on screen, two to a row: captions and subtitle, zoom and embed,
    // then the cursor path alone.
    for (wxCheckBox* check : {m_showCaptions, m_subtitle, m_zoom, m_embed, m_cursorPath}) {
        check->SetValue(true);
        renderGrid->Add(check, 0, wxALL, 3);
    }
    rendering->Add(renderGrid, 0, wxEXPAND);
    general->Add(rendering, 0, wxEXPAND | wxALL, 4);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* video = new wxStaticBoxSizer(wxVERTICAL, m_generalPage, _("Video"));
    auto* videoGrid = new wxFlexGridSizer(2, 0, 4);
    videoGrid->AddGrowableCol(1);
    box = video->GetStaticBox();
    m_videoSize = AddChoice(box, videoGrid, _("Video Size"), &m_videoSizeLabel);
    // Counted in frames, not seconds: at the initial rate of 24, 72 frames put a key frame every 3
    // seconds; at 30 they give 2.4 seconds.
    m_keyFrame = AddSpin(box, videoGrid, _("Key Frame"), 1, 500, 72);
    m_keyFrame->SetToolTip(_("Place a key frame every specified number of frames\nHigher value may produce smaller "
                             "output size but more difficult to seek"));
    m_frameRate = AddSpin(box, videoGrid, _("Frame Rate"), 1, 30, 24);
    m_quality = AddSpin(box, videoGrid, _("Quality"), 1, 30, 25, &m_qualityLabel);
    const wxString qualityTip =
        _("Set the video quality, the higher value, the higher quality and output size\nValue in range [1- 30]");
    m_quality->SetToolTip(qualityTip);
    m_qualityLabel->SetToolTip(qualityTip);
    video->Add(videoGrid, 1, wxEXPAND);
    row->Add(video, 1, wxEXPAND | wxRIGHT, 4);

    m_audioGroup = new wxStaticBoxSizer(wxVERTICAL, m_generalPage, _("Audio"));
    auto* audioGrid = new wxFlexGridSizer(2, 0, 4);
    audioGrid->AddGrowableCol(1);
    box = m_audioGroup->GetStaticBox();
    m_channels = AddChoice(box, audioGrid, _("Channels"));
    m_sampleRate = AddChoice(box, audioGrid, _("Sample Rate"));
    m_bitRate = AddChoice(box, audioGrid, _("Bit Rate"));
    m_audioGroup->Add(audioGrid, 1, wxEXPAND);
    row->Add(m_audioGroup, 1, wxEXPAND);
    general->Add(row, 0, wxEXPAND | wxALL, 4);

    m_outputGroup = new wxStaticBoxSizer(wxVERTICAL, m_generalPage, _("Output"));
    box = m_outputGroup->GetStaticBox();
    auto* formatRow = new wxBoxSizer(wxHORIZONTAL);
    m_format = AddChoice(box, formatRow, _("Format"), &m_formatLabel);
    m_outputGroup->Add(formatRow, 0, wxEXPAND);
    m_outputLabel = new wxStaticText(box, wxID_ANY, _("Output File"));
    m_outputGroup->Add(m_outputLabel, 0, wxALL, 4);
    // Both pickers are created in the same group and neither is hidden here;
    // CKXExportVideoDialog::ActivePicker takes the one that matches m_flash. wxFLP_SAVE accepts a
    // name that does not exist yet, and without wxFLP_OVERWRITE_PROMPT the picker does not ask
    // about an existing file.
    m_videoFile = new wxFilePickerCtrl(box, wxID_ANY, wxEmptyString, _("Select a file"),
                                       "(*.avi;*.mp4;*.wmv;*.webm)|*.avi;*.mp4;*.wmv;*.webm", wxDefaultPosition,
                                       wxDefaultSize, wxFLP_SAVE | wxFLP_USE_TEXTCTRL);
    m_flashFile = new wxFilePickerCtrl(box, wxID_ANY, wxEmptyString, _("Select a file"), "(*.flv)|*.flv",
                                       wxDefaultPosition, wxDefaultSize, wxFLP_SAVE | wxFLP_USE_TEXTCTRL);
    m_outputGroup->Add(m_videoFile, 0, wxEXPAND | wxALL, 4);
    m_outputGroup->Add(m_flashFile, 0, wxEXPAND | wxALL, 4);
    general->Add(m_outputGroup, 0, wxEXPAND | wxALL, 4);
    m_generalPage->SetSizer(general);
    m_notebook->AddPage(m_generalPage, _("General"), true);

    // Advanced: the SCORM package and the page's thumbnail.
    m_advancedPage = new wxPanel(m_notebook);
    auto* advanced = new wxBoxSizer(wxVERTICAL);
    auto* scorm = new wxStaticBoxSizer(wxVERTICAL, m_advancedPage, _("SCORM Options"));
    auto* scormGrid = new wxFlexGridSizer(2, 0, 4);
    scormGrid->AddGrowableCol(1);
    box = scorm->GetStaticBox();
    scormGrid->Add(new wxStaticText(box, wxID_ANY, _("Generate SCORM Package")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_scorm = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxSize(180, -1));
    // Selections follow the order of these calls: 0 no package, 1 SCORM 1.2, 2 SCORM 2004.
    // Inserting an entry earlier would shift the later indices.
    m_scorm->Append(_("No"));
    m_scorm->Append(_("SCORM 1.2"));
    m_scorm->Append(_("SCORM 2004"));
    m_scorm->SetSelection(0);
    scormGrid->Add(m_scorm, 0, wxALL, 4);
    m_packageVersion = AddText(box, scormGrid, _("Package Version"), "1.0", 60);
    m_packageId = AddText(box, scormGrid, _("Identifier"), "SCORM_PACKAGE", 180);
    m_organizationTitle = AddText(box, scormGrid, _("Organization Title"), wxEmptyString, -1);
    m_itemTitle = AddText(box, scormGrid, _("Item Title"), wxEmptyString, -1);
    scorm->Add(scormGrid, 1, wxEXPAND);
    advanced->Add(scorm, 0, wxEXPAND | wxALL, 4);

    m_thumbnailGroup = new wxStaticBoxSizer(wxVERTICAL, m_advancedPage, _("Video Thumbnail"));
    // A panel of their own lets one handler govern these controls together, since disabling a
    // panel disables what is inside it.
    m_thumbnailPanel = new wxPanel(m_thumbnailGroup->GetStaticBox());
    auto* thumbGrid = new wxFlexGridSizer(3, 0, 4);
    thumbGrid->AddGrowableCol(2);
    // wxRB_GROUP starts the group, and the two radio buttons created later on this panel join it.
    // Creating one of them first would leave it outside the exclusive choice.
    m_thumbNone = new wxRadioButton(m_thumbnailPanel, wxID_ANY, _("None"), wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP);
    thumbGrid->Add(m_thumbNone, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    // None has no detail controls, so two empty cells complete its row of three. Without them the
    // next radio button would land in the first row.
    thumbGrid->AddSpacer(0);
    thumbGrid->AddSpacer(0);
    m_thumbSlide = new wxRadioButton(m_thumbnailPanel, wxID_ANY, _("Select a slide image"));
    thumbGrid->Add(m_thumbSlide, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_slideIndexLabel = new wxStaticText(m_thumbnailPanel, wxID_ANY, _("Slide Index"));
    thumbGrid->Add(m_slideIndexLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_slideIndex = new wxChoice(m_thumbnailPanel, wxID_ANY);
    thumbGrid->Add(m_slideIndex, 0, wxALL, 4);
    m_thumbFile = new wxRadioButton(m_thumbnailPanel, wxID_ANY, _("Select an image file"));
    thumbGrid->Add(m_thumbFile, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_locationLabel = new wxStaticText(m_thumbnailPanel, wxID_ANY, _("Location"));
    thumbGrid->Add(m_locationLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_imageFile = new wxFilePickerCtrl(m_thumbnailPanel, wxID_ANY, wxEmptyString, _("Select a file"),
                                       "(*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg", wxDefaultPosition, wxDefaultSize,
                                       wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL);
    thumbGrid->Add(m_imageFile, 1, wxEXPAND | wxALL, 4);
    m_thumbnailPanel->SetSizer(thumbGrid);
    m_thumbnailGroup->Add(m_thumbnailPanel, 1, wxEXPAND);
    advanced->Add(m_thumbnailGroup, 0, wxEXPAND | wxALL, 4);
    m_advancedPage->SetSizer(advanced);
    m_notebook->AddPage(m_advancedPage, _("Advanced"), false);

    m_buttons = new wxStdDialogButtonSizer();
    m_ok = new wxButton(this, wxID_OK);
    // Return exports, wherever the keyboard is in the dialog.
    m_ok->SetDefault();
    // Needs no binding: wxDialog closes itself on wxID_CANCEL and treats Escape as a press of this
    // button.
    m_cancel = new wxButton(this, wxID_CANCEL);
    m_buttons->AddButton(m_ok);
    m_buttons->AddButton(m_cancel);
    // Puts the buttons into the platform's order by their ids, so it has to follow the last
    // AddButton.
    m_buttons->Realize();
    top->Add(m_buttons, 0, wxEXPAND | wxALL, 6);
    SetSizer(top);
    Layout();

    // Names for tests and accessibility tools.
    m_format->SetName("format");
    m_videoSize->SetName("videosize");
    m_frameRate->SetName("framerate");
    m_quality->SetName("quality");
    m_keyFrame->SetName("keyframe");
    m_sampleRate->SetName("samplerate");
    m_bitRate->SetName("bitrate");
    m_channels->SetName("channels");
    m_scorm->SetName("scorm");
    m_videoFile->SetName("videofile");
    m_flashFile->SetName("flashfile");
    m_embed->SetName("embed");
    m_subtitle->SetName("subtitle");

    // Sent when the dialog is about to be shown, after the constructors have finished, so an
    // override finds the controls in place.
    Bind(wxEVT_INIT_DIALOG, &CKXExportVideoDialogUI::OnInitDialog, this);
    m_subtitle->Bind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateSubtitleOption, this);
    // Follows a choice by the user. SetSelection from code does not send it, so code that sets the
    // format that way has to do the dependent work itself.
    m_format->Bind(wxEVT_CHOICE, &CKXExportVideoDialogUI::OnFormatChanged, this);
    for (wxFilePickerCtrl* picker : {m_videoFile, m_flashFile})
        picker->Bind(wxEVT_FILEPICKER_CHANGED, &CKXExportVideoDialogUI::OnOutputFileChanged, this);
    for (wxTextCtrl* text : {m_packageVersion, m_packageId, m_organizationTitle, m_itemTitle})
        text->Bind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateScormFields, this);
    // Update events travel up the parent windows like command events. One from a radio button
    // therefore reaches this handler too, and what it sets then applies to that button.
    m_thumbnailPanel->Bind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateThumbnailPanel, this);
    for (wxWindow* window : {static_cast<wxWindow*>(m_slideIndexLabel), static_cast<wxWindow*>(m_slideIndex)})
        window->Bind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateSlideImage, this);
    for (wxWindow* window : {static_cast<wxWindow*>(m_locationLabel), static_cast<wxWindow*>(m_imageFile)})
        window->Bind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateImageFile, this);
    // Bound on the button, so the handler runs before the dialog's own treatment of OK. Skipping
    // lets the dialog validate and close; an override that returns without skipping keeps it open.
    m_ok->Bind(wxEVT_BUTTON, &CKXExportVideoDialogUI::OnOK, this);
}

// The subclass part is already gone, but the child windows still exist, because wxWidgets destroys
// them in a base class destructor. The member pointers are therefore still usable here.
CKXExportVideoDialogUI::~CKXExportVideoDialogUI()
{
    // Unbind finds a binding by event type, method and object, so the arguments repeat what Bind
    // was given; a mismatch removes nothing.
    Unbind(wxEVT_INIT_DIALOG, &CKXExportVideoDialogUI::OnInitDialog, this);
    m_subtitle->Unbind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateSubtitleOption, this);
    m_format->Unbind(wxEVT_CHOICE, &CKXExportVideoDialogUI::OnFormatChanged, this);
    for (wxFilePickerCtrl* picker : {m_videoFile, m_flashFile})
        picker->Unbind(wxEVT_FILEPICKER_CHANGED, &CKXExportVideoDialogUI::OnOutputFileChanged, this);
    for (wxTextCtrl* text : {m_packageVersion, m_packageId, m_organizationTitle, m_itemTitle})
        text->Unbind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateScormFields, this);
    m_thumbnailPanel->Unbind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateThumbnailPanel, this);
    for (wxWindow* window : {static_cast<wxWindow*>(m_slideIndexLabel), static_cast<wxWindow*>(m_slideIndex)})
        window->Unbind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateSlideImage, this);
    for (wxWindow* window : {static_cast<wxWindow*>(m_locationLabel), static_cast<wxWindow*>(m_imageFile)})
        window->Unbind(wxEVT_UPDATE_UI, &CKXExportVideoDialogUI::OnUpdateImageFile, this);
    m_ok->Unbind(wxEVT_BUTTON, &CKXExportVideoDialogUI::OnOK, this);
}

// Skipping without setting a state leaves the check box as it is.
void CKXExportVideoDialogUI::OnUpdateSubtitleOption(wxUpdateUIEvent& event)
{
    event.Skip();
}

// Not inline, because Skip needs the complete wxFileDirPickerEvent, which the header only
// declares. Both pickers report here.
void CKXExportVideoDialogUI::OnOutputFileChanged(wxFileDirPickerEvent& event)
{
    event.Skip();
}

// Runs separately for each of the four SCORM text fields, so one rule in an override covers them
// all.
void CKXExportVideoDialogUI::OnUpdateScormFields(wxUpdateUIEvent& event)
{
    event.Skip();
}

void CKXExportVideoDialogUI::OnUpdateThumbnailPanel(wxUpdateUIEvent& event)
{
    event.Skip();
}

// Serves the Slide Index caption and its list, so one override can keep the pair in step.
void CKXExportVideoDialogUI::OnUpdateSlideImage(wxUpdateUIEvent& event)
{
    event.Skip();
}

void CKXExportVideoDialogUI::OnUpdateImageFile(wxUpdateUIEvent& event)
{
    event.Skip();
}
