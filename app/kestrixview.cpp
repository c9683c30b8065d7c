#include "app/kestrixview.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/weakref.h>

#include "clipboard/kxclipboard.h"
#include "commands/kxcommand.h"
#include "commands/kxdocobserver.h"
#include "commands/kxslidecmdaction.h"
#include "document/kestrixdoc.h"
#include "app/kxchildframe.h"
#include "app/kxprojectmenus.h"
#include "app/mainframe.h"
#include "app/kxui.h"
#include "widgets/kxttssettingdialog.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/editing/kxrichtextui.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxvaluetext.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "timeline/kxtimelinegraph.h"
#include "timeline/kxtimelinewindow.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKestrixView, wxView);

namespace {

// Hint codes that change the slide selection, or the slides it counts among: deleting every
// slide leaves no selection behind without a selection hint.
enum : int
{
    kHintCurrentSlide = 6,
    kHintSlideSelected = 3021,
    kHintSlideInserted = 4015,
    kHintSlideRemoved = 4016,
    kHintSelectionCleared = 4024,
};

constexpr double kMaxZoom = 4.0;

wxFrame* MainWindow()
{
    return wxTheApp ? wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame) : nullptr;
}

} // namespace

CKestrixView::CKestrixView() = default;

CKestrixView::~CKestrixView() = default;

CKXChildFrame* CKestrixView::GetProjectFrame() const
{
    return wxDynamicCast(GetFrame(), CKXChildFrame);
}

CKestrixDoc* CKestrixView::GetProjectDocument() const
{
    return wxDynamicCast(GetDocument(), CKestrixDoc);
}

CKXProject* CKestrixView::GetProject() const
{
    const CKestrixDoc* doc = GetProjectDocument();
    return doc ? doc->GetProject() : nullptr;
}

CKXSlide* CKestrixView::GetCurrentSlide() const
{
    const CKXProject* project = GetProject();
    return project ? project->GetCurrentSlide() : nullptr;
}

int CKestrixView::ZoomPercent(double zoom)
{
    return static_cast<int>(zoom * 100 + 0.1);
}

void CKestrixView::SetStatus(const wxString& text, int field)
{
    wxFrame* main = MainWindow();
    if (main && main->GetStatusBar() && field < main->GetStatusBar()->GetFieldsCount())
        main->SetStatusText(text, field);
}

// ---- wxView

bool CKestrixView::OnCreate(wxDocument* doc, long)
{
    auto* parent = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxAuiMDIParentFrame);
    if (!parent)
        return false;
    auto* frame = new CKXChildFrame(doc, this, parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_FRAME_STYLE | wxMAXIMIZE, "frame");
    SetFrame(frame);
    frame->Show(true);
    frame->Update();
    return true;
}

bool CKestrixView::OnClose(bool deleteWindow)
{
    // The document may ask "Save changes?" and the user cancel: until the answer the window
    // stays active with its toolbars.
    wxDocument* doc = GetDocument();
    if (doc && !doc->Close())
        return false;
    Activate(false);
    if (deleteWindow) {
        m_canvas = nullptr;
        if (CKXChildFrame* frame = GetProjectFrame()) {
            // The frame goes at the next idle time and this view before it: the two forget
            // each other now, so neither reaches the other once it is gone.
            DisconnectCommands();
            frame->SetView(nullptr);
            SetDocChildFrame(nullptr);
            frame->Destroy();
        }
        SetFrame(nullptr);
    }
    m_canvas = nullptr;
    return true;
}

void CKestrixView::OnActivateView(bool activate, wxView* activeView, wxView*)
{
    if (!activate) {
        SetStatus(_("Ready"), 0);
        SetStatus(wxString(), 1);
        if (auto* main = dynamic_cast<CKXMainFrame*>(MainWindow()))
            main->SetToolbarMode(KXTOOLBARMODE_NONE);
        return;
    }
    if (activeView != this)
        return;
    if (CKXSlideCanvas* canvas = SlideCanvas()) {
        SetStatus(wxString::Format(_("Zoom level:  %d %%"), ZoomPercent(canvas->GetZoom())), 1);
        canvas->OnViewActivated();
    }
}

void CKestrixView::OnDraw(wxDC*) {}

void CKestrixView::OnUpdate(wxView*, wxObject* hint)
{
    const auto* info = dynamic_cast<const CKXUpdateViewInfo*>(hint);
    CKestrixDoc* doc = GetProjectDocument();
    if (!info || !doc)
        return;
    doc->DeliverHint(*info);
    RefreshStatusBar(info);
}

void CKestrixView::RefreshStatusBar(const CKXUpdateViewInfo* hint)
{
    if (!hint)
        return;
    switch (hint->GetCode()) {
    case kHintCurrentSlide:
    case kHintSlideSelected:
    case kHintSlideInserted:
    case kHintSlideRemoved:
    case kHintSelectionCleared:
        m_statusRefreshDue = true;
        return;
    case kxHINT_COMMAND_DONE:
        break;
    default:
        return;
    }
    if (!m_statusRefreshDue)
        return;
    m_statusRefreshDue = false;
    CKXProject* project = GetProject();
    if (!project)
        return;
    wxString text = _("Ready");
    const CKXProject::SlideList& selected = project->GetSelectedSlideList();
    const int count = static_cast<int>(selected.size());
    if (count == 1) {
        text = wxString::Format(_("Slide: %d of %d"), project->GetCurrentSlideIndex() + 1, project->GetSlideCount());
    } else if (count > 1) {
        int total = 0;
        for (const CKXSlide* slide : selected)
            total += slide->ComputeDuration();
        text = wxString::Format(_("%d Slides"), count) + " (" + kxFormatDuration(total, false, false) + ")";
    }
    SetStatus(text, 0);
}

void CKestrixView::OnClosingDocument()
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc)
        return;
    if (CKXSlide* slide = GetCurrentSlide()) {
        // A selection cleared on the way out is no edit: it never enters the history.
        KXCommand command(doc, false, wxString(), nullptr);
        auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION, doc, 0, false);
        action->AddSlideParam(slide, false);
        command.AddAction(std::move(action));
        command.Do();
    }
    // Copies keep pointers into their project: none may outlive it.
    KXClipBoard::Get()->RemoveProjectItems(doc->GetProject());
    CKXUpdateViewInfo closing(kxHINT_CLOSING, nullptr, nullptr, false);
    doc->UpdateAllViews(nullptr, &closing);
}

// ---- helpers of the handlers

CKXSlideCanvas* CKestrixView::SlideCanvas() const
{
    return m_canvas && m_canvas->GetSlide() && GetCurrentSlide() ? m_canvas : nullptr;
}

namespace {

// The project window's switch of each pane of the View menu.
struct PaneSwitch
{
    const char* name;
    void (CKXChildFrame::*show)();
    void (CKXChildFrame::*hide)();
    bool (CKXChildFrame::*shown)();
};

const PaneSwitch kPaneSwitches[] = {
    {"librarypanel", &CKXChildFrame::ShowLibraryPanel, &CKXChildFrame::HideLibraryPanel,
     &CKXChildFrame::IsLibraryPanelShown},
    {"propgridpanel", &CKXChildFrame::ShowPropGridPanel, &CKXChildFrame::HidePropGridPanel,
     &CKXChildFrame::IsPropGridPanelShown},
    {"slidewindow", &CKXChildFrame::ShowSlideWindow, &CKXChildFrame::HideSlideWindow,
     &CKXChildFrame::IsSlideWindowShown},
    {"timelinewindow", &CKXChildFrame::ShowTimeLineWindow, &CKXChildFrame::HideTimeLineWindow,
     &CKXChildFrame::IsTimeLineWindowShown},
};

const PaneSwitch* FindPaneSwitch(const wxString& name)
{
    for (const PaneSwitch& pane : kPaneSwitches)
        if (name == pane.name)
            return &pane;
    return nullptr;
}

} // namespace

void CKestrixView::TogglePane(const wxString& name)
{
    CKXChildFrame* frame = GetProjectFrame();
    const PaneSwitch* pane = FindPaneSwitch(name);
    if (frame && pane)
        (frame->*((frame->*pane->shown)() ? pane->hide : pane->show))();
}

void CKestrixView::CheckPane(wxUpdateUIEvent& event, const wxString& name)
{
    CKXChildFrame* frame = GetProjectFrame();
    const PaneSwitch* pane = FindPaneSwitch(name);
    event.Enable(frame != nullptr);
    event.Check(frame && pane && (frame->*pane->shown)());
}

// ---- document commands

void CKestrixView::OnFileSave(wxCommandEvent&)
{
    // Text typed into a note belongs in the file: its edit is kept first. The document is known
    // again then, as the wait lets the user close it.
    const wxWeakRef<wxDocument> doc(GetDocument());
    const auto save = [doc] {
        if (doc && doc->IsModified())
            doc->Save();
    };
    if (m_canvas)
        m_canvas->AfterTextEdit(save);
    else
        save();
}

void CKestrixView::OnUpdateFileSave(wxUpdateUIEvent& event)
{
    const wxDocument* doc = GetDocument();
    const bool editing = m_canvas && m_canvas->GetActiveTextEditor();
    event.Enable(doc && (doc->IsModified() || editing));
}

void CKestrixView::OnFileSaveAs(wxCommandEvent&)
{
    const wxWeakRef<CKestrixDoc> doc(GetProjectDocument());
    const auto save = [doc] {
        if (doc && doc->GetProject())
            doc->SaveAs();
    };
    if (m_canvas)
        m_canvas->AfterTextEdit(save);
    else
        save();
}

void CKestrixView::OnFileClose(wxCommandEvent&)
{
    if (wxWindow* frame = GetFrame())
        frame->Close(false);
}

void CKestrixView::OnEditUndo(wxCommandEvent&)
{
    wxDocument* doc = GetDocument();
    wxCommandProcessor* history = doc ? doc->GetCommandProcessor() : nullptr;
    if (history && history->CanUndo())
        history->Undo();
}

void CKestrixView::OnUpdateEditUndo(wxUpdateUIEvent& event)
{
    const wxDocument* doc = GetDocument();
    wxCommandProcessor* history = doc ? doc->GetCommandProcessor() : nullptr;
    if (history && history->CanUndo()) {
        event.Enable(true);
        event.SetText(history->GetUndoMenuLabel());
    } else {
        event.Enable(false);
    }
}

void CKestrixView::OnEditRedo(wxCommandEvent&)
{
    wxDocument* doc = GetDocument();
    wxCommandProcessor* history = doc ? doc->GetCommandProcessor() : nullptr;
    if (history && history->CanRedo())
        history->Redo();
}

void CKestrixView::OnUpdateEditRedo(wxUpdateUIEvent& event)
{
    const wxDocument* doc = GetDocument();
    wxCommandProcessor* history = doc ? doc->GetCommandProcessor() : nullptr;
    event.Enable(history && history->CanRedo());
    if (history)
        event.SetText(history->GetRedoMenuLabel());
}

// ---- panes

void CKestrixView::OnToggleSlidesPane(wxCommandEvent&)
{
    TogglePane("slidewindow");
}

void CKestrixView::OnUpdateSlidesPane(wxUpdateUIEvent& event)
{
    CheckPane(event, "slidewindow");
}

void CKestrixView::OnTogglePropertiesPane(wxCommandEvent&)
{
    TogglePane("propgridpanel");
}

void CKestrixView::OnUpdatePropertiesPane(wxUpdateUIEvent& event)
{
    CheckPane(event, "propgridpanel");
}

void CKestrixView::OnToggleResourcesPane(wxCommandEvent&)
{
    TogglePane("librarypanel");
}

void CKestrixView::OnUpdateResourcesPane(wxUpdateUIEvent& event)
{
    CheckPane(event, "librarypanel");
}

void CKestrixView::OnToggleTimelinePane(wxCommandEvent&)
{
    TogglePane("timelinewindow");
}

void CKestrixView::OnUpdateTimelinePane(wxUpdateUIEvent& event)
{
    CheckPane(event, "timelinewindow");
}

// ---- switches

void CKestrixView::OnToggleCanvasSnapping(wxCommandEvent& event)
{
    if (CKXSceneGraph* graph = m_canvas ? m_canvas->GetSceneGraph() : nullptr)
        graph->SetSnapEnabled(event.IsChecked());
}

void CKestrixView::OnUpdateCanvasSnapping(wxUpdateUIEvent& event)
{
    const CKXSceneGraph* graph = m_canvas ? m_canvas->GetSceneGraph() : nullptr;
    event.Enable(graph != nullptr);
    event.Check(graph && graph->IsSnapEnabled());
}

CKXSceneGraph* CKestrixView::TimelineGraph() const
{
    CKXChildFrame* frame = GetProjectFrame();
    auto* timeline = frame ? dynamic_cast<CKXTimeLineWindow*>(frame->GetTimeLineWindow()) : nullptr;
    return timeline ? timeline->GetGraph() : nullptr;
}

void CKestrixView::OnToggleTimelineSnapping(wxCommandEvent& event)
{
    if (CKXSceneGraph* graph = TimelineGraph())
        graph->SetSnapEnabled(event.IsChecked());
}

void CKestrixView::OnUpdateTimelineSnapping(wxUpdateUIEvent& event)
{
    const CKXSceneGraph* graph = TimelineGraph();
    event.Enable(graph != nullptr);
    event.Check(graph && graph->IsSnapEnabled());
}

// ---- zoom

void CKestrixView::OnZoom(wxCommandEvent& event)
{
    // The canvas shows its own read-out of the new zoom.
    if (CKXSlideCanvas* canvas = SlideCanvas())
        canvas->ZoomByCommand(event.GetId());
}

void CKestrixView::OnUpdateZoomLevel(wxUpdateUIEvent& event)
{
    const CKXSlideCanvas* canvas = SlideCanvas();
    event.Enable(canvas != nullptr);
    event.Check(canvas && std::abs(canvas->GetZoomForCommand(event.GetId()) - canvas->GetZoom()) < 0.01);
}

void CKestrixView::OnUpdateZoomIn(wxUpdateUIEvent& event)
{
    const CKXSlideCanvas* canvas = SlideCanvas();
    event.Enable(canvas && canvas->GetZoom() + 0.01 < kMaxZoom);
}

void CKestrixView::OnUpdateZoomReset(wxUpdateUIEvent& event)
{
    const CKXSlideCanvas* canvas = SlideCanvas();
    event.Enable(canvas && ZoomPercent(canvas->GetZoom()) != 100);
}

void CKestrixView::OnUpdateZoomOut(wxUpdateUIEvent& event)
{
    const CKXSlideCanvas* canvas = SlideCanvas();
    event.Enable(canvas && canvas->GetZoom() > 0.11);
}

void CKestrixView::OnUpdateZoomSlide(wxUpdateUIEvent& event)
{
    const CKXSlideCanvas* canvas = SlideCanvas();
    event.Enable(canvas != nullptr);
    if (canvas)
        event.SetText(kxZoomSlideLabel(ZoomPercent(canvas->GetZoom())));
}

// ---- arranging: the canvas's scene graph lines up its selected items, one undoable
// command per operation.

namespace {

void Arrange(CKXSlideCanvas* canvas, void (CKXSlideSceneGraph::*operation)())
{
    if (CKXSlideSceneGraph* graph = canvas ? canvas->GetSlideGraph() : nullptr)
        (graph->*operation)();
}

} // namespace

void CKestrixView::OnAlignLeft(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::AlignLeft);
}

void CKestrixView::OnAlignCenter(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::AlignCenter);
}

void CKestrixView::OnAlignRight(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::AlignRight);
}

void CKestrixView::OnAlignTop(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::AlignTop);
}

void CKestrixView::OnAlignMiddle(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::AlignMiddle);
}

void CKestrixView::OnAlignBottom(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::AlignBottom);
}

void CKestrixView::OnCenterHorizontally(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::CenterHorizontally);
}

void CKestrixView::OnCenterVertically(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::CenterVertically);
}

void CKestrixView::OnDistributeHorizontally(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::DistributeHorizontally);
}

void CKestrixView::OnDistributeVertically(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::DistributeVertically);
}

void CKestrixView::OnMakeSameWidth(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::MakeSameWidth);
}

void CKestrixView::OnMakeSameHeight(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::MakeSameHeight);
}

void CKestrixView::OnMakeSameSize(wxCommandEvent&)
{
    Arrange(m_canvas, &CKXSlideSceneGraph::MakeSameSize);
}

int CKestrixView::SelectedOnCanvas() const
{
    CKXSlideSceneGraph* graph = m_canvas ? m_canvas->GetSlideGraph() : nullptr;
    return graph ? graph->GetSelectedItemCount() : 0;
}

void CKestrixView::OnUpdateArrangeMany(wxUpdateUIEvent& event)
{
    event.Enable(SelectedOnCanvas() > 1);
}

void CKestrixView::OnUpdateArrangeOne(wxUpdateUIEvent& event)
{
    event.Enable(SelectedOnCanvas() >= 1);
}

void CKestrixView::OnUpdateDistribute(wxUpdateUIEvent& event)
{
    event.Enable(SelectedOnCanvas() > 2);
}

void CKestrixView::OnUpdateShowTextMargins(wxUpdateUIEvent& event)
{
    constexpr std::uint32_t kShowTextMargins = 0x40000000;
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!slide) {
        event.Enable(false);
        return;
    }
    KXControlList selected;
    if (CKXSlide* shared = project->GetProjectSlide())
        shared->CollectSelectedControls(selected, 1);
    slide->CollectSelectedControls(selected, 1);
    event.Check(!selected.empty() && (selected.front()->GetFlags() & kShowTextMargins) != 0);
}

void CKestrixView::OnUpdateMergeIntoBackground(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!slide) {
        event.Enable(false);
        return;
    }
    KXControlList selected = slide->GetSelectedTopLevelControls();
    if (const CKXSlide* shared = project->GetProjectSlide()) {
        const KXControlList more = shared->GetSelectedTopLevelControls();
        selected.insert(selected.end(), more.begin(), more.end());
    }
    bool mergeable = false;
    for (const CKXControl* control : selected) {
        switch (control->GetKind()) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 8:
        case 11:
            mergeable = true;
            break;
        default:
            break;
        }
    }
    event.Enable(mergeable);
}

// ---- navigation rules

void CKestrixView::OnUpdateGoFirst(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    if (!project) {
        event.Enable(false);
        return;
    }
    wxCriticalSectionLocker lock(project->GetLock());
    event.Enable(project->GetSlideCount() > 0 && project->GetCurrentSlide() != project->GetFirstSlide());
}

void CKestrixView::OnUpdateGoPrevious(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    const CKXSlide* slide = GetCurrentSlide();
    event.Enable(slide && slide != project->GetFirstSlide());
}

void CKestrixView::OnUpdateGoNext(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    const CKXSlide* slide = GetCurrentSlide();
    event.Enable(slide && slide != project->GetLastSlide());
}

void CKestrixView::OnUpdateGoLast(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    if (!project) {
        event.Enable(false);
        return;
    }
    wxCriticalSectionLocker lock(project->GetLock());
    event.Enable(project->GetSlideCount() > 0 && project->GetCurrentSlide() != project->GetLastSlide());
}

// ---- forwarding

void CKestrixView::ForwardCommandToCanvas(wxCommandEvent& event)
{
    if (m_canvas)
        m_canvas->OnCommand(event);
}

// The tool itself gives the selection the colour last chosen, wherever it was chosen; its
// arrow offers the colours with that one marked.
void CKestrixView::OnTextColorTool(wxCommandEvent& event)
{
    const long colour = kxGetLastTextColour();
    auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
    if (auto* tool = dynamic_cast<wxAuiToolBarEvent*>(&event); tool && tool->IsDropDownClicked()) {
        kxPopupColourPanel(bar, event.GetId(), _("Automatic"), colour, bar);
        return;
    }
    wxCommandEvent choice(wxEVT_CHOICE, event.GetId());
    choice.SetEventObject(event.GetEventObject());
    choice.SetExtraLong(colour);
    ForwardCommandToCanvas(choice);
}

void CKestrixView::ForwardUpdateUIToCanvas(wxUpdateUIEvent& event)
{
    if (m_canvas)
        m_canvas->OnUpdateUI(event);
}

void CKestrixView::OnPassOn(wxCommandEvent& event)
{
    event.Skip();
}

void CKestrixView::OnUpdatePassOn(wxUpdateUIEvent& event)
{
    event.Skip();
}

// ---- shared rules

void CKestrixView::OnUpdateNeedsProject(wxUpdateUIEvent& event)
{
    event.Enable(HasProject());
}

void CKestrixView::OnUpdateNeedsCurrentSlide(wxUpdateUIEvent& event)
{
    event.Enable(GetCurrentSlide() != nullptr);
}

void CKestrixView::OnUpdateNeedsSlides(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    if (!project) {
        event.Enable(false);
        return;
    }
    wxCriticalSectionLocker lock(project->GetLock());
    event.Enable(project->GetSlideCount() > 0);
}

void CKestrixView::OnUpdateAlwaysEnabled(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

void CKestrixView::OnUpdateEditSlideBackground(wxUpdateUIEvent& event)
{
    event.Enable(GetCurrentSlide() != nullptr);
}

void CKestrixView::OnPreviewPlayPause(wxCommandEvent&)
{
    if (CKestrixDoc* doc = GetProjectDocument())
        doc->TogglePreview();
}

void CKestrixView::OnPreviewStop(wxCommandEvent&)
{
    if (CKestrixDoc* doc = GetProjectDocument())
        doc->StopPreview();
}

void CKestrixView::OnTogglePreviewLoop(wxCommandEvent&)
{
    if (CKestrixDoc* doc = GetProjectDocument())
        doc->SetLoopPreview(!doc->IsLoopPreview());
}

void CKestrixView::OnRecordNarration(wxCommandEvent&)
{
    if (CKestrixDoc* doc = GetProjectDocument())
        doc->StartNarrationRecording();
}

void CKestrixView::OnRecordNarrationOptions(wxCommandEvent&)
{
    if (CKestrixDoc* doc = GetProjectDocument())
        doc->ShowRecordingOptions();
}

namespace {

// The speech settings asked before a conversion while the author has not turned them off,
// previewing what will be spoken; false when the author cancels.
bool AskSpeechSettings(wxWindow* parent, const wxString& html)
{
    KXConfig* config = KXConfig::Get();
    CKXConfigsTableMan* store = config ? config->GetConfigTable() : nullptr;
    if (!store || !store->GetBool("tts.control.show_dialog", true))
        return true;
    CKXTTSSettingDialog dialog(parent, -1, _("Text To Speech"), wxDefaultPosition, wxSize(357, 176),
                               wxDEFAULT_DIALOG_STYLE);
    dialog.SetShowDialog(true);
    dialog.SetPreviewText(html, true);
    dialog.SetOKLabel(_("Generate"));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    store->SetBool("tts.control.show_dialog", dialog.GetShowDialog());
    return true;
}

KXTTSSettings StoredSpeechSettings()
{
    KXTTSSettings settings;
    kxLoadTTSSettings(settings);
    settings.target = &KXTextToSpeech::Instance();
    return settings;
}

} // namespace

void CKestrixView::OnTextToSpeech(wxCommandEvent& event)
{
    if (event.GetId() == 19418) {
        CKXTTSSettingDialog dialog(GetProjectFrame(), -1, _("Text To Speech"), wxDefaultPosition, wxSize(357, 176),
                                   wxDEFAULT_DIALOG_STYLE);
        dialog.ShowModal();
        return;
    }
    if (m_canvas && m_canvas->GetActiveObject())
        ConvertObjectTextToAudio(event);
    else if (event.GetId() == 19417)
        ConvertCaptionsTextToAudio();
}

void CKestrixView::ConvertObjectTextToAudio(wxCommandEvent& event)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXControl* object = m_canvas ? m_canvas->GetActiveObject() : nullptr;
    if (!doc || !doc->GetProject() || !GetCurrentSlide() || !object)
        return;
    const bool attached = event.GetId() == 19416;
    const wxString text = kxHTMLToSpeechText(object->GetHtmlText());
    // Asked before the settings dialog, which would otherwise lead nowhere (an audio object
    // made by the last run is active right after it and has no words).
    if (!CKestrixDoc::CanConvertObjectTextToAudio(object, attached, text))
        return;
    if (!AskSpeechSettings(GetProjectFrame(), object->GetHtmlText()))
        return;
    doc->ConvertObjectTextToAudio(object, attached, StoredSpeechSettings(), text);
}

void CKestrixView::ConvertCaptionsTextToAudio()
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXSlide* slide = GetCurrentSlide();
    const CKXClosedCaption* captions = slide ? slide->GetClosedCaption() : nullptr;
    if (!doc || !doc->GetProject() || !captions || !captions->IsSelected())
        return;
    wxString words;
    for (const auto& node : captions->GetNodes())
        if (!kxHTMLToSpeechText(node->text).Strip(wxString::both).empty())
            words << (words.empty() ? "" : " ") << node->text;
    if (words.empty() || !AskSpeechSettings(GetProjectFrame(), words))
        return;
    // The nodes take the lengths of their speech, as the caption editor's audio gives them.
    doc->ConvertCaptionsToAudio({slide}, true, StoredSpeechSettings());
}

void CKestrixView::OnUpdatePreviewLoop(wxUpdateUIEvent& event)
{
    CKestrixDoc* doc = GetProjectDocument();
    event.Enable(doc != nullptr);
    event.Check(doc && doc->IsLoopPreview());
}
