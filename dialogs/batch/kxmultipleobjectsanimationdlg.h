// "Change Transition Effects for Multiple Objects": one entrance and one exit effect for every
// object of the checked kinds on a range of slides, as one undoable command. The kinds are
// stored under "ui.change_objects_effects", the effects under
// "ui.change_objects_effects.effects". GUI thread only.
//
// The effect controls carry names for tests and accessibility tools: "entrancetype",
// "entranceduration", "entrancedirection", and the same with "exit".
#pragma once

#include <vector>

#include <wx/dialog.h>

class CKestrixDoc;
class CKXMultipleObjectSlidePanel;
class CKXMultipleObjectsPanel;
class wxChoice;
class wxComboBox;
class wxSpinCtrl;
class wxStaticText;
class wxJSONValue;

// One row of the effect and direction lists: the code stored in an effect and its labels.
struct KXEffectChoice
{
    KXEffectChoice(int code, const wxString& entrance, const wxString& exit)
        : code(code), entranceLabel(entrance), exitLabel(exit)
    {
    }

    int code;
    wxString entranceLabel;
    wxString exitLabel;
};

// Translated when called; the position of a row is its item in the lists.
std::vector<KXEffectChoice> kxMakeEffectChoices();
std::vector<KXEffectChoice> kxMakeEffectDirectionChoices();

class CKXMultipleObjectsAnimationDlgUI : public wxDialog
{
public:
    CKXMultipleObjectsAnimationDlgUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                     long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXMultipleObjectsAnimationDlgUI() override;

protected:
    virtual void OnEntranceEffectChanged(wxCommandEvent& event) = 0;
    virtual void OnExitEffectChanged(wxCommandEvent& event) = 0;
    virtual void OnOK(wxCommandEvent& event) = 0;

    // The controls of one side, entrance or exit.
    struct Side
    {
        wxChoice* effect = nullptr;
        wxStaticText* durationLabel = nullptr;
        wxSpinCtrl* duration = nullptr;
        wxStaticText* directionLabel = nullptr;
        wxComboBox* direction = nullptr;
    };
    Side m_entrance;
    Side m_exit;
    CKXMultipleObjectsPanel* m_objects = nullptr;
    CKXMultipleObjectSlidePanel* m_slides = nullptr;

private:
    void AddSide(wxWindow* box, wxSizer* grid, const wxString& label, const wxString& name, Side& side);
};

class CKXMultipleObjectsAnimationDlg : public CKXMultipleObjectsAnimationDlgUI
{
public:
    CKXMultipleObjectsAnimationDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                   long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // Enables the duration for an effect and the direction for a moving one, on one side.
    void UpdateEffectControls(int row, bool exit);

protected:
    void OnEntranceEffectChanged(wxCommandEvent& event) override;
    void OnExitEffectChanged(wxCommandEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    void RestoreSide(const wxJSONValue& stored, bool exit);
    Side& SideOf(bool exit) { return exit ? m_exit : m_entrance; }

    CKestrixDoc* m_document;
    std::vector<KXEffectChoice> m_effects;
    std::vector<KXEffectChoice> m_directions;
};
