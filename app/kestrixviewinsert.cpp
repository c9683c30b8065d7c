// The project view's insert commands: annotations, shapes, interactions with their feedback
// messages, questions, cursor paths, closed captions, images, audio, video, zoom-n-pan areas
// and slide backgrounds, and the small cursor path, zoom-n-pan and timeline commands. Each
// edit is one undoable command submitted to the document's history.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "commands/kxcommand.h"
#include "common/kxproduct.h"
#include "commands/kxcontrolcmdaction.h"
#include "commands/kxcursorcmdaction.h"
#include "commands/kxinsertplacement.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "app/kestrixview.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "app/kxchildframe.h"
#include "widgets/kxbusyinfo.h"
#include "widgets/kxdialogfit.h"
#include "widgets/kxshapepopupmenu.h"
#include "canvas/scene/kxslidecanvas.h"
#include "editors/library/kxselectlibimagedialog.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "media/kxmediareader.h"
#include "media/kxmediasettings.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "model/tracks/kxzoomarea.h"

namespace {

// Returned by reference, so SetInsertFileChooser assigns the very object that InsertAskFile tests
// and calls. The chooser is a function-local static: it is built on first use and one instance
// serves every project view in the process.
CKestrixView::KXInsertFileChooser& InsertFileChooser()
{
    static CKestrixView::KXInsertFileChooser chooser;
    return chooser;
}

// Works like InsertFileChooser, for the background picker: SetBackgroundChooser fills it and
// OnChangeSlideBackground asks it before falling back to InsertPickBackground.
CKestrixView::KXBackgroundChooser& InsertBackgroundChooser()
{
    static CKestrixView::KXBackgroundChooser chooser;
    return chooser;
}

// Gives the chosen path, or an empty string when the user cancels, so the callers treat an empty
// path as "do nothing" and show no message. A chooser that has been set replaces the dialog
// entirely and gets the same parent, message and wildcard.
wxString InsertAskFile(wxWindow* parent, const wxString& message, const wxString& wildcard)
{
    if (InsertFileChooser())
        return InsertFileChooser()(parent, message, wildcard);
    wxFileDialog dialog(parent, message, wxString(), wxString(), wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

// The library's image picker on the slide's background: the library's backgrounds when the
// current one is among them, else the project's images, from which the user may switch.
bool InsertPickBackground(wxWindow* parent, CKestrixDoc* doc, CKXResourceItemInfo* current,
                          CKXResourceItemInfo*& chosen)
{
    // Ids 1 to 1999 count as library backgrounds. A current image with id 1999 therefore passes 1
    // as the last argument below, one with id 2000 passes 2, and a slide with no background image
    // also passes 2.
    const bool libraryBackground = current && current->GetId() >= 1 && current->GetId() <= 1999;
    return kxPickLibraryImage(parent, doc, _("Change Slide Background"), current, 0, false, chosen,
                              libraryBackground ? 1 : 2);
}

// Angle and radius are compared after rounding to thousandths, so small floating-point noise does
// not turn a straight stop into a curved one: an angle of 0.0004 rounds to 0 and still counts as
// straight, 0.0006 rounds to 1 and does not. Both values must match, so a stop with angle 0 and
// radius 0.6 is not straight.
bool InsertIsStraight(const CKXCursor& stop)
{
    return std::lround(stop.GetCurveAngle() * 1000) == 0 && std::lround(stop.GetCurveRadius() * 1000) == 500;
}

// The tool's menu, pressed while it shows, under the tool's rectangle.
void InsertPopUnderTool(wxAuiToolBar* bar, int toolId, wxMenu& menu, wxWindow* over)
{
    if (!bar || !over)
        return;
    // PopupMenu returns once the menu is dismissed, so the sticky state set here lasts while the
    // menu shows and is cleared afterwards. For the same reason the callers can keep the menu on
    // their stack. The choice is sent as a command event through the window given as over, which
    // decides where its handler is looked up.
    bar->SetToolSticky(toolId, true);
    const wxRect rect = bar->GetToolRect(toolId);
    // GetBottomLeft is still inside the rectangle: for a tool at y 2 with height 24 it gives 25,
    // and the added 1 makes 26, the first row below the tool. The point goes through screen
    // coordinates because the toolbar and the window that pops the menu have different origins.
    const wxPoint screen = bar->ClientToScreen(rect.GetBottomLeft() + wxPoint(0, 1));
    over->PopupMenu(&menu, over->ScreenToClient(screen));
    bar->SetToolSticky(toolId, false);
}

// Builds the action that gives one stop a new curve. The parameters are positional: stop, slide,
// angle, radius. The radius is 0.5 for both callers, so an angle of 0.0 yields the pair that
// InsertIsStraight recognises as straight.
std::unique_ptr<KXCommandAction> InsertCurveAction(CKXCursor* stop, CKXSlide* slide, double angle)
{
    auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_CURVE, false);
    action->AddCursorParam(stop, false);
    action->AddSlideParam(slide, false);
    action->AddParam().InitDouble(angle);
    action->AddParam().InitDouble(0.5);
    return action;
}

// Builds the action that moves one stop of the slide's path. The order of the parameters is its
// contract: stop, slide, then x before y.
std::unique_ptr<KXCommandAction> InsertMoveStopAction(CKXCursor* stop, CKXSlide* slide, const wxPoint& to)
{
    auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_POSITION, false);
    action->AddCursorParam(stop, false);
    action->AddSlideParam(slide, false);
    action->AddLongParam(to.x);
    action->AddLongParam(to.y);
    return action;
}

// Stores a media file as the item's data behind a busy notice; on failure the item is deleted
// and the user told.
bool InsertStoreMedia(CKXProject* project, CKXResourceItemInfo* item, const wxString& path, const wxString& busyText,
                      const wxString& failure, wxWindow* parent)
{
    bool stored = false;
    {
        // The inner block ends the busy notice before the failure message below can open;
        // otherwise the notice would still be up behind a message box that waits for the user.
        KXBusyInfo busy(busyText, parent);
        stored = project->GetResourcesTable()->AddItem(item, path, false);
    }
    if (!stored) {
        // After a false result the item no longer exists, so a caller must return without touching
        // it. A new item that fails to be stored has no other owner here.
        delete item;
        kxGetDocumentUI().Message(failure, "Pellora", wxOK | wxCENTRE, parent);
    }
    return stored;
}

// The slide's end stop moved onto the joining stop of the nearest slide with a path in one
// direction: its last stop onto the next path's first, or its first onto the previous
// path's last. Null when the end stop is not selected or no such path exists.
std::unique_ptr<KXCommand> InsertSnapCommand(CKestrixDoc* doc, CKXProject* project, CKXSlide* slide, bool forward)
{
    CKXCursorPath* path = slide ? slide->GetCursorPath() : nullptr;
    CKXCursor* own = path ? (forward ? path->GetLastCursor() : path->GetFirstCursor()) : nullptr;
    if (!doc || !project || !own || !own->IsSelected())
        return nullptr;
    // Walks away from the slide one index at a time and passes over slides without a path. With
    // paths on slides 2 and 5, snapping forward from slide 2 looks at 3 and 4, finds nothing, and
    // takes the first stop of slide 5. Snapping backward from 5 ends at the last stop of slide 2.
    const int step = forward ? 1 : -1;
    const CKXCursor* target = nullptr;
    for (int i = project->GetSlideIndex(slide) + step; i >= 0 && i < project->GetSlideCount() && !target; i += step) {
        const CKXCursorPath* other = project->GetSlide(i)->GetCursorPath();
        target = other ? (forward ? other->GetFirstCursor() : other->GetLastCursor()) : nullptr;
    }
    if (!target)
        return nullptr;
    auto command = std::make_unique<KXCommand>(doc, true, _("Snap"), nullptr);
    // The stop on the current slide is the one that moves; the neighbour's path is read for its
    // position and left as it is.
    command->AddAction(InsertMoveStopAction(own, slide, target->GetPosition()));
    return command;
}

// The selected stops of the current slide's path other than its last stop, and whether the
// path has a selected stop at all.
bool InsertSelectedStops(const CKXCursorPath* path, KXCursorList& notLast)
{
    if (!path)
        return false;
    // The result and the list answer different questions. For a path with stops A, B and C,
    // selecting C alone returns true with an empty list, while selecting A and C returns true with
    // A in the list. A null path returns false and leaves the list as it came.
    KXCursorList selected;
    path->GetSelectedCursors(selected);
    for (CKXCursor* stop : selected)
        if (stop != path->GetLastCursor())
            notLast.push_back(stop);
    return !selected.empty();
}

} // namespace

// Makes the file-local InsertAskFile reachable for code outside this file, so that such callers
// follow the same chooser and the same rule that an empty string means cancelled.
wxString CKestrixView::AskInsertFile(wxWindow* parent, const wxString& message, const wxString& wildcard)
{
    return InsertAskFile(parent, message, wildcard);
}

// Takes effect for every view at once, since the chooser is shared. Setting an empty chooser
// brings the wxFileDialog back.
void CKestrixView::SetInsertFileChooser(KXInsertFileChooser chooser)
{
    InsertFileChooser() = std::move(chooser);
}

// Shared by all views like the file chooser; an empty chooser brings back the library's picker.
void CKestrixView::SetBackgroundChooser(KXBackgroundChooser chooser)
{
    InsertBackgroundChooser() = std::move(chooser);
}

// ---- shared parts

void CKestrixView::PlaceNewObject(CKXControl* object)
{
    // Callers must give the object its size first, because the clamping below uses its width and
    // height. When there is no canvas, document, project or current slide the object simply stays
    // where it is.
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!object || !m_canvas || !GetProjectDocument() || !project || !slide)
        return;
    const wxRect rect = object->GetRect();
    // The starting point is 10 pixels inside the visible part of the canvas, converted to slide
    // coordinates, so that a new object appears where the user is looking even when the canvas is
    // scrolled or zoomed.
    wxPoint at = m_canvas->ViewToScene(wxPoint(10, 10));
    const int width = project->GetWidth();
    const int height = project->GetHeight();
    // The far edge wins: an object larger than the slide ends at the slide's edge and starts
    // left of or above the slide.
    at.x = std::min(std::max(at.x, 10), width - rect.width);
    // For example, on a slide 600 high a view scrolled to y 700 gives an object 80 high the
    // position min(700, 520) = 520. An object 700 high gets 600 - 700 = -100.
    at.y = std::min(std::max(at.y, 10), height - rect.height);
    bool taken = true;
    // Cascades new objects instead of stacking them. With objects at (10,10) and (20,20), a start
    // at (10,10) moves to (20,20) and then to (30,30). Each step restarts the scan, as an object
    // already passed in the list may sit at the new point. A corner exactly 10 away on either axis
    // counts as free. The loop ends because every step adds 10 and the slide's size bounds it.
    while (taken && at.x < width && at.y < height) {
        taken = false;
        for (const CKXControl* other : slide->GetControls()) {
            const wxPoint corner = other->GetRect().GetTopLeft();
            if (std::abs(corner.x - at.x) < 10 && std::abs(corner.y - at.y) < 10) {
                at += wxPoint(10, 10);
                taken = true;
                break;
            }
        }
    }
    // Moved, not given a new rectangle: a composite's parts go with it.
    object->MoveTo(at);
}

// Gives a new object the timeline's marked time as its start. It must run before the object is
// released into a command, since the callers hold no pointer they own after that.
void CKestrixView::ApplyArmedStart(CKXControl* object) const
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !object)
        return;
    // Recording is stopped before the marks are read, so the position used is the one left after
    // the stop. This happens whatever the state turns out to be; in a state other than 1 the
    // object keeps the start time it already has.
    doc->StopNarrationRecording();
    const KXTimelineMarks marks = doc->GetTimelineMarks();
    if (marks.state == 1)
        object->SetStartTime(static_cast<int>(marks.position));
}

// Consumes the command in every case, so after a false result the caller has nothing left to retry
// or free and can do no more than tell the user. False covers a missing document, a null command
// and a command the document refused; the keyboard focus moves only on success.
bool CKestrixView::SubmitInsert(std::unique_ptr<KXCommand> command) const
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !command || !doc->SubmitCommand(std::move(command)))
        return false;
    // What was inserted is selected there: the keys that move, edit or delete it go to the
    // canvas, wherever the menu or toolbar left the keyboard.
    if (m_canvas)
        m_canvas->SetFocus();
    return true;
}

// ---- annotations and shapes

void CKestrixView::InsertAnnotation(int id)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    std::unique_ptr<CKXControl> object;
    wxString label;
    wxString failure;
    switch (id) {
    case 17066:
        object = std::make_unique<CKXNote>(kxNOTE_TEXT_CAPTION, project);
        label = _("Insert Text Caption");
        failure = _("Could not insert text caption");
        break;
    case 17067:
        object = std::make_unique<CKXNote>(kxNOTE_HIGHLIGHT, project);
        label = _("Insert Highlight");
        failure = _("Could not insert highlight");
        break;
    case 19366:
        object = std::make_unique<CKXNote>(kxNOTE_SPOTLIGHT, project);
        label = _("Insert Spotlight");
        failure = _("Could not insert spotlight");
        break;
    case 19369:
        object = std::make_unique<CKXControlFeedback>(project);
        label = _("Insert Feedback");
        failure = _("Could not insert feedback object");
        break;
    // An unknown id leaves before an object is placed or a command built, so the code below can
    // rely on object, label and failure all being set.
    default:
        return;
    }
    // Placing and timing are done while the object is still owned here. They change it directly,
    // not through actions, so the inserted object arrives with its final position and start time
    // and undo has a single insertion to take back.
    PlaceNewObject(object.get());
    ApplyArmedStart(object.get());
    auto command = std::make_unique<KXCommand>(doc, true, label, nullptr);
    // release() hands the raw pointer over to the command. From here on the unique_ptr is empty,
    // and the failure branch below must not use the object.
    command->AddInsertControlAction(object.release(), slide, nullptr);
    if (!SubmitInsert(std::move(command)))
        kxGetDocumentUI().Message(failure, wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
}

// Passes a fixed id rather than the event's own, so the same caption is inserted whichever menu
// entry or tool the handler is bound to. The three handlers that follow work the same way with
// their ids from InsertAnnotation's switch.
void CKestrixView::OnInsertTextCaption(wxCommandEvent&)
{
    InsertAnnotation(17066);
}

void CKestrixView::OnInsertHighlight(wxCommandEvent&)
{
    InsertAnnotation(17067);
}

void CKestrixView::OnInsertSpotlight(wxCommandEvent&)
{
    InsertAnnotation(19366);
}

void CKestrixView::OnInsertFeedback(wxCommandEvent&)
{
    InsertAnnotation(19369);
}

void CKestrixView::OnShapeDropDown(wxCommandEvent& event)
{
    // The popup hangs on the toolbar that sent the event. An event from any other kind of object
    // makes the cast null, and nothing is shown.
    auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
    if (!bar)
        return;
    // A fresh popup each time, so the notes show the library's shape style as it is now; the
    // dismissed ones stay hidden children until their parent goes.
    auto* popup = new CKXShapePopupMenu(bar);
    popup->SetOwnerTool(16065, bar);
    const wxRect rect = bar->GetToolRect(16065);
    // Position expects screen coordinates, hence the conversion of the tool's corner. It receives
    // the tool's size along with it and has to come before Popup, which shows the window.
    popup->Position(bar->ClientToScreen(rect.GetTopLeft()), rect.GetSize());
    popup->Popup(bar);
}

void CKestrixView::OnInsertShapeMenu(wxCommandEvent& event)
{
    // Turns a menu id into the shape number that OnInsertShape reads from its event: 16066 becomes
    // 0 and 16069 becomes 3. The handler is called directly, so the new event is not sent through
    // the event tables. An id below 16066 gives a negative number, which OnInsertShape rejects.
    wxCommandEvent choice(wxEVT_CHOICE, 16065);
    choice.SetInt(event.GetId() - 16066);
    OnInsertShape(choice);
}

void CKestrixView::OnInsertShape(wxCommandEvent& event)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    const int shapeType = event.GetInt();
    if (!doc || !project || !slide || shapeType < 0)
        return;
    auto shape = std::make_unique<CKXNote>(kxNOTE_SHAPE, project);
    shape->SetShapeType(shapeType);

    CKXNoteOptions options(kxNOTE_SHAPE);
    // Built-in values come first and the project's configuration goes over them; the other way
    // round the reset would wipe out what had just been read.
    options.ResetToBuiltIn();
    options.ReadFromConfig(project->GetConfigsTable());
    // The usual cascade placement is skipped when kxPrepareNewShape returns true, so a position
    // set there is not overwritten.
    if (!kxPrepareNewShape(*shape, *slide, options, project))
        PlaceNewObject(shape.get());
    ApplyArmedStart(shape.get());
    auto command = std::make_unique<KXCommand>(doc, true, _("Insert Shape"), nullptr);
    command->AddInsertControlAction(shape.release(), slide, nullptr);
    if (!SubmitInsert(std::move(command)))
        kxGetDocumentUI().Message(_("Could not insert shape"), wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
}

// ---- interactions

void CKestrixView::OnInsertInteraction(wxCommandEvent& event)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    std::unique_ptr<CKXControl> object;
    std::unique_ptr<CKXInputOptions> options;
    wxString label;
    wxString failure;
    // Each case has to describe the same kind of interaction twice, once for the object and once
    // for its options, because the options loaded below are what the object's messages are made
    // from. A mismatch would give the object the messages of another kind.
    switch (event.GetId()) {
    case 16058:
        object = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, project);
        options = std::make_unique<CKXInputOptions>(kxCONTROL_INPUT, kxINPUT_MOUSE_CLICK, false);
        label = _("Insert Mouse Click");
        failure = _("Could not insert mouse click");
        break;
    case 16059:
        object = std::make_unique<CKXTextInput>(false, project);
        options = std::make_unique<CKXInputOptions>(kxCONTROL_TEXTINPUT, 0, false);
        label = _("Insert Text Box");
        failure = _("Could not insert text box");
        break;
    case 16060:
        object = std::make_unique<CKXInputCtrl>(kxINPUT_KEY_STROKE, project);
        options = std::make_unique<CKXInputOptions>(kxCONTROL_INPUT, kxINPUT_KEY_STROKE, false);
        label = _("Insert Key Stroke");
        failure = _("Could not insert key stroke");
        break;
    case 16061:
        object = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_HOVER, project);
        options = std::make_unique<CKXInputOptions>(kxCONTROL_INPUT, kxINPUT_MOUSE_HOVER, false);
        label = _("Insert Mouse Hover");
        failure = _("Could not insert mouse hover");
        break;
    default:
        return;
    }
    PlaceNewObject(object.get());
    ApplyArmedStart(object.get());
    CKXEventManager* events = object->GetEventManager();
    // Without an event manager there is nothing to tie messages to. The object is still owned by
    // its unique_ptr at this point and goes away with the return.
    if (!events) {
        kxGetDocumentUI().Message(failure, "Pellora", wxOK | wxCENTRE, GetProjectFrame());
        return;
    }
    // Must run before the messages are made, as kxMakeInteractionMessages takes its settings from
    // these options. They are not needed afterwards and are dropped right after that call.
    kxLoadOptions(*options, project);

    // Stand-in ids tie the notes to the object's actions; the command numbers them from the
    // slide's counter.
    int standIn = 1;
    std::vector<std::unique_ptr<CKXNote>> messages = kxMakeInteractionMessages(
        *object, *options, [project](int type) { return std::make_unique<CKXNote>(type, project); },
        [&standIn] { return standIn++; });
    options.reset();
    // The list holds plain pointers, with the interaction first and its notes after it: three
    // messages make a list of four. The unique_ptrs remain the owners until they are released
    // below.
    KXControlPtrList list{object.get()};
    for (const auto& note : messages)
        list.push_back(note.get());

    auto command = std::make_unique<KXCommand>(doc, true, label, nullptr);
    // Ownership is given up only after every pointer is in the list and the command exists. If
    // building either threw an exception, the unique_ptrs would still free the object and its
    // notes.
    object.release();
    for (auto& note : messages)
        note.release();
    // The object and its messages go in through one command, so undo removes them together and no
    // message is left behind without its interaction.
    command->AddInsertControlsActions(list, slide, nullptr, nullptr, true);
    if (!SubmitInsert(std::move(command)))
        kxGetDocumentUI().Message(failure, "Pellora", wxOK | wxCENTRE, GetProjectFrame());
}

// ---- questions, their messages and buttons

void CKestrixView::OnQuestionDropDown(wxCommandEvent& event)
{
    auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
    if (!bar)
        return;
    // These ids must match the table in OnInsertQuestion; an entry whose id is missing there would
    // show in the menu but insert nothing.
    wxMenu menu;
    menu.Append(17144, _("True/False"));
    menu.Append(17142, _("Multiple Choice"));
    menu.Append(17143, _("Multiple Response"));
    menu.Append(17147, _("Essay"));
    menu.Append(17145, _("Fill in Blank"));
    menu.Append(17146, _("Fill in Multiple Blank"));
    menu.Append(17151, _("Sequence"));
    // Popped up over the project frame, so the choice is sent as a command event through that
    // frame.
    InsertPopUnderTool(bar, 17141, menu, GetProjectFrame());
}

void CKestrixView::OnInsertQuestion(wxCommandEvent& event)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    // Command id and question type.
    static constexpr std::pair<int, int> kTypes[] = {{17142, 1}, {17143, 2}, {17144, 3}, {17145, 4},
                                                     {17146, 5}, {17147, 6}, {17151, 10}};
    // The table translates the ids because they do not follow the type numbers: 17144 is type 3
    // while 17142 is type 1, and 17151 jumps to type 10. An id that is not listed inserts nothing.
    const auto* row = std::find_if(std::begin(kTypes), std::end(kTypes),
                                   [&](const std::pair<int, int>& entry) { return entry.first == event.GetId(); });
    if (row == std::end(kTypes))
        return;
    const int type = row->second;
    // Left where its own layout puts it: the question's parts are laid out around that corner.
    auto question = std::make_unique<CKXQuestionControl>(type, false, project);
    auto command = std::make_unique<KXCommand>(doc, true, _("Insert Question"), nullptr);
    command->AddInsertControlAction(question.release(), slide, project);
    if (!SubmitInsert(std::move(command)))
        kxGetDocumentUI().Message(_("Could not insert question"), "Pellora", wxOK | wxCENTRE, nullptr);
}

// Decides from the active object alone which messages can be offered, and an empty result means
// that no menu opens. It treats two cases separately: a question or an object with a parent, whose
// answer comes from the enclosing question, and a free-standing object, whose own event manager
// decides.
CKestrixView::KXMenuEntries CKestrixView::FeedbackMessageEntries(CKXControl* active)
{
    KXMenuEntries entries;
    if (!active)
        return entries;
    if (active->GetParent() || active->GetKind() == kxCONTROL_QUESTION) {
        // A part of a question is judged by the question's event manager, not by its own. An
        // object whose parent chain holds no question gets no entries.
        CKXQuestionControl* question = kxFindParentQuestion(active);
        if (!question || !question->GetEventManager())
            return entries;
        const int mode = question->GetEventManager()->GetMode();
        if (mode == kxEVALUATE_NONE)
            return entries;
        // A question in completion mode gets Complete and Timeout; in other evaluating modes it
        // gets Correct, Incorrect and Timeout. Incomplete is added in front of Timeout when the
        // question accepts combo box children. With evaluation off the method has already returned
        // an empty list.
        if (mode == kxEVALUATE_COMPLETION) {
            entries.emplace_back(17158, _("Complete Message"));
        } else {
            entries.emplace_back(17156, _("Correct Message"));
            entries.emplace_back(17157, _("Incorrect Message"));
        }
        if (question->AcceptsChildKind(kxCONTROL_COMBOBOX))
            entries.emplace_back(17159, _("Incomplete Message"));
        entries.emplace_back(17161, _("Timeout Message"));
        return entries;
    }
    const CKXEventManager* events = active->GetEventManager();
    if (!events)
        return entries;
    // For a free-standing object the mode governs just the result messages; the hint or hover
    // message below is offered in each mode. With evaluation off an ordinary input therefore gets
    // a single entry, and in completion mode it gets Timeout and Hint.
    if (events->GetMode() != kxEVALUATE_NONE) {
        if (events->GetMode() != kxEVALUATE_COMPLETION) {
            entries.emplace_back(17156, _("Correct Message"));
            entries.emplace_back(17157, _("Incorrect Message"));
        }
        entries.emplace_back(17161, _("Timeout Message"));
    }
    // The kind is tested first because the static_cast is valid only for an input control; the &&
    // keeps it from being reached for anything else.
    const bool hover = active->GetKind() == kxCONTROL_INPUT &&
                       static_cast<const CKXInputCtrl*>(active)->GetInputKind() == kxINPUT_MOUSE_HOVER;
    entries.emplace_back(17162, hover ? _("Hover Message") : _("Hint Message"));
    return entries;
}

// All four buttons or none: what counts is that the object belongs to a question, while the
// question's evaluation mode plays no part here.
CKestrixView::KXMenuEntries CKestrixView::QuestionButtonEntries(CKXControl* active)
{
    KXMenuEntries entries;
    if (!active || !kxFindParentQuestion(active))
        return entries;
    entries.emplace_back(17153, _("Clear Button"));
    entries.emplace_back(17155, _("Back Button"));
    entries.emplace_back(17154, _("Skip Button"));
    entries.emplace_back(17163, _("Submit Button"));
    return entries;
}

void CKestrixView::OnFeedbackMessageDropDown(wxCommandEvent& event)
{
    auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
    if (!bar || !m_canvas)
        return;
    // Worked out anew at each press, so the menu follows the object that is active now. With no
    // active object the list is empty and no menu opens.
    const KXMenuEntries entries = FeedbackMessageEntries(m_canvas->GetActiveObject());
    if (entries.empty())
        return;
    wxMenu menu;
    for (const auto& [id, text] : entries)
        menu.Append(id, text);
    // Popped up over the canvas rather than the frame, so the chosen command starts its way at the
    // canvas that holds the active object.
    InsertPopUnderTool(bar, 19355, menu, m_canvas);
}

void CKestrixView::OnQuestionButtonDropDown(wxCommandEvent& event)
{
    auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
    if (!bar || !m_canvas)
        return;
    const KXMenuEntries entries = QuestionButtonEntries(m_canvas->GetActiveObject());
    if (entries.empty())
        return;
    wxMenu menu;
    for (const auto& [id, text] : entries)
        menu.Append(id, text);
    InsertPopUnderTool(bar, 19356, menu, m_canvas);
}

// ---- cursor path and closed caption

void CKestrixView::OnInsertCursorPath(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    const CKXCursorPath* existing = slide->GetCursorPath();
    // The question is asked only when there is a path to lose. Any answer other than Yes, closing
    // the box included, leaves the slide as it was.
    if (existing && kxGetDocumentUI().Message(_("This slide already contains a cursor path.\nDo you want to replace it?"),
                                              "Pellora", wxYES_NO, GetProjectFrame()) != wxYES)
        return;
    // The neighbours give the new path its possible joining points. On the first slide previous is
    // null and on the last slide next is null; a project with one slide has neither, and the
    // conditional expressions below avoid reading through a null slide.
    const int index = project->GetSlideIndex(slide);
    const CKXSlide* previous = index > 0 ? project->GetSlide(index - 1) : nullptr;
    const CKXSlide* next = index + 1 < project->GetSlideCount() ? project->GetSlide(index + 1) : nullptr;
    const KXPathEnds ends = kxNewCursorPathEnds(existing, slide, previous ? previous->GetCursorPath() : nullptr,
                                                previous, next ? next->GetCursorPath() : nullptr);
    CKXCursorPathOptions options;
    // Defaults first, then the project's configuration over them, for the same reason as with new
    // shapes. The path also needs the slide's computed duration.
    options.LoadDefaults();
    options.ReadFromConfig(project->GetConfigsTable());
    std::unique_ptr<CKXCursorPath> path = kxMakeNewCursorPath(project, ends, options, slide->ComputeDuration());

    auto command = std::make_unique<KXCommand>(doc, true, _("Insert Cursor Path"), nullptr);
    // The lists are empty and the caption is null, so the path is the only new content. It is
    // released into the command, which takes it over.
    command->AddInsertSlideContentActions({}, {}, path.release(), nullptr, slide, nullptr);
    SubmitInsert(std::move(command));
}

void CKestrixView::OnInsertClosedCaption(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    const CKXClosedCaption* existing = slide->GetClosedCaption();
    // A caption object without nodes has no text to lose, so it is replaced without asking.
    if (existing && !existing->GetNodes().empty() &&
        kxGetDocumentUI().Message(_("This slide already contains a closed caption.\nDo you want to replace it?"),
                                  "Pellora", wxYES_NO, GetProjectFrame()) != wxYES)
        return;
    std::unique_ptr<CKXClosedCaption> captions = kxMakeSlideCaptions(*slide, project, true);

    auto command = std::make_unique<KXCommand>(doc, true, _("Insert Closed Caption"), nullptr);
    command->AddInsertSlideContentActions({}, {}, nullptr, captions.release(), slide, nullptr);
    SubmitInsert(std::move(command));
}

// Tests only that the path's last stop is selected, not whether a later slide has a path. When
// there is none the entry is enabled, but InsertSnapCommand returns null and nothing is submitted.
void CKestrixView::OnUpdateSnapToNext(wxUpdateUIEvent& event)
{
    const CKXSlide* slide = GetCurrentSlide();
    const CKXCursorPath* path = slide ? slide->GetCursorPath() : nullptr;
    event.Enable(path && path->GetLastCursor() && path->GetLastCursor()->IsSelected());
}

void CKestrixView::OnUpdateSnapToPrevious(wxUpdateUIEvent& event)
{
    const CKXSlide* slide = GetCurrentSlide();
    const CKXCursorPath* path = slide ? slide->GetCursorPath() : nullptr;
    event.Enable(path && path->GetFirstCursor() && path->GetFirstCursor()->IsSelected());
}

// Enabled when at least one selected stop, the path's last one aside, would change. For a
// selection that mixes straight and curved stops both this entry and the curved one are enabled.
// The helper's result can be ignored, since an empty list makes any_of false.
void CKestrixView::OnUpdateStraightCursorPath(wxUpdateUIEvent& event)
{
    const CKXSlide* slide = GetCurrentSlide();
    KXCursorList stops;
    InsertSelectedStops(slide ? slide->GetCursorPath() : nullptr, stops);
    event.Enable(std::any_of(stops.begin(), stops.end(), [](const CKXCursor* s) { return !InsertIsStraight(*s); }));
}

void CKestrixView::OnUpdateCurvedCursorPath(wxUpdateUIEvent& event)
{
    const CKXSlide* slide = GetCurrentSlide();
    KXCursorList stops;
    InsertSelectedStops(slide ? slide->GetCursorPath() : nullptr, stops);
    event.Enable(std::any_of(stops.begin(), stops.end(), [](const CKXCursor* s) { return InsertIsStraight(*s); }));
}

// ---- images, audio and video

void CKestrixView::InsertMediaObject(std::unique_ptr<CKXControl> object, CKXResourceItemInfo* resource,
                                     CKXSlide* slide, const wxString& label, const wxString& failure)
{
    // Callers pass an object that is already placed and refers to a resource already stored in the
    // project's table. If the method returns here, the object is freed with the parameter.
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !slide)
        return;
    ApplyArmedStart(object.get());
    auto command = std::make_unique<KXCommand>(doc, true, label, nullptr);
    // The resource action is added ahead of the insert action because the object refers to the
    // resource. Keeping both in one command makes the import and the insertion a single undo step.
    auto imported = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    imported->AddResourceItemParam(resource, false);
    command->AddAction(std::move(imported));
    command->AddInsertControlAction(object.release(), slide, nullptr);
    if (!SubmitInsert(std::move(command)))
        kxGetDocumentUI().Message(failure, wxString(), wxOK | wxCENTRE, nullptr);
}

void CKestrixView::OnInsertImage(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!GetProjectDocument() || !project || !slide)
        return;
    const wxString path = InsertAskFile(GetFrame(), _("Select image file..."),
                                        _("Image Files (*.png;*.jpg;*.jpeg;*.bmp;*.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif|All Files (*.*)|*.*"));
    if (path.empty())
        return;
    wxImage image;
    {
        // Silences wxWidgets' own log messages while the picture is loaded, so a failure is
        // reported once, by the message below.
        wxLogNull quiet;
        if (!image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk()) {
            // A file of size 0 gets its own explanation. Any other failure, including a size that
            // cannot be read, falls to the second text.
            const wxString why = wxFileName::GetSize(path) == 0
                                     ? _("The file is empty.")
                                     : wxString::Format(_("It is not a picture %s can read."), kxPRODUCT_NAME);
            kxGetDocumentUI().Message(wxString::Format(_("Could not insert the image %s.\n%s"), path, why),
                                      kxPRODUCT_NAME, wxOK | wxCENTRE, GetFrame());
            return;
        }
    }
    const wxFileName name(path);
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 16);
    item->SetName(name.GetName());
    item->SetFormat(name.GetExt());
    item->SetSize(image.GetWidth(), image.GetHeight());
    // wxImage sets these options when it reads a cursor file, which the All Files filter lets the
    // user choose. The hotspot is taken over only when both coordinates are present.
    if (image.HasOption(wxIMAGE_OPTION_CUR_HOTSPOT_X) && image.HasOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y))
        item->SetHotspot(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y));
    // The item is a plain pointer until the table accepts it, so the failure branch has to delete
    // it.
    if (!project->GetResourcesTable()->AddItem(item, path, false)) {
        delete item;
        kxGetDocumentUI().Message(_("Could not import the image file into project."), "Pellora", wxOK | wxCENTRE,
                                  nullptr);
        return;
    }
    auto object = std::make_unique<CKXControlImage>(project);
    // The rectangle has to be set before PlaceNewObject, which reads its size. An image 3000 wide
    // on a slide 1000 wide is first placed at x 1000 - 3000 = -2000, and FitInto then works with
    // the slide's size.
    object->SetRect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    PlaceNewObject(object.get());
    object->FitInto(project->GetWidth(), project->GetHeight());
    object->SetImage(item);
    InsertMediaObject(std::move(object), item, slide, _("Insert Image"), _("Could not insert image"));
}

void CKestrixView::OnInsertAudioFromFile(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!GetProjectDocument() || !project || !slide)
        return;
    const wxString path = InsertAskFile(GetFrame(), _("Select an audio file..."),
                                        _("Audio Files (*.mp3;*.ogg;*.wma;*.wav)|*.mp3;*.ogg;*.wma;*.wav|All Files (*.*)|*.*"));
    if (path.empty())
        return;
    CKXMediaReader reader;
    // A video file with a sound track passes this test as well; the branch below then stores it as
    // a video resource.
    if (!reader.Open(path) || !reader.HasAudio()) {
        kxGetDocumentUI().Message(_("File does not contain audio data"), "Pellora", wxOK | wxCENTRE, GetFrame());
        return;
    }
    const wxFileName name(path);
    auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
    // The resource is typed by what the file holds, while the object made below is an audio
    // control either way. The frame size is recorded because the stored item is a video.
    if (reader.HasVideo()) {
        item->SetType(kxRESOURCE_VIDEO);
        KXMediaSettings settings;
        reader.GetStreamInfo(settings, false);
        item->SetSize(settings.width, settings.height);
    }
    item->SetName(name.GetName());
    item->SetFormat(name.GetExt());
    // Read while the file is still open; the reader is closed before the same file is imported
    // into the project.
    item->SetDuration(static_cast<wxInt64>(reader.GetDuration()));
    reader.Close();
    // On failure InsertStoreMedia has already deleted the item and told the user, so a plain
    // return is all that is left.
    if (!InsertStoreMedia(project, item, path, _("Importing audio..."), _("Could not import audio file"), GetFrame()))
        return;
    auto object = std::make_unique<CKXControlAudio>(project);
    object->SetResource(item);
    PlaceNewObject(object.get());
    InsertMediaObject(std::move(object), item, slide, _("Insert Audio"), _("Could not insert audio"));
}

void CKestrixView::OnInsertNewAudio(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    CKXPropertiesDialog dialog(GetFrame(), wxID_ANY, _("Audio"), wxDefaultPosition, wxSize(460, 480),
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    // The page belongs to the dialog, so it must be read before the dialog goes out of scope at
    // the end of this method.
    CKXMediaPanel* page = dialog.CreateAudioPage();
    kxFitDialog(&dialog);
    dialog.Activate();
    dialog.SetTarget(doc);
    if (dialog.ShowModal() == wxID_OK) {
        auto command = std::make_unique<KXCommand>(doc, true, _("Insert Audio"), nullptr);
        // The command is passed in before it has any action, so whatever storing the page's
        // resource adds to it comes ahead of the insertion of the object that uses that resource.
        CKXResourceItemInfo* resource = kxStoreMediaPageResource(*page, *command, nullptr, GetFrame(),
                                                                 _("Importing audio..."), _("Could not insert audio"));
        auto object = std::make_unique<CKXControlAudio>(project);
        object->SetResource(resource);
        PlaceNewObject(object.get());
        ApplyArmedStart(object.get());
        command->AddInsertControlAction(object.release(), slide, nullptr);
        SubmitInsert(std::move(command));
    }
    // Runs after OK and after Cancel alike, while the dialog still exists.
    dialog.Reset();
}

void CKestrixView::OnInsertVideo(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!GetProjectDocument() || !project || !slide)
        return;
    const wxString path = InsertAskFile(
        GetFrame(), _("Select a video file..."),
        _("Video Files (*.mp4;*.mkv;*.wmv;*.flv;*.avi;*.webm)|*.mp4;*.mkv;*.wmv;*.flv;*.avi;*.webm|All Files (*.*)|*.*"));
    if (path.empty())
        return;
    CKXMediaReader reader;
    if (!reader.Open(path) || !reader.HasVideo()) {
        kxGetDocumentUI().Message(_("File does not contain video data"), "Pellora", wxOK | wxCENTRE, GetFrame());
        return;
    }
    const wxFileName name(path);
    KXMediaSettings settings;
    reader.GetStreamInfo(settings, false);
    auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, kxRESOURCE_UNSET);
    item->SetName(name.GetName());
    item->SetFormat(name.GetExt());
    item->SetSize(settings.width, settings.height);
    item->SetDuration(static_cast<wxInt64>(reader.GetDuration()));
    reader.Close();
    if (!InsertStoreMedia(project, item, path, _("Importing video..."), _("Could not import video file"), GetFrame()))
        return;
    auto object = std::make_unique<CKXControlVideo>(project);
    object->SetResource(item);
    // Each side falls back on its own: a stream reporting 0 x 720 gives an object of 400 x 720,
    // and 0 x 0 gives 400 x 300. The resource item keeps the reported numbers.
    object->SetRect(wxRect(0, 0, settings.width < 1 ? 400 : settings.width, settings.height < 1 ? 300 : settings.height));
    PlaceNewObject(object.get());
    object->FitInto(project->GetWidth(), project->GetHeight());
    InsertMediaObject(std::move(object), item, slide, _("Insert Video"), _("Could not insert video"));
}

// ---- zoom-n-pan and slide background

void CKestrixView::OnInsertZoomNPan(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    auto area = std::make_unique<CKXZoomArea>(project);
    const auto& areas = slide->GetZoomAreas();
    if (!areas.empty()) {
        // A new area takes its lock and visibility from the first area, so it behaves like the
        // ones already on the track. On an empty track it keeps its own defaults.
        area->SetLocked(areas.front()->IsLocked());
        area->SetVisible(areas.front()->IsVisible());
    }
    doc->StopNarrationRecording();
    const KXTimelineMarks marks = doc->GetTimelineMarks();
    // Stays -1 when the timeline has no armed mark and is then passed on as it is. With a mark it
    // counts the areas that start at or before the new one, which is the new area's place in the
    // list.
    long index = -1;
    if (marks.state == 1) {
        index = 0;
        if (marks.position >= 0)
            area->SetStartTime(static_cast<int>(marks.position));
        bool placed = false;
        // Relies on the areas being in order of start time, since the first one that starts later
        // ends the search. Take areas at 0 to 2000 and 5000 to 7000, a mark at 1500 and a new
        // duration of 4000. The first area raises index to 1, the second is later, the start moves
        // to 2000 where the first area ends, and the duration is cut to the 3000 left before 5000.
        for (size_t i = 0; i < areas.size(); ++i) {
            const CKXZoomArea* later = areas[i].get();
            if (later->GetStartTime() <= area->GetStartTime()) {
                ++index;
                continue;
            }
            if (i > 0) {
                const CKXZoomArea* before = areas[i - 1].get();
                const int end = before->GetStartTime() + before->GetDuration();
                if (area->GetStartTime() < end)
                    area->SetStartTime(end);
            }
            const int room = later->GetStartTime() - area->GetStartTime();
            // A duration of zero or less is left alone. The lower bound of 0 covers areas that
            // overlap, where the room comes out negative.
            if (area->GetDuration() > 0 && area->GetDuration() > room)
                area->SetDuration(std::max(0, room));
            placed = true;
            break;
        }
        // No area starts after the mark, so the new one goes last and must not begin before the
        // last one ends. With a last area from 5000 to 7000, a mark at 6000 gives 7000 and a mark
        // at 8000 stays 8000.
        if (!placed && !areas.empty()) {
            const CKXZoomArea* last = areas.back().get();
            area->SetStartTime(std::max(area->GetStartTime(), last->GetStartTime() + last->GetDuration()));
        }
    } else if (!areas.empty()) {
        const CKXZoomArea* last = areas.back().get();
        // Without a mark the area follows the last one with a gap of 1000: a last area ending at
        // 7000 gives 8000. On an empty track the area keeps its own start time.
        area->SetStartTime(last->GetStartTime() + last->GetDuration() + 1000);
    }

    auto command = std::make_unique<KXCommand>(doc, true, _("Insert Zoom-n-Pan"), nullptr);
    // The actions are added in the order they depend on: go to the slide, clear its selection,
    // insert the area, select it. Clearing after the selection would leave the new area
    // unselected.
    command->AddSelectSlideAction(slide);
    auto clear = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION, false);
    clear->AddSlideParam(slide, false);
    command->AddAction(std::move(clear));
    // The plain pointer and the lock state are taken now because release() below empties the
    // unique_ptr, and the select action still has to name the area.
    CKXZoomArea* inserted = area.get();
    const bool locked = area->IsLocked();
    auto insert = std::make_unique<KXCommandAction>(kxCMD_INSERT_ZOOMAREA, false);
    insert->AddPlainRecordParam(area.release(), true);
    insert->AddLongParam(index);
    insert->AddSlideParam(slide, false);
    command->AddAction(std::move(insert));
    // A locked area is inserted without being selected, so the slide ends up with no selection.
    if (!locked) {
        auto select = std::make_unique<KXZoomAreaCmdAction>(kxZOOM_CMD_SELECT, false);
        select->AddPlainRecordParam(inserted, false);
        select->AddBoolParam(true);
        command->AddAction(std::move(select));
    }
    SubmitInsert(std::move(command));
}

void CKestrixView::OnChangeSlideBackground(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    CKXResourceItemInfo* current = slide->GetBgImage();
    CKXResourceItemInfo* chosen = nullptr;
    wxWindow* parent = doc->GetProjectFrame();
    const bool ok = InsertBackgroundChooser() ? InsertBackgroundChooser()(parent, project, current, chosen)
                                              : InsertPickBackground(parent, doc, current, chosen);
    // The project is asked for again because the picker is modal and the document may have changed
    // meanwhile. A pick equal to the current image, or none when there was none, makes no undo
    // step.
    if (!ok || chosen == current || !GetProject())
        return;
    auto command = std::make_unique<KXCommand>(doc, true, _("Change Slide Background"), nullptr);
    wxRect rect(0, 0, project->GetWidth(), project->GetHeight());
    // A picture keeps its size and is centred: 1200 x 500 on a slide of 1000 x 600 gives x -100
    // and y 50, so it may reach past the edges. When chosen is null the background image is
    // removed and the rectangle becomes the whole slide.
    if (chosen) {
        const wxSize size = chosen->GetSize();
        rect = wxRect((project->GetWidth() - size.x) / 2, (project->GetHeight() - size.y) / 2, size.x, size.y);
        // Added ahead of the action that sets the image, so the resource is in the project by the
        // time the slide refers to it.
        command->ImportResource(chosen, nullptr);
    }
    auto placing = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_RECT, false);
    placing->AddSlideParam(slide, false);
    placing->AddLongParam(rect.x);
    placing->AddLongParam(rect.y);
    placing->AddLongParam(rect.width);
    placing->AddLongParam(rect.height);
    command->AddAction(std::move(placing));
    auto image = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_IMAGE, false);
    image->AddSlideParam(slide, false);
    image->AddResourceItemParam(chosen, false);
    command->AddAction(std::move(image));
    SubmitInsert(std::move(command));
}

// ---- cursor path, zoom-n-pan and timeline commands

void CKestrixView::OnSnapToNext(wxCommandEvent&)
{
    // A null command means there is nothing to snap to, and no undo step is made.
    if (auto command = InsertSnapCommand(GetProjectDocument(), GetProject(), GetCurrentSlide(), true))
        SubmitInsert(std::move(command));
}

void CKestrixView::OnSnapToPrevious(wxCommandEvent&)
{
    if (auto command = InsertSnapCommand(GetProjectDocument(), GetProject(), GetCurrentSlide(), false))
        SubmitInsert(std::move(command));
}

void CKestrixView::OnStraightCursorPath(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXSlide* slide = GetCurrentSlide();
    KXCursorList stops;
    if (!doc || !slide || !InsertSelectedStops(slide->GetCursorPath(), stops))
        return;
    auto command = std::make_unique<KXCommand>(doc, true, _("Straight Cursor Path"), nullptr);
    // Stops that are straight already get no action. The path's last stop is not in the list, so
    // it is left alone even when it is selected.
    for (CKXCursor* stop : stops)
        if (!InsertIsStraight(*stop))
            command->AddAction(InsertCurveAction(stop, slide, 0.0));
    SubmitInsert(std::move(command));
}

void CKestrixView::OnCurvedCursorPath(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXSlide* slide = GetCurrentSlide();
    KXCursorList stops;
    // The helper returns true when the last stop alone is selected, so the list is tested too.
    if (!doc || !slide || !InsertSelectedStops(slide->GetCursorPath(), stops) || stops.empty())
        return;
    auto command = std::make_unique<KXCommand>(doc, true, _("Curved Cursor Path"), nullptr);
    // A stop that already has a curve is skipped and keeps its own angle; only straight ones get
    // kxCURVED_PATH_ANGLE.
    for (CKXCursor* stop : stops)
        if (InsertIsStraight(*stop))
            command->AddAction(InsertCurveAction(stop, slide, kxCURVED_PATH_ANGLE));
    SubmitInsert(std::move(command));
}

void CKestrixView::OnCursorPathShowToEnd(wxCommandEvent& event)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXSlide* slide = GetCurrentSlide();
    CKXCursorPath* path = slide ? slide->GetCursorPath() : nullptr;
    if (!doc || !path)
        return;
    auto command = std::make_unique<KXCommand>(doc, true, _("Change cursor path showing time"), nullptr);
    auto action = std::make_unique<CKXCursorPathCmdAction>(kxPATH_CMD_SHOW_TO_END, false);
    action->AddParam().InitCursorPath(path, false);
    // Stores the state the menu item now shows instead of flipping the path's own flag, so the
    // event must come from a checkable item.
    action->AddBoolParam(event.IsChecked());
    command->AddAction(std::move(action));
    SubmitInsert(std::move(command));
}

void CKestrixView::OnResetZoomNPan(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !slide)
        return;
    std::vector<CKXZoomArea*> selected;
    slide->GetFlaggedZoomAreas(selected);
    auto command = std::make_unique<KXCommand>(doc, true, _("Reset Zoom-n-Pan"), nullptr);
    for (CKXZoomArea* area : selected) {
        int x = 0;
        int y = 0;
        area->GetPosition(&x, &y);
        // An area already at (0, 0) with scale 100 needs no reset. Each other area gets two
        // actions, scale and then position, within the same command.
        if (x == 0 && y == 0 && area->GetScale() == 100)
            continue;
        auto scale = std::make_unique<KXZoomAreaCmdAction>(kxZOOM_CMD_SCALE, false);
        scale->AddPlainRecordParam(area, false);
        scale->AddLongParam(100);
        command->AddAction(std::move(scale));
        auto position = std::make_unique<KXZoomAreaCmdAction>(kxZOOM_CMD_POSITION, false);
        position->AddPlainRecordParam(area, false);
        position->AddLongParam(0);
        position->AddLongParam(0);
        command->AddAction(std::move(position));
    }
    // If no selected area differed from the reset state the command is dropped here, so the
    // history gets no step that changes nothing.
    if (!command->GetActions().empty())
        SubmitInsert(std::move(command));
}

void CKestrixView::OnTimelineSlideSelected(wxCommandEvent& event)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    if (!doc || !project)
        return;
    const int index = event.GetInt();
    // With five slides the values 0 to 4 are accepted. Choosing the slide that is already current
    // returns early and so leaves its selection untouched.
    if (index < 0 || index >= project->GetSlideCount() || index == project->GetCurrentSlideIndex())
        return;
    CKXSlide* target = project->GetSlide(index);
    if (!target)
        return;
    // This command is a local object run with Do() and is not submitted to the document, so
    // changing slides adds nothing to the undo history.
    KXCommand command(doc, false, wxString(), nullptr);
    // The old slide's selection is cleared before the switch, while it is still the current slide.
    // A project with no current slide skips this and just selects the target.
    if (CKXSlide* current = project->GetCurrentSlide()) {
        auto clear = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION, false);
        clear->AddSlideParam(current, false);
        command.AddAction(std::move(clear));
    }
    command.AddSelectSlideAction(target);
    command.Do();
}
