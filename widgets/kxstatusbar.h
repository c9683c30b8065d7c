// The main frame's status bar: three equal fields over a two-tone grey gradient, and a
// progress gauge laid over the third field during long operations. While the gauge shows,
// the first field carries the operation's text; hiding the gauge gives the first and third
// fields back what they showed before. GUI thread only.
#pragma once

#include <wx/statusbr.h>

#include "widgets/kxdefaultattributes.h"

class wxGauge;

class CKXStatusBar : public KXThemeCachedWindow<wxStatusBar>
{
public:
    // Progress states.
    enum : int
    {
        kProgressNeverShown = 0,
        kProgressShown = 1,
        kProgressHidden = 2,
    };

    CKXStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);
    ~CKXStatusBar() override;

    // Showing while shown only sets the first field's text; hiding while not shown does
    // nothing, so the saved texts come back exactly once.
    void ShowProgress(bool show, const wxString& text);
    // value 0 to 100; an empty text leaves the first field as it is.
    void UpdateProgress(int value, const wxString& text);

    wxGauge* GetGauge() const { return m_gauge; }
    int GetProgressState() const { return m_progressState; }

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxGauge* m_gauge = nullptr;
    int m_progressState = kProgressNeverShown;
    int m_widths[3] = {-1, -1, -1};
    wxString m_savedThirdText;
    wxString m_savedFirstText;
    bool m_newerSystem = false;
};
