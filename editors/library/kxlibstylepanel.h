// The "Styles" page of the library notebook and the body of the base-style picker: lists the
// base styles of the library file or of the project and adds, edits, deletes, clones and
// copies them between the two. Project changes are single undoable commands; library changes
// are applied at once and announced as library notices. Check-box and radio-button styles go
// to the toggle-style dialog, the others to the base-style dialog. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editors/library/kxlibrarypage.h"

class CKXBaseStyle;
class CKXStyleThumbnailCtrl;
class wxMouseEvent;

enum
{
    kxLIBSTYLE_ADD = 1000,
    kxLIBSTYLE_COPY_TO_LIBRARY = 1001,
    kxLIBSTYLE_COPY_TO_PROJECT = 1002,
    kxLIBSTYLE_DELETE = 1003,
    kxLIBSTYLE_PROPERTIES = 1004,
    kxLIBSTYLE_LIBRARY = 1005,
    kxLIBSTYLE_PROJECT = 1006,
    kxLIBSTYLE_SELECT_UNUSED = 1007,
};

class CKXLibStylePanel : public CKXLibraryPage
{
public:
    CKXLibStylePanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    CKXStyleThumbnailCtrl* GetStyleThumbnails() const { return m_styles; }
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override;
    void Refill() override;
    void SetListProject(CKXProject* project) override;

    void AddStyle();
    void EditStyle();
    void DeleteStyles(const std::vector<CKXBaseStyle*>& styles);
    void CopyToLibrary(const std::vector<CKXBaseStyle*>& styles);
    void CopyToProject(const std::vector<CKXBaseStyle*>& styles);

    // Stores a new ordinary style in the project (one "Add New Style" step) or the library
    // file; false when the table refuses it (told).
    bool StoreNewStyle(std::unique_ptr<CKXBaseStyle> style, bool inProject);
    // Gives style the parts and name of edited: one "Edit Style" step for a project style,
    // in place for a user's library style; false when the library row cannot be written (the
    // style is put back, told).
    bool StoreEditedStyle(CKXBaseStyle* style, std::unique_ptr<CKXBaseStyle> edited);

    // Shows a dialog modally; ShowModal unless set (tests).
    using ModalRunner = std::function<int(wxDialog& dialog)>;
    static void SetModalRunner(ModalRunner runner);

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnContextMenu(wxMouseEvent& event);
    bool TargetIsProject() const;

    CKXStyleThumbnailCtrl* m_styles;
    std::vector<CKXBaseStyle*> m_selectAfterReload;
};
