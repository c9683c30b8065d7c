// The "Cursor" page of the Properties panel: the selected stops of the current slide's cursor
// path (position, image, timing, speed, click point and its effect) and the path's own
// settings (show to end, highlight, show modes). Several stops show a value only where all of
// them agree; every edit is one command with one action per stop, or one for the path. The
// click time of a stop never exceeds its start duration. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "editors/propgrid/kxpropertygridpage.h"

class CKXCursor;
class KXCommand;

class CKXCursorPropertyGridPage : public CKXPropertyGridPage
{
public:
    CKXCursorPropertyGridPage() = default;
    ~CKXCursorPropertyGridPage() override;

    void Populate() override;
    void OnPageHint(const CKXUpdateViewInfo& hint) override;
    int GetScore() override { return m_selection.empty() ? 0 : 200; }
    wxString GetTitle() override;

    void RebuildSelection();
    void RefreshValues();
    void RefreshTiming();
    void RefreshPosition();

    // In the path's order.
    const std::vector<CKXCursor*>& GetSelection() const { return m_selection; }
    // The command for an edit of a row to value; null when nothing is to be done. An image or
    // sound that cannot be brought into the project is reported and gives no command.
    std::unique_ptr<KXCommand> BuildCommand(const wxString& name, const wxVariant& value) override;

private:
    void RunSelectionRefresh() override { RebuildSelection(); }
    void RunValuesRefresh() override { RefreshValues(); }
    void RunGeometryRefresh() override { RefreshPosition(); }
    void RunTimingRefresh() override { RefreshTiming(); }
    void RefreshPathValues();

    std::vector<CKXCursor*> m_selection;
};
