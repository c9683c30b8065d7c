// The drop-down box (kind 9): the viewer opens it and picks one item. The items, with their
// points and actions, are the listeners of its event manager. Its look is a skin image (its
// style's image fill) with fixed borders and a stretchable middle; the borders also inset its
// text.
#pragma once

#include "model/objects/kxcontrol.h"

// The fixed parts of a skin image, from its resource's hint: the borders ("margin") and the
// arrow band of each row ("cbamtop", "cbambtm", never less than the borders).
struct KXSkinMeasures
{
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;
    int arrowTop = 0;
    int arrowBottom = 0;
};

// The measures of the style's image fill; all 0 without one. False without an image fill.
bool kxGetSkinMeasures(const CKXStyle& style, KXSkinMeasures& measures);

class CKXComboBoxCtrl : public CKXControl
{
public:
    // No choice, graded by a Submit action; what the factory reads into.
    CKXComboBoxCtrl();
    // A new box with the author's base style ("core.combobox.style"), fitted to its text
    // (120 wide while empty). The project may be null.
    explicit CKXComboBoxCtrl(CKXProject* project);

    int GetKind() const override { return kxCONTROL_COMBOBOX; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    // Inside the skin borders, and optionally the text margins.
    wxRect GetContentRect(bool withMargins) const override;
    wxRect OuterRectFromContent(const wxRect& rect, bool withMargins) const override;
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;
    int Save(wxJSONValue& json) const override;
    bool HasFillFormat() const override { return false; }
    bool HasLineFormat() const override { return false; }
    int GetTextEditMode() const override { return kxTEXTEDIT_SINGLELINE; }

    // The item shown in the editor; -1 for none.
    int GetChoice() const { return m_choice; }
    void SetChoice(int choice) { m_choice = choice; }

private:
    CKXComboBoxCtrl(const CKXComboBoxCtrl& other) = default;

    int m_choice = -1;
};
