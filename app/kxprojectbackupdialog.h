// The project recovery dialog: lists the autosaved copies a crashed run left behind and
// opens the chosen ones as backup projects (never deleted when closed, saved elsewhere only).
// Modeless; GUI thread only.
#pragma once

#include <vector>

#include <wx/dialog.h>

class CKXMainFrame;
class wxDocument;
class wxJSONValue;
class wxListCtrl;

class CKXProjectBackupDialog : public wxDialog
{
public:
    CKXProjectBackupDialog(CKXMainFrame* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                           const wxSize& size, long style);

    // Lists every element {file, date, name} whose copy still exists; true when one is listed.
    bool SetBackupList(const wxJSONValue& backups);
    int GetItemCount() const { return int(m_files.size()); }
    wxString GetItemFile(int index) const;
    // Opens the listed copy as a backup project and takes it off the list; null when the
    // copy could not be opened.
    wxDocument* OpenItem(int index);

private:
    void OnOpen(wxCommandEvent& event);
    void OnActivated(wxCommandEvent& event);

    CKXMainFrame* m_frame;
    wxListCtrl* m_list = nullptr;
    std::vector<wxString> m_files;
};
