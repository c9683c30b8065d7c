// What the grids of the library pages share: the source shown (the library file, the project
// or both) refilled with each source's scroll position kept, an optional "none" item first,
// the white background, the hovered cell's tooltip, selection by click, and drags of the
// selection's ids in a library drag format. GUI thread only.
#pragma once

#include <vector>

#include "widgets/thumbnailctrl.h"

class CKXProject;

class CKXLibraryThumbnailCtrl : public wxThumbnailCtrl
{
public:
    // noneBit: the style bit that puts the "none" item first; dragFormat: the data format of
    // the drags, a string that outlives the control.
    CKXLibraryThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                            long noneBit, const char* dragFormat, int source);

    // Rebuilds the list from the shown sources.
    void Fill();
    // 1 library, 2 project (3 both).
    void SetSourceFilter(int source, bool refill);
    int GetSourceFilter() const { return m_source; }
    void SetProject(CKXProject* project) { m_project = project; }
    CKXProject* GetProject() const { return m_project; }
    bool HasNoneItem() const { return (GetWindowStyleFlag() & m_noneBit) != 0; }
    // Selects the items no object uses; the rest (and "none") is deselected.
    void SelectUnused();

protected:
    virtual void AppendNoneItem() = 0;
    // Appends the items of the library file (library) or of the project.
    virtual void AppendFrom(bool library) = 0;
    virtual void OnFilled() {}
    // The tooltip of a cell, empty for none.
    virtual wxString GetCellInfo(int index) const = 0;
    virtual bool IsUnusedAt(int index) const = 0;
    // What a drag of the selection carries, in selection order.
    virtual std::vector<int> GetSelectedIds() const = 0;

    void PaintBackground(CKXGraphicsContext& context) override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnRightDown(wxMouseEvent& event) override;

private:
    void OnMotion(wxMouseEvent& event);

    long m_noneBit;
    const char* m_dragFormat;
    CKXProject* m_project = nullptr;
    int m_source;
    int m_hovered = -1;
    bool m_dragArmed = false;
    bool m_lastFromLibrary = true;
    int m_libraryScroll = 0;
    int m_projectScroll = 0;
};
