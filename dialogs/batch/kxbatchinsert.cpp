/*
 * Turns one entry of the batch insertion into command actions for the chosen slides.
 * kxAddBatchInsertActions picks the route: interactions, shapes, messages and other objects are
 * cloned from one prototype per kind and queued by AddObjects, while cursor paths, zoom areas and
 * captions have builders of their own. Ids are taken from the slide's counter while the command is
 * being built, so new objects can refer to each other before any of them is inserted. Where old
 * content would be replaced, the author is asked before anything is built or changed.
 */
#include "dialogs/batch/kxbatchinsert.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include <wx/intl.h>

#include "commands/kxcommand.h"
#include "commands/kxinsertplacement.h"
#include "commands/kxslidecmdaction.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/objects/kxsaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/project/kxslideduration.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "model/tracks/kxzoomarea.h"

namespace {

// Marked for the catalogues; the dialog translates them as it lists them.
constexpr std::array<const char*, size_t(KXInsertItem::Count)> kLabels = {
    wxTRANSLATE("Mouse Click"),
    wxTRANSLATE("Text Box"),
    wxTRANSLATE("Key Stroke"),
    wxTRANSLATE("Mouse Hover"),
    wxTRANSLATE("Feedback"),
    wxTRANSLATE("Shape"),
    wxTRANSLATE("Text Caption"),
    wxTRANSLATE("Highlight"),
    wxTRANSLATE("Spotlight"),
    wxTRANSLATE("Correct"),
    wxTRANSLATE("Incorrect"),
    wxTRANSLATE("Complete"),
    wxTRANSLATE("Incomplete"),
    wxTRANSLATE("Timeout"),
    wxTRANSLATE("Cursor Path"),
    wxTRANSLATE("Zoom-n-Pan"),
    wxTRANSLATE("Closed Caption"),
};

// A feedback message attached to the slide's first interactive object that evaluates in a way
// that produces its event; stack is its row among the messages right of that object.
struct MessageRow
{
    KXInsertItem item;
    int noteType;
    int event;
    // Passed with the event to FindOrAddListener, so both together pick the listener that shows
    // the message.
    const char* value;
    // Counted from 0. Correct and Complete can share row 0 because an owner in graded mode gets
    // the first and one in completion mode the second.
    int stack;
    // Which evaluation modes make an object a fitting owner; either match is enough, so
    // Incomplete, with both set, accepts graded and completion objects.
    bool graded;
    bool completion;
};

constexpr MessageRow kMessageRows[] = {
    {KXInsertItem::Correct, kxNOTE_CORRECT, kxEVENT_CORRECT, "", 0, true, false},
    {KXInsertItem::Incorrect, kxNOTE_INCORRECT, kxEVENT_INCORRECT, "-2", 1, true, false},
    {KXInsertItem::Complete, kxNOTE_COMPLETE, kxEVENT_COMPLETE, "", 0, false, true},
    {KXInsertItem::Incomplete, kxNOTE_INCOMPLETE, kxEVENT_INCOMPLETE, "", 2, true, true},
    {KXInsertItem::Timeout, kxNOTE_TIMEOUT, kxEVENT_TIMEOUT, "", 3, true, false},
};

// The objects of one kind that one OK makes come out alike: the first is made with the
// defaults the settings hold, the others are copies of it, which spares reading the settings
// again for every slide.
class KXLikeObjects
{
public:
    // The prototype stays in the map and even the first call returns a clone, so no caller can
    // alter what later clones start from. The cast to T is unchecked: a key must stand for one
    // type as long as this object lives.
    template <class T, class Make>
    std::unique_ptr<T> Next(int key, Make make)
    {
        std::unique_ptr<CKXControl>& first = m_firsts[key];
        if (!first)
            first = make();
        return std::unique_ptr<T>(static_cast<T*>(first->Clone().release()));
    }
    KXNoteMaker Notes(CKXProject* project)
    {
        // The maker refers to this object and its prototypes, so it must not be used after the
        // KXLikeObjects is gone.
        return [this, project](int type) {
            return Next<CKXNote>(type, [&] { return std::make_unique<CKXNote>(type, project); });
        };
    }

private:
    std::map<int, std::unique_ptr<CKXControl>> m_firsts;
};

// Keys of the non-note kinds, past the note types.
constexpr int kInteractionKey = 1000;
// Differs from the note types and from kInteractionKey because all kinds share one map; an equal
// key would return a clone of the wrong type.
constexpr int kFeedbackKey = 2000;

// The counter moves on at once, not when the command runs. With a counter at 7 the caller gets 7
// and the next object gets 8, even if the command is later discarded.
int TakeSlideId(CKXSlide* slide)
{
    const int id = slide->GetNextControlId();
    slide->SetNextControlId(id + 1);
    return id;
}

// The project takes what the objects use from the library, then one insertion per object, in
// order, into the slide or into parent's children. Objects without an id take one from the
// slide's counter now, so that no two new objects can share one.
void AddObjects(KXCommand& command, std::vector<std::unique_ptr<CKXControl>> objects, CKXSlide* slide,
                CKXControl* parent = nullptr)
{
    KXClientList clients;
    for (const auto& object : objects) {
        // Callers that needed the id earlier, to link a message to its object, have set it
        // already; such an id is kept.
        if (object->GetId() < 1)
            object->SetId(TakeSlideId(slide));
        // Borrowed pointers: the vector still owns the objects here and gives them up in the loop
        // below.
        clients.push_back(object.get());
    }
    command.ImportObjectsResources(clients, nullptr);
    for (auto& object : objects) {
        auto insert = std::make_unique<KXCommandAction>(kxCMD_INSERT_CONTROL, false);
        // The new object is released to the action, while the slide and the parent are passed with
        // false because they stay with the project. The parent comes last and only when there is
        // one.
        insert->AddControlParam(object.release(), true);
        insert->AddLongParam(-1);
        insert->AddSlideParam(slide, false);
        if (parent)
            insert->AddControlParam(parent, false);
        command.AddAction(std::move(insert));
    }
}

// Keeps the order of the indices and drops those without a slide, so callers need no null checks.
std::vector<CKXSlide*> SlidesAt(CKXProject* project, const std::vector<int>& indices)
{
    std::vector<CKXSlide*> slides;
    for (const int index : indices)
        if (CKXSlide* slide = project->GetSlide(index))
            slides.push_back(slide);
    return slides;
}

void AddInteractions(KXCommand& command, CKXProject* project, const std::vector<CKXSlide*>& slides,
                     KXInsertItem item)
{
    static constexpr struct
    {
        KXInsertItem item;
        int kind;
        int input;
    } kKinds[] = {{KXInsertItem::MouseClick, kxCONTROL_INPUT, kxINPUT_MOUSE_CLICK},
                  {KXInsertItem::TextBox, kxCONTROL_TEXTINPUT, 0},
                  {KXInsertItem::KeyStroke, kxCONTROL_INPUT, kxINPUT_KEY_STROKE},
                  {KXInsertItem::MouseHover, kxCONTROL_INPUT, kxINPUT_MOUSE_HOVER}};
    // Expects one of the four items in the table; the row is used without a check for a failed
    // search.
    const auto* row = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const auto& r) { return r.item == item; });
    // Read once for all slides, like the prototypes, so each slide gets its objects from the same
    // settings.
    CKXInputOptions options(row->kind, row->input, false);
    kxLoadOptions(options, project);
    KXLikeObjects like;
    const KXNoteMaker notes = like.Notes(project);
    for (CKXSlide* slide : slides) {
        const auto make = [&]() -> std::unique_ptr<CKXControl> {
            if (row->kind == kxCONTROL_TEXTINPUT)
                return std::make_unique<CKXTextInput>(false, project);
            return std::make_unique<CKXInputCtrl>(row->input, project);
        };
        std::unique_ptr<CKXControl> object = like.Next<CKXControl>(kInteractionKey, make);
        // The object needs its id before the messages are made from it. Taking it first also gives
        // it a lower id than its messages: with a counter at 12 the object gets 12 and the first
        // message 13.
        object->SetId(TakeSlideId(slide));
        std::vector<std::unique_ptr<CKXNote>> messages =
            kxMakeInteractionMessages(*object, options, notes, [slide] { return TakeSlideId(slide); });
        std::vector<std::unique_ptr<CKXControl>> objects;
        // The object goes ahead of its messages, so its insertion is also queued before theirs.
        objects.push_back(std::move(object));
        for (auto& note : messages)
            objects.push_back(std::move(note));
        AddObjects(command, std::move(objects), slide);
    }
}

void AddShapes(KXCommand& command, CKXProject* project, const std::vector<CKXSlide*>& slides)
{
    CKXNoteOptions options(kxNOTE_SHAPE);
    kxLoadOptions(options, project);
    KXLikeObjects like;
    const KXNoteMaker notes = like.Notes(project);
    for (CKXSlide* slide : slides) {
        std::unique_ptr<CKXNote> shape = notes(kxNOTE_SHAPE);
        // Runs on the clone for each slide, since the preparation depends on the slide; the
        // prototype stays untouched.
        kxPrepareNewShape(*shape, *slide, options, project);
        std::vector<std::unique_ptr<CKXControl>> objects;
        objects.push_back(std::move(shape));
        AddObjects(command, std::move(objects), slide);
    }
}

// The first top-level object whose evaluation produces the row's event.
CKXControl* MessageOwner(const CKXSlide& slide, const MessageRow& row)
{
    // Walks the slide's own list only: an interactive object inside a composite is not found, but
    // the composite itself can be the owner. Objects without an event manager are passed over.
    for (CKXControl* object : slide.GetControls()) {
        const CKXEventManager* events = object->GetEventManager();
        if (!events)
            continue;
        const int mode = events->GetMode();
        if ((row.graded && mode == kxEVALUATE_GRADED) || (row.completion && mode == kxEVALUATE_COMPLETION))
            return object;
    }
    return nullptr;
}

void AddMessages(KXCommand& command, CKXProject* project, const std::vector<CKXSlide*>& slides, KXInsertItem item)
{
    const MessageRow& row =
        *std::find_if(std::begin(kMessageRows), std::end(kMessageRows), [&](const auto& r) { return r.item == item; });
    KXLikeObjects like;
    const KXNoteMaker notes = like.Notes(project);
    for (CKXSlide* slide : slides) {
        // A slide with no fitting object gets no message, and the batch goes on with the next
        // slide.
        CKXControl* owner = MessageOwner(*slide, row);
        if (!owner)
            continue;
        std::unique_ptr<CKXNote> note = notes(row.noteType);
        // Set before the show action is made, because that action refers to the note by this id.
        // AddObjects then leaves it alone.
        note->SetId(TakeSlideId(slide));
        note->SetStartTime(-1);
        // The extra 10 is the gap between stacked messages. For an owner at (100, 200) sized 300 x
        // 150 and a note of 80 x 40, size is 90 x 50 and row 1 goes to (410, 260); row 0 would be
        // at (410, 210).
        const wxSize size = note->GetRect().GetSize() + wxSize(10, 10);
        const wxRect rect = owner->GetRect();
        wxPoint at(rect.x + rect.width, rect.y);
        // Inside a composite the message goes left of the owner's right edge, below its title.
        const bool composite = owner->GetChildren() != nullptr;
        // Subtracting the padded width and adding 10 back leaves the plain note width, so the
        // right edges meet. With the same numbers and a composite owner, row 1 goes to (320, 300)
        // and ends at x = 400.
        if (composite)
            at += wxPoint(10 - size.x, row.stack * size.y + 50);
        else
            at += wxPoint(10, row.stack * size.y + 10);
        note->MoveTo(at);

        auto show = std::make_unique<CKXSAction>();
        std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataInt>(note->GetId());
        show->SetData(data, kxSACTION_SHOW);
        // The listener must exist before the action below can refer to it, so it is looked up or
        // added while the command is being built.
        CKXEventListener* listener = owner->GetEventManager()->FindOrAddListener(row.event, row.value);
        auto add = std::make_unique<KXCommandAction>(kxCMD_ADD_LISTENER_ACTION, false);
        add->AddParam().InitEventRecord(listener, false);
        add->AddParam().InitAction(show.release(), true);
        add->AddLongParam(0);
        add->AddSlideParam(slide, false);
        command.AddAction(std::move(add));

        std::vector<std::unique_ptr<CKXControl>> objects;
        objects.push_back(std::move(note));
        // For a composite owner the message becomes one of its children; otherwise it is a
        // top-level object of the slide.
        AddObjects(command, std::move(objects), slide, composite ? owner : nullptr);
    }
}

// True when the author lets the batch replace: asked once, at the first slide that has what
// would be replaced.
bool MayReplace(const std::vector<CKXSlide*>& slides, const std::function<bool(const CKXSlide&)>& has,
                const wxString& question, const KXAskToGoOn& ask)
{
    // The return sits inside the loop: the first slide with something to replace decides for the
    // whole batch. Without a callback the replacement counts as allowed, and with nothing to
    // replace no question is asked.
    for (const CKXSlide* slide : slides)
        if (has(*slide))
            return !ask || ask(question);
    return true;
}

} // namespace

const char* kxInsertItemLabel(KXInsertItem item)
{
    // The table is indexed by the enum value, so its entries must stay in the order of
    // KXInsertItem. Count and anything past it give an empty label.
    return size_t(item) < kLabels.size() ? kLabels[size_t(item)] : "";
}

bool kxAddBatchInsertActions(KXCommand& command, CKXProject* project, const std::vector<int>& indices,
                             KXInsertItem item, const KXAskToGoOn& ask)
{
    // No project means nothing to add, which is not a refusal: false is kept for an author who
    // declined.
    if (!project)
        return true;
    const std::vector<CKXSlide*> slides = SlidesAt(project, indices);
    switch (item) {
    case KXInsertItem::MouseClick:
    case KXInsertItem::TextBox:
    case KXInsertItem::KeyStroke:
    case KXInsertItem::MouseHover:
        AddInteractions(command, project, slides, item);
        return true;
    case KXInsertItem::Shape:
        AddShapes(command, project, slides);
        return true;
    case KXInsertItem::Feedback:
    case KXInsertItem::TextCaption:
    case KXInsertItem::Highlight:
    case KXInsertItem::Spotlight: {
        KXLikeObjects like;
        // For Feedback this falls through to the spotlight type, which is then not used, as that
        // entry makes its object under kFeedbackKey.
        const int type = item == KXInsertItem::TextCaption ? kxNOTE_TEXT_CAPTION
                         : item == KXInsertItem::Highlight ? kxNOTE_HIGHLIGHT
                                                           : kxNOTE_SPOTLIGHT;
        for (CKXSlide* slide : slides) {
            std::vector<std::unique_ptr<CKXControl>> one;
            if (item == KXInsertItem::Feedback)
                one.push_back(like.Next<CKXControl>(
                    kFeedbackKey, [&] { return std::make_unique<CKXControlFeedback>(project); }));
            else
                one.push_back(like.Notes(project)(type));
            AddObjects(command, std::move(one), slide);
        }
        return true;
    }
    case KXInsertItem::Correct:
    case KXInsertItem::Incorrect:
    case KXInsertItem::Complete:
    case KXInsertItem::Incomplete:
    case KXInsertItem::Timeout:
        AddMessages(command, project, slides, item);
        return true;
    case KXInsertItem::CursorPath:
        return kxAddBatchCursorPaths(command, project, indices, ask);
    case KXInsertItem::ZoomNPan:
        kxAddBatchZoomAreas(command, project, indices);
        return true;
    case KXInsertItem::ClosedCaption:
        return kxAddBatchClosedCaptions(command, project, indices, ask);
    case KXInsertItem::Count:
        break;
    }
    return true;
}

bool kxAddBatchCursorPaths(KXCommand& command, CKXProject* project, const std::vector<int>& indices,
                           const KXAskToGoOn& ask)
{
    if (!project)
        return true;
    const std::vector<CKXSlide*> slides = SlidesAt(project, indices);
    // Asked before the loop, because the loop changes the slides directly and a refusal must leave
    // them as they were.
    if (!MayReplace(slides, [](const CKXSlide& slide) { return slide.GetCursorPath() != nullptr; },
                    _("Current cursor paths in specified slides will be replaced.\nDo you want to continue?"), ask))
        return false;
    CKXCursorPathOptions options;
    options.LoadDefaults();
    options.ReadFromConfig(project->GetConfigsTable());
    // Each slide takes its new path at once, so a later slide starts where the new path of the
    // slide before it ends, while an earlier one still reads the old path of the slide after it.
    for (const int index : indices) {
        CKXSlide* slide = project->GetSlide(index);
        if (!slide)
            continue;
        const CKXSlide* previous = project->GetSlide(index - 1);
        const CKXSlide* next = project->GetSlide(index + 1);
        // Worked out before the old path is detached, since that path is one of the inputs. The
        // first and last slides may lack a neighbour, so both are tested for null.
        const KXPathEnds ends = kxNewCursorPathEnds(slide->GetCursorPath(), slide,
                                                    previous ? previous->GetCursorPath() : nullptr, previous,
                                                    next ? next->GetCursorPath() : nullptr);
        // Detached before the duration is computed in the next statement, so the slide no longer
        // holds the old path at that point.
        std::unique_ptr<CKXCursorPath> replaced = slide->DetachCursorPath();
        std::unique_ptr<CKXCursorPath> path =
            kxMakeNewCursorPath(project, ends, options, kxComputeSlideDuration(*slide, false));
        KXClientList clients;
        for (int i = 0; i < path->GetCount(); ++i)
            clients.push_back(path->GetCursor(i));
        // Must come before SetCursorPath, which takes the path away from this function; the
        // cursors are reached through it.
        command.ImportObjectsResources(clients, nullptr);
        slide->SetCursorPath(std::move(path));
        // Applied already: the action holds the replaced path for undo.
        auto replace = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CURSOR_PATH, true);
        replace->AddSlideParam(slide, false);
        replace->AddParam().InitCursorPath(replaced.release(), true);
        command.AddAction(std::move(replace));
    }
    return true;
}

void kxAddBatchZoomAreas(KXCommand& command, CKXProject* project, const std::vector<int>& indices)
{
    if (!project)
        return;
    for (CKXSlide* slide : SlidesAt(project, indices)) {
        auto area = std::make_unique<CKXZoomArea>(project);
        const auto& areas = slide->GetZoomAreas();
        if (!areas.empty()) {
            const CKXZoomArea& last = *areas.back();
            // The new area starts 1000 after the end of the last one in the list: a last area
            // starting at 2000 and lasting 3000 gives 6000. On a slide without areas the start set
            // by the constructor stays.
            area->SetStartTime(last.GetStartTime() + last.GetDuration() + 1000);
        }
        auto insert = std::make_unique<KXCommandAction>(kxCMD_INSERT_ZOOMAREA, false);
        insert->AddPlainRecordParam(area.release(), true);
        insert->AddLongParam(-1);
        insert->AddSlideParam(slide, false);
        command.AddAction(std::move(insert));
    }
}

bool kxAddBatchClosedCaptions(KXCommand& command, CKXProject* project, const std::vector<int>& indices,
                              const KXAskToGoOn& ask)
{
    if (!project)
        return true;
    const std::vector<CKXSlide*> slides = SlidesAt(project, indices);
    // Every slide has a caption track; only one holding captions has any to replace.
    const auto hasCaptions = [](const CKXSlide& slide) {
        const CKXClosedCaption* captions = slide.GetClosedCaption();
        return captions && !captions->GetNodes().empty();
    };
    if (!MayReplace(slides, hasCaptions,
                    _("Current closed captions in specified slides will be replaced.\nDo you want to continue?"), ask))
        return false;
    for (CKXSlide* slide : slides) {
        // The captions are made now but the slide keeps its old ones; the action carries the new
        // track and swaps it in when the command runs.
        std::unique_ptr<CKXClosedCaption> captions = kxMakeSlideCaptions(*slide, project, false);
        command.ImportObjectResources(captions.get(), nullptr);
        auto replace = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLOSED_CAPTION, false);
        replace->AddSlideParam(slide, false);
        replace->AddClosedCaptionParam(captions.release(), true);
        command.AddAction(std::move(replace));
    }
    return true;
}
