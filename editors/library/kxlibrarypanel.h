// The library notebook a project window docks as its "Resources" pane ("Images", "Audio &
// Video", "Styles"), and the modal dialog that shows one. GUI thread only.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/dialog.h>

class CKXLibraryPage;
class KXCommandDocument;

// The style bit of a thumbnail list's "none" item (image and style lists; 0x400 for media).
enum : long
{
    kxTHUMB_NONE_ITEM = 0x200,
    kxTHUMB_MEDIA_NONE_ITEM = 0x400,
};

class CKXLibraryPanel : public wxAuiNotebook
{
public:
    // document may be null; sourceMode 1 library, 2 project, 3 both (chosen by the user).
    // pagesWhenShown: the panel starts hidden and makes its pages, which list every resource
    // and follow the document, when it is first shown (a docked pane that may never be).
    CKXLibraryPanel(KXCommandDocument* document, int sourceMode, wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxAUI_NB_BOTTOM | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                 wxAUI_NB_WINDOWLIST_BUTTON | wxNO_BORDER,
                    bool pagesWhenShown = false);
    // Stores the selected page under "ui.library.libindex", once it has pages.
    ~CKXLibraryPanel() override;

    // Null before the pages are made.
    CKXLibraryPage* GetLibraryPage(size_t index) const;
    // The pages leave their document; for an owner whose document may go before the panel.
    void DetachDocument();

private:
    void MakePages();
    void OnShowMakePages(wxShowEvent& event);

    KXCommandDocument* m_document;
    int m_sourceMode;
    bool m_pagesMade = false;
};

class CKXResourcesDialog : public wxDialog
{
public:
    CKXResourcesDialog(KXCommandDocument* document, int sourceMode, wxWindow* parent, wxWindowID id,
                       const wxString& title, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    CKXLibraryPanel* GetPanel() const { return m_panel; }

private:
    CKXLibraryPanel* m_panel;
};
