/*
 * Builds the event editor's notebook for one object and turns the edits into a command on OK.
 * LoadObject picks up to two targets, the one whose settings are edited and the one that holds the
 * answers, copies their event managers and adds the pages that fit the kind, the parent question
 * and the evaluation mode. The pages write into those copies while the dialog is open.
 * ApplyChanges lets the pages check their input and add steps of their own, then adds one step per
 * copied manager.
 */
#include "editors/interaction/kxeventeditordialog.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "commands/kxdocobserver.h"
#include "editors/interaction/kxactionspanel.h"
#include "editors/interaction/kxeventeditorpanel.h"
#include "editors/interaction/kxeventparamspanel.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"

namespace {

constexpr int kAreaClick = 1;
constexpr int kAreaKeyStroke = 2;

int AreaType(const CKXControl* object)
{
    return object && object->GetKind() == kxCONTROL_INPUT ? static_cast<const CKXInputCtrl*>(object)->GetInputKind()
                                                           : 0;
}

} // namespace

CKXEventEditorDialog::CKXEventEditorDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* root = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON | wxBORDER_NONE);
    root->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
    root->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(root);
    SetMinSize(wxSize(550, 450));
    Layout();
    Centre();
    // Escape must not drop the author's edits.
    SetEscapeId(wxID_NONE);
    // The handler does not skip the event, so wxDialog's own OK handling does not run and a failed
    // ApplyChanges leaves the dialog open.
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK)))
        ok->Bind(wxEVT_BUTTON, &CKXEventEditorDialog::OnOK, this);
    // With the escape id set to wxID_NONE, wxDialog no longer ends on the Cancel button by itself,
    // so the button needs this handler.
    if (auto* cancel = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL)))
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
}

// The members, the copies among them, are freed after this body but before the wxDialog base
// deletes its children. Leaving the pages to the base would let them outlive the managers they
// show.
CKXEventEditorDialog::~CKXEventEditorDialog()
{
    // The pages point into the copies.
    DestroyChildren();
}

// The general completion texts are set first and stay for null and for other kinds. An input area
// of kind 2, for example, replaces them with the key pressed texts.
void CKXEventEditorDialog::GetCompletePageText(const CKXControl* object, wxString& title, wxString& description)
{
    title = _("On Complete");
    description = _("Actions to be performed when the answer is complete");
    if (!object)
        return;
    if (object->GetKind() == kxCONTROL_BUTTON) {
        title = _("On Click");
        description = _("Actions to be performed when user clicks on this button");
    } else if (object->GetKind() == kxCONTROL_INPUT) {
        if (AreaType(object) == kAreaClick) {
            title = _("On Click");
            description = _("Actions to be performed when user clicks on this object");
        } else if (AreaType(object) == kAreaKeyStroke) {
            title = _("On Key Pressed");
            description = _("Actions to be performed when user presses any key");
        }
    }
}

void CKXEventEditorDialog::AddActionsPage(CKXEventManager* copy, int kind, const wxString& title,
                                          const wxString& description)
{
    auto* page = new CKXActionsPanel(m_notebook);
    page->Load(m_document, copy->FindOrAddListener(kind, wxString()), description);
    m_notebook->AddPage(page, title);
}

// The settings target is settled first, because copyFor compares against it to decide whether the
// answers share its copy. The answer page comes next, since the settings page is told whether
// there is one.
void CKXEventEditorDialog::LoadObject(KXCommandDocument* document, CKXControl* object)
{
    if (!document || !object || !object->GetEventManager())
        return;
    m_document = document;
    const CKXEventManager* events = object->GetEventManager();
    CKXQuestionControl* question = kxFindParentQuestion(object);
    const CKXEventManager* questionEvents = question ? question->GetEventManager() : nullptr;
    const bool ungraded = events->GetMode() == kxEVALUATE_COMPLETION ||
                          (questionEvents && questionEvents->GetMode() == kxEVALUATE_COMPLETION);

    bool freeChild = false;
    if (!object->GetParent()) {
        if (events->GetMode() != kxEVALUATE_NONE) {
            m_settingsTarget = object;
            m_settingsCopy = std::make_unique<CKXEventManager>(*events);
        }
    } else {
        // A child belongs to a question only if it is evaluated as a part and that question has no
        // parent itself. For types 4, 6 and 8 the question's settings are then edited along with
        // the part; a part of another type gets no settings page.
        const bool inQuestion = events->GetMode() == kxEVALUATE_PART && questionEvents && !question->GetParent();
        const int type = question ? question->GetQuestionType() : 0;
        if (inQuestion && (type == 4 || type == 6 || type == 8)) {
            m_settingsTarget = question;
            m_settingsCopy = std::make_unique<CKXEventManager>(*questionEvents);
        }
        freeChild = !inQuestion;
    }
    // Two copies of one manager would both be stored on OK and the later one would undo the edits
    // in the other, so an answer target that is also the settings target gets the same copy.
    const auto copyFor = [&](CKXControl* target) {
        if (target == m_settingsTarget)
            return m_settingsCopy.get();
        m_answerOwned = std::make_unique<CKXEventManager>(*target->GetEventManager());
        return m_answerOwned.get();
    };

    bool answerPage = false;
    bool partialScore = false;
    bool hoverPages = false;
    const int kind = object->GetKind();
    if (kind == kxCONTROL_QUESTION) {
        auto* self = static_cast<CKXQuestionControl*>(object);
        const int type = self->GetQuestionType();
        // True/False picks one of its two answers as multiple choice does: without the page
        // the author could never make "False" the right one.
        if (type == 1 || type == 2 || type == 3) {
            m_answerTarget = self;
            m_answerCopy = copyFor(self);
            if (!ungraded) {
                m_choicePage = new CKXMultiChoiceEventPanel(m_notebook);
                m_notebook->AddPage(m_choicePage, _("Choice"));
                m_choicePage->Load(document, self, m_answerCopy);
                answerPage = true;
            }
        } else if (type == 4 || type == 6 || type == 8) {
            // The answers of such a question sit in the manager of its first matching child, a
            // combo box for type 8 and a text input otherwise, while the settings stay with the
            // question.
            const int partKind = type == 8 ? kxCONTROL_COMBOBOX : kxCONTROL_TEXTINPUT;
            CKXControl* part = nullptr;
            if (KXControlList* children = self->GetChildren())
                for (CKXControl* child : *children)
                    if (child->GetKind() == partKind) {
                        part = child;
                        break;
                    }
            if (part && part->GetEventManager()) {
                m_answerTarget = part;
                m_answerOwned = std::make_unique<CKXEventManager>(*part->GetEventManager());
                m_answerCopy = m_answerOwned.get();
                // A type 8 question keeps its page when ungraded, since the choices themselves are
                // listed there; an ungraded text question has no answer page.
                if (!ungraded || type == 8) {
                    m_answerPage = new CKXEventEditorPanel(m_notebook);
                    m_notebook->AddPage(m_answerPage, type == 8 ? _("Choice") : _("Text"));
                    m_answerPage->Load(document, part, m_answerCopy, false);
                    answerPage = true;
                }
            }
        } else if (type == 5 || type == 7 || type == 9) {
            partialScore = true;
        }
    } else if (kind == kxCONTROL_TEXTINPUT || kind == kxCONTROL_COMBOBOX || kind == kxCONTROL_BUTTON ||
               kind == kxCONTROL_INPUT) {
        wxString title = _("Mouse Click");
        if (kind == kxCONTROL_TEXTINPUT)
            title = _("Text");
        else if (kind == kxCONTROL_COMBOBOX)
            title = _("Choice");
        else if (AreaType(object) == kAreaKeyStroke)
            title = _("Key Stroke");
        m_answerTarget = object;
        m_answerCopy = copyFor(object);
        const bool hover = m_answerCopy->GetMode() == kxEVALUATE_NONE;
        if ((!ungraded && !hover) || kind == kxCONTROL_COMBOBOX) {
            m_answerPage = new CKXEventEditorPanel(m_notebook);
            m_notebook->AddPage(m_answerPage, title);
            m_answerPage->Load(document, object, m_answerCopy, false);
            answerPage = true;
        }
        // A free child has no settings target, so the completion page that the settings block
        // would add has to come from here.
        if (freeChild && (kind == kxCONTROL_BUTTON || kind == kxCONTROL_INPUT) && !hover) {
            wxString pageTitle, description;
            GetCompletePageText(object, pageTitle, description);
            AddActionsPage(m_answerCopy, kxEVENT_COMPLETE, pageTitle, description);
        }
        hoverPages = true;
    }

    if (m_settingsTarget) {
        bool incomplete = false;
        if (m_settingsTarget->GetKind() == kxCONTROL_QUESTION)
            incomplete = static_cast<const CKXQuestionControl*>(m_settingsTarget)->AcceptsChildKind(kxCONTROL_COMBOBOX);
        else if (m_settingsTarget->GetKind() == kxCONTROL_TEXTINPUT)
            incomplete = true;
        m_settingsPage = new CKXEventParamsPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxSize(498, 311));
        m_notebook->AddPage(m_settingsPage, _("Settings"));
        m_settingsPage->Load(document, m_settingsTarget, m_settingsCopy.get(), !answerPage, partialScore);
        // Without grading there is no right or wrong, so one completion page stands in for the
        // correct, incorrect, incomplete and time-out pages.
        if (ungraded) {
            wxString title, description;
            GetCompletePageText(m_settingsTarget, title, description);
            AddActionsPage(m_settingsCopy.get(), kxEVENT_COMPLETE, title, description);
        } else {
            AddActionsPage(m_settingsCopy.get(), kxEVENT_CORRECT, _("On Correct"), wxString());
            auto* incorrect = new CKXEventEditorPanel(m_notebook);
            m_notebook->AddPage(incorrect, _("On Incorrect"));
            // Its rows are attempts. The page is not kept in a member because it writes into the
            // copy as the user edits and has nothing to check or add on OK.
            incorrect->Load(document, m_settingsTarget, m_settingsCopy.get(), true);
            if (incomplete)
                AddActionsPage(m_settingsCopy.get(), kxEVENT_INCOMPLETE, _("On Incomplete"), wxString());
            AddActionsPage(m_settingsCopy.get(), kxEVENT_TIMEOUT, _("On Timeout"), wxString());
        }
    }
    if (hoverPages && m_answerCopy) {
        AddActionsPage(m_answerCopy, kxEVENT_ROLLOVER, _("On Rollover"), wxString());
        AddActionsPage(m_answerCopy, kxEVENT_ROLLOUT, _("On Rollout"), wxString());
    }
    if (m_notebook->GetPageCount() > 0)
        m_notebook->SetSelection(0);
}

// The pages are applied before the copies are stored, because the answer page writes its submit
// key into the copy only at that point. When a page refuses, the command is dropped, so nothing is
// submitted and the dialog stays open.
bool CKXEventEditorDialog::ApplyChanges()
{
    if (!m_document)
        return false;
    if (m_settingsPage && !m_settingsPage->Apply())
        return false;
    auto command = std::make_unique<KXCommand>(m_document, true, _("Change Event"), nullptr);
    if (m_answerPage && !m_answerPage->Apply(command.get()))
        return false;
    if (m_choicePage)
        m_choicePage->Apply(command.get());
    // The command gets a clone of its own, since the dialog's copies are freed with the dialog
    // while the command can live on for undo.
    const auto store = [&](CKXControl* target, const CKXEventManager* copy) {
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_EVENT_MANAGER, false);
        action->AddControlParam(target, false);
        action->AddParam().InitEventManager(new CKXEventManager(*copy), true);
        command->AddAction(std::move(action));
    };
    if (m_answerCopy)
        store(m_answerTarget, m_answerCopy);
    // A shared copy has been stored just above; for a graded button without a parent, whose
    // answers and settings are one copy, this gives one step instead of two.
    if (m_settingsCopy && m_settingsCopy.get() != m_answerCopy)
        store(m_settingsTarget, m_settingsCopy.get());
    // An object that offered no target leaves the command empty. It is dropped, and the result is
    // still true so that OK closes the dialog.
    if (!command->GetActions().empty())
        m_document->SubmitCommand(std::move(command));
    return true;
}

void CKXEventEditorDialog::OnOK(wxCommandEvent&)
{
    if (ApplyChanges())
        EndModal(wxID_OK);
}

// The call returns once the dialog is closed. A null object just shows an empty notebook.
void kxShowEventEditor(wxWindow* parent, KXCommandDocument* document, CKXControl* object, bool centre)
{
    long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;
    // A question's editor, opened from its item on the canvas, can also be minimised.
    if (centre && object && object->GetKind() == kxCONTROL_QUESTION)
        style |= wxMINIMIZE_BOX;
    CKXEventEditorDialog dialog(parent, wxID_ANY, _("Event Editor"), wxDefaultPosition, wxSize(600, 400), style);
    dialog.LoadObject(document, object);
    if (centre)
        dialog.CentreOnParent();
    dialog.ShowModal();
}
