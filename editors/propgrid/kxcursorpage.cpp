/*
 * Shows the selected stops of the current slide's cursor path as property rows and turns each edit
 * of a row into one undoable command. Document hints mostly just mark which refresh is due; a
 * rebuild collects the selected stops anew, and the refreshes compare them with the first one to
 * fill, empty, disable or hide rows. Edits go the other way, through BuildCommand, which leaves
 * the stops untouched and returns actions that change them when the command runs. Row names are
 * the link between the two directions. The stops are held as plain pointers that the page does not
 * own, so the list must be emptied or rebuilt when the document goes or is reloaded.
 */
#include "editors/propgrid/kxcursorpage.h"

#include <algorithm>
#include <climits>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include "commands/kxcommand.h"
#include "commands/kxcursorcmdaction.h"
#include "commands/kxdocobserver.h"
#include "editors/propgrid/kxcolourproperty.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "editors/propgrid/kxrefproperties.h"
#include "editors/propgrid/kxshowmodegroup.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorpathoptions.h"

namespace {

// What a stop without a click point stands in with when several stops are compared.
const wxColour kCursorPageStandInColour(255, 0, 0, 255);
constexpr int kCursorPageStandInAlpha = 80;
constexpr int kCursorPageStandInSize = 20;

// LONG_MAX stands for no upper limit, and the attribute is then left out altogether. Start
// Duration thus has just a minimum of 0, while an opacity row is held to 0 to 255.
wxPGProperty* CursorPageInt(const wxString& label, const char* name, long value, long minimum,
                            long maximum = LONG_MAX, bool milliseconds = false)
{
    auto* property = new wxIntProperty(label, name, value);
    property->SetAttribute(wxPG_ATTR_MIN, minimum);
    if (maximum != LONG_MAX)
        property->SetAttribute(wxPG_ATTR_MAX, maximum);
    if (milliseconds)
        property->SetAttribute(wxPG_ATTR_UNITS, _("ms"));
    return property;
}

wxPGProperty* CursorPageCheck(const wxString& label, const char* name)
{
    auto* property = new wxBoolProperty(label, name, false);
    // Without this attribute wxPropertyGrid offers a True/False list instead of a check box.
    property->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    return property;
}

// The short name can serve twice, since a child row is addressed through its parent:
// "click_effect.color" and "highlight.color".
wxPGProperty* CursorPageColour(const wxString& label, const wxColour& colour)
{
    auto* property = new CKXColourProperty(label, "color", colour);
    property->SetEditor(wxPGEditor_ComboBox);
    return property;
}

// The colour a colour row's value holds; false for anything else.
bool CursorPageColourOf(const wxVariant& value, wxColour& out)
{
    // A colour property delivers its value wrapped together with a colour type, while a value set
    // by code may be a bare wxColour, so both forms are accepted. A colour that is not valid also
    // gives false.
    if (value.GetType() == "wxColourPropertyValue") {
        wxColourPropertyValue pair;
        pair << value;
        out = pair.m_colour;
    } else if (value.GetType() == "wxColour") {
        out << value;
    } else {
        return false;
    }
    return out.IsOk();
}

// Clamped before the cast, which would otherwise wrap: 300 becomes 255 here, not 44, and -5
// becomes 0.
wxColour CursorPageWithAlpha(const wxColour& colour, long alpha)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(),
                    static_cast<unsigned char>(std::clamp(alpha, 0L, 255L)));
}

// The model's durations and times are ints.
long CursorPageClamp(long value)
{
    // Matters where long has 64 bits: 3000000000 becomes 2147483647 instead of turning into some
    // other number when the model stores it.
    return std::clamp<long>(value, INT_MIN, INT_MAX);
}

} // namespace

CKXCursorPropertyGridPage::~CKXCursorPropertyGridPage()
{
    m_selection.clear();
}

// The names given here are the keys by which the refreshes fill the rows and BuildCommand
// recognises an edit, so a renamed row has to be changed in all those places. The starting values
// are replaced at the first refresh with a selection.
void CKXCursorPropertyGridPage::Populate()
{
    Append(new wxPropertyCategory(_("Cursor")));
    // "<composed>" is the wxPropertyGrid marker that makes the row's text a summary of its
    // children instead of a value of its own.
    wxPGProperty* position = Append(new wxStringProperty(_("Position"), "position", "<composed>"));
    // Disabled before its children exist, so x and y stay editable.
    DisableProperty(position);
    AppendIn(position, new wxIntProperty(_("x"), "x", 0));
    AppendIn(position, new wxIntProperty(_("y"), "y", 0));
    Collapse(position);
    SetPropertyHelpString(position, _("Set the position that cursor start showing"));

    wxPGProperty* row = Append(new CKXLibImageProperty(_("Cursor Image"), "cursor_id"));
    SetPropertyHelpString(row, _("Set the cursor image"));
    row = Append(CursorPageInt(_("Start Duration"), "starttime", 0, 0, LONG_MAX, true));
    SetPropertyHelpString(row, _("Set the duration from the time the cursor appears until it starts moving.\nIf the "
                                 "cursor is the last one, it is the cursor's showing time"));
    // The minimum is -1 rather than 0, because -1 is the value that leaves the moving time to the
    // speed.
    row = Append(CursorPageInt(_("Moving Duration"), "duration", -1, -1, LONG_MAX, true));
    SetPropertyHelpString(row, _("Set the moving duration.\nMoving duration is calculated from speed by default "
                                 "(value is -1)"));
    row = Append(CursorPageInt(_("Stop Duration"), "stoptime", 0, 0, LONG_MAX, true));
    SetPropertyHelpString(row, _("Set the duration from the time the cursor stops moving until it disappears"));
    row = Append(CursorPageInt(_("Speed"), "speed", 250, 1));
    SetPropertyHelpString(row, _("Set the movement speed (pixels per second).\nThis takes no effect if moving "
                                 "duration is set (duration is greater than or equals 0)"));
    row = Append(CursorPageCheck(_("Click Point"), "click"));
    SetPropertyHelpString(row, _("Check to set click point for this cursor"));
    row = Append(CursorPageInt(_("Click Time"), "click_time", 0, 0, LONG_MAX, true));
    SetPropertyHelpString(row, _("Set the duration from the time the cursor appears until the mouse is clicked"));
    row = Append(new CKXLibMediaProperty(_("Click Sound"), "click_sound"));
    SetPropertyHelpString(row, _("Set the click sound"));

    wxPGChoices effects;
    // Each choice carries its effect type as its value, so the row's long can be used directly as
    // the type. Type 0 is the one without colour, opacity and size.
    for (int type = 0; type <= 3; ++type)
        effects.Add(CKXClickPoint::GetEffectName(type), type);
    wxPGProperty* effect = Append(new wxEnumProperty(_("Click Effect"), "click_effect", effects, 0));
    SetPropertyHelpString(effect, _("Select the graphics effect for this click point."));
    row = AppendIn(effect, CursorPageColour(_("Color"), wxColour(255, 0, 0, 255)));
    SetPropertyHelpString(row, _("Set the click effect color."));
    row = AppendIn(effect, CursorPageInt(_("Opacity"), "opacity", 80, 0, 255));
    SetPropertyHelpString(row, _("Set the click effect opacity in the range [0-255].\n\t0: Fully transparent\n\t255: "
                                 "Fully opaque."));
    row = AppendIn(effect, CursorPageInt(_("Size"), "size", 20, 1, 100));
    SetPropertyHelpString(row, _("Set the click effect size in the range [1-100]"));
    // The row starts at effect 0, so its children start hidden; RefreshValues shows them once the
    // selection shares another effect.
    for (const char* child : {"click_effect.color", "click_effect.opacity", "click_effect.size"})
        HideProperty(child, true, wxPG_RECURSE);

    Append(new wxPropertyCategory(_("Cursor Path")));
    row = Append(CursorPageCheck(_("Show to end"), "show_to_end"));
    SetPropertyHelpString(row, _("Check to show the last cursor to the end of slide"));
    wxPGChoices shapes;
    // The values are given explicitly because they start at -1 and so differ from the positions in
    // the list: the second entry, Circle, is 0.
    shapes.Add(_("None"), -1);
    shapes.Add(_("Circle"), 0);
    shapes.Add(_("Square"), 1);
    wxPGProperty* highlight = Append(new wxEnumProperty(_("Highlight"), "highlight", shapes, 0));
    SetPropertyHelpString(highlight, _("Set the cursor path highlight."));
    row = AppendIn(highlight, CursorPageColour(_("Color"), wxColour(255, 255, 0, 255)));
    SetPropertyHelpString(row, _("Set the highlight color."));
    row = AppendIn(highlight, CursorPageInt(_("Opacity"), "opacity", 100, 0, 255));
    SetPropertyHelpString(row, _("Set the highlight opacity in the range [0-255].\n\t0: Fully transparent\n\t255: "
                                 "Fully opaque."));
    row = AppendIn(highlight, CursorPageInt(_("Size"), "size", 16, 1, 100));
    SetPropertyHelpString(row, _("Set the highlight size in the range [1-100]"));
    // Hidden until RefreshPathValues has read a highlight of type 0 or 1 from the path.
    for (const char* child : {"highlight.color", "highlight.opacity", "highlight.size"})
        HideProperty(child, true, wxPG_RECURSE);

    kxAddShowModeCategory(*this, true);
}

wxString CKXCursorPropertyGridPage::GetTitle()
{
    if (m_selection.empty())
        return _("Properties");
    if (m_selection.size() == 1)
        return _("Properties") + " - " + _("Cursor");
    return wxString::Format(_("%s - %d %s"), _("Properties"), static_cast<int>(m_selection.size()), _("Cursors"));
}

// Apart from the two document hints at the top, a hint only marks a refresh, so several hints in a
// row can be served by one pass. A hint that may change which stops are selected or exist must ask
// for the selection refresh; a values refresh would go on reading the old pointers.
void CKXCursorPropertyGridPage::OnPageHint(const CKXUpdateViewInfo& hint)
{
    const int code = hint.GetCode();
    switch (code) {
    case 4022:
    case 4023: {
        // The library rows get the document on 4022 and null on 4023, so they do not hold on to
        // one that is going away.
        BindLibraryRows({"cursor_id", "click_sound"}, code == 4022 ? GetDocument() : nullptr);
        if (auto* sound = dynamic_cast<CKXLibProperty*>(GetProperty("click_sound")))
            sound->SetFilter(2);
        // The stops listed may be gone with the document, or replaced when it was reloaded
        // without hints: never keep their pointers past either.
        if (code == 4022) {
            // Run at once instead of left pending, so that the old pointers are replaced before
            // anything else can read them.
            MarkPendingRefresh(kRefreshSelection);
            RunPendingRefreshes();
            return;
        }
        // A refresh still pending would read the listed stops later, so it is dropped before the
        // list is cleared. The list is emptied before the manager is told to choose a page, so the
        // choice is made with nothing selected here.
        DropPendingRefreshes();
        if (!m_selection.empty()) {
            m_selection.clear();
            if (CKXPropGridManager* manager = GetPropGridManager())
                manager->SetChoosePage();
        }
        return;
    }
    // After these hints the list of selected stops itself may be out of date, so it is collected
    // again and not just shown again.
    case 6:
    case 3010:
    case 3020:
    case 3021:
    case 4015:
    case 4016:
    case 4024:
    case kxPATH_CMD_INSERT:
    case kxPATH_CMD_REMOVE:
    case kxPATH_CMD_REPLACE:
    case kxPATH_CMD_SELECT_ALL:
    case kxPATH_CMD_DESELECT_ALL:
    case kxCURSOR_CMD_SELECTION_CHANGED:
    case kxCURSOR_CMD_SELECT:
        MarkPendingRefresh(kRefreshSelection);
        return;
    case kxPATH_CMD_SHOW_TO_END:
    case kxPATH_CMD_HIGHLIGHT:
    case kxPATH_CMD_SHOW_MODE:
    case kxCURSOR_CMD_IMAGE:
    case kxCURSOR_CMD_POSITION:
        MarkPendingRefresh(kRefreshValues);
        return;
    // This hint and the next ask for narrower refreshes than kRefreshValues, which compares and
    // fills every row.
    case kxCURSOR_CMD_LIVE_MOVE:
        MarkPendingRefresh(kRefreshGeometry);
        return;
    case kxCURSOR_CMD_TIMELINE_NOTICE:
        MarkPendingRefresh(kRefreshTiming);
        return;
    default:
        // Relies on the numeric order of the codes: any code placed between these two constants
        // and not handled above refreshes the values. All other hints are ignored.
        if (code >= kxCURSOR_CMD_DURATION && code <= kxCURSOR_CMD_CLICK_COLOUR)
            MarkPendingRefresh(kRefreshValues);
        return;
    }
}

// The selection is never patched but read anew from the path. If the document, project, slide or
// path is missing, it stays empty and RefreshValues returns at once, leaving the rows as they
// were.
void CKXCursorPropertyGridPage::RebuildSelection()
{
    if (CKXPropGridManager* manager = GetPropGridManager())
        manager->SetChoosePage();
    m_selection.clear();
    CKXProject* project = GetDocument() ? GetDocument()->GetProject() : nullptr;
    CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr;
    if (const CKXCursorPath* path = slide ? slide->GetCursorPath() : nullptr)
        path->GetSelectedCursors(m_selection);
    RefreshValues();
}

// Every stop, the first included, is compared with the first one, and a flag per row records
// whether all agree. The rows are then filled from the first stop together with these flags, so
// one selected stop always counts as agreeing with itself.
void CKXCursorPropertyGridPage::RefreshValues()
{
    if (m_selection.empty())
        return;
    DisplayFreeze freeze(*this);

    const bool single = m_selection.size() == 1;
    const CKXCursor& first = *m_selection.front();
    const CKXClickPoint* firstClick = first.GetClickPoint();
    const int clickTime = firstClick ? firstClick->GetTime() : 0;
    CKXResourceItemInfo* const sound = firstClick ? firstClick->GetSound() : nullptr;
    const int effect = firstClick ? firstClick->GetEffectType() : 0;
    const wxColour colour = firstClick ? firstClick->GetColour() : kCursorPageStandInColour;
    const int alpha = firstClick ? firstClick->GetColour().Alpha() : kCursorPageStandInAlpha;
    const int size = firstClick ? firstClick->GetEffectRadius() : kCursorPageStandInSize;

    bool sameX = true, sameY = true, sameImage = true, sameStart = true, sameDuration = true, sameStop = true;
    bool sameClick = true, sameClickTime = true, sameSound = true, sameEffect = true, sameColour = true,
         sameAlpha = true, sameSize = true;
    for (const CKXCursor* stop : m_selection) {
        sameX = sameX && stop->GetPosition().x == first.GetPosition().x;
        sameY = sameY && stop->GetPosition().y == first.GetPosition().y;
        sameImage = sameImage && stop->GetImage() == first.GetImage();
        sameStart = sameStart && stop->GetStartTime() == first.GetStartTime();
        sameStop = sameStop && stop->GetStopTime() == first.GetStopTime();
        // The speed decides the moving time too, so a differing speed leaves it open.
        sameDuration =
            sameDuration && stop->GetDuration() == first.GetDuration() && stop->GetSpeed() == first.GetSpeed();
        // Once stops with and without a click point have been met, every click flag is already
        // false, so only the rows compared above still matter.
        if (!sameClick)
            continue;
        const CKXClickPoint* click = stop->GetClickPoint();
        if (firstClick && click) {
            sameClickTime = sameClickTime && click->GetTime() == clickTime;
            sameSound = sameSound && click->GetSound() == sound;
            // Colour, opacity and size are compared only while the effect is common, since their
            // rows are hidden as soon as it is not. Their flags may therefore still be true after
            // a difference in effect and say nothing then.
            if (!sameEffect)
                continue;
            if (click->GetEffectType() != effect) {
                sameEffect = false;
                continue;
            }
            const wxColour other = click->GetColour();
            // Alpha is left out because the opacity row shows it: red at alpha 80 and red at alpha
            // 200 share the colour row, while the opacity row counts as mixed.
            sameColour = sameColour && other.Red() == colour.Red() && other.Green() == colour.Green() &&
                         other.Blue() == colour.Blue();
            sameAlpha = sameAlpha && other.Alpha() == alpha;
            sameSize = sameSize && click->GetEffectRadius() == size;
        } else if (firstClick || click) {
            // Reached when just one of the two stops has a click point. If neither has one, no
            // flag changes and they count as equal.
            sameClick = sameClickTime = sameSound = sameEffect = sameColour = sameAlpha = sameSize = false;
        }
    }

    if (!single)
        SetPropertyValue("position", wxString(";;"));
    // The children are set after their parent, because a value set on a composed row can be passed
    // down to them; in the other order it could overwrite x and y.
    SetSharedValue("position.x", sameX, long(first.GetPosition().x));
    SetSharedValue("position.y", sameY, long(first.GetPosition().y));
    LeaveMixedSummaryEmpty("position", sameX && sameY);
    SetSharedValue("cursor_id", sameImage, kxMakeReference(first.GetImage(), kxVT_IMAGE_RESOURCE));
    SetSharedValue("starttime", sameStart, long(first.GetStartTime()));
    SetSharedValue("duration", sameDuration, long(first.GetDuration()));
    SetPropertyValue("speed", long(first.GetSpeed()));
    SetSharedValue("stoptime", sameStop, long(first.GetStopTime()));
    SetSharedValue("click", sameClick, firstClick != nullptr);
    SetSharedValue("click_time", sameClickTime, long(clickTime));
    SetSharedValue("click_sound", sameSound, kxMakeReference(sound, kxVT_MEDIA_RESOURCE));
    // The click rows can be edited only when all selected stops have a click point. With none, or
    // with a mixture, they are disabled and only the Click Point box can be used.
    const bool clickEditable = sameClick && firstClick;
    for (const char* name : {"click_time", "click_sound", "click_effect"})
        EnableProperty(name, clickEditable);

    SetSharedValue("click_effect", sameEffect, long(effect));
    // One stop without a click keeps what the hidden children showed last.
    if (!single || firstClick) {
        SetSharedValue("click_effect.color", sameColour, WXVARIANT(colour));
        SetSharedValue("click_effect.opacity", sameAlpha, long(alpha));
        SetSharedValue("click_effect.size", sameSize, long(size));
    }
    // Shown only if all stops have a click point with the same effect other than 0: effects 2 and
    // 2 show the children, 2 and 1 or 0 and 0 hide them.
    const bool effectShown = sameEffect && firstClick && effect != 0;
    for (const char* name : {"click_effect.color", "click_effect.opacity", "click_effect.size"})
        HideProperty(name, !effectShown, wxPG_RECURSE);

    RefreshPathValues();

    // The last stop does not move: its start duration is all the time it shows.
    const CKXCursorPath* path = first.GetPath();
    // Tested for a single stop only. In a larger selection the rows stay, even if the last stop is
    // part of it, because they still apply to the others.
    const bool last = single && path && path->GetLastCursor() == &first;
    for (const char* name : {"duration", "speed", "stoptime"})
        HideProperty(name, last, wxPG_RECURSE);

}

// Needs a selection that is not empty, which RefreshValues has checked before calling. These rows
// belong to the path as a whole, so the first stop's path is enough and nothing is compared.
// Without a path they keep what they showed.
void CKXCursorPropertyGridPage::RefreshPathValues()
{
    const CKXCursorPath* path = m_selection.front()->GetPath();
    if (!path)
        return;
    SetPropertyValue("show_to_end", path->GetShowToEnd());
    const CKXCursorHighlight& highlight = path->GetHighlight();
    SetPropertyValue("highlight", long(highlight.type));
    SetPropertyValue("highlight.color", WXVARIANT(highlight.colour));
    SetPropertyValue("highlight.opacity", long(highlight.colour.Alpha()));
    SetPropertyValue("highlight.size", long(highlight.size));
    // Only the two shapes have colour, opacity and size; any other type, such as -1 for None,
    // hides those rows.
    const bool shape = highlight.type == 0 || highlight.type == 1;
    for (const char* name : {"highlight.color", "highlight.opacity", "highlight.size"})
        HideProperty(name, !shape, wxPG_RECURSE);
    kxRefreshShowModeCategory(*this, path->GetShowMode());
}

// Fills just the three duration rows and leaves everything else, including which rows are hidden,
// as the last full refresh left it.
void CKXCursorPropertyGridPage::RefreshTiming()
{
    if (m_selection.empty())
        return;
    DisplayFreeze freeze(*this);
    const CKXCursor& first = *m_selection.front();
    bool sameStart = true, sameDuration = true, sameStop = true;
    for (const CKXCursor* stop : m_selection) {
        sameStart = sameStart && stop->GetStartTime() == first.GetStartTime();
        sameDuration = sameDuration && stop->GetDuration() == first.GetDuration();
        sameStop = sameStop && stop->GetStopTime() == first.GetStopTime();
    }
    SetSharedValue("starttime", sameStart, first.GetStartTime());
    SetSharedValue("duration", sameDuration, first.GetDuration());
    SetSharedValue("stoptime", sameStop, first.GetStopTime());
}

// Does for x and y alone what RefreshValues does, in the same order: the summary first when
// several stops are selected, then the children.
void CKXCursorPropertyGridPage::RefreshPosition()
{
    if (m_selection.empty())
        return;
    DisplayFreeze freeze(*this);
    const wxPoint at = m_selection.front()->GetPosition();
    bool sameX = true, sameY = true;
    for (const CKXCursor* stop : m_selection) {
        sameX = sameX && stop->GetPosition().x == at.x;
        sameY = sameY && stop->GetPosition().y == at.y;
    }
    if (m_selection.size() > 1)
        SetPropertyValue("position", wxString(";;"));
    SetSharedValue("position.x", sameX, long(at.x));
    SetSharedValue("position.y", sameY, long(at.y));
    LeaveMixedSummaryEmpty("position", sameX && sameY);
}

// One branch per row name makes the command and adds its actions, one or more for each stop the
// edit applies to or one for the path. The actions are created as not yet applied, so the stops
// keep their values until the command runs. Null is returned for a null value, without a cursor
// path or selection, when a picked item cannot be imported, and when no action results.
std::unique_ptr<KXCommand> CKXCursorPropertyGridPage::BuildCommand(const wxString& name, const wxVariant& value)
{
    if (value.IsNull())
        return nullptr;
    KXCommandDocument* document = GetDocument();
    CKXProject* project = document ? document->GetProject() : nullptr;
    CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr;
    CKXCursorPath* slidePath = slide ? slide->GetCursorPath() : nullptr;
    if (!slidePath || m_selection.empty())
        return nullptr;

    std::unique_ptr<KXCommand> command;
    // The command is made inside the branches, so a name that matches none leaves it null and the
    // function returns that null at the end.
    const auto makeCommand = [&](const wxString& label) {
        command = std::make_unique<KXCommand>(document, true, label, nullptr);
    };
    const auto stopAction = [&](int code, CKXCursor* stop) {
        // Sized for three parameters: the stop, its slide and one value that the caller adds last.
        // The position edit carries two values and builds its own action with four.
        auto action = std::make_unique<CKXCursorCmdAction>(code, document, 3, false);
        action->AddCursorParam(stop, false);
        action->AddSlideParam(slide, false);
        return action;
    };
    // Uses command, so makeCommand must have run before it in the branch.
    const auto stopNumberAction = [&](int code, CKXCursor* stop, long number) {
        auto action = stopAction(code, stop);
        action->AddLongParam(number);
        command->AddAction(std::move(action));
    };
    const auto pathAction = [&](int code, CKXCursorPath* path) {
        auto action = std::make_unique<CKXCursorPathCmdAction>(code, document, 4, false);
        action->AddParam().InitCursorPath(path, false);
        return action;
    };
    // The referenced item made the project's own; false, with the author told, when it could
    // not be stored: the stops then keep what they have.
    const auto importReference = [&](const char* type, CKXResourceItemInfo*& item, const wxString& failure) {
        item = static_cast<CKXResourceItemInfo*>(kxGetReference(value, type));
        if (item && !command->ImportResource(item, nullptr)) {
            wxLogError(failure);
            return false;
        }
        return true;
    };
    // Null is possible, so the branches that change the highlight or show mode test it first.
    CKXCursorPath* firstPath = m_selection.front()->GetPath();

    if (name == "position.x" || name == "position.y") {
        makeCommand(_("Change Cursor Position"));
        const int typed = static_cast<int>(CursorPageClamp(value.GetLong()));
        for (CKXCursor* stop : m_selection) {
            // The action sets both coordinates, so the one not edited is taken from each stop
            // itself. Typing x 50 for stops at (10, 20) and (30, 40) gives (50, 20) and (50, 40).
            wxPoint at = stop->GetPosition();
            (name == "position.x" ? at.x : at.y) = typed;
            auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_POSITION, document, 4, false);
            action->AddCursorParam(stop, false);
            action->AddSlideParam(slide, false);
            action->AddLongParam(at.x);
            action->AddLongParam(at.y);
            command->AddAction(std::move(action));
        }
    } else if (name == "cursor_id") {
        makeCommand(_("Change Cursor Image"));
        CKXResourceItemInfo* item = nullptr;
        if (!importReference(kxVT_IMAGE_RESOURCE, item, _("The cursor image could not be added to the project.")))
            return nullptr;
        for (CKXCursor* stop : m_selection) {
            auto action = stopAction(kxCURSOR_CMD_IMAGE, stop);
            action->AddResourceItemParam(item, false);
            command->AddAction(std::move(action));
        }
    } else if (name == "starttime") {
        makeCommand(_("Change Cursor Start Duration"));
        // For a stop with start 1000 and click at 800, typing 500 adds two actions, click 500 and
        // then start 500; typing 900 adds only the start action, because the click still fits.
        const long start = CursorPageClamp(value.GetLong());
        for (CKXCursor* stop : m_selection) {
            // The click moves down first, so it never lies past the start duration.
            if (const CKXClickPoint* click = stop->GetClickPoint(); click && click->GetTime() > start)
                stopNumberAction(kxCURSOR_CMD_CLICK_TIME, stop, start);
            stopNumberAction(kxCURSOR_CMD_START_TIME, stop, start);
        }
    } else if (name == "duration") {
        makeCommand(_("Change Cursor Moving Duration"));
        for (CKXCursor* stop : m_selection)
            stopNumberAction(kxCURSOR_CMD_DURATION, stop, CursorPageClamp(value.GetLong()));
    } else if (name == "stoptime") {
        makeCommand(_("Change Cursor Stop Duration"));
        for (CKXCursor* stop : m_selection)
            stopNumberAction(kxCURSOR_CMD_STOP_TIME, stop, CursorPageClamp(value.GetLong()));
    } else if (name == "speed") {
        makeCommand(_("Change Cursor Speed"));
        for (CKXCursor* stop : m_selection)
            stopNumberAction(kxCURSOR_CMD_SPEED, stop, CursorPageClamp(value.GetLong()));
    } else if (name == "click") {
        makeCommand(_("Toggle Click Point"));
        // Stays null when the box is cleared, and the actions below then carry null, which takes
        // the click point away.
        std::unique_ptr<CKXClickPoint> model;
        if (value.GetBool()) {
            CKXCursorPathOptions options;
            // The built-in defaults are loaded first, so that a setting the project's table does
            // not hold still has a value.
            options.LoadDefaults();
            options.ReadFromConfig(project->GetConfigsTable());
            const KXClickDefaults& left = options.GetClick(1);
            model = std::make_unique<CKXClickPoint>(1);
            model->SetSound(kxGetResourceItem(left.soundId, project));
            model->SetEffectType(left.effectType);
            model->SetColour(left.effectColour);
            model->SetEffectRadius(left.effectRadius);
            // Done once on the model, before it is cloned for the stops, so that the clones refer
            // to what the project holds.
            command->ImportObjectResources(model.get(), nullptr);
        }
        for (CKXCursor* stop : m_selection) {
            auto action = stopAction(kxCURSOR_CMD_CLICK_POINT, stop);
            // Every action owns the click point it carries, so each stop needs its own clone; a
            // shared one would be deleted more than once.
            action->AddParam().InitClickPoint(model ? model->Clone().release() : nullptr, true);
            command->AddAction(std::move(action));
        }
    } else if (name == "click_time") {
        makeCommand(_("Change Click Time"));
        const long typed = CursorPageClamp(value.GetLong());
        for (CKXCursor* stop : m_selection) {
            // The click may not lie past the stop's own start duration, so one typed value can
            // give different results: 900 becomes 500 for a stop that starts after 500 and stays
            // 900 for one with 1200. Stops without a click point are passed over.
            if (stop->GetClickPoint())
                stopNumberAction(kxCURSOR_CMD_CLICK_TIME, stop, std::min<long>(typed, stop->GetStartTime()));
        }
    } else if (name == "click_sound") {
        makeCommand(_("Change Click Sound"));
        CKXResourceItemInfo* item = nullptr;
        if (!importReference(kxVT_MEDIA_RESOURCE, item, _("The click sound could not be added to the project.")))
            return nullptr;
        for (CKXCursor* stop : m_selection) {
            if (!stop->GetClickPoint())
                continue;
            auto action = stopAction(kxCURSOR_CMD_CLICK_SOUND, stop);
            action->AddResourceItemParam(item, false);
            command->AddAction(std::move(action));
        }
    } else if (name.StartsWith("click_effect")) {
        makeCommand(_("Change Click Effect"));
        wxColour picked;
        // The picked colour is the same for all stops, so it is read and checked once, before any
        // action is made.
        if (name == "click_effect.color" && !CursorPageColourOf(value, picked))
            return nullptr;
        for (CKXCursor* stop : m_selection) {
            const CKXClickPoint* click = stop->GetClickPoint();
            if (!click)
                continue;
            if (name == "click_effect") {
                stopNumberAction(kxCURSOR_CMD_CLICK_EFFECT, stop, value.GetLong());
            } else if (name == "click_effect.size") {
                stopNumberAction(kxCURSOR_CMD_CLICK_RADIUS, stop, value.GetLong());
            } else if (name == "click_effect.color" || name == "click_effect.opacity") {
                // Colour and opacity are stored together, so each edit takes the other half from
                // the stop itself: picking blue turns a red at alpha 80 into blue at alpha 80, and
                // stops with different opacities keep them.
                const wxColour colour = name == "click_effect.color"
                                            ? CursorPageWithAlpha(picked, click->GetColour().Alpha())
                                            : CursorPageWithAlpha(click->GetColour(), value.GetLong());
                auto action = stopAction(kxCURSOR_CMD_CLICK_COLOUR, stop);
                action->AddColourParam(colour);
                command->AddAction(std::move(action));
            }
        }
    } else if (name == "show_to_end") {
        makeCommand(_("Toggle Auto Hide Cursor Path"));
        auto action = pathAction(kxPATH_CMD_SHOW_TO_END, slidePath);
        action->AddBoolParam(value.GetBool());
        command->AddAction(std::move(action));
    } else if (name.StartsWith("highlight")) {
        makeCommand(_("Change Highlight"));
        if (!firstPath)
            return nullptr;
        // The action always carries type, colour and size together. Starting from a copy of the
        // current highlight keeps the two that were not edited; the path itself is not touched.
        CKXCursorHighlight highlight = firstPath->GetHighlight();
        if (name == "highlight") {
            highlight.type = static_cast<int>(value.GetLong());
        } else if (name == "highlight.color") {
            wxColour picked;
            if (!CursorPageColourOf(value, picked))
                return nullptr;
            // The picker's own alpha is dropped in favour of the current one, which is changed
            // only through the opacity row.
            highlight.colour = CursorPageWithAlpha(picked, highlight.colour.Alpha());
        } else if (name == "highlight.opacity") {
            highlight.colour = CursorPageWithAlpha(highlight.colour, value.GetLong());
        } else if (name == "highlight.size") {
            highlight.size = static_cast<int>(CursorPageClamp(value.GetLong()));
        } else {
            return nullptr;
        }
        auto action = pathAction(kxPATH_CMD_HIGHLIGHT, firstPath);
        action->AddLongParam(highlight.type);
        action->AddColourParam(highlight.colour);
        action->AddLongParam(highlight.size);
        command->AddAction(std::move(action));
    } else if (const int bit = kxShowModeBit(name); bit != 0) {
        makeCommand(_("Change Show Mode"));
        if (!firstPath)
            return nullptr;
        auto action = pathAction(kxPATH_CMD_SHOW_MODE, firstPath);
        // The show mode is a set of bits of which each row stands for one, so the path's current
        // mode is passed in and only this row's bit is changed.
        action->AddLongParam(kxApplyShowModeBit(firstPath->GetShowMode(), bit, value.GetBool()));
        command->AddAction(std::move(action));
    }
    // Happens, for example, when a click row is edited while no selected stop has a click point.
    // Returning null keeps a step that does nothing out of the undo list.
    if (command && command->GetActions().empty())
        return nullptr;
    return command;
}
