/*
 * Shows the selected slides' values in grid rows and turns an edited row into a command. Both
 * directions work on m_slides, a copy of the project's selection list. Document hints reach
 * OnPageHint, which marks the refresh they call for; ReloadSelection refills m_slides, and
 * RefreshValues fills the rows through RefreshSingle or RefreshSeveral. For an edit, BuildCommand
 * takes the row's dotted name and new value and returns a command holding the actions, leaving the
 * slides themselves unchanged. Populate has to create the rows first, because refreshes and edits
 * find them by name.
 */
#include "editors/propgrid/kxslidepage.h"

#include <algorithm>
#include <climits>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include "commands/kxcommand.h"
#include "commands/kxdocobserver.h"
#include "commands/kxslidecmdaction.h"
#include "editors/propgrid/kxcolourproperty.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "editors/propgrid/kxrefproperties.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxeffect.h"

namespace {

wxIntProperty* SlidePageInt(const wxString& label, const char* name, long value)
{
    return new wxIntProperty(label, name, value);
}

// LONG_MAX stands for "no upper limit": the maximum attribute is then not set at all.
void SlidePageLimits(wxPGProperty* property, long minimum, long maximum = LONG_MAX, const char* units = nullptr)
{
    property->SetAttribute(wxPG_ATTR_MIN, minimum);
    if (maximum != LONG_MAX)
        property->SetAttribute(wxPG_ATTR_MAX, maximum);
    if (units)
        property->SetAttribute(wxPG_ATTR_UNITS, units);
}

std::unique_ptr<CKXSlideCmdAction> SlidePageAction(int code, KXCommandDocument* document, CKXSlide* slide,
                                                   int valueCount)
{
    // One more than valueCount because the slide itself is the first parameter. Callers pass the
    // number of values they add afterwards: 4 for a rectangle, 2 for an effect with its new
    // number.
    auto action = std::make_unique<CKXSlideCmdAction>(code, document, valueCount + 1, false);
    action->AddSlideParam(slide, false);
    return action;
}

std::unique_ptr<CKXSlideCmdAction> SlidePageRectAction(int code, KXCommandDocument* document, CKXSlide* slide,
                                                       const wxRect& rect)
{
    auto action = SlidePageAction(code, document, slide, 4);
    for (int value : {rect.x, rect.y, rect.width, rect.height})
        action->AddLongParam(value);
    return action;
}

// A slide without an effect counts as kind 0, the value of the "None" entry in the transition
// list.
int SlidePageKind(const CKXSlide& slide)
{
    return slide.GetEffect() ? slide.GetEffect()->GetType() : 0;
}

// A quarter of the int range leaves room for the rectangle sums that follow: two clamped values
// add up to at most 1073741822, so an extreme typed number can't overflow x + width.
int SlidePageClampInt(long value)
{
    return static_cast<int>(std::clamp<long>(value, INT_MIN / 4, INT_MAX / 4));
}

// The edited component of rect replaced; name ends in the component's name.
void SlidePageReplaceComponent(wxRect& rect, const wxString& name, int value)
{
    // The dot is part of the test, so the same code serves "bg_rect.left" and
    // "active_win_rect.left". A name with another ending leaves the rectangle as it was.
    if (name.EndsWith(".left"))
        rect.x = value;
    else if (name.EndsWith(".top"))
        rect.y = value;
    else if (name.EndsWith(".width"))
        rect.width = value;
    else if (name.EndsWith(".height"))
        rect.height = value;
}

// The active window kept inside the project area; the whole area is stored as empty.
wxRect SlidePageFitActiveWindow(wxRect r, const wxRect& p)
{
    // Moving the left edge in also shortens the width, so the right edge stays put: in a 640 x 480
    // project, x -10 with width 100 becomes x 0 with width 90. A left edge beyond the area goes to
    // its last column instead, so 700 becomes 639.
    if (r.x < p.x) {
        r.width += r.x - p.x;
        r.x = p.x;
    } else if (r.x > p.x + p.width - 1) {
        r.x = p.x + p.width - 1;
    }
    if (r.y < p.y) {
        r.height += r.y - p.y;
        r.y = p.y;
    } else if (r.y > p.y + p.height - 1) {
        r.y = p.y + p.height - 1;
    }
    // Runs after the origin is settled, because the room left depends on it: with x 639 in a 640
    // wide area, a width of 50 is cut to 1.
    if (r.x + r.width > p.x + p.width)
        r.width = p.width - r.x + p.x;
    if (r.y + r.height > p.y + p.height)
        r.height = p.height - r.y + p.y;
    // The width may be zero or negative by now: x -200 with width 100 came out of the first step
    // as -100. One pixel is the least that is kept.
    r.width = std::max(r.width, 1);
    r.height = std::max(r.height, 1);
    // Compared last, so a larger rectangle that was cut down to the exact project area is stored
    // as empty too.
    if (r == p)
        r = wxRect(0, 0, 0, 0);
    return r;
}

// A long-text row holds its text escaped the grid's way (line breaks, tabs and backslashes),
// which its editor dialog expands again; so a typed "C:\new" stays as typed.
wxString SlidePageEscaped(const wxString& text)
{
    // The library call fills its first argument and returns a reference to it; returning by value
    // copies the text before the local string goes away.
    wxString escaped;
    return wxPropertyGrid::CreateEscapeSequences(escaped, text);
}

// The inverse of SlidePageEscaped. The refreshes escape the two description rows and BuildCommand
// expands them again, so a change to one side needs the same change on the other.
wxString SlidePageUnescaped(const wxString& text)
{
    wxString plain;
    return wxPropertyGrid::ExpandEscapeSequences(plain, text);
}

} // namespace

CKXSlidePropertyGridPage::~CKXSlidePropertyGridPage()
{
    m_slides.clear();
}


// The names given here are the keys that the refreshes and BuildCommand use. Renaming a row means
// changing those places as well, because a name BuildCommand doesn't know produces no command.
void CKXSlidePropertyGridPage::Populate()
{
    wxPGProperty* row = Append(new wxStringProperty(_("Name"), "name", wxEmptyString));
    SetPropertyHelpString(row, _("Slide name is used in many places, so you'd better give it a meaningful name"));
    row = Append(new wxLongStringProperty(_("Description"), "description", wxEmptyString));
    SetPropertyHelpString(row, _("Put your note or comment for this slide here"));
    row = Append(new wxStringProperty(_("Group Title"), "grouptitle", wxEmptyString));
    SetPropertyHelpString(row, _("Set group title for this slide.\nSlides that have the same group title will belong "
                                 "to one group.\nThis will be used when exporting in compact mode."));
    row = Append(SlidePageInt(_("Duration"), "duration", 0));
    SlidePageLimits(row, 0, 3600000, "ms");
    SetPropertyHelpString(row, _("Set expected display duration for this slide.\nNote: If this value is less than the "
                                 "total duration deduced from slide's objects then it will be ignored"));

    wxPGChoices transitions;
    // The numbers are the effect types themselves: RefreshSingle writes the type straight into
    // this row and BuildCommand creates an effect from the chosen value. They needn't be
    // consecutive, and the order of the entries is free.
    transitions.Add(_("None"), 0);
    transitions.Add(_("Fade In"), 1);
    transitions.Add(_("Fly In"), 2);
    transitions.Add(_("Wipe"), 4);
    wxPGProperty* transition = Append(new wxEnumProperty(_("Transition"), "effect_entrance", transitions, 0));
    SetPropertyHelpString(transition, _("Set the transition effect for this slide"));
    // This second "duration" doesn't clash with the slide's own, because as a child it is
    // addressed as "effect_entrance.duration".
    row = AppendIn(transition, SlidePageInt(_("Duration"), "duration", 2000));
    SlidePageLimits(row, 0, LONG_MAX, "ms");
    SetPropertyHelpString(row, _("Set the duration for the effect"));
    wxPGChoices directions;
    // These values are stored in the effect as they are, so the list can be reordered but a number
    // can't be changed without altering what existing effects mean.
    directions.Add(_("From Left"), 2);
    directions.Add(_("From Top"), 4);
    directions.Add(_("From Right"), 3);
    directions.Add(_("From Bottom"), 1);
    directions.Add(_("From Top-Left"), 7);
    directions.Add(_("From Top-Right"), 8);
    directions.Add(_("From Bottom-Left"), 5);
    directions.Add(_("From Bottom-Right"), 6);
    row = AppendIn(transition, new wxEnumProperty(_("Direction"), "direction", directions, 0));
    SetPropertyHelpString(row, _("Set the direction for the effect"));

    Append(new wxPropertyCategory(_("Background"), "cat_background"));
    auto* colour = new CKXProjectColourProperty(_("Color"), "bg_color", *wxBLACK);
    row = Append(colour);
    SetPropertyEditor(row, wxPGEditor_ComboBox);
    SetPropertyHelpString(row, _("Select background color for this slide.\nThe default value is to use project's "
                                 "setting (in Project's Properties dialog)"));
    row = Append(new CKXLibImageProperty(_("Image"), "bg_image"));
    SetPropertyHelpString(row, _("Set the background image for this slide"));

    // A parent row whose four children carry the numbers. BuildCommand handles the dotted child
    // names, such as "bg_rect.left", and has no branch for "bg_rect" itself.
    wxPGProperty* bgRect = Append(new wxStringProperty(_("Image Boundary"), "bg_rect", "<composed>"));
    // Disabled before its children exist, so they follow the row only where the page says.
    DisableProperty(bgRect);
    SetPropertyHelpString(bgRect, _("Set the position and size of slide's background image"));
    row = AppendIn(bgRect, SlidePageInt(_("Left"), "left", 0));
    SlidePageLimits(row, -1000, 5000);
    SetPropertyHelpString(row, _("Left position of slide's background image"));
    row = AppendIn(bgRect, SlidePageInt(_("Top"), "top", 0));
    SlidePageLimits(row, -1000, 5000);
    SetPropertyHelpString(row, _("Top position of slide's background image"));
    row = AppendIn(bgRect, SlidePageInt(_("Width"), "width", 0));
    SlidePageLimits(row, 0, 10000);
    SetPropertyHelpString(row, _("Width of slide's background image"));
    row = AppendIn(bgRect, SlidePageInt(_("Height"), "height", 0));
    SlidePageLimits(row, 0, 10000);
    SetPropertyHelpString(row, _("Height of slide's background image"));

    wxPGProperty* active = Append(new wxStringProperty(_("Active Window"), "active_win_rect", "<composed>"));
    SetPropertyHelpString(active, _("Set the position and size of the active window in the background image"));
    SlidePageLimits(AppendIn(active, SlidePageInt(_("Left"), "left", 0)), 0);
    SlidePageLimits(AppendIn(active, SlidePageInt(_("Top"), "top", 0)), 0);
    // The minimum of 1 agrees with SlidePageFitActiveWindow, which never returns a narrower or
    // lower window except for the empty rectangle that means the whole area.
    SlidePageLimits(AppendIn(active, SlidePageInt(_("Width"), "width", 0)), 1);
    SlidePageLimits(AppendIn(active, SlidePageInt(_("Height"), "height", 0)), 1);

    Append(new wxPropertyCategory(_("Accessibility"), "cat_accessibility"));
    row = Append(new wxBoolProperty(_("Auto Label"), "acc_autolabel", false));
    row->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    SetPropertyHelpString(row, _("Check to make the accessibility name and description generated automatically"));
    Append(new wxStringProperty(_("Name"), "acc_name", wxEmptyString));
    Append(new wxLongStringProperty(_("Description"), "acc_desc", wxEmptyString));
}

// The title follows the selection: "Properties" with none, "Properties - Slide" with one and, for
// example, "Properties - 3 Slides" with three.
wxString CKXSlidePropertyGridPage::GetTitle()
{
    if (m_slides.empty())
        return _("Properties");
    if (m_slides.size() == 1)
        return _("Properties") + " - " + _("Slide");
    return wxString::Format("%s - %d %s", _("Properties"), static_cast<int>(m_slides.size()), _("Slides"));
}

// Hints fall into three groups: those that change the selection, those that refresh values
// whatever slide they concern, and those that matter only when their slide is on show. Most are
// just marked here; codes 12, 4022 and 4023 also run the pending refreshes at once.
void CKXSlidePropertyGridPage::OnPageHint(const CKXUpdateViewInfo& hint)
{
    const int code = hint.GetCode();
    switch (code) {
    case 6:
    case 3021:
    case 4015:
    case 4016:
    case 4024:
        MarkPendingRefresh(kRefreshSelection);
        return;
    case 12:
        MarkPendingRefresh(kRefreshValues);
        RunPendingRefreshes();
        return;
    case 3006:
    case 4003:
    case 4013:
        MarkPendingRefresh(kRefreshValues);
        return;
    case 3019:
        MarkPendingRefresh(kRefreshTiming);
        return;
    case 4022:
    case 4023:
        // The image row needs a document before its button reacts to a click. Code 4022 hands it
        // the current one and 4023 takes it away, so the row doesn't keep a pointer to a document
        // that no longer applies.
        BindLibraryRows({"bg_image"}, code == 4022 ? GetDocument() : nullptr);
        // These are plain pointers to the previous project's slides, so they are dropped before
        // any refresh can run and read through them.
        m_slides.clear();
        // A project just opened or taken over from a capture has its first slide selected and
        // no selection hint to tell of it: the pane showed nothing until another click.
        if (code == 4022)
            MarkPendingRefresh(kRefreshSelection);
        RunPendingRefreshes();
        return;
    default:
        break;
    }
    // 3006 is missing from the ranges because the switch has already dealt with it. Codes outside
    // them, such as 3009, end here without a refresh.
    const bool slideValue = (code >= 3001 && code <= 3005) || code == 3007 || code == 3008 ||
                            (code >= 3012 && code <= 3017);
    if (!slideValue)
        return;
    // The first parameter names the slide that changed. A hint without one, or for a slide that
    // isn't selected, leaves the rows alone; the pointer is only compared with the list, not read
    // through.
    const KXCommandParam* first = hint.GetParam(0);
    CKXSlide* slide = first ? first->GetSlide() : nullptr;
    if (slide && std::find(m_slides.begin(), m_slides.end(), slide) != m_slides.end())
        MarkPendingRefresh(kRefreshValues);
}

void CKXSlidePropertyGridPage::ReloadSelection()
{
    if (CKXPropGridManager* manager = GetPropGridManager())
        manager->SetChoosePage();
    // Emptied before the project is looked up, so without a document or project the list stays
    // empty and RefreshValues returns without touching a row.
    m_slides.clear();
    CKXProject* project = GetDocument() ? GetDocument()->GetProject() : nullptr;
    if (project)
        m_slides.assign(project->GetSelectedSlideList().begin(), project->GetSelectedSlideList().end());
    RefreshValues();
}

// Fade In (1) has a duration but no direction; Fly In (2) and Wipe (4) have both; None (0) has
// neither. The unsigned comparison picks out exactly 0 and 1.
void CKXSlidePropertyGridPage::UpdateTransitionChildren(int kind)
{
    HideProperty("effect_entrance.duration", kind == 0, wxPG_RECURSE);
    HideProperty("effect_entrance.direction", static_cast<unsigned>(kind) < 2u, wxPG_RECURSE);
}

void CKXSlidePropertyGridPage::RefreshValues()
{
    // Both fill methods take the front slide without a check of their own, so this test has to
    // come before them.
    CKXProject* project = GetDocument() ? GetDocument()->GetProject() : nullptr;
    if (!project || m_slides.empty())
        return;
    // Lives until the function returns, so it spans the colour update and whichever of the two
    // fill methods runs.
    DisplayFreeze freeze(*this);
    // The project's colour is handed over before the slide's own, for one slide or several, so the
    // row already has it when the fill methods set the slide's value.
    if (auto* colour = dynamic_cast<CKXProjectColourProperty*>(GetProperty("bg_color")))
        colour->SetProjectColour(project->GetBgColour());
    if (m_slides.size() == 1)
        RefreshSingle(*m_slides.front());
    else
        RefreshSeveral();
}

void CKXSlidePropertyGridPage::RefreshSingle(CKXSlide& slide)
{
    SetPropertyValue("name", slide.GetName());
    SetPropertyValue("grouptitle", slide.GetGroupTitle());
    SetPropertyValue("description", SlidePageEscaped(slide.GetDescription()));
    // The row gets a reference that doesn't own the image. A slide without an image passes null,
    // which kxGetReference later reports as no item.
    SetPropertyValue("bg_image", kxMakeReference(slide.GetBgImage(), kxVT_IMAGE_RESOURCE));
    const wxRect rect = slide.GetBgImageRect();
    SetPropertyValue("bg_rect.left", rect.x);
    SetPropertyValue("bg_rect.top", rect.y);
    SetPropertyValue("bg_rect.width", rect.width);
    SetPropertyValue("bg_rect.height", rect.height);
    EnableProperty("bg_rect", slide.GetBgImage() != nullptr);

    // BuildCommand makes the same test for mode 2 and refuses active-window edits in any other
    // mode, so the two conditions have to stay alike.
    const bool activeShown = GetDocument()->GetActiveWindowMode() == 2;
    HideProperty("active_win_rect", !activeShown, wxPG_RECURSE);
    if (activeShown) {
        const wxRect active = slide.GetActiveWindowRect();
        SetPropertyValue("active_win_rect.left", active.x);
        SetPropertyValue("active_win_rect.top", active.y);
        SetPropertyValue("active_win_rect.width", active.width);
        SetPropertyValue("active_win_rect.height", active.height);
    }
    // A slide that uses the project's colour holds -1, as BuildCommand stores it; the cast turns
    // that into 0xFFFFFFFF.
    if (auto* colour = dynamic_cast<CKXProjectColourProperty*>(GetProperty("bg_color")))
        colour->SetColourValue(static_cast<wxUint32>(slide.GetBgColor()));
    SetPropertyValue("duration", slide.GetStoredDuration());

    const int kind = SlidePageKind(slide);
    // Without an effect there is nothing to read, and the two child rows keep their former values.
    // That does no harm to the display, because kind is then 0 and UpdateTransitionChildren hides
    // them.
    if (const CKXEffect* effect = slide.GetEffect()) {
        SetPropertyValue("effect_entrance.duration", effect->GetDuration());
        SetPropertyValue("effect_entrance.direction", effect->GetDirection());
    }
    SetPropertyValue("effect_entrance", kind);
    UpdateTransitionChildren(kind);

    // RefreshSeveral hides this category, so it has to be brought back when the selection shrinks
    // to one slide.
    HideProperty("cat_accessibility", false, wxPG_RECURSE);
    // With automatic labels the two text rows are emptied and disabled. Only the display changes:
    // the slide keeps its texts, and BuildCommand skips such slides when a text is edited.
    const bool automatic = slide.IsAutoAccText();
    SetPropertyValue("acc_autolabel", automatic);
    SetPropertyValue("acc_name", automatic ? wxString() : slide.GetAccName());
    SetPropertyValue("acc_desc", automatic ? wxString() : SlidePageEscaped(slide.GetAccDesc()));
    EnableProperty("acc_name", !automatic);
    EnableProperty("acc_desc", !automatic);
}

// Compares the slides with the first one, row by row. A flag stays true while they agree, and the
// rows are then filled from the first slide's values.
void CKXSlidePropertyGridPage::RefreshSeveral()
{
    const CKXSlide& first = *m_slides.front();
    const wxRect firstRect = first.GetBgImageRect();
    const CKXEffect* firstEffect = first.GetEffect();
    bool name = true, description = true, group = true, left = true, top = true, width = true, height = true;
    bool image = true, colour = true, duration = true, kind = true, effectDuration = true, direction = true;
    // The first slide is compared with itself as well, which is harmless and saves a special case.
    for (const CKXSlide* slide : m_slides) {
        name &= slide->GetName() == first.GetName();
        description &= slide->GetDescription() == first.GetDescription();
        group &= slide->GetGroupTitle() == first.GetGroupTitle();
        const wxRect rect = slide->GetBgImageRect();
        left &= rect.x == firstRect.x;
        top &= rect.y == firstRect.y;
        width &= rect.width == firstRect.width;
        height &= rect.height == firstRect.height;
        image &= slide->GetBgImage() == first.GetBgImage();
        colour &= slide->GetBgColor() == first.GetBgColor();
        duration &= slide->GetStoredDuration() == first.GetStoredDuration();
        const CKXEffect* effect = slide->GetEffect();
        // Once two types differ, kind stays false and later slides are no longer compared, since a
        // common duration or direction has no meaning without a common type.
        if (kind) {
            // Two slides without an effect agree; one with and one without do not. If kind is
            // still true and this slide has an effect, firstEffect can't be null, so the lines
            // below may read through it.
            kind = effect ? firstEffect && firstEffect->GetType() == effect->GetType() : !firstEffect;
            if (kind && effect) {
                effectDuration &= effect->GetDuration() == firstEffect->GetDuration();
                direction &= effect->GetDirection() == firstEffect->GetDirection();
            }
        }
    }
    SetSharedValue("name", name, first.GetName());
    SetSharedValue("description", description, SlidePageEscaped(first.GetDescription()));
    SetSharedValue("grouptitle", group, first.GetGroupTitle());
    SetPropertyValue("bg_rect", wxString(";;;;"));
    SetSharedValue("bg_rect.left", left, firstRect.x);
    SetSharedValue("bg_rect.top", top, firstRect.y);
    SetSharedValue("bg_rect.width", width, firstRect.width);
    SetSharedValue("bg_rect.height", height, firstRect.height);
    LeaveMixedSummaryEmpty("bg_rect", left && top && width && height);
    SetSharedValue("bg_image", image, kxMakeReference(first.GetBgImage(), kxVT_IMAGE_RESOURCE));
    // An active-window edit goes to the front slide alone in BuildCommand, so the row isn't
    // offered while several slides are selected.
    HideProperty("active_win_rect", true, wxPG_RECURSE);
    // The colour row is set through its own class rather than by a plain value, as in
    // RefreshSingle, so it gets its own test for agreement.
    if (colour) {
        if (auto* property = dynamic_cast<CKXProjectColourProperty*>(GetProperty("bg_color")))
            property->SetColourValue(static_cast<wxUint32>(first.GetBgColor()));
    } else {
        SetPropertyValueUnspecified("bg_color");
    }
    SetSharedValue("duration", duration, first.GetStoredDuration());
    if (kind) {
        const int value = SlidePageKind(first);
        SetPropertyValue("effect_entrance", value);
        if (firstEffect) {
            SetSharedValue("effect_entrance.duration", effectDuration, firstEffect->GetDuration());
            SetSharedValue("effect_entrance.direction", direction, firstEffect->GetDirection());
        } else {
            // The slides agree on "None", so there is no effect to read from. The rows are
            // cleared, and hidden just below because value is 0.
            SetPropertyValueUnspecified("effect_entrance.duration");
            SetPropertyValueUnspecified("effect_entrance.direction");
        }
        UpdateTransitionChildren(value);
    } else {
        SetPropertyValueUnspecified("effect_entrance");
        // Kind 0 is passed only to hide the duration and direction rows. The slides may well have
        // effects, but of different types.
        UpdateTransitionChildren(0);
    }
    HideProperty("cat_accessibility", true, wxPG_RECURSE);
}

// Updates the one row instead of comparing all values again. The rule is RefreshSeveral's: the
// slides share a duration if each equals the first one's, which is trivially so for a single
// slide.
void CKXSlidePropertyGridPage::RefreshDuration()
{
    if (m_slides.empty())
        return;
    const int first = m_slides.front()->GetStoredDuration();
    const bool common = std::all_of(m_slides.begin(), m_slides.end(),
                                    [first](const CKXSlide* slide) { return slide->GetStoredDuration() == first; });
    SetSharedValue("duration", common, first);
}

// Returns a command for the caller to own and carry out, or null when there is nothing to do: an
// empty value, no slides, no project, an unknown name, or an edit that applies to none of the
// slides.
std::unique_ptr<KXCommand> CKXSlidePropertyGridPage::BuildCommand(const wxString& name, const wxVariant& value)
{
    KXCommandDocument* document = GetDocument();
    CKXProject* project = document ? document->GetProject() : nullptr;
    if (value.IsNull() || m_slides.empty() || !project)
        return nullptr;

    std::unique_ptr<KXCommand> command;
    // Called inside the matching branch, not up front, so an unknown name leaves command null. It
    // has to run before textActions or longActions, which add to the command without checking it.
    const auto makeCommand = [&](const wxString& label) {
        command = std::make_unique<KXCommand>(document, true, label, nullptr);
    };
    // manualOnly leaves out slides whose accessibility texts are generated, so a typed text
    // reaches just the slides that use their own.
    const auto textActions = [&](int code, const wxString& text, bool manualOnly) {
        for (CKXSlide* slide : m_slides) {
            if (manualOnly && slide->IsAutoAccText())
                continue;
            auto action = SlidePageAction(code, document, slide, 1);
            action->AddParam().InitString(text);
            command->AddAction(std::move(action));
        }
    };
    const auto longActions = [&](int code, long number) {
        for (CKXSlide* slide : m_slides) {
            auto action = SlidePageAction(code, document, slide, 1);
            action->AddLongParam(number);
            command->AddAction(std::move(action));
        }
    };
    const wxRect projectArea(0, 0, project->GetWidth(), project->GetHeight());

    if (name == "name") {
        makeCommand(_("Change Slide Name"));
        textActions(kxSLIDE_CMD_NAME, value.GetString(), false);
    } else if (name == "description") {
        makeCommand(_("Change Description"));
        textActions(kxSLIDE_CMD_DESCRIPTION, SlidePageUnescaped(value.GetString()), false);
    } else if (name == "grouptitle") {
        makeCommand(_("Change Group Title"));
        textActions(kxSLIDE_CMD_GROUP_TITLE, value.GetString(), false);
    } else if (name == "bg_image") {
        makeCommand(_("Change Background Image"));
        auto* item = static_cast<CKXResourceItemInfo*>(kxGetReference(value, kxVT_IMAGE_RESOURCE));
        // The import comes before any slide action. If it fails, the return destroys the
        // unfinished command, and no slide is given an image that the project doesn't have.
        if (item && !command->ImportResource(item, nullptr)) {
            wxLogError(_("The background image could not be added to the project."));
            return nullptr;
        }
        // An image is centred at its own size: 200 x 100 in a 640 x 480 project gives (220, 190,
        // 200, 100), and 800 x 600 gives a left edge of -80 and a top of -60. When the image is
        // removed, the rectangle goes back to the whole project area.
        wxRect rect = projectArea;
        if (item) {
            const wxSize size = item->GetSize();
            rect = wxRect((projectArea.width - size.x) / 2, (projectArea.height - size.y) / 2, size.x, size.y);
        }
        for (CKXSlide* slide : m_slides) {
            // Choosing an image replaces both values, so each slide gets a rectangle action and an
            // image action within the same command.
            command->AddAction(SlidePageRectAction(kxSLIDE_CMD_BG_RECT, document, slide, rect));
            auto action = SlidePageAction(kxSLIDE_CMD_BG_IMAGE, document, slide, 1);
            action->AddResourceItemParam(item, false);
            command->AddAction(std::move(action));
        }
    } else if (name == "duration") {
        makeCommand(_("Change Slide Duration"));
        longActions(kxSLIDE_CMD_DURATION, value.GetLong());
    } else if (name == "bg_color") {
        makeCommand(_("Change Background Color"));
        // -1 asks for the project's colour and is also what remains when the value holds no usable
        // colour.
        long packed = -1;
        auto* property = dynamic_cast<CKXProjectColourProperty*>(GetProperty("bg_color"));
        const int projectIndex = property ? property->GetProjectSettingIndex() : -1;
        // The entry chosen from the list, or the pair parsed from its typed name: either way
        // the project's own colour is asked for.
        bool projectSetting = property && property->GetChoiceSelection() == projectIndex;
        wxColour colour;
        // The value can arrive in two forms. A pair carries its own type, which overrides the list
        // selection read above; a bare colour has none, so the selection decides.
        if (value.GetType() == "wxColourPropertyValue") {
            wxColourPropertyValue pair;
            pair << value;
            colour = pair.m_colour;
            projectSetting = static_cast<int>(pair.m_type) == projectIndex;
        } else if (value.GetType() == "wxColour") {
            colour << value;
        }
        // Red is the lowest byte: (255, 128, 0) gives 255 + 128 * 256 = 33023. The long factors
        // keep the sums in long.
        if (property && !projectSetting && colour.IsOk())
            packed = colour.Red() + colour.Green() * 256L + colour.Blue() * 65536L;
        longActions(kxSLIDE_CMD_BG_COLOUR, packed);
    } else if (name.StartsWith("bg_rect.")) {
        makeCommand(_("Change Background"));
        for (CKXSlide* slide : m_slides) {
            // Starts from the slide's own rectangle, so with several slides selected a new left
            // edge is shared while each keeps its own top, width and height.
            wxRect rect = slide->GetBgImageRect();
            SlidePageReplaceComponent(rect, name, SlidePageClampInt(value.GetLong()));
            command->AddAction(SlidePageRectAction(kxSLIDE_CMD_BG_RECT, document, slide, rect));
        }
    } else if (name.StartsWith("active_win_rect.")) {
        if (document->GetActiveWindowMode() != 2)
            return nullptr;
        makeCommand(_("Change Active Window Area"));
        // The row is shown for a single slide only, so the front slide is the one being edited.
        CKXSlide* slide = m_slides.front();
        wxRect rect = slide->GetActiveWindowRect();
        SlidePageReplaceComponent(rect, name, SlidePageClampInt(value.GetLong()));
        command->AddAction(SlidePageRectAction(kxSLIDE_CMD_ACTIVE_WINDOW, document, slide,
                                               SlidePageFitActiveWindow(rect, projectArea)));
    } else if (name.StartsWith("effect_entrance")) {
        makeCommand(_("Change Transition Effect"));
        if (name == "effect_entrance") {
            const int kind = static_cast<int>(value.GetLong());
            // Adjusts the child rows as soon as a type is picked, without waiting for a refresh
            // after the command.
            UpdateTransitionChildren(kind);
            for (CKXSlide* slide : m_slides) {
                CKXEffect* effect = nullptr;
                if (kind != 0) {
                    const CKXEffect* old = slide->GetEffect();
                    // A change of type keeps the old duration and direction: Fly In from the top
                    // over 800 ms becomes Wipe from the top over 800 ms. A slide that had no
                    // effect starts with 500 ms from the left (2).
                    effect = new CKXEffect(kind, old ? old->GetDuration() : 500, old ? old->GetDirection() : 2);
                }
                auto action = SlidePageAction(kxSLIDE_CMD_EFFECT, document, slide, 1);
                // Each slide gets an effect object of its own. The flag is true for an effect
                // allocated here and false for None, whereas the duration and direction edits
                // below pass the slide's existing effect with false.
                action->AddParam().InitEffect(effect, effect != nullptr);
                command->AddAction(std::move(action));
            }
        } else if (name == "effect_entrance.duration" || name == "effect_entrance.direction") {
            const int code =
                name == "effect_entrance.duration" ? kxSLIDE_CMD_EFFECT_DURATION : kxSLIDE_CMD_EFFECT_DIRECTION;
            for (CKXSlide* slide : m_slides) {
                // In a mixed selection, slides without an effect have no duration or direction to
                // change and are passed over.
                if (!slide->GetEffect())
                    continue;
                auto action = SlidePageAction(code, document, slide, 2);
                action->AddParam().InitEffect(slide->GetEffect(), false);
                action->AddLongParam(value.GetLong());
                command->AddAction(std::move(action));
            }
        }
    } else if (name == "acc_autolabel") {
        makeCommand(_("Toggle Auto Label"));
        for (CKXSlide* slide : m_slides) {
            auto action = SlidePageAction(kxSLIDE_CMD_AUTO_ACCTEXT, document, slide, 1);
            action->AddBoolParam(value.GetBool());
            command->AddAction(std::move(action));
        }
    } else if (name == "acc_name") {
        makeCommand(_("Change Accessibility Name"));
        textActions(kxSLIDE_CMD_ACC_NAME, value.GetString(), true);
    } else if (name == "acc_desc") {
        makeCommand(_("Change Accessibility Description"));
        textActions(kxSLIDE_CMD_ACC_DESCRIPTION, SlidePageUnescaped(value.GetString()), true);
    }
    // Reached with no actions when all the slides were skipped, for example an accessibility name
    // typed while each of them labels itself. Null keeps a command that does nothing from being
    // handed on.
    if (command && command->GetActions().empty())
        return nullptr;
    return command;
}
