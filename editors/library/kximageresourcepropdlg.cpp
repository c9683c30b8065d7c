/*
 * Edits the properties of one image resource: name, usage, group, hotspots and the text margins,
 * which can also be dragged in a preview. SetResource loads the picture and the controls; the
 * margins are then kept twice, in picture pixels (m_margins) and in pixels of the scaled preview
 * copy (m_fittedMargins), and whichever side changes, the other is derived from it. Spin controls
 * and mouse both end in the same clamping, so the text area never gets a negative size.
 * SaveChanges takes one of two ways: library items are written directly, project items through a
 * command on the document.
 */
#include "editors/library/kximageresourcepropdlg.h"

#include <algorithm>
#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "commands/kxcommand.h"
#include "commands/kxresourcecmdaction.h"
#include "core/kxuuid.h"
#include "widgets/kximagepreview.h"
#include "editors/library/kxlibrarymanager.h"
#include "graphics/image/kximagefuncs.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace {

// Usage masks within the subtype: 0x1E covers bits 1 to 4 and 0x1800 covers bits 11 and 12. Slide
// background plus cursor, for example, gives 0x1801.
enum : int
{
    kSlideBackgroundBit = 0x1,
    kObjectBackgroundBits = 0x1E,
    kCursorBits = 0x1800,
};

constexpr int kHandleSize = 8;

// Decides which resources table an id belongs to: 1 to 9999 is the library, anything else the
// project of the document. The presets that IsPreset names are the lower part of this range.
bool IsLibraryId(int id)
{
    return id >= 1 && id <= 9999;
}

// "None", negative numbers and anything that is not a decimal number are group 0.
int ParseGroup(const wxString& text)
{
    long value = 0;
    if (!text.ToLong(&value) || value < 0 || value > INT_MAX)
        return 0;
    return int(value);
}

// Appends the parameters in a fixed order: the item, the text if there is one, the numbers as
// listed, and a fresh UUID last. Callers must therefore list values in the order the command code
// expects.
std::unique_ptr<KXCommandAction> ResourceAction(int code, CKXResourceItemInfo* item, std::initializer_list<long> values,
                                                const wxString* text = nullptr)
{
    auto action = std::make_unique<KXResourceCmdAction>(code, false);
    action->AddResourceItemParam(item, false);
    if (text)
        action->AddParam().InitString(*text);
    for (const long value : values)
        action->AddLongParam(value);
    action->AddParam().InitUuid(kxNewUuid());
    return action;
}

// Corners top-left, top-right, bottom-left, bottom-right, then the middles of the top, left,
// bottom and right sides: the handle order of hit-testing and dragging.
std::array<wxPoint, 8> HandlePoints(const wxRect& r)
{
    // wxRect::GetRight and GetBottom name the last pixel inside, so 1 is added to reach the outer
    // edge: with x 10 and width 100 the right handles sit at 110, not 109.
    return {r.GetTopLeft(),
            wxPoint(r.GetRight() + 1, r.y),
            wxPoint(r.x, r.GetBottom() + 1),
            wxPoint(r.GetRight() + 1, r.GetBottom() + 1),
            wxPoint(r.x + r.width / 2, r.y),
            wxPoint(r.x, r.y + r.height / 2),
            wxPoint(r.x + r.width / 2, r.GetBottom() + 1),
            wxPoint(r.GetRight() + 1, r.y + r.height / 2)};
}

} // namespace

// Goes from the highest index down and takes the first corner whose bits are all set in value, so
// a value that satisfies several corners gives the highest index. No match gives 0, the "None"
// entry of the choice.
int kxHotspotCornerIndex(int value)
{
    for (const int index : {4, 3, 2, 1})
        if ((value & kxHOTSPOT_CORNERS[size_t(index)]) == kxHOTSPOT_CORNERS[size_t(index)])
            return index;
    return 0;
}

// Limits a margin to what the opposite one leaves of the extent. With an extent of 100 and an
// opposite margin of 30, 90 becomes 70. If the opposite margin alone exceeds the extent, the upper
// limit is negative and the outer max makes it 0.
int kxClampMargin(int value, int opposite, int extent)
{
    return std::max(0, std::min(value, extent - opposite));
}

// Vertical margins scale with sy, horizontal ones with sx, and the casts cut off fractions: 15 at
// a scale of 0.5 gives 7.
KXTextMargins kxScaleMargins(const KXTextMargins& m, double sx, double sy)
{
    return {int(m.top * sy), int(m.left * sx), int(m.right * sx), int(m.bottom * sy)};
}

CKXImageResourcePropDlg::CKXImageResourcePropDlg(CKXResourceItemInfo* item, KXCommandDocument* document,
                                                 wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_document(document), m_checkerboard(kxPreviewCheckerboard())
{
    m_item = item;
    SetMinSize(size);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_book = new wxNotebook(this, wxID_ANY);
    BuildGeneralPage(m_book);
    BuildMarginPage(m_book);
    sizer->Add(m_book, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Both buttons use wxID_ANY, so the standard OK and Cancel handling of wxDialog does not apply
    // to them; the handlers bound below end the dialog.
    m_ok = new wxButton(this, wxID_ANY, _("OK"));
    m_cancel = new wxButton(this, wxID_ANY, _("Cancel"));
    buttons->Add(m_ok, 0, wxALL, 5);
    buttons->Add(m_cancel, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(sizer);
    // Presets are view only. On the margin page just the spin controls are disabled, which keeps
    // the preview and its mode choice usable, and Cancel becomes the default button since OK is
    // disabled.
    if (item && item->GetId() >= 1 && item->GetId() < 2000) {
        m_generalPage->Disable();
        for (wxSpinCtrl* spin : m_marginSpins)
            spin->Disable();
        m_ok->Disable();
        m_cancel->SetDefault();
    } else {
        m_ok->SetDefault();
    }
    Layout();
    Fit();
    // The requested size counts only if it is wider than the fitted layout; otherwise the fitted
    // size stays, so the controls are not cut off.
    SetSize(size.GetWidth() > GetSize().GetWidth() ? size : GetSize());
    SetResource(item);

    m_ok->Bind(wxEVT_BUTTON, &CKXImageResourcePropDlg::OnButtonOK, this);
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_item)
            m_name->SetValue(m_item->MakeDefaultName());
    });
    // Evaluated again with each UI update, so Reset is enabled only while the name differs from
    // the default one.
    m_reset->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        e.Enable(m_item && m_name->GetValue() != m_item->MakeDefaultName());
    });
    for (wxWindow* control : {static_cast<wxWindow*>(m_hotspot[0]), static_cast<wxWindow*>(m_hotspot[1])})
        control->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_uses[2]->GetValue()); });
    m_mode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (!m_actual.IsOk())
            return;
        if (FitMode()) {
            // Dropping the virtual size first removes the scroll bars, so FitToPreview then
            // measures the full client area.
            m_preview->SetVirtualSize(wxDefaultSize.x, wxDefaultSize.y);
            FitToPreview();
        } else {
            // The extra 10 pixels leave 5 on each side of a centred picture that is larger than
            // the preview, enough for the 4 pixels by which a handle reaches past the edge.
            m_preview->SetVirtualSize(m_actual.GetWidth() + 10, m_actual.GetHeight() + 10);
        }
        m_preview->Refresh();
    });
    // The page is laid out only once the dialog shows, well after the picture was loaded, and
    // again whenever the author resizes the dialog: the fitted copy follows the preview.
    m_preview->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        FitToPreview();
        // Skipping lets the scrolled window do its own size handling, which adjusts the scroll
        // bars.
        e.Skip();
    });
    for (wxSpinCtrl* spin : m_marginSpins)
        spin->Bind(wxEVT_SPINCTRL, &CKXImageResourcePropDlg::OnMarginSpin, this);
    m_preview->Bind(wxEVT_PAINT, &CKXImageResourcePropDlg::OnPreviewPaint, this);
    // The paint handler covers the whole background itself; erasing beforehand would only flicker.
    m_preview->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    m_preview->Bind(wxEVT_LEFT_DOWN, &CKXImageResourcePropDlg::OnPreviewLeftDown, this);
    m_preview->Bind(wxEVT_LEFT_UP, &CKXImageResourcePropDlg::OnPreviewLeftUp, this);
    m_preview->Bind(wxEVT_MOTION, &CKXImageResourcePropDlg::OnPreviewMotion, this);
    // wxWidgets expects a window that captures the mouse to handle this event. The drag just ends,
    // and the margins keep the values of the last movement.
    m_preview->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
}

// A window must not be destroyed while it holds the mouse capture. The preview still exists here,
// because child windows are destroyed later, by the base class destructor.
CKXImageResourcePropDlg::~CKXImageResourcePropDlg()
{
    if (m_preview && m_preview->HasCapture())
        m_preview->ReleaseMouse();
}

void CKXImageResourcePropDlg::BuildGeneralPage(wxNotebook* book)
{
    auto* page = new wxPanel(book);
    m_generalPage = page;
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* nameBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Name"));
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_name = new wxTextCtrl(nameBox->GetStaticBox(), wxID_ANY);
    m_reset = new wxButton(nameBox->GetStaticBox(), wxID_ANY, _("Reset"));
    nameRow->Add(m_name, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    nameRow->Add(m_reset, 0, wxALL, 5);
    nameBox->Add(nameRow, 0, wxEXPAND);
    m_sizeLabel = new wxStaticText(nameBox->GetStaticBox(), wxID_ANY, _("Image size: "));
    nameBox->Add(m_sizeLabel, 0, wxALL, 5);
    sizer->Add(nameBox, 0, wxEXPAND | wxALL, 5);

    auto* typeBox = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Type"));
    // The index in this list is the index in m_uses: 0 slide background, 1 object background, 2
    // cursor. SetResource, SaveChanges and the enabling of the hotspot fields rely on it.
    const wxString uses[] = {_("Slide background"), _("Object background"), _("Cursor")};
    for (size_t i = 0; i < 3; ++i) {
        m_uses[i] = new wxCheckBox(typeBox->GetStaticBox(), wxID_ANY, uses[i]);
        typeBox->Add(m_uses[i], 1, wxALL, 5);
    }
    sizer->Add(typeBox, 0, wxEXPAND | wxALL, 5);

    auto* groupBox = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Define Group and HotSpot"));
    groupBox->Add(new wxStaticText(groupBox->GetStaticBox(), wxID_ANY, _("Group")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The validator restricts typing to numeric characters. The word "None" gets in through the
    // list or SetResource, and ParseGroup reads it as 0.
    m_group = new wxComboBox(groupBox->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                             nullptr, 0, wxTextValidator(wxFILTER_NUMERIC));
    groupBox->Add(m_group, 1, wxALL, 5);
    groupBox->Add(new wxStaticText(groupBox->GetStaticBox(), wxID_ANY, _("HotSpot")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The order must match kxHOTSPOT_CORNERS: the selected index is used directly to look up the
    // value when saving.
    const wxString corners[] = {_("None"), _("Top Left (North-West)"), _("Top Right (North-East)"),
                                _("Bottom Left (South-West)"), _("Bottom Right (South-East)")};
    m_corner = new wxChoice(groupBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 5, corners);
    groupBox->Add(m_corner, 3, wxALL, 5);
    sizer->Add(groupBox, 0, wxEXPAND | wxALL, 5);

    auto* hotspotBox = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Cursor HotSpot"));
    const char* axes[] = {"X:", "Y:"};
    for (size_t i = 0; i < 2; ++i) {
        auto* label = new wxStaticText(hotspotBox->GetStaticBox(), wxID_ANY, axes[i]);
        m_hotspot[i] = new wxSpinCtrl(hotspotBox->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, wxSP_ARROW_KEYS, -1000, 1000, 0);
        label->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_uses[2]->GetValue()); });
        hotspotBox->Add(label, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        hotspotBox->Add(m_hotspot[i], 0, wxALL, 5);
        if (i == 0)
            hotspotBox->AddStretchSpacer();
    }
    sizer->Add(hotspotBox, 0, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);
    book->AddPage(page, _("General"));
}

void CKXImageResourcePropDlg::BuildMarginPage(wxNotebook* book)
{
    auto* page = new wxPanel(book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    modeRow->Add(new wxStaticText(page, wxID_ANY, _("Select preview mode")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    const wxString modes[] = {_("Actual Size"), _("Fit Preview Window")};
    m_mode = new wxChoice(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, modes);
    m_mode->SetSelection(0);
    modeRow->Add(m_mode, 0, wxALL, 5);
    sizer->Add(modeRow, 0, wxEXPAND);
    // Its own size is room for both scroll bars even before the page is first laid out.
    m_preview = new wxScrolledWindow(page, wxID_ANY, wxDefaultPosition, wxSize(200, 150),
                                     wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER | wxFULL_REPAINT_ON_RESIZE);
    m_preview->SetScrollRate(10, 10);
    // wxAutoBufferedPaintDC requires this background style, and it must be set before the first
    // paint.
    m_preview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    sizer->Add(m_preview, 1, wxEXPAND | wxALL, 5);
    auto* marginRow = new wxBoxSizer(wxHORIZONTAL);
    // Top, left, right, bottom is the index order of m_marginSpins, which UpdateMarginSpins and
    // OnMarginSpin assume. The initial numbers last only until SetResource loads an item.
    const wxString labels[] = {_("Top"), _("Left"), _("Right"), _("Bottom")};
    const int initial[] = {20, 5, 5, 5};
    for (size_t i = 0; i < 4; ++i) {
        marginRow->Add(new wxStaticText(page, wxID_ANY, labels[i]), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        m_marginSpins[i] = new wxSpinCtrl(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                          wxSP_ARROW_KEYS, 0, 200, initial[i]);
        marginRow->Add(m_marginSpins[i], 0, wxALL, 5);
    }
    sizer->Add(marginRow, 0, wxEXPAND);
    page->SetSizer(sizer);
    book->AddPage(page, _("Text Margin"));
}

// Ids 1 to 1999 are presets; 2000 is the first library id that can be edited.
bool CKXImageResourcePropDlg::IsPreset() const
{
    return m_item && m_item->GetId() >= 1 && m_item->GetId() < 2000;
}

bool CKXImageResourcePropDlg::FitMode() const
{
    return m_mode->GetSelection() == 1;
}

// Loads an item into both pages. The picture comes first, because the scale and the fitted margins
// depend on it. Without an item the whole notebook is disabled; without a picture the bitmaps are
// cleared and the margins become zero.
void CKXImageResourcePropDlg::SetResource(CKXResourceItemInfo* item)
{
    m_item = item;
    if (!item) {
        m_book->Disable();
        return;
    }
    wxImage picture;
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    const int id = item->GetId();
    if (IsLibraryId(id)) {
        if (CKXResourcesTableMan* table = KXTemplateManager::Get()->GetResourcesTable())
            picture = table->LoadItemImage(item);
    } else if (project && project->GetResourcesTable()) {
        picture = project->GetResourcesTable()->LoadItemImage(item);
    }
    // Back to 1 before fitting, since FitToPreview sets a new scale only if the fit succeeds and
    // would otherwise keep that of the previous picture.
    m_scaleX = m_scaleY = 1.0;
    if (picture.IsOk()) {
        m_sizeLabel->SetLabel(wxString::Format(_("Image size: %d x %d"), picture.GetWidth(), picture.GetHeight()));
        m_preview->SetVirtualSize(picture.GetWidth(), picture.GetHeight());
        m_actual = wxBitmap(picture);
        item->GetMargin(m_margins.top, m_margins.left, m_margins.right, m_margins.bottom);
        FitToPreview();
    } else {
        m_sizeLabel->SetLabel(_("Image size: 0 x 0"));
        m_actual = m_fitted = wxBitmap();
        m_margins = m_fittedMargins = KXTextMargins();
    }
    m_name->SetValue(item->MakeDefaultName());
    const int subtype = item->GetSubType();
    // One set bit of a mask is enough to tick its box.
    m_uses[0]->SetValue(subtype & kSlideBackgroundBit);
    m_uses[1]->SetValue(subtype & kObjectBackgroundBits);
    m_uses[2]->SetValue(subtype & kCursorBits);

    // The groups in use in the item's table.
    int highest = 0;
    CKXResourcesTableMan* table = IsLibraryId(id) ? KXTemplateManager::Get()->GetResourcesTable()
                                                  : (project ? project->GetResourcesTable() : nullptr);
    if (table)
        for (const auto& entry : table->GetItems())
            highest = std::max(highest, entry.second->GetGroupId());
    // Entry 0 is "None" and entry n is group n, so a group number doubles as its list index.
    // Numbers up to the highest group are listed even if no item uses them: groups 1 and 4 give
    // the entries 1, 2, 3 and 4.
    m_group->Clear();
    m_group->Append(_("None"));
    for (int group = 1; group <= highest; ++group)
        m_group->Append(wxString::Format("%d", group));
    const int group = item->GetGroupId();
    // A group outside the list has no entry to select; its number then appears only as the text
    // set below.
    if (group >= 0 && group < int(m_group->GetCount()))
        m_group->SetSelection(group);
    m_group->SetValue(group == 0 ? _("None") : wxString::Format("%d", group));

    m_corner->SetSelection(kxHotspotCornerIndex(item->HasHotspot()));
    int x = 0, y = 0;
    item->GetHotspot(x, y);
    m_hotspot[0]->SetValue(x);
    m_hotspot[1]->SetValue(y);
    UpdateMarginSpins();
}

void CKXImageResourcePropDlg::UpdateMarginSpins()
{
    m_marginSpins[0]->SetValue(m_margins.top);
    m_marginSpins[1]->SetValue(m_margins.left);
    m_marginSpins[2]->SetValue(m_margins.right);
    m_marginSpins[3]->SetValue(m_margins.bottom);
}

// Scales from the actual picture each time, not from the last fitted copy, so repeated resizing
// does not add up losses. The scale is measured on the result: a picture 400 wide that comes out
// 200 wide gives m_scaleX 0.5.
void CKXImageResourcePropDlg::FitToPreview()
{
    if (!m_actual.IsOk())
        return;
    const wxImage picture = m_actual.ConvertToImage();
    wxImage fitted = picture.Copy();
    const wxSize client = m_preview->GetClientSize();
    // Before the page is laid out the client area can be empty; the lower limit of 1 keeps the
    // target size positive.
    if (kxFitImageSize(fitted, std::max(client.x, 1), std::max(client.y, 1), 2) > 0) {
        m_fitted = wxBitmap(fitted);
        m_scaleX = double(fitted.GetWidth()) / picture.GetWidth();
        m_scaleY = double(fitted.GetHeight()) / picture.GetHeight();
    }
    RecomputeFitted();
}

// Takes m_margins as the source and overwrites m_fittedMargins. Call it whenever the margins in
// picture pixels or the scale have changed.
void CKXImageResourcePropDlg::RecomputeFitted()
{
    m_fittedMargins = kxScaleMargins(m_margins, m_scaleX, m_scaleY);
}

// Identifies the margin by the position of the sending control in m_marginSpins. The spin controls
// work in picture pixels in both preview modes, so the clamping uses the actual size.
void CKXImageResourcePropDlg::OnMarginSpin(wxSpinEvent& event)
{
    const auto it = std::ranges::find(m_marginSpins, event.GetEventObject());
    if (it == m_marginSpins.end())
        return;
    const size_t index = size_t(it - m_marginSpins.begin());
    int value = (*it)->GetValue();
    // Without a picture there is no extent to clamp against, and the margin goes back to 0.
    if (!m_actual.IsOk()) {
        value = 0;
    } else if (index == 1 || index == 2) {
        value = kxClampMargin(value, index == 1 ? m_margins.right : m_margins.left, m_actual.GetWidth());
    } else {
        value = kxClampMargin(value, index == 0 ? m_margins.bottom : m_margins.top, m_actual.GetHeight());
    }
    // Same order as m_marginSpins; the index found above selects the field.
    int* fields[] = {&m_margins.top, &m_margins.left, &m_margins.right, &m_margins.bottom};
    *fields[index] = value;
    RecomputeFitted();
    // Setting the value sends no event, so the spin handlers need no disconnecting here.
    (*it)->SetValue(value);
    m_preview->Refresh();
}

// Centres the shown bitmap in the virtual area, in unscrolled coordinates. A bitmap of 180 x 90 in
// an area of 200 x 150 lies at (10, 30). Painting, hit testing and dragging all build on this
// rectangle; it is empty without a bitmap.
wxRect CKXImageResourcePropDlg::BitmapRect() const
{
    const wxBitmap& bitmap = FitMode() ? m_fitted : m_actual;
    if (!bitmap.IsOk())
        return wxRect();
    int vw = 0, vh = 0;
    m_preview->GetVirtualSize(&vw, &vh);
    return wxRect((vw - bitmap.GetWidth()) / 2, (vh - bitmap.GetHeight()) / 2, bitmap.GetWidth(), bitmap.GetHeight());
}

// The bitmap rectangle reduced by the margins of the current mode. For a bitmap of 180 x 90 at
// (10, 30) with margins of 20 at the top and 5 elsewhere this is (15, 50) with a size of 170 x 65.
wxRect CKXImageResourcePropDlg::TextRect() const
{
    const KXTextMargins& m = FitMode() ? m_fittedMargins : m_margins;
    const wxRect bitmap = BitmapRect();
    return wxRect(bitmap.x + m.left, bitmap.y + m.top, bitmap.width - m.right - m.left,
                  bitmap.height - m.bottom - m.top);
}

// Each handle is an 8 x 8 square centred on its point. If squares overlap on a small text area the
// lowest index wins, so corners come before side middles. The result 8 means no handle.
int CKXImageResourcePropDlg::HitTestHandle(const wxPoint& point) const
{
    const std::array<wxPoint, 8> points = HandlePoints(TextRect());
    for (int i = 0; i < 8; ++i)
        if (wxRect(points[i] - wxPoint(kHandleSize / 2, kHandleSize / 2), wxSize(kHandleSize, kHandleSize))
                .Contains(point))
            return i;
    return 8;
}

void CKXImageResourcePropDlg::OnPreviewPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_preview);
    // Shifts the origin by the scroll position, so the drawing below can use the same unscrolled
    // coordinates as BitmapRect.
    m_preview->DoPrepareDC(dc);
    int vw = 0, vh = 0;
    m_preview->GetVirtualSize(&vw, &vh);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_checkerboard));
    // Drawn even without a bitmap, because nothing else paints the background. It reaches 8 pixels
    // past each side of the virtual area.
    dc.DrawRectangle(-8, -8, vw + 16, vh + 16);
    const wxBitmap& bitmap = FitMode() ? m_fitted : m_actual;
    if (!bitmap.IsOk())
        return;
    dc.DrawBitmap(bitmap, BitmapRect().GetTopLeft(), true);
    const wxPen pen(wxColour(127, 127, 127), 1, wxPENSTYLE_DOT);
    dc.SetPen(pen);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxRect text = TextRect();
    dc.DrawRectangle(text);
    // Presets show the outline of the text area but no handles, matching the mouse handlers, which
    // ignore them.
    if (IsPreset())
        return;
    dc.SetBrush(wxBrush(wxColour(232, 232, 232)));
    const std::array<wxPoint, 8> handles = HandlePoints(text);
    for (const wxPoint& p : handles)
        dc.DrawRectangle(p.x - kHandleSize / 2, p.y - kHandleSize / 2, kHandleSize, kHandleSize);
}

void CKXImageResourcePropDlg::OnPreviewLeftDown(wxMouseEvent& event)
{
    if (IsPreset())
        return;
    // The capture is taken before the hit test, so also for a click beside the handles;
    // OnPreviewLeftUp releases it in either case. The check avoids capturing twice.
    if (!m_preview->HasCapture())
        m_preview->CaptureMouse();
    if (m_dragging)
        return;
    const wxPoint point = m_preview->CalcUnscrolledPosition(event.GetPosition());
    const int handle = HitTestHandle(point);
    if (handle == 8)
        return;
    m_dragHandle = handle;
    m_dragStart = point;
    // The snapshot is in pixels of the picture as shown, the same unit as the mouse movement that
    // OnPreviewMotion adds to it.
    m_dragMargins = FitMode() ? m_fittedMargins : m_margins;
    m_dragging = true;
}

void CKXImageResourcePropDlg::OnPreviewMotion(wxMouseEvent& event)
{
    if (IsPreset())
        return;
    const wxPoint point = m_preview->CalcUnscrolledPosition(event.GetPosition());
    if (!m_dragging) {
        // Indexed by handle, in the order of HandlePoints; the ninth entry is the arrow for the
        // result 8, no handle.
        static const wxStockCursor cursors[] = {wxCURSOR_SIZENWSE, wxCURSOR_SIZENESW, wxCURSOR_SIZENESW,
                                                wxCURSOR_SIZENWSE, wxCURSOR_SIZENS,   wxCURSOR_SIZEWE,
                                                wxCURSOR_SIZENS,   wxCURSOR_SIZEWE,   wxCURSOR_ARROW};
        m_preview->SetCursor(wxCursor(cursors[HitTestHandle(point)]));
        return;
    }
    const int dx = point.x - m_dragStart.x, dy = point.y - m_dragStart.y;
    const int handle = m_dragHandle;
    // Starts from the snapshot at each movement, with the distance from the start of the drag, so
    // rounding and clamping do not accumulate and the handle returns when the mouse does.
    KXTextMargins m = m_dragMargins;
    if (handle == 0 || handle == 1 || handle == 4)
        m.top = m_dragMargins.top + dy;
    if (handle == 0 || handle == 2 || handle == 5)
        m.left = m_dragMargins.left + dx;
    // Right and bottom margins are measured inwards from the far edge, so their sign is reversed:
    // moving the right handle 10 pixels to the right makes the margin 10 smaller.
    if (handle == 1 || handle == 3 || handle == 7)
        m.right = m_dragMargins.right - dx;
    if (handle == 2 || handle == 3 || handle == 6)
        m.bottom = m_dragMargins.bottom - dy;
    const wxSize extent = BitmapRect().GetSize();
    // A handle moves at most one margin of an opposite pair, so the other one passes its own
    // clamping unchanged. With an extent of 100, a right margin of 5 and a left one dragged to
    // 120, left becomes 95 and right stays 5.
    m.left = kxClampMargin(m.left, m.right, extent.x);
    m.right = kxClampMargin(m.right, m.left, extent.x);
    m.top = kxClampMargin(m.top, m.bottom, extent.y);
    m.bottom = kxClampMargin(m.bottom, m.top, extent.y);
    if (FitMode()) {
        m_fittedMargins = m;
        // Converts back to picture pixels, the unit that is saved and shown in the spin controls:
        // 10 at a scale of 0.5 becomes 20. The fitted margins keep the dragged values and are not
        // recomputed here.
        m_margins = {int(m.top / m_scaleY), int(m.left / m_scaleX), int(m.right / m_scaleX), int(m.bottom / m_scaleY)};
    } else {
        m_margins = m;
        RecomputeFitted();
    }
    UpdateMarginSpins();
    m_preview->Refresh();
}

void CKXImageResourcePropDlg::OnPreviewLeftUp(wxMouseEvent&)
{
    // Releasing does not depend on m_dragging, because a click that hit no handle has captured the
    // mouse too.
    if (m_preview->HasCapture())
        m_preview->ReleaseMouse();
    if (m_dragging) {
        m_dragging = false;
        m_preview->Refresh();
    }
}

// When nothing could be saved the dialog stays open and the failure is logged.
void CKXImageResourcePropDlg::OnButtonOK(wxCommandEvent&)
{
    if (SaveChanges()) {
        EndModal(wxID_OK);
        return;
    }
    wxLogError("kximageresourcedlg: CKXImageResourcePropDlg::OnButtonOK: %s", "Could not save changes to resource item");
}

// Returns false only without an item. A preset counts as saved although nothing is written.
bool CKXImageResourcePropDlg::SaveChanges()
{
    if (!m_item)
        return false;
    if (IsPreset())
        return true;
    const int subtype = (m_uses[0]->GetValue() ? kSlideBackgroundBit : 0) |
                        (m_uses[1]->GetValue() ? kObjectBackgroundBits : 0) | (m_uses[2]->GetValue() ? kCursorBits : 0);
    const int group = ParseGroup(m_group->GetValue());
    const int corner = m_corner->GetSelection();
    // Without a selected corner the item keeps its present hotspot mode.
    const int hotspotMode = corner == wxNOT_FOUND ? m_item->HasHotspot() : kxHOTSPOT_CORNERS[size_t(corner)];
    const int x = m_hotspot[0]->GetValue(), y = m_hotspot[1]->GetValue();
    const wxString name = m_name->GetValue();
    const KXTextMargins& m = m_margins;
    if (IsLibraryId(m_item->GetId())) {
        m_item->SetName(name);
        m_item->SetGroupId(group);
        m_item->SetSubType(subtype);
        m_item->SetHasHotspot(hotspotMode);
        m_item->SetMargin(m.top, m.left, m.right, m.bottom);
        m_item->SetHotspot(x, y);
        // The item gets a new UUID with its new values, before the table is updated; the notice
        // goes out last, when the item and the table have been brought up to date.
        m_item->SetUuid(kxNewUuid());
        if (CKXResourcesTableMan* table = KXTemplateManager::Get()->GetResourcesTable())
            table->UpdateItem(m_item);
        kxSendLibraryNotice(kxLIBRARY_RESOURCE_CHANGED, {m_item});
        return true;
    }
    if (!m_document)
        return true;
    // The item itself is not touched here: the changes travel as actions of a single command,
    // handed to the document in one call.
    auto command = std::make_unique<KXCommand>(m_document, true, wxString(), nullptr);
    command->AddAction(ResourceAction(kxRESOURCE_CMD_NAME, m_item, {}, &name));
    command->AddAction(ResourceAction(kxRESOURCE_CMD_GROUP, m_item, {group}));
    command->AddAction(ResourceAction(kxRESOURCE_CMD_USAGE, m_item, {subtype}));
    // The command takes left, top, right, bottom, unlike SetMargin above, which starts with top.
    command->AddAction(ResourceAction(kxRESOURCE_CMD_MARGIN, m_item, {m.left, m.top, m.right, m.bottom}));
    command->AddAction(ResourceAction(kxRESOURCE_CMD_HOTSPOT_MODE, m_item, {hotspotMode}));
    command->AddAction(ResourceAction(kxRESOURCE_CMD_HOTSPOT, m_item, {x, y}));
    m_document->SubmitCommand(std::move(command));
    return true;
}
