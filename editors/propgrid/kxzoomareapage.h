// The "Zoom-n-Pan" page of the Properties panel: the selected zoom-and-pan areas of the
// current slide, their common values, and one command per edit. Edits keep the areas of a
// slide from overlapping in time (they follow each other in the slide's order) and keep the
// magnified rectangle inside the slide. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "editors/propgrid/kxpropertygridpage.h"

class CKXZoomArea;
class KXCommand;

class CKXZoomAreaPropertyGridPage : public CKXPropertyGridPage
{
public:
    CKXZoomAreaPropertyGridPage() = default;
    ~CKXZoomAreaPropertyGridPage() override;

    void Populate() override;
    void OnPageHint(const CKXUpdateViewInfo& hint) override;
    int GetScore() override { return m_selection.empty() ? 0 : 200; }
    wxString GetTitle() override;

    void RebuildSelection();
    void RefreshValues();
    void RefreshGeometry();
    void RefreshTiming();

    // The areas before and after area in list; both null when it is not there.
    static void FindNeighbours(const CKXZoomArea* area, const std::vector<std::unique_ptr<CKXZoomArea>>& list,
                               CKXZoomArea** previous, CKXZoomArea** next);

    const std::vector<CKXZoomArea*>& GetSelection() const { return m_selection; }
    // The command for an edit of a row to value; null when it changes nothing or is refused.
    std::unique_ptr<KXCommand> BuildCommand(const wxString& name, const wxVariant& value) override;

private:
    void RunSelectionRefresh() override { RebuildSelection(); }
    void RunValuesRefresh() override { RefreshValues(); }
    void RunGeometryRefresh() override { RefreshGeometry(); }
    void RunTimingRefresh() override { RefreshTiming(); }

    std::vector<CKXZoomArea*> m_selection;
};
