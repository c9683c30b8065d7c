// The "New Slides" list of the slide background replacer: the slides of a captured project,
// which is not a document, arranged directly in the list. New blank slide, cut, copy, paste,
// delete, move to the bottom, select all and dragging a thumbnail change the project at once,
// without commands or undo; the list then rebuilds or updates its items. GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/bitmap.h>

#include "canvas/slidelists/kxdocslidethumbnailctrl.h"

class wxUpdateUIEvent;

// What the editable list and the replacer take from the application: command icons, named
// icons and the user's shortcuts. Every member may be empty.
struct KXEditableSlideListHelper
{
    KXSlideMenuHelper menu;
    // The user's first shortcut of a command: false when it has none.
    std::function<bool(int commandId, int& flags, int& keyCode)> firstShortcut;
    // An icon by name in a state (1 normal, 2 disabled).
    std::function<wxBitmap(const wxString& name, int state)> bitmap;
};

// Commands of the list's own table.
enum
{
    kxID_NEW_BLANK_SLIDE = 16053,
    kxID_SLIDE_CUT = 16009,
    kxID_SLIDE_COPY = 16008,
    kxID_SLIDE_PASTE = 16010,
    kxID_SLIDE_DELETE = 16011,
    kxID_SLIDE_SELECT_ALL = 16016,
    kxID_SLIDE_MOVE_TO_BOTTOM = 19486,
};

class CKXEditableSlideThumbnailCtrl : public CKXSlideThumbnailCtrl
{
public:
    CKXEditableSlideThumbnailCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                                  const wxSize& size = wxDefaultSize,
                                  long style = 0x370 | wxHSCROLL | wxVSCROLL | wxBORDER_THEME,
                                  const KXEditableSlideListHelper& helper = {});
    // Clipboard items copied from the project go: the project does not outlive the list.
    ~CKXEditableSlideThumbnailCtrl() override;

    // The slides of the selected items in list order, whatever the order of clicking.
    std::vector<CKXSlide*> GetSelectedSlides() const;
    // The system clipboard still carries this process's slide marker and the newest copy is
    // of slides.
    static bool CanPaste();

    void OnNewBlankSlide(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void MoveToBottom(wxCommandEvent& event);

protected:
    void OnContextMenu(wxMouseEvent& event);

private:
    void OnUpdateNeedsSelection(wxUpdateUIEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);
    void OnUpdateEnabled(wxUpdateUIEvent& event);
    void OnItemMoved(wxThumbnailEvent& event);
    // Detaches and deletes the selected slides, then rebuilds.
    void DeleteSelectedSlides();
    void InsertSelectedItem(CKXSlide* slide, int index);

    KXEditableSlideListHelper m_helper;
};
