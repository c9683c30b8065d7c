// The single-screenshot tool: takes one picture outside a recording for the project window
// that started it, then posts a button event (kxID_SNAPSHOT_FINISHED) to the main frame, whose
// active project view puts the picture into the project.
//
// While the author picks a window or an object, Escape, Print and Ctrl + left click are taken
// from the whole desktop (grabs on the root window), so they never reach the application
// under the pointer; a thin red marker follows the window or object under the pointer, with
// a usage tip beside it. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "capture/kxcapture.h"
#include "common/kxsingleton.h"
#include "platform/atspi/kxatspi.h"

class CKXScreenShotDlg;
class CKXScreenshotTipFrame;
class KXCaptureAreaWnd;
class KXX11InputGrab;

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
    ~KXScreenShot() override;

    // Repeats the kind used last.
    void Start(const wxSize& projectSize, bool hasCurrentSlide);
    // The display under the pointer, with the main window hidden and after a short delay that
    // lets the menu that started it close.
    bool StartFullScreen();
    // False, with the main window left as it was and the reason in GetLastError, when the
    // keys and the button cannot be taken (another program holds them or the whole keyboard
    // or mouse).
    bool StartPicking(bool object);
    bool StartRegion(const wxSize& projectSize, bool hasCurrentSlide);
    // Cancels at once, or takes the picture after delayMs with the grabs released.
    void ShootAfter(bool cancel, int delayMs);
    // Grabs the chosen target (or clears the picture when cancelled), stops the tool without
    // clearing the result and posts the finish event to the main frame.
    void Finish(bool cancel);
    // Finishes with a picture made elsewhere, as if the tool had taken it.
    void FinishWith(const wxImage& image, const wxString& name);
    // Ends whatever the tool runs; with clearResult, also forgets window, name and picture.
    void Reset(bool clearResult);

    int GetKind() const { return m_kind; }
    // A copy; null after a cancel or without a target.
    wxImage GetImage() const { return m_image; }
    // The picked window's title, the object's accessible name or "Screenshot".
    wxString GetName() const { return m_name; }
    const wxString& GetLastError() const { return m_lastError; }
    // Whether the last pick went on without Print Screen, which another program has.
    bool IsPrintScreenTaken() const { return m_printTaken; }
    KXCaptureAreaWnd* GetMarker() const { return m_marker; }
    CKXScreenshotTipFrame* GetTip() const { return m_tip; }
    CKXScreenShotDlg* GetDialog() const { return m_dialog; }

    // What the user sees of a window: its frame included, except for a maximised window.
    static wxRect GetWindowBounds(KXWindowHandle window);
    // The accessible name of the object at a screen point; empty when it has none.
    wxString GetAccessibleName(int x, int y);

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

    // The grabbed keys and button as they arrive; also called from the timer.
    void ProcessGrabInput();

private:
    // The options as the settings store keeps them.
    KXScreenShot();
    bool InstallHooks();
    void RemoveHooks();
    void DestroyMarker();
    void OnTimer(wxTimerEvent& event);
    void TrackWindow(const wxPoint& cursor, bool& moved, bool& first);
    void TrackObject(const wxPoint& cursor, bool& moved, bool& first);
    // The object under the cursor as far down as the time of one poll reaches; the next poll
    // at the same place goes on from there.
    KXAtspiNode LookUpObject(KXWindowHandle window, std::uint32_t pid, const std::optional<KXAtspiRect>& shown,
                             const wxPoint& cursor);
    void ForgetLookup();
    void PlaceTip(const wxPoint& cursor, bool first);
    void Grab();

    std::unique_ptr<KXX11InputGrab> m_grab;
    unsigned m_grabWatch = 0;
    KXWindowHandle m_window = 0;
    wxString m_name;
    KXAtspiNode m_object;
    // A lookup under way: the window and point it is for, that program's windows as the
    // accessibility bus lists them, and the deepest object reached so far.
    struct ObjectLookup
    {
        KXWindowHandle window = 0;
        std::uint32_t pid = 0;
        wxPoint at = wxDefaultPosition;
        std::vector<KXAtspiNode> windows;
        KXAtspiNode reached;
    };
    ObjectLookup m_lookup;
    KXCaptureAreaWnd* m_marker = nullptr;
    CKXScreenshotTipFrame* m_tip = nullptr;
    wxTimer m_timer;
    CKXScreenShotDlg* m_dialog = nullptr;
    wxImage m_image;
    bool m_shotPending = false;
    bool m_insertSlide = false;
    bool m_insertImage = true;
    bool m_captureShadow = true;
    bool m_opaqueBackground = false;
    bool m_trimCorners = true;
    bool m_showUsageGuide = true;
    // Another program has Print Screen: only Ctrl + Left Click takes the picture.
    bool m_printTaken = false;
    int m_kind = kxSNAPSHOT_WINDOW;
    wxString m_lastError;
};
