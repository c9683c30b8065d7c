// The progress of one long operation in an application-modal progress window whose Cancel
// stops it: what the export commands hand their generators. GUI thread; the window exists
// for the life of the object.
#pragma once

#include <memory>

#include <wx/string.h>

#include "model/base/kxprogress.h"

class CKXProgressDialog;

class CKXProgressDialogManager : public CKXProgressManager
{
public:
    explicit CKXProgressDialogManager(const wxString& title);
    ~CKXProgressDialogManager() override;
    CKXProgressDialogManager(const CKXProgressDialogManager&) = delete;
    CKXProgressDialogManager& operator=(const CKXProgressDialogManager&) = delete;

    // Errors (value < 0) go on; false once the user has cancelled.
    bool UpdateProgress(int value, const wxString& text) override;

private:
    std::unique_ptr<CKXProgressDialog> m_dialog;
};
