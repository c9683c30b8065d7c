/*
 * Shows a progress dialog for the object's life and feeds it values and messages.
 */
#include "widgets/kxprogresswindow.h"

#include <algorithm>

#include "widgets/kxprogressdialog.h"

CKXProgressWindow::CKXProgressWindow(const wxString& title, const wxString& message, int style)
    : m_dialog(std::make_unique<CKXProgressDialog>(title, message, 100, nullptr, style))
{
    m_dialog->CentreOnScreen();
    m_dialog->Show();
    m_dialog->SetFocus();
}

CKXProgressWindow::~CKXProgressWindow() = default;

bool CKXProgressWindow::UpdateProgress(int value, const wxString& text)
{
    if (value < 0)
        return true;
    // Overshoot is cut to the dialog's range, so 120 of 100 finishes it.
    return m_dialog->Update(std::min(value, m_dialog->GetRange()), text);
}

bool CKXProgressWindow::UpdateStatus(const wxString& text)
{
    m_dialog->SetLabel(text);
    // Never reports a cancel; UpdateProgress does.
    return true;
}
