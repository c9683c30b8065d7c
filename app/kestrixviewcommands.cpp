// The command table of the project view: which command id and event kind reach which
// handler. ConnectCommands and DisconnectCommands walk the same rows, so the pair leaves no
// binding behind whatever the number of times the canvas's text editor takes the table over.
#include <iterator>

#include "app/kestrixview.h"
#include "widgets/kxcommandtable.h"

namespace {

using V = CKestrixView;
using Binding = KXCommandBinding<CKestrixView>;
using CommandHandler = Binding::CommandHandler;
// A plain function pointer is enough here because the name stands for a single function, which
// auto can deduce. A call through such a pointer gets no default arguments, so each row has to
// spell out first id, last id, kind letter and handler, even for one id, as in 17069, 17069.
constexpr auto Cmd = &Binding::Cmd;
constexpr auto M = &Binding::M;
// U is called with two argument lists, a range or a single id, and auto cannot choose from an
// overloaded name. Two small forwarding functions therefore take the place of the pointer used for
// Cmd and M, and the argument count in a row picks the right one.
constexpr Binding U(int first, int last, Binding::UpdateHandler handler)
{
    return Binding::U(first, last, handler);
}
// The single-id form for a command with a rule of its own. In the zoom rows 16036 to 16045 share
// one rule through the range form, while 16046, 16047 and 16048 each name a different one through
// this form.
constexpr Binding U(int id, Binding::UpdateHandler handler)
{
    return Binding::U(id, handler);
}

// Rows with this handler still bind a method of the view, not of the canvas. The table thus holds
// no canvas pointer, and SetCanvas can change the canvas without touching the bindings. The
// explicit CommandHandler type keeps the constant usable wherever a row expects a command handler,
// but not for update rows, which need ForwardUpdateUIToCanvas.
constexpr CommandHandler ToCanvas = &V::ForwardCommandToCanvas;

// Rows hold ids and member pointers but no view, so one constant table serves any number of views.
// Ranges include both ends: 16053 to 16057 puts one update rule over five separate commands.
// Before giving out a new id, check the wide ranges, since 16066 to 17065 and 17212 to 18211 each
// claim 1000 ids. An id may return under another kind letter, as 18236 does with 'M', 'X' and 'E',
// but the M rows and the 'M' ranges of Cmd overlap nowhere. Keep it so, or two handlers compete
// for one command. Enabling is separate: a command row brings no update rule with it.
const Binding kBindings[] = {
    M(5001, &V::OnFileClose), U(5001, &V::OnUpdateNeedsProject),
    M(5003, &V::OnFileSave), U(5003, &V::OnUpdateFileSave),
    M(5004, &V::OnFileSaveAs), U(5004, &V::OnUpdateNeedsProject),
    M(15999, &V::OnProjectProperties), U(15999, &V::OnUpdateNeedsProject),
    M(16005, &V::OnPassOn),
    M(16006, &V::OnEditUndo), U(16006, &V::OnUpdateEditUndo),
    M(16007, &V::OnEditRedo), U(16007, &V::OnUpdateEditRedo),
    M(16008, &V::OnEditCopy), U(16008, &V::OnUpdateEditCopy),
    M(16009, &V::OnEditCut), U(16009, &V::OnUpdateEditCut),
    M(16010, &V::OnEditPaste), U(16010, &V::OnUpdateEditPaste),
    M(16011, &V::OnEditDelete), U(16011, &V::OnUpdateEditCopy),
    M(16012, &V::OnDeleteMultipleObjects), U(16012, &V::OnUpdateNeedsSlides),
    Cmd(16013, 16015, 'M', ToCanvas),
    M(16016, &V::OnEditSelectAll), U(16016, &V::OnUpdateEditSelectAll),
    M(16017, &V::OnChangeSlideBackground), U(16017, &V::OnUpdateNeedsCurrentSlide),
    M(16019, &V::OnMergeIntoBackground), U(16019, &V::OnUpdateMergeIntoBackground),
    M(16020, ToCanvas),
    M(16021, &V::OnSaveSlideAsImage), U(16021, &V::OnUpdateNeedsCurrentSlide),
    M(16022, &V::OnShowToEndOfSlide), M(16023, &V::OnBatchStyleChange), U(16022, 16023, &V::OnUpdateAlwaysEnabled),
    M(16026, &V::OnToggleSlidesPane), U(16026, &V::OnUpdateSlidesPane),
    M(16027, &V::OnTogglePropertiesPane), U(16027, &V::OnUpdatePropertiesPane),
    M(16028, &V::OnToggleResourcesPane), U(16028, &V::OnUpdateResourcesPane),
    M(16029, &V::OnToggleTimelinePane), U(16029, &V::OnUpdateTimelinePane),
    M(16030, &V::OnGoFirstSlide), U(16030, &V::OnUpdateGoFirst),
    M(16031, &V::OnGoPreviousSlide), U(16031, &V::OnUpdateGoPrevious),
    M(16032, &V::OnGoNextSlide), U(16032, &V::OnUpdateGoNext),
    M(16033, &V::OnGoLastSlide), U(16033, &V::OnUpdateGoLast),
    M(16034, &V::OnGoToSlide), U(16034, &V::OnUpdateNeedsSlides),
    Cmd(16036, 16048, 'M', &V::OnZoom), U(16036, 16045, &V::OnUpdateZoomLevel),
    U(16046, &V::OnUpdateZoomReset), U(16047, &V::OnUpdateZoomIn), U(16048, &V::OnUpdateZoomOut),
    U(16050, &V::OnUpdateZoomSlide),
    M(16053, &V::OnInsertBlankSlide), M(16054, &V::OnInsertSlidesByCapture), M(16055, &V::OnInsertImageSlides),
    M(16056, &V::OnInsertSlidesFromProject), M(16057, &V::OnInsertPowerPointSlides),
    U(16053, 16057, &V::OnUpdateNeedsProject),
    Cmd(16058, 16061, 'M', &V::OnInsertInteraction), M(16062, &V::OnInsertCursorPath),
    M(16063, &V::OnInsertZoomNPan), M(16064, &V::OnInsertClosedCaption),
    U(16058, 16064, &V::OnUpdateNeedsCurrentSlide),
    Cmd(16065, 16065, 'D', &V::OnShapeDropDown), Cmd(16065, 16065, 'C', &V::OnInsertShape),
    U(16065, &V::OnUpdateNeedsCurrentSlide),
    Cmd(16066, 17065, 'M', &V::OnInsertShapeMenu),
    M(17066, &V::OnInsertTextCaption), M(17067, &V::OnInsertHighlight), M(17068, &V::OnInsertImage),
    U(17066, 17068, &V::OnUpdateNeedsCurrentSlide),
    Cmd(17069, 17069, 'D', &V::OnAudioTool), U(17069, &V::OnUpdateNeedsCurrentSlide),
    M(17070, &V::OnInsertVideo), U(17070, &V::OnUpdateNeedsCurrentSlide),
    Cmd(17071, 17071, 'D', &V::OnScreenshotTool), U(17071, &V::OnUpdateNeedsProject),
    M(17072, &V::OnInsertMultipleObjects), U(17072, &V::OnUpdateNeedsSlides),
    M(17073, &V::OnExportHTMLSlideShow), M(17074, &V::OnExportPDF), M(17075, &V::OnExportExcel),
    M(17076, &V::OnExportWord), M(17077, &V::OnExportPowerPoint), M(17078, &V::OnExportVideo),
    M(17079, &V::OnExportFlashVideo), M(17080, &V::OnExportHTML5), M(17081, &V::OnExportAJAX),
    M(17082, &V::OnExportFlash), M(17083, &V::OnExportImages), U(17073, 17083, &V::OnUpdateAlwaysEnabled),
    M(17095, &V::OnBringToFront), M(17096, &V::OnSendToBack), M(17097, &V::OnSendBackward),
    M(17098, &V::OnBringForward), U(17095, 17098, &V::OnUpdateArrangeOrder),
    M(17099, &V::OnShowTextMargins), U(17099, &V::OnUpdateShowTextMargins),
    Cmd(17140, 17140, 'B', &V::OnSnapshotFinish),
    Cmd(17141, 17141, 'D', &V::OnQuestionDropDown), U(17141, &V::OnUpdateNeedsCurrentSlide),
    Cmd(17142, 17151, 'M', &V::OnInsertQuestion), U(17142, 17151, &V::OnUpdateNeedsCurrentSlide),
    M(17152, ToCanvas), U(17152, &V::ForwardUpdateUIToCanvas),
    Cmd(17153, 17164, 'M', ToCanvas),
    M(17165, &V::OnAlignLeft), M(17166, &V::OnAlignCenter), M(17167, &V::OnAlignRight),
    M(17168, &V::OnAlignTop), M(17169, &V::OnAlignMiddle), M(17170, &V::OnAlignBottom),
    M(17171, &V::OnCenterHorizontally), M(17172, &V::OnCenterVertically), M(17173, &V::OnDistributeHorizontally),
    M(17174, &V::OnDistributeVertically), M(17175, &V::OnMakeSameWidth), M(17176, &V::OnMakeSameHeight),
    M(17177, &V::OnMakeSameSize),
    U(17165, 17170, &V::OnUpdateArrangeMany),
    U(17171, 17172, &V::OnUpdateArrangeOne), U(17173, 17174, &V::OnUpdateDistribute),
    U(17175, 17177, &V::OnUpdateArrangeMany),
    M(17207, &V::OnEditSlideBackground), U(17207, &V::OnUpdateEditSlideBackground),
    M(17208, ToCanvas), U(17208, &V::ForwardUpdateUIToCanvas),
    Cmd(17212, 18211, 'M', ToCanvas),
    M(18213, ToCanvas),
    M(18214, &V::OnShowOverMultipleSlides), M(18215, &V::OnShowInOneSlide),
    M(18216, &V::OnIgnoredCommand), U(18216, &V::OnUpdateAlwaysEnabled),
    M(18217, &V::OnSnapToPrevious), U(18217, &V::OnUpdateSnapToPrevious),
    M(18218, &V::OnSnapToNext), U(18218, &V::OnUpdateSnapToNext),
    M(18219, &V::OnCursorPathShowToEnd),
    M(18220, &V::OnProjectSettings), U(18220, &V::OnUpdateNeedsProject),
    Cmd(18221, 18250, 'M', ToCanvas), U(18221, 18250, &V::ForwardUpdateUIToCanvas),
    Cmd(18236, 18237, 'X', ToCanvas), Cmd(18236, 18237, 'E', ToCanvas),
    Cmd(18238, 18238, 'C', ToCanvas), Cmd(18238, 18238, 'D', &V::OnTextColorTool),
    Cmd(19250, 19253, 'M', ToCanvas),
    Cmd(19355, 19355, 'D', &V::OnFeedbackMessageDropDown), U(19355, &V::ForwardUpdateUIToCanvas),
    Cmd(19356, 19356, 'D', &V::OnQuestionButtonDropDown),
    M(19357, &V::OnResetZoomNPan), U(19357, &V::OnUpdatePassOn),
    M(19358, &V::OnTimelineSlideSelected),
    M(19359, &V::OnStraightCursorPath), U(19359, &V::OnUpdateStraightCursorPath),
    M(19360, &V::OnCurvedCursorPath), U(19360, &V::OnUpdateCurvedCursorPath),
    M(19361, ToCanvas), U(19361, &V::ForwardUpdateUIToCanvas),
    M(19362, &V::OnPreviewPlayPause), M(19363, &V::OnPreviewStop),
    M(19364, &V::OnTogglePreviewLoop), U(19364, &V::OnUpdatePreviewLoop),
    M(19366, &V::OnInsertSpotlight), U(19366, &V::OnUpdateNeedsCurrentSlide),
    M(19369, &V::OnInsertFeedback), U(19369, &V::OnUpdateNeedsCurrentSlide),
    M(19370, ToCanvas),
    Cmd(19416, 19418, 'M', &V::OnTextToSpeech),
    M(19421, &V::OnEditBatchConvertCCToAudio), U(19421, &V::OnUpdateAlwaysEnabled),
    M(19422, &V::OnBatchTransitionEffects), U(19422, &V::OnUpdateNeedsSlides),
    M(19423, &V::OnShrinkProject), U(19423, &V::OnUpdateNeedsProject),
    M(19424, &V::OnToggleCanvasSnapping), U(19424, &V::OnUpdateCanvasSnapping),
    M(19425, &V::OnToggleTimelineSnapping), U(19425, &V::OnUpdateTimelineSnapping),
    M(19437, &V::OnRecordNarration), M(19438, &V::OnRecordNarrationOptions),
    M(19441, &V::OnInsertAudioFromFile), M(19442, &V::OnInsertNewAudio), U(19441, 19442, &V::OnUpdateNeedsCurrentSlide),
    Cmd(19446, 19455, 'M', &V::OnScreenshot), U(19446, 19455, &V::OnUpdateScreenshot),
    Cmd(19456, 19457, 'M', ToCanvas),
    M(19458, &V::OnImportXLIFF), M(19459, &V::OnExportXliff), U(19458, 19459, &V::OnUpdateNeedsProject),
    M(19467, &V::OnExportHandbook), U(19467, &V::OnUpdateAlwaysEnabled),
    M(19468, &V::OnViewActiveWindowArea), U(19468, &V::OnUpdateViewActiveWindowArea),
    M(19469, &V::OnEditActiveWindowArea), U(19469, &V::OnUpdateEditActiveWindowArea),
    Cmd(19470, 19475, 'M', ToCanvas),
};

} // namespace

// Calls are not counted; the flag knows only bound and unbound. After Connect, Connect, Disconnect
// the table is unbound: the first call binds, the second returns early, the third unbinds. Code
// that nests such pairs must expect the innermost Disconnect to end the binding for the outer
// caller too.
void CKestrixView::ConnectCommands()
{
    // Without this check a repeated call would walk the table again and bind the rows a second
    // time, while DisconnectCommands makes just one unbinding pass.
    if (m_commandsBound)
        return;
    // The view passes itself as the target, so the bindings belong to this object and other views
    // keep their own state. The last argument chooses the direction: true binds, false unbinds.
    kxApplyCommandTable(this, kBindings, true);
    // Set after the walk, so AreCommandsConnected still answers false while the rows are being
    // bound.
    m_commandsBound = true;
}

// The flag is a plain bool without a lock, so this pair relies on the GUI-thread rule of the
// class.
void CKestrixView::DisconnectCommands()
{
    // The flag starts as false, so a call before the first ConnectCommands ends here and does not
    // try to remove rows that were never bound.
    if (!m_commandsBound)
        return;
    // Unbinding has to name the same target, ids and handlers as binding did. Using the same
    // constant array ensures that, so a row added to the table needs no second entry here.
    kxApplyCommandTable(this, kBindings, false);
    // Clearing the flag lets the next ConnectCommands bind the table again; if it stayed true,
    // that call would return early and the view would stop answering these commands.
    m_commandsBound = false;
}
