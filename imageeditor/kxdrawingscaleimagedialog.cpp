/*
 * Lets the user choose a new pixel size and a resize filter for a picture. The base constructor
 * builds the controls and binds their events to virtual handlers, which the derived class
 * overrides to keep the two size fields in the source's proportions. The caller passes the source
 * size to SetImageSize before showing the dialog, and reads GetImageSize and GetFilter once it has
 * closed. Handlers write the fields through SetField, whose m_updating flag keeps a written field
 * from recalculating the other. Construction loads the lock and the interpolation from the
 * settings table, and destruction stores them.
 */
#include "imageeditor/kxdrawingscaleimagedialog.h"

#include <algorithm>
#include <array>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"

namespace {

constexpr const char kLockRatioKey[] = "ui.drawing.scaleimage.lock_ratio";
// Holds the position in the list, not the filter number: "Bilinear" is stored as 1 although its
// filter is 2.
constexpr const char kInterpolationKey[] = "ui.drawing.scaleimage.interpolation";
constexpr int kFieldMax = 3000;
// Must stay equal to the filter of the "Bilinear" row below; GetFilter falls back to it.
constexpr int kBilinear = 2;

// The list's entries and the resize filter each selects.
struct Interpolation
{
    const char* label;
    int filter;
};
// The row order is also the meaning of the saved setting, so moving or inserting a row changes
// what an already stored position selects. The labels are only marked for translation here and are
// looked up when the list is filled.
constexpr std::array<Interpolation, 6> kInterpolations{{
    {wxTRANSLATE("Box"), 0},
    {wxTRANSLATE("Bilinear"), 2},
    {wxTRANSLATE("Bicubic"), 1},
    {wxTRANSLATE("4th order b-spline"), 3},
    {wxTRANSLATE("Catmull-Rom spline"), 4},
    {wxTRANSLATE("Lanczos3"), 5},
}};

// Null when there is no configuration; callers then use their defaults or save nothing.
CKXConfigsTableMan* Settings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

} // namespace

CKXDrawingScaleImageDialogUI::CKXDrawingScaleImageDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                                           const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* sizeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Image Size"));
    auto* fields = new wxFlexGridSizer(2, 2, 5, 5);
    m_widthLabel = new wxStaticText(sizeBox->GetStaticBox(), wxID_ANY, _("Width"));
    m_width = new wxSpinCtrl(sizeBox->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS, 1, kFieldMax, 1, "width");
    m_width->SetMinSize(wxSize(std::max(70, m_width->GetBestSize().x), -1));
    m_heightLabel = new wxStaticText(sizeBox->GetStaticBox(), wxID_ANY, _("Height"));
    m_height = new wxSpinCtrl(sizeBox->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, 1, kFieldMax, 1, "height");
    m_height->SetMinSize(wxSize(std::max(70, m_height->GetBestSize().x), -1));
    fields->Add(m_widthLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_width, 0, wxEXPAND);
    fields->Add(m_heightLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_height, 0, wxEXPAND);
    sizeBox->Add(fields, 0, wxALL, 5);
    auto* ratio = new wxBoxSizer(wxVERTICAL);
    m_lockRatio = new wxCheckBox(sizeBox->GetStaticBox(), wxID_ANY, _("Lock ratio"), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "lockratio");
    m_reset = new wxButton(sizeBox->GetStaticBox(), wxID_ANY, _("Reset"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "reset");
    m_reset->SetToolTip(_("Reset to original size"));
    ratio->AddStretchSpacer();
    ratio->Add(m_lockRatio, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    ratio->Add(m_reset, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    ratio->AddStretchSpacer();
    sizeBox->Add(ratio, 1, wxEXPAND | wxALL, 5);
    top->Add(sizeBox, 0, wxEXPAND | wxALL, 5);

    auto* quality = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Quality"));
    m_interpolationLabel = new wxStaticText(quality->GetStaticBox(), wxID_ANY, _("Interpolation"));
    wxArrayString entries;
    for (const Interpolation& entry : kInterpolations)
        entries.Add(wxGetTranslation(entry.label));
    m_interpolation = new wxChoice(quality->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, entries, 0,
                                   wxDefaultValidator, "interpolation");
    m_interpolation->SetSelection(0);
    quality->Add(m_interpolationLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    quality->AddSpacer(10);
    quality->Add(m_interpolation, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(quality, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK);
    m_cancel = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(m_ok);
    buttons->AddButton(m_cancel);
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(top);
    Layout();

    // wxEVT_TEXT covers typing and wxEVT_SPINCTRL the arrows, so the other field follows both. The
    // bound members are virtual, so the events reach the overrides once the derived object is
    // constructed.
    for (const wxEventType type : {wxEventType(wxEVT_SPINCTRL), wxEventType(wxEVT_TEXT)}) {
        m_width->Bind(wxEventTypeTag<wxCommandEvent>(type), &CKXDrawingScaleImageDialogUI::OnWidthChanged, this);
        m_height->Bind(wxEventTypeTag<wxCommandEvent>(type), &CKXDrawingScaleImageDialogUI::OnHeightChanged, this);
    }
    m_reset->Bind(wxEVT_BUTTON, &CKXDrawingScaleImageDialogUI::OnReset, this);
}

CKXDrawingScaleImageDialog::CKXDrawingScaleImageDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                                       const wxPoint& position, const wxSize& size, long style)
    : CKXDrawingScaleImageDialogUI(parent, id, title, position, size, style)
{
    // Fit replaces the size passed to the constructor with what the controls need; centring comes
    // last because it depends on that final size.
    GetSizer()->Fit(this);
    CKXConfigsTableMan* settings = Settings();
    m_lockRatio->SetValue(settings ? settings->GetBool(kLockRatioKey, true) : true);
    const int stored = settings ? settings->GetInt(kInterpolationKey, 0) : 0;
    // A stored position outside the list, such as 6 or -1, is ignored and the first entry set by
    // the base constructor stays selected.
    if (stored >= 0 && stored < static_cast<int>(kInterpolations.size()))
        m_interpolation->SetSelection(stored);
    CentreOnParent();
}

// The child controls can still be read here, since wxDialog destroys them later, in its own
// destructor.
CKXDrawingScaleImageDialog::~CKXDrawingScaleImageDialog()
{
    if (CKXConfigsTableMan* settings = Settings()) {
        settings->SetBool(kLockRatioKey, m_lockRatio->GetValue());
        settings->SetLong(kInterpolationKey, m_interpolation->GetSelection());
    }
}

// The ranges are set before the values because a spin control holds a value to its current range:
// a 4000 x 1000 source raises both limits to 4000 first, while 800 x 600 leaves them at 3000.
// m_updating is held throughout, so setting the width does not recalculate the height.
void CKXDrawingScaleImageDialog::SetImageSize(const wxSize& size)
{
    m_source = size;
    const int limit = std::max({kFieldMax, size.x, size.y});
    m_updating = true;
    m_width->SetRange(1, limit);
    m_height->SetRange(1, limit);
    m_width->SetValue(size.x);
    m_height->SetValue(size.y);
    m_updating = false;
}

wxSize CKXDrawingScaleImageDialog::GetImageSize() const
{
    return {m_width->GetValue(), m_height->GetValue()};
}

// Translates the list position into the filter number: position 1 gives 2, position 2 gives 1.
int CKXDrawingScaleImageDialog::GetFilter() const
{
    const int selection = m_interpolation->GetSelection();
    if (selection < 0 || selection >= static_cast<int>(kInterpolations.size()))
        return kBilinear;
    return kInterpolations[static_cast<size_t>(selection)].filter;
}

// Holds the value to the field's range: with a 3000 x 10 source, width 100 gives height 0, which
// becomes 1. The flag is cleared at the end, not restored, so a call from inside another guarded
// block would end that block's protection.
void CKXDrawingScaleImageDialog::SetField(wxSpinCtrl* field, long long value)
{
    m_updating = true;
    field->SetValue(static_cast<int>(std::clamp<long long>(value, field->GetMin(), field->GetMax())));
    m_updating = false;
}

// The ratio is always the source's, never the other field's truncated value.
void CKXDrawingScaleImageDialog::OnWidthChanged(wxCommandEvent&)
{
    // m_source is 0 x 0 until SetImageSize runs, so this test also prevents a division by zero.
    if (m_updating || !m_lockRatio->GetValue() || m_source.x <= 0)
        return;
    // The product is taken in long long because two large sides can exceed int. Division
    // truncates: for an 800 x 600 source, width 333 gives 333 * 600 / 800 = 249.
    SetField(m_height, static_cast<long long>(m_width->GetValue()) * m_source.y / m_source.x);
}

void CKXDrawingScaleImageDialog::OnHeightChanged(wxCommandEvent&)
{
    if (m_updating || !m_lockRatio->GetValue() || m_source.y <= 0)
        return;
    SetField(m_width, static_cast<long long>(m_height->GetValue()) * m_source.x / m_source.y);
}

// Both fields are written under the guard, so the original size returns exactly, whether the ratio
// is locked or not.
void CKXDrawingScaleImageDialog::OnReset(wxCommandEvent&)
{
    SetField(m_width, m_source.x);
    SetField(m_height, m_source.y);
}
