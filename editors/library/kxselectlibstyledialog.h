// The base-style picker: the style page with its "None" item and single selection, and
// OK/Cancel; a double click opens the style's editor, as on the page. kxInstallStylePickers puts it behind the Properties panel's base-style rows, the
// format pages' "Change Base Style..." and the question strip's "Change Style", and lets the
// toggle-style dialog tell the library's windows what it stored. GUI thread only.
#pragma once

#include <wx/dialog.h>

class CKXBaseStyle;
class CKXLibStylePanel;
class CKXStyleThumbnailCtrl;
class KXCommandDocument;
struct KXPickerAnswer;
struct KXPickerRequest;

class CKXSelectLibStyleDialog : public wxDialog
{
public:
    CKXSelectLibStyleDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 420),
                            long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                            const wxString& name = wxASCII_STR(wxDialogNameStr));
    ~CKXSelectLibStyleDialog() override;

    CKXLibStylePanel* GetPanel() const { return m_panel; }

private:
    CKXLibStylePanel* m_panel;
};

CKXStyleThumbnailCtrl* kxGetPickerThumbnailCtrl(CKXSelectLibStyleDialog* dialog);

// The picker on the styles of the given types (bit n: type n). sourceFilter 1 lists the
// library, 2 the project, anything else the library for a built-in current style; without a
// document always the library. noneItem offers "no base style". True on OK with chosen set
// (null for none).
bool kxPickLibraryStyle(wxWindow* parent, KXCommandDocument* document, const wxString& title, CKXBaseStyle* current,
                        int typeMask, bool noneItem, int sourceFilter, CKXBaseStyle*& chosen);
// The Properties panel's base-style request.
KXPickerAnswer kxPickLibraryStyleForRequest(const KXPickerRequest& request);
// Answers the base-style requests of the Properties panel and passes the others to the
// pickers installed before it (call it after kxInstallImagePickers).
void kxInstallStylePickers();
