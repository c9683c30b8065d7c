// The answer pages of the event editor. CKXEventEditorPanel lists the answers of one object
// (texts of a text box, choices of a drop-down box, clicks, keys) with their points and
// actions, or in its attempts mode the incorrect attempts; CKXMultiChoiceEventPanel lists the
// choices of a multiple-choice or multiple-response question.
//
// Both edit the editor's working copy of an event manager at once; what lives outside the
// manager (a drop-down box's correct choice, a text box's case sensitivity, the questions'
// correct flags, points and actions) waits for OK, when Apply adds it to the editor's
// command. The pages own nothing of the model but the choice page's listener copies.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/panel.h>

#include "editors/interaction/kxlistbuttons.h"

class CKXControl;
class CKXEventListener;
class CKXEventManager;
class CKXInputUICtrl;
class CKXListControl;
class CKXListData;
class CKXListEvent;
class CKXListEvtActionsCell;
class CKXProject;
class CKXQuestionControl;
class KXCommand;
class KXCommandDocument;
class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticText;

// The four columns both pages use: "Correct", the value, "Points", "Actions".
void kxAddEventColumns(CKXListControl* list, const wxString& valueTitle, bool correctShown);

class CKXEventEditorPanel : public wxPanel
{
public:
    enum
    {
        kOptionPoints = 0x1,
        kOptionScoreBox = 0x2,
        kOptionActionBox = 0x4,
        kOptionSubmit = 0x8,
        kOptionCaseSensitive = 0x10,
        kOptionSingleCorrect = 0x20,
    };

    CKXEventEditorPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxBORDER_NONE);

    // Once; nothing when a manager is bound already or the object or manager is null.
    void Load(KXCommandDocument* document, CKXControl* object, CKXEventManager* manager, bool attempts);
    // Checks the page and writes the submit setting into the manager; tells the user why not.
    bool Validate() override;
    // Validates, then adds the changes outside the manager to the command.
    bool Apply(KXCommand* command);
    // selected: listener positions, ascending; edit: the position whose value cell opens.
    void RebuildRows(const std::vector<int>& selected, int edit);
    // Before the listener position, -1 at the end.
    void AddAnswer(int position);
    void AddActionToCell(int position, CKXListEvtActionsCell* cell, CKXProject* project);

    // A row's listener position; -1 (the end) for -1 or one past the last row.
    int GetRowListener(int row) const;
    // Row indices to positions in place; false when one has no row.
    bool GetRowListeners(std::vector<int>& rows) const;

    int GetKind() const { return m_kind; }
    int GetOptions() const { return m_options; }
    CKXListControl* GetList() const { return m_list; }
    const KXListButtonColumn& GetButtons() const { return m_buttons; }
    wxCheckBox* GetScoreBox() const { return m_scoreBox; }
    wxChoice* GetSubmitChoice() const { return m_submitChoice; }
    CKXInputUICtrl* GetKeyEntry() const { return m_keyEntry; }
    wxCheckBox* GetCaseBox() const { return m_caseBox; }
    wxStaticText* GetDescription() const { return m_description; }

private:
    CKXProject* GetProject() const;
    bool IsAttempts() const { return m_kind == 24; }
    void ShowHeader(bool show);
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnMove(bool up);
    void OnActivate(CKXListEvent& event);
    void OnCheckToggled(CKXListEvent& event);
    void OnScoreBox(wxCommandEvent& event);
    void OnActionBox(wxCommandEvent& event);
    void OnPoints(wxCommandEvent& event);
    void OnSubmitChoice(wxCommandEvent& event);

    KXCommandDocument* m_document = nullptr;
    CKXControl* m_object = nullptr;
    CKXEventManager* m_manager = nullptr;
    int m_kind = 13;
    int m_options = 0;
    CKXEventListener* m_correct = nullptr;
    std::vector<int> m_rowMap;

    wxStaticText* m_description;
    wxBoxSizer* m_header;
    wxSpinCtrl* m_points;
    wxCheckBox* m_scoreBox;
    wxCheckBox* m_actionBox;
    CKXListControl* m_list;
    wxBoxSizer* m_submitRow;
    wxStaticText* m_submitLabel;
    wxChoice* m_submitChoice;
    CKXInputUICtrl* m_keyEntry;
    wxCheckBox* m_caseBox;
    KXListButtonColumn m_buttons;
};

class CKXMultiChoiceEventPanel : public wxPanel
{
public:
    CKXMultiChoiceEventPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxBORDER_NONE);
    ~CKXMultiChoiceEventPanel() override;

    void Load(KXCommandDocument* document, CKXQuestionControl* question, CKXEventManager* manager);
    bool Apply(KXCommand* command);
    void AddActionToCell(int position, CKXListEvtActionsCell* cell, CKXProject* project);

    CKXListControl* GetList() const { return m_list; }
    const KXListButtonColumn& GetButtons() const { return m_buttons; }
    wxCheckBox* GetScoreBox() const { return m_scoreBox; }
    wxSpinCtrl* GetPointsSpin() const { return m_points; }

private:
    CKXProject* GetProject() const;
    // The answers whose toggles the page lists, in child order.
    std::vector<CKXControl*> ChoiceToggles() const;
    CKXListEvtActionsCell* ActiveActionsCell() const;
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnMove(bool up);
    void OnActivate(CKXListEvent& event);
    void OnCheckToggled(CKXListEvent& event);

    KXCommandDocument* m_document = nullptr;
    CKXQuestionControl* m_question = nullptr;
    CKXEventManager* m_manager = nullptr;
    std::vector<std::unique_ptr<CKXEventListener>> m_choices;

    wxBoxSizer* m_header;
    wxSpinCtrl* m_points;
    wxCheckBox* m_scoreBox;
    wxCheckBox* m_actionBox;
    CKXListControl* m_list;
    KXListButtonColumn m_buttons;
};
