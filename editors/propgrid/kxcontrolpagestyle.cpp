// The object page's Style group rows: every edit gives each selected object a new own part (or
// none, so that the base style's shows). A new base style resizes toggles and objects that fit
// their text at once; those changes are recorded already applied.
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "editors/propgrid/kxcontrolpage.h"
#include "editors/propgrid/kxrefproperties.h"
#include "editors/propgrid/kxstyleedits.h"
#include "editors/propgrid/kxstylegroup.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrol.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxstyle.h"

namespace {

// Every action made in this file starts here, with the object as its first parameter; values
// counts only what the caller adds after it, so a rectangle passes 4 and the action is sized for
// 5. The caller must then add the values in the order the code expects. With applied true the
// change is already made and the values are the old ones; with false they are the new ones, still
// to be set.
std::unique_ptr<CKXControlCmdAction> StylePageAction(int code, KXCommandDocument* document, CKXControl* control,
                                                     bool applied, int values)
{
    auto action = std::make_unique<CKXControlCmdAction>(code, document, values + 1, applied);
    action->AddControlParam(control, false);
    return action;
}

// The object must already have its new rectangle when this is added to a command: old is what Undo
// puts back, so callers take it before the resize.
std::unique_ptr<CKXControlCmdAction> StylePageRectAction(KXCommandDocument* document, CKXControl* control,
                                                         const wxRect& old)
{
    auto action = StylePageAction(kxCTRL_CMD_RECT, document, control, true, 4);
    for (int v : {old.x, old.y, old.width, old.height})
        action->AddLongParam(v);
    return action;
}

// base means two things, depending on applied: the style the object had before when the change is
// already made, the new style when it is still to be made. Swapping them would make the action
// restore or set the wrong style. The style is only referred to, and null stands for no base
// style.
std::unique_ptr<CKXControlCmdAction> StylePageBaseAction(KXCommandDocument* document, CKXControl* control,
                                                         bool applied, CKXBaseStyle* base)
{
    auto action = StylePageAction(kxCTRL_CMD_BASE_STYLE, document, control, applied, 1);
    action->AddBaseStyleParam(base);
    return action;
}

// The part action of code (2001 fill to 2004 shadow) carrying part, owned; null allowed.
template <class Part>
std::unique_ptr<CKXControlCmdAction> StylePagePartAction(int code, KXCommandDocument* document, CKXControl* control,
                                                         std::unique_ptr<Part> part)
{
    // The part is never set on the object here; it waits in the action, which is why applied is
    // false. release() hands the pointer to the parameter, whose true argument makes it the owner.
    // The setter is chosen at compile time and the last branch takes whatever type is left, so a
    // further kind of part would need a branch of its own before it.
    auto action = StylePageAction(code, document, control, false, 1);
    KXCommandParam& param = action->AddParam();
    if constexpr (std::is_same_v<Part, CKXFillStyle>)
        param.InitFill(part.release(), true);
    else if constexpr (std::is_same_v<Part, CKXLineStyle>)
        param.InitLine(part.release(), true);
    else if constexpr (std::is_same_v<Part, CKXTextStyle>)
        param.InitTextStyle(part.release(), true);
    else
        param.InitShadow(part.release(), true);
    return action;
}

// Each action owns its part, so one part meant for several objects has to be copied once per
// object. Null stays null, which is how an object ends up without an own part and shows that of
// its base style.
template <class Part>
std::unique_ptr<Part> StylePageCopy(const Part* part)
{
    if (!part)
        return nullptr;
    if constexpr (std::is_same_v<Part, CKXFillStyle> || std::is_same_v<Part, CKXLineStyle>)
        return part->Clone();
    else
        return std::make_unique<Part>(*part);
}

// An answer's label that fits its text takes its new text part at once, to be fitted to it:
// the answer is laid out again and the answers below it move clear, every change recorded
// already applied in the same step. False for any other object, whose part the step sets.
bool AddAnswerLabelTextActions(KXCommand& command, KXCommandDocument* document, CKXControl* control,
                               std::unique_ptr<CKXTextStyle> text)
{
    // Nothing is changed or recorded before this test, so after false the caller can still add the
    // ordinary action. The text passed in is used up either way.
    if (!kxIsAnswerLabel(control) || !(control->GetFlags() & kxCTRL_AUTOFIT))
        return false;
    // Taken before anything changes, because both the fitting and the new layout move parts, and
    // the old rectangles could not be found again afterwards.
    const std::vector<std::pair<CKXControl*, wxRect>> before = kxLabelPartRects(*control);
    CKXStyleData& own = control->GetStyle().GetOwn();
    // The old part is detached rather than replaced, so that it survives and can move into the
    // action below as the value Undo returns to. It is null when the label had no own text part.
    std::unique_ptr<CKXTextStyle> old = own.DetachText();
    own.SetText(std::move(text));
    auto action = StylePageAction(kxCTRL_CMD_TEXT_STYLE, document, control, true, 1);
    action->AddParam().InitTextStyle(old.release(), true);
    command.AddAction(std::move(action));
    // The label has to have its new size before the layout runs, since the layout places the other
    // parts around it.
    control->FitToText();
    kxLayOutAroundLabel(control);
    // Only parts that really moved or changed size get an action. Their old rectangles come from
    // the list taken at the start, while the objects already stand at their new places.
    for (const auto& [part, was] : before)
        if (part->GetRect() != was)
            command.AddAction(StylePageRectAction(document, part, was));
    return true;
}

} // namespace

// The base style row is matched whole, the groups by prefix, so a group row and its children share
// one label: "style.fill" and "style.fill.image_id" both give "Change Fill Style".
wxString CKXControlPropertyGridPage::GetStyleLabel(const wxString& name)
{
    if (name == "style.base")
        return _("Change Base Style");
    if (name.StartsWith("style.fill"))
        return _("Change Fill Style");
    if (name.StartsWith("style.line"))
        return _("Change Line Style");
    if (name.StartsWith("style.text"))
        return _("Change Text Style");
    if (name.StartsWith("style.shadow"))
        return _("Change Shadow");
    return wxString();
}

// Objects fall into three cases: a toggle takes the style and its natural size now, an object
// fitted to its text takes the style and is fitted again now, and any other object only gets an
// action that sets the style when the command runs. The first two must change at once because the
// new size can be measured only with the new style in place.
void CKXControlPropertyGridPage::AddBaseStyleActions(KXCommand& command, CKXBaseStyle* base)
{
    KXCommandDocument* document = GetDocument();
    for (CKXControl* control : m_selection) {
        CKXStyle& style = control->GetStyle();
        wxRect r0;
        if (control->GetKind() == kxCONTROL_TOGGLE) {
            const auto* toggle = dynamic_cast<const CKXToggleControl*>(control);
            // A toggle of another class gets -1, which matches neither kind below, so it accepts
            // any base style except null. A toggle is skipped for null, as it has to keep some
            // style to be drawn with a size.
            const int type = toggle ? toggle->GetToggleType() : -1;
            // A check box takes only check-box styles, a radio button only radio-button ones.
            if (!base || (type == kxTOGGLE_CHECKBOX && base->GetType() != kxBASESTYLE_CHECKBOX) ||
                (type == kxTOGGLE_RADIO && base->GetType() != kxBASESTYLE_RADIOBUTTON))
                continue;
            // The action is built before SetBaseStyle, while GetBaseStyle still returns the old
            // style that Undo needs.
            command.AddAction(StylePageBaseAction(document, control, true, style.GetBaseStyle()));
            style.SetBaseStyle(base);
            r0 = control->GetRect();
            // An empty size makes the toggle take the natural size of its new style.
            control->SetSize(wxSize(0, 0));
        } else if (!(control->GetFlags() & kxCTRL_AUTOFIT)) {
            // The size of this object does not depend on its style, so nothing has to be measured
            // and the new style can wait in the action.
            command.AddAction(StylePageBaseAction(document, control, false, base));
            continue;
        } else {
            // As for a toggle, the old style is recorded first, then the new one set, and the
            // rectangle is read just before the fitting that may change it.
            command.AddAction(StylePageBaseAction(document, control, true, style.GetBaseStyle()));
            style.SetBaseStyle(base);
            r0 = control->GetRect();
            control->FitToText();
        }
        // With the size unchanged there is no rectangle to record, and an answer around the object
        // needs no new layout.
        if (control->GetRect() == r0)
            continue;
        command.AddAction(StylePageRectAction(document, control, r0));
        auto* answer = dynamic_cast<CKXAnswerControl*>(control->GetParent());
        // Only a radio or check-box answer with a spacing of 0 or more is laid out again; a
        // negative spacing leaves the parts where they are.
        if (!answer || answer->GetKind() != kxCONTROL_ANSWER || answer->GetSpacing() < 0 ||
            (answer->GetAnswerType() != kxANSWER_RADIO && answer->GetAnswerType() != kxANSWER_CHECKBOX))
            continue;
        // All part rectangles are recorded before LayoutParts moves them, whether or not a part
        // will move. The object just resized is among them with its new size, so its own old
        // rectangle, added above, must stay ahead of this one: undoing last to first then ends at
        // the oldest.
        if (KXControlList* parts = answer->GetChildren())
            for (CKXControl* part : *parts)
                command.AddAction(StylePageRectAction(document, part, part->GetRect()));
        answer->LayoutParts();
    }
}

// False is returned only for a failed import, with failed set; a row that is not handled here
// returns true and adds nothing. The selection must not be empty, because the parts below are
// chosen by its first object.
bool CKXControlPropertyGridPage::AddStyleActions(KXCommand& command, const wxString& name, const wxVariant& value,
                                                 wxString& failed)
{
    KXCommandDocument* document = GetDocument();
    if (name == "style.base") {
        auto* base = static_cast<CKXBaseStyle*>(kxGetReference(value, kxVT_BASE_STYLE));
        // The import takes the pointer by reference and can leave it null, so the wish and its
        // name are kept beforehand. Null after the import is a failure only if something was
        // chosen; choosing no style is a valid edit.
        CKXBaseStyle* const wanted = base;
        const wxString wantedName = wanted ? wanted->GetName() : wxString();
        command.ImportBaseStyle(base, nullptr);
        if (wanted && !base) {
            failed = wantedName;
            return false;
        }
        AddBaseStyleActions(command, base);
        return true;
    }

    // The first object's base style serves as the pattern for the whole selection, even where the
    // others have a different one.
    CKXBaseStyle* firstBase = m_selection.front()->GetStyle().GetBaseStyle();
    const CKXStyleData* baseParts = firstBase ? &firstBase->GetData() : nullptr;
    if (name == "style.fill") {
        const int type = static_cast<int>(value.GetLong());
        kxUpdateFillVisibility(*this, type);
        const CKXFillStyle* inherited = baseParts ? baseParts->GetFill() : nullptr;
        // Choosing the type the base style already has copies all its settings; another type is
        // built from what the child rows show. With a base fill of type 1, choosing 1 clones that
        // fill, while choosing 2 reads the rows.
        std::unique_ptr<CKXFillStyle> fill = inherited && inherited->GetType() == type
                                                 ? inherited->Clone()
                                                 : kxFillFromProperties(*this, type);
        command.ImportObjectResources(fill.get(), nullptr);
        for (CKXControl* control : m_selection)
            command.AddAction(StylePagePartAction(kxCTRL_CMD_FILL, document, control, StylePageCopy(fill.get())));
        return true;
    }
    if (name == "style.line") {
        const int type = static_cast<int>(value.GetLong());
        kxUpdateLineVisibility(*this, type);
        const CKXLineStyle* inherited = baseParts ? baseParts->GetLine() : nullptr;
        std::unique_ptr<CKXLineStyle> line = inherited && inherited->GetType() == type
                                                 ? inherited->Clone()
                                                 : kxLineFromProperties(*this, type);
        for (CKXControl* control : m_selection)
            command.AddAction(StylePagePartAction(kxCTRL_CMD_LINE, document, control, StylePageCopy(line.get())));
        return true;
    }
    if (name == "style.text") {
        const int type = static_cast<int>(value.GetLong());
        kxUpdateTextVisibility(*this, type);
        const CKXTextStyle* inherited = baseParts ? baseParts->GetText() : nullptr;
        // Unlike fill, line and shadow, text is copied from the base style only for type 0,
        // without comparing types.
        std::unique_ptr<CKXTextStyle> text = type == 0 && inherited ? std::make_unique<CKXTextStyle>(*inherited)
                                                                    : kxTextStyleFromProperties(*this, type);
        // The label helper is tried first with a copy of its own, as it consumes what it gets even
        // when it declines; the ordinary action then takes a fresh copy.
        for (CKXControl* control : m_selection)
            if (!AddAnswerLabelTextActions(command, document, control, StylePageCopy(text.get())))
                command.AddAction(
                    StylePagePartAction(kxCTRL_CMD_TEXT_STYLE, document, control, StylePageCopy(text.get())));
        return true;
    }
    if (name == "style.shadow") {
        const int type = static_cast<int>(value.GetLong());
        kxUpdateShadowVisibility(*this, type);
        const CKXDropShadow* inherited = baseParts ? baseParts->GetShadow() : nullptr;
        std::unique_ptr<CKXDropShadow> shadow = inherited && inherited->GetType() == type
                                                    ? std::make_unique<CKXDropShadow>(*inherited)
                                                    : kxShadowFromProperties(*this, type);
        for (CKXControl* control : m_selection)
            command.AddAction(
                StylePagePartAction(kxCTRL_CMD_SHADOW, document, control, StylePageCopy(shadow.get())));
        return true;
    }
    if (name == "style.shadow.presets") {
        const long index = value.GetLong();
        // The presets are the page's owned objects 0 to 7. An index outside that, such as -1 or 8,
        // gives null, and the command then gets no action. The page keeps its presets; objects
        // receive copies.
        const auto* preset = index >= 0 && index < 8 ? static_cast<const CKXDropShadow*>(
                                                           GetOwnedObject(static_cast<size_t>(index)))
                                                     : nullptr;
        if (preset)
            for (CKXControl* control : m_selection)
                command.AddAction(StylePagePartAction(kxCTRL_CMD_SHADOW, document, control, StylePageCopy(preset)));
        return true;
    }
    if (!kxIsStyleFieldRow(name))
        return true;

    // Stays null for every row but the image one, and is handed to the fill edit below in either
    // case.
    CKXResourceItemInfo* image = nullptr;
    if (name == "style.fill.image_id") {
        image = static_cast<CKXResourceItemInfo*>(kxGetReference(value, kxVT_IMAGE_RESOURCE));
        CKXResourceItemInfo* const wanted = image;
        const wxString wantedName = wanted ? wanted->GetName() : wxString();
        command.ImportResource(image, nullptr);
        if (wanted && !image) {
            failed = wantedName;
            return false;
        }
    }
    if (name == "style.line.dashstyle" && !(value.GetLong() & kxLINE_DASH_CUSTOM))
        HideProperty("style.line.dashpattern", true, wxPG_RECURSE);

    // An object whose effective part does not take the row loses its own part.
    for (CKXControl* control : m_selection) {
        // Each object's new part is built from its own current one, so only the edited field
        // becomes common: a new line width leaves two objects their different line colours.
        const CKXStyle& style = control->GetStyle();
        if (name.StartsWith("style.fill."))
            command.AddAction(StylePagePartAction(kxCTRL_CMD_FILL, document, control,
                                                  kxEditedFill(style.GetFill(), name, value, image)));
        else if (name.StartsWith("style.line."))
            command.AddAction(
                StylePagePartAction(kxCTRL_CMD_LINE, document, control, kxEditedLine(style.GetLine(), name, value)));
        else if (name.StartsWith("style.text.")) {
            std::unique_ptr<CKXTextStyle> text = kxEditedText(style.GetText(), name, value);
            // Tested before the call, not after it as for "style.text", because the only copy of
            // text is moved into whichever branch is taken.
            if (!kxIsAnswerLabel(control) || !(control->GetFlags() & kxCTRL_AUTOFIT))
                command.AddAction(StylePagePartAction(kxCTRL_CMD_TEXT_STYLE, document, control, std::move(text)));
            else
                AddAnswerLabelTextActions(command, document, control, std::move(text));
        }
        else if (name.StartsWith("style.shadow."))
            command.AddAction(StylePagePartAction(kxCTRL_CMD_SHADOW, document, control,
                                                  kxEditedShadow(style.GetShadow(), name, value)));
    }
    return true;
}
