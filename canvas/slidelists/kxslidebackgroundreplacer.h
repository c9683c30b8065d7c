// The dialog that follows a capture made to renew slide backgrounds: the document's current
// slides on the left, the captured slides on the right. The user arranges the right list so
// that each new slide stands opposite the slide whose background it replaces; OK then gives
// the i-th current slide the background image of the i-th new slide in one undoable command,
// "Replace Slide Backgrounds". Edits of the right list change only the captured project.
//
// Both lists show thumbnails of one size: fitted to the left list's width (automatic fit) or
// the project size times a zoom scale. Synchronous scrolling keeps the vertical distance the
// lists had when it was switched on. Zoom, fit and synchronisation outlive the dialog in the
// "ui.slidebackgroundrepacer.*" settings. GUI thread only (modal).
#pragma once

#include <wx/dialog.h>

#include "canvas/slidelists/kxeditableslidethumbnailctrl.h"

class KXCommandDocument;
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxScrollWinEvent;
class wxStdDialogButtonSizer;
class wxTextCtrl;

class CKXSlideBackgroundReplacer : public wxDialog
{
public:
    enum Button
    {
        kCopyButton,
        kLargerButton,
        kActualSizeButton,
        kAutoFitButton,
        kSmallerButton,
        kSyncButton,
        kMoveToBottomButton,
        kButtonCount
    };

    static constexpr double kMaxZoomScale = 2.0;
    static constexpr double kMinZoomScale = 0.1;
    static constexpr double kZoomStep = 1.5;

    // document and captured are not owned; both outlive the dialog.
    CKXSlideBackgroundReplacer(KXCommandDocument* document, CKXProject* captured, bool selectedOnly,
                               wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 400),
                               long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX,
                               const KXEditableSlideListHelper& helper = {});
    // Writes the five settings.
    ~CKXSlideBackgroundReplacer() override;

    CKXSlideThumbnailCtrl* GetCurrentSlidesList() const { return m_currentList; }
    CKXEditableSlideThumbnailCtrl* GetNewSlidesList() const { return m_newList; }
    wxBitmapButton* GetButton(Button which) const { return m_buttons[which]; }
    double GetZoomScale() const { return m_zoomScale; }
    bool IsAutoFit() const { return m_autoFit; }
    bool IsSyncScrolling() const { return m_syncScrolling; }
    int GetCurrentScrollMark() const { return m_leftScrollMark; }
    int GetNewScrollMark() const { return m_rightScrollMark; }
    // How many pairs the last OK left unchanged because the new image could not be brought
    // into the document's project.
    int GetFailedImports() const { return m_failedImports; }

    // Fits the thumbnails to the left list's width; secondPass: once more when a scroll bar
    // came or went meanwhile.
    void FitThumbnails(bool secondPass);

    void OnCopyToRight(wxCommandEvent& event);
    void OnUpdateCopyToRight(wxUpdateUIEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnUpdateZoomIn(wxUpdateUIEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnUpdateZoomOut(wxUpdateUIEvent& event);
    void OnActualSize(wxCommandEvent& event);
    void OnAutoFit(wxCommandEvent& event);
    void OnUpdateAutoFit(wxUpdateUIEvent& event);
    void OnToggleSync(wxCommandEvent& event);
    void OnMoveToBottom(wxCommandEvent& event);
    void OnUpdateMoveToBottom(wxUpdateUIEvent& event);
    void OnPreviewScroll(wxScrollWinEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);

private:
    CKXProject* DocumentProject() const;
    wxSize ProjectSize() const;
    // Both lists get the image size and a cache budget for it; a size with an empty side is
    // refused (it has nothing to divide the budget by).
    void ApplyImageSize(const wxSize& size);
    void ApplyZoomScale();
    void ShowSyncState();
    wxBitmap NamedBitmap(const wxString& name) const;
    wxBitmap CommandBitmap(int commandId) const;
    // Submits the "Replace Slide Backgrounds" command when it changes anything.
    void BuildAndSubmitReplacement();
    // Ends a modal run, or hides a dialog shown without one, with that code.
    void EndReplacer(int code);

    KXCommandDocument* m_document;
    CKXProject* m_captured;
    KXEditableSlideListHelper m_helper;
    CKXEditableSlideThumbnailCtrl* m_newList = nullptr;
    CKXSlideThumbnailCtrl* m_currentList = nullptr;
    wxBitmapButton* m_buttons[kButtonCount] = {};
    wxBoxSizer* m_bottomSizer = nullptr;
    wxTextCtrl* m_instructions = nullptr;
    wxStdDialogButtonSizer* m_buttonSizer = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_cancelButton = nullptr;
    double m_zoomScale = kMinZoomScale;
    bool m_autoFit = true;
    int m_rightScrollMark = 0;
    int m_leftScrollMark = 0;
    bool m_syncScrolling = true;
    bool m_layoutPending = true;
    bool m_selectedOnly;
    int m_failedImports = 0;
};
