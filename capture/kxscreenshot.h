// The single-screenshot tool: takes one picture of the screen for the project window that
// started it, then posts a button event (kxID_SNAPSHOT_FINISHED) to the main frame, whose
// active project view puts the picture into the project.
//
// Full-screen shots are taken here; picking a window or an object and choosing a region need
// the tool's overlay windows and region dialog, which are not built yet: those modes are
// remembered and say that they are not available. GUI thread only.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "common/kxsingleton.h"

// The button event that tells the main frame a shot is finished (or was cancelled).
inline constexpr int kxID_SNAPSHOT_FINISHED = 17140;

enum
{
    kxSNAPSHOT_FULLSCREEN = 0,
    kxSNAPSHOT_REGION = 1,
    kxSNAPSHOT_WINDOW = 2,
    kxSNAPSHOT_OBJECT = 3,
};

class KXScreenShot : public KXSingleton<KXScreenShot>
{
    friend class KXSingleton<KXScreenShot>;

public:
    // Full screen, with the main window hidden and after a short delay that lets the menu
    // that started it close.
    void CaptureFullScreen();
    void CaptureRegion(const wxSize& projectSize, bool hasCurrentSlide);
    void PickWindow(bool object);
    void RepeatLastMode(const wxSize& projectSize, bool hasCurrentSlide);
    int GetMode() const { return m_mode; }

    // Grabs the area chosen by the mode (or clears the picture when cancelled), stops the
    // tool without reset and posts the finish event to the main frame.
    void Finish(bool cancelled);
    // Ends what the tool runs; with reset, also forgets window, title and picture.
    void Stop(bool reset);

    // A copy; not valid after a cancel.
    wxImage GetImage() const { return m_image; }
    // The captured application's title; empty for a full-screen shot.
    wxString GetWindowTitle() const { return m_windowTitle; }
    void SetWindowTitle(const wxString& title) { m_windowTitle = title; }
    // The screen rectangle the next Finish grabs; empty: the whole screen.
    void SetCaptureArea(const wxRect& area) { m_area = area; }

    // "Insert as image to current slide" and "Insert as new slide next to current slide".
    bool IsInsertImage() const { return m_insertImage; }
    void SetInsertImage(bool on) { m_insertImage = on; }
    bool IsInsertSlide() const { return m_insertSlide; }
    void SetInsertSlide(bool on) { m_insertSlide = on; }

    bool IsCaptureShadow() const { return m_captureShadow; }
    void SetCaptureShadow(bool on) { m_captureShadow = on; }
    bool IsTrimCorners() const { return m_trimCorners; }
    void SetTrimCorners(bool on) { m_trimCorners = on; }
    bool IsOpaqueBackground() const { return m_opaqueBackground; }
    void SetOpaqueBackground(bool on) { m_opaqueBackground = on; }
    bool IsShowUsageGuide() const { return m_showUsageGuide; }
    void SetShowUsageGuide(bool on) { m_showUsageGuide = on; }

private:
    // The options as the settings store keeps them.
    KXScreenShot();
    void ReportModeNotAvailable();

    wxTimer m_delay;
    wxImage m_image;
    wxString m_windowTitle;
    wxRect m_area;
    int m_mode = kxSNAPSHOT_WINDOW;
    bool m_insertImage = true;
    bool m_insertSlide = false;
    bool m_captureShadow = true;
    bool m_trimCorners = true;
    bool m_opaqueBackground = false;
    bool m_showUsageGuide = true;
};
