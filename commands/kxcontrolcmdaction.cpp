/*
 * Applies one recorded edit to a control and leaves the previous state in the action's parameters,
 * so that running the same action again takes the edit back. Parameter 0 is the control and the
 * values follow it. Do marks the slide, checks the number of values and hands over to Apply, which
 * picks the property by the action's code. Simple properties are swapped in place, while helpers
 * handle those that need a certain class of control or a parameter list of changing length.
 */
#include "commands/kxcontrolcmdaction.h"

#include "commands/kxcmdswap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/project/kxslide.h"

namespace {

// The number of values after the object each code takes; -1 any.
int ControlValueCount(int code)
{
    switch (code) {
    case kxCTRL_CMD_MARGINS:
    case kxCTRL_CMD_RECT:
        return 4;
    case kxCTRL_CMD_CHILD_ORDER:
    case kxCTRL_CMD_EFFECT_DURATION:
    case kxCTRL_CMD_EFFECT_DIRECTION:
        return 2;
    case kxCTRL_CMD_TOGGLE_CHECK:
        return 0;
    case kxCTRL_CMD_ADJUST_VALUES: // as many as the shape has
    case kxCTRL_CMD_SHAPE:
        return -1;
    case kxCTRL_CMD_SELECT:
    case kxCTRL_CMD_DESELECT:
        return 1;
    // An unlisted code of 2038 would need exactly one value, while 2000 and 2039 take any number.
    default:
        // Notifications (2039-2046) and codes outside the family carry anything.
        return code > 2000 && code < 2039 ? 1 : -1;
    }
}

// Chooses the kind of marking that Do passes to MarkSlideChanged. Timing, event and effect codes
// ask for the full one.
bool IsFullMarking(int code, const CKXControl& control)
{
    switch (code) {
    case kxCTRL_CMD_START_TIME:
    case kxCTRL_CMD_DURATION:
    case kxCTRL_CMD_EVENT_MANAGER:
    case kxCTRL_CMD_ENTRANCE_EFFECT:
    case kxCTRL_CMD_EXIT_EFFECT:
    case kxCTRL_CMD_EFFECT_DURATION:
        return true;
    case kxCTRL_CMD_RESOURCE:
        // Do asks before the swap, so this tests the duration the control has while it still holds
        // the old resource.
        return control.GetDuration(kxDURATION_STORED) == kxDURATION_MEDIA;
    default:
        return false;
    }
}

} // namespace

bool CKXControlCmdAction::Do()
{
    // GetControl answers null for a parameter of another tag, so this also refuses a first
    // parameter that is not a control, before anything is marked.
    if (GetParamCount() == 0 || !GetParam(0)->GetControl())
        return false;
    CKXControl& control = *GetParam(0)->GetControl();
    const int code = GetCode();
    // Marking comes ahead of the early return below, so an edit that is already in place still
    // marks its slide. Code 2039 is included, while the later notifications, 2040 to 2046, mark
    // nothing here.
    if (code >= 2000 && code <= 2039)
        MarkSlideChanged(control.GetTopLevel()->GetSlide(), IsFullMarking(code, control));
    // A true answer ends the call with success and no swap. Apply exchanges old and new, so
    // running it on an edit already in place would take that edit back.
    if (ConsumeApplied())
        return true;
    const int expected = ControlValueCount(code);
    // Cannot wrap below zero, because an empty list was refused above. A margins action has five
    // parameters, which gives 4 values and matches the expected 4.
    const size_t values = GetParamCount() - 1;
    if (expected >= 0 && values != size_t(expected))
        return false;
    return Apply(control, values);
}

// Relies on Do for the number of values; codes for which any number is accepted check it
// themselves. A false answer means that the control or a parameter does not suit the code, or that
// the control refused the change.
bool CKXControlCmdAction::Apply(CKXControl& control, size_t values)
{
    KXCommandParam* value = GetParam(1);
    switch (GetCode()) {
    case kxCTRL_CMD_FILL:
    case kxCTRL_CMD_LINE:
    case kxCTRL_CMD_TEXT_STYLE:
    case kxCTRL_CMD_SHADOW:
        return SwapStylePart(control);
    case kxCTRL_CMD_BASE_STYLE: {
        // Without this test a parameter of another tag would read as null and be set as the base
        // style.
        if (value->GetTag() != kxPARAM_BASE_STYLE)
            return false;
        // The inner getter runs first, then the style takes the new base and returns the old one,
        // which goes into the parameter unowned.
        value->SetBaseStyle(control.GetStyle().SetBaseStyle(value->GetBaseStyle()), false);
        return true;
    }
    case kxCTRL_CMD_HTML_TEXT:
        kxSwapString(*value, [&] { return control.GetHtmlText(); },
                   [&](const wxString& v) { control.SetHtmlText(v); });
        return true;
    case kxCTRL_CMD_NAME:
        // The name the user saw: an object without one of its own shows a generated one.
        kxSwapString(*value, [&] { return control.MakeAccName(); },
                   [&](const wxString& v) { control.SetName(v); });
        return true;
    case kxCTRL_CMD_SHOW_MODE:
        kxSwapLong(*value, [&] { return control.GetShowMode(); },
                 [&](long v) { control.SetShowMode(int(v)); });
        return true;
    case kxCTRL_CMD_MARGINS: {
        // Parameters left, top, right, bottom; the setter takes top first.
        const KXMargins old = control.GetMargins();
        // Parameters 5, 10, 15, 20 mean left 5 and top 10, so the setter receives 10, 5, 15, 20.
        // The old margins were copied beforehand, and the parameters are overwritten only after
        // all four have been read.
        control.SetMargins(int(GetParam(2)->GetLong()), int(GetParam(1)->GetLong()),
                           int(GetParam(3)->GetLong()), int(GetParam(4)->GetLong()));
        GetParam(1)->SetLong(old.left);
        GetParam(2)->SetLong(old.top);
        GetParam(3)->SetLong(old.right);
        GetParam(4)->SetLong(old.bottom);
        return true;
    }
    case kxCTRL_CMD_START_TIME:
        kxSwapLong(*value, [&] { return control.GetStartTime(); },
                 [&](long v) { control.SetStartTime(int(v)); });
        return true;
    case kxCTRL_CMD_DURATION:
        // Reads the stored duration, so a special value such as kxDURATION_MEDIA goes into the
        // parameter as it is and can be set again by undo.
        kxSwapLong(*value, [&] { return control.GetDuration(kxDURATION_STORED); },
                 [&](long v) { control.SetDuration(int(v)); });
        return true;
    case kxCTRL_CMD_FLAGS:
        // The cast back works modulo 2^32, so flags with the top bit set survive a 32-bit long:
        // -2147483648 becomes 0x80000000 again.
        kxSwapLong(*value, [&] { return control.GetFlags(); },
                 [&](long v) { control.SetFlags(std::uint32_t(v)); });
        return true;
    case kxCTRL_CMD_RECT:
        // The current rectangle is passed to kxSwapRect before SetRect runs, so the old one is
        // still there to be stored in parameters 1 to 4.
        control.SetRect(kxSwapRect(GetParams(), 1, control.GetRect()));
        return true;
    case kxCTRL_CMD_ADJUST_VALUES:
        return SwapAdjustValues(control, values);
    case kxCTRL_CMD_SHAPE:
        // Needs at least the shape type; the adjust values after it are optional.
        return values >= 1 && ChangeShape(control);
    case kxCTRL_CMD_LOCKED:
        kxSwapBool(*value, [&] { return control.IsLocked(); },
                 [&](bool v) { control.SetLocked(v); });
        return true;
    case kxCTRL_CMD_VISIBLE:
        kxSwapBool(*value, [&] { return control.IsVisible(); },
                 [&](bool v) { control.SetVisible(v); });
        return true;
    case kxCTRL_CMD_RESOURCE: {
        // A resource parameter holding null passes and is set as such; only another tag is
        // refused. The parameter never owns the old item it receives.
        if (value->GetTag() != kxPARAM_RESOURCE_ITEM)
            return false;
        CKXResourceItemInfo* old = control.GetResource();
        control.SetResource(value->GetResourceItem());
        value->SetResourceItem(old, false);
        return true;
    }
    case kxCTRL_CMD_CHILD_ORDER:
        return MoveChild(control);
    case kxCTRL_CMD_EVENT_MANAGER:
        // A parameter holding no manager is accepted: it is what an object without one
        // gave back on the way in, and the undo has to give it back again.
        return kxSwapOwned(*value, kxPARAM_EVENT_MANAGER, &KXCommandParam::GetEventManager,
                         &KXCommandParam::SetEventManager,
                         [&](std::unique_ptr<CKXEventManager> next) {
                             return control.SetEventManager(std::move(next));
                         });
    case kxCTRL_CMD_INTERACTION_MODE: {
        // The mode lives in the event manager, so a control without one has nothing to swap and
        // the action fails.
        CKXEventManager* manager = control.GetEventManager();
        if (!manager)
            return false;
        kxSwapLong(*value, [&] { return manager->GetMode(); },
                 [&](long v) { manager->SetMode(int(v)); });
        return true;
    }
    case kxCTRL_CMD_CASE_SENSITIVE:
    case kxCTRL_CMD_PASSWORD:
    case kxCTRL_CMD_MULTILINE:
    case kxCTRL_CMD_RETAIN_TEXT:
        return SwapTextBoxFlag(control);
    case kxCTRL_CMD_REPORT_ID:
        kxSwapString(*value, [&] { return control.GetReportId(); },
                   [&](const wxString& v) { control.SetReportId(v); });
        return true;
    case kxCTRL_CMD_ENTRANCE_EFFECT:
    case kxCTRL_CMD_EXIT_EFFECT: {
        const bool entrance = GetCode() == kxCTRL_CMD_ENTRANCE_EFFECT;
        return kxSwapOwned(*value, kxPARAM_EFFECT, &KXCommandParam::GetEffect,
                         &KXCommandParam::SetEffect, [&](std::unique_ptr<CKXEffect> next) {
                             return entrance ? control.SetEntranceEffect(std::move(next))
                                             : control.SetExitEffect(std::move(next));
                         });
    }
    case kxCTRL_CMD_EFFECT_DURATION:
    case kxCTRL_CMD_EFFECT_DIRECTION:
        // The control is not passed on: the effect value is worked out from the two parameters
        // alone.
        return kxSwapEffectValue(*value, *GetParam(2), GetCode() == kxCTRL_CMD_EFFECT_DURATION);
    case kxCTRL_CMD_ACC_NAME:
        kxSwapString(*value, [&] { return control.GetAccName(); },
                   [&](const wxString& v) { control.SetAccName(v); });
        return true;
    case kxCTRL_CMD_ACC_DESCRIPTION:
        kxSwapString(*value, [&] { return control.GetAccDescription(); },
                   [&](const wxString& v) { control.SetAccDescription(v); });
        return true;
    case kxCTRL_CMD_IMAGE:
    case kxCTRL_CMD_IMAGE_OPACITY:
    case kxCTRL_CMD_IMAGE_HUE:
        return SwapImageProperty(control);
    case kxCTRL_CMD_TOGGLE_CHECK: {
        auto* toggle = dynamic_cast<CKXToggleControl*>(&control);
        if (!toggle)
            return false;
        // Toggling is its own inverse, so this code carries no value and has nothing to store.
        toggle->SetChecked(!toggle->IsChecked());
        return true;
    }
    case kxCTRL_CMD_CHOICE: {
        auto* box = dynamic_cast<CKXComboBoxCtrl*>(&control);
        if (!box)
            return false;
        kxSwapLong(*value, [&] { return box->GetChoice(); },
                 [&](long v) { box->SetChoice(int(v)); });
        return true;
    }
    case kxCTRL_CMD_LABEL_INDENT: {
        // The indent is the gap of each answer; the question's commands record one action
        // per answer.
        auto* answer = dynamic_cast<CKXAnswerControl*>(&control);
        if (!answer)
            return false;
        kxSwapLong(*value, [&] { return answer->GetSpacing(); },
                 [&](long v) { answer->SetSpacing(int(v)); });
        return true;
    }
    case kxCTRL_CMD_SELECT:
    case kxCTRL_CMD_DESELECT:
        kxSwapSelectionMark(control, *value, GetCode() == kxCTRL_CMD_SELECT);
        return true;
    default:
        // Codes without a case here change nothing in the control and count as done.
        return true;
    }
}

bool CKXControlCmdAction::SwapStylePart(CKXControl& control)
{
    KXCommandParam& value = *GetParam(1);
    // The parameter must hold the part the code names: a line is no fill.
    if (value.GetTag() != kxStylePartTag(GetCode(), kxCTRL_CMD_FILL))
        return false;
    return kxSwapStylePart(value, control.GetStyle().GetOwn());
}

// Swaps the adjust values of a note one by one. Their number must match the shape's exactly, which
// is checked here because it depends on the control.
bool CKXControlCmdAction::SwapAdjustValues(CKXControl& control, size_t values)
{
    auto* note = dynamic_cast<CKXNote*>(&control);
    if (!note || values != size_t(note->GetAdjustCount()))
        return false;
    for (size_t i = 0; i < values; ++i) {
        // Parameter 0 is the control, hence the shift by one. With 0.2 in the note and 0.3 in the
        // parameter, the note ends with 0.3 and the parameter with 0.2.
        KXCommandParam& value = *GetParam(i + 1);
        const double old = note->GetAdjust(int(i));
        note->SetAdjust(int(i), value.GetDouble());
        value.SetDouble(old);
    }
    return true;
}

// Replaces the shape type and then rebuilds the parameter list instead of swapping in place, since
// two shapes can have different numbers of adjust values.
bool CKXControlCmdAction::ChangeShape(CKXControl& control)
{
    auto* note = dynamic_cast<CKXNote*>(&control);
    if (!note)
        return false;
    // Type and adjust values must be saved before SetShapeType, after which the count and the
    // values are those of the new shape.
    const int oldShape = note->GetShapeType();
    std::vector<double> oldAdjusts;
    for (int i = 0; i < note->GetAdjustCount(); ++i)
        oldAdjusts.push_back(note->GetAdjust(i));

    note->SetShapeType(int(GetParam(1)->GetLong()));
    // Leaves out the control and the shape type. Four parameters give 2 values: a shape with three
    // adjusts takes both and keeps its third as SetShapeType left it, while a shape with one
    // ignores the second. With no values given the loop does not run.
    const int given = int(GetParamCount()) - 2;
    for (int i = 0; i < std::min(note->GetAdjustCount(), given); ++i)
        note->SetAdjust(i, GetParam(size_t(i) + 2)->GetDouble());

    // The inverse has the old shape's number of values.
    KXCommandParamList& params = MutableParams();
    // Keeps the control and destroys the other parameters, so their values must have been used by
    // now and pointers to them, such as the one in Apply, are dead. An old shape with one adjust
    // value leaves three parameters: control, shape, adjust.
    params.resize(1);
    AddLongParam(oldShape);
    for (double adjust : oldAdjusts)
        AddParam().InitDouble(adjust);
    return true;
}

bool CKXControlCmdAction::MoveChild(CKXControl& control)
{
    auto* composite = dynamic_cast<CKXCompositeControl*>(&control);
    const int from = int(GetParam(1)->GetLong());
    const int to = int(GetParam(2)->GetLong());
    // A control that is no composite, or a move it refuses, leaves both parameters untouched.
    if (!composite || !composite->MoveChild(from, to))
        return false;
    // The inverse is written only after the move has succeeded, from the copies of both positions.
    StoreInverseMove(*GetParam(1), *GetParam(2), from, to);
    return true;
}

// Handles the three codes that need a CKXControlImage; any other control is refused with its
// parameter unchanged.
bool CKXControlCmdAction::SwapImageProperty(CKXControl& control)
{
    auto* picture = dynamic_cast<CKXControlImage*>(&control);
    if (!picture)
        return false;
    CKXControlImage& image = *picture;
    KXCommandParam& value = *GetParam(1);
    switch (GetCode()) {
    case kxCTRL_CMD_IMAGE: {
        if (value.GetTag() != kxPARAM_RESOURCE_ITEM)
            return false;
        CKXResourceItemInfo* old = image.GetImage();
        image.SetImage(value.GetResourceItem());
        value.SetResourceItem(old, false);
        return true;
    }
    case kxCTRL_CMD_IMAGE_OPACITY:
        // Opacity is held within 0 to 255 on its way in: 300 is set as 255 and -5 as 0. The hue
        // below is passed on as given.
        kxSwapLong(value, [&] { return image.GetAlpha(); },
                 [&](long v) { image.SetAlpha(int(std::clamp<long>(v, 0, 255))); });
        return true;
    default:
        kxSwapLong(value, [&] { return image.GetHue(); },
                 [&](long v) { image.SetHue(int(v)); });
        return true;
    }
}

bool CKXControlCmdAction::SwapTextBoxFlag(CKXControl& control)
{
    // The class alone is not enough: a control must also report the text input kind.
    auto* box = control.GetKind() == kxCONTROL_TEXTINPUT ? dynamic_cast<CKXTextInput*>(&control) : nullptr;
    if (!box)
        return false;
    KXCommandParam& value = *GetParam(1);
    // Read first, because each branch overwrites the parameter with the old state before it
    // changes the box.
    const bool wanted = value.GetBool();
    switch (GetCode()) {
    case kxCTRL_CMD_PASSWORD:
        // What the box shows: a multi-line box hides nothing, whatever its flags hold. The
        // previous state is kept even when the box refuses.
        value.SetBool(box->IsPassword());
        // The box's own answer becomes the result, unlike the other flags, which always report
        // success.
        return box->SetPassword(wanted);
    case kxCTRL_CMD_MULTILINE:
        value.SetBool(box->IsMultiLine());
        box->SetMultiLine(wanted);
        return true;
    case kxCTRL_CMD_RETAIN_TEXT:
        value.SetBool(box->IsRetainText());
        box->SetRetainText(wanted);
        return true;
    // Apply sends only four codes here, so what remains is case sensitivity.
    default:
        value.SetBool(box->IsCaseSensitive());
        box->SetCaseSensitive(wanted);
        return true;
    }
}
