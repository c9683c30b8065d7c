// What every step of the PowerPoint export shares of PowerPoint itself: the process-wide
// detection of the installed version, the automation base that holds the application and the
// presentation being built, and the look-up of presentations already open in PowerPoint.
// GUI thread only.
#pragma once

#include <wx/string.h>

#include "export/office/automation/kxppt.h"

class wxWindow;

// Office's tri-state flags as PowerPoint takes them.
inline constexpr long kxMSO_TRUE = -1;
inline constexpr long kxMSO_FALSE = 0;

// The major version of the installed PowerPoint (12 for 2007), or a negative value when it
// cannot be started. The first success is kept for the process and returned at once after;
// until then each call shows "Detecting Microsoft PowerPoint..." over parent and tries again.
int kxDetectPowerPointVersion(wxWindow* parent);

// The number before the first "." of an application's version text (the whole text without
// one), read as a decimal number; -1 when it is none.
int kxParseOfficeMajorVersion(const wxString& version);

// Whether a running PowerPoint holds a presentation whose full name is path (compared exactly).
// Never starts PowerPoint.
bool kxIsPresentationOpen(const wxString& path);
// Closes, unsaved, every presentation of a running PowerPoint whose full name is path; false
// when no PowerPoint runs.
bool kxCloseOpenPresentation(const wxString& path);

// The application and the one presentation of an export run. The destructor closes the
// presentation unsaved when one is still open and lets both references go; PowerPoint is never
// told to quit.
class CKXPptAutomation
{
public:
    CKXPptAutomation();
    ~CKXPptAutomation();
    CKXPptAutomation(const CKXPptAutomation&) = delete;
    CKXPptAutomation& operator=(const CKXPptAutomation&) = delete;

    bool Start();
    // The running PowerPoint's major version, read once; -1 while it cannot be read.
    int GetVersion();
    // A new presentation without a window, with the design template applied when one is given.
    bool NewPresentation(const wxString& templatePath);
    // A slide added at the end with the layout (11 title only, 12 blank); empty on failure.
    KXPptSlide AddSlide(long layout);
    bool SetSlideSize(double width, double height);
    bool GetSlideSize(double& width, double& height);
    void ClosePresentation();
    // Saves as Open XML when PowerPoint is 2007 or later and the path ends in ".pptx" (in any
    // case), else in the binary format. Its outcome is for the caller to check on disk.
    void SaveAs(const wxString& path);

protected:
    KXPptApplication m_app;
    KXPptPresentation m_presentation;
    int m_version = -1;
};
