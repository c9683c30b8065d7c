// The project recovery dialog: lists the autosaved copies a crashed run left behind and opens
// the chosen ones as backup projects, optionally saving them elsewhere at once. When it goes,
// every copy still listed is deleted (or, while open, deleted when its project closes), so
// only what the author saved survives; a file the log names outside the backup folder is
// listed and opened but never deleted. Modeless; GUI thread only.
#pragma once

#include <memory>

#include <wx/dialog.h>

class CKXMainFrame;
class wxDocument;
class wxJSONValue;
class wxListCtrl;
class wxListEvent;
class wxUpdateUIEvent;

class CKXProjectBackupDialog : public wxDialog
{
public:
    CKXProjectBackupDialog(CKXMainFrame* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                           const wxSize& size, long style);
    ~CKXProjectBackupDialog() override;

    // Takes a copy of the log's array {file, date, name}; entries whose file is gone are
    // dropped. True when a row was listed.
    bool SetBackupList(const wxJSONValue& backups);
    int GetItemCount() const;
    wxString GetItemText(int row, int column) const;
    wxString GetItemFile(int row) const;
    // Opens the row's copy as a backup project (the row stays); null when it could not be
    // opened (said in a message), or the copy had vanished (said, and its row removed).
    wxDocument* OpenItem(int row, bool saveAs = false);
    wxListCtrl* GetList() const { return m_list; }

private:
    void OpenBackup(bool saveAs);
    // Deletes every listed copy that no window holds; an open one goes with its project.
    void DeleteRemainingBackups();
    void RemoveRow(int row);
    void OnOpen(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnUpdateSelection(wxUpdateUIEvent& event);
    void OnItemRightClick(wxListEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void SizeColumns();

    CKXMainFrame* m_frame;
    wxListCtrl* m_list = nullptr;
    std::unique_ptr<wxJSONValue> m_backups;
};
