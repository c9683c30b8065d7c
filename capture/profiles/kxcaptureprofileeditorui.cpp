/*
 * Builds the controls of the capture profile editor and wires their events; it neither reads nor
 * writes a profile. The constructor makes the page panels on one notebook, fills them through
 * small helpers, adds them as pages, then makes the Save and Cancel row and binds the handlers
 * last. Controls that belong to one option sit on a panel of their own, since wxWidgets disables a
 * window's children along with it. A switch such as Use Hotkeys stays outside the panel below it,
 * so it can still be clicked while that panel is disabled. The pointers land in public members,
 * through which the derived editor loads and stores values.
 */
#include "capture/profiles/kxcaptureprofileeditorui.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "widgets/kximagepreview.h"
#include "widgets/kxinputuictrl.h"
#include "widgets/kxspinctrl.h"

namespace {

// Gap in pixels around controls and before unit texts; the wider indents (10, 15, 20, 25) are
// written where they are used.
constexpr int kEditorBorder = 5;

// Read-only, so the author can pick but not type, and the box can offer nothing until the editor
// has added entries. The last argument is the window name, not a label: it is what a lookup by
// name finds.
wxComboBox* EditorList(wxWindow* parent, const char* name)
{
    return new wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY,
                          wxDefaultValidator, name);
}

// SetValue raises no check box event, so starting states given here run no handler.
wxCheckBox* EditorCheck(wxWindow* parent, const wxString& label, bool checked)
{
    auto* box = new wxCheckBox(parent, wxID_ANY, label);
    box->SetValue(checked);
    return box;
}

// A label centred vertically beside its control in a two-column grid.
void EditorRow(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxWindow* control,
               wxWindow* after = nullptr, const wxString& unit = wxString())
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
    // A lone control takes proportion 1 and expands with the growing column. With a unit or a
    // second control it goes into a row of its own below and keeps its own width.
    if (!after && unit.empty()) {
        grid->Add(control, 1, wxEXPAND | wxALL, kEditorBorder);
        return;
    }
    // The row counts as one grid cell, so the two-column order of label and control stays intact.
    // Frame Rate, for example, gets its spin control and, 5 pixels to the right, the text
    // Frames/s.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    if (!unit.empty())
        row->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kEditorBorder);
    if (after)
        row->Add(after, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
    grid->Add(row, 1, wxEXPAND | wxALL, kEditorBorder);
}

// Only the column count is fixed; rows are added as items arrive, two items to a row. Column 1,
// the second one counted from zero, takes the spare width, so the labels keep their natural size.
wxFlexGridSizer* EditorGrid()
{
    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);
    return grid;
}

// Correct, Hint, Incorrect in a labelled two-column grid on a panel of their own.
wxPanel* EditorFeedbacks(wxWindow* parent, const wxString& caption, wxCheckBox*& correct, wxCheckBox*& hint,
                         wxCheckBox*& incorrect)
{
    // The boxes are children of this panel rather than of the page, so one update handler on the
    // panel can switch all three.
    auto* panel = new wxPanel(parent);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, caption);
    auto* grid = new wxGridSizer(2);
    // The three references are the caller's members and are set here. They share one type, so a
    // call with two of them swapped still compiles and puts a member on the wrong box.
    correct = EditorCheck(panel, _("Correct"), false);
    hint = EditorCheck(panel, _("Hint"), false);
    incorrect = EditorCheck(panel, _("Incorrect"), true);
    // The list copies the pointers, so it has to come after the assignments. Two columns put
    // Correct and Hint in the first row and Incorrect in the second.
    for (wxCheckBox* c : {correct, hint, incorrect})
        grid->Add(c, 0, wxALL, kEditorBorder);
    box->Add(grid, 1, wxEXPAND);
    panel->SetSizer(box);
    return panel;
}

} // namespace

// The values given to the controls here are only starting values; the derived editor puts the
// profile's values over them when the dialog opens.
KXCaptureProfileEditorUI::KXCaptureProfileEditorUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                                   const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // The -1 leaves the height without a lower limit; only the width is held at 440 or more.
    SetMinSize(wxSize(440, -1));
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->SetMinSize(wxSize(400, 480));
    // The page panels below take the notebook as parent from the start, because wxAuiNotebook
    // expects a page to be its child when AddPage is called.
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON | wxBORDER_NONE);

    // General
    auto* general = new wxPanel(m_notebook);
    auto* generalSizer = new wxBoxSizer(wxVERTICAL);
    // Here and on the other pages the static box is made before the controls it frames. Box and
    // controls are siblings, and wxWidgets wants the box first so that it does not lie over them.
    auto* profileBox = new wxStaticBoxSizer(wxVERTICAL, general, _("Capture Profile"));
    auto* profileGrid = EditorGrid();
    m_name = new wxTextCtrl(general, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "profilename");
    m_description = new wxTextCtrl(general, wxID_ANY);
    EditorRow(profileGrid, general, _("Profile Name"), m_name);
    EditorRow(profileGrid, general, _("Description"), m_description);
    profileBox->Add(profileGrid, 0, wxEXPAND);
    generalSizer->Add(profileBox, 0, wxEXPAND | wxALL, kEditorBorder);

    auto* typeBox = new wxStaticBoxSizer(wxVERTICAL, general, _("Capture Type"));
    // wxRB_GROUP starts the group. m_fullMotion is made later on the same parent without the flag
    // and so joins it; giving it the flag too would let both be chosen at once.
    m_smartCapture = new wxRadioButton(general, wxID_ANY, _("Smart Capture"), wxDefaultPosition, wxDefaultSize,
                                       wxRB_GROUP);
    typeBox->Add(m_smartCapture, 0, wxALL, kEditorBorder);
    typeBox->Add(new wxStaticText(general, wxID_ANY, _("Capture screenshots whenever you type or click")), 0,
                 wxLEFT, 15 + kEditorBorder);
    // The two options for Smart Capture get their own panel, between the radio buttons, so that
    // they can be disabled without touching the buttons.
    m_autoFMRPanel = new wxPanel(general);
    auto* autoBox = new wxStaticBoxSizer(wxHORIZONTAL, m_autoFMRPanel, _("Automatically use FMR for"));
    m_autoFMRDnD = EditorCheck(m_autoFMRPanel, _("Drag and Drop Actions"), true);
    m_autoFMRWheel = EditorCheck(m_autoFMRPanel, _("Mouse Wheel Actions"), true);
    autoBox->Add(m_autoFMRDnD, 0, wxALL, kEditorBorder);
    autoBox->Add(m_autoFMRWheel, 0, wxALL, kEditorBorder);
    m_autoFMRPanel->SetSizer(autoBox);
    typeBox->Add(m_autoFMRPanel, 0, wxEXPAND | wxLEFT, 15);
    m_fullMotion = new wxRadioButton(general, wxID_ANY, _("Full Motion Recording (FMR)"));
    typeBox->Add(m_fullMotion, 0, wxALL, kEditorBorder);
    typeBox->Add(new wxStaticText(general, wxID_ANY, _("Record the screen like a video camera")), 0,
                 wxLEFT | wxBOTTOM, 25);
    generalSizer->Add(typeBox, 0, wxEXPAND | wxALL, kEditorBorder);

    auto* panBox = new wxStaticBoxSizer(wxVERTICAL, general, _("Automatic Panning"));
    m_autopan = EditorCheck(general, _("Make Capture Window Follow Mouse Cursor"), true);
    panBox->Add(m_autopan, 0, wxALL, kEditorBorder);
    // Label, value and unit sit directly on the page, so the update handler for the speed is bound
    // to the spin control alone and the two texts keep their look.
    auto* panRow = new wxBoxSizer(wxHORIZONTAL);
    panRow->Add(new wxStaticText(general, wxID_ANY, _("Panning Speed")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                kEditorBorder);
    m_panningSpeed = kxCreateSpinCtrl(general, 5, 1000, 30, 80, "panningspeed");
    panRow->Add(m_panningSpeed, 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
    panRow->Add(new wxStaticText(general, wxID_ANY, _("pixels")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
    panBox->Add(panRow);
    generalSizer->Add(panBox, 0, wxEXPAND | wxALL, kEditorBorder);
    general->SetSizer(generalSizer);

    // FMR/Audio
    auto* media = new wxPanel(m_notebook);
    auto* mediaSizer = new wxBoxSizer(wxVERTICAL);
    auto* fmrBox = new wxStaticBoxSizer(wxVERTICAL, media, _("Full Motion Recording Settings"));
    // Holds the recording controls as one unit; the frame around them belongs to the page.
    m_fmrPanel = new wxPanel(media);
    auto* fmrGrid = EditorGrid();
    m_frameRate = kxCreateSpinCtrl(m_fmrPanel, 1, 60, 24, 80, "framerate");
    m_keyFrames = kxCreateSpinCtrl(m_fmrPanel, 4, 400, 96, 80, "keyframes");
    EditorRow(fmrGrid, m_fmrPanel, _("Frame Rate"), m_frameRate, nullptr, _("Frames/s"));
    EditorRow(fmrGrid, m_fmrPanel, _("Key Frame Every"), m_keyFrames, nullptr, _("Frames"));
    // Built by hand instead of with EditorRow, whose combined row gives the control proportion 0.
    // Here the codec list has proportion 1 and takes the width that the quality label and value
    // leave.
    fmrGrid->Add(new wxStaticText(m_fmrPanel, wxID_ANY, _("Video Codec")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                 kEditorBorder);
    auto* codecRow = new wxBoxSizer(wxHORIZONTAL);
    m_videoCodec = new wxChoice(m_fmrPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                wxDefaultValidator, "videocodec");
    codecRow->Add(m_videoCodec, 1, wxALIGN_CENTER_VERTICAL);
    // Kept as a member, unlike the other labels, so that the editor can reach it together with
    // m_quality.
    m_qualityLabel = new wxStaticText(m_fmrPanel, wxID_ANY, _("Quality"));
    codecRow->Add(m_qualityLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
    m_quality = kxCreateSpinCtrl(m_fmrPanel, 1, 30, 27, 60, "quality");
    codecRow->Add(m_quality, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kEditorBorder);
    fmrGrid->Add(codecRow, 1, wxEXPAND | wxALL, kEditorBorder);
    m_fmrPanel->SetSizer(fmrGrid);
    fmrBox->Add(m_fmrPanel, 0, wxEXPAND);
    mediaSizer->Add(fmrBox, 0, wxEXPAND | wxALL, kEditorBorder);

    auto* audioBox = new wxStaticBoxSizer(wxVERTICAL, media, _("Audio Settings"));
    auto* audioRow = new wxBoxSizer(wxHORIZONTAL);
    // The switch and the calibrate button are on the page itself, outside m_audioPanel, so
    // disabling the panel does not disable them.
    m_recordAudio = EditorCheck(media, _("Record Audio"), false);
    audioRow->Add(m_recordAudio, 0, wxALIGN_CENTER_VERTICAL | wxALL, kEditorBorder);
    // Pushes the calibrate button to the right edge, whatever the width of the dialog.
    audioRow->AddStretchSpacer();
    m_calibrate = new wxButton(media, wxID_ANY, _("Calibrate Input..."));
    audioRow->Add(m_calibrate, 0, wxALL, kEditorBorder);
    audioBox->Add(audioRow, 0, wxEXPAND);
    m_audioPanel = new wxPanel(media);
    auto* audioGrid = EditorGrid();
    // The four lists stay empty here; the entries are for the editor to add before it selects one.
    m_inputDevice = EditorList(m_audioPanel, "inputdevice");
    m_bitRate = EditorList(m_audioPanel, "bitrate");
    m_sampleRate = EditorList(m_audioPanel, "samplerate");
    m_channels = EditorList(m_audioPanel, "channels");
    EditorRow(audioGrid, m_audioPanel, _("Input Device"), m_inputDevice);
    EditorRow(audioGrid, m_audioPanel, _("Bit Rate"), m_bitRate);
    EditorRow(audioGrid, m_audioPanel, _("Sample Rate"), m_sampleRate);
    EditorRow(audioGrid, m_audioPanel, _("Channels"), m_channels);
    m_audioPanel->SetSizer(audioGrid);
    audioBox->Add(m_audioPanel, 0, wxEXPAND);
    mediaSizer->Add(audioBox, 0, wxEXPAND | wxALL, kEditorBorder);
    media->SetSizer(mediaSizer);

    // Cursor
    auto* cursor = new wxPanel(m_notebook);
    auto* cursorSizer = new wxBoxSizer(wxVERTICAL);
    auto* mouseBox = new wxStaticBoxSizer(wxVERTICAL, cursor, _("Mouse Cursor"));
    // On the page, not on m_cursorPanel: inside the panel it would be disabled with it and could
    // not be ticked again.
    m_recordCursor = EditorCheck(cursor, _("Record Mouse Cursor"), true);
    mouseBox->Add(m_recordCursor, 0, wxALL, kEditorBorder);
    m_cursorPanel = new wxPanel(cursor);
    auto* optionsSizer = new wxBoxSizer(wxVERTICAL);
    m_showMouseInFMR = EditorCheck(m_cursorPanel, _("Show Mouse in Full Motion Recording Mode"), true);
    m_clickSound = EditorCheck(m_cursorPanel, _("Add Mouse Click Sound"), false);
    m_simpleCursorPath = EditorCheck(m_cursorPanel, _("Use Simple Cursor Path"), false);
    m_simpleCursorPath->SetToolTip(
        _("Don't record actual mouse movement, just use straight or curved line to connect mouse click points"));
    for (wxCheckBox* c : {m_showMouseInFMR, m_clickSound, m_simpleCursorPath})
        optionsSizer->Add(c, 0, wxALL, kEditorBorder);
    auto* highlightBox = new wxStaticBoxSizer(wxVERTICAL, m_cursorPanel, _("Cursor Highlight"));
    m_highlight = EditorCheck(m_cursorPanel, _("Highlight Cursor"), true);
    highlightBox->Add(m_highlight, 0, wxALL, kEditorBorder);
    // Nested in m_cursorPanel, so it is unusable whenever that panel is disabled, even if its own
    // state is enabled. m_highlight sits one level up and stays clickable while only this inner
    // panel is off.
    m_highlightPanel = new wxPanel(m_cursorPanel);
    auto* highlightRow = new wxBoxSizer(wxHORIZONTAL);
    m_preview = new CKXImagePreview(wxImage(), m_highlightPanel, wxID_ANY, wxDefaultPosition, wxSize(128, 128),
                                    wxBORDER_STATIC);
    // Without a minimum size the sizer could shrink the preview below 128 by 128 in a narrow
    // dialog.
    m_preview->SetMinSize(wxSize(128, 128));
    highlightRow->Add(m_preview, 0, wxALL, kEditorBorder);
    auto* highlightGrid = EditorGrid();
    m_shape = EditorList(m_highlightPanel, "shape");
    // Starts with the system's tooltip background, so the first colour depends on the desktop
    // theme.
    m_colour = new wxColourPickerCtrl(m_highlightPanel, wxID_ANY, wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK),
                                      wxDefaultPosition, wxDefaultSize, wxCLRP_SHOW_LABEL);
    m_opacity = kxCreateSpinCtrl(m_highlightPanel, 0, 255, 80, -1, "opacity");
    // wxSlider takes the value before the limits: it starts at 16 in a range from 8 to 32.
    m_size = new wxSlider(m_highlightPanel, wxID_ANY, 16, 8, 32, wxDefaultPosition, wxDefaultSize,
                          wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_MIN_MAX_LABELS | wxSL_VALUE_LABEL);
    EditorRow(highlightGrid, m_highlightPanel, _("Shape"), m_shape);
    EditorRow(highlightGrid, m_highlightPanel, _("Colour"), m_colour);
    EditorRow(highlightGrid, m_highlightPanel, _("Opacity"), m_opacity);
    EditorRow(highlightGrid, m_highlightPanel, _("Size"), m_size);
    highlightRow->Add(highlightGrid, 1, wxEXPAND);
    m_highlightPanel->SetSizer(highlightRow);
    highlightBox->Add(m_highlightPanel, 0, wxEXPAND);
    optionsSizer->Add(highlightBox, 0, wxEXPAND | wxALL, kEditorBorder);
    m_cursorPanel->SetSizer(optionsSizer);
    mouseBox->Add(m_cursorPanel, 0, wxEXPAND | wxLEFT, 10);
    cursorSizer->Add(mouseBox, 0, wxEXPAND | wxALL, kEditorBorder);
    cursorSizer->Add(new wxStaticLine(cursor), 0, wxEXPAND | wxALL, kEditorBorder);
    // Outside m_cursorPanel, so the defaults can be restored even while cursor recording is off.
    // The hot key page differs: its restore button is inside the panel and goes with it.
    m_restoreCursor = new wxButton(cursor, wxID_ANY, _("Restore Defaults"));
    cursorSizer->Add(m_restoreCursor, 0, wxALIGN_RIGHT | wxALL, kEditorBorder);
    cursor->SetSizer(cursorSizer);

    // Annotation
    m_annotationPanel = new wxPanel(m_notebook);
    auto* annotSizer = new wxBoxSizer(wxVERTICAL);
    auto* mouseEvents = new wxStaticBoxSizer(wxVERTICAL, m_annotationPanel,
                                             _("Add Annotation and Interaction for Mouse event"));
    m_annotMouse = EditorCheck(m_annotationPanel, _("Annotation"), true);
    m_simMouse = EditorCheck(m_annotationPanel, _("Mouse Click Interaction"), true);
    mouseEvents->Add(m_annotMouse, 0, wxALL, kEditorBorder);
    mouseEvents->Add(m_simMouse, 0, wxALL, kEditorBorder);
    // The arguments go in the order correct, hint, incorrect, as EditorFeedbacks expects them; the
    // call for the key feedbacks below must keep it too.
    m_mouseFeedbacks = EditorFeedbacks(m_annotationPanel, _("Mouse Click Feedbacks"), m_mouseCorrect, m_mouseHint,
                                       m_mouseIncorrect);
    mouseEvents->Add(m_mouseFeedbacks, 0, wxEXPAND | wxLEFT, 15);
    annotSizer->Add(mouseEvents, 0, wxEXPAND | wxALL, kEditorBorder);
    auto* keyEvents = new wxStaticBoxSizer(wxVERTICAL, m_annotationPanel,
                                           _("Add Annotation and Interaction for Keyboard event"));
    m_annotKey = EditorCheck(m_annotationPanel, _("Annotation"), true);
    m_simKey = EditorCheck(m_annotationPanel, _("Key Stroke / Text Box Interaction"), true);
    keyEvents->Add(m_annotKey, 0, wxALL, kEditorBorder);
    keyEvents->Add(m_simKey, 0, wxALL, kEditorBorder);
    m_keyFeedbacks = EditorFeedbacks(m_annotationPanel, _("Key Stroke / Text Box Feedbacks"), m_keyCorrect,
                                     m_keyHint, m_keyIncorrect);
    keyEvents->Add(m_keyFeedbacks, 0, wxEXPAND | wxLEFT, 15);
    annotSizer->Add(keyEvents, 0, wxEXPAND | wxALL, kEditorBorder);
    m_insideActiveArea = EditorCheck(m_annotationPanel, _("Place annotations inside active window area"), false);
    m_automation = EditorCheck(m_annotationPanel, _("Use OLE Automation for Microsoft Office"), true);
    m_automation->SetToolTip(_("Disable this option if it affects Microsoft Office"));
    annotSizer->Add(m_insideActiveArea, 0, wxALL, kEditorBorder);
    annotSizer->Add(m_automation, 0, wxALL, kEditorBorder);
    m_annotationPanel->SetSizer(annotSizer);

    // Hotkeys
    auto* hotkeys = new wxPanel(m_notebook);
    auto* hotkeysSizer = new wxBoxSizer(wxVERTICAL);
    auto* hotkeyBox = new wxStaticBoxSizer(wxVERTICAL, hotkeys, wxString());
    // The switch for the whole page; like the cursor switch it is a sibling of the panel it stands
    // above, not a child.
    m_useHotkeys = EditorCheck(hotkeys, _("Use Hotkeys"), true);
    hotkeyBox->Add(m_useHotkeys, 0, wxALL, kEditorBorder);
    m_hotkeyPanel = new wxPanel(hotkeys);
    auto* hotkeyPanelSizer = new wxBoxSizer(wxVERTICAL);
    auto* hotkeyGrid = EditorGrid();
    // One table for controls and labels, so that each row is made the same way. Its order is the
    // order of the rows and of the Tab key.
    const struct
    {
        // A reference to the member pointer. The table is const, but that does not reach through
        // the reference, so the loop can still store the new control in the dialog's member.
        CKXInputUICtrl*& control;
        wxString label;
    } keys[] = {
        {m_hkPause, _("Pause/Resume")},
        {m_hkStop, _("Stop")},
        {m_hkCancel, _("Cancel")},
        {m_hkManualCapture, _("Manual Capture")},
        {m_hkCapInAdvance, _("Capture In Advance")},
        {m_hkFullMotionStart, _("Start Full Motion Recording")},
        {m_hkFullMotionStop, _("Stop Full Motion Recording")},
    };
    for (const auto& k : keys) {
        k.control = new CKXInputUICtrl(kxINPUT_KEYSTROKE, m_hotkeyPanel, wxID_ANY);
        EditorRow(hotkeyGrid, m_hotkeyPanel, k.label, k.control);
    }
    hotkeyPanelSizer->Add(hotkeyGrid, 0, wxEXPAND);
    hotkeyPanelSizer->Add(new wxStaticLine(m_hotkeyPanel), 0, wxEXPAND | wxALL, kEditorBorder);
    m_restoreHotkeys = new wxButton(m_hotkeyPanel, wxID_ANY, _("Restore Defaults"));
    hotkeyPanelSizer->Add(m_restoreHotkeys, 0, wxALIGN_RIGHT | wxALL, kEditorBorder);
    m_hotkeyPanel->SetSizer(hotkeyPanelSizer);
    hotkeyBox->Add(m_hotkeyPanel, 0, wxEXPAND | wxLEFT, 10);
    hotkeysSizer->Add(hotkeyBox, 0, wxEXPAND | wxALL, kEditorBorder);
    hotkeys->SetSizer(hotkeysSizer);

    // The order of the calls gives the page numbers that SelectPage takes, 0 for General to 4 for
    // Hotkeys. A page added in between would shift the later ones. The true selects General at the
    // start.
    m_notebook->AddPage(general, _("General"), true);
    m_notebook->AddPage(media, _("FMR/Audio"));
    m_notebook->AddPage(cursor, _("Cursor"));
    m_notebook->AddPage(m_annotationPanel, _("Annotation"));
    m_notebook->AddPage(hotkeys, _("Hotkeys"));
    main->Add(m_notebook, 1, wxEXPAND);

    // The sizer recognises the buttons by their ids and arranges them in the platform's order on
    // Realize, so Realize has to follow both AddButton calls. The ids also supply the labels.
    auto* buttons = new wxStdDialogButtonSizer;
    m_save = new wxButton(this, wxID_SAVE);
    m_cancel = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(m_save);
    buttons->AddButton(m_cancel);
    buttons->Realize();
    main->Add(buttons, 0, wxEXPAND | wxALL, kEditorBorder);
    // SetSizer, not SetSizerAndFit, so the dialog keeps the size passed to the constructor and
    // Layout spreads the controls over it.
    SetSizer(main);
    Layout();
    Centre(wxBOTH);
    // Last, because it uses pointers from every page and both buttons; a control made after this
    // call would still be null there.
    BindHandlers();
}

// Binding in the base constructor still reaches the overrides of the derived editor: a pointer to
// a virtual method picks the final version when the event is delivered. A new handler needs its
// virtual in the header and its line here.
void KXCaptureProfileEditorUI::BindHandlers()
{
    using UI = KXCaptureProfileEditorUI;
    // A panel's rule is bound to the panel's own id: its children's update events reach it
    // too, and must not take the panel's state over their own.
    Bind(wxEVT_INIT_DIALOG, &UI::OnInitDialog, this);
    // The panels were made with wxID_ANY, so their ids exist only at run time and are read back
    // with GetId.
    m_autoFMRPanel->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateAutoFMR, this, m_autoFMRPanel->GetId());
    m_panningSpeed->Bind(wxEVT_UPDATE_UI, &UI::OnUpdatePanningSpeed, this);
    m_fmrPanel->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateFMRSettings, this, m_fmrPanel->GetId());
    // Raised when the user changes the value. SetValue here, and SetSelection on the codec list
    // below, raise nothing, so code that loads values has to bring dependent controls into line
    // itself.
    m_frameRate->Bind(wxEVT_SPINCTRL, &UI::OnFrameRateChanged, this);
    m_videoCodec->Bind(wxEVT_CHOICE, &UI::OnVideoCodecChanged, this);
    m_calibrate->Bind(wxEVT_BUTTON, &UI::OnBtnCalibrateInput, this);
    // The button shares the audio panel's rule but sits outside that panel, so it needs a binding
    // of its own.
    m_calibrate->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateAudioSettings, this);
    m_audioPanel->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateAudioSettings, this, m_audioPanel->GetId());
    m_cursorPanel->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateCursorOptions, this, m_cursorPanel->GetId());
    m_showMouseInFMR->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateShowMouseInFMR, this);
    m_clickSound->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateClickSound, this);
    m_simpleCursorPath->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateSimpleCursorPath, this);
    m_highlightPanel->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateHighlightOptions, this, m_highlightPanel->GetId());
    m_preview->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateHighlightPreview, this);
    m_restoreCursor->Bind(wxEVT_BUTTON, &UI::OnBtnRestoreCursorDefaults, this);
    m_annotationPanel->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateAnnotation, this, m_annotationPanel->GetId());
    m_mouseFeedbacks->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateMouseFeedbacks, this, m_mouseFeedbacks->GetId());
    m_keyFeedbacks->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateKeyFeedbacks, this, m_keyFeedbacks->GetId());
    m_hotkeyPanel->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateHotkeys, this, m_hotkeyPanel->GetId());
    // These four share one handler on top of the panel's. Pause, Stop and Cancel have no update
    // handler of their own and follow the panel alone.
    for (wxWindow* key : {static_cast<wxWindow*>(m_hkManualCapture), static_cast<wxWindow*>(m_hkCapInAdvance),
                          static_cast<wxWindow*>(m_hkFullMotionStart), static_cast<wxWindow*>(m_hkFullMotionStop)})
        key->Bind(wxEVT_UPDATE_UI, &UI::OnUpdateSmartCaptureHotkey, this);
    m_restoreHotkeys->Bind(wxEVT_BUTTON, &UI::OnBtnRestoreHotkeyDefaults, this);
    // wxDialog turns Escape into a click on the wxID_CANCEL button, so that key comes through this
    // handler as well.
    m_cancel->Bind(wxEVT_BUTTON, &UI::OnBtnCancel, this);
    m_save->Bind(wxEVT_BUTTON, &UI::OnBtnSave, this);
}
