/*
 * Builds the property rows for the selected slide objects, keeps them in step with the document
 * and turns an edited row into one undoable command. Update hints mark which refresh is due; a
 * selection refresh collects the selected objects again and then fills the rows for one object or
 * for several. Row names tie the parts together: Populate creates them, the refresh methods show,
 * hide and fill them, and BuildCommand picks its branch by them. With several objects the first
 * one is the reference, and a row counts as shared when the others agree with it. Building a
 * command does not run its actions, except that a library import takes effect at once and has to
 * be taken back if the edit fails.
 */
#include "editors/propgrid/kxcontrolpage.h"

#include <array>
#include <cstdint>

#include <wx/docview.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/richmsgdlg.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "commands/kxdocobserver.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "editors/propgrid/kxdurationproperty.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "editors/propgrid/kxrefproperties.h"
#include "editors/propgrid/kxshowmodegroup.h"
#include "editors/propgrid/kxstylegroup.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxnoterenderer.h"
#include "model/resources/kxresourceitem.h"

namespace {

constexpr int kCtlPageSpotlightNote = 12;
constexpr int kCtlPageFeedbackQuestionType = 10;

// The kinds whose objects are looked at as CKXNote. CtlPageNote tests the kind before it casts, so
// any other kind gives null there whatever its class, and callers must check the result.
bool CtlPageIsNoteLike(int kind)
{
    return kind == kxCONTROL_NOTE || kind == kxCONTROL_TEXTINPUT || kind == kxCONTROL_BUTTON ||
           kind == kxCONTROL_INPUT;
}

const CKXNote* CtlPageNote(const CKXControl* control)
{
    return CtlPageIsNoteLike(control->GetKind()) ? dynamic_cast<const CKXNote*>(control) : nullptr;
}

// Input type of a click, hover or key-stroke area; 0 for every other object.
int CtlPageInputType(const CKXControl* control)
{
    if (control->GetKind() != kxCONTROL_INPUT)
        return 0;
    const CKXNote* note = dynamic_cast<const CKXNote*>(control);
    return note ? note->GetNoteType() : 0;
}

// Spotlights get the short effect list, None and Fade, in both refresh methods.
bool CtlPageIsSpotlight(const CKXControl* control)
{
    const CKXNote* note = control->GetKind() == kxCONTROL_NOTE ? CtlPageNote(control) : nullptr;
    return note && note->GetNoteType() == kCtlPageSpotlightNote;
}

// Inside an answer or question and placed on the timeline: its parent times it.
bool CtlPageIsTimedChild(const CKXControl* control)
{
    // Both tests count: a top-level object with a start time keeps its own timing rows, and a
    // child with a negative start time is not treated as timed by its parent.
    return control->GetParent() && control->GetStartTime() >= 0;
}

// Looks at the pointer only, so a non-null list counts as composite even when it holds nothing.
// Composite objects get no margin and no style rows.
bool CtlPageIsComposite(CKXControl* control)
{
    return control->GetChildren() != nullptr;
}

// The mode as the page displays it. For feedback the demo bit is left out, because its check box
// is disabled; edits start from the object's full show mode instead, so this trimmed value is
// never written back.
int CtlPageShowBits(const CKXControl* control)
{
    const int bits = control->GetShowMode() & kxSHOW_ALL;
    return control->GetKind() == kxCONTROL_FEEDBACK ? bits & ~kxSHOW_DEMO : bits;
}

// params counts only the values that follow the object; one is added for the object itself, which
// is the first parameter. A caller has to append as many parameters as it announced: a shape
// change with two adjust values passes 3, and the action is created for 4.
std::unique_ptr<CKXControlCmdAction> CtlPageAction(int code, KXCommandDocument* document, CKXControl* control,
                                                   int params)
{
    auto action = std::make_unique<CKXControlCmdAction>(code, document, params + 1, false);
    action->AddControlParam(control, false);
    return action;
}

std::unique_ptr<CKXControlCmdAction> CtlPageLongAction(int code, KXCommandDocument* document, CKXControl* control,
                                                       long value)
{
    auto action = CtlPageAction(code, document, control, 1);
    action->AddLongParam(value);
    return action;
}

std::unique_ptr<CKXControlCmdAction> CtlPageStringAction(int code, KXCommandDocument* document,
                                                         CKXControl* control, const wxString& value)
{
    auto action = CtlPageAction(code, document, control, 1);
    action->AddParam().InitString(value);
    return action;
}

std::unique_ptr<CKXControlCmdAction> CtlPageBoolAction(int code, KXCommandDocument* document, CKXControl* control,
                                                       bool value)
{
    auto action = CtlPageAction(code, document, control, 1);
    action->AddBoolParam(value);
    return action;
}

// The flags action carries the whole flag word, so the other bits must be copied from the object
// being edited. With flags 5 and bit 2, setting gives 7 and clearing gives 5.
long CtlPageFlagsWith(const CKXControl* control, std::uint32_t bit, bool set)
{
    const std::uint32_t flags = set ? control->GetFlags() | bit : control->GetFlags() & ~bit;
    return static_cast<long>(flags);
}

// Takes back, newest first, what a command built but never run has already changed. Such an
// action's first Do only consumes its applied mark; the Undo after it then restores the old
// state (an import's items are flagged deleted again).
void CtlPageTakeBack(KXCommand& command)
{
    // Actions that are not marked as applied have changed nothing yet and are skipped. The reverse
    // order matters when a later change builds on an earlier one.
    const KXCommand::ActionList& actions = command.GetActions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        if (!(*it)->IsAlreadyApplied())
            continue;
        (*it)->Do();
        (*it)->Undo();
    }
}

// Entrance and exit use the same direction values and differ only in their labels, so a stored
// direction keeps its number in both lists.
wxPGChoices CtlPageDirections(bool entrance)
{
    wxPGChoices choices;
    if (entrance) {
        choices.Add(_("From Left"), kxEFFECT_DIR_LEFT);
        choices.Add(_("From Top"), kxEFFECT_DIR_TOP);
        choices.Add(_("From Right"), kxEFFECT_DIR_RIGHT);
        choices.Add(_("From Bottom"), kxEFFECT_DIR_BOTTOM);
        choices.Add(_("From Top-Left"), kxEFFECT_DIR_TOPLEFT);
        choices.Add(_("From Top-Right"), kxEFFECT_DIR_TOPRIGHT);
        choices.Add(_("From Bottom-Left"), kxEFFECT_DIR_BOTTOMLEFT);
        choices.Add(_("From Bottom-Right"), kxEFFECT_DIR_BOTTOMRIGHT);
    } else {
        choices.Add(_("To Left"), kxEFFECT_DIR_LEFT);
        choices.Add(_("To Top"), kxEFFECT_DIR_TOP);
        choices.Add(_("To Right"), kxEFFECT_DIR_RIGHT);
        choices.Add(_("To Bottom"), kxEFFECT_DIR_BOTTOM);
        choices.Add(_("To Top-Left"), kxEFFECT_DIR_TOPLEFT);
        choices.Add(_("To Top-Right"), kxEFFECT_DIR_TOPRIGHT);
        choices.Add(_("To Bottom-Left"), kxEFFECT_DIR_BOTTOMLEFT);
        choices.Add(_("To Bottom-Right"), kxEFFECT_DIR_BOTTOMRIGHT);
    }
    return choices;
}

// With a parent the row becomes its child and is reached by the joined name, such as
// "boundary.left"; without one it is appended at the end of the page. The attribute replaces the
// toolkit's drop-down of True and False by a check box.
wxPGProperty* CtlPageCheckBox(wxPropertyGridPage& page, wxPGProperty* parent, const wxString& label,
                              const wxString& name, bool value, const wxString& help)
{
    wxPGProperty* row = parent ? page.AppendIn(parent, new wxBoolProperty(label, name, value))
                               : page.Append(new wxBoolProperty(label, name, value));
    row->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    page.SetPropertyHelpString(row, help);
    return row;
}

// An empty help text sets none, which lets callers add the range attributes first and the help
// afterwards.
wxPGProperty* CtlPageInt(wxPropertyGridPage& page, wxPGProperty* parent, const wxString& label,
                         const wxString& name, long value, const wxString& help)
{
    wxPGProperty* row = parent ? page.AppendIn(parent, new wxIntProperty(label, name, value))
                               : page.Append(new wxIntProperty(label, name, value));
    if (!help.empty())
        page.SetPropertyHelpString(row, help);
    return row;
}

} // namespace

CKXControlPropertyGridPage::~CKXControlPropertyGridPage()
{
    m_selection.clear();
}

// Returns a reference to one handler shared by all pages, so assigning to it replaces the dialog
// everywhere. The handler returns the button's id, which BuildCommand compares with wxID_YES, and
// reports the check box through always.
CKXControlPropertyGridPage::AudioQuestion& CKXControlPropertyGridPage::AudioQuestionHandler()
{
    static AudioQuestion handler = [](wxWindow* parent, bool& always) {
        wxRichMessageDialog dialog(parent, _("Do you want to extend the object duration to match the new audio?"),
                                   "Pellora", wxYES_NO | wxCENTRE);
        dialog.ShowCheckBox(_("Always do this for the next time"), false);
        const int answer = dialog.ShowModal();
        always = dialog.IsCheckBoxChecked();
        return answer;
    };
    return handler;
}

// Shared and replaceable in the same way as the audio question. The message is passed as an
// argument to "%s", so a percent sign in an item name is not read as a format.
CKXControlPropertyGridPage::Notice& CKXControlPropertyGridPage::NoticeHandler()
{
    // The program's log shows errors to the user and keeps them in the log file.
    static Notice handler = [](const wxString& message) { wxLogError("%s", message); };
    return handler;
}

// Creates every row once, with placeholder values; the refresh methods later decide what is
// visible. The names given here are the keys used by the refreshes, the library binding and
// BuildCommand, so renaming a row means changing all of them.
void CKXControlPropertyGridPage::Populate()
{
    Append(new wxStringProperty(_("Name"), "name", wxString()));
    SetPropertyHelpString("name", _("Set the name for this object. This is used for showing, hiding object, etc..."));

    wxPGChoices shapes;
    // The loop index is the choice value and is compared directly with the note's shape type, so
    // the order must match that numbering. A shape without an icon still gets its label.
    for (int i = 0; i < 12; ++i) {
        const CKXGraphicsBitmap icon = kxGetShapeIcon(i);
        shapes.Add(wxGetTranslation(kxGetShapeName(i)), icon.IsNull() ? wxBitmap() : wxBitmap(icon.ConvertToImage()),
                   i);
    }
    Append(new wxEnumProperty(_("Shape"), "shape", shapes, 0));
    SetPropertyHelpString("shape", _("Change the shape type of object"));

    Append(new CKXLibImageProperty(_("Image"), "image_id"));
    wxPGProperty* opacity = CtlPageInt(*this, nullptr, _("Opacity"), "image_opacity", 255, wxString());
    opacity->SetAttribute(wxPG_ATTR_MIN, 0L);
    opacity->SetAttribute(wxPG_ATTR_MAX, 255L);
    SetPropertyHelpString(opacity, _("Set the image opacity in the range [0-255].\n\t0: Fully transparent\n\t255: "
                                     "Fully opaque."));
    wxPGProperty* hue = CtlPageInt(*this, nullptr, _("Hue"), "image_hue", 0, wxString());
    hue->SetAttribute(wxPG_ATTR_MIN, 0L);
    hue->SetAttribute(wxPG_ATTR_MAX, 360L);
    SetPropertyHelpString(hue, _("Set the image hue in the range [0-360]."));
    Append(new CKXLibMediaProperty(_("Video"), "video_id"));
    Append(new CKXLibMediaProperty(_("Audio"), "audio_id"));
    SetPropertyHelpString("audio_id", _("Select audio to attach to this object"));
    CtlPageCheckBox(*this, nullptr, _("Loop"), "loop", false, _("Check to start over every time it is finished"));
    CtlPageCheckBox(*this, nullptr, _("Ignore Pausing"), "not_wait", false,
                    _("Check to continue playing when the presentation is paused to wait for user input"));
    CtlPageCheckBox(*this, nullptr, _("Multi-line"), "txtinput_multiline", false,
                    _("Check to accept multi-line text input"));
    CtlPageCheckBox(*this, nullptr, _("Retain Text"), "txtinput_retain", true,
                    _("Check to display the previously entered text on backward navigation, otherwise default "
                      "text is displayed"));
    CtlPageCheckBox(*this, nullptr, _("Password Field"), "txtinput_password", false,
                    _("Check to display the entered text as asterisks, for single line text only"));

    // The value "<composed>" makes the toolkit build this row's text from its children, which are
    // named "boundary.left" and so on.
    wxPGProperty* boundary = Append(new wxStringProperty(_("Boundary"), "boundary", "<composed>"));
    // Disabled before its children exist, so only they are editable.
    DisableProperty(boundary);
    CtlPageInt(*this, boundary, _("Left"), "left", 0, _("left position of the object"));
    CtlPageInt(*this, boundary, _("Top"), "top", 0, _("top position of the object"));
    // Width and height cannot go below 1, while left and top have no limit and may be negative for
    // an object that reaches past the slide's edge.
    CtlPageInt(*this, boundary, _("Width"), "width", 1, _("width of the object"))->SetAttribute(wxPG_ATTR_MIN, 1L);
    CtlPageInt(*this, boundary, _("Height"), "height", 1, _("height of the object"))
        ->SetAttribute(wxPG_ATTR_MIN, 1L);
    Collapse(boundary);
    CtlPageCheckBox(*this, nullptr, _("AutoFit Text"), "autofit_text", false,
                    _("Check to make the object automatically fitted to the text content"));
    CtlPageCheckBox(*this, nullptr, _("Lock aspect ratio"), "reserve_aspect", false,
                    _("Check to lock the ratio between width and height of object"));

    wxPGProperty* margin = Append(new wxStringProperty(_("Text Margin"), "margin", "<composed>"));
    DisableProperty(margin);
    // Each word serves twice: in lower case it is the row's name, and capitalized it is the label
    // looked up for translation, so "left" gives "margin.left" and "Left".
    for (const char* side : {"left", "top", "right", "bottom"}) {
        wxPGProperty* row = AppendIn(margin, new wxIntProperty(wxGetTranslation(wxString(side).Capitalize()), side, 0));
        row->SetAttribute(wxPG_ATTR_MIN, 0L);
        row->SetAttribute(wxPG_ATTR_MAX, 500L);
    }
    Collapse(margin);
    SetPropertyHelpString(margin, _("Specify the margins for the text inside object."));
    SetPropertyHelpString("margin.top", _("top margin"));
    SetPropertyHelpString("margin.left", _("left margin"));
    SetPropertyHelpString("margin.right", _("right margin"));
    SetPropertyHelpString("margin.bottom", _("bottom margin"));

    kxAddStyleCategory(*this);

    // The minimum of 0 matters beyond tidiness: this page reads a negative start time as "not on
    // the timeline" and hides the row for it.
    wxPGProperty* start = CtlPageInt(*this, nullptr, _("Start Time"), "starttime", 0, wxString());
    start->SetAttribute(wxPG_ATTR_MIN, 0L);
    start->SetAttribute(wxPG_ATTR_UNITS, "ms");
    SetPropertyHelpString(start, _("Set elapsed time before this object will be shown when exporting to "
                                   "simulations.\nElapsed time is counted from the start of each slide"));
    wxPGProperty* duration = Append(new CKXDurationProperty(_("Duration"), "duration", -1));
    SetPropertyHelpString(duration,
                          _("Set the display duration for the object.\n\t-1: Show this object until the end of slide"));

    kxAddShowModeCategory(*this, true);

    Append(new wxStringProperty(_("Report ID"), "reportid", wxString()));
    SetPropertyHelpString("reportid", _("This is used for reporting the test result. Only text contains alphanumeric "
                                        "characters (A-Z, a-z, 0-9) and underscore(_) are allowed (maximum is 250 "
                                        "characters)"));
    CtlPageCheckBox(*this, nullptr, _("Graded"), "graded", true, _("Check to assess and score user's answer"));
    Append(new CKXEvtManagerProperty(_("Event"), "event"));
    SetPropertyHelpString("event", _("Click to show advanced event editor"));

    Append(new wxPropertyCategory(_("Transition Effects"), "cat_animation"));
    // Both effects get the same set of rows, so one loop serves them and their children end up as
    // "effect_entrance.duration", "effect_exit.direction" and the like. The list starts empty and
    // is filled by SetEffectChoices, which finds the row by name and therefore has to run after
    // Append. The 2000 ms is a placeholder; an effect newly chosen by the user starts with the 500
    // ms set in BuildCommand.
    for (const char* role : {"effect_entrance", "effect_exit"}) {
        const bool entrance = wxString(role) == "effect_entrance";
        wxPGChoices none;
        wxPGProperty* effect = Append(new wxEnumProperty(entrance ? _("Entrance") : _("Exit"), role, none, 0));
        SetEffectChoices(role, false);
        SetPropertyHelpString(effect, entrance ? _("Set the entrance effect for the object")
                                               : _("Set the exit effect for the object"));
        wxPGProperty* ms = CtlPageInt(*this, effect, _("Duration"), "duration", 2000, wxString());
        ms->SetAttribute(wxPG_ATTR_MIN, 0L);
        ms->SetAttribute(wxPG_ATTR_UNITS, "ms");
        SetPropertyHelpString(ms, _("Set the duration for the effect"));
        wxPGChoices directions = CtlPageDirections(entrance);
        wxPGProperty* direction = AppendIn(effect, new wxEnumProperty(_("Direction"), "direction", directions, 0));
        SetPropertyHelpString(direction, _("Set the direction for the effect"));
    }

    Append(new wxPropertyCategory(_("Accessibility"), "cat_accessibility"));
    CtlPageCheckBox(*this, nullptr, _("Focusable"), "acc_focusable", false, _("Check to make the object focusable"));
    CtlPageCheckBox(*this, nullptr, _("Auto Label"), "acc_autolabel", false,
                    _("Check to make the accessibility name and description generated automatically"));
    Append(new wxStringProperty(_("Name"), "acc_name", wxString()));
    Append(new wxLongStringProperty(_("Description"), "acc_desc", wxString()));
}

// The choice values 0 to 4 are the effect types that are stored. With fadeOnly the list ends after
// type 1, leaving None and Fade. An unknown row name is ignored.
void CKXControlPropertyGridPage::SetEffectChoices(const wxString& name, bool fadeOnly)
{
    wxPGProperty* row = GetPropertyByName(name);
    if (!row)
        return;
    wxPGChoices choices;
    choices.Add(_("None"), 0);
    if (name == "effect_entrance") {
        choices.Add(_("Fade In"), 1);
        if (!fadeOnly) {
            choices.Add(_("Fly In"), 2);
            choices.Add(_("Peek In"), 3);
            choices.Add(_("Wipe"), 4);
        }
    } else {
        choices.Add(_("Fade Out"), 1);
        if (!fadeOnly) {
            choices.Add(_("Fly Out"), 2);
            choices.Add(_("Peek Out"), 3);
            choices.Add(_("Wipe"), 4);
        }
    }
    // Set on every refresh: the grid lays the row out again each time, even for the same list.
    const wxPGChoices& shown = row->GetChoices();
    // The counts are compared first, so the loop cannot read past the end of the shown list when
    // that one is shorter.
    bool same = shown.GetCount() == choices.GetCount();
    for (unsigned i = 0; same && i < choices.GetCount(); ++i)
        same = shown.GetLabel(i) == choices.GetLabel(i) && shown.GetValue(i) == choices.GetValue(i);
    if (!same)
        row->SetChoices(choices);
}

// Type 0 hides both children, type 1, the fade, keeps the duration but has no direction, and the
// other types show both. The refreshes call this after setting a type, and BuildCommand calls it
// during the edit, so the children follow the choice at once.
void CKXControlPropertyGridPage::UpdateEffectRows(const wxString& prefix, int type)
{
    HideProperty(prefix + ".duration", type == 0);
    HideProperty(prefix + ".direction", type == 0 || type == 1);
}

wxString CKXControlPropertyGridPage::GetTitle()
{
    if (m_selection.empty())
        return _("Properties");
    if (m_selection.size() == 1)
        return wxString::Format("%s - %s", _("Properties"), m_selection.front()->GetKindName());
    return wxString::Format("%s - %d %s", _("Properties"), int(m_selection.size()), _("Objects"));
}

// Accepts up to 250 ASCII letters, digits and underscores: "Quiz_1" passes, while "Quiz 1" and
// accented letters fail. An empty text passes as well, and GetReportIdText then falls back to the
// object's global id.
bool CKXControlPropertyGridPage::IsValidReportId(const wxString& text)
{
    if (text.length() > 250)
        return false;
    for (wxUniChar c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// Only the report ID row is checked here; for the others the event is skipped so that further
// handlers can see it. A null value is vetoed where the event allows it and is otherwise checked
// as an empty text, which is valid.
void CKXControlPropertyGridPage::OnPropertyChanging(wxPropertyGridEvent& event)
{
    wxPGProperty* property = event.GetProperty();
    if (!property || property->GetName() != "reportid") {
        event.Skip();
        return;
    }
    const wxVariant value = event.GetValue();
    if (value.IsNull() && event.CanVeto()) {
        event.Veto();
        return;
    }
    if (!IsValidReportId(value.IsNull() ? wxString() : value.GetString()))
        event.Veto();
}

// ---- following the document

void CKXControlPropertyGridPage::OnPageHint(const CKXUpdateViewInfo& hint)
{
    // Most hints only mark a refresh, so several hints in a row can end in one update. The wider
    // kinds cover the narrower ones: a selection refresh collects the objects again and ends in
    // RefreshValues, while the timing and geometry kinds touch just their own rows.
    const int code = hint.GetCode();
    switch (code) {
    case 2:
    case 3:
    case 6:
    case 2042:
    case 2047:
    case 2048:
    case 3020:
    case 3021:
    case 4015:
    case 4016:
    case 4024:
        MarkPendingRefresh(kRefreshSelection);
        return;
    case 2040:
    case 2041:
        MarkPendingRefresh(kRefreshTiming);
        return;
    case 2043:
        MarkPendingRefresh(kRefreshGeometry);
        return;
    case 2045:
        // Done at once instead of being marked, so a row does not keep showing a resource that the
        // object no longer uses.
        UpdateMediaRows();
        return;
    case 4013:
    case 5007:
        MarkPendingRefresh(kRefreshValues);
        return;
    case 4022:
    case 4023:
        // Binds the library rows to the document for the first code and releases them for the
        // second. The binding comes before the refresh, which writes references into those same
        // rows, and the refresh is run right away instead of waiting.
        BindLibraryRows(code == 4022 ? GetDocument() : nullptr);
        MarkPendingRefresh(kRefreshSelection);
        RunPendingRefreshes();
        return;
    default:
        break;
    }
    // Codes 2001 to 2037 refresh the values except for the eight listed here: 2015 marks a
    // refresh, while 2014 does nothing. A new code inside this range is picked up without further
    // change, so one that should not refresh has to be added to the exceptions.
    const bool objectValues = (code >= 2001 && code <= 2037 && code != 2006 && code != 2014 && code != 2016 &&
                               code != 2017 && code != 2022 && code != 2025 && code != 2026 && code != 2030);
    if (objectValues || (code >= 8001 && code <= 8004))
        MarkPendingRefresh(kRefreshValues);
}

// A null document releases the rows. The audio and video rows are of the same class and differ
// only in the filter set here, which is applied again on each binding. The cast gives null for a
// missing row, which is then left alone.
void CKXControlPropertyGridPage::BindLibraryRows(KXCommandDocument* document)
{
    CKXPropertyGridPage::BindLibraryRows(
        {"style.fill.grad_stops", "style.fill.image_id", "image_id", "audio_id", "video_id", "style.base", "event"},
        document);
    if (auto* audio = dynamic_cast<CKXLibProperty*>(GetPropertyByName("audio_id")))
        audio->SetFilter(2);
    if (auto* video = dynamic_cast<CKXLibProperty*>(GetPropertyByName("video_id")))
        video->SetFilter(16);
}

// Replaces outdated references in the two media rows. With exactly one object its own resource
// takes their place; with none or several there is no single answer, so a filled row is emptied.
// Rows that are already empty stay empty, even when the object has a resource.
void CKXControlPropertyGridPage::UpdateMediaRows()
{
    void* taken = m_selection.size() == 1 ? m_selection.front()->GetResource() : nullptr;
    for (const char* name : {"audio_id", "video_id"}) {
        wxPGProperty* row = GetPropertyByName(name);
        if (!row)
            continue;
        void* current = kxGetReference(row->GetValue(), kxVT_MEDIA_RESOURCE);
        if (current && current != taken)
            row->SetValue(kxMakeReference(taken, kxVT_MEDIA_RESOURCE));
    }
}

// The pointers held in m_selection belong to the slides, so the list is emptied before anything
// else and stays empty when there is no project or no current slide. Objects of the shared project
// slide are asked for before those of the current slide, in one common list, so a selection may
// span both.
void CKXControlPropertyGridPage::ReloadSelection()
{
    m_selection.clear();
    if (CKXPropGridManager* manager = GetPropGridManager())
        manager->SetChoosePage();
    CKXProject* project = GetDocument() ? GetDocument()->GetProject() : nullptr;
    if (project && project->GetCurrentSlide()) {
        KXControlList list;
        if (CKXSlide* shared = project->GetProjectSlide())
            shared->CollectSelectedControls(list, 1);
        project->GetCurrentSlide()->CollectSelectedControls(list, 1);
        m_selection.assign(list.begin(), list.end());
    }
    RefreshValues();
}

// Decides whether the report ID row is shown. Questions and answers have one wherever they are;
// text inputs and click or key-stroke areas only when they stand alone, so hover areas have none.
// A note has one only inside a question of a single type, and the parent test comes first to spare
// the search for a question.
bool CKXControlPropertyGridPage::HasReportId(CKXControl* control)
{
    if (!control)
        return false;
    switch (control->GetKind()) {
    case kxCONTROL_ANSWER:
    case kxCONTROL_QUESTION:
        return true;
    case kxCONTROL_TEXTINPUT:
        return !control->GetParent();
    case kxCONTROL_INPUT: {
        const int input = CtlPageInputType(control);
        return (input == kxINPUT_MOUSE_CLICK || input == kxINPUT_KEY_STROKE) && !control->GetParent();
    }
    case kxCONTROL_NOTE: {
        if (!control->GetParent())
            return false;
        const CKXQuestionControl* question = kxFindParentQuestion(control);
        return question && question->GetQuestionType() == kCtlPageFeedbackQuestionType;
    }
    default:
        return false;
    }
}

// The global id stands in for display when no report ID was typed. It is not stored on the object
// by being shown.
wxString CKXControlPropertyGridPage::GetReportIdText(const CKXControl* control)
{
    if (!control)
        return wxString();
    const wxString id = control->GetReportId();
    return id.empty() ? control->GetGlobalId() : id;
}

// With nothing selected the rows keep their last content; the title then reads just "Properties".
void CKXControlPropertyGridPage::RefreshValues()
{
    if (m_selection.empty())
        return;
    if (m_selection.size() == 1)
        RefreshSingle(*m_selection.front());
    else
        RefreshSeveral();
}

// Fills the page for one object. The usual pattern is to decide visibility from the kind, then set
// the value only where the row applies. Where a whole group is shown with wxPG_RECURSE, the
// exceptions inside it must be hidden afterwards, or the recursion would bring them back.
void CKXControlPropertyGridPage::RefreshSingle(CKXControl& control)
{
    DisplayFreeze freeze(*this);
    const int kind = control.GetKind();
    const bool timedChild = CtlPageIsTimedChild(&control);
    const int input = CtlPageInputType(&control);
    const std::uint32_t flags = control.GetFlags();

    HideProperty("name", false);
    // An object never named shows the name the program knows it by; only a typed one is stored.
    SetPropertyValue("name", control.MakeAccName());
    const CKXNote* note = CtlPageNote(&control);
    HideProperty("shape", !note);
    if (note)
        SetPropertyValue("shape", note->GetShapeType());

    const bool image = kind == kxCONTROL_IMAGE;
    for (const char* name : {"image_id", "image_opacity", "image_hue"})
        HideProperty(name, !image, wxPG_RECURSE);
    if (auto* picture = image ? dynamic_cast<CKXControlImage*>(&control) : nullptr) {
        SetPropertyValue("image_id", kxMakeReference(picture->GetImage(), kxVT_IMAGE_RESOURCE));
        SetPropertyValue("image_opacity", picture->GetAlpha());
        SetPropertyValue("image_hue", picture->GetHue());
    }

    // The same audio row serves two purposes. For buttons and click areas it is labelled as the
    // click sound, and BuildCommand never offers to extend their duration to the length of the
    // clip.
    const bool clickSound = kind == kxCONTROL_BUTTON || (kind == kxCONTROL_INPUT && input == kxINPUT_MOUSE_CLICK);
    SetPropertyLabel("audio_id", clickSound ? _("Click Sound") : _("Audio"));
    // A video keeps its resource in the video row, and a child timed by its parent shows no audio
    // unless it is a button. BuildCommand applies the same two tests, so a mixed selection cannot
    // change such objects either.
    const bool audioRow =
        kind != kxCONTROL_VIDEO && kind != kxCONTROL_FEEDBACK && (!timedChild || kind == kxCONTROL_BUTTON);
    HideProperty("audio_id", !audioRow);
    const bool media = kind == kxCONTROL_AUDIO || kind == kxCONTROL_VIDEO;
    HideProperty("loop", !media);
    HideProperty("not_wait", !media);
    if (audioRow)
        SetPropertyValue("audio_id", kxMakeReference(control.GetResource(), kxVT_MEDIA_RESOURCE));
    if (media) {
        SetPropertyValue("loop", (flags & kxCTRL_LOOP) != 0);
        SetPropertyValue("not_wait", (flags & kxCTRL_IGNORE_PAUSING) != 0);
    }
    HideProperty("video_id", kind != kxCONTROL_VIDEO);
    if (kind == kxCONTROL_VIDEO)
        SetPropertyValue("video_id", kxMakeReference(control.GetResource(), kxVT_MEDIA_RESOURCE));

    // These two rows stay hidden for every kind, though their values are still kept current below
    // for a text input.
    HideProperty("txtinput_multiline", true);
    HideProperty("txtinput_retain", true);
    HideProperty("txtinput_password", kind != kxCONTROL_TEXTINPUT);
    if (kind == kxCONTROL_TEXTINPUT) {
        const bool multiline = (flags & kxCTRL_TEXT_MULTILINE) != 0;
        SetPropertyValue("txtinput_multiline", multiline);
        SetPropertyValue("txtinput_retain", (flags & kxCTRL_TEXT_RETAIN) != 0);
        // The two lowest bits are read together as one value, so the box is ticked only when both
        // match the password setting exactly. It is disabled while the field accepts several
        // lines.
        SetPropertyValue("txtinput_password", (flags & 3) == kxCTRL_TEXT_PASSWORD);
        EnableProperty("txtinput_password", !multiline);
    }

    // The group is shown with all its children first; width and height are then hidden again for
    // an object that cannot be resized. Swapping the steps would reveal them.
    HideProperty("boundary", false, wxPG_RECURSE);
    HideProperty("boundary.width", !control.IsResizable());
    HideProperty("boundary.height", !control.IsResizable());
    const wxRect rect = control.GetRect();
    SetPropertyValue("boundary.top", rect.y);
    SetPropertyValue("boundary.left", rect.x);
    SetPropertyValue("boundary.width", rect.width);
    SetPropertyValue("boundary.height", rect.height);
    HideProperty("autofit_text", !note);
    SetPropertyValue("autofit_text", (flags & kxCTRL_AUTOFIT) != 0);
    HideProperty("reserve_aspect", kind != kxCONTROL_IMAGE && kind != kxCONTROL_VIDEO);
    SetPropertyValue("reserve_aspect", (flags & kxCTRL_KEEP_ASPECT) != 0);

    const bool margins = !CtlPageIsComposite(&control) && !image && !media && kind != kxCONTROL_TOGGLE;
    HideProperty("margin", !margins, wxPG_RECURSE);
    if (margins) {
        const KXMargins& m = control.GetMargins();
        SetPropertyValue("margin.top", m.top);
        SetPropertyValue("margin.left", m.left);
        SetPropertyValue("margin.right", m.right);
        SetPropertyValue("margin.bottom", m.bottom);
    }

    // The duration is asked for with the media length resolved, and BuildCommand uses the same
    // option when it compares a clip with the object. The start time row needs both no parent and
    // a start of 0 or more, so a child never shows it.
    const int duration = control.GetDuration(kxDURATION_RESOLVE_MEDIA);
    if (!control.GetParent() && control.GetStartTime() >= 0) {
        HideProperty("starttime", false);
        SetPropertyValue("starttime", control.GetStartTime());
    } else {
        HideProperty("starttime", true);
    }
    HideProperty("duration", timedChild);
    if (!timedChild) {
        // Audio and video show their duration but do not let it be edited; BuildCommand leaves
        // them out of a duration change as well.
        EnableProperty("duration", !media);
        SetPropertyValue("duration", duration);
    }

    const bool style = !CtlPageIsComposite(&control) && !media && kind != kxCONTROL_COMBOBOX;
    HideProperty("style", !style, wxPG_RECURSE);
    if (style) {
        // Selects which styles the base style row offers: 2 for toggles of type 1, 4 for the other
        // toggles, also when the cast fails, and 1 for everything else.
        int filter = 1;
        if (kind == kxCONTROL_TOGGLE) {
            const auto* toggle = dynamic_cast<const CKXToggleControl*>(&control);
            filter = toggle && toggle->GetToggleType() == 1 ? 2 : 4;
        }
        if (auto* base = dynamic_cast<CKXLibProperty*>(GetPropertyByName("style.base")))
            base->SetFilter(filter);
        // Has to run after the whole group was shown, since it hides the children the current
        // style does not use, and before the parts below are hidden for kinds that lack them.
        kxRefreshStyleCategory(*this, control.GetStyle());
        // Showing must not recurse: the group has just hidden the children its types do not use.
        const auto hidePart = [this](const char* part, bool hide) {
            HideProperty(part, hide, hide ? wxPG_RECURSE : wxPG_DONT_RECURSE);
        };
        hidePart("style.fill", kind == kxCONTROL_TOGGLE);
        hidePart("style.line", kind == kxCONTROL_TOGGLE || kind == kxCONTROL_FEEDBACK);
        hidePart("style.text", kind == kxCONTROL_IMAGE || kind == kxCONTROL_TOGGLE);
        hidePart("style.shadow", kind == kxCONTROL_TOGGLE || kind == kxCONTROL_FEEDBACK);
    }

    HideProperty("showmode", timedChild, wxPG_RECURSE);
    if (!timedChild) {
        // Matches CtlPageShowBits, which removes the demo bit for feedback: the box is shown
        // unticked and cannot be changed.
        EnableProperty("showmode.demo", kind != kxCONTROL_FEEDBACK);
        kxRefreshShowModeCategory(*this, CtlPageShowBits(&control));
    }

    const bool reportId = HasReportId(&control);
    HideProperty("reportid", !reportId);
    if (reportId)
        SetPropertyValue("reportid", GetReportIdText(&control));

    // An event manager in mode 3 is treated as if there were none, which hides the event row.
    CKXEventManager* events = control.GetEventManager();
    if (events && events->GetMode() == 3)
        events = nullptr;
    HideProperty("event", !events);
    // The graded row stays hidden, but its value is kept current. Every mode except 1 reads as
    // graded, while an edit writes back 0 for ticked and 1 for unticked.
    HideProperty("graded", true);
    if (events) {
        SetPropertyValue("event", kxMakeReference(&control, kxVT_CONTROL));
        SetPropertyValue("graded", events->GetMode() != 1);
    }
    // The freeze ends here and not at the end of the method, so the effect and accessibility rows
    // below are changed with the display live.
    freeze.Thaw();

    const bool effects = kind != kxCONTROL_AUDIO && kind != kxCONTROL_FEEDBACK && !timedChild;
    for (const char* name : {"cat_animation", "effect_entrance", "effect_exit"})
        HideProperty(name, !effects);
    if (effects) {
        for (const char* role : {"effect_entrance", "effect_exit"}) {
            const bool entrance = wxString(role) == "effect_entrance";
            // The choices must be in place before the type is set, because the list may have to
            // switch between the short and the full one when the selection moves from a spotlight
            // to another object.
            SetEffectChoices(role, CtlPageIsSpotlight(&control));
            const CKXEffect* effect = entrance ? control.GetEntranceEffect() : control.GetExitEffect();
            if (effect) {
                SetPropertyValue(wxString(role) + ".duration", effect->GetDuration());
                SetPropertyValue(wxString(role) + ".direction", effect->GetDirection());
            }
            // An object without an effect counts as type 0. Its duration and direction rows keep
            // their old values, which does no harm because UpdateEffectRows hides them for that
            // type.
            const int type = effect ? effect->GetType() : 0;
            SetPropertyValue(role, type);
            UpdateEffectRows(role, type);
        }
    }

    // The whole category is shown first, and the focusable row is then hidden for everything but
    // click and hover areas. This order is needed because the first call also reveals the
    // children.
    HideProperty("cat_accessibility", false, wxPG_RECURSE);
    SetPropertyValue("acc_focusable", (flags & kxCTRL_PLAYER_HINT) != 0);
    HideProperty("acc_focusable", !(kind == kxCONTROL_INPUT && input != kxINPUT_KEY_STROKE));
    // With automatic labels the stored name and description are not shown and cannot be typed.
    // BuildCommand skips such objects for the same reason.
    const bool autoLabel = (flags & kxCTRL_AUTO_ACCTEXT) != 0;
    SetPropertyValue("acc_autolabel", autoLabel);
    SetPropertyValue("acc_name", autoLabel ? wxString() : control.GetAccName());
    SetPropertyValue("acc_desc", autoLabel ? wxString() : control.GetAccDescription());
    EnableProperty("acc_name", !autoLabel);
    EnableProperty("acc_desc", !autoLabel);
}

// Fills the page for two or more objects in three steps: compare every object with the first,
// write the shared or mixed values, then hide the rows that do not suit the whole selection. The
// comparison is finished before the display is frozen and any row is touched.
void CKXControlPropertyGridPage::RefreshSeveral()
{
    const CKXControl& first = *m_selection.front();
    const wxRect firstRect = first.GetRect();
    const KXMargins firstMargins = first.GetMargins();
    const int firstBits = CtlPageShowBits(&first);
    const int firstDuration = first.GetDuration(kxDURATION_RESOLVE_MEDIA);
    const CKXNote* firstNote = CtlPageNote(&first);
    bool allNotes = firstNote != nullptr, shapeShared = true;
    std::array<bool, 4> rect{true, true, true, true};
    std::array<bool, 4> margin{true, true, true, true};
    bool startShared = true, durationShared = true, feedback = false, spotlight = false;
    // Collects every show mode bit in which some object differs from the first one. With first
    // bits 5 and another object at 7 the result is 2, so only the box for bit 2 is shown as mixed
    // while the others keep their common state.
    int bitsMixed = 0;
    // Starts from the first object's effect, and from type 0 when it has none. Duration and
    // direction are compared only between objects whose type equals the first one's, since they
    // mean nothing once the types differ.
    struct EffectSummary
    {
        int type = 0, duration = 0, direction = 0;
        bool typeShared = true, durationShared = true, directionShared = true;
    };
    std::array<EffectSummary, 2> effects;
    for (int e = 0; e < 2; ++e)
        if (const CKXEffect* effect = e == 0 ? first.GetEntranceEffect() : first.GetExitEffect())
            effects[e] = {effect->GetType(), effect->GetDuration(), effect->GetDirection()};
    for (const CKXControl* control : m_selection) {
        const CKXNote* note = CtlPageNote(control);
        allNotes = allNotes && note;
        // A shape is compared only when both objects are notes; an object that is none makes it
        // unshared, and allNotes then hides the row altogether.
        shapeShared = shapeShared && note && firstNote && note->GetShapeType() == firstNote->GetShapeType();
        const wxRect r = control->GetRect();
        rect[0] = rect[0] && r.x == firstRect.x;
        rect[1] = rect[1] && r.y == firstRect.y;
        rect[2] = rect[2] && r.width == firstRect.width;
        rect[3] = rect[3] && r.height == firstRect.height;
        const KXMargins& m = control->GetMargins();
        margin[0] = margin[0] && m.left == firstMargins.left;
        margin[1] = margin[1] && m.top == firstMargins.top;
        margin[2] = margin[2] && m.right == firstMargins.right;
        margin[3] = margin[3] && m.bottom == firstMargins.bottom;
        startShared = startShared && control->GetStartTime() == first.GetStartTime();
        durationShared = durationShared && control->GetDuration(kxDURATION_RESOLVE_MEDIA) == firstDuration;
        bitsMixed |= CtlPageShowBits(control) ^ firstBits;
        feedback = feedback || control->GetKind() == kxCONTROL_FEEDBACK;
        spotlight = spotlight || CtlPageIsSpotlight(control);
        for (int e = 0; e < 2; ++e) {
            const CKXEffect* effect = e == 0 ? control->GetEntranceEffect() : control->GetExitEffect();
            EffectSummary& summary = effects[e];
            // Having no effect agrees only with a first object that has none either, or one of
            // type 0.
            if (!effect) {
                summary.typeShared = summary.typeShared && summary.type == 0;
            } else if (effect->GetType() != summary.type) {
                summary.typeShared = false;
            } else {
                summary.durationShared = summary.durationShared && effect->GetDuration() == summary.duration;
                summary.directionShared = summary.directionShared && effect->GetDirection() == summary.direction;
            }
        }
    }

    DisplayFreeze freeze(*this);
    if (allNotes)
        SetSharedValue("shape", shapeShared, firstNote->GetShapeType());
    // The summary is blanked before its children are written, so the values set next are the last
    // word. LeaveMixedSummaryEmpty then learns whether all four parts agreed. The margin group
    // below follows the same order.
    SetPropertyValue("boundary", ";;;;");
    SetSharedValue("boundary.left", rect[0], firstRect.x);
    SetSharedValue("boundary.top", rect[1], firstRect.y);
    SetSharedValue("boundary.width", rect[2], firstRect.width);
    SetSharedValue("boundary.height", rect[3], firstRect.height);
    LeaveMixedSummaryEmpty("boundary", rect[0] && rect[1] && rect[2] && rect[3]);
    SetPropertyValue("margin", ";;;;");
    SetSharedValue("margin.left", margin[0], firstMargins.left);
    SetSharedValue("margin.top", margin[1], firstMargins.top);
    SetSharedValue("margin.right", margin[2], firstMargins.right);
    SetSharedValue("margin.bottom", margin[3], firstMargins.bottom);
    LeaveMixedSummaryEmpty("margin", margin[0] && margin[1] && margin[2] && margin[3]);
    SetSharedValue("starttime", startShared, first.GetStartTime());
    SetSharedValue("duration", durationShared, firstDuration);
    // One differing bit is enough to leave the summary unspecified, whereas the four boxes below
    // are judged bit by bit.
    if (bitsMixed)
        SetPropertyValueUnspecified("showmode");
    else
        SetPropertyValue("showmode", kxShowModeText(firstBits));
    EnableProperty("showmode.demo", !feedback);
    for (const char* name : {"showmode.demo", "showmode.tuto", "showmode.prac", "showmode.test"}) {
        const int bit = kxShowModeBit(name);
        if (bitsMixed & bit)
            SetPropertyValueUnspecified(name);
        else
            SetPropertyValue(name, (firstBits & bit) != 0);
    }
    for (int e = 0; e < 2; ++e) {
        const wxString role = e == 0 ? "effect_entrance" : "effect_exit";
        const EffectSummary& summary = effects[e];
        // Shown without its children, because UpdateEffectRows below decides about them. One
        // spotlight in the selection limits the list to the fade for all objects.
        HideProperty(role, false, wxPG_DONT_RECURSE);
        SetEffectChoices(role, spotlight);
        // Two fades of 500 and 800 ms share the type but not the duration, so the effect is shown
        // and the duration counts as mixed. When the types differ, type 0 is passed on to hide
        // both children.
        if (summary.typeShared) {
            SetPropertyValue(role, summary.type);
            SetSharedValue(role + ".duration", summary.durationShared, summary.duration);
            SetSharedValue(role + ".direction", summary.directionShared, summary.direction);
            UpdateEffectRows(role, summary.type);
        } else {
            SetPropertyValueUnspecified(role);
            UpdateEffectRows(role, 0);
        }
    }

    // A row is offered only if every selected object can use it, so a single unsuitable object
    // sets the flag for the whole selection. An audio object, for example, removes size, duration,
    // margin and effects even if all the others are notes.
    bool hideStart = false, hideDuration = false, hideShowMode = false, hideEffects = false, hideSize = false,
         hideMargin = false;
    for (const CKXControl* control : m_selection) {
        const int kind = control->GetKind();
        hideStart = hideStart || control->GetParent() || control->GetStartTime() < 0;
        if (CtlPageIsTimedChild(control))
            hideDuration = hideShowMode = hideEffects = true;
        if (kind == kxCONTROL_AUDIO)
            hideSize = hideDuration = hideMargin = hideEffects = true;
        if (kind == kxCONTROL_FEEDBACK)
            hideMargin = hideEffects = true;
        if (kind == kxCONTROL_VIDEO)
            hideDuration = hideMargin = true;
        if (kind == kxCONTROL_IMAGE)
            hideMargin = true;
    }
    // These rows make sense for one object only and are hidden whatever the kinds. RefreshSingle
    // shows them again as needed.
    for (const char* name : {"name", "reportid", "image_id", "image_opacity", "image_hue", "audio_id", "loop",
                             "not_wait", "video_id", "graded", "event", "txtinput_multiline", "txtinput_password",
                             "txtinput_retain", "autofit_text", "reserve_aspect", "style", "cat_accessibility"})
        HideProperty(name, true, wxPG_RECURSE);
    HideProperty("shape", !allNotes);
    HideProperty("boundary", false);
    HideProperty("boundary.left", false);
    HideProperty("boundary.top", false);
    HideProperty("boundary.width", hideSize);
    HideProperty("boundary.height", hideSize);
    HideProperty("margin", hideMargin, wxPG_RECURSE);
    HideProperty("starttime", hideStart);
    HideProperty("duration", hideDuration);
    // Needed because RefreshSingle disables this row for audio and video, and it would otherwise
    // stay disabled from an earlier selection.
    if (!hideDuration)
        EnableProperty("duration", true);
    HideProperty("showmode", hideShowMode, wxPG_RECURSE);
    // In the other case the category is shown without recursion, as the effect loop above has
    // already settled which of its rows are visible.
    if (hideEffects)
        for (const char* name : {"cat_animation", "effect_entrance", "effect_exit"})
            HideProperty(name, true);
    else
        HideProperty("cat_animation", false, wxPG_DONT_RECURSE);
}

// The light refresh for moved or resized objects: it rewrites the four numbers and leaves
// visibility to the full refresh. With one object everything is trivially shared, and the summary
// is blanked only for several.
void CKXControlPropertyGridPage::RefreshBoundary()
{
    if (m_selection.empty())
        return;
    const wxRect first = m_selection.front()->GetRect();
    std::array<bool, 4> shared{true, true, true, true};
    for (const CKXControl* control : m_selection) {
        const wxRect r = control->GetRect();
        // The right side is evaluated in full before it is assigned, so each flag still builds on
        // its old value and, once false, stays false.
        shared = {shared[0] && r.x == first.x, shared[1] && r.y == first.y, shared[2] && r.width == first.width,
                  shared[3] && r.height == first.height};
    }
    DisplayFreeze freeze(*this);
    if (m_selection.size() > 1)
        SetPropertyValue("boundary", ";;;;");
    SetSharedValue("boundary.left", shared[0], first.x);
    SetSharedValue("boundary.top", shared[1], first.y);
    SetSharedValue("boundary.width", shared[2], first.width);
    SetSharedValue("boundary.height", shared[3], first.height);
    LeaveMixedSummaryEmpty("boundary", shared[0] && shared[1] && shared[2] && shared[3]);
}

// Rewrites only the start time and duration. Whether these rows are visible or enabled is not
// looked at, so a change that affects this needs a full refresh.
void CKXControlPropertyGridPage::RefreshTiming()
{
    if (m_selection.empty())
        return;
    const CKXControl& first = *m_selection.front();
    const int firstDuration = first.GetDuration(kxDURATION_RESOLVE_MEDIA);
    bool startShared = true, durationShared = true;
    for (const CKXControl* control : m_selection) {
        startShared = startShared && control->GetStartTime() == first.GetStartTime();
        durationShared = durationShared && control->GetDuration(kxDURATION_RESOLVE_MEDIA) == firstDuration;
    }
    DisplayFreeze freeze(*this);
    SetSharedValue("starttime", startShared, first.GetStartTime());
    SetSharedValue("duration", durationShared, firstDuration);
}

// ---- edits

void CKXControlPropertyGridPage::DropEdit(KXCommand& command, const wxString& itemName)
{
    // The document is restored before the user is told that nothing was changed. The refresh is
    // posted to run after the current event, once the grid has finished with the edit in progress.
    CtlPageTakeBack(command);
    // The grid already shows the refused item; no command will refresh it.
    CallAfter([this] { RefreshValues(); });
    NoticeHandler()(
        wxString::Format(_("\"%s\" could not be added to the project. Nothing was changed."), itemName));
}

// Makes one command for the edited row, normally with one action for each object it applies to.
// The objects are not changed here. It returns null for a null value, a row it does not know, an
// empty selection, a failed import or when no object was suited. The branches repeat the kind
// tests of the refresh methods because a selection can mix kinds.
std::unique_ptr<KXCommand> CKXControlPropertyGridPage::BuildCommand(const wxString& name, const wxVariant& value)
{
    if (value.IsNull())
        return nullptr;
    KXCommandDocument* document = GetDocument();
    CKXProject* project = document ? document->GetProject() : nullptr;
    if (!project || !project->GetCurrentSlide() || m_selection.empty())
        return nullptr;

    std::unique_ptr<KXCommand> command;
    // Creates the command, so each branch must call it before add or import, which use the pointer
    // unchecked.
    const auto begin = [&](const wxString& label) {
        command = std::make_unique<KXCommand>(document, true, label, nullptr);
    };
    const auto add = [&](std::unique_ptr<CKXControlCmdAction> action) { command->AddAction(std::move(action)); };
    bool importFailed = false;
    wxString failedItem;
    // A library item the project cannot store makes the whole edit fail rather than quietly
    // remove what the objects had.
    const auto import = [&](CKXResourceItemInfo*& item) {
        // The wanted pointer and its name are saved first, because ImportResource works on the
        // variable itself and may leave it null. A null that came in means the user cleared the
        // row and is not a failure; a null that only came out is one. Later objects in the loop go
        // on with whatever the import left in item.
        CKXResourceItemInfo* const wanted = item;
        const wxString wantedName = wanted ? wanted->GetName() : wxString();
        command->ImportResource(item, nullptr);
        if (wanted && !item) {
            importFailed = true;
            failedItem = wantedName;
        }
        return !importFailed;
    };

    if (name == "name") {
        begin(_("Change Name"));
        for (CKXControl* control : m_selection)
            add(CtlPageStringAction(kxCTRL_CMD_NAME, document, control, value.GetString()));
    } else if (name == "shape") {
        begin(_("Change Shape"));
        const long type = value.GetLong();
        bool warn = false;
        for (CKXControl* control : m_selection) {
            const CKXNote* note = CtlPageNote(control);
            if (!note)
                continue;
            // The current adjust values are passed along with the new type, so the parameter count
            // depends on the note: one for the type plus one for each value.
            auto action = CtlPageAction(kxCTRL_CMD_SHAPE, document, control, 1 + note->GetAdjustCount());
            action->AddLongParam(type);
            for (int i = 0; i < note->GetAdjustCount(); ++i)
                action->AddParam().InitDouble(note->GetAdjust(i));
            add(std::move(action));
            // Types 0 and 1 are the rectangle and the rounded rectangle. The message is shown once
            // after the loop, however many objects it concerns, and does not stop the command.
            warn = warn || (control->GetKind() != kxCONTROL_NOTE && type != 0 && type != 1);
        }
        if (warn)
            wxMessageBox(_("The interaction object can only accept rectangle and rounded rectangle."), "Pellora",
                         wxOK | wxCENTRE);
    } else if (name == "image_id" || name == "video_id") {
        const bool isImage = name == "image_id";
        begin(isImage ? _("Change Image") : _("Change Video"));
        // The reference is read as an untyped pointer, so the tag has to match the row before the
        // cast is valid.
        auto* item = static_cast<CKXResourceItemInfo*>(
            kxGetReference(value, isImage ? kxVT_IMAGE_RESOURCE : kxVT_MEDIA_RESOURCE));
        for (CKXControl* control : m_selection) {
            if (control->GetKind() != (isImage ? kxCONTROL_IMAGE : kxCONTROL_VIDEO))
                continue;
            // The import happens inside the loop, after the kind test, so nothing is brought into
            // the project when no object can use it. The command exists already, and the import is
            // recorded there ahead of the actions that use the item.
            if (!import(item))
                break;
            auto action = CtlPageAction(isImage ? kxCTRL_CMD_IMAGE : kxCTRL_CMD_RESOURCE, document, control, 1);
            action->AddResourceItemParam(item, false);
            add(std::move(action));
        }
    } else if (name == "image_opacity" || name == "image_hue") {
        const bool opacity = name == "image_opacity";
        begin(opacity ? _("Change Opacity") : _("Change Hue"));
        for (CKXControl* control : m_selection)
            if (control->GetKind() == kxCONTROL_IMAGE)
                add(CtlPageLongAction(opacity ? kxCTRL_CMD_IMAGE_OPACITY : kxCTRL_CMD_IMAGE_HUE, document, control,
                                      value.GetLong()));
    } else if (name == "audio_id") {
        begin(_("Change Attached Audio"));
        auto* item = static_cast<CKXResourceItemInfo*>(kxGetReference(value, kxVT_MEDIA_RESOURCE));
        // 0 means the user has not been asked yet. The answer is reused for the remaining objects,
        // so one edit shows at most one question.
        int answer = 0;
        for (CKXControl* control : m_selection) {
            const int kind = control->GetKind();
            if (kind == kxCONTROL_VIDEO || (CtlPageIsTimedChild(control) && kind != kxCONTROL_BUTTON))
                continue;
            if (!import(item))
                break;
            auto action = CtlPageAction(kxCTRL_CMD_RESOURCE, document, control, 1);
            action->AddResourceItemParam(item, false);
            add(std::move(action));
            // Duration is extended only for a real clip on an object with a duration of its own:
            // audio objects, cleared rows, clips that already fit, and click sounds are passed
            // over. A clip of 5000 ms on an object of 3000 ms leads on to the question.
            if (kind == kxCONTROL_AUDIO || !item)
                continue;
            const wxInt64 length = item->GetDuration();
            if (length <= wxInt64(control->GetDuration(kxDURATION_RESOLVE_MEDIA)))
                continue;
            if (kind == kxCONTROL_BUTTON || CtlPageInputType(control) == kxINPUT_MOUSE_CLICK)
                continue;
            if (answer == 0) {
                CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
                const bool always = settings && settings->GetBool(kExtendAlwaysKey, false);
                // The stored answer takes effect only if the user ticked "always"; otherwise the
                // dialog overwrites it. Without a settings table the user is asked each time and
                // nothing is remembered.
                answer = settings ? settings->GetLong(kExtendSelectionKey, wxID_YES) : wxID_YES;
                if (!always) {
                    bool remember = false;
                    wxWindow* parent = nullptr;
                    if (auto* doc = dynamic_cast<wxDocument*>(document))
                        parent = doc->GetDocumentWindow();
                    // Without a document window the dialog is placed over the window that holds
                    // the panel. The handler may still receive null when neither exists.
                    if (!parent && GetPropGridManager())
                        parent = wxGetTopLevelParent(GetPropGridManager());
                    answer = AudioQuestionHandler()(parent, remember);
                    if (settings) {
                        // Both the answer and the tick are stored, so an unticked box makes the
                        // next edit ask again.
                        settings->SetLong(kExtendSelectionKey, answer);
                        settings->SetBool(kExtendAlwaysKey, remember);
                    }
                }
            }
            // Added to the same command after the resource action, so a single undo takes back the
            // audio and the longer duration together.
            if (answer == wxID_YES)
                add(CtlPageLongAction(kxCTRL_CMD_DURATION, document, control, static_cast<long>(length)));
        }
    } else if (name == "loop" || name == "not_wait") {
        const bool loop = name == "loop";
        begin(loop ? _("Toggle Loop State") : _("Toggle Ignore Pausing State"));
        // The new flag word is worked out for each object from its own flags, so objects that
        // differ in other flags keep those differences.
        for (CKXControl* control : m_selection)
            add(CtlPageLongAction(kxCTRL_CMD_FLAGS, document, control,
                                  CtlPageFlagsWith(control, loop ? kxCTRL_LOOP : kxCTRL_IGNORE_PAUSING,
                                                   value.GetBool())));
    } else if (name == "starttime") {
        begin(_("Change Start Time"));
        for (CKXControl* control : m_selection)
            add(CtlPageLongAction(kxCTRL_CMD_START_TIME, document, control, value.GetLong()));
    } else if (name == "duration") {
        begin(_("Change Duration"));
        for (CKXControl* control : m_selection)
            if (control->GetKind() != kxCONTROL_AUDIO && control->GetKind() != kxCONTROL_VIDEO)
                add(CtlPageLongAction(kxCTRL_CMD_DURATION, document, control, value.GetLong()));
    } else if (name.StartsWith("showmode.")) {
        begin(_("Change Show Mode"));
        const int bit = kxShowModeBit(name);
        for (CKXControl* control : m_selection)
            add(CtlPageLongAction(kxCTRL_CMD_SHOW_MODE, document, control,
                                  kxApplyShowModeBit(control->GetShowMode(), bit, value.GetBool())));
    } else if (name == "reportid") {
        begin(_("Change Report ID"));
        for (CKXControl* control : m_selection)
            add(CtlPageStringAction(kxCTRL_CMD_REPORT_ID, document, control, value.GetString()));
    } else if (name == "graded") {
        begin(_("Change Scoring Mode"));
        for (CKXControl* control : m_selection)
            add(CtlPageLongAction(kxCTRL_CMD_INTERACTION_MODE, document, control, value.GetBool() ? 0 : 1));
    } else if (name == "txtinput_multiline" || name == "txtinput_retain" || name == "txtinput_password") {
        int code = kxCTRL_CMD_PASSWORD;
        wxString label = _("Toggle Password Field State");
        if (name == "txtinput_multiline") {
            code = kxCTRL_CMD_MULTILINE;
            label = _("Toggle Multi-line State");
        } else if (name == "txtinput_retain") {
            code = kxCTRL_CMD_RETAIN_TEXT;
            label = _("Toggle Retain Text State");
        }
        begin(label);
        for (CKXControl* control : m_selection)
            if (control->GetKind() == kxCONTROL_TEXTINPUT)
                add(CtlPageBoolAction(code, document, control, value.GetBool()));
    } else if (name.StartsWith("effect_entrance") || name.StartsWith("effect_exit")) {
        const bool entrance = name.StartsWith("effect_entrance");
        const wxString role = entrance ? "effect_entrance" : "effect_exit";
        begin(entrance ? _("Change Entrance Effect") : _("Change Exit Effect"));
        if (name == role) {
            const int type = static_cast<int>(value.GetLong());
            // The grid already holds the new type, so its children are shown or hidden now, before
            // the command has run.
            UpdateEffectRows(role, type);
            for (CKXControl* control : m_selection) {
                // Each object gets an effect of its own. An existing one passes its duration and
                // direction on to the new type, so switching from one effect to another keeps its
                // timing; a first effect starts with 500 ms from the left. Type 0 leaves the
                // pointer null, which stands for no effect.
                std::unique_ptr<CKXEffect> effect;
                if (type != 0) {
                    const CKXEffect* old = entrance ? control->GetEntranceEffect() : control->GetExitEffect();
                    effect = old ? std::make_unique<CKXEffect>(type, old->GetDuration(), old->GetDirection())
                                 : std::make_unique<CKXEffect>(type, 500, kxEFFECT_DIR_LEFT);
                }
                auto action = CtlPageAction(entrance ? kxCTRL_CMD_ENTRANCE_EFFECT : kxCTRL_CMD_EXIT_EFFECT, document,
                                            control, 1);
                // release gives up this method's ownership, so the parameter has to take the
                // effect over. The duration and direction branch passes false instead, because
                // there the effect still belongs to the object.
                action->AddParam().InitEffect(effect.release(), true);
                add(std::move(action));
            }
        } else if (name == role + ".duration" || name == role + ".direction") {
            const bool duration = name.EndsWith(".duration");
            for (CKXControl* control : m_selection) {
                // Objects without an effect have nothing to adjust and are skipped. If that leaves
                // no action at all, the check at the end drops the command.
                CKXEffect* effect = entrance ? control->GetEntranceEffect() : control->GetExitEffect();
                if (!effect)
                    continue;
                auto action = CtlPageAction(duration ? kxCTRL_CMD_EFFECT_DURATION : kxCTRL_CMD_EFFECT_DIRECTION,
                                            document, control, 2);
                action->AddParam().InitEffect(effect, false);
                action->AddLongParam(value.GetLong());
                add(std::move(action));
            }
        }
    } else if (name == "acc_focusable") {
        begin(_("Toggle Focusable"));
        for (CKXControl* control : m_selection)
            if (control->GetKind() == kxCONTROL_INPUT && CtlPageInputType(control) != kxINPUT_KEY_STROKE)
                add(CtlPageLongAction(kxCTRL_CMD_FLAGS, document, control,
                                      CtlPageFlagsWith(control, kxCTRL_PLAYER_HINT, value.GetBool())));
    } else if (name == "acc_autolabel") {
        begin(_("Toggle Auto Label"));
        for (CKXControl* control : m_selection)
            add(CtlPageLongAction(kxCTRL_CMD_FLAGS, document, control,
                                  CtlPageFlagsWith(control, kxCTRL_AUTO_ACCTEXT, value.GetBool())));
    } else if (name == "acc_name" || name == "acc_desc") {
        const bool accName = name == "acc_name";
        begin(accName ? _("Change Accessibility Name") : _("Change Accessibility Description"));
        for (CKXControl* control : m_selection)
            if (!(control->GetFlags() & kxCTRL_AUTO_ACCTEXT))
                add(CtlPageStringAction(accName ? kxCTRL_CMD_ACC_NAME : kxCTRL_CMD_ACC_DESCRIPTION, document,
                                        control, value.GetString()));
    } else if (const wxString geometry = GetGeometryLabel(name); !geometry.empty()) {
        begin(geometry);
        AddGeometryActions(*command, name, value);
    } else if (const wxString style = GetStyleLabel(name); !style.empty()) {
        begin(style);
        // Returns false when a picture or style could not be imported and names it in failedItem,
        // so the failure takes the same path as the imports above.
        importFailed = !AddStyleActions(*command, name, value, failedItem);
    }

    // Checked before the test for an empty command, because a failed edit may already hold applied
    // imports that DropEdit has to take back.
    if (command && importFailed) {
        DropEdit(*command, failedItem);
        return nullptr;
    }
    // Every object may have been skipped, for example when all of them use automatic labels, and a
    // command without actions would then do nothing.
    if (command && command->GetActions().empty())
        return nullptr;
    return command;
}
