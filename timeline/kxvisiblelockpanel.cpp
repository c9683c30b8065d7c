/*
 * Draws the column of row headers beside the timeline canvas and turns clicks on it into
 * selection, visibility and lock changes. Painting asks the scene graph for its header rows,
 * reduces those in view to HeaderLine values and compares them with the ones behind the buffer, so
 * an unchanged panel costs one bitmap copy. A click finds its row with the same scroll offset that
 * painting uses, reads the row's present state and fills one KXCommand with the actions that flip
 * it; the document receives that command, and the icon code itself writes nothing to the model.
 * Row 0 is taken to be the slide row, which has no icons, so a click there selects it whatever the
 * column.
 */
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/dcmemory.h>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxcursorcmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "timeline/kxtimelineitem.h"
#include "timeline/kxtimelinelabel.h"
#include "timeline/kxtimelinewindow.h"

namespace {

constexpr int kHeaderTop = 26;
// Left edges of the two icon columns. A hit runs from the edge to 16 px right of it, both ends
// included: 126 to 142 for visibility, 150 to 166 for the lock, while 143 to 149 hits neither.
constexpr int kHeaderVisibleX = 126;
constexpr int kHeaderLockX = 150;

// 0 none, 1 some, 2 all.
struct HeaderRowState
{
    int selected = 0;
    bool visible = true;
    bool locked = false;
    bool operator==(const HeaderRowState&) const = default;
};

// What one header row in the window shows: the panel is drawn again only when a line
// differs, not on every repaint of the canvas it follows.
struct HeaderLine
{
    // Client y of the row's lower edge with the scroll offset taken off, so scrolling alone makes
    // the lines differ and forces a new drawing.
    int bottom = 0;
    KXTimeLineRow row;
    HeaderRowState state;
    wxString name;
    // Rows are compared by kind, control pointer and projectSlide. A new field that changes the
    // drawing must be added here, or Paint goes on showing the old buffer.
    bool operator==(const HeaderLine& other) const
    {
        return bottom == other.bottom && row.kind == other.row.kind && row.control == other.row.control &&
               row.projectSlide == other.row.projectSlide && state == other.state && name == other.name;
    }
};

// Reads the state from the model afresh, for painting and for clicks alike, so an icon click flips
// what the model holds now and not what was last drawn. A caption or cursor row without its track
// keeps the defaults: not selected, visible, unlocked. An OBJECT row must have a control, which is
// used unchecked.
HeaderRowState HeaderStateOf(const KXTimeLineRow& row, CKXSlide* slide)
{
    HeaderRowState st;
    switch (row.kind) {
    case KXTimeLineRow::SLIDE:
        break;
    case KXTimeLineRow::CAPTION:
        if (CKXClosedCaption* track = slide->GetClosedCaption()) {
            st.selected = track->IsSelected() ? 2 : 0;
            st.visible = track->IsVisible();
            st.locked = track->IsLocked();
        }
        break;
    case KXTimeLineRow::ZOOM: {
        const auto& areas = slide->GetZoomAreas();
        size_t n = 0;
        for (const auto& area : areas)
            n += area->IsSelected() ? 1 : 0;
        // Zero is tested first, so an empty list gives 0 although n then equals the size too. With
        // three areas, one selected gives 1 and three give 2.
        st.selected = n == 0 ? 0 : n == areas.size() ? 2 : 1;
        if (!areas.empty()) {
            st.visible = areas.front()->IsVisible();
            st.locked = areas.front()->IsLocked();
        }
        break;
    }
    case KXTimeLineRow::CURSOR:
        if (CKXCursorPath* path = slide->GetCursorPath()) {
            const int n = path->CountSelected();
            st.selected = n == 0 ? 0 : n == path->GetCount() ? 2 : 1;
            st.visible = path->IsVisible();
            st.locked = path->IsLocked();
        }
        break;
    case KXTimeLineRow::OBJECT:
        st.selected = row.control->IsSelected() ? 2 : 0;
        st.visible = row.control->IsVisible();
        st.locked = row.control->IsLocked();
        break;
    }
    return st;
}

template <class Action>
std::unique_ptr<Action> HeaderAction(int code)
{
    return std::make_unique<Action>(code, false);
}

// The actions that give one element of a row a new visibility. The zoom row's own icon sets
// every area of the row, so a hidden area still selected is deselected with the others; the
// all-rows icon touches only the areas that differ.
void AddHeaderVisibility(KXCommand& command, const KXTimeLineRow& row, CKXSlide* slide, bool visible,
                         bool wholeRow)
{
    switch (row.kind) {
    case KXTimeLineRow::SLIDE:
        return;
    case KXTimeLineRow::CAPTION: {
        CKXClosedCaption* track = slide->GetClosedCaption();
        if (!track || track->IsVisible() == visible)
            return;
        // Hiding a selected element takes two actions, the deselection before the visibility.
        // Showing takes one and leaves the selection alone. The row kinds below follow the same
        // pattern.
        if (track->IsSelected() && !visible) {
            auto deselect = HeaderAction<KXClosedCaptionCmdAction>(kxCAPTION_CMD_SELECT);
            deselect->AddClosedCaptionParam(track, false);
            deselect->AddBoolParam(false);
            command.AddAction(std::move(deselect));
        }
        auto set = HeaderAction<KXClosedCaptionCmdAction>(kxCAPTION_CMD_VISIBLE);
        set->AddClosedCaptionParam(track, false);
        set->AddBoolParam(visible);
        command.AddAction(std::move(set));
        return;
    }
    case KXTimeLineRow::ZOOM:
        for (const auto& area : slide->GetZoomAreas()) {
            // With areas visible, hidden, visible and a request to hide, wholeRow adds a
            // visibility action for all three; without it the second area is skipped.
            if (!wholeRow && area->IsVisible() == visible)
                continue;
            if (!visible && area->IsSelected()) {
                auto deselect = HeaderAction<KXZoomAreaCmdAction>(kxZOOM_CMD_SELECT);
                deselect->AddPlainRecordParam(area.get(), false);
                deselect->AddBoolParam(false);
                command.AddAction(std::move(deselect));
            }
            auto set = HeaderAction<KXZoomAreaCmdAction>(kxZOOM_CMD_VISIBLE);
            set->AddPlainRecordParam(area.get(), false);
            set->AddBoolParam(visible);
            command.AddAction(std::move(set));
        }
        return;
    case KXTimeLineRow::CURSOR: {
        CKXCursorPath* path = slide->GetCursorPath();
        if (!path || path->IsVisible() == visible)
            return;
        // The path has one visibility but its stops are selected one by one, so each selected stop
        // gets a deselection of its own, with the slide beside it, before the one action that
        // hides the path.
        if (!visible)
            for (int i = 0; i < path->GetCount(); ++i) {
                CKXCursor* stop = path->GetCursor(i);
                if (!stop->IsSelected())
                    continue;
                auto deselect = HeaderAction<CKXCursorCmdAction>(kxCURSOR_CMD_SELECT);
                deselect->AddCursorParam(stop, false);
                deselect->AddSlideParam(slide, false);
                deselect->AddBoolParam(false);
                command.AddAction(std::move(deselect));
            }
        auto set = HeaderAction<CKXCursorPathCmdAction>(kxPATH_CMD_VISIBLE);
        set->AddParam().InitCursorPath(path, false);
        set->AddBoolParam(visible);
        command.AddAction(std::move(set));
        return;
    }
    case KXTimeLineRow::OBJECT: {
        CKXControl* object = row.control;
        if (object->IsVisible() == visible)
            return;
        if (!visible && object->IsSelected()) {
            auto deselect = HeaderAction<CKXControlCmdAction>(kxCTRL_CMD_SELECT);
            deselect->AddControlParam(object, false);
            deselect->AddBoolParam(false);
            command.AddAction(std::move(deselect));
        }
        auto set = HeaderAction<CKXControlCmdAction>(kxCTRL_CMD_VISIBLE);
        set->AddControlParam(object, false);
        set->AddBoolParam(visible);
        command.AddAction(std::move(set));
        return;
    }
    }
}

// The two lock actions of one element: the deselection first when locking, last when not.
template <class Action, class Param>
void AddHeaderLockPair(KXCommand& command, int deselectCode, int lockCode, Param add, bool locked)
{
    // Each action is built and moved into the command separately, so add runs once per action to
    // give both the same element. Both carry the new lock state as their flag, the deselection as
    // well.
    auto deselect = HeaderAction<Action>(deselectCode);
    add(*deselect);
    deselect->AddBoolParam(locked);
    auto set = HeaderAction<Action>(lockCode);
    add(*set);
    set->AddBoolParam(locked);
    // The order matters to code that refuses selection changes on a locked element, as
    // CKXZoomAreaTimeLineItem::SetSelected does: in both orders the deselection falls on the
    // unlocked side.
    if (locked) {
        command.AddAction(std::move(deselect));
        command.AddAction(std::move(set));
    }
    else {
        command.AddAction(std::move(set));
        command.AddAction(std::move(deselect));
    }
}

// Elements already in the requested state are left out, so a row may add nothing; zoom areas are
// judged one by one. The lambdas hold plain pointers, which is enough because AddHeaderLockPair
// calls them before it returns.
void AddHeaderLock(KXCommand& command, const KXTimeLineRow& row, CKXSlide* slide, bool locked)
{
    switch (row.kind) {
    case KXTimeLineRow::SLIDE:
        return;
    case KXTimeLineRow::CAPTION:
        if (CKXClosedCaption* track = slide->GetClosedCaption(); track && track->IsLocked() != locked)
            AddHeaderLockPair<KXClosedCaptionCmdAction>(
                command, kxCAPTION_CMD_DESELECT, kxCAPTION_CMD_LOCKED,
                [track](KXCommandAction& a) { a.AddClosedCaptionParam(track, false); }, locked);
        return;
    case KXTimeLineRow::ZOOM:
        for (const auto& area : slide->GetZoomAreas()) {
            CKXZoomArea* raw = area.get();
            if (raw->IsLocked() != locked)
                AddHeaderLockPair<KXZoomAreaCmdAction>(
                    command, kxZOOM_CMD_DESELECT, kxZOOM_CMD_LOCKED,
                    [raw](KXCommandAction& a) { a.AddPlainRecordParam(raw, false); }, locked);
        }
        return;
    case KXTimeLineRow::CURSOR:
        if (CKXCursorPath* path = slide->GetCursorPath(); path && path->IsLocked() != locked)
            AddHeaderLockPair<CKXCursorPathCmdAction>(
                command, kxPATH_CMD_DESELECT_ALL, kxPATH_CMD_LOCKED,
                [path](KXCommandAction& a) { a.AddParam().InitCursorPath(path, false); }, locked);
        return;
    case KXTimeLineRow::OBJECT:
        if (row.control->IsLocked() != locked) {
            CKXControl* object = row.control;
            AddHeaderLockPair<CKXControlCmdAction>(
                command, kxCTRL_CMD_DESELECT, kxCTRL_CMD_LOCKED,
                [object](KXCommandAction& a) { a.AddControlParam(object, false); }, locked);
        }
        return;
    }
}

} // namespace

// Drawing state of the panel. The type is completed here, so the constructor and destructor, which
// create and destroy m_icons, must come after this point.
struct CKXVisibleAndLockPanel::Icons
{
    wxBitmap buffer;
    // What the buffer shows.
    bool drawn = false;
    // Kept beside the lines because the list can be empty with a slide too, and with a slide the
    // header strip also has the two all-rows icons.
    bool drawnSlide = false;
    std::vector<HeaderLine> drawnLines;
    wxBitmap lock, unlock, visible, invisible, lockAll, visibleAll;
};

CKXVisibleAndLockPanel::CKXVisibleAndLockPanel(CKXTimeLineWindow* window, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style, const wxString& name)
    : wxPanel(window, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name),
      m_icons(std::make_unique<Icons>()), m_window(window)
{
    // Paint fills the client area from its buffer, so the background must not be erased first,
    // which would flicker; the empty erase handler below serves the same end.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (const auto& bitmap = kxGetTimeLineHooks().bitmap) {
        m_icons->lock = bitmap(wxS("lock"), 1, 16);
        m_icons->unlock = bitmap(wxS("unlock"), 1, 16);
        m_icons->visible = bitmap(wxS("visible"), 1, 16);
        m_icons->invisible = bitmap(wxS("invisible"), 1, 16);
        m_icons->lockAll = bitmap(wxS("lock_all"), 1, 16);
        m_icons->visibleAll = bitmap(wxS("visible_all"), 1, 16);
    }
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(1, kHeaderTop);
    SetSizer(box);
    Bind(wxEVT_PAINT, &CKXVisibleAndLockPanel::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_UP, &CKXVisibleAndLockPanel::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CKXVisibleAndLockPanel::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CKXVisibleAndLockPanel::OnMouseWheel, this);
}

CKXVisibleAndLockPanel::~CKXVisibleAndLockPanel()
{
    Unbind(wxEVT_PAINT, &CKXVisibleAndLockPanel::OnPaint, this);
    Unbind(wxEVT_LEFT_UP, &CKXVisibleAndLockPanel::OnLeftUp, this);
    Unbind(wxEVT_MOTION, &CKXVisibleAndLockPanel::OnMotion, this);
    Unbind(wxEVT_MOUSEWHEEL, &CKXVisibleAndLockPanel::OnMouseWheel, this);
}

// wx gives the view start in scroll units, while RowAt and Paint combine it with pixel positions,
// so both count on a vertical unit of one pixel. Without a window or view the rows are taken as
// not scrolled.
int CKXVisibleAndLockPanel::ScrollY() const
{
    CKXTimeLineView* view = m_window ? m_window->GetView() : nullptr;
    if (!view)
        return 0;
    int x = 0, y = 0;
    view->GetViewStart(&x, &y);
    return y;
}

// Turns a client y into a row index, or -1 on the header strip. The upper bound is not checked:
// below the last row the result is past the end, so callers must compare it with the row count.
int CKXVisibleAndLockPanel::RowAt(int y) const
{
    if (y <= kHeaderTop)
        return -1;
    // Row 0 starts at 28 when not scrolled, matching Paint, where its lower edge is 48 and its box
    // 20 high. At y 27 the sum is -1, which integer division by a larger row height turns into 0,
    // so that pixel still belongs to row 0.
    return (y + ScrollY() - 28) / kxTIMELINE_ROW_HEIGHT;
}

void CKXVisibleAndLockPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Paint(dc);
}

void CKXVisibleAndLockPanel::Paint(wxDC& target)
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // A new bitmap has no content yet; clearing drawn makes the comparison below fail even if the
    // lines are the same.
    if (!m_icons->buffer.IsOk() || m_icons->buffer.GetSize() != size) {
        m_icons->buffer = wxBitmap(size.x, size.y);
        m_icons->drawn = false;
    }
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    CKXSlide* slide = graph ? graph->GetCurrentSlide() : nullptr;
    const int w = size.x, h = size.y;
    std::vector<HeaderLine> lines;
    if (slide) {
        const std::vector<KXTimeLineRow> rows = graph->GetHeaderRows();
        const int s = ScrollY();
        for (size_t r = 0; r < rows.size(); ++r) {
            // Lower edge of row r on the panel: 48 for row 0, less the scroll offset. Rows that
            // end at or above the strip's edge at 26 are dropped, as are those far enough below
            // the panel that their box can't show; a row partly under the strip is kept and cut by
            // the clipping.
            const int b = 48 + kxTIMELINE_ROW_HEIGHT * int(r) - s;
            if (b <= 26 || b >= h + 26)
                continue;
            HeaderLine line{b, rows[r], HeaderStateOf(rows[r], slide), wxString()};
            switch (line.row.kind) {
            case KXTimeLineRow::SLIDE: line.name = _("Slide"); break;
            case KXTimeLineRow::CAPTION: line.name = _("Closed Caption"); break;
            case KXTimeLineRow::ZOOM: line.name = _("Zoom-n-Pan"); break;
            case KXTimeLineRow::CURSOR: line.name = _("Cursor Path"); break;
            default: line.name = line.row.control->MakeAccName(); break;
            }
            lines.push_back(std::move(line));
        }
    }
    if (m_icons->drawn && m_icons->drawnSlide == (slide != nullptr) && m_icons->drawnLines == lines) {
        target.DrawBitmap(m_icons->buffer, 0, 0);
        return;
    }
    {
        wxMemoryDC dc(m_icons->buffer);
        dc.SetPen(wxPen(wxColour(100, 100, 100)));
        dc.GradientFillLinear(wxRect(0, 0, w, 26), wxColour(252, 252, 252), wxColour(228, 228, 228), wxSOUTH);
        dc.GradientFillLinear(wxRect(0, 25, w, h - 25), wxColour(252, 252, 252), wxColour(228, 228, 228),
                              wxSOUTH);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, w, 26);
        dc.DrawRectangle(0, 25, w, h - 25);
        if (slide) {
            const auto icon = [&dc](const wxBitmap& b, int x, int y) {
                if (b.IsOk())
                    dc.DrawBitmap(b, x, y, true);
            };
            icon(m_icons->visibleAll, kHeaderVisibleX, (26 - 16) / 2);
            icon(m_icons->lockAll, kHeaderLockX, (26 - 16) / 2);
            // Rows scrolled partly under the strip must not paint over it or its icons; the height
            // h - 27 also keeps the panel's bottom border free.
            dc.SetClippingRegion(0, 26, w, h - 27);
            dc.SetFont(wxFont(9, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
            const wxPen line(wxColour(200, 200, 200));
            for (const HeaderLine& header : lines) {
                const int b = header.bottom;
                const KXTimeLineRow& row = header.row;
                const HeaderRowState& st = header.state;
                if (row.kind == KXTimeLineRow::SLIDE) {
                    dc.GradientFillLinear(wxRect(1, b - 19, w - 2, 19), wxColour(252, 252, 252),
                                          wxColour(100, 220, 220), wxSOUTH);
                    dc.SetPen(line);
                    dc.DrawLine(1, b, w - 2, b);
                }
                else {
                    if (st.selected == 2)
                        dc.GradientFillLinear(wxRect(1, b - 20, w - 2, 20), wxColour(192, 192, 252),
                                              wxColour(168, 168, 228), wxSOUTH);
                    if (st.selected != 0) {
                        dc.SetPen(wxPen(wxColour(53, 53, 255)));
                        dc.SetBrush(*wxTRANSPARENT_BRUSH);
                        dc.DrawRectangle(1, b - 20, w - 2, 20);
                    }
                    else {
                        dc.SetPen(line);
                        dc.DrawLine(1, b, w - 2, b);
                    }
                    icon(st.visible ? m_icons->visible : m_icons->invisible, kHeaderVisibleX, b - 19);
                    icon(st.locked ? m_icons->lock : m_icons->unlock, kHeaderLockX, b - 19);
                }
                // The name fills the label box beside the icons, cut there with an ellipsis.
                const std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromDC(dc));
                // The context is made per row and released at the end of the pass, before dc draws
                // the next row. If it can't be created, the row merely lacks its name.
                if (gc && gc->IsOk()) {
                    gc->SetFontFromWx(dc.GetFont(), row.projectSlide ? wxColour(0, 127, 255) : wxColour(100, 100, 100));
                    // The box starts at 10 and is 116 wide, so it ends at 126, where the
                    // visibility icon begins.
                    kxDrawTextInBox(header.name, 10, b - 19, 116, 19, *gc);
                }
            }
            dc.DestroyClippingRegion();
        }
        // The bitmap must be out of the memory DC before it is drawn to the target.
        dc.SelectObject(wxNullBitmap);
    }
    m_icons->drawn = true;
    m_icons->drawnSlide = slide != nullptr;
    m_icons->drawnLines = std::move(lines);
    target.DrawBitmap(m_icons->buffer, 0, 0);
}

// An empty string means no tip. On the strip the icons have tips, below it the names do: x above
// 125 gives none, so the row icons stay without.
wxString CKXVisibleAndLockPanel::TipAt(const wxPoint& p) const
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    if (!graph || !graph->GetCurrentSlide())
        return wxString();
    if (p.y <= kHeaderTop) {
        if (p.x >= kHeaderVisibleX && p.x <= kHeaderVisibleX + 16)
            return _("Show/Hide All Objects");
        if (p.x >= kHeaderLockX && p.x <= kHeaderLockX + 16)
            return _("Lock/Unlock All Objects");
        return wxString();
    }
    if (p.x > 125)
        return wxString();
    const std::vector<KXTimeLineRow> rows = graph->GetHeaderRows();
    const int r = RowAt(p.y);
    if (r < 0 || r >= int(rows.size()))
        return wxString();
    switch (rows[size_t(r)].kind) {
    case KXTimeLineRow::SLIDE: return _("Slide");
    case KXTimeLineRow::CAPTION: return _("Closed Caption");
    case KXTimeLineRow::ZOOM: return _("Zoom-n-Pan");
    case KXTimeLineRow::CURSOR: return _("Cursor Path");
    case KXTimeLineRow::OBJECT: break;
    }
    CKXControl* object = rows[size_t(r)].control;
    wxString tip = object->MakeAccName();
    const int kind = object->GetKind();
    if ((kind == kxCONTROL_AUDIO || kind == kxCONTROL_VIDEO) && object->GetResource())
    {
        CKXResourceItemInfo* resource = object->GetResource();
        tip += wxS(": ") + (resource->GetName().empty() ? resource->MakeDefaultName() : resource->GetName());
    }
    return tip;
}

void CKXVisibleAndLockPanel::OnMotion(wxMouseEvent& event)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    if (!graph || !graph->GetCurrentSlide())
        return;
    const wxString tip = TipAt(event.GetPosition());
    if (tip.empty() && event.GetY() <= kHeaderTop) {
        if (GetToolTip())
            UnsetToolTip();
        return;
    }
    // Compared first so that moving within one row does not set the same tip again and again.
    if (GetToolTipText() != tip)
        SetToolTip(tip);
}

void CKXVisibleAndLockPanel::OnLeftUp(wxMouseEvent& event)
{
    ClickAt(event.GetPosition(), event);
}

void CKXVisibleAndLockPanel::ClickAt(const wxPoint& p, const wxMouseEvent& event)
{
    if (m_window && m_window->GetView())
        m_window->GetView()->SetFocus();
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    CKXSlide* slide = graph ? graph->GetCurrentSlide() : nullptr;
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!slide || !document)
        return;
    const bool visibleColumn = p.x >= kHeaderVisibleX && p.x <= kHeaderVisibleX + 16;
    const bool lockColumn = p.x >= kHeaderLockX && p.x <= kHeaderLockX + 16;
    const std::vector<KXTimeLineRow> rows = graph->GetHeaderRows();
    std::unique_ptr<KXCommand> command;
    if (p.y > kHeaderTop) {
        const int r = RowAt(p.y);
        if (r < 0 || r >= int(rows.size()))
            return;
        const KXTimeLineRow& row = rows[size_t(r)];
        if (r == 0 || (!visibleColumn && !lockColumn)) {
            graph->SelectRow(r, event);
            if (m_window->GetView())
                m_window->GetView()->Refresh(false);
            Refresh(false);
            return;
        }
        const HeaderRowState st = HeaderStateOf(row, slide);
        if (visibleColumn) {
            command = std::make_unique<KXCommand>(document, true, st.visible ? _("Hide Object") : _("Show Object"),
                                                  nullptr);
            // The requested state is the opposite of the one just read. For a zoom row that state
            // comes from the first area, and wholeRow brings the others into line with it.
            AddHeaderVisibility(*command, row, slide, !st.visible, true);
        }
        else {
            command = std::make_unique<KXCommand>(document, true, st.locked ? _("Unlock") : _("Lock"), nullptr);
            AddHeaderLock(*command, row, slide, !st.locked);
        }
    }
    else {
        if (!visibleColumn && !lockColumn)
            return;
        // One common state of every row decides; mixed rows all hide, or all lock.
        int agreed = -1;
        bool mixed = false;
        for (const KXTimeLineRow& row : rows) {
            if (row.kind == KXTimeLineRow::SLIDE)
                continue;
            const HeaderRowState st = HeaderStateOf(row, slide);
            const int value = visibleColumn ? st.visible : st.locked;
            if (agreed < 0)
                agreed = value;
            else if (agreed != value)
                mixed = true;
        }
        // Still -1 when there is no row besides the slide row: there is nothing to switch, and no
        // command is made.
        if (agreed < 0)
            return;
        // Visibility 1, 1 agrees on 1, so value is false and the rows are hidden. 1, 0 is mixed,
        // where !visibleColumn gives false for visibility and true for the lock. Once the rows
        // agree, the next click shows or unlocks them together.
        const bool value = mixed ? !visibleColumn : !agreed;
        wxString label;
        if (visibleColumn)
            label = value ? _("Show All Objects") : _("Hide All Objects");
        else
            label = value ? _("Lock All Objects") : _("Unlock All Objects");
        command = std::make_unique<KXCommand>(document, true, label, nullptr);
        for (const KXTimeLineRow& row : rows) {
            if (visibleColumn)
                AddHeaderVisibility(*command, row, slide, value, false);
            else
                AddHeaderLock(*command, row, slide, value);
        }
    }
    // The command can be empty, for instance on a caption row whose slide has no caption track: it
    // counts as visible, but hiding finds no track to act on.
    if (command && !command->GetActions().empty())
        document->SubmitCommand(std::move(command));
    Refresh(false);
}

// Wheel turns over the headers act on the canvas: with Ctrl they are passed on as wheel events,
// otherwise as line scrolls, so the view's own handlers decide and the panel keeps no scroll
// position.
void CKXVisibleAndLockPanel::OnMouseWheel(wxMouseEvent& event)
{
    CKXTimeLineView* view = m_window ? m_window->GetView() : nullptr;
    if (!view)
        return;
    if (event.ControlDown()) {
        wxMouseEvent copy(event);
        copy.SetEventObject(view);
        // Outside the canvas: the zoom keeps the canvas' middle.
        copy.SetPosition(wxPoint(-1, -1));
        view->GetEventHandler()->ProcessEvent(copy);
        return;
    }
    // One line per wheel event whatever the rotation: -120 and -240 both scroll one line down.
    wxScrollWinEvent scroll(event.GetWheelRotation() < 0 ? wxEVT_SCROLLWIN_LINEDOWN : wxEVT_SCROLLWIN_LINEUP,
                            0, wxVERTICAL);
    scroll.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(scroll);
}
