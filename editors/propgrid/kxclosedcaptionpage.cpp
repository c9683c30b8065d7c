/*
 * Shows the project's closed-caption style and show modes as property rows and turns an edited row
 * into an undoable command. Document hints only mark what is stale; the refresh runs later, on the
 * hints that also bind or unbind the library rows. A reload finds the selected caption of the
 * current slide, and that pointer decides whether the page shows values and accepts edits. The
 * values themselves belong to the project's extended info, so an edit made through one caption
 * applies to the whole project.
 */
#include "editors/propgrid/kxclosedcaptionpage.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "commands/kxcommand.h"
#include "commands/kxdocobserver.h"
#include "commands/kxprojectcmdaction.h"
#include "editors/propgrid/kxcontrolpage.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "editors/propgrid/kxrefproperties.h"
#include "editors/propgrid/kxshowmodegroup.h"
#include "editors/propgrid/kxstyleedits.h"
#include "editors/propgrid/kxstylegroup.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxstyle.h"
#include "model/tracks/kxclosedcaption.h"

void CKXClosedCaptionPropertyGridPage::Populate()
{
    // The category has to be added first, since the rows hidden and given help texts below are
    // part of it.
    kxAddStyleCategory(*this);
    HideProperty("style.line", true, wxPG_RECURSE);
    HideProperty("style.shadow", true, wxPG_RECURSE);
    SetSplitterPosition(5);
    kxAddShowModeCategory(*this, false);
    SetPropertyHelpString("style", _("Set the style of closed captions in this project.\n"));
    SetPropertyHelpString("style.base", _("Set the base style of closed captions in this project.\nThis will be used "
                                          "if fill, line, or text style is inherited from base style."));
}

wxString CKXClosedCaptionPropertyGridPage::GetTitle()
{
    if (!m_caption)
        return _("Properties");
    return _("Properties") + " - " + _("Closed Caption");
}

void CKXClosedCaptionPropertyGridPage::OnPageHint(const CKXUpdateViewInfo& hint)
{
    const int code = hint.GetCode();
    switch (code) {
    case 6:
    case 3011:
    case 3020:
    case 3021:
    case 4015:
    case 4016:
    case 4024:
    case 10011:
    case 10013:
    case 10014:
        // Only marks the work, so a run of such hints costs one reload. The reload ends in
        // RefreshValues and so covers the values too.
        MarkPendingRefresh(kRefreshSelection);
        return;
    case 4022:
    case 4023:
        // Base-style and picture rows are bound to the document so that their pickers list its items.
        BindLibraryRows({"style.fill.grad_stops", "style.fill.image_id", "style.base"},
                        code == 4022 ? GetDocument() : nullptr);
        // Runs after the binding, so rows are refreshed with their new document. Code 4023 binds
        // null, which lets go of the document.
        RunPendingRefreshes();
        return;
    default:
        // Codes 4008 to 4013 change values but not the selection, so the caption pointer is kept.
        if (code >= 4008 && code <= 4013)
            MarkPendingRefresh(kRefreshValues);
        return;
    }
}

void CKXClosedCaptionPropertyGridPage::ReloadSelection()
{
    if (CKXPropGridManager* manager = GetPropGridManager())
        manager->SetChoosePage();
    // Cleared before the lookup, so a missing document, project, slide or caption leaves no stale
    // pointer behind.
    m_caption = nullptr;
    KXCommandDocument* document = GetDocument();
    CKXProject* project = document ? document->GetProject() : nullptr;
    CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr;
    CKXClosedCaption* caption = slide ? slide->GetClosedCaption() : nullptr;
    // A caption that exists but isn't selected counts as none; the title, the refresh and
    // BuildCommand then all treat the page as empty.
    if (caption && caption->IsSelected())
        m_caption = caption;
    RefreshValues();
}

void CKXClosedCaptionPropertyGridPage::RefreshValues()
{
    KXCommandDocument* document = GetDocument();
    CKXProject* project = document ? document->GetProject() : nullptr;
    if (!project || !m_caption)
        return;
    // Lives to the end of the function and so spans the showing of rows by the group refresh and
    // the hiding after it.
    DisplayFreeze freeze(*this);
    const CKXProjectExtendedInfo& info = project->GetExtendedInfo();
    kxRefreshStyleCategory(*this, info.GetCaptionStyle());
    kxRefreshShowModeCategory(*this, info.GetCaptionShowModes());
    // The group's refresh shows the parts the style has; captions draw neither line nor shadow.
    HideProperty("style.line", true, wxPG_RECURSE);
    HideProperty("style.shadow", true, wxPG_RECURSE);
}

// Works in two steps: the row's name picks the command code and label, then code and exact name
// together pick how the action's parameter is made. The project's style is only read here; the new
// value travels in the action. Null means that there is nothing to run.
std::unique_ptr<KXCommand> CKXClosedCaptionPropertyGridPage::BuildCommand(const wxString& name,
                                                                          const wxVariant& value)
{
    KXCommandDocument* document = GetDocument();
    CKXProject* project = document ? document->GetProject() : nullptr;
    // A null value is a row without a definite value, from which no edit can be built.
    if (value.IsNull() || !project || !project->GetCurrentSlide() || !m_caption)
        return nullptr;

    int code = 0;
    wxString label;
    if (name == "style.base") {
        code = kxPROJECT_CMD_CAPTION_BASE_STYLE;
        label = _("Change Base Style");
    } else if (name.StartsWith("style.fill")) {
        // The prefix takes in the type row "style.fill" and its field rows such as
        // "style.fill.image_id"; the exact names are told apart further down.
        code = kxPROJECT_CMD_CAPTION_FILL;
        label = _("Change Fill Style");
    } else if (name.StartsWith("style.line")) {
        code = kxPROJECT_CMD_CAPTION_LINE;
        label = _("Change Line Style");
    } else if (name.StartsWith("style.text")) {
        code = kxPROJECT_CMD_CAPTION_TEXT;
        label = _("Change Text Style");
    } else if (name.StartsWith("showmode.")) {
        code = kxPROJECT_CMD_CAPTION_SHOW_MODE;
        label = _("Change Show Mode");
    } else {
        return nullptr;
    }
    auto command = std::make_unique<KXCommand>(document, true, label, nullptr);
    auto action = std::make_unique<CKXProjectInfoCmdAction>(code, document, 1, false);
    CKXProjectExtendedInfo& info = project->GetExtendedInfo();
    const CKXStyle& style = info.GetCaptionStyle();
    // Null when the caption style has no base style; the type rows then take their values from the
    // grid.
    const CKXStyleData* baseParts = style.GetBaseStyle() ? &style.GetBaseStyle()->GetData() : nullptr;
    bool importFailed = false;
    bool filled = true;

    if (code == kxPROJECT_CMD_CAPTION_BASE_STYLE) {
        auto* base = static_cast<CKXBaseStyle*>(kxGetReference(value, kxVT_BASE_STYLE));
        // The import can replace base or set it to null, so the choice is remembered. Only a
        // chosen style that comes back null is a failure; choosing "None" starts out null and is
        // valid.
        CKXBaseStyle* const wanted = base;
        command->ImportBaseStyle(base, nullptr);
        importFailed = wanted && !base;
        action->AddBaseStyleParam(base);
    } else if (code == kxPROJECT_CMD_CAPTION_SHOW_MODE) {
        const int bit = kxShowModeBit(name);
        // The action carries the complete set of modes with one bit changed, not the bit alone. A
        // name without a known bit yields no command.
        if (bit)
            action->AddLongParam(kxApplyShowModeBit(info.GetCaptionShowModes(), bit, value.GetBool()));
        else
            filled = false;
    } else if (name == "style.fill") {
        const int type = static_cast<int>(value.GetLong());
        // The rows shown must suit the new type at once, before the command has run.
        kxUpdateFillVisibility(*this, type);
        const CKXFillStyle* inherited = baseParts ? baseParts->GetFill() : nullptr;
        // If the base style's fill already has the chosen type, its copy is the starting point, so
        // switching to that type takes over the inherited settings. Any other type is built from
        // the values in the rows.
        std::unique_ptr<CKXFillStyle> fill =
            inherited && inherited->GetType() == type ? inherited->Clone() : kxFillFromProperties(*this, type);
        // Done while the fill is still owned here; release then hands it to the action's
        // parameter.
        command->ImportObjectResources(fill.get(), nullptr);
        action->AddParam().InitFill(fill.release(), true);
    } else if (name == "style.line") {
        const int type = static_cast<int>(value.GetLong());
        kxUpdateLineVisibility(*this, type);
        const CKXLineStyle* inherited = baseParts ? baseParts->GetLine() : nullptr;
        std::unique_ptr<CKXLineStyle> line =
            inherited && inherited->GetType() == type ? inherited->Clone() : kxLineFromProperties(*this, type);
        action->AddParam().InitLine(line.release(), true);
    } else if (name == "style.text") {
        const int type = static_cast<int>(value.GetLong());
        kxUpdateTextVisibility(*this, type);
        const CKXTextStyle* inherited = baseParts ? baseParts->GetText() : nullptr;
        // Unlike fill and line, the inherited text style is copied for type 0 only, without
        // comparing types.
        std::unique_ptr<CKXTextStyle> text = type == 0 && inherited ? std::make_unique<CKXTextStyle>(*inherited)
                                                                    : kxTextStyleFromProperties(*this, type);
        action->AddParam().InitTextStyle(text.release(), true);
    } else if (!kxIsStyleFieldRow(name)) {
        filled = false; // the gradient stops open the format dialog instead
    } else if (code == kxPROJECT_CMD_CAPTION_FILL) {
        // Stays null for every fill row but the picture row, and is passed on to kxEditedFill
        // either way.
        CKXResourceItemInfo* image = nullptr;
        if (name == "style.fill.image_id") {
            image = static_cast<CKXResourceItemInfo*>(kxGetReference(value, kxVT_IMAGE_RESOURCE));
            CKXResourceItemInfo* const wanted = image;
            command->ImportResource(image, nullptr);
            importFailed = wanted && !image;
        }
        // A field row starts from the caption style's own fill, not the base style's, and applies
        // the one edited field to it.
        action->AddParam().InitFill(kxEditedFill(style.GetFill(), name, value, image).release(), true);
    } else if (code == kxPROJECT_CMD_CAPTION_LINE) {
        // The pattern row is of use only while the custom bit is set in the dash style, so it is
        // shown or hidden along with that bit.
        if (name == "style.line.dashstyle")
            HideProperty("style.line.dashpattern", !(value.GetLong() & kxLINE_DASH_CUSTOM), wxPG_RECURSE);
        action->AddParam().InitLine(kxEditedLine(style.GetLine(), name, value).release(), true);
    } else {
        action->AddParam().InitTextStyle(kxEditedText(style.GetText(), name, value).release(), true);
    }

    if (importFailed) {
        // The items the edit already copied in go out with the command it never runs: an
        // import recorded applied flags them deleted when it is dropped.
        CKXControlPropertyGridPage::NoticeHandler()(wxString::Format(
            _("The library item chosen for \"%s\" could not be added to the project. Nothing was changed."), name));
        return nullptr;
    }
    // An action without its parameter must not reach the command, so the edit is dropped.
    if (!filled)
        return nullptr;
    // Added last, once the imports have succeeded and the parameter is filled.
    command->AddAction(std::move(action));
    return command;
}
