// The two windows of the screenshot tool: the "Take ScreenShot" dialog of the
// application-or-region kind, which owns a boundary rectangle on the screen that the user
// moves and sizes (or fits to a running application), and the small usage tip that follows
// the hover marker while a window or object is picked. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "capture/kxcapture.h"

// An application window's icon at its own size; invalid for an empty icon.
wxImage kxAppWindowImage(const KXCursorImage& icon);
// A 16 x 16 picture of an application window's icon; invalid for an empty icon.
wxBitmap kxAppWindowIcon(const KXCursorImage& icon);

class KXCaptureAreaEvent;
class KXCaptureAreaWnd;
class wxBitmapButton;
class wxBitmapComboBox;
class wxButton;
class wxCheckBox;
class wxHtmlWindow;
class wxSpinCtrl;
class wxSpinEvent;
class wxUpdateUIEvent;

class CKXScreenShotDlg : public wxDialog
{
public:
    CKXScreenShotDlg(const wxSize& projectSize, wxWindow* parent, wxWindowID id, const wxString& title,
                     const wxPoint& pos, const wxSize& size, long style);
    ~CKXScreenShotDlg() override;

    // Without a current slide the picture can only become a new slide: the choice is forced
    // and hidden.
    void ShowUsage(bool hasCurrentSlide);
    // The boundary and how to insert; a window and its title only when the boundary is
    // exactly the chosen application's bounds. An empty boundary leaves the insertion choices.
    void GetResult(KXWindowHandle& window, wxString& name, wxRect& boundary, bool& insertAsImage,
                   bool& insertAsNewSlide);
    void ReloadApplications();
    void ShowBoundary(bool show);

    KXCaptureAreaWnd* GetBoundary() const { return m_boundary; }
    // Combo box item 0 is the prompt; item i stands for entry i - 1.
    const std::vector<KXAppWindowEntry>& GetEntries() const { return m_entries; }
    // Applies a size of the preset menu (ids 0 to 103).
    void ApplyPresetCommand(int id);
    // Selects the application of combo box item index, as the user would.
    void SelectApplication(int item);
    void TakeScreenshot();
    void Cancel();

private:
    KXWindowHandle SelectedWindow() const;
    void FitToApplication(bool bringToTopFirst);
    void SetBoundarySize(const wxSize& size);
    void OnActivate(wxActivateEvent& event);
    void OnReload(wxCommandEvent& event);
    void OnSelectApplication(wxCommandEvent& event);
    void OnFitToApplication(wxCommandEvent& event);
    void OnFitToBoundary(wxCommandEvent& event);
    void OnUpdateFit(wxUpdateUIEvent& event);
    void OnSizeSpin(wxSpinEvent& event);
    void OnAreaChanged(KXCaptureAreaEvent& event);
    void OnDelaySpin(wxSpinEvent& event);
    void OnPresetSizes(wxCommandEvent& event);
    void OnPresetCommand(wxCommandEvent& event);
    void OnTakeScreenshot(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxSizer* m_root = nullptr;
    wxCheckBox* m_insertImage = nullptr;
    wxCheckBox* m_insertSlide = nullptr;
    wxSpinCtrl* m_width = nullptr;
    wxSpinCtrl* m_height = nullptr;
    wxButton* m_presets = nullptr;
    wxBitmapComboBox* m_applications = nullptr;
    wxBitmapButton* m_reload = nullptr;
    wxButton* m_fitToApplication = nullptr;
    wxButton* m_fitToBoundary = nullptr;
    wxSpinCtrl* m_delay = nullptr;
    wxButton* m_take = nullptr;
    wxButton* m_cancel = nullptr;
    KXCaptureAreaWnd* m_boundary = nullptr;
    wxSize m_projectSize;
    std::vector<KXAppWindowEntry> m_entries;
};

class CKXScreenshotTipFrame : public wxFrame
{
public:
    // Without printScreen the tip offers Ctrl + Left Click alone, telling Print Screen is taken.
    CKXScreenshotTipFrame(wxWindow* parent, wxWindowID id, int width, bool printScreen = true);

    wxHtmlWindow* GetHtmlView() const { return m_html; }

private:
    wxHtmlWindow* m_html = nullptr;
};
