// A progress manager shown as a modal progress window for as long as the object lives: how an
// export entry lets its generator report progress and the user stop it. GUI thread only.
#pragma once

#include <memory>

#include "model/base/kxprogress.h"

class CKXProgressDialog;

class CKXProgressWindow : public CKXProgressManager
{
public:
    // style: bits of CKXProgressDialog; the window is centred on the screen and shown at once.
    CKXProgressWindow(const wxString& title, const wxString& message, int style);
    ~CKXProgressWindow() override;
    CKXProgressWindow(const CKXProgressWindow&) = delete;
    CKXProgressWindow& operator=(const CKXProgressWindow&) = delete;

    // Errors (value < 0) are the caller's to report: they leave the window as it is.
    bool UpdateProgress(int value, const wxString& text) override;
    // The window's message.
    bool UpdateStatus(const wxString& text) override;
    CKXProgressDialog* GetDialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CKXProgressDialog> m_dialog;
};
