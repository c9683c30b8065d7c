/*
 * Keeps a modal progress dialog on screen for the object's life and passes progress on to it.
 */
#include "widgets/kxprogressdialogmanager.h"

#include <algorithm>

#include <wx/intl.h>

#include "widgets/kxprogressdialog.h"

CKXProgressDialogManager::CKXProgressDialogManager(const wxString& title)
    : m_dialog(std::make_unique<CKXProgressDialog>(title, _("Please wait while processing..."), 100, nullptr,
                                                   KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE))
{
    m_dialog->CentreOnScreen();
    m_dialog->Show();
    m_dialog->SetFocus();
}

// Defined here because unique_ptr needs the dialog's complete type to delete it.
CKXProgressDialogManager::~CKXProgressDialogManager() = default;

bool CKXProgressDialogManager::UpdateProgress(int value, const wxString& text)
{
    if (value < 0)
        return true;
    // 150 is passed as 100, which finishes the dialog.
    return m_dialog->Update(std::min(value, 100), text);
}
