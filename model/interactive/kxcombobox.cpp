/*
 * Implements the drop-down box: its default style and size, its stored choice, and the conversion
 * between its outer and content rectangles. Both conversions take the border widths from the
 * style's image through kxGetSkinMeasures and optionally add the text margins, so they must change
 * together to stay inverse.
 */
#include "model/interactive/kxcombobox.h"

#include <algorithm>

#include <wx/intl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonvalue.h"

bool kxGetSkinMeasures(const CKXStyle& style, KXSkinMeasures& measures)
{
    // Reset first because the rectangle methods ignore the return value and use the measures even
    // when there is no image.
    measures = KXSkinMeasures();
    const CKXFillStyle* fill = style.GetFill();
    if (!fill || fill->GetType() != kxFILL_IMAGE)
        return false;
    const CKXResourceItemInfo* image = static_cast<const CKXFillImageStyle*>(fill)->GetImage();
    if (!image)
        return false;
    image->GetMargin(measures.top, measures.left, measures.right, measures.bottom);
    int arrowTop = 0, arrowBottom = 0;
    image->GetCbamMargins(arrowTop, arrowBottom);
    // The arrow margins never fall below the image's own: an arrow top of 4 with a top margin of 6
    // gives 6.
    measures.arrowTop = std::max(arrowTop, measures.top);
    measures.arrowBottom = std::max(arrowBottom, measures.bottom);
    return true;
}

CKXComboBoxCtrl::CKXComboBoxCtrl()
{
    SetEventManager(std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, kxSUBMIT_BY_ACTION));
}

CKXComboBoxCtrl::CKXComboBoxCtrl(CKXProject* project) : CKXComboBoxCtrl()
{
    SetMargins(0, 0, 0, 0);
    // Without a project the program-wide table is used, and without any table style 3.
    CKXConfigsTableMan* table = project ? project->GetConfigsTable()
                                        : KXSingleton<KXConfig>::Get()->GetConfigTable();
    const int style = table ? table->GetLong("core.combobox.style", 3) : 3;
    GetStyle().SetBaseStyle(kxGetBaseStyle(style, project));
    FitToText();
    // With no text to fit, the width is set to 120 and the height from FitToText is kept, so the
    // fit must come first.
    if (GetHtmlText().empty())
        SetSize(wxSize(120, GetRect().height));
}

wxString CKXComboBoxCtrl::GetKindName() const
{
    return _("Dropdown Box");
}

std::unique_ptr<CKXControl> CKXComboBoxCtrl::Clone() const
{
    return std::unique_ptr<CKXControl>(new CKXComboBoxCtrl(*this));
}

// A 120 x 30 box at (0, 0) with skin borders of 4 and margins of 2 gives 108 x 18 at (6, 6).
wxRect CKXComboBoxCtrl::GetContentRect(bool withMargins) const
{
    wxRect r = GetRect();
    KXSkinMeasures skin;
    kxGetSkinMeasures(GetStyle(), skin);
    r.x += skin.left;
    r.y += skin.top;
    r.width -= skin.left + skin.right;
    r.height -= skin.top + skin.bottom;
    if (withMargins) {
        const KXMargins& m = GetMargins();
        r.x += m.left;
        r.y += m.top;
        r.width -= m.left + m.right;
        r.height -= m.top + m.bottom;
    }
    return r;
}

// Undoes GetContentRect when withMargins is the same: 108 x 18 at (6, 6) grows back to 120 x 30 at
// (0, 0).
wxRect CKXComboBoxCtrl::OuterRectFromContent(const wxRect& rect, bool withMargins) const
{
    wxRect r = rect;
    KXSkinMeasures skin;
    kxGetSkinMeasures(GetStyle(), skin);
    int left = skin.left, top = skin.top, right = skin.right, bottom = skin.bottom;
    if (withMargins) {
        const KXMargins& m = GetMargins();
        left += m.left;
        top += m.top;
        right += m.right;
        bottom += m.bottom;
    }
    r.x -= left;
    r.y -= top;
    r.width += left + right;
    r.height += top + bottom;
    return r;
}

int CKXComboBoxCtrl::Save(wxJSONValue& json) const
{
    const int result = CKXControl::Save(json);
    json["choice"] = m_choice;
    return result;
}

int CKXComboBoxCtrl::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                          int build)
{
    const int result = CKXControl::Load(json, project, major, minor, build);
    // Cleared first so that a choice from before the load does not survive when none is stored.
    m_choice = -1;
    json.ItemAt("choice").AsInt(m_choice);
    return result;
}
