// The format dialog of one slide object or of the captions' style: a list of pages (fill,
// line, text, shadow, image, audio, video) that the caller makes, loads, shows modally and
// reads back after OK; the dialog edits nothing itself. It hands the pages the document,
// passes a base style chosen on one style page to the others, keeps a floating preview of
// the style being edited and resets the pages between uses. Callers that keep a dialog for
// reuse find it again by window id under their window (kxFindPropertiesDialog). GUI thread
// only.
#pragma once

#include <memory>
#include <optional>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "canvas/editing/kxmediapanel.h"
#include "canvas/editing/kxstylepages.h"
#include "canvas/tracks/kxcanvasitemhooks.h"

class CKXProject;
class KXStyleSample;
class wxCheckBox;
class wxListbook;

// The reused dialog of images, a child of the document window (the notes' two are beside the
// note item).
inline constexpr int kxID_IMAGE_DIALOG = 19580;

// The floating preview: the sample note with the parts being edited, repainted from its
// off-screen bitmap; drawn anew only after SetStyles changed something or a resize.
class CKXStylePreviewFrame : public wxFrame
{
public:
    CKXStylePreviewFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(200, 150),
                         long style = wxCAPTION | wxCLOSE_BOX | wxCLIP_CHILDREN | wxFRAME_TOOL_WINDOW |
                                      wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR,
                         const wxString& name = wxASCII_STR(wxFrameNameStr));
    ~CKXStylePreviewFrame() override;

    // Takes the parts; repaints only when one differs by value or the base is another.
    void SetStyles(std::unique_ptr<CKXLineStyle> line, std::unique_ptr<CKXFillStyle> fill,
                   std::unique_ptr<CKXTextStyle> text, std::unique_ptr<CKXDropShadow> shadow, CKXBaseStyle* base);
    void SetProject(CKXProject* project);
    // Shows the frame at its own size beside dialog, or hides it.
    void ShowBeside(const wxWindow& dialog, bool shown);
    // Moves the frame to its place beside dialog when it is elsewhere.
    void KeepBeside(const wxWindow& dialog);
    // How often the sample was drawn anew, and how often the window was painted.
    int GetRenders() const { return m_renders; }
    int GetPaints() const { return m_paints; }

private:
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<KXStyleSample> m_sample;
    CKXGraphicsBitmap m_bitmap;
    CKXGraphicsBrush m_checker;
    bool m_dirty = true;
    int m_renders = 0;
    int m_paints = 0;
};

class CKXPropertiesDialog : public wxDialog
{
public:
    CKXPropertiesDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(460, 480),
                        long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~CKXPropertiesDialog() override;

    // Each at most once, right after construction; pages follow in the order made.
    CKXFillPanel* CreateFillPage();
    CKXLinePanel* CreateLinePage();
    CKXTextPanel* CreateTextPage();
    CKXShadowPanel* CreateShadowPage();
    CKXImagePanel* CreateImagePage();
    CKXMediaPanel* CreateAudioPage();
    CKXMediaPanel* CreateVideoPage();

    CKXFillPanel* GetFillPanel() const { return m_fill; }
    CKXLinePanel* GetLinePanel() const { return m_line; }
    CKXTextPanel* GetTextPanel() const { return m_text; }
    CKXShadowPanel* GetShadowPanel() const { return m_shadow; }
    CKXImagePanel* GetImagePanel() const { return m_image; }
    CKXMediaPanel* GetAudioPanel() const { return m_audio; }
    CKXMediaPanel* GetVideoPanel() const { return m_video; }

    // Hands every page the document (null clears) and the preview its project.
    void SetTarget(KXCommandDocument* document);
    KXCommandDocument* GetTarget() const { return m_document; }
    // Before each showing: arms the first-idle setup, starts the preview timer, clears the target.
    void Activate();
    // After each use: hides the preview, stops the timer, clears base styles, image, media and
    // target. The pages keep their control values.
    void Reset();
    // The first page whose (translated) label is exactly title; false leaves the selection.
    bool SelectPage(const wxString& title);
    wxString GetSelectedPageTitle() const;

    CKXStylePreviewFrame* GetPreviewFrame() const { return m_previewFrame; }
    wxCheckBox* GetPreviewCheck() const { return m_previewCheck; }
    bool IsTimerRunning() const { return m_timer.IsRunning(); }
    // One preview refresh, as the timer does it.
    void RefreshPreview();

private:
    bool HasStylePages() const { return m_fill || m_line || m_text || m_shadow; }
    wxString PreviewKey() const;
    void AddStylePage(CKXStylePage* page, const wxString& label, int image,
                      const wxEventTypeTag<wxCommandEvent>& baseStyleEvent);
    void AddPage(wxWindow* page, const wxString& label, int image);
    void OnOK(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnStylePreviewCheck(wxCommandEvent& event);
    void OnPreviewUpdateUI(wxUpdateUIEvent& event);
    void OnPreviewClose(wxCloseEvent& event);
    void OnFirstIdle(wxIdleEvent& event);
    void OnBaseStyleChanged(wxCommandEvent& event);

    CKXFillPanel* m_fill = nullptr;
    CKXLinePanel* m_line = nullptr;
    CKXTextPanel* m_text = nullptr;
    CKXShadowPanel* m_shadow = nullptr;
    CKXImagePanel* m_image = nullptr;
    CKXMediaPanel* m_audio = nullptr;
    CKXMediaPanel* m_video = nullptr;
    wxListbook* m_book;
    CKXStylePreviewFrame* m_previewFrame;
    wxCheckBox* m_previewCheck;
    wxTimer m_timer;
    KXCommandDocument* m_document = nullptr;
    bool m_idleArmed = false;
};

// Where a style preview goes beside dialog: right of it, or left when the display ends there.
wxPoint kxStylePreviewPlace(const wxWindow& dialog);

// The dialog of that id under window, if one was kept.
CKXPropertiesDialog* kxFindPropertiesDialog(wxWindow* window, int id);

// The chosen base style made a style of the project inside command. One that cannot be copied
// into it changes nothing: the imports already in command are taken back, the author is told
// (parent the message's window) and the answer is false.
class KXCommand;
bool kxImportChosenBaseStyle(KXCommand& command, CKXBaseStyle*& base, wxWindow* parent);

// The media page's resource after OK. A new one is stored in the command's project (busy
// notice busyText over window) and recorded in command as already added; one that cannot be
// stored is reported with failure and fallback is answered instead.
CKXResourceItemInfo* kxStoreMediaPageResource(CKXMediaPanel& page, KXCommand& command, CKXResourceItemInfo* fallback,
                                              wxWindow* window, const wxString& busyText, const wxString& failure);

// The captions' style dialog (fill and text pages) loaded from the project's caption style;
// nothing on Cancel or without a project.
std::optional<KXCaptionStyleChoice> kxShowCaptionStyleDialog(wxWindow* parent, KXCommandDocument* document,
                                                             const wxString& page);
