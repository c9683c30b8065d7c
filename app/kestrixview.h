// The one view of a project document. It makes the project window and closes it, holds the
// window's slide canvas for the command handlers, hands every change hint of its document to
// the document's observers (never back to the one that made the change), keeps the main
// window's status texts for the active project, and answers the project window's commands
// through a table it binds and unbinds at run time (ConnectCommands, DisconnectCommands).
// GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/docview.h>

#include "widgets/kxcommandtable.h"

class CKestrixDoc;
class CKXControl;
class CKXResourceItemInfo;
class KXCommand;
class CKXChildFrame;
class CKXProject;
class CKXSlide;
class CKXSceneGraph;
class CKXSlideCanvas;
class CKXUpdateViewInfo;
class wxUpdateUIEvent;

class CKestrixView : public wxView, public KXCommandTableView
{
public:
    CKestrixView();
    ~CKestrixView() override;

    // ---- wxView
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnClosingDocument() override;
    // False when there is no main window to hold the project window.
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;

    void RefreshStatusBar(const CKXUpdateViewInfo* hint);

    CKXChildFrame* GetProjectFrame() const;
    CKestrixDoc* GetProjectDocument() const;
    CKXProject* GetProject() const;
    CKXSlide* GetCurrentSlide() const;
    CKXSlideCanvas* GetCanvas() const { return m_canvas; }
    // Set by the project window while it builds its panes.
    void SetCanvas(CKXSlideCanvas* canvas) { m_canvas = canvas; }

    // Binds (unbinds) the command table on the view; a call in the state it leaves does
    // nothing.
    void ConnectCommands() override;
    void DisconnectCommands() override;
    bool AreCommandsConnected() const { return m_commandsBound; }

    // The zoom percentage shown everywhere: the integer part of zoom x 100 + 0.1.
    static int ZoomPercent(double zoom);

    // ---- document commands
    void OnFileSave(wxCommandEvent& event);
    void OnUpdateFileSave(wxUpdateUIEvent& event);
    void OnFileSaveAs(wxCommandEvent& event);
    void OnFileClose(wxCommandEvent& event);
    void OnEditUndo(wxCommandEvent& event);
    void OnUpdateEditUndo(wxUpdateUIEvent& event);
    void OnEditRedo(wxCommandEvent& event);
    void OnUpdateEditRedo(wxUpdateUIEvent& event);
    // ---- panes
    void OnToggleSlidesPane(wxCommandEvent& event);
    void OnUpdateSlidesPane(wxUpdateUIEvent& event);
    void OnTogglePropertiesPane(wxCommandEvent& event);
    void OnUpdatePropertiesPane(wxUpdateUIEvent& event);
    void OnToggleResourcesPane(wxCommandEvent& event);
    void OnUpdateResourcesPane(wxUpdateUIEvent& event);
    void OnToggleTimelinePane(wxCommandEvent& event);
    void OnUpdateTimelinePane(wxUpdateUIEvent& event);
    // ---- switches
    void OnToggleCanvasSnapping(wxCommandEvent& event);
    void OnUpdateCanvasSnapping(wxUpdateUIEvent& event);
    void OnToggleTimelineSnapping(wxCommandEvent& event);
    void OnUpdateTimelineSnapping(wxUpdateUIEvent& event);
    // ---- zoom
    void OnZoom(wxCommandEvent& event);
    void OnUpdateZoomLevel(wxUpdateUIEvent& event);
    void OnUpdateZoomIn(wxUpdateUIEvent& event);
    void OnUpdateZoomReset(wxUpdateUIEvent& event);
    void OnUpdateZoomOut(wxUpdateUIEvent& event);
    void OnUpdateZoomSlide(wxUpdateUIEvent& event);
    // ---- arranging
    void OnAlignLeft(wxCommandEvent& event);
    void OnAlignCenter(wxCommandEvent& event);
    void OnAlignRight(wxCommandEvent& event);
    void OnAlignTop(wxCommandEvent& event);
    void OnAlignMiddle(wxCommandEvent& event);
    void OnAlignBottom(wxCommandEvent& event);
    void OnCenterHorizontally(wxCommandEvent& event);
    void OnCenterVertically(wxCommandEvent& event);
    void OnDistributeHorizontally(wxCommandEvent& event);
    void OnDistributeVertically(wxCommandEvent& event);
    void OnMakeSameWidth(wxCommandEvent& event);
    void OnMakeSameHeight(wxCommandEvent& event);
    void OnMakeSameSize(wxCommandEvent& event);
    void OnUpdateArrangeMany(wxUpdateUIEvent& event);
    void OnUpdateArrangeOne(wxUpdateUIEvent& event);
    void OnUpdateDistribute(wxUpdateUIEvent& event);
    void OnUpdateArrangeOrder(wxUpdateUIEvent& event);
    void OnUpdateShowTextMargins(wxUpdateUIEvent& event);
    void OnUpdateMergeIntoBackground(wxUpdateUIEvent& event);
    // ---- navigation rules
    void OnUpdateGoFirst(wxUpdateUIEvent& event);
    void OnUpdateGoPrevious(wxUpdateUIEvent& event);
    void OnUpdateGoNext(wxUpdateUIEvent& event);
    void OnUpdateGoLast(wxUpdateUIEvent& event);
    // ---- forwarding
    void ForwardCommandToCanvas(wxCommandEvent& event);
    void OnTextColorTool(wxCommandEvent& event);
    void ForwardUpdateUIToCanvas(wxUpdateUIEvent& event);
    // Exit and the like: left to the frames.
    void OnPassOn(wxCommandEvent& event);
    void OnUpdatePassOn(wxUpdateUIEvent& event);
    // ---- shared rules
    void OnUpdateNeedsProject(wxUpdateUIEvent& event);
    void OnUpdateNeedsCurrentSlide(wxUpdateUIEvent& event);
    void OnUpdateNeedsSlides(wxUpdateUIEvent& event);
    void OnUpdateAlwaysEnabled(wxUpdateUIEvent& event);
    void OnUpdateEditSlideBackground(wxUpdateUIEvent& event);
    // Edit commands: copy, cut, paste, delete, select all, slide navigation, object order and
    // text margins, object duration, the audio tool (kestrixviewedit.cpp).
    void OnEditCopy(wxCommandEvent& event);
    // Copy and Delete share this rule.
    void OnUpdateEditCopy(wxUpdateUIEvent& event);
    void OnEditCut(wxCommandEvent& event);
    void OnUpdateEditCut(wxUpdateUIEvent& event);
    void OnEditPaste(wxCommandEvent& event);
    void OnUpdateEditPaste(wxUpdateUIEvent& event);
    void OnEditDelete(wxCommandEvent& event);
    void OnEditSelectAll(wxCommandEvent& event);
    void OnUpdateEditSelectAll(wxUpdateUIEvent& event);
    void OnGoFirstSlide(wxCommandEvent& event);
    void OnGoPreviousSlide(wxCommandEvent& event);
    void OnGoNextSlide(wxCommandEvent& event);
    void OnGoLastSlide(wxCommandEvent& event);
    void OnGoToSlide(wxCommandEvent& event);
    // What OK in the Go To Slide dialog does with the number typed (counted from 1).
    void GoToSlideNumber(int number);
    void OnBringToFront(wxCommandEvent& event);
    void OnSendToBack(wxCommandEvent& event);
    void OnBringForward(wxCommandEvent& event);
    void OnSendBackward(wxCommandEvent& event);
    void OnShowTextMargins(wxCommandEvent& event);
    void OnShowToEndOfSlide(wxCommandEvent& event);
    void OnAudioTool(wxCommandEvent& event);
    void OnBatchTransitionEffects(wxCommandEvent& event);
    void OnEditBatchConvertCCToAudio(wxCommandEvent& event);
    void OnIgnoredCommand(wxCommandEvent& event);
    // Keys act on slides while the project window's slide pane has the focus.
    bool IsSlidePaneFocused() const;
    // Slide, project and export commands
    void OnInsertBlankSlide(wxCommandEvent& event);
    void OnInsertSlidesByCapture(wxCommandEvent& event);
    void OnInsertImageSlides(wxCommandEvent& event);
    void OnInsertSlidesFromProject(wxCommandEvent& event);
    void OnProjectProperties(wxCommandEvent& event);
    void OnProjectSettings(wxCommandEvent& event);
    void OnShrinkProject(wxCommandEvent& event);
    void OnExportXliff(wxCommandEvent& event);
    void OnInsertMultipleObjects(wxCommandEvent& event);
    void OnDeleteMultipleObjects(wxCommandEvent& event);
    void OnBatchStyleChange(wxCommandEvent& event);
    void OnSaveSlideAsImage(wxCommandEvent& event);
    void OnEditSlideBackground(wxCommandEvent& event);
    void OnShowOverMultipleSlides(wxCommandEvent& event);
    void OnShowInOneSlide(wxCommandEvent& event);
    void OnViewActiveWindowArea(wxCommandEvent& event);
    void OnUpdateViewActiveWindowArea(wxUpdateUIEvent& event);
    void OnEditActiveWindowArea(wxCommandEvent& event);
    void OnUpdateEditActiveWindowArea(wxUpdateUIEvent& event);
    void OnExportImages(wxCommandEvent& event);
    void OnExportVideo(wxCommandEvent& event);
    void OnExportFlashVideo(wxCommandEvent& event);
    void OnExportHTMLSlideShow(wxCommandEvent& event);
    void OnExportPDF(wxCommandEvent& event);
    void OnExportWord(wxCommandEvent& event);
    void OnExportExcel(wxCommandEvent& event);
    void OnExportPowerPoint(wxCommandEvent& event);
    void OnExportHandbook(wxCommandEvent& event);
    void OnExportHTML5(wxCommandEvent& event);
    void OnExportAJAX(wxCommandEvent& event);
    void OnExportFlash(wxCommandEvent& event);
    void OnScreenshot(wxCommandEvent& event);
    void OnUpdateScreenshot(wxUpdateUIEvent& event);
    // A drop-down event of the tool; a click on the tool itself repeats the last mode.
    void OnScreenshotTool(wxCommandEvent& event);
    void OnImportXLIFF(wxCommandEvent& event);
    void OnInsertPowerPointSlides(wxCommandEvent& event);
    void OnSnapshotFinish(wxCommandEvent& event);
    void OnMergeIntoBackground(wxCommandEvent& event);

    // Insert commands
    void OnInsertTextCaption(wxCommandEvent& event);
    void OnInsertHighlight(wxCommandEvent& event);
    void OnInsertSpotlight(wxCommandEvent& event);
    void OnInsertFeedback(wxCommandEvent& event);
    void OnInsertInteraction(wxCommandEvent& event);
    void OnShapeDropDown(wxCommandEvent& event);
    // The event's int is the shape (0-11).
    void OnInsertShape(wxCommandEvent& event);
    void OnInsertShapeMenu(wxCommandEvent& event);
    // A free place near the visible top-left of the canvas, inside the slide where it fits.
    void PlaceNewObject(CKXControl* object);
    void OnQuestionDropDown(wxCommandEvent& event);
    void OnInsertQuestion(wxCommandEvent& event);
    void OnFeedbackMessageDropDown(wxCommandEvent& event);
    void OnQuestionButtonDropDown(wxCommandEvent& event);
    // The entries (command id, label) the message and button tools offer for the object
    // active on the canvas; empty when they offer nothing.
    using KXMenuEntries = std::vector<std::pair<int, wxString>>;
    static KXMenuEntries FeedbackMessageEntries(CKXControl* active);
    static KXMenuEntries QuestionButtonEntries(CKXControl* active);
    void OnInsertCursorPath(wxCommandEvent& event);
    void OnInsertClosedCaption(wxCommandEvent& event);
    void OnUpdateSnapToNext(wxUpdateUIEvent& event);
    void OnUpdateSnapToPrevious(wxUpdateUIEvent& event);
    void OnUpdateStraightCursorPath(wxUpdateUIEvent& event);
    void OnUpdateCurvedCursorPath(wxUpdateUIEvent& event);
    void OnInsertImage(wxCommandEvent& event);
    void OnInsertAudioFromFile(wxCommandEvent& event);
    void OnInsertNewAudio(wxCommandEvent& event);
    void OnInsertVideo(wxCommandEvent& event);
    void OnInsertZoomNPan(wxCommandEvent& event);
    void OnChangeSlideBackground(wxCommandEvent& event);
    void OnSnapToNext(wxCommandEvent& event);
    void OnSnapToPrevious(wxCommandEvent& event);
    void OnStraightCursorPath(wxCommandEvent& event);
    void OnCurvedCursorPath(wxCommandEvent& event);
    void OnCursorPathShowToEnd(wxCommandEvent& event);
    void OnResetZoomNPan(wxCommandEvent& event);
    // ---- timeline preview and narration recording
    void OnPreviewPlayPause(wxCommandEvent& event);
    void OnPreviewStop(wxCommandEvent& event);
    void OnTogglePreviewLoop(wxCommandEvent& event);
    void OnUpdatePreviewLoop(wxUpdateUIEvent& event);
    void OnRecordNarration(wxCommandEvent& event);
    void OnRecordNarrationOptions(wxCommandEvent& event);
    // 19416 text to attached audio, 19417 text to an audio object, 19418 the speech settings.
    void OnTextToSpeech(wxCommandEvent& event);
    // Speech from the canvas's active object; the event's id picks attached audio or an object.
    void ConvertObjectTextToAudio(wxCommandEvent& event);
    // Speech of the current slide's selected captions as one audio object (19417 from the
    // caption row, where no object is active).
    void ConvertCaptionsTextToAudio();
    void OnTimelineSlideSelected(wxCommandEvent& event);
    // The file the user picks for an insert (empty on Cancel); a file dialog unless replaced.
    using KXInsertFileChooser = std::function<wxString(wxWindow* parent, const wxString& message, const wxString& wildcard)>;
    static void SetInsertFileChooser(KXInsertFileChooser chooser);
    static wxString AskInsertFile(wxWindow* parent, const wxString& message, const wxString& wildcard);
    // The background image picked for a slide whose background is current: false on Cancel,
    // else chosen is the image or null for none. The library's image picker unless replaced.
    using KXBackgroundChooser =
        std::function<bool(wxWindow* parent, CKXProject* project, CKXResourceItemInfo* current, CKXResourceItemInfo*& chosen)>;
    static void SetBackgroundChooser(KXBackgroundChooser chooser);

private:
    bool HasProject() const { return GetProject() != nullptr; }
    // The canvas when it shows a slide.
    CKXSlideCanvas* SlideCanvas() const;
    // Selected items of the canvas's scene; 0 without a canvas.
    int SelectedOnCanvas() const;
    // The scene of the project window's timeline, or null.
    CKXSceneGraph* TimelineGraph() const;
    void TogglePane(const wxString& name);
    void CheckPane(wxUpdateUIEvent& event, const wxString& name);
    static void SetStatus(const wxString& text, int field);
    // Insert commands: the note inserts of the annotation family, and the end every insert
    // shares (armed timeline position, submission, failure message).
    void InsertAnnotation(int id);
    void ApplyArmedStart(CKXControl* object) const;
    bool SubmitInsert(std::unique_ptr<KXCommand> command) const;
    // Inserts into slide, as one step with the resource the handler stored, the object that uses it.
    void InsertMediaObject(std::unique_ptr<CKXControl> object, CKXResourceItemInfo* resource, CKXSlide* slide,
                           const wxString& label, const wxString& failure);
    // Slide, project and export commands: shared steps (kestrixviewslide.cpp,
    // kestrixviewexport.cpp).
    // Runs the export with the main frame's autosave permission cleared.
    template <class Entry>
    void RunExport(Entry&& entry);

    CKXSlideCanvas* m_canvas = nullptr;
    bool m_statusRefreshDue = false;
    bool m_commandsBound = false;

    wxDECLARE_DYNAMIC_CLASS(CKestrixView);
};
