/*
 * Shows a progress window that a long operation drives through Update and Pulse, whose result
 * tells it whether to go on. On the GUI thread these calls change the controls at once and yield,
 * so that clicks reach their handlers; from a worker they fill one mutex-guarded slot that a
 * CallAfter applies later. A click on Cancel or Skip stops nothing by itself: it is recorded, and
 * the operation learns of it from its own calls. Reaching the maximum either hides the dialog or
 * keeps it open in a modal loop until it is closed.
 */
#include "widgets/kxprogressdialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcscreen.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <cstdio>

wxIMPLEMENT_CLASS(CKXProgressDialog, wxDialog);

namespace {

// The largest unsigned long marks a duration that is not known, so it can never be shown as a
// time.
constexpr unsigned long kUnknown = static_cast<unsigned long>(-1);

// The argument true makes a yield inside another yield return quietly instead of raising an error.
void YieldToPendingEvents()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

} // namespace

void kxSetDurationLabel(unsigned long seconds, wxStaticText* text)
{
    if (!text)
        return;
    wxString label;
    if (seconds == kUnknown)
    {
        label = _("Unknown");
    }
    else
    {
        char buf[64];
        // 3725 seconds become 1:02:05; hours are not padded and may grow past two digits.
        std::snprintf(buf, sizeof buf, "%lu:%02lu:%02lu", seconds / 3600, seconds % 3600 / 60, seconds % 60);
        label = buf;
    }
    if (text->GetLabel() != label)
        text->SetLabel(label);
}

CKXProgressDialog::CKXProgressDialog(const wxString& title, const wxString& message, int maximum,
                                     wxWindow* parent, int style)
    : m_style(style)
{
    // Set before Create, so that the window is already made with this extra style; hence the
    // two-step construction.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_TRANSIENT);
    Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);

    m_hasCancel = (style & KXPD_CAN_CANCEL) != 0;
    m_hasSkip = (style & KXPD_CAN_SKIP) != 0;
    if (!m_hasCancel)
        EnableCloseButton(false);
    m_state = m_hasCancel ? Running : Uncancellable;

    // The gauge takes at most 65,536 steps.
    const int given = maximum < 0 ? 0 : maximum;
    // The divisor is at least 1, and incoming values are divided by it too: a maximum of 200000
    // gives 200000 / 65536 + 1 = 4 and 50000 steps, and the value 100000 then counts as 25000.
    m_scale = given / 65536 + 1;
    m_maximum = given / m_scale;

    m_topParent = parent ? wxGetTopLevelParent(parent) : nullptr;

    wxScreenDC screen;
    screen.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int messageWidth = screen.GetTextExtent(message).GetWidth();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_message = new wxStaticText(this, wxID_ANY, message);
    sizer->Add(m_message, 0, wxLEFT | wxTOP, 16);
    int height = m_message->GetSize().GetHeight() + 16;

    // A maximum of 0 or less makes no gauge, so m_gauge must be tested before use.
    if (given >= 1)
    {
        m_gauge = new wxGauge(this, wxID_ANY, m_maximum, wxDefaultPosition, wxDefaultSize,
                              wxGA_HORIZONTAL | ((style & KXPD_SMOOTH) ? wxGA_SMOOTH : 0));
        sizer->Add(m_gauge, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 16);
        m_gauge->SetValue(0);
        height += m_gauge->GetSize().GetHeight() + 16;
    }

    int rows = 0;
    if (style & KXPD_ELAPSED_TIME)
        m_elapsed = AddTimeRow(sizer, _("Elapsed time: ")), ++rows;
    if (style & KXPD_ESTIMATED_TIME)
        m_estimated = AddTimeRow(sizer, _("Estimated time: ")), ++rows;
    if (style & KXPD_REMAINING_TIME)
        m_remaining = AddTimeRow(sizer, _("Remaining time: ")), ++rows;
    if (rows > 0)
    {
        // The clock starts only when there is a time row; Elapsed has no meaning otherwise.
        m_start = std::chrono::steady_clock::now();
        const wxStaticText* any = m_elapsed ? m_elapsed : m_estimated ? m_estimated : m_remaining;
        height += rows * (any->GetSize().GetHeight() + 8);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const int buttonHeight = wxButton::GetDefaultSize().GetHeight();
    if (m_hasSkip)
    {
        m_skip = new wxButton(this, kSkipId, _("Skip"));
        buttons->Add(m_skip, 0, wxALL, 8);
        height += buttonHeight + 16;
    }
    if (m_hasCancel)
    {
        m_cancel = new wxButton(this, wxID_CANCEL);
        buttons->Add(m_cancel, 0, wxALL, 8);
        // Both buttons share one row, so its height is added once.
        if (!m_hasSkip)
            height += buttonHeight + 16;
    }
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);

    SetSizerAndFit(sizer);
    if (wxSystemSettings::GetScreenType() > wxSYS_SCREEN_PDA)
    {
        height += 16;
        // A message 400 pixels wide with a height of 150 gives a client area of 600 by 150, the
        // larger of 600 and 450.
        SetClientSize(std::max(3 * messageWidth / 2, 3 * height), height);
    }
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, &CKXProgressDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CKXProgressDialog::OnSkip, this, kSkipId);
    Bind(wxEVT_CLOSE_WINDOW, &CKXProgressDialog::OnClose, this);

    if (style & KXPD_APP_MODAL)
        m_disabler = std::make_unique<wxWindowDisabler>(this);
    else if (m_topParent)
        m_topParent->Disable();

    Enable();
    if (m_elapsed)
        kxSetDurationLabel(0, m_elapsed);
    // Qualified, because the class's own Update takes a progress value and hides the repaint of
    // wxWindow.
    wxWindow::Update();
}

CKXProgressDialog::~CKXProgressDialog()
{
    RestoreOtherWindows();
}

wxStaticText* CKXProgressDialog::AddTimeRow(wxSizer* sizer, const wxString& label)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 1);
    auto* value = new wxStaticText(this, wxID_ANY, _("Unknown"));
    row->Add(value, 1, wxLEFT, 8);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 8);
    return value;
}

void CKXProgressDialog::SetLabel(const wxString& text)
{
    SetMessage(text);
}

bool CKXProgressDialog::Show(bool show)
{
    if (!show)
        RestoreOtherWindows();
    else if (m_style & KXPD_APP_MODAL)
    {
        // The old disabler has to go before the new one is made: a disabler leaves alone the
        // windows it finds already disabled, so one made while the other still held them would not
        // enable them again.
        m_disabler.reset();
        m_disabler = std::make_unique<wxWindowDisabler>(this);
    }
    const bool result = wxDialog::Show(show);
    wxWindow::Update();
    return result;
}

bool CKXProgressDialog::Update(int value, const wxString& message, bool* skip)
{
    if (!wxThread::IsMain())
        return QueueFromWorker(value, false, message, skip);
    return UpdateOnGuiThread(value, message, skip);
}

bool CKXProgressDialog::Pulse(const wxString& message, bool* skip)
{
    if (!wxThread::IsMain())
        return QueueFromWorker(0, true, message, skip);
    return PulseOnGuiThread(message, skip);
}

// Runs on the worker and touches no control. Only the newest value or pulse survives until the GUI
// thread gets to it, while a message stays queued if later calls bring none, and a request to
// enable Skip again is never overwritten by a later call.
bool CKXProgressDialog::QueueFromWorker(int value, bool pulse, const wxString& message, bool* skip)
{
    const bool skipTaken = TakeSkip(skip);
    bool post = false;
    {
        const std::lock_guard lock(m_queueMutex);
        m_queued.value = value;
        m_queued.pulse = pulse;
        if (!message.empty())
            m_queued.message = wxString(message.wc_str()); // a copy of its own for the GUI thread
        m_queued.reenableSkip = m_queued.reenableSkip || skipTaken;
        // One CallAfter is pending at a time; ApplyQueued clears the flag under the same lock, so
        // the next call posts again.
        post = !m_queued.posted;
        m_queued.posted = true;
    }
    if (post)
        CallAfter(&CKXProgressDialog::ApplyQueued);
    // The maximum always finishes the dialog, even a cancelled one.
    const unsigned scaled = static_cast<unsigned>(value) / static_cast<unsigned>(m_scale);
    if (!pulse && scaled == static_cast<unsigned>(m_maximum))
        return true;
    return m_state != Cancelled;
}

// Copies and empties the slot under the lock, then works without it, because the updates below
// yield and may even run a modal loop while the worker queues more.
void CKXProgressDialog::ApplyQueued()
{
    Queued queued;
    {
        const std::lock_guard lock(m_queueMutex);
        queued = m_queued;
        m_queued = Queued();
    }
    if (queued.reenableSkip && m_skip)
        m_skip->Enable();
    if (queued.pulse)
        PulseOnGuiThread(queued.message, nullptr);
    else
        UpdateOnGuiThread(queued.value, queued.message, nullptr);
}

// Below the maximum it updates the controls and handles pending events; at the maximum it finishes
// the dialog and, without KXPD_AUTO_HIDE, returns only once the user has closed it.
bool CKXProgressDialog::UpdateOnGuiThread(int value, const wxString& message, bool* skip)
{
    const unsigned scaled = static_cast<unsigned>(value) / static_cast<unsigned>(m_scale);
    if (m_gauge)
        m_gauge->SetValue(static_cast<int>(scaled));
    SetMessage(message);
    // A scaled value of 0 is left out because UpdateTimes divides by it.
    if ((m_elapsed || m_estimated || m_remaining) && scaled != 0)
        UpdateTimes(scaled);

    if (scaled != static_cast<unsigned>(m_maximum))
        return FinishUpdate(skip);

    // A repeated maximum must not open a second modal loop.
    if (m_state == Finished)
        return true;
    // Set before any events are handled, since OnCancel and OnClose use this state to tell closing
    // from cancelling.
    m_state = Finished;
    if (m_style & KXPD_AUTO_HIDE)
    {
        RestoreOtherWindows();
        Hide();
    }
    else
    {
        TurnCancelIntoClose();
        if (m_skip)
            m_skip->Disable();
        EnableCloseButton(true);
        if (message.empty())
            m_message->SetLabel(_("Done."));
        YieldToPendingEvents();
        ShowModal();
    }
    Refresh();
    return m_state != Cancelled;
}

void CKXProgressDialog::UpdateTimes(unsigned value)
{
    const unsigned long elapsed = Elapsed();
    const bool atMaximum = value == static_cast<unsigned>(m_maximum);
    // Recalculates at most once per elapsed second, except at the maximum.
    if (m_lastTimeUpdate < elapsed || atMaximum)
    {
        m_lastTimeUpdate = elapsed;
        // Assumes a steady pace: 10 seconds at 25 of 100 steps give an estimate of 40.
        const auto estimate = static_cast<unsigned long>(static_cast<double>(elapsed) * m_maximum / value);
        // Counts estimates in a row above the shown one as positive and below it as negative; a
        // change of direction or an equal estimate returns the count to 0. With 39 shown,
        // estimates of 40, 38 and 41 lead to 1, 0 and 1, so small swings do not make the label
        // jump.
        if (estimate > m_shownEstimate && m_confirmations >= 0)
            ++m_confirmations;
        else if (estimate < m_shownEstimate && m_confirmations <= 0)
            --m_confirmations;
        else
            m_confirmations = 0;
        // Besides a long enough run in one direction, the estimate is taken over at the end, when
        // the elapsed time has passed the shown one, and in seconds 1 to 3, when there is little
        // to go by.
        if (m_confirmations >= m_delay || m_confirmations <= -m_delay || atMaximum ||
            elapsed > m_shownEstimate || (elapsed >= 1 && elapsed <= 3))
        {
            m_shownEstimate = estimate;
            m_confirmations = 0;
        }
    }
    // The test keeps the unsigned subtraction from wrapping round.
    const unsigned long remaining = m_shownEstimate > elapsed ? m_shownEstimate - elapsed : 0;
    kxSetDurationLabel(elapsed, m_elapsed);
    kxSetDurationLabel(m_shownEstimate, m_estimated);
    kxSetDurationLabel(remaining, m_remaining);
}

unsigned long CKXProgressDialog::Elapsed() const
{
    const auto span = std::chrono::steady_clock::now() - m_start;
    return static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::seconds>(span).count());
}

bool CKXProgressDialog::PulseOnGuiThread(const wxString& message, bool* skip)
{
    if (m_gauge)
        m_gauge->Pulse();
    SetMessage(message);
    if (m_elapsed || m_estimated || m_remaining)
    {
        kxSetDurationLabel(Elapsed(), m_elapsed);
        kxSetDurationLabel(kUnknown, m_estimated);
        kxSetDurationLabel(kUnknown, m_remaining);
    }
    return FinishUpdate(skip);
}

// Yields before looking at the skip request and the state, so a click made during the last stretch
// of work already counts in this call's result.
bool CKXProgressDialog::FinishUpdate(bool* skip)
{
    YieldToPendingEvents();
    wxWindow::Update();
    if (TakeSkip(skip) && m_skip)
        m_skip->Enable();
    return m_state != Cancelled;
}

// Hands a skip request over once. With a null pointer or a flag that is already true, the exchange
// is not reached and the request waits for a later call, so the caller must reset its flag to hear
// of the next skip.
bool CKXProgressDialog::TakeSkip(bool* skip)
{
    if (!skip || *skip || !m_skipRequested.exchange(false))
        return false;
    *skip = true;
    return true;
}

void CKXProgressDialog::SetMessage(const wxString& text)
{
    // An empty text means keep the current message; an unchanged one also saves the yield.
    if (text.empty() || text == m_message->GetLabel())
        return;
    m_message->SetLabel(text);
    YieldToPendingEvents();
}

void CKXProgressDialog::OnCancel(wxCommandEvent& event)
{
    if (m_state == Finished)
    {
        event.Skip(); // the default handling ends the modal loop
        return;
    }
    Cancel();
}

// The operation learns of it at its next Update or Pulse.
void CKXProgressDialog::Cancel()
{
    m_state = Cancelled;
    if (m_cancel)
        m_cancel->Disable();
    if (m_skip)
        m_skip->Disable();
}

// The button stays disabled until the operation has taken the request, so one click cannot count
// twice.
void CKXProgressDialog::OnSkip(wxCommandEvent&)
{
    if (m_skip)
        m_skip->Disable();
    m_skipRequested = true;
}

void CKXProgressDialog::OnClose(wxCloseEvent& event)
{
    if (m_state == Uncancellable)
    {
        event.Veto();
        return;
    }
    if (m_state == Finished)
    {
        event.Skip();
        return;
    }
    // The event is not skipped here, so the dialog stays until the operation reacts.
    Cancel();
}

// May be called repeatedly: resetting an empty disabler or enabling an enabled parent changes
// nothing.
void CKXProgressDialog::RestoreOtherWindows()
{
    if (m_style & KXPD_APP_MODAL)
        m_disabler.reset();
    else if (m_topParent)
        m_topParent->Enable();
}

void CKXProgressDialog::TurnCancelIntoClose()
{
    if (!m_cancel)
        return;
    // Cancel may have been disabled by an earlier click; it keeps its id, so OnCancel now lets the
    // default handling close the dialog.
    m_cancel->Enable();
    m_cancel->SetLabel(_("Close"));
}
