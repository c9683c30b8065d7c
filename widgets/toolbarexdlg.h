// The toolbar customise dialog: pick one of a manager's toolbars, show or hide it, switch
// its labels, and show or hide single tools by clicking the check image of their row.
// Changes go into the descriptions at once; the dialog remembers which toolbars changed so
// the owner rebuilds only those. GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/htmllbox.h>

class wxCheckBox;
class wxChoice;
class wxToolBarExInfo;
class wxToolBarExManager;

// One row per item of a description, as HTML; the tool pictures and the two check images
// live in the memory file system while the list exists.
class wxToolBarExCheckListBox : public wxHtmlListBox
{
public:
    wxToolBarExCheckListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                            long style);
    ~wxToolBarExCheckListBox() override;

    void SetToolBarInfo(wxToolBarExInfo* info);
    void RefreshItems();

protected:
    wxString OnGetItem(size_t n) const override;
    wxColour GetSelectedTextColour(const wxColour& colFg) const override;
    wxColour GetSelectedTextBgColour(const wxColour& colBg) const override;
    // Only the check image (the cell carrying the item id) toggles; the click is then still
    // the list box's, so the row gets selected as usual.
    bool OnCellClicked(wxHtmlCell* cell, wxCoord x, wxCoord y, const wxMouseEvent& event) override;

private:
    void LoadImages();
    void ClearImages();

    wxArrayString m_imageNames;
    wxSize m_imageCellSize{32, 32};
    wxToolBarExInfo* m_info = nullptr;
};

class wxToolBarExDlg : public wxDialog
{
public:
    wxToolBarExDlg() = default;

    // The initial toolbar is set before Create; an unknown name selects the first toolbar.
    void SetInitialToolBar(const wxString& name) { m_initialToolBar = name; }
    bool Create(wxToolBarExManager* manager, wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& position, const wxSize& size, long style);

    void SelectToolBar(const wxString& name);
    // Names of the toolbars changed while the dialog was open, each once, in order.
    wxArrayString GetModifiedToolBars() const { return m_modified; }

private:
    void CreateControls();
    wxToolBarExInfo* GetSelectedInfo() const;
    void MarkModified(const wxString& name);

    void OnToolToggled(wxCommandEvent& event);
    void OnToolBarChoice(wxCommandEvent& event);
    void OnShowToolBar(wxCommandEvent& event);
    void OnShowLabels(wxCommandEvent& event);
    void OnUpdateShowLabels(wxUpdateUIEvent& event);

    wxChoice* m_choice = nullptr;
    wxCheckBox* m_shownBox = nullptr;
    wxCheckBox* m_labelsBox = nullptr;
    wxToolBarExCheckListBox* m_checkList = nullptr;
    wxToolBarExManager* m_manager = nullptr;
    wxArrayString m_modified;
    wxString m_initialToolBar;

    wxDECLARE_EVENT_TABLE();
};
