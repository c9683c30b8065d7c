// The object's own entries of the timeline's popup menu. They only name commands: the
// document view and the slide canvas carry them out for the selected objects.
#include "timeline/kxcontrolitem.h"

#include <wx/intl.h>
#include <wx/bitmap.h>
#include <wx/menu.h>

#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/render/kxnoterenderer.h"
#include "model/styles/kxstyle.h"
#include "timeline/kxtimelinewindow.h"

namespace {

// These ids must match what the handling views listen for. kxID_BAR_FIRST_SHAPE starts a run in
// which shape i answers 17212 + i; the note menu uses 17212 to 17223, so no other entry may take a
// number in that span.
enum
{
    kxID_BAR_STYLE = 16013,
    kxID_BAR_EDIT_TEXT = 16014,
    kxID_BAR_PROPERTIES = 16015,
    kxID_BAR_SHOW_TO_END = 16022,
    kxID_BAR_ANSWER = 17152,
    kxID_BAR_CLEAR_BUTTON = 17153,
    kxID_BAR_SKIP_BUTTON = 17154,
    kxID_BAR_BACK_BUTTON = 17155,
    kxID_BAR_CORRECT_MESSAGE = 17156,
    kxID_BAR_INCORRECT_MESSAGE = 17157,
    kxID_BAR_COMPLETE_MESSAGE = 17158,
    kxID_BAR_INCOMPLETE_MESSAGE = 17159,
    kxID_BAR_TIMEOUT_MESSAGE = 17161,
    kxID_BAR_HINT_MESSAGE = 17162,
    kxID_BAR_SUBMIT_BUTTON = 17163,
    kxID_BAR_EDIT_IMAGE = 17208,
    kxID_BAR_FIRST_SHAPE = 17212,
    kxID_BAR_RESTORE_SIZE = 18213,
    kxID_BAR_MULTIPLE_SLIDES = 18214,
    kxID_BAR_CURRENT_SLIDE = 18215,
    kxID_BAR_NEW_BASE_STYLE = 19250,
    kxID_BAR_UPDATE_BASE_STYLE = 19251,
    kxID_BAR_LOCK_ASPECT = 19252,
    kxID_BAR_AUTOFIT = 19253,
    kxID_BAR_AUDIO = 19361,
    kxID_BAR_TTS_ATTACHED = 19416,
    kxID_BAR_TTS_OBJECT = 19417,
    kxID_BAR_EXPORT_IMAGE = 19456,
    kxID_BAR_EXPORT_MEDIA = 19457,
};

// Event-manager modes the entries depend on.
constexpr int kBarModeCompletion = 1;
// In this mode the Insert submenus leave out the result and timeout messages.
constexpr int kBarModeNoResult = 4;
// In this mode Event Properties is left out, just as for an object without an event manager.
constexpr int kBarModeNoEvents = 3;

// Puts an entry and a separator ahead of what the menu already holds. The position moves on by
// two, so a second call lands below the first: from 0, Event Properties takes 0 and its separator
// 1, then Edit Text takes 2 and its separator 3.
void InsertBarTop(wxMenu* menu, size_t& at, int id, const wxString& label)
{
    menu->Insert(at++, id, label);
    menu->InsertSeparator(at++);
}

// Callers pass a masked flag word as checked; any bit left set turns into true.
void AppendBarCheck(wxMenu* menu, int id, const wxString& label, bool checked)
{
    menu->AppendCheckItem(id, label)->Check(checked);
}

// Two shapes for text boxes and areas, checked by the current one.
void AppendBarShapePair(wxMenu* menu, const CKXControl* control)
{
    auto* shapes = new wxMenu;
    const auto* note = dynamic_cast<const CKXNote*>(control);
    // -1 matches neither entry, so an object that is not a note shows no tick. A note with a shape
    // other than these two shows none either.
    const int shape = note ? note->GetShapeType() : -1;
    for (int i = 0; i < 2; ++i)
        shapes->AppendCheckItem(kxID_BAR_FIRST_SHAPE + i, kxGetShapeName(i))->Check(shape == i);
    menu->AppendSubMenu(shapes, _("Change Shape"));
}

// A 16 px picture of the program's by name; an empty bitmap without one.
wxBitmap BarMenuIcon(const char* name)
{
    const auto& bitmap = kxGetTimeLineHooks().bitmap;
    return bitmap ? bitmap(wxString::FromUTF8(name), 1, 16) : wxBitmap();
}

// An entry with a picture: the toolkit shows one only when the entry has it before it is added.
void AppendBarItem(wxMenu* menu, int id, const wxString& label, const char* icon, wxMenu* sub = nullptr)
{
    // With a submenu the item opens it and its id matters little; with null it is a plain command.
    auto* item = new wxMenuItem(menu, id, label, wxString(), wxITEM_NORMAL, sub);
    if (const wxBitmap bitmap = BarMenuIcon(icon); bitmap.IsOk())
        item->SetBitmap(bitmap);
    // The menu owns the item from here on, and through it the submenu.
    menu->Append(item);
}

void AppendBarBaseStyleItems(wxMenu* menu, const CKXControl* control)
{
    const CKXStyle& style = control->GetStyle();
    // Without settings of its own the object has nothing to turn into a base style or write back
    // to one.
    if (style.GetOwn().IsEmpty())
        return;
    menu->Append(kxID_BAR_NEW_BASE_STYLE, _("Create New Base Style"));
    // Updating writes to the base style itself, so it is offered only when there is one and it is
    // not built in.
    if (style.GetBaseStyle() && !style.GetBaseStyle()->IsBuiltIn())
        menu->Append(kxID_BAR_UPDATE_BASE_STYLE, _("Update to Base Style"));
}

} // namespace

void CKXControlTimeLineItem::AppendSlideScopeItem(wxMenu* menu, bool projectSlide)
{
    // The entry offers the opposite of the present state: an object already on the project slide
    // can be brought back to one slide, any other can be spread over several.
    if (projectSlide)
        menu->Append(kxID_BAR_CURRENT_SLIDE, _("Show in Current Slide"));
    else
        menu->Append(kxID_BAR_MULTIPLE_SLIDES, _("Show over Multiple Slides"));
}

// Adds the entries that fit the object's kind to a menu that may already have some. InsertBarTop
// places the main entries first, while everything else is appended at the end, so the order of the
// calls is the order on screen.
void CKXControlTimeLineItem::BuildContextMenu(wxMenu* menu)
{
    if (!menu || m_control->GetStartTime() < 0)
        return;
    CKXControl* control = m_control;
    CKXSlide* slide = control->GetTopLevel()->GetSlide();
    const bool project = slide && slide->IsProjectSlide();
    // Only an object without a parent is offered the entry that extends it to the end, and only
    // such an object gets an Insert submenu.
    const bool topLevel = !control->GetParent();
    const bool showToEnd = topLevel; // the start is 0 or more here
    CKXEventManager* events = control->GetEventManager();
    const bool eventProperties = events && events->GetMode() != kBarModeNoEvents;
    // 0 stands in when there is no event manager. The Insert submenus test events before they look
    // at the mode, so this value never selects messages.
    const int mode = events ? events->GetMode() : 0;
    const std::uint32_t flags = control->GetFlags();
    // Shared by the InsertBarTop calls of one menu and advanced by each of them.
    size_t top = 0;
    const auto appendShowToEnd = [&] {
        if (showToEnd)
            menu->Append(kxID_BAR_SHOW_TO_END,
                         project ? _("Show to the End of Project") : _("Show to the End of Slide"));
    };

    switch (control->GetKind()) {
    case kxCONTROL_NOTE: {
        InsertBarTop(menu, top, kxID_BAR_EDIT_TEXT, _("Edit Text"));
        AppendSlideScopeItem(menu, project);
        appendShowToEnd();
        AppendBarCheck(menu, kxID_BAR_AUTOFIT, _("AutoFit Text"), flags & kxCTRL_AUTOFIT);
        auto* shapes = new wxMenu;
        for (int i = 0; i < 12; ++i) {
            auto* item = new wxMenuItem(shapes, kxID_BAR_FIRST_SHAPE + i, kxGetShapeName(i));
            const CKXGraphicsBitmap icon = kxGetShapeIcon(i);
            // The picture has to be set before the item is appended; a shape without one is still
            // listed by name.
            if (!icon.IsNull())
                item->SetBitmap(wxBitmap(icon.ConvertToImage()));
            shapes->Append(item);
        }
        AppendBarItem(menu, wxID_ANY, _("Change Shape"), "change_shape", shapes);
        menu->AppendSeparator();
        AppendBarBaseStyleItems(menu, control);
        menu->Append(kxID_BAR_STYLE, _("Style"));
        menu->Append(kxID_BAR_AUDIO, _("Audio"));
        auto* speech = new wxMenu;
        speech->Append(kxID_BAR_TTS_ATTACHED, _("Text to Attached Audio"));
        speech->Append(kxID_BAR_TTS_OBJECT, _("Text to Audio Object"));
        menu->AppendSubMenu(speech, _("Text To Speech"));
        break;
    }
    case kxCONTROL_IMAGE: {
        InsertBarTop(menu, top, kxID_BAR_PROPERTIES, _("Image Properties"));
        AppendSlideScopeItem(menu, project);
        appendShowToEnd();
        menu->AppendSeparator();
        AppendBarCheck(menu, kxID_BAR_LOCK_ASPECT, _("Lock Aspect Ratio"), flags & kxCTRL_KEEP_ASPECT);
        menu->Append(kxID_BAR_AUDIO, _("Audio"));
        const auto* image = dynamic_cast<const CKXControlImage*>(control);
        // Restoring, editing and exporting need a picture, so an image object without one ends
        // with Audio.
        if (image && image->GetImage()) {
            menu->Append(kxID_BAR_RESTORE_SIZE, _("Restore Original Size"));
            menu->AppendSeparator();
            AppendBarItem(menu, kxID_BAR_EDIT_IMAGE, _("Edit Image..."), "edit_image");
            menu->Append(kxID_BAR_EXPORT_IMAGE, _("Export To File..."));
        }
        break;
    }
    case kxCONTROL_AUDIO: {
        InsertBarTop(menu, top, kxID_BAR_PROPERTIES, _("Audio Properties"));
        // Remembers whether a scope entry was added. A nested sound on an ordinary slide gets
        // none, and a separator before the export entry would then follow the one under Audio
        // Properties directly.
        bool scope = true;
        if (project)
            menu->Append(kxID_BAR_CURRENT_SLIDE, _("Play in Current Slide"));
        else if (showToEnd)
            menu->Append(kxID_BAR_MULTIPLE_SLIDES, _("Play over Multiple Slides"));
        else
            scope = false;
        if (control->GetResource()) {
            if (scope)
                menu->AppendSeparator();
            menu->Append(kxID_BAR_EXPORT_MEDIA, _("Export To File..."));
        }
        break;
    }
    case kxCONTROL_VIDEO:
        InsertBarTop(menu, top, kxID_BAR_PROPERTIES, _("Video Properties"));
        // Each branch adds its own separator, so a nested video on an ordinary slide, which has no
        // scope entry, does not get two in a row.
        if (project) {
            menu->Append(kxID_BAR_CURRENT_SLIDE, _("Play in Current Slide"));
            menu->AppendSeparator();
        }
        else if (showToEnd) {
            menu->Append(kxID_BAR_MULTIPLE_SLIDES, _("Play over Multiple Slides"));
            menu->AppendSeparator();
        }
        AppendBarCheck(menu, kxID_BAR_LOCK_ASPECT, _("Lock Aspect Ratio"), flags & kxCTRL_KEEP_ASPECT);
        menu->Append(kxID_BAR_RESTORE_SIZE, _("Restore Original Size"));
        if (control->GetResource()) {
            menu->AppendSeparator();
            menu->Append(kxID_BAR_EXPORT_MEDIA, _("Export To File..."));
        }
        break;
    case kxCONTROL_QUESTION: {
        if (eventProperties)
            InsertBarTop(menu, top, kxID_BAR_PROPERTIES, _("Event Properties"));
        if (topLevel && events) {
            auto* insert = new wxMenu;
            const auto* question = dynamic_cast<const CKXQuestionControl*>(control);
            // Answer appears only while the question can take another one, and its separator comes
            // and goes with it.
            if (question && question->CanAddAnswer()) {
                insert->Append(kxID_BAR_ANSWER, _("Answer"));
                insert->AppendSeparator();
            }
            // Completion mode has a single Complete message where the other modes have a Correct
            // and an Incorrect one. Timeout is offered in both cases, and the separator closes the
            // group before the buttons.
            if (mode != kBarModeNoResult) {
                if (mode == kBarModeCompletion)
                    insert->Append(kxID_BAR_COMPLETE_MESSAGE, _("Complete Message"));
                else {
                    insert->Append(kxID_BAR_CORRECT_MESSAGE, _("Correct Message"));
                    insert->Append(kxID_BAR_INCORRECT_MESSAGE, _("Incorrect Message"));
                }
                // The Incomplete message depends on whether the question accepts combo boxes as
                // children, not on the mode.
                if (question && question->AcceptsChildKind(kxCONTROL_COMBOBOX))
                    insert->Append(kxID_BAR_INCOMPLETE_MESSAGE, _("Incomplete Message"));
                insert->Append(kxID_BAR_TIMEOUT_MESSAGE, _("Timeout Message"));
                insert->AppendSeparator();
            }
            insert->Append(kxID_BAR_CLEAR_BUTTON, _("Clear Button"));
            insert->Append(kxID_BAR_BACK_BUTTON, _("Back Button"));
            insert->Append(kxID_BAR_SKIP_BUTTON, _("Skip Button"));
            insert->Append(kxID_BAR_SUBMIT_BUTTON, _("Submit Button"));
            menu->AppendSubMenu(insert, _("Insert"));
        }
        appendShowToEnd();
        break;
    }
    case kxCONTROL_TEXTINPUT:
    case kxCONTROL_INPUT: {
        // Both input kinds share this branch; area tells kxCONTROL_INPUT from the text box and
        // decides on Edit Text, the messages and two labels.
        const bool area = control->GetKind() == kxCONTROL_INPUT;
        const auto* note = dynamic_cast<const CKXNote*>(control);
        // An object that is not a note counts as type 0, which gives the general labels below.
        const int noteType = note ? note->GetNoteType() : 0;
        if (eventProperties)
            InsertBarTop(menu, top, kxID_BAR_PROPERTIES, _("Event Properties"));
        if (area)
            InsertBarTop(menu, top, kxID_BAR_EDIT_TEXT, _("Edit Text"));
        appendShowToEnd();
        AppendBarCheck(menu, kxID_BAR_AUTOFIT, _("AutoFit Text"), flags & kxCTRL_AUTOFIT);
        AppendBarShapePair(menu, control);
        if (topLevel && events) {
            auto* insert = new wxMenu;
            if (mode != kBarModeNoResult) {
                // In completion mode a text box gets Complete and Incomplete, while an area gets
                // neither and goes straight to Timeout. In the other modes that have results, both
                // kinds get Correct and Incorrect.
                if (!area && mode == kBarModeCompletion) {
                    insert->Append(kxID_BAR_COMPLETE_MESSAGE, _("Complete Message"));
                    insert->Append(kxID_BAR_INCOMPLETE_MESSAGE, _("Incomplete Message"));
                }
                else if (!area || mode != kBarModeCompletion) {
                    insert->Append(kxID_BAR_CORRECT_MESSAGE, _("Correct Message"));
                    insert->Append(kxID_BAR_INCORRECT_MESSAGE, _("Incorrect Message"));
                }
                insert->Append(kxID_BAR_TIMEOUT_MESSAGE, _("Timeout Message"));
            }
            // Only the label depends on the note type; the command is the same for both. The entry
            // is also there in the mode without results, so the submenu is never empty.
            insert->Append(kxID_BAR_HINT_MESSAGE,
                           area && noteType == 3 ? _("Hover Message") : _("Hint Message"));
            menu->AppendSubMenu(insert, _("Insert"));
        }
        menu->AppendSeparator();
        AppendBarBaseStyleItems(menu, control);
        menu->Append(kxID_BAR_STYLE, _("Style"));
        // Again one command with two labels: an area of note type 1 calls its audio a click sound.
        menu->Append(kxID_BAR_AUDIO, area && noteType == 1 ? _("Click Sound") : _("Audio"));
        break;
    }
    case kxCONTROL_FEEDBACK:
        AppendSlideScopeItem(menu, project);
        appendShowToEnd();
        break;
    // Other kinds add nothing, and the menu stays as the caller passed it.
    default:
        break;
    }
}
