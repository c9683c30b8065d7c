// The "General" tab of the options dialog: interface language, recent-projects count, canvas
// colour, the elevation notice, update checks, autosave, the defaults of new slides and the
// default project folder.
//
// A setting is written only when the user changed its control (or Restore Defaults did), so
// a stored value the control cannot show (a count above its range, a text that is no number)
// is never replaced by whatever the control happened to start with. The slide-defaults
// record and the project folder are the exceptions: they are written whenever the page saves.
// GUI thread only.
#pragma once

#include <bitset>

#include <wx/arrstr.h>
#include <wx/panel.h>

#include "dialogs/options/kxoptiondialog.h"
#include "model/project/kxslide.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxComboBox;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

// The update-interval table: "1 week" 60480, "30 days" 259200, "Never" 0 (stored as they
// stand). The value at an index of the table; -1 outside it.
int kxGetUpdateInterval(int index);
// The index of the first entry with value, or -1.
int kxFindUpdateInterval(int value);
wxArrayString kxGetUpdateIntervalLabels();

class CKXGeneralOptionPanel : public wxPanel, public CKXOptionPage
{
public:
    CKXGeneralOptionPanel(wxWindow* parent, wxWindowID id);
    ~CKXGeneralOptionPanel() override;

    void Load() override;
    void Save() override;

    void ShowSlideDefaults();
    void ApplyTransitionEffect(int index);
    const KXSlideDefaults& GetSlideDefaults() const { return m_defaults; }

protected:
    virtual void OnColourChanged(wxColourPickerEvent& event);
    virtual void OnSpinChanged(wxSpinEvent& event);
    virtual void OnValueChanged(wxCommandEvent& event);
    virtual void OnUpdateIntervalUI(wxUpdateUIEvent& event);
    virtual void OnRestoreDefaults(wxCommandEvent& event);
    virtual void OnTransitionEffect(wxCommandEvent& event);
    virtual void OnTransitionDuration(wxSpinEvent& event);
    virtual void OnTransitionDirection(wxCommandEvent& event);
    void OnClearRecent(wxCommandEvent& event);
    void OnChangeLocation(wxCommandEvent& event);

private:
    // The settings the page writes one by one.
    enum Field : int
    {
        kLanguage,
        kRecentFiles,
        kColour,
        kElevate,
        kUpdate,
        kInterval,
        kAutosave,
        kLocation,
        kFieldCount
    };

    void CreateControls();
    void Touch(Field field);
    void TouchControl(const wxObject* control);

    wxChoice* m_language = nullptr;
    wxSpinCtrl* m_recentFiles = nullptr;
    wxButton* m_clearRecent = nullptr;
    wxColourPickerCtrl* m_colour = nullptr;
    wxCheckBox* m_elevate = nullptr;
    wxRadioButton* m_autoUpdate = nullptr;
    wxChoice* m_interval = nullptr;
    wxRadioButton* m_noUpdate = nullptr;
    wxSpinCtrl* m_autosave = nullptr;
    wxSpinCtrl* m_slideDuration = nullptr;
    wxChoice* m_effect = nullptr;
    wxStaticText* m_effectDurationLabel = nullptr;
    wxSpinCtrl* m_effectDuration = nullptr;
    wxStaticText* m_directionLabel = nullptr;
    wxComboBox* m_direction = nullptr;
    wxTextCtrl* m_location = nullptr;
    wxButton* m_changeLocation = nullptr;
    wxButton* m_restore = nullptr;
    wxStaticBoxSizer* m_projectBox = nullptr;

    KXSlideDefaults m_defaults;
    std::bitset<kFieldCount> m_touched;
};
