// The "Closed Caption" page of the Properties panel, offered while the current slide's closed
// caption is selected: it edits the project-wide caption style (base style, fill and text; the
// line and shadow rows stay hidden) and the caption show modes. Each edit is one command with
// one project action. GUI thread only.
#pragma once

#include <memory>

#include "editors/propgrid/kxpropertygridpage.h"

class CKXClosedCaption;
class KXCommand;

class CKXClosedCaptionPropertyGridPage : public CKXPropertyGridPage
{
public:
    CKXClosedCaptionPropertyGridPage() = default;

    void Populate() override;
    void OnPageHint(const CKXUpdateViewInfo& hint) override;
    int GetScore() override { return m_caption ? 200 : 0; }
    wxString GetTitle() override;

    void ReloadSelection();
    void RefreshValues();

    CKXClosedCaption* GetCaption() const { return m_caption; }
    // The command for an edit of a row to value; null when nothing applies, or when a chosen
    // base style or picture could not be brought into the project (the user is told).
    std::unique_ptr<KXCommand> BuildCommand(const wxString& name, const wxVariant& value) override;

private:
    void RunSelectionRefresh() override { ReloadSelection(); }
    void RunValuesRefresh() override { RefreshValues(); }

    CKXClosedCaption* m_caption = nullptr;
};
