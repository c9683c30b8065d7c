// The event editor: a notebook of the pages that an interactive object's kind calls for (its
// answers, its settings, the actions of each outcome), working on private copies of at most two
// event managers. Only OK turns them into one undoable "Change Event" command; Cancel throws
// them away. GUI thread only.
#pragma once

#include <memory>

#include <wx/dialog.h>

class CKXControl;
class CKXEventEditorPanel;
class CKXEventManager;
class CKXEventParamsPanel;
class CKXMultiChoiceEventPanel;
class KXCommandDocument;
class wxAuiNotebook;

class CKXEventEditorDialog : public wxDialog
{
public:
    CKXEventEditorDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 400),
                         long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXEventEditorDialog() override;

    // Once, before showing. Without a document, an object or its event manager the dialog
    // stays empty and unbound.
    void LoadObject(KXCommandDocument* document, CKXControl* object);
    // Collects the pages into one command and submits it; false keeps the dialog open.
    bool ApplyChanges();
    void OnOK(wxCommandEvent& event);

    // Title and description of the completion page (listener kind 25) for the object.
    static void GetCompletePageText(const CKXControl* object, wxString& title, wxString& description);

    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    CKXEventEditorPanel* GetAnswerPage() const { return m_answerPage; }
    CKXMultiChoiceEventPanel* GetChoicePage() const { return m_choicePage; }
    CKXEventParamsPanel* GetSettingsPage() const { return m_settingsPage; }

private:
    void AddActionsPage(CKXEventManager* copy, int kind, const wxString& title, const wxString& description);

    wxAuiNotebook* m_notebook;
    CKXEventEditorPanel* m_answerPage = nullptr;
    CKXMultiChoiceEventPanel* m_choicePage = nullptr;
    CKXEventParamsPanel* m_settingsPage = nullptr;
    KXCommandDocument* m_document = nullptr;
    CKXControl* m_answerTarget = nullptr;
    // The answer copy is the settings copy when both targets are one object.
    CKXEventManager* m_answerCopy = nullptr;
    std::unique_ptr<CKXEventManager> m_answerOwned;
    CKXControl* m_settingsTarget = nullptr;
    std::unique_ptr<CKXEventManager> m_settingsCopy;
};

// What the canvas and the Properties panel call: the dialog on the object, modal, parented to
// the window given (may be null), centred on it when asked.
void kxShowEventEditor(wxWindow* parent, KXCommandDocument* document, CKXControl* object, bool centre);
