// The progress window of long operations: message, gauge, optional elapsed/estimated/remaining
// rows, Cancel and Skip. Built, shown and destroyed on the GUI thread. Update and Pulse may
// also be called from one worker thread: there they queue the change for the GUI thread and
// answer from the cancel state at once; the caller joins that worker before destroying the
// dialog.
#pragma once

#include <wx/dialog.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class wxButton;
class wxGauge;
class wxStaticText;
class wxWindowDisabler;

// Style bits of CKXProgressDialog (kept apart from the window style, whose low bits mean
// other things to the toolkit).
enum : int
{
    KXPD_CAN_CANCEL = 0x01,
    KXPD_APP_MODAL = 0x02,
    KXPD_AUTO_HIDE = 0x04,
    KXPD_ELAPSED_TIME = 0x08,
    KXPD_ESTIMATED_TIME = 0x10,
    KXPD_SMOOTH = 0x20,
    KXPD_REMAINING_TIME = 0x40,
    KXPD_CAN_SKIP = 0x80,
};

// Shows seconds as h:mm:ss ("Unknown" for -1); the label changes only when the text does.
void kxSetDurationLabel(unsigned long seconds, wxStaticText* text);

class CKXProgressDialog : public wxDialog
{
    wxDECLARE_CLASS(CKXProgressDialog);

public:
    static constexpr int kSkipId = 32000;

    CKXProgressDialog(const wxString& title, const wxString& message, int maximum = 100,
                      wxWindow* parent = nullptr, int style = KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE);
    ~CKXProgressDialog() override;

    using wxDialog::Update; // the repaint, beside the progress Update below

    // Sets the message, not the title.
    void SetLabel(const wxString& text) override;
    bool Show(bool show = true) override;
    // value from 0 to the maximum given; false once the user has cancelled. At the maximum the
    // dialog finishes (hides with KXPD_AUTO_HIDE, else waits modally for Close).
    virtual bool Update(int value, const wxString& message = wxString(), bool* skip = nullptr);
    // For work of unknown length; only with a gauge.
    virtual bool Pulse(const wxString& message = wxString(), bool* skip = nullptr);

    wxGauge* GetGauge() const { return m_gauge; }
    int GetRange() const { return m_maximum; }

private:
    enum State : int { Uncancellable = -1, Cancelled = 0, Running = 1, Finished = 2 };

    wxStaticText* AddTimeRow(wxSizer* sizer, const wxString& label);
    bool UpdateOnGuiThread(int value, const wxString& message, bool* skip);
    bool PulseOnGuiThread(const wxString& message, bool* skip);
    bool QueueFromWorker(int value, bool pulse, const wxString& message, bool* skip);
    void ApplyQueued();
    bool FinishUpdate(bool* skip);
    bool TakeSkip(bool* skip);
    void SetMessage(const wxString& text);
    void UpdateTimes(unsigned value);
    unsigned long Elapsed() const;
    void Cancel();
    void OnCancel(wxCommandEvent& event);
    void OnSkip(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void RestoreOtherWindows();
    void TurnCancelIntoClose();

    int m_style = 0;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_message = nullptr;
    wxStaticText* m_elapsed = nullptr;
    wxStaticText* m_estimated = nullptr;
    wxStaticText* m_remaining = nullptr;
    std::chrono::steady_clock::time_point m_start;
    wxWindow* m_topParent = nullptr;
    std::atomic<int> m_state{Running};
    std::atomic<bool> m_skipRequested{false};
    wxButton* m_cancel = nullptr;
    wxButton* m_skip = nullptr;
    int m_maximum = 0;
    unsigned long m_lastTimeUpdate = 0;
    int m_delay = 3;
    int m_confirmations = 0;
    unsigned long m_shownEstimate = 0;
    bool m_hasCancel = false;
    bool m_hasSkip = false;
    int m_scale = 1;
    std::unique_ptr<wxWindowDisabler> m_disabler;

    // The latest change a worker asked for, applied once on the GUI thread.
    struct Queued
    {
        int value = 0;
        bool pulse = false;
        wxString message;
        bool posted = false;
        bool reenableSkip = false;
    };
    std::mutex m_queueMutex;
    Queued m_queued;
};
