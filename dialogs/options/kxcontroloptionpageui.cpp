#include "dialogs/options/kxcontroloptionpageui.h"

#include <algorithm>
#include <tuple>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "dialogs/options/kxsoundbuttonspanel.h"

namespace {

wxSpinCtrl* NewSpin(wxWindow* parent, int min, int max, int initial, int minWidth, const wxString& name)
{
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min,
                                max, initial, name);
    if (minWidth > 0)
        spin->SetMinSize(wxSize(std::max(minWidth, spin->GetBestSize().x), -1));
    return spin;
}

wxStaticText* NewLabel(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, wxID_ANY, text);
}

} // namespace

CKXControlOptionPageUI::CKXControlOptionPageUI(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    CreateControls();
    BindEvents();
}

CKXControlOptionPageUI::~CKXControlOptionPageUI()
{
    for (const auto& unbind : m_unbinds)
        unbind();
}

void CKXControlOptionPageUI::ShowGroup(wxSizer* group, bool show)
{
    // A static box sizer shows its box along with its items.
    group->ShowItems(show);
}

CKXControlOptionPageUI::ClickEffectControls CKXControlOptionPageUI::CreateClickEffect(wxStaticBoxSizer* parent,
                                                                                      const wxString& title,
                                                                                      const wxString& name)
{
    ClickEffectControls c;
    c.group = new wxStaticBoxSizer(wxHORIZONTAL, this, title);
    wxWindow* box = this;
    c.group->Add(NewLabel(box, _("Type")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    c.type = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                          name + "_type");
    c.group->Add(c.type, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    c.group->AddSpacer(20);
    c.colourLabel = NewLabel(box, _("Color"));
    c.group->Add(c.colourLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    c.colour = new wxColourPickerCtrl(box, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize, wxCLRP_DEFAULT_STYLE,
                                      wxDefaultValidator, name + "_color");
    c.group->Add(c.colour, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    c.group->AddStretchSpacer();
    c.opacityLabel = NewLabel(box, _("Opacity"));
    c.group->Add(c.opacityLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    c.opacity = NewSpin(box, 0, 255, 80, 60, name + "_opacity");
    c.group->Add(c.opacity, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    c.group->AddStretchSpacer();
    c.sizeLabel = NewLabel(box, _("Size"));
    c.group->Add(c.sizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    c.size = NewSpin(box, 1, 100, 20, 60, name + "_size");
    c.group->Add(c.size, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    parent->Add(c.group, 0, wxEXPAND | wxALL, 3);
    return c;
}

void CKXControlOptionPageUI::CreateControls()
{
    // Every control is the panel's own child, made after the box around it, so that the Tab key
    // walks the groups from top to bottom.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_kindList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                               wxDefaultValidator, "kindlist");
    top->Add(m_kindList, 0, wxEXPAND | wxALL, 5);
    auto* right = new wxBoxSizer(wxVERTICAL);
    m_column = new wxBoxSizer(wxVERTICAL);
    right->Add(m_column, 1, wxEXPAND);
    top->Add(right, 1, wxEXPAND);

    // 1: "Text" (with the shape and style buttons below it) beside "Preview"
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* textColumn = new wxBoxSizer(wxVERTICAL);
    m_textGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Text"));
    wxWindow* box = this;
    m_snapToAction = new wxCheckBox(box, wxID_ANY, _("Snap to default interaction if any"));
    m_textGroup->Add(m_snapToAction, 0, wxALL, 3);
    m_generateText = new wxCheckBox(box, wxID_ANY, _("Generate text from default interaction if any"));
    m_textGroup->Add(m_generateText, 0, wxALL, 3);
    m_autoFit = new wxCheckBox(box, wxID_ANY, _("AutoFit Text"));
    m_autoFit->SetValue(true);
    m_autoFit->SetToolTip(_("Fit to text automatically when insert object"));
    m_textGroup->Add(m_autoFit, 0, wxALL, 3);
    m_changeText = new wxButton(box, wxID_ANY, _("Change Text"));
    m_textGroup->Add(m_changeText, 0, wxALL, 3);
    textColumn->Add(m_textGroup, 0, wxEXPAND | wxALL, 3);
    m_shapeStyleRow = new wxBoxSizer(wxHORIZONTAL);
    m_changeShape = new wxButton(this, wxID_ANY, _("Change Shape"));
    m_shapeStyleRow->Add(m_changeShape, 0, wxALL, 3);
    m_changeStyle = new wxButton(this, wxID_ANY, _("Change Style"));
    m_shapeStyleRow->Add(m_changeStyle, 0, wxALL, 3);
    textColumn->Add(m_shapeStyleRow, 0, wxALL, 0);
    row->Add(textColumn, 0, wxEXPAND);
    m_previewGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Preview"));
    m_preview = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL, "preview");
    m_preview->SetMinSize(wxSize(200, 80));
    m_preview->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION));
    m_previewGroup->Add(m_preview, 1, wxEXPAND | wxALL, 3);
    row->Add(m_previewGroup, 1, wxEXPAND | wxALL, 3);
    m_column->Add(row, 0, wxEXPAND);

    // 2: "Preferred Size" beside "Timing"
    row = new wxBoxSizer(wxHORIZONTAL);
    m_sizeGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Preferred Size"));
    box = this;
    m_sizeGroup->Add(NewLabel(box, _("Width")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_width = NewSpin(box, 1, 2000, 300, 80, "width");
    m_sizeGroup->Add(m_width, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_sizeGroup->AddSpacer(20);
    m_sizeGroup->Add(NewLabel(box, _("Height")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_height = NewSpin(box, 1, 2000, 200, 80, "height");
    m_sizeGroup->Add(m_height, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(m_sizeGroup, 2, wxEXPAND | wxALL, 3);
    m_timingGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Timing"));
    box = this;
    m_timingGroup->Add(NewLabel(box, _("Duration (ms)")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_duration = NewSpin(box, -1, 1000000, 5000, 80, "duration");
    m_duration->SetToolTip(_("Set the default duration for this object type.\n-1: Show object until the end of slide"));
    m_timingGroup->Add(m_duration, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(m_timingGroup, 1, wxEXPAND | wxALL, 3);
    m_column->Add(row, 0, wxEXPAND);

    // 3: "Transition Effects"
    m_transitionGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Transition Effects"));
    box = this;
    auto* grid = new wxFlexGridSizer(2, 8, 2, 0);
    const auto addSide = [&](const wxString& label, const char* name, wxChoice*& effect, wxStaticText*& durationLabel,
                             wxSpinCtrl*& duration, wxStaticText*& directionLabel, wxComboBox*& direction) {
        grid->Add(NewLabel(box, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        effect = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                              wxString(name) + "_effect");
        grid->Add(effect, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        grid->AddSpacer(10);
        durationLabel = NewLabel(box, _("Duration (ms)"));
        grid->Add(durationLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        duration = NewSpin(box, 0, 1000000, 500, 0, wxString(name) + "_duration");
        grid->Add(duration, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        grid->AddSpacer(10);
        directionLabel = NewLabel(box, _("Direction"));
        grid->Add(directionLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        direction = new wxComboBox(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                   wxCB_READONLY, wxDefaultValidator, wxString(name) + "_direction");
        grid->Add(direction, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    };
    addSide(_("Entrance"), "entrance", m_entrance, m_entranceDurationLabel, m_entranceDuration,
            m_entranceDirectionLabel, m_entranceDirection);
    addSide(_("Exit"), "exit", m_exit, m_exitDurationLabel, m_exitDuration, m_exitDirectionLabel, m_exitDirection);
    m_transitionGroup->Add(grid, 0, wxALL, 0);
    m_column->Add(m_transitionGroup, 0, wxEXPAND | wxALL, 3);

    // 4: "Show in Mode"
    m_showModeGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Show in Mode"));
    box = this;
    grid = new wxFlexGridSizer(1, 4, 0, 10);
    for (auto [box_, label] : {std::pair{&m_showDemo, _("Demonstration")}, std::pair{&m_showTutorial, _("Tutorial")},
                               std::pair{&m_showPractice, _("Practice")}, std::pair{&m_showTest, _("Test")}}) {
        *box_ = new wxCheckBox(box, wxID_ANY, label);
        (*box_)->SetValue(true);
        grid->Add(*box_, 0, wxALL, 3);
    }
    m_showModeGroup->Add(grid, 0, wxALL, 0);
    m_column->Add(m_showModeGroup, 0, wxEXPAND | wxALL, 3);

    // 5: "Default Action" beside "Scoring"
    row = new wxBoxSizer(wxHORIZONTAL);
    m_actionGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Default Action"));
    box = this;
    m_continuePresentation =
        new wxRadioButton(box, wxID_ANY, _("Continue Presentation"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_actionGroup->Add(m_continuePresentation, 0, wxALL, 3);
    m_goToNextSlide = new wxRadioButton(box, wxID_ANY, _("Go to Next Slide"));
    m_actionGroup->Add(m_goToNextSlide, 0, wxALL, 3);
    row->Add(m_actionGroup, 1, wxEXPAND | wxALL, 3);
    m_scoringGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Scoring"));
    box = this;
    grid = new wxFlexGridSizer(2, 2, 2, 5);
    m_maxAttemptsLabel = NewLabel(box, _("Max Attempts"));
    grid->Add(m_maxAttemptsLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_maxAttempts = NewSpin(box, -1, 100, 1, 60, "max_attempts");
    m_maxAttempts->SetToolTip(
        _("Specify maximum attempts to be allowed for this action type.\n-1: Infinite attempts allowed"));
    grid->Add(m_maxAttempts, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_pointsLabel = NewLabel(box, _("Points"));
    grid->Add(m_pointsLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_points = NewSpin(box, -10000, 10000, 1, 60, "points");
    grid->Add(m_points, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_scoringGroup->Add(grid, 0, wxALL, 0);
    row->Add(m_scoringGroup, 1, wxEXPAND | wxALL, 3);
    m_column->Add(row, 0, wxEXPAND);

    // 6: "Attached Message"
    m_messageGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Attached Message"));
    box = this;
    grid = new wxFlexGridSizer(1, 5, 0, 10);
    for (auto [box_, label, on] :
         {std::tuple{&m_hasCorrect, _("Correct"), true}, std::tuple{&m_hasIncorrect, _("Incorrect"), true},
          std::tuple{&m_hasIncomplete, _("Incomplete"), false}, std::tuple{&m_hasHint, _("Hint"), false},
          std::tuple{&m_hasTimeout, _("Timeout"), false}}) {
        *box_ = new wxCheckBox(box, wxID_ANY, label);
        (*box_)->SetValue(on);
        grid->Add(*box_, 0, wxALL, 3);
    }
    m_messageGroup->Add(grid, 0, wxALL, 0);
    m_column->Add(m_messageGroup, 0, wxEXPAND | wxALL, 3);

    // 7: "Click Sound"
    m_clickSoundGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Click Sound"));
    m_clickSound = new CKXSoundButtonsPanel(this, wxID_ANY);
    m_clickSound->SetName("clicksound");
    m_clickSoundGroup->Add(m_clickSound, 0, wxEXPAND | wxALL, 3);
    m_column->Add(m_clickSoundGroup, 0, wxEXPAND | wxALL, 3);

    // 8: "Cursor Highlight"
    m_highlightGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Cursor Highlight"));
    box = this;
    m_highlightGroup->Add(NewLabel(box, _("Type")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    const wxString highlightTypes[] = {_("None"), _("Circle"), _("Square")};
    m_highlightType = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, highlightTypes, 0,
                                   wxDefaultValidator, "highlight_type");
    m_highlightGroup->Add(m_highlightType, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_highlightGroup->AddStretchSpacer();
    m_highlightColourLabel = NewLabel(box, _("Color"));
    m_highlightGroup->Add(m_highlightColourLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_highlightColour = new wxColourPickerCtrl(box, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize,
                                               wxCLRP_DEFAULT_STYLE | wxCLRP_SHOW_LABEL, wxDefaultValidator,
                                               "highlight_color");
    m_highlightGroup->Add(m_highlightColour, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_highlightGroup->AddStretchSpacer();
    m_highlightOpacityLabel = NewLabel(box, _("Opacity"));
    m_highlightGroup->Add(m_highlightOpacityLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_highlightOpacity = NewSpin(box, 0, 255, 100, 60, "highlight_opacity");
    m_highlightGroup->Add(m_highlightOpacity, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_highlightGroup->AddStretchSpacer();
    m_highlightSizeLabel = NewLabel(box, _("Size"));
    m_highlightGroup->Add(m_highlightSizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_highlightSize = NewSpin(box, 1, 100, 1, 60, "highlight_size");
    m_highlightGroup->Add(m_highlightSize, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_column->Add(m_highlightGroup, 0, wxEXPAND | wxALL, 3);

    // 9: "Movement Path" beside "Cursor Shape"
    row = new wxBoxSizer(wxHORIZONTAL);
    m_pathGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Movement Path"));
    box = this;
    m_straight = new wxRadioButton(box, wxID_ANY, _("Straight"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pathGroup->Add(m_straight, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_pathGroup->AddStretchSpacer();
    m_curved = new wxRadioButton(box, wxID_ANY, _("Curved"));
    m_pathGroup->Add(m_curved, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_pathGroup->AddStretchSpacer();
    row->Add(m_pathGroup, 1, wxEXPAND | wxALL, 3);
    m_cursorGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Cursor Shape"));
    box = this;
    m_changeCursor = new wxButton(box, wxID_ANY, _("Change Cursor"));
    m_cursorGroup->Add(m_changeCursor, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_cursorGroup->AddStretchSpacer();
    m_cursorPanel = new wxPanel(box, wxID_ANY, wxDefaultPosition, wxSize(48, 48), wxTAB_TRAVERSAL, "cursor");
    m_cursorPanel->SetMinSize(wxSize(48, 48));
    m_cursorPanel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION));
    m_cursorGroup->Add(m_cursorPanel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_cursorGroup->AddStretchSpacer();
    row->Add(m_cursorGroup, 1, wxEXPAND | wxALL, 3);
    m_column->Add(row, 0, wxEXPAND);

    // 10: the click sounds of the cursor path, in a group of their own
    m_clickSounds = new CKXClickSoundOptionPanel(this, wxID_ANY);
    m_column->Add(m_clickSounds, 0, wxEXPAND | wxALL, 0);

    // 11: "Click Effect"
    m_clickEffectGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Click Effect"));
    m_leftClick = CreateClickEffect(m_clickEffectGroup, _("Left click"), "left_click");
    m_rightClick = CreateClickEffect(m_clickEffectGroup, _("Right click"), "right_click");
    m_doubleClick = CreateClickEffect(m_clickEffectGroup, _("Left double-click"), "double_click");
    m_column->Add(m_clickEffectGroup, 0, wxEXPAND | wxALL, 3);

    // 12: "Audio Settings"
    m_audioGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Audio Settings"));
    box = this;
    const auto addChoice = [&](const wxString& label, const char* name, bool gap) {
        m_audioGroup->Add(NewLabel(box, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        auto* choice =
            new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator, name);
        m_audioGroup->Add(choice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        if (gap)
            m_audioGroup->AddStretchSpacer();
        return choice;
    };
    m_sampleRate = addChoice(_("Sample Rate"), "sample_rate", true);
    m_channels = addChoice(_("Channels"), "channels", true);
    m_bitRate = addChoice(_("Bit Rate"), "bit_rate", false);
    m_column->Add(m_audioGroup, 0, wxEXPAND | wxALL, 3);

    // 13: "Question Button"
    m_questionButtonGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Question Button"));
    box = this;
    grid = new wxFlexGridSizer(1, 4, 0, 10);
    for (auto [box_, label] : {std::pair{&m_hasClear, _("Clear")}, std::pair{&m_hasSkip, _("Skip")},
                               std::pair{&m_hasBack, _("Back")}, std::pair{&m_hasSubmit, _("Submit")}}) {
        *box_ = new wxCheckBox(box, wxID_ANY, label);
        grid->Add(*box_, 0, wxALL, 3);
    }
    m_questionButtonGroup->Add(grid, 0, wxALL, 0);
    m_column->Add(m_questionButtonGroup, 0, wxEXPAND | wxALL, 3);

    // 14: "Zooming Transition"
    m_zoomGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Zooming Transition"));
    box = this;
    m_zoomGroup->Add(NewLabel(box, _("Duration (ms)")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_zoomDuration = NewSpin(box, 0, 100000, 1000, 80, "zoom_duration");
    m_zoomGroup->Add(m_zoomDuration, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_zoomGroup->AddStretchSpacer();
    m_zoomGroup->Add(NewLabel(box, _("Zoom Scale")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_zoomScale = NewSpin(box, 100, 500, 200, 0, "zoom_scale");
    m_zoomGroup->Add(m_zoomScale, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_zoomGroup->AddStretchSpacer();
    m_column->Add(m_zoomGroup, 0, wxEXPAND | wxALL, 3);

    // 15: "Answer Layout"
    m_answerLayoutGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Answer Layout"));
    box = this;
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    m_fixed = new wxRadioButton(box, wxID_ANY, _("Fixed"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    line->Add(m_fixed, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    line->AddStretchSpacer();
    m_indentationLabel = NewLabel(box, _("Label Indentation"));
    line->Add(m_indentationLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_indentation = NewSpin(box, 0, 1000, 0, 0, "label_indentation");
    line->Add(m_indentation, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_answerLayoutGroup->Add(line, 0, wxEXPAND);
    m_flexible = new wxRadioButton(box, wxID_ANY, _("Flexible"));
    m_answerLayoutGroup->Add(m_flexible, 0, wxALL, 3);
    m_column->Add(m_answerLayoutGroup, 0, wxEXPAND | wxALL, 3);

    m_restoreDefaults = new wxButton(this, wxID_ANY, _("Restore Defaults"));
    right->Add(m_restoreDefaults, 0, wxALIGN_RIGHT | wxALL, 5);

    // Only the highlight type has items yet; the other choices are filled by the pages.
    m_highlightType->SetSelection(0);
    SetSizer(top);
    Layout();
}

template <class Event, class Handler>
void CKXControlOptionPageUI::BindTo(wxWindow* window, const wxEventTypeTag<Event>& type,
                                     void (Handler::*method)(Event&))
{
    // Called through the virtual slot, so that the pages' overrides run.
    auto* self = static_cast<Handler*>(this);
    window->Bind(type, method, self);
    m_unbinds.push_back([window, type, method, self] { window->Unbind(type, method, self); });
}

void CKXControlOptionPageUI::BindEvents()
{
    using UI = CKXControlOptionPageUI;
    BindTo(m_kindList, wxEVT_LISTBOX, &UI::OnObjectKindSelected);
    BindTo(m_snapToAction, wxEVT_CHECKBOX, &UI::OnSnapToActionClicked);
    BindTo(m_generateText, wxEVT_CHECKBOX, &UI::OnGenerateTextClicked);
    BindTo(m_autoFit, wxEVT_CHECKBOX, &UI::OnAutoFitClicked);
    BindTo(m_changeText, wxEVT_BUTTON, &UI::OnChangeTextClicked);
    BindTo(m_changeShape, wxEVT_BUTTON, &UI::OnChangeShapeClicked);
    BindTo(m_changeStyle, wxEVT_BUTTON, &UI::OnChangeStyleClicked);
    BindTo(m_preview, wxEVT_ERASE_BACKGROUND, &UI::OnPreviewEraseBackground);
    BindTo(m_preview, wxEVT_PAINT, &UI::OnPreviewPaint);
    BindTo(m_preview, wxEVT_SIZE, &UI::OnPreviewSize);
    BindTo(m_width, wxEVT_SPINCTRL, &UI::OnPreferredSizeChanged);
    BindTo(m_height, wxEVT_SPINCTRL, &UI::OnPreferredSizeChanged);
    BindTo(m_duration, wxEVT_SPINCTRL, &UI::OnDurationChanged);
    BindTo(m_entrance, wxEVT_CHOICE, &UI::OnEntranceEffectSelected);
    BindTo(m_entranceDuration, wxEVT_SPINCTRL, &UI::OnEntranceDurationChanged);
    BindTo(m_entranceDirection, wxEVT_COMBOBOX, &UI::OnEntranceDirectionSelected);
    BindTo(m_exit, wxEVT_CHOICE, &UI::OnExitEffectSelected);
    BindTo(m_exitDuration, wxEVT_SPINCTRL, &UI::OnExitDurationChanged);
    BindTo(m_exitDirection, wxEVT_COMBOBOX, &UI::OnExitDirectionSelected);
    for (wxCheckBox* box : {m_showDemo, m_showTutorial, m_showPractice, m_showTest})
        BindTo(box, wxEVT_CHECKBOX, &UI::OnShowModeClicked);
    BindTo(m_continuePresentation, wxEVT_RADIOBUTTON, &UI::OnContinuePresentationSelected);
    BindTo(m_goToNextSlide, wxEVT_RADIOBUTTON, &UI::OnGoToNextSlideSelected);
    BindTo(m_maxAttempts, wxEVT_SPINCTRL, &UI::OnMaxAttemptsChanged);
    BindTo(m_points, wxEVT_SPINCTRL, &UI::OnPointsChanged);
    for (wxCheckBox* box : {m_hasCorrect, m_hasIncorrect, m_hasIncomplete, m_hasHint, m_hasTimeout})
        BindTo(box, wxEVT_CHECKBOX, &UI::OnAttachedMessageClicked);
    BindTo(m_highlightType, wxEVT_CHOICE, &UI::OnHighlightTypeSelected);
    wxWindow* const highlight[] = {m_highlightColourLabel, m_highlightColour, m_highlightOpacityLabel,
                                   m_highlightOpacity,     m_highlightSizeLabel, m_highlightSize};
    for (wxWindow* window : highlight)
        BindTo(window, wxEVT_UPDATE_UI, &UI::OnUpdateHighlightUI);
    BindTo(m_highlightColour, wxEVT_COLOURPICKER_CHANGED, &UI::OnHighlightColourChanged);
    BindTo(m_highlightOpacity, wxEVT_SPINCTRL, &UI::OnHighlightOpacityChanged);
    BindTo(m_highlightSize, wxEVT_SPINCTRL, &UI::OnHighlightSizeChanged);
    BindTo(m_straight, wxEVT_RADIOBUTTON, &UI::OnStraightPathSelected);
    BindTo(m_curved, wxEVT_RADIOBUTTON, &UI::OnCurvedPathSelected);
    BindTo(m_changeCursor, wxEVT_BUTTON, &UI::OnChangeCursorClicked);
    BindTo(m_cursorPanel, wxEVT_PAINT, &UI::OnCursorShapePaint);
    struct ClickHandlers
    {
        ClickEffectControls* controls;
        void (UI::*selected)(wxCommandEvent&);
        void (UI::*updateUI)(wxUpdateUIEvent&);
        void (UI::*colour)(wxColourPickerEvent&);
        void (UI::*opacity)(wxSpinEvent&);
        void (UI::*size)(wxSpinEvent&);
    };
    const ClickHandlers clicks[] = {
        {&m_leftClick, &UI::OnLeftClickEffectSelected, &UI::OnUpdateLeftClickEffectUI, &UI::OnLeftClickColourChanged,
         &UI::OnLeftClickOpacityChanged, &UI::OnLeftClickSizeChanged},
        {&m_rightClick, &UI::OnRightClickEffectSelected, &UI::OnUpdateRightClickEffectUI,
         &UI::OnRightClickColourChanged, &UI::OnRightClickOpacityChanged, &UI::OnRightClickSizeChanged},
        {&m_doubleClick, &UI::OnDoubleClickEffectSelected, &UI::OnUpdateDoubleClickEffectUI,
         &UI::OnDoubleClickColourChanged, &UI::OnDoubleClickOpacityChanged, &UI::OnDoubleClickSizeChanged},
    };
    for (const ClickHandlers& click : clicks) {
        const ClickEffectControls& c = *click.controls;
        BindTo(c.type, wxEVT_CHOICE, click.selected);
        for (wxWindow* window : {static_cast<wxWindow*>(c.colourLabel), static_cast<wxWindow*>(c.colour),
                                 static_cast<wxWindow*>(c.opacityLabel), static_cast<wxWindow*>(c.opacity),
                                 static_cast<wxWindow*>(c.sizeLabel), static_cast<wxWindow*>(c.size)})
            BindTo(window, wxEVT_UPDATE_UI, click.updateUI);
        BindTo(c.colour, wxEVT_COLOURPICKER_CHANGED, click.colour);
        BindTo(c.opacity, wxEVT_SPINCTRL, click.opacity);
        BindTo(c.size, wxEVT_SPINCTRL, click.size);
    }
    BindTo(m_sampleRate, wxEVT_CHOICE, &UI::OnSampleRateSelected);
    BindTo(m_channels, wxEVT_CHOICE, &UI::OnChannelsSelected);
    BindTo(m_bitRate, wxEVT_CHOICE, &UI::OnBitRateSelected);
    for (wxCheckBox* box : {m_hasClear, m_hasSkip, m_hasBack, m_hasSubmit})
        BindTo(box, wxEVT_CHECKBOX, &UI::OnQuestionButtonClicked);
    BindTo(m_zoomDuration, wxEVT_SPINCTRL, &UI::OnZoomDurationChanged);
    BindTo(m_zoomScale, wxEVT_SPINCTRL, &UI::OnZoomScaleChanged);
    BindTo(m_fixed, wxEVT_RADIOBUTTON, &UI::OnAnswerLayoutSelected);
    BindTo(m_indentationLabel, wxEVT_UPDATE_UI, &UI::OnUpdateLabelIndentationUI);
    BindTo(m_indentation, wxEVT_SPINCTRL, &UI::OnLabelIndentationChanged);
    BindTo(m_indentation, wxEVT_UPDATE_UI, &UI::OnUpdateLabelIndentationUI);
    BindTo(m_flexible, wxEVT_RADIOBUTTON, &UI::OnAnswerLayoutSelected);
    BindTo(m_restoreDefaults, wxEVT_BUTTON, &UI::OnRestoreDefaultsClicked);
}
