// An answer of a question (kind 5): a composite that pairs an answer label note with one
// input part (a radio button or check box, a text box or a drop-down box) and keeps them side
// by side. The check box and the radio button are one kind (6), drawn from a state image of
// their style: two columns (checked, unchecked) by three rows of equal cells.
#pragma once

#include "model/interactive/kxcontrolcomposite.h"
#include "model/interactive/kxinputoptions.h"

// Answer types: which input part a group holds.
enum
{
    kxANSWER_RADIO = 1,
    kxANSWER_CHECKBOX = 2,
    kxANSWER_TEXT = 3,
    kxANSWER_DROPDOWN = 4,
};

// Toggle types.
enum
{
    kxTOGGLE_RADIO = 0,
    kxTOGGLE_CHECKBOX = 1,
};

class CKXToggleControl : public CKXControl
{
public:
    // A type-0 toggle without the author's defaults; what the factory reads into.
    CKXToggleControl();
    // With the author's default base style of the type; the project may be null.
    CKXToggleControl(int toggleType, CKXProject* project);

    int GetKind() const override { return kxCONTROL_TOGGLE; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    // An empty stored size becomes one cell of the state image (16 x 16 without one) and
    // is kept; set the size to 0 x 0 to have it taken from the image again.
    wxRect GetRect() const override;
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;
    int Save(wxJSONValue& json) const override;
    void FitToText() override {}
    bool IsResizable() const override { return false; }
    bool HasFillFormat() const override { return false; }
    bool HasLineFormat() const override { return false; }
    bool HasTextFormat() const override { return false; }

    int GetToggleType() const { return m_toggleType; }
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }

private:
    CKXToggleControl(const CKXToggleControl& other) = default;

    int m_toggleType = kxTOGGLE_RADIO;
    bool m_checked = false;
};

// The author's default base style of a toggle type, under "core.toggle.radiobutton.",
// "core.toggle.checkbox." or "core.toggle.unknown." with the one key "style".
class CKXToggleOptions : public CKXInputOptions
{
public:
    explicit CKXToggleOptions(int toggleType);

    void ReadFromConfig(CKXConfigsTableMan* table) override;
    void WriteToConfig(CKXConfigsTableMan* table) override;
    void ResetToBuiltIn() override;
    wxString GetConfigPrefix() const override;

private:
    void ResetToggle();

    int m_toggleType;
};

class CKXAnswerControl : public CKXCompositeControl
{
public:
    // An empty group of answer type 0; what the factory reads into.
    CKXAnswerControl() = default;
    // A label (with the text, when given) and the input part of the type, laid out.
    CKXAnswerControl(int answerType, CKXProject* project, const wxString& labelText);
    CKXAnswerControl(const CKXAnswerControl& other);

    int GetKind() const override { return kxCONTROL_ANSWER; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    // kxERR_STYLE_JSON without "type"; a group stored without "h_spacing" keeps its
    // parts where they were stored.
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;
    int Save(wxJSONValue& json) const override;
    // Inserts as a composite does, then takes an answer label as the label and a part of
    // the answer type's kind as the input.
    int AddChildControl(CKXControl* control, int index) override;
    // A group lives and dies with its parts: always -1.
    int DetachChildControl(CKXControl*) override { return -1; }
    int CollectSelected(KXControlList& list, int mode) override;

    // Radio buttons and check boxes first with the spacing as the gap, else the label first
    // with a gap of 10; the second part is centred on the first vertically.
    void LayoutParts();
    // Checks or clears the toggle of a radio-button or check-box group.
    void SetCorrect(bool correct);

    int GetAnswerType() const { return m_answerType; }
    CKXControl* GetLabel() const { return m_label; }
    CKXControl* GetInput() const { return m_input; }
    int GetSpacing() const { return m_spacing; }
    void SetSpacing(int spacing) { m_spacing = spacing; }

private:
    int m_answerType = 0;
    CKXControl* m_label = nullptr;
    CKXControl* m_input = nullptr;
    int m_spacing = 10;
};

// Whether the object is the label of an answer group.
bool kxIsAnswerLabel(const CKXControl* control);
