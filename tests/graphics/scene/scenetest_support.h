// Small concrete items and a fake view for the scene framework's tests.
#pragma once

#include <vector>

#include <wx/event.h>

#include "graphics/context/contextbase.h"
#include "graphics/scene/scenegraph.h"
#include "graphics/scene/scenegroup.h"
#include "graphics/scene/sceneitem.h"

namespace scenetest {

// A box with a stored rectangle that fills itself with a colour.
class Box : public CKXSceneBoxItem
{
public:
    // The defaults give a resizable, opaque grey box. Tests that need a plain item without grips
    // pass 0 as edit flags.
    Box(CKXSceneGraph* graph, const wxRect& box, int editFlags = KXSCENE_EDIT_RESIZABLE,
        std::uint32_t argb = 0xFF808080u)
        : CKXSceneBoxItem(graph), m_box(box), m_editFlags(editFlags), m_argb(argb)
    {
    }
    ~Box() override
    {
        // The counter belongs to the test and must still exist when the box is destroyed. Null
        // turns the counting off.
        if (m_destroyed)
            ++*m_destroyed;
    }

    wxRect GetDrawRect() const override { return m_box; }
    wxRect GetBox() const override { return m_box; }
    void SetBox(const wxRect& r) override
    {
        m_box = r;
        // Sets the changed flag on every call, even if the rectangle is the same as before.
        SetFlags(KXSCENE_FLAG_CHANGED);
    }
    int GetEditFlags() const override { return m_editFlags; }
    wxSize GetMinSize() const override { return m_minSize; }
    void Draw(CKXGraphicsContext* gc, const wxRect&) override
    {
        ++draws;
        // Without a pen only the fill is drawn, so no outline of its own mixes with the selection
        // frame.
        gc->SetPen(KXNullGraphicsPen);
        gc->SetBrush(CKXGraphicsBrush(m_argb));
        gc->DrawRectangle(m_box);
    }
    // Only counts, which lets tests check that a drag is ended once and not once per event.
    void EndDrag() override { ++endDrags; }

    wxRect m_box;
    int m_editFlags;
    std::uint32_t m_argb;
    wxSize m_minSize{1, 1};
    int* m_destroyed = nullptr;
    int draws = 0;
    int endDrags = 0;
};

// Adds nothing but the edit flags; the box, hit testing and resizing all come from the base class
// and the children.
class Group : public CKXSceneGroupItem
{
public:
    explicit Group(CKXSceneGraph* graph, int editFlags = KXSCENE_EDIT_RESIZABLE)
        : CKXSceneGroupItem(graph), m_editFlags(editFlags)
    {
    }
    int GetEditFlags() const override { return m_editFlags; }
    int m_editFlags;
};

class FakeView : public CKXSceneView
{
public:
    // Uses one zoom for both axes and reads it on each call, so a test can change it at any time.
    void GetScale(double* x, double* y) const override
    {
        *x = zoom;
        *y = zoom;
    }
    void UpdateVirtualSize() override { ++virtualSizeUpdates; }
    void RefreshView() override { ++refreshes; }
    void SetViewCursor(wxStockCursor c) override { cursor = c; }
    void SetViewToolTip(const wxString& text) override { tooltip = text; }

    double zoom = 1;
    int virtualSizeUpdates = 0;
    int refreshes = 0;
    // Starts as a cursor that the tests do not expect, so a match shows that the graph really set
    // one.
    wxStockCursor cursor = wxCURSOR_NONE;
    wxString tooltip;
};

// Events reach the graph skipped, as the view hands them over.
inline wxMouseEvent Mouse(wxEventType type, int x, int y, bool left = false, bool ctrl = false)
{
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    // The button state during the event, not the button that caused it: true for a press or a drag
    // move, false for a release or plain hovering.
    e.m_leftDown = left;
    e.m_controlDown = ctrl;
    e.Skip();
    return e;
}

inline wxKeyEvent Key(wxEventType type, int code, bool shift = false, bool ctrl = false)
{
    wxKeyEvent e(type);
    e.m_keyCode = code;
    e.m_shiftDown = shift;
    e.m_controlDown = ctrl;
    // A handler that uses the key has to clear this, which is what the tests check with
    // GetSkipped.
    e.Skip();
    return e;
}

// Press at from, move to each point with the left button down, release at the last one.
inline void Drag(CKXSceneGraph& g, wxPoint from, const std::vector<wxPoint>& path,
                 bool ctrl = false)
{
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, from.x, from.y, true, ctrl);
    g.OnLeftDown(down);
    for (const wxPoint& p : path)
    {
        wxMouseEvent move = Mouse(wxEVT_MOTION, p.x, p.y, true, ctrl);
        g.OnMouseMove(move);
    }
    // With an empty path there is no move, and the release comes at the point of the press.
    const wxPoint end = path.empty() ? from : path.back();
    wxMouseEvent up = Mouse(wxEVT_LEFT_UP, end.x, end.y, false, ctrl);
    g.OnLeftUp(up);
}

inline void Click(CKXSceneGraph& g, int x, int y, bool ctrl = false)
{
    // A click is a drag without any move event, so it can never pass the drag threshold.
    Drag(g, wxPoint(x, y), {}, ctrl);
}

} // namespace scenetest
