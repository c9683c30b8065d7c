// The image picker: the image page with its "none" item and single selection, and OK/Cancel.
// kxInstallImagePickers puts it behind the Properties panel's image rows and a cursor stop's
// "Change Cursor". GUI thread only.
#pragma once

#include <wx/dialog.h>

class CKXImageThumbnailCtrl;
class CKXLibImagePanel;
class CKXResourceItemInfo;
class KXCommandDocument;

class CKXSelectLibImageDialog : public wxDialog
{
public:
    CKXSelectLibImageDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 420),
                            long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                            const wxString& name = wxASCII_STR(wxDialogNameStr));
    ~CKXSelectLibImageDialog() override;

    CKXLibImagePanel* GetPanel() const { return m_panel; }

private:
    CKXLibImagePanel* m_panel;
};

CKXImageThumbnailCtrl* kxGetPickerThumbnailCtrl(CKXSelectLibImageDialog* dialog);

// Opens the picker for document (may be null) on current (may be null), lists cursors only
// when subtypeMask asks for them; true on OK with chosen set (null for "None"). sourceFilter:
// 1 library, 2 project, 0 the library for a library item or without a document, else the project.
bool kxPickLibraryImage(wxWindow* parent, KXCommandDocument* document, const wxString& title,
                        CKXResourceItemInfo* current, int subtypeMask, bool showDeprecated,
                        CKXResourceItemInfo*& chosen, int sourceFilter = 0);

// The picker for a cursor stop's picture current (null for the default cursor): on the
// library's page for one of its own cursors, else the project's, listing the kind of current.
bool kxPickCursorImage(wxWindow* parent, KXCommandDocument* document, CKXResourceItemInfo* current,
                       CKXResourceItemInfo*& chosen);

// Installs the image picker as the Properties panel's image picker and the cursor stop's
// chooser, and the media picker as its media picker.
void kxInstallImagePickers();
