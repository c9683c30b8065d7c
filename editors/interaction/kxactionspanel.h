// The page that lists the actions of one outcome of an interactive object (correct,
// incomplete, complete, time-out, click, key, mouse over or out): add, edit, remove and move
// them. It works straight on a listener of the event editor's working copy and owns nothing
// of the model; the editor's OK stores the copy, its Cancel drops it. GUI thread only.
#pragma once

#include <memory>

#include <wx/panel.h>

#include "editors/interaction/kxlistbuttons.h"

class CKXEventListener;
class CKXListControl;
class CKXListEvent;
class CKXProject;
class CKXSAction;
class KXCommandDocument;
class wxStaticText;

class CKXActionsPanel : public wxPanel
{
public:
    CKXActionsPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxBORDER_NONE);

    // Once. An empty description takes the default of the listener's kind; a kind without
    // one leaves the page empty and inert.
    void Load(KXCommandDocument* document, CKXEventListener* listener, const wxString& description);
    // A row for the action at the position, at the end when out of range; the index used.
    static int AddActionRow(CKXProject* project, CKXSAction* action, CKXListControl* list, int position);

    CKXEventListener* GetListener() const { return m_listener; }
    CKXListControl* GetList() const { return m_list; }
    const KXListButtonColumn& GetButtons() const { return m_buttons; }
    wxStaticText* GetDescription() const { return m_description; }

private:
    CKXProject* GetProject() const;
    // After the position, -1 at the end.
    void AddAction(int position);
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnMove(bool up);
    void OnActivate(CKXListEvent& event);
    void OnUpdateSelectionButton(wxUpdateUIEvent& event);

    KXCommandDocument* m_document = nullptr;
    CKXEventListener* m_listener = nullptr;
    wxStaticText* m_description;
    CKXListControl* m_list;
    KXListButtonColumn m_buttons;
};

// The default description of an action page for a listener kind; empty for a kind without
// one.
wxString kxActionsPageDescription(int kind);

// Opens the "Edit action" dialog (no parent) on an existing action; the action changes only
// when its OK succeeds.
void kxEditAction(KXCommandDocument* document, CKXSAction* action, bool allTypes);
// Asks for a new action in the "Add action" dialog; null on Cancel.
std::unique_ptr<CKXSAction> kxAskNewAction(wxWindow* parent, KXCommandDocument* document, bool allTypes);
