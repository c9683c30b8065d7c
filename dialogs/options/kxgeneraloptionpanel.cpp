/*
 * Builds the page of general settings, fills it from the configuration once and writes it back on
 * save. Load puts the stored values or their defaults into the controls and declares the page
 * loaded as its last step, so that events raised while filling do not count as edits. After that
 * an edit sets a bit in m_touched, and Save writes most settings only where their bit is set. The
 * slide defaults take another way: their handlers keep m_defaults up to date, and it is stored
 * whole on each save. Restoring defaults changes the controls and marks them touched, but stores
 * nothing until Save runs.
 */
#include "dialogs/options/kxgeneraloptionpanel.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"

namespace {

// Pairs a stored value with the label shown for it. Controls are filled in table order, so an
// index in a control is also an index in its table, while the value is what the settings keep.
struct GeneralOptionEntry
{
    int value;
    wxString label;
};

const wxColour kDefaultCanvasColour(240, 240, 240);
constexpr int kDefaultRecentFiles = 10;
constexpr int kDefaultAutosaveMinutes = 10;
constexpr int kDefaultUpdateSeconds = 60480;
// Upper ends that Load sets on the two spin controls. The autosave limit is tested again when a
// stored value is read and before one is written.
constexpr int kMaxRecentFiles = 9;
constexpr int kMaxAutosaveMinutes = 60;
// wxWidgets' English (United States) in our numbering, when the system's language is not offered.
constexpr int kEnglishUS = 60;

// Closed by the entry of value -1.
const std::vector<GeneralOptionEntry>& UpdateIntervals()
{
    // The labels are translated on the first call and kept, so the table must not be asked for
    // before the translations are loaded.
    static const std::vector<GeneralOptionEntry> table = {
        {60480, _("1 week")}, {259200, _("30 days")}, {0, _("Never")}, {-1, wxString()}};
    return table;
}

const std::vector<GeneralOptionEntry>& TransitionEffects()
{
    // Index and value differ from the fourth entry on: index 3 stands for the value 4. Convert
    // with IndexOfValue and never store a selection directly.
    static const std::vector<GeneralOptionEntry> table = {
        {0, _("None")}, {1, _("Fade In")}, {2, _("Fly In")}, {4, _("Wipe")}};
    return table;
}

const std::vector<GeneralOptionEntry>& TransitionDirections()
{
    // Listed in the order shown, not by value: the value 3 is found at index 2, and index 0 stands
    // for the value 2.
    static const std::vector<GeneralOptionEntry> table = {
        {2, _("From Left")},     {4, _("From Top")},       {3, _("From Right")},       {1, _("From Bottom")},
        {7, _("From Top-Left")}, {8, _("From Top-Right")}, {5, _("From Bottom-Left")}, {6, _("From Bottom-Right")}};
    return table;
}

// Gives -1 for a value not in the table. ShowSlideDefaults raises that to 0, so an unknown stored
// value is shown as the first entry.
int IndexOfValue(const std::vector<GeneralOptionEntry>& table, int value)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].value == value)
            return static_cast<int>(i);
    return -1;
}

wxArrayString LabelsOf(const std::vector<GeneralOptionEntry>& table)
{
    wxArrayString labels;
    for (const GeneralOptionEntry& entry : table)
        labels.Add(entry.label);
    return labels;
}

CKXConfigsTableMan* GeneralSettings()
{
    return KXConfig::Get()->GetConfigTable();
}

} // namespace

// The closing entry does not count as a choice: with four entries the indexes 0 to 2 are accepted,
// and 3 or a negative index gives -1. An answer of 0 is a real one, that of "Never", so test for
// -1 and not for zero.
int kxGetUpdateInterval(int index)
{
    const auto& table = UpdateIntervals();
    return index >= 0 && index < static_cast<int>(table.size()) - 1 ? table[static_cast<size_t>(index)].value : -1;
}

// The loop has no other bound than the closing entry, which therefore has to stay last in the
// table. It also means that -1 itself is never found.
int kxFindUpdateInterval(int value)
{
    const auto& table = UpdateIntervals();
    for (size_t i = 0; table[i].value != -1; ++i)
        if (table[i].value == value)
            return static_cast<int>(i);
    return -1;
}

wxArrayString kxGetUpdateIntervalLabels()
{
    // The closing entry's blank label is taken off the end, so the remaining labels keep the
    // indexes that kxGetUpdateInterval expects.
    wxArrayString labels = LabelsOf(UpdateIntervals());
    labels.RemoveAt(labels.size() - 1);
    return labels;
}

CKXGeneralOptionPanel::CKXGeneralOptionPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)
{
    // The controls must exist before the bindings, which go through their pointers.
    CreateControls();
    // Bound on the panel by the picker's id: the event is a command event and travels up from the
    // static box that holds the picker.
    Bind(wxEVT_COLOURPICKER_CHANGED, &CKXGeneralOptionPanel::OnColourChanged, this, m_colour->GetId());
    // Both events are needed, one for the arrows and one for typed text. The effect duration is
    // left out because its own handler writes to m_defaults.
    for (wxSpinCtrl* spin : {m_autosave, m_slideDuration, m_recentFiles}) {
        spin->Bind(wxEVT_SPINCTRL, &CKXGeneralOptionPanel::OnSpinChanged, this);
        spin->Bind(wxEVT_TEXT, &CKXGeneralOptionPanel::OnValueChanged, this);
    }
    m_language->Bind(wxEVT_CHOICE, &CKXGeneralOptionPanel::OnValueChanged, this);
    m_autoUpdate->Bind(wxEVT_RADIOBUTTON, &CKXGeneralOptionPanel::OnValueChanged, this);
    m_noUpdate->Bind(wxEVT_RADIOBUTTON, &CKXGeneralOptionPanel::OnValueChanged, this);
    m_interval->Bind(wxEVT_CHOICE, &CKXGeneralOptionPanel::OnValueChanged, this);
    m_location->Bind(wxEVT_TEXT, &CKXGeneralOptionPanel::OnValueChanged, this);
    m_elevate->Bind(wxEVT_CHECKBOX, &CKXGeneralOptionPanel::OnValueChanged, this);
    // The interval's enabled state is asked for again and again by update events, so code that
    // switches the radio buttons need not set it.
    m_interval->Bind(wxEVT_UPDATE_UI, &CKXGeneralOptionPanel::OnUpdateIntervalUI, this);
    m_restore->Bind(wxEVT_BUTTON, &CKXGeneralOptionPanel::OnRestoreDefaults, this);
    m_changeLocation->Bind(wxEVT_BUTTON, &CKXGeneralOptionPanel::OnChangeLocation, this);
    m_clearRecent->Bind(wxEVT_BUTTON, &CKXGeneralOptionPanel::OnClearRecent, this);
    m_effect->Bind(wxEVT_CHOICE, &CKXGeneralOptionPanel::OnTransitionEffect, this);
    m_effectDuration->Bind(wxEVT_SPINCTRL, &CKXGeneralOptionPanel::OnTransitionDuration, this);
    m_direction->Bind(wxEVT_COMBOBOX, &CKXGeneralOptionPanel::OnTransitionDirection, this);
}

// The bindings go with the controls, which are destroyed with the page.
CKXGeneralOptionPanel::~CKXGeneralOptionPanel() = default;

// Creates the controls and their layout without reading a setting; several ranges and lists are
// provisional until Load sets them. Controls in a group are children of its static box, while the
// sizers belong to one another and finally to the panel.
void CKXGeneralOptionPanel::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const auto label = [](wxWindow* parent, const wxString& text) { return new wxStaticText(parent, wxID_ANY, text); };
    const int centred = wxALIGN_CENTER_VERTICAL | wxALL;

    auto* interface = new wxStaticBoxSizer(wxVERTICAL, this, _("Interface"));
    wxWindow* box = interface->GetStaticBox();
    // Three columns, of which the middle one grows. Cells are filled in the order of the Add
    // calls, so a row with only two controls needs a spacer, or the next label would move up into
    // it.
    auto* grid = new wxFlexGridSizer(3, 0, 0);
    grid->AddGrowableCol(1);
    m_language = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                              "language");
    m_language->SetMinSize(wxSize(120, -1));
    grid->Add(label(box, _("Choose your preferred language")), 0, centred, 5);
    grid->Add(m_language, 1, wxEXPAND | wxALL, 5);
    grid->AddSpacer(0);
    m_recentFiles = new wxSpinCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                   10, 5, "recentfiles");
    m_recentFiles->SetMinSize(wxSize(120, -1));
    m_recentFiles->SetToolTip(_("Set to 0 to disable this feature"));
    m_clearRecent = new wxButton(box, wxID_ANY, _("Clear List"));
    grid->Add(label(box, _("Max recently used projects")), 0, centred, 5);
    grid->Add(m_recentFiles, 1, wxEXPAND | wxALL, 5);
    grid->Add(m_clearRecent, 0, centred, 5);
    m_colour = new wxColourPickerCtrl(box, wxID_ANY, kDefaultCanvasColour, wxDefaultPosition, wxDefaultSize,
                                      wxCLRP_DEFAULT_STYLE, wxDefaultValidator, "canvascolour");
    grid->Add(label(box, _("Canvas background color")), 0, centred, 5);
    grid->Add(m_colour, 0, centred, 5);
    grid->AddSpacer(0);
    interface->Add(grid, 0, wxEXPAND);
    m_elevate = new wxCheckBox(box, wxID_ANY, _("Show UAC elevating message on start-up"));
    interface->Add(m_elevate, 0, wxALL, 5);
    top->Add(interface, 0, wxEXPAND | wxALL, 5);

    auto* update = new wxStaticBoxSizer(wxVERTICAL, this, _("Update"));
    box = update->GetStaticBox();
    auto* autoRow = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new group and m_noUpdate joins it by being the next radio button made.
    // One created between them would become part of the same choice.
    m_autoUpdate = new wxRadioButton(box, wxID_ANY, _("Automatically check for updates every "), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    m_interval = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                              "updateinterval");
    autoRow->Add(m_autoUpdate, 0, centred, 5);
    autoRow->Add(m_interval, 0, centred, 5);
    update->Add(autoRow, 0, wxEXPAND);
    m_noUpdate = new wxRadioButton(box, wxID_ANY, _("Do not check for updates"));
    update->Add(m_noUpdate, 0, wxALL, 5);
    top->Add(update, 0, wxEXPAND | wxALL, 5);

    m_projectBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Project"));
    box = m_projectBox->GetStaticBox();
    grid = new wxFlexGridSizer(3, 0, 0);
    grid->AddGrowableCol(1);
    m_autosave = new wxSpinCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 10,
                                0, "autosave");
    m_autosave->SetToolTip(_("Set to 0 to disable"));
    grid->Add(label(box, _("Backup project every")), 0, centred, 5);
    grid->Add(m_autosave, 1, wxEXPAND | wxALL, 5);
    grid->Add(label(box, _("minutes")), 0, centred, 5);
    m_slideDuration = new wxSpinCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                     0, 1000, 0, "slideduration");
    grid->Add(label(box, _("Default slide duration")), 0, centred, 5);
    grid->Add(m_slideDuration, 1, wxEXPAND | wxALL, 5);
    grid->Add(label(box, _("seconds")), 0, centred, 5);
    auto* effectRow = new wxBoxSizer(wxHORIZONTAL);
    m_effect = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, LabelsOf(TransitionEffects()), 0,
                            wxDefaultValidator, "effect");
    m_effectDurationLabel = label(box, _("Duration (ms)"));
    m_effectDuration = new wxSpinCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                      0, 1000000, 500, "effectduration");
    m_directionLabel = label(box, _("Direction"));
    m_direction = new wxComboBox(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 LabelsOf(TransitionDirections()), wxCB_READONLY, wxDefaultValidator, "direction");
    // The list type is spelled out because the pointers are of different classes and no common
    // type would be deduced.
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_effect, m_effectDurationLabel, m_effectDuration,
                                                              m_directionLabel, m_direction})
        effectRow->Add(control, 0, centred, 5);
    grid->Add(label(box, _("Slide transition effect")), 0, centred, 5);
    grid->Add(effectRow, 1, wxEXPAND);
    grid->AddSpacer(10);
    // Read-only, so the path changes through the directory chooser or a reset, not by typing.
    m_location = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                                wxDefaultValidator, "location");
    m_changeLocation = new wxButton(box, wxID_ANY, _("Change"));
    grid->Add(label(box, _("Default project location")), 0, centred, 5);
    grid->Add(m_location, 1, wxEXPAND | wxALL, 5);
    grid->Add(m_changeLocation, 0, centred, 5);
    m_projectBox->Add(grid, 0, wxEXPAND);
    top->Add(m_projectBox, 0, wxEXPAND | wxALL, 5);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    m_restore = new wxButton(this, wxID_ANY, _("Restore Defaults"));
    bottom->Add(m_restore, 0, wxALL, 5);
    top->Add(bottom, 0, wxEXPAND);
    SetSizer(top);
}

// Does nothing until the page is loaded, which is what keeps Load's own changes from being saved
// as edits. The bit tells Save which key to write, and the modified mark makes Save run at all.
void CKXGeneralOptionPanel::Touch(Field field)
{
    if (!IsLoaded())
        return;
    m_touched.set(field);
    SetModified(true);
}

// Finds the field by comparing the event's source with the control pointers. The two radio buttons
// share one field because they are stored as one bool. The slide duration ends in the last branch:
// it needs no bit, as Save stores it each time.
void CKXGeneralOptionPanel::TouchControl(const wxObject* control)
{
    if (control == m_language)
        Touch(kLanguage);
    else if (control == m_recentFiles)
        Touch(kRecentFiles);
    else if (control == m_colour)
        Touch(kColour);
    else if (control == m_elevate)
        Touch(kElevate);
    else if (control == m_autoUpdate || control == m_noUpdate)
        Touch(kUpdate);
    else if (control == m_interval)
        Touch(kInterval);
    else if (control == m_autosave)
        Touch(kAutosave);
    else if (control == m_location)
        Touch(kLocation);
    else
        OnEdited();
}

// Runs once; a later call returns at once and so does not overwrite edits in progress.
void CKXGeneralOptionPanel::Load()
{
    if (IsLoaded())
        return;
    CKXConfigsTableMan* settings = GeneralSettings();
    const int recentFiles = kxReadOptionInt("general.recentfiles").value_or(kDefaultRecentFiles);
    const int autosave = kxReadOptionInt("general.autosaveminutes").value_or(kDefaultAutosaveMinutes);
    const bool checkForUpdate = kxReadOptionBool("general.checkforupdate").value_or(false);
    const int updateSeconds = kxReadOptionInt("general.updateseconds").value_or(kDefaultUpdateSeconds);
    const wxColour colour = settings->GetColour("ui.canvas.color", kDefaultCanvasColour);
    const wxString location = settings->GetString("project.location", KXConfig::Get()->GetDefaultProjectFolder());

    const KXLanguage* languages = KXLanguage::Get();
    m_language->Set(languages->GetLanguageNames());
    // With no current language the control is left without a selection, and Save then skips the
    // language.
    if (const int current = languages->GetCurrentLanguageIndex(); current >= 0)
        m_language->SetSelection(current);
    m_colour->SetColour(colour);
    // The range comes before the value: the control was made with 0 to 10, and a stored 30 would
    // not fit in that.
    m_autosave->SetRange(0, kMaxAutosaveMinutes);
    // The cast checks both ends in one test, as -5 becomes a very large unsigned number and fails
    // like 75 does. A refused value is not put in the control and stays in the settings until this
    // field is edited.
    if (static_cast<unsigned>(autosave) <= kMaxAutosaveMinutes)
        m_autosave->SetValue(autosave);
    m_interval->Set(kxGetUpdateIntervalLabels());
    if (const int interval = kxFindUpdateInterval(updateSeconds); interval >= 0)
        m_interval->SetSelection(interval);
    (checkForUpdate ? m_autoUpdate : m_noUpdate)->SetValue(true);
    // ChangeValue, unlike SetValue, sends no text event.
    m_location->ChangeValue(location);
    m_slideDuration->SetRange(0, 1000);
    // Must come before ShowSlideDefaults, which reads m_defaults and nothing else.
    kxGetSlideDefaults(m_defaults);
    ShowSlideDefaults();
    m_recentFiles->SetRange(0, kMaxRecentFiles);
    // The list never holds more than its most, so a larger stored count shows as that: the
    // control's own initial value would tell of a limit that does not hold.
    m_recentFiles->SetValue(std::clamp(recentFiles, 0, kMaxRecentFiles));
    m_elevate->SetValue(kxReadOptionBool("ui.showelevatemessage").value_or(true));
    // Kept last: from here on Touch and the transition handlers accept changes.
    SetLoaded();
}

// Returns without writing when nothing was modified. Otherwise the touched fields are written,
// along with the project location and the slide defaults, which are stored on every save.
void CKXGeneralOptionPanel::Save()
{
    if (!IsModified())
        return;
    CKXConfigsTableMan* settings = GeneralSettings();
    if (m_touched[kLanguage] && m_language->GetSelection() != wxNOT_FOUND) {
        KXLanguage* languages = KXLanguage::Get();
        // The selection is an index into the list of names and has to be turned into a language id
        // first. Choosing the language already in use causes neither a change nor a message.
        const int language = languages->GetLanguageId(m_language->GetSelection());
        if (language != languages->GetLanguage()) {
            const wxString message = languages->SetLanguage(language)
                                         ? _("Language changed successfully.\nBut it will only take full effect "
                                             "from next run.")
                                         : _("Selected language is not supported!");
            wxMessageBox(message, wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
        }
    }
    // Compared with the stored colour, so picking the same one again neither writes the key nor
    // sets the canvas colour anew.
    if (m_touched[kColour] && m_colour->GetColour() != settings->GetColour("ui.canvas.color", kDefaultCanvasColour)) {
        settings->SetColour("ui.canvas.color", m_colour->GetColour());
        kxGetOptionServices().SetCanvasColour(m_colour->GetColour());
    }
    if (m_touched[kAutosave] && static_cast<unsigned>(m_autosave->GetValue()) <= kMaxAutosaveMinutes)
        settings->SetLong("general.autosaveminutes", m_autosave->GetValue());
    // "updates.auto" is the Miscellaneous tab's own; this choice keeps to its key.
    if (m_touched[kUpdate])
        settings->SetBool("general.checkforupdate", m_autoUpdate->GetValue());
    // The position in the list is turned back into the interval's value, which is what the key
    // holds.
    if (m_touched[kInterval] && m_interval->GetSelection() != wxNOT_FOUND)
        settings->SetLong("general.updateseconds", kxGetUpdateInterval(m_interval->GetSelection()));
    // Stored whenever the page saves, so that a folder removed since it was chosen is dropped
    // and new projects fall back to their own default.
    const wxString location = m_location->GetValue();
    settings->SetString("project.location", wxFileName::DirExists(location) ? location : wxString());
    // The control counts seconds and m_defaults milliseconds: 5 becomes 5000, and the control's
    // limit of 1000 becomes 1000000. The effect's type, duration and direction are already in
    // m_defaults through their handlers.
    m_defaults.duration = m_slideDuration->GetValue() * 1000;
    kxSaveSlideDefaults(m_defaults, settings);
    if (m_touched[kRecentFiles]) {
        settings->SetLong("general.recentfiles", m_recentFiles->GetValue());
        // The list is cut to the new count at once, so it agrees with the number just stored.
        kxGetOptionServices().TrimRecentFiles(m_recentFiles->GetValue());
    }
    if (m_touched[kElevate])
        settings->SetBool("ui.showelevatemessage", m_elevate->GetValue());
    // Cleared only after the writes that read the bits; the next save then starts with no field
    // touched.
    m_touched.reset();
    SetModified(false);
}

// Copies m_defaults into the controls, for Load as well as for a reset. Setting a selection in
// code raises no choice event, so the effect is applied by hand at the end to enable or disable
// the controls that depend on it.
void CKXGeneralOptionPanel::ShowSlideDefaults()
{
    // Whole seconds by integer division: 5000 is shown as 5 and 4500 as 4.
    m_slideDuration->SetValue(m_defaults.duration / 1000);
    m_effectDuration->SetValue(m_defaults.effectDuration);
    m_direction->SetSelection(std::max(IndexOfValue(TransitionDirections(), m_defaults.effectDirection), 0));
    const int effect = std::max(IndexOfValue(TransitionEffects(), m_defaults.effectType), 0);
    m_effect->SetSelection(effect);
    ApplyTransitionEffect(effect);
}

// Value 0 disables both duration and direction, 1 leaves only the duration enabled, and 2 and 4
// enable both. An index outside the table counts as 0. While the page is still loading only the
// controls change; later the effect is also kept in m_defaults and the page marked modified.
void CKXGeneralOptionPanel::ApplyTransitionEffect(int index)
{
    const auto& effects = TransitionEffects();
    const int effect = index >= 0 && index < static_cast<int>(effects.size()) ? effects[size_t(index)].value : 0;
    m_effectDurationLabel->Enable(effect != 0);
    m_effectDuration->Enable(effect != 0);
    m_directionLabel->Enable(effect != 0 && effect != 1);
    m_direction->Enable(effect != 0 && effect != 1);
    if (IsLoaded()) {
        m_defaults.effectType = effect;
        SetModified(true);
    }
}

void CKXGeneralOptionPanel::OnColourChanged(wxColourPickerEvent& event)
{
    TouchControl(event.GetEventObject());
}

void CKXGeneralOptionPanel::OnSpinChanged(wxSpinEvent& event)
{
    TouchControl(event.GetEventObject());
}

void CKXGeneralOptionPanel::OnValueChanged(wxCommandEvent& event)
{
    TouchControl(event.GetEventObject());
}

void CKXGeneralOptionPanel::OnUpdateIntervalUI(wxUpdateUIEvent& event)
{
    // The interval can be chosen only while the automatic check is selected.
    event.Enable(m_autoUpdate->GetValue());
}

// Puts the defaults in the controls and in m_defaults. The user can still leave without saving, as
// no setting is written here.
void CKXGeneralOptionPanel::OnRestoreDefaults(wxCommandEvent&)
{
    SetModified(true);
    KXLanguage* languages = KXLanguage::Get();
    // The toolkit's number for the system language is mapped to the program's numbering and then
    // to a list index. Where that fails, English is tried, and if it is missing too the selection
    // stays as it is.
    int language = languages->GetLanguageIndex(kxMapLanguageFromToolkit(wxLocale::GetSystemLanguage()));
    if (language < 0)
        language = languages->GetLanguageIndex(kEnglishUS);
    if (language >= 0)
        m_language->SetSelection(language);
    m_colour->SetColour(kDefaultCanvasColour);
    m_autosave->SetValue(kDefaultAutosaveMinutes);
    // Agrees with Load, which takes a missing check-for-update key as false.
    m_noUpdate->SetValue(true);
    m_interval->SetSelection(kxFindUpdateInterval(kDefaultUpdateSeconds));
    // m_defaults is reset first, because the next call shows what it holds.
    kxInitSlideDefaults(m_defaults);
    ShowSlideDefaults();
    m_location->ChangeValue(KXConfig::Get()->GetDefaultProjectFolder());
    // Beyond the control's 0..9, so it shows its most, which the save then stores: the count
    // in force is the one the user sees.
    m_recentFiles->SetValue(kDefaultRecentFiles);
    // Marked by hand, since values set from code need not raise the events that would do it.
    m_touched.set();
    m_touched.reset(kElevate);
}

void CKXGeneralOptionPanel::OnTransitionEffect(wxCommandEvent& event)
{
    ApplyTransitionEffect(event.GetSelection());
}

// Writes straight to m_defaults, so no touched bit is needed; the modified mark is enough to have
// it saved.
void CKXGeneralOptionPanel::OnTransitionDuration(wxSpinEvent&)
{
    if (!IsLoaded())
        return;
    m_defaults.effectDuration = m_effectDuration->GetValue();
    SetModified(true);
}

void CKXGeneralOptionPanel::OnTransitionDirection(wxCommandEvent&)
{
    if (!IsLoaded())
        return;
    const auto& directions = TransitionDirections();
    const int index = m_direction->GetSelection();
    // Without a valid selection the value 2 is taken, which is the table's first entry and so the
    // one ShowSlideDefaults falls back to as well.
    m_defaults.effectDirection =
        index >= 0 && index < static_cast<int>(directions.size()) ? directions[size_t(index)].value : 2;
    SetModified(true);
}

// Takes effect at once and does not wait for a save. The maximum count in the control and in the
// settings is not changed.
void CKXGeneralOptionPanel::OnClearRecent(wxCommandEvent&)
{
    kxGetOptionServices().TrimRecentFiles(0);
}

void CKXGeneralOptionPanel::OnChangeLocation(wxCommandEvent&)
{
    wxDirDialog chooser(this, _("Select directory"), m_location->GetValue(), wxDD_DEFAULT_STYLE);
    // DirName reads the whole path as a directory, so its last part is not taken for a file name,
    // and the result ends in a separator: C:\Work becomes C:\Work\. SetValue is used because its
    // text event reaches OnValueChanged, which marks the page modified; cancelling changes
    // nothing.
    if (chooser.ShowModal() == wxID_OK)
        m_location->SetValue(wxFileName::DirName(chooser.GetPath()).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
}
