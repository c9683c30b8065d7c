// The "Slide" page of the Properties panel: name, description, group title, duration,
// transition, background and accessibility texts of the selected slides. Several slides show
// a value only where all of them agree; every edit is one command with one action per slide.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/gdicmn.h>

#include "editors/propgrid/kxpropertygridpage.h"

class CKXSlide;
class KXCommand;

class CKXSlidePropertyGridPage : public CKXPropertyGridPage
{
public:
    CKXSlidePropertyGridPage() = default;
    ~CKXSlidePropertyGridPage() override;

    void Populate() override;
    void OnPageHint(const CKXUpdateViewInfo& hint) override;
    int GetScore() override { return m_slides.empty() ? 0 : 100; }
    wxString GetTitle() override;

    void ReloadSelection();
    void RefreshValues();
    void RefreshDuration();
    void UpdateTransitionChildren(int kind);


    const std::vector<CKXSlide*>& GetSlides() const { return m_slides; }
    // The command for an edit of a row to value; null when nothing is to be done. A background
    // image that cannot be brought into the project is reported and gives no command.
    std::unique_ptr<KXCommand> BuildCommand(const wxString& name, const wxVariant& value) override;

private:
    void RunSelectionRefresh() override { ReloadSelection(); }
    void RunValuesRefresh() override { RefreshValues(); }
    void RunTimingRefresh() override { RefreshDuration(); }
    void RefreshSingle(CKXSlide& slide);
    void RefreshSeveral();

    std::vector<CKXSlide*> m_slides;
};
