/*
 * Builds a settings page for score, attempts, pause and timeout, and moves those values between
 * its controls and an event manager. Load fills the controls and remembers the manager; from then
 * on edits live in the controls alone until Apply writes them back. Load also decides whether the
 * score group takes part, and Apply follows that decision. In between, update-UI handlers grey out
 * fields that the ticked boxes make irrelevant.
 */
#include "editors/interaction/kxeventparamspanel.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "model/objects/kxeventmanager.h"

namespace {

constexpr int kParamsBorder = 5;

// A width of -1 leaves the control at its default width. The limits matter to Apply, which does no
// range checks of its own and takes what the spin controls return.
wxSpinCtrl* Spin(wxWindow* parent, int min, int max, int initial, int width = -1)
{
    return new wxSpinCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1), wxSP_ARROW_KEYS, min,
                          max, initial);
}

} // namespace

CKXEventParamsPanel::CKXEventParamsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* root = new wxBoxSizer(wxVERTICAL);

    m_scoreGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Score"));
    // The controls of each group are children of its static box, not of the panel, so hiding or
    // disabling the box affects them too.
    wxWindow* score = m_scoreGroup->GetStaticBox();
    m_scoreGroup->Add(new wxStaticText(score, wxID_ANY, _("Points")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kParamsBorder);
    m_points = Spin(score, -10000, 10000, 0);
    m_scoreGroup->Add(m_points, 0, wxALL, kParamsBorder);
    m_partial = new wxCheckBox(score, wxID_ANY, _("Partial score"));
    m_scoreGroup->Add(m_partial, 0, wxALIGN_CENTER_VERTICAL | wxALL, kParamsBorder);
    root->Add(m_scoreGroup, 0, wxEXPAND | wxALL, kParamsBorder);

    auto* attemptsGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Attempts"));
    wxWindow* attempts = attemptsGroup->GetStaticBox();
    attemptsGroup->Add(new wxStaticText(attempts, wxID_ANY, _("Max Attempts")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                       kParamsBorder);
    m_attempts = Spin(attempts, 1, 10000, 1);
    attemptsGroup->Add(m_attempts, 0, wxALL, kParamsBorder);
    m_infinite = new wxCheckBox(attempts, wxID_ANY, _("Infinite"));
    attemptsGroup->Add(m_infinite, 0, wxALIGN_CENTER_VERTICAL | wxALL, kParamsBorder);
    root->Add(attemptsGroup, 0, wxEXPAND | wxALL, kParamsBorder);

    auto* pauseGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Pause"));
    wxWindow* pause = pauseGroup->GetStaticBox();
    m_pause = new wxCheckBox(pause, wxID_ANY, _("Pause presentation to wait for user input"));
    pauseGroup->Add(m_pause, 0, wxALL, kParamsBorder);
    auto* pauseRow = new wxBoxSizer(wxHORIZONTAL);
    pauseRow->Add(new wxStaticText(pause, wxID_ANY, _("After showing object")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                  kParamsBorder);
    // The range starts at 0, so a typed delay can't collide with the negative values that Load
    // treats as no delay.
    m_pauseMs = Spin(pause, 0, 1000000, 0, 100);
    pauseRow->Add(m_pauseMs, 0, wxALL, kParamsBorder);
    pauseRow->Add(new wxStaticText(pause, wxID_ANY, _("milliseconds")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kParamsBorder);
    pauseRow->AddStretchSpacer();
    m_pauseAtEnd = new wxCheckBox(pause, wxID_ANY, _("Just before hiding object"));
    pauseRow->Add(m_pauseAtEnd, 0, wxALIGN_CENTER_VERTICAL | wxALL, kParamsBorder);
    pauseGroup->Add(pauseRow, 0, wxEXPAND);
    root->Add(pauseGroup, 0, wxEXPAND | wxALL, kParamsBorder);

    auto* timeGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Timeout"));
    wxWindow* time = timeGroup->GetStaticBox();
    m_timeLimit = new wxCheckBox(time, wxID_ANY, _("Enable time limit"));
    timeGroup->Add(m_timeLimit, 0, wxALL, kParamsBorder);
    auto* timeGrid = new wxFlexGridSizer(2);
    // Adds one label and spin pair, which fills one row of the two-column grid, so the order of
    // the calls below is the order on screen.
    const auto timeRow = [&](const wxString& label) {
        timeGrid->Add(new wxStaticText(time, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, kParamsBorder);
        wxSpinCtrl* spin = Spin(time, 0, 10000, 0, 100);
        timeGrid->Add(spin, 0, wxALL, kParamsBorder);
        return spin;
    };
    m_hours = timeRow(_("Hours"));
    m_minutes = timeRow(_("Minutes"));
    m_seconds = timeRow(_("Seconds"));
    timeGroup->Add(timeGrid, 0, wxEXPAND);
    root->Add(timeGroup, 0, wxEXPAND | wxALL, kParamsBorder);

    SetSizer(root);

    // The enabling rules follow the boxes at once.
    m_points->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!m_partial->GetValue()); });
    m_attempts->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!m_infinite->GetValue()); });
    m_pauseMs->Bind(wxEVT_UPDATE_UI,
                    [this](wxUpdateUIEvent& e) { e.Enable(m_pause->GetValue() && !m_pauseAtEnd->GetValue()); });
    m_pauseAtEnd->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_pause->GetValue()); });
    for (wxSpinCtrl* spin : {m_hours, m_minutes, m_seconds})
        spin->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_timeLimit->GetValue()); });
}

wxWindow* CKXEventParamsPanel::GetScoreBox() const
{
    return m_scoreGroup->GetStaticBox();
}

// With a null argument nothing changes, and an earlier binding stays. The manager is kept by
// pointer and written by Apply, so it must outlive the last Apply.
void CKXEventParamsPanel::Load(KXCommandDocument* document, CKXControl* target, CKXEventManager* copy, bool showScore,
                               bool showPartialScore)
{
    if (!document || !target || !copy)
        return;
    m_document = document;
    m_target = target;
    m_copy = copy;

    m_points->SetValue(copy->GetPoints());
    m_partial->SetValue((copy->GetFlags() & kxEVTMAN_SCORE_BY_ANSWER) != 0);
    // Sets the state right away instead of waiting for the first update-UI event.
    m_points->Enable(!m_partial->GetValue());

    // -1 stands for unlimited attempts. The spin control can't show it, as its minimum is 1, so it
    // keeps its previous number.
    if (copy->GetAttempts() == -1) {
        m_infinite->SetValue(true);
    } else {
        m_attempts->SetValue(copy->GetAttempts());
        m_infinite->SetValue(false);
    }

    // Ticked first so that a manager without a delay offers the pause before hiding as the preset
    // once the user enables pausing. A delay of 0 or more clears it again.
    m_pauseAtEnd->SetValue(true);
    if (const int pause = copy->GetPause(); pause >= 0) {
        m_pause->SetValue(true);
        m_pauseMs->SetValue(pause);
        m_pauseAtEnd->SetValue(false);
    } else {
        m_pause->SetValue(pause == kxPAUSE_AT_END);
    }

    // A timeout of 0 still counts as a limit; only negative values mean none. For example, 3725
    // seconds shows as 1 hour, 2 minutes (125 / 60) and 5 seconds.
    if (const int timeout = copy->GetTimeout(); timeout >= 0) {
        m_timeLimit->SetValue(true);
        m_hours->SetValue(timeout / 3600);
        m_minutes->SetValue(timeout % 3600 / 60);
        m_seconds->SetValue(timeout % 60);
    } else {
        m_timeLimit->SetValue(false);
    }

    // Apply reads this flag too, so a score that isn't shown is never written back.
    m_scoreActive = showScore && copy->GetMode() != kxEVALUATE_COMPLETION;
    if (!m_scoreActive) {
        GetSizer()->Hide(m_scoreGroup, true);
        Layout();
    } else if (!showPartialScore) {
        // The hidden box still holds the loaded flag, so Apply writes the same setting back.
        m_partial->Hide();
        m_scoreGroup->Layout();
    }
}

// Returns false only while no Load has bound a manager. Values go straight into the manager, with
// no command involved here.
bool CKXEventParamsPanel::Apply()
{
    if (!m_copy)
        return false;
    if (m_scoreActive) {
        m_copy->SetPoints(m_points->GetValue());
        // Clears just this bit, so the manager's other flags survive.
        const int flags = m_copy->GetFlags() & ~kxEVTMAN_SCORE_BY_ANSWER;
        m_copy->SetFlags(m_partial->GetValue() ? flags | kxEVTMAN_SCORE_BY_ANSWER : flags);
    }
    m_copy->SetAttempts(m_infinite->GetValue() ? -1 : m_attempts->GetValue());
    // The pause box is tested first because the box for pausing at the end can stay ticked while
    // pausing is off.
    if (!m_pause->GetValue())
        m_copy->SetPause(kxPAUSE_NONE);
    else if (m_pauseAtEnd->GetValue())
        m_copy->SetPause(kxPAUSE_AT_END);
    else
        m_copy->SetPause(m_pauseMs->GetValue());
    // Minutes and seconds may exceed 59, since the parts are simply summed: 0 hours, 90 minutes
    // and 0 seconds give 5400, which Load later shows as 1 hour 30 minutes. The largest sum,
    // 36,610,000, fits a 32-bit int.
    m_copy->SetTimeout(m_timeLimit->GetValue()
                           ? m_hours->GetValue() * 3600 + m_minutes->GetValue() * 60 + m_seconds->GetValue()
                           : -1);
    return true;
}
