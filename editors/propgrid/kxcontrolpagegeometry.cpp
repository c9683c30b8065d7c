// The object page's geometry rows: boundary, margins, fit to text and lock aspect ratio. A
// boundary edit becomes an affine transform applied to every selected object at once; the old
// rectangles go into already-applied actions so that Undo puts them back.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include <wx/intl.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "editors/propgrid/kxcontrolpage.h"
#include "graphics/context/contextbase.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfeedback.h"

namespace {

std::unique_ptr<CKXControlCmdAction> GeomRectAction(KXCommandDocument* document, CKXControl* control,
                                                    const wxRect& old)
{
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, document, 5, true);
    action->AddControlParam(control, false);
    for (int v : {old.x, old.y, old.width, old.height})
        action->AddLongParam(v);
    return action;
}

// Half away from zero. The matrix works in single precision, so the result is taken as the
// float it would hold. False for a value that is not finite or would not fit a rectangle.
bool GeomRoundToInt(double value, int& out)
{
    if (!std::isfinite(value) || std::fabs(value) > INT_MAX / 4)
        return false;
    const double v = static_cast<float>(value);
    out = static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
    return true;
}

// The rectangle r moved (and, when sized, resized) by m; false when a number went out of range.
bool GeomTransformRect(const wxRect& r, const CKXGraphicsMatrix& m, bool sized, wxRect& out)
{
    double x = r.x, y = r.y, w = r.width, h = r.height;
    m.TransformPoint(&x, &y);
    if (sized)
        m.TransformDistance(&w, &h);
    return GeomRoundToInt(x, out.x) && GeomRoundToInt(y, out.y) && GeomRoundToInt(w, out.width) &&
           GeomRoundToInt(h, out.height);
}

// The matrix that maps from onto to. An axis along which from has no extent only moves: a
// factor over an empty extent has no meaning and would turn into infinity.
CKXGraphicsMatrix GeomMapRect(const wxRect& from, const wxRect& to)
{
    CKXGraphicsMatrix m;
    m.Set();
    m.Translate(to.x, to.y);
    m.Scale(from.width > 0 ? double(to.width) / from.width : 1.0,
            from.height > 0 ? double(to.height) / from.height : 1.0);
    m.Translate(-from.x, -from.y);
    return m;
}

CKXGraphicsMatrix GeomTranslation(double dx, double dy)
{
    CKXGraphicsMatrix m;
    m.Set();
    m.Translate(dx, dy);
    return m;
}

// Scaling about the corner of r.
CKXGraphicsMatrix GeomScaleAbout(const wxRect& r, double sx, double sy)
{
    CKXGraphicsMatrix m;
    m.Set();
    m.Translate(r.x, r.y);
    m.Scale(sx, sy);
    m.Translate(-r.x, -r.y);
    return m;
}

// An answer whose toggle sits left of its label: the toggle moves with the answer's box
// (vertically centred), the label fills the rest of the box. False when the answer is not
// laid out that way, so that its parts are transformed like any composite's.
bool GeomApplyAnswerLayout(CKXAnswerControl& answer, const CKXGraphicsMatrix& matrix, KXCommand* command,
                           KXCommandDocument* document)
{
    const int type = answer.GetAnswerType();
    const int spacing = answer.GetSpacing();
    CKXControl* left = answer.GetInput();
    CKXControl* right = answer.GetLabel();
    if ((type != kxANSWER_RADIO && type != kxANSWER_CHECKBOX) || spacing < 0 || !left || !right)
        return false;
    const wxRect r0 = answer.GetRect();
    wxRect r1;
    if (!GeomTransformRect(r0, matrix, answer.IsResizable(), r1) || r1 == r0)
        return true;
    const wxRect ra = left->GetRect();
    const wxRect oa(r0.x, r0.y + (r0.height - ra.height) / 2, ra.width, ra.height);
    const wxRect na(r1.x, r1.y + (r1.height - ra.height) / 2, ra.width, ra.height);
    const int s = ra.width - 1 + spacing;
    const wxRect ob(r0.x + s, r0.y, r0.width - s, r0.height);
    wxRect nb(r1.x + s, r1.y, r1.width - s, r1.height);
    nb.width = std::max(nb.width, 1);
    nb.height = std::max(nb.height, ra.height);
    CKXControlPropertyGridPage::ApplyTransform(left, GeomTranslation(na.x - oa.x, na.y - oa.y), command,
                                               document);
    CKXControlPropertyGridPage::ApplyTransform(right, GeomMapRect(ob, nb), command, document);
    return true;
}

} // namespace

wxString CKXControlPropertyGridPage::GetGeometryLabel(const wxString& name)
{
    if (name.StartsWith("boundary."))
        return _("Change Boundary");
    if (name.StartsWith("margin."))
        return _("Change Margin");
    if (name == "autofit_text")
        return _("AutoFit Text");
    if (name == "reserve_aspect")
        return _("Change Lock Aspect Ratio");
    return wxString();
}

void CKXControlPropertyGridPage::ApplyTransform(CKXControl* control, const CKXGraphicsMatrix& matrix,
                                                KXCommand* command, KXCommandDocument* document)
{
    if (!control || !command)
        return;
    if (KXControlList* children = control->GetChildren()) {
        if (control->GetKind() == kxCONTROL_ANSWER) {
            auto* answer = dynamic_cast<CKXAnswerControl*>(control);
            if (answer && GeomApplyAnswerLayout(*answer, matrix, command, document))
                return;
        }
        const KXControlList parts = *children;
        for (CKXControl* child : parts)
            ApplyTransform(child, matrix, command, document);
        return;
    }
    const wxRect r0 = control->GetRect();
    wxRect r1;
    if (!GeomTransformRect(r0, matrix, control->IsResizable(), r1) || r1 == r0)
        return;
    // Even an object that had no extent comes out of an edit a pixel wide and high, so that an
    // edited object always has something to show.
    r1.width = std::max(r1.width, 1);
    r1.height = std::max(r1.height, 1);
    if (control->GetKind() == kxCONTROL_FEEDBACK) {
        // The key strip keeps its proportions: the edited side decides the other.
        if (r1.width == r0.width)
            r1.width = kxFeedbackStripWidth(r1.height);
        else
            r1.height = kxFitCountForSize(r1.width);
    }
    control->SetRect(r1);
    if (control->GetFlags() & kxCTRL_AUTOFIT)
        control->FitToText();
    command->AddAction(GeomRectAction(document, control, r0));
}

void CKXControlPropertyGridPage::AddGeometryActions(KXCommand& command, const wxString& name,
                                                    const wxVariant& value)
{
    KXCommandDocument* document = GetDocument();
    const auto flagsAction = [&](CKXControl* control, std::uint32_t bit, bool set) {
        const std::uint32_t flags = set ? control->GetFlags() | bit : control->GetFlags() & ~bit;
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_FLAGS, document, 2, false);
        action->AddControlParam(control, false);
        action->AddLongParam(static_cast<long>(flags));
        command.AddAction(std::move(action));
    };

    if (name.StartsWith("boundary.")) {
        const long v = value.GetLong();
        const wxString part = name.Mid(9);
        for (CKXControl* control : m_selection) {
            const wxRect r = control->GetRect();
            const bool lock = (control->GetFlags() & kxCTRL_KEEP_ASPECT) != 0;
            if (part == "left") {
                ApplyTransform(control, GeomTranslation(double(v) - r.x, 0), &command, document);
            } else if (part == "top") {
                ApplyTransform(control, GeomTranslation(0, double(v) - r.y), &command, document);
            } else if (part == "width") {
                if (v <= 0 || r.width <= 0)
                    continue;
                const double sx = double(v) / r.width;
                ApplyTransform(control, GeomScaleAbout(r, sx, lock ? sx : 1.0), &command, document);
            } else if (part == "height") {
                if (v <= 0 || r.height <= 0)
                    continue;
                const double sy = double(v) / r.height;
                ApplyTransform(control, GeomScaleAbout(r, lock ? sy : 1.0, sy), &command, document);
            }
        }
    } else if (name == "autofit_text") {
        const bool fit = value.GetBool();
        for (CKXControl* control : m_selection) {
            flagsAction(control, kxCTRL_AUTOFIT, fit);
            if (!fit)
                continue;
            // The flag follows when the command runs; the size changes now and the old one is
            // restored before the flag is cleared on Undo.
            const wxRect r0 = control->GetRect();
            control->FitToText();
            if (control->GetRect() != r0)
                command.AddAction(GeomRectAction(document, control, r0));
        }
    } else if (name == "reserve_aspect") {
        for (CKXControl* control : m_selection)
            flagsAction(control, kxCTRL_KEEP_ASPECT, value.GetBool());
    } else if (name.StartsWith("margin.")) {
        const long v = value.GetLong();
        const wxString side = name.Mid(7);
        for (CKXControl* control : m_selection) {
            const KXMargins& m = control->GetMargins();
            long margins[4] = {m.left, m.top, m.right, m.bottom};
            if (side == "left")
                margins[0] = v;
            else if (side == "top")
                margins[1] = v;
            else if (side == "right")
                margins[2] = v;
            else if (side == "bottom")
                margins[3] = v;
            else
                continue;
            auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_MARGINS, document, 5, false);
            action->AddControlParam(control, false);
            for (long margin : margins)
                action->AddLongParam(margin);
            command.AddAction(std::move(action));
        }
    }
}
