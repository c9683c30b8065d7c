// The media picker: the media page with its "none" item and single selection, and
// OK/Cancel. Installed behind the Properties panel's audio and video rows. GUI thread only.
#pragma once

#include <wx/dialog.h>

class CKXLibMediaPanel;
class CKXMediaThumbnailCtrl;
class CKXResourceItemInfo;
class KXCommandDocument;
struct KXPickerAnswer;
struct KXPickerRequest;

class CKXSelectLibMediaDialog : public wxDialog
{
public:
    CKXSelectLibMediaDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 420),
                            long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                            const wxString& name = wxASCII_STR(wxDialogNameStr));
    ~CKXSelectLibMediaDialog() override;

    CKXLibMediaPanel* GetPanel() const { return m_panel; }

private:
    CKXLibMediaPanel* m_panel;
};

CKXMediaThumbnailCtrl* kxGetPickerThumbnailCtrl(CKXSelectLibMediaDialog* dialog);

// The Properties panel's media request: the picker on the request's source and kind, with
// its current item selected.
KXPickerAnswer kxPickLibraryMedia(const KXPickerRequest& request);
