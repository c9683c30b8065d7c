/*
 * Paints a status bar's gradient, keeps its progress gauge fitted to the third field, and swaps
 * the field texts while an operation runs. ShowProgress moves the state and saves or restores the
 * texts; UpdateProgress changes only the gauge and the first field, whatever the state. Each size
 * event places the gauge again from the field's new rectangle.
 */
#include "widgets/kxstatusbar.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/gauge.h>

#include "common/kxsystem.h"

CKXStatusBar::CKXStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : KXThemeCachedWindow(parent, id, style, name)
{
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    m_gauge->Hide();
    SetFieldsCount(3, m_widths);
    m_newerSystem = CKXSystem().IsVistaOrLater();
    Bind(wxEVT_PAINT, &CKXStatusBar::OnPaint, this);
    Bind(wxEVT_SIZE, &CKXStatusBar::OnSize, this);
}

CKXStatusBar::~CKXStatusBar()
{
    Unbind(wxEVT_PAINT, &CKXStatusBar::OnPaint, this);
    Unbind(wxEVT_SIZE, &CKXStatusBar::OnSize, this);
}

void CKXStatusBar::ShowProgress(bool show, const wxString& text)
{
    if (show) {
        // A second show must not reach the saving below: it would record the operation's own text
        // and the blanked third field as the texts to restore.
        if (m_progressState == kProgressShown) {
            SetStatusText(text, 0);
            return;
        }
        m_progressState = kProgressShown;
        m_gauge->SetValue(0);
        m_savedThirdText = GetStatusText(2);
        SetStatusText(wxString(), 2);
        m_savedFirstText = GetStatusText(0);
        SetStatusText(text, 0);
        m_gauge->Show();
        Update();
        return;
    }
    if (m_progressState == kProgressHidden)
        return;
    // Hiding before the first show skips this: the saved texts are still empty and would wipe both
    // fields.
    if (m_progressState == kProgressShown) {
        SetStatusText(m_savedThirdText, 2);
        SetStatusText(m_savedFirstText, 0);
    }
    m_progressState = kProgressHidden;
    m_gauge->Hide();
    Update();
}

void CKXStatusBar::UpdateProgress(int value, const wxString& text)
{
    if (!text.empty())
        SetStatusText(text, 0);
    m_gauge->SetValue(std::clamp(value, 0, 100));
}

void CKXStatusBar::OnSize(wxSizeEvent&)
{
    // Not passed on: the fields are laid out here.
    SetStatusWidths(3, m_widths);
    for (int field = 0; field < 3; ++field)
        SetStatusText(GetStatusText(field), field);
    wxRect rect;
    if (!GetFieldRect(2, rect))
        return;
    // A field 200 wide leaves 194 for the gauge, or 176 on a newer system with a size grip.
    rect.x += 3;
    rect.width -= 6;
    if (m_newerSystem) {
        rect.y += 1;
        rect.height -= 2;
        if (HasFlag(wxSTB_SIZEGRIP))
            rect.width -= 18;
    }
    // A bar not laid out yet has fields of no height: the toolkit refuses a negative one.
    rect.width = std::max(rect.width, 0);
    rect.height = std::max(rect.height, 0);
    m_gauge->SetSize(rect);
}

void CKXStatusBar::OnPaint(wxPaintEvent& event)
{
    {
        wxPaintDC dc(this);
        const wxRect client = GetClientRect();
        const int half = client.height / 2;
        dc.GradientFillLinear(wxRect(client.x, client.y, client.width, half), wxColour(255, 255, 255),
                              wxColour(234, 234, 234), wxSOUTH);
        // The extra row makes up for the halving: a height of 23 gives 11 rows above and 12 here.
        dc.GradientFillLinear(wxRect(client.x, client.y + half, client.width, half + 1), wxColour(222, 222, 222),
                              wxColour(196, 196, 196), wxSOUTH);
    }
    // The bar's own painting draws the fields and texts over this background.
    event.Skip();
}
