/*
 * Builds, copies, loads and lays out answer groups, each pairing a label note with one input part,
 * and implements the toggle used for radio buttons and check boxes. The composite holds the parts,
 * while m_label and m_input only point at them, so the constructors, Load and AddChildControl must
 * keep those pointers in step with the children. The answer type decides which kind counts as the
 * input, and must therefore be set before children are matched. A toggle gets its base style from
 * its options and its size from the style's image when first asked for it.
 */
#include "model/interactive/kxanswercontrol.h"

#include <wx/intl.h>

#include "core/kxconfigstable.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxnote.h"
#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonvalue.h"

namespace {

// A null control gives false, since the cast then yields null. The kind is tested as well, so a
// class derived from the note but reporting another kind is not taken for a label.
bool IsAnswerLabel(const CKXControl* control)
{
    const auto* note = dynamic_cast<const CKXNote*>(control);
    return note && control->GetKind() == kxCONTROL_NOTE &&
           note->GetNoteType() == kxNOTE_ANSWER_LABEL;
}

// Radio buttons and check boxes map to the same kind, so matching by kind does not tell them
// apart. An answer type without an input part gives -1.
int InputKindOf(int answerType)
{
    switch (answerType) {
    case kxANSWER_RADIO:
    case kxANSWER_CHECKBOX:
        return kxCONTROL_TOGGLE;
    case kxANSWER_TEXT:
        return kxCONTROL_TEXTINPUT;
    case kxANSWER_DROPDOWN:
        return kxCONTROL_COMBOBOX;
    default:
        return -1;
    }
}

} // namespace

// ---- toggle

CKXToggleControl::CKXToggleControl()
{
    // The empty size is what makes GetRect take the size from the state image later.
    SetRect(wxRect(0, 0, 0, 0));
    SetEventManager(std::make_unique<CKXEventManager>(kxEVALUATE_CHOICE, kxSUBMIT_AUTO));
}

CKXToggleControl::CKXToggleControl(int toggleType, CKXProject* project) : CKXToggleControl()
{
    m_toggleType = toggleType;
    // The options start with the built-in style of the type; kxLoadOptions runs before the style
    // number is read, so a stored default can replace it.
    CKXToggleOptions options(toggleType);
    kxLoadOptions(options, project);
    GetStyle().SetBaseStyle(kxGetBaseStyle(options.GetStyle(), project));
}

wxString CKXToggleControl::GetKindName() const
{
    switch (m_toggleType) {
    case kxTOGGLE_RADIO:
        return _("Radio Button");
    case kxTOGGLE_CHECKBOX:
        return _("Checkbox");
    default:
        return _("Toggle Control");
    }
}

std::unique_ptr<CKXControl> CKXToggleControl::Clone() const
{
    return std::unique_ptr<CKXControl>(new CKXToggleControl(*this));
}

// Only the size is filled in; the position stays as stored. A state image of 40 x 60 gives a cell
// of 40 / 2 by 60 / 3, so 20 x 20. Because the result is stored, a later change of image does not
// alter the size by itself.
wxRect CKXToggleControl::GetRect() const
{
    wxRect rect = CKXControl::GetRect();
    if (!rect.IsEmpty())
        return rect;
    wxSize size(16, 16);
    const CKXFillStyle* fill = GetStyle().GetFill();
    if (fill && fill->GetType() == kxFILL_IMAGE) {
        if (const CKXResourceItemInfo* image = static_cast<const CKXFillImageStyle*>(fill)->GetImage()) {
            const wxSize sheet = image->GetSize();
            if (sheet.x > 0 && sheet.y > 0)
                size = wxSize(sheet.x / 2, sheet.y / 3);
        }
    }
    rect.SetSize(size);
    // The size is worked out once and then kept, as if the author had set it.
    const_cast<CKXToggleControl*>(this)->SetSize(size);
    return rect;
}

int CKXToggleControl::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                           int build)
{
    const int result = CKXControl::Load(json, project, major, minor, build);
    json.ItemAt("type").AsInt(m_toggleType);
    const wxJSONValue& checked = json.ItemAt("checked");
    // A value that is not a boolean leaves the checked state as it was.
    if (checked.IsBool())
        m_checked = checked.AsBool();
    return result;
}

int CKXToggleControl::Save(wxJSONValue& json) const
{
    const int result = CKXControl::Save(json);
    json["type"] = m_toggleType;
    json["checked"] = m_checked;
    return result;
}

// ---- toggle options

CKXToggleOptions::CKXToggleOptions(int toggleType)
    : CKXInputOptions(kxCONTROL_BUTTON, 0, false), m_toggleType(toggleType)
{
    ResetToggle();
}

void CKXToggleOptions::ResetToggle()
{
    // Any other toggle type keeps the style it already has.
    if (m_toggleType == kxTOGGLE_RADIO)
        SetStyle(2);
    else if (m_toggleType == kxTOGGLE_CHECKBOX)
        SetStyle(1);
}

void CKXToggleOptions::ResetToBuiltIn()
{
    ResetToggle();
}

wxString CKXToggleOptions::GetConfigPrefix() const
{
    switch (m_toggleType) {
    case kxTOGGLE_RADIO:
        return "core.toggle.radiobutton.";
    case kxTOGGLE_CHECKBOX:
        return "core.toggle.checkbox.";
    default:
        return "core.toggle.unknown.";
    }
}

void CKXToggleOptions::ReadFromConfig(CKXConfigsTableMan* table)
{
    if (table)
        SetStyle(table->GetLong(GetConfigPrefix() + "style", GetStyle()));
}

void CKXToggleOptions::WriteToConfig(CKXConfigsTableMan* table)
{
    if (table)
        table->SetLong(GetConfigPrefix() + "style", GetStyle());
}

// ---- answer group

CKXAnswerControl::CKXAnswerControl(int answerType, CKXProject* project, const wxString& labelText)
    : m_answerType(answerType)
{
    auto label = std::make_unique<CKXNote>(kxNOTE_ANSWER_LABEL, project);
    if (!labelText.empty()) {
        label->SetPlainText(labelText);
        if (label->GetFlags() & kxCTRL_AUTOFIT)
            label->FitToText();
    }
    // The pointer is released only once the composite has accepted the part; if it is refused, the
    // unique_ptr still deletes it. The input part below follows the same rule.
    if (CKXCompositeControl::AddChildControl(label.get(), -1) >= 0) {
        m_label = label.release();
    }

    std::unique_ptr<CKXControl> input;
    switch (answerType) {
    case kxANSWER_RADIO:
        input = std::make_unique<CKXToggleControl>(kxTOGGLE_RADIO, project);
        break;
    case kxANSWER_CHECKBOX:
        input = std::make_unique<CKXToggleControl>(kxTOGGLE_CHECKBOX, project);
        break;
    case kxANSWER_TEXT:
        input = std::make_unique<CKXTextInput>(false, project);
        break;
    case kxANSWER_DROPDOWN:
        input = std::make_unique<CKXComboBoxCtrl>(project);
        break;
    default:
        break;
    }
    // Toggles keep the choice mode set in their own constructor. The null test is needed because
    // an unknown answer type creates no input.
    if (input && (answerType == kxANSWER_TEXT || answerType == kxANSWER_DROPDOWN))
        input->GetEventManager()->SetMode(kxEVALUATE_PART);
    if (input && CKXCompositeControl::AddChildControl(input.get(), -1) >= 0)
        m_input = input.release();
    LayoutParts();
}

// The other group's part pointers are not copied, as they point at its own children. They are
// found again among the clones, because a virtual call made while the base is being constructed
// does not reach this class's AddChildControl.
CKXAnswerControl::CKXAnswerControl(const CKXAnswerControl& other)
    : CKXCompositeControl(other), m_answerType(other.m_answerType), m_spacing(other.m_spacing)
{
    // The composite's copy added the clones before the answer type was known.
    for (CKXControl* child : GetChildList()) {
        if (IsAnswerLabel(child))
            m_label = child;
        else if (child->GetKind() == InputKindOf(m_answerType))
            m_input = child;
    }
}

wxString CKXAnswerControl::GetKindName() const
{
    return _("Answer");
}

std::unique_ptr<CKXControl> CKXAnswerControl::Clone() const
{
    return std::make_unique<CKXAnswerControl>(*this);
}

int CKXAnswerControl::AddChildControl(CKXControl* control, int index)
{
    const int at = CKXCompositeControl::AddChildControl(control, index);
    // A refused control must not become the label or input, so the pointers change only after a
    // successful insert. A later match replaces an earlier one.
    if (at < 0)
        return at;
    if (IsAnswerLabel(control))
        m_label = control;
    else if (control->GetKind() == InputKindOf(m_answerType))
        m_input = control;
    return at;
}

// Returns how many entries were added, and nothing is added unless the group itself is selected.
// With only the label selected, mode 1 lists the label and returns 1, mode 4 lists the label and
// the group and returns 2, and other modes list just the group.
int CKXAnswerControl::CollectSelected(KXControlList& list, int mode)
{
    if (!IsSelected())
        return 0;
    int count = 0;
    if (mode == 1 || mode == 4) {
        for (CKXControl* part : {m_input, m_label}) {
            if (part && part->IsSelected()) {
                list.push_back(part);
                ++count;
            }
        }
        if (mode == 1 && count > 0)
            return count;
    }
    list.push_back(this);
    return count + 1;
}

void CKXAnswerControl::LayoutParts()
{
    const bool toggleFirst = m_answerType == kxANSWER_RADIO || m_answerType == kxANSWER_CHECKBOX;
    CKXControl* first = toggleFirst ? m_input : m_label;
    CKXControl* second = toggleFirst ? m_label : m_input;
    // The stored spacing counts only for toggle groups, so a negative one stops their layout but
    // not that of text and drop-down groups.
    const int gap = toggleFirst ? m_spacing : 10;
    if (!first || !second || gap < 0)
        return;
    const wxRect a = first->GetRect();
    const wxRect b = second->GetRect();
    // Only the second part moves. With a 16 x 16 toggle at (100, 50), a label 30 high and a gap of
    // 10, GetRight is 115, so the label goes to x 125 and y 50 - (30 - 16) / 2 = 43.
    second->MoveTo(wxPoint(a.GetRight() + gap, a.y - (b.height - a.height) / 2));
}

void CKXAnswerControl::SetCorrect(bool correct)
{
    if (m_answerType != kxANSWER_RADIO && m_answerType != kxANSWER_CHECKBOX)
        return;
    if (auto* toggle = dynamic_cast<CKXToggleControl*>(m_input))
        toggle->SetChecked(correct);
}

int CKXAnswerControl::Save(wxJSONValue& json) const
{
    json["type"] = m_answerType;
    json["h_spacing"] = m_spacing;
    CKXCompositeControl::Save(json);
    return 0;
}

int CKXAnswerControl::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                           int build)
{
    if (!json.ItemAt("type").IsValid())
        return kxERR_STYLE_JSON;
    // The type is set and the old pointers cleared before the composite loads, since
    // AddChildControl matches each child it is given against m_answerType.
    m_answerType = json.ItemAt("type").AsInt();
    m_label = m_input = nullptr;
    // Starts at -1, not the usual 10, so that without a stored spacing LayoutParts leaves a toggle
    // group as it is.
    m_spacing = -1;
    json.ItemAt("h_spacing").AsInt(m_spacing);
    return CKXCompositeControl::Load(json, project, major, minor, build);
}

// Tests the place in the group, not the note type: an answer label note outside a group gives
// false, as does null.
bool kxIsAnswerLabel(const CKXControl* control)
{
    const auto* group = control ? dynamic_cast<const CKXAnswerControl*>(control->GetParent()) : nullptr;
    return group && group->GetLabel() == control;
}
