// The "Settings" page of the event editor: the score (points, partial score), the attempts,
// the pause that waits for the learner and the time limit of the settings target, written into
// the editor's working copy of its event manager. The page owns nothing of the model.
// GUI thread only.
#pragma once

#include <wx/panel.h>

class CKXControl;
class CKXEventManager;
class KXCommandDocument;
class wxCheckBox;
class wxSpinCtrl;
class wxStaticBoxSizer;

class CKXEventParamsPanel : public wxPanel
{
public:
    CKXEventParamsPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxSize(498, 311), long style = wxTAB_TRAVERSAL);

    // Nothing when the document, the target or the copy is null.
    void Load(KXCommandDocument* document, CKXControl* target, CKXEventManager* copy, bool showScore,
              bool showPartialScore);
    // Writes the page into the copy; false only without one.
    bool Apply();

    bool IsScoreActive() const { return m_scoreActive; }
    wxSpinCtrl* GetAttemptsSpin() const { return m_attempts; }
    wxCheckBox* GetInfinite() const { return m_infinite; }
    wxCheckBox* GetPause() const { return m_pause; }
    wxSpinCtrl* GetPauseSpin() const { return m_pauseMs; }
    wxCheckBox* GetPauseAtEnd() const { return m_pauseAtEnd; }
    wxCheckBox* GetTimeLimit() const { return m_timeLimit; }
    wxSpinCtrl* GetHoursSpin() const { return m_hours; }
    wxSpinCtrl* GetMinutesSpin() const { return m_minutes; }
    wxSpinCtrl* GetSecondsSpin() const { return m_seconds; }
    wxWindow* GetScoreBox() const;

private:
    KXCommandDocument* m_document = nullptr;
    CKXControl* m_target = nullptr;
    CKXEventManager* m_copy = nullptr;
    bool m_scoreActive = false;
    wxStaticBoxSizer* m_scoreGroup;
    wxSpinCtrl* m_points;
    wxCheckBox* m_partial;
    wxSpinCtrl* m_attempts;
    wxCheckBox* m_infinite;
    wxCheckBox* m_pause;
    wxSpinCtrl* m_pauseMs;
    wxCheckBox* m_pauseAtEnd;
    wxCheckBox* m_timeLimit;
    wxSpinCtrl* m_hours;
    wxSpinCtrl* m_minutes;
    wxSpinCtrl* m_seconds;
};
