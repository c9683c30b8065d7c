// "Insert Multiple Slide Objects": one new object of a chosen kind, with the defaults the
// project sets for it, or a new cursor path, zoom-and-pan area or closed captions, in every
// chosen slide, as one undoable "Insert". "Settings..." opens the project's defaults of the
// chosen kind first. The chosen entry is stored under "ui.insert_multiple_objects.selected_index"
// on every OK. GUI thread only.
//
// Controls carry names for tests and accessibility tools: "objecttype", "objectsettings".
#pragma once

#include <array>
#include <vector>

#include <wx/dialog.h>

#include "dialogs/batch/kxbatchinsert.h"

class CKestrixDoc;
class CKXMultipleObjectSlidePanel;
class CKXProjectConfigDialog;
class KXCommand;
class wxButton;
class wxChoice;
class wxInitDialogEvent;

class CKXInsertMultipleObjectsDlg : public wxDialog
{
public:
    CKXInsertMultipleObjectsDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id, const wxString& title,
                                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(440, 360),
                                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXInsertMultipleObjectsDlg() override;

    // The track insertions; false when the author declined to replace what the slides hold.
    bool InsertCursorPaths(KXCommand& command, const std::vector<int>& indices);
    bool InsertZoomAreas(KXCommand& command, const std::vector<int>& indices);
    bool InsertClosedCaptions(KXCommand& command, const std::vector<int>& indices);

protected:
    void OnInsert(wxCommandEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnSettings(wxCommandEvent& event);
    void OnObjectTypeChanged(wxCommandEvent& event);

private:
    // The entry of the choice's selection; Count when it is none of them.
    KXInsertItem SelectedItem() const;
    bool AskToGoOn(const wxString& question);

    CKestrixDoc* m_document;
    CKXMultipleObjectSlidePanel* m_slides = nullptr;
    wxChoice* m_type = nullptr;
    wxButton* m_settings = nullptr;
    // Made on the first "Settings..." and kept, with its loaded pages, until this one closes.
    CKXProjectConfigDialog* m_projectSettings = nullptr;
    // The choice's row of each entry, as appended.
    std::array<int, size_t(KXInsertItem::Count)> m_rows{};
};
