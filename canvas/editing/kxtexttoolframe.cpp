/*
 * Builds a small frame for text formatting from two fixed-size toolbars, one above the other. The
 * upper one holds the font boxes and colour tools, the lower one the style, alignment and indent
 * buttons. Each bar has its own art class, and the two draw complementary borders, so that
 * together they look like one outlined panel. The constructor only creates the controls and binds
 * no handlers to them.
 */
#include "canvas/editing/kxtexttoolframe.h"

#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/settings.h>

#include "canvas/editing/kxbuiltinpictures.h"
#include "canvas/editing/kxrichtextui.h"
#include "canvas/editing/kxstylepages.h"
#include "widgets/kxfontcombobox.h"

namespace {

constexpr int kToolFrameWidth = 270;
// Also the vertical position of the lower bar, so the two rows meet without a gap.
constexpr int kToolRowHeight = 25;

void ToolFrameFill(wxDC& dc, const wxRect& rect)
{
    // Both ends of the gradient are the same colour, so this is a flat fill without an outline.
    // The pen set next is left in the dc for the border lines the callers draw.
    dc.GradientFillLinear(rect, wxColour(245, 245, 245), wxColour(245, 245, 245), wxSOUTH);
    dc.SetPen(wxPen(wxColour(134, 134, 134), 1));
}

void ToolFrameAddTool(wxAuiToolBar* bar, int id, const char* label, const wxBitmap& bitmap, wxItemKind kind)
{
    // The labels are only marked for translation where the tools are added; the lookup is here,
    // and the result serves as label and both help texts.
    const wxString text = wxGetTranslation(label);
    bar->AddTool(id, text, bitmap, wxNullBitmap, kind, text, text, nullptr);
}

void ToolFrameAddTool(wxAuiToolBar* bar, int id, const char* label, const char* icon, wxItemKind kind)
{
    ToolFrameAddTool(bar, id, label, kxRichTextIcon(icon), kind);
}

// The lower row's pictures are the program's own, whatever the icons folder holds.
void ToolFrameAddBuiltInTool(wxAuiToolBar* bar, int id, const char* label, const char* picture, wxItemKind kind)
{
    ToolFrameAddTool(bar, id, label, kxGetBuiltInBitmap(picture), kind);
}

} // namespace

void CKXAuiToolBarArt_1::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    ToolFrameFill(dc, rect);
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    // Draws the left, top and right edges and leaves the bottom open towards the lower bar.
    // DrawLine omits its end point: with a 270 by 25 rectangle at (0, 0), the top line covers x 1
    // to 268 and the side lines start at y 1, so both top corners stay unpainted and look rounded.
    dc.DrawLine(rect.x, bottom + 1, rect.x, rect.y);
    dc.DrawLine(rect.x + 1, rect.y, right, rect.y);
    dc.DrawLine(right, rect.y + 1, right, bottom + 1);
}

void CKXAuiToolBarArt_2::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    ToolFrameFill(dc, rect);
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    // The mirror image: left, bottom and right edges, open at the top, with the two bottom corners
    // left out in the same way.
    dc.DrawLine(rect.x, bottom - 1, rect.x, rect.y - 1);
    dc.DrawLine(rect.x + 1, bottom, right, bottom);
    dc.DrawLine(right, rect.y - 1, right, bottom);
}

CKXTextEditToolFrame::CKXTextEditToolFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    const wxSize row(kToolFrameWidth, kToolRowHeight);
    m_upper = new wxAuiToolBar(this, wxID_ANY, wxPoint(0, 0), row, wxAUI_TB_HORZ_LAYOUT);
    m_face = new CKXFontComboBox(m_upper, kxID_FONT_FACE_BOX, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                 nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "Font");
    m_face->SetFont(wxFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize(), wxFONTFAMILY_DEFAULT,
                           wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxString()));
    // Equal minimum and maximum widths keep the toolbar's layout from stretching or shrinking the
    // box.
    m_face->SetMinSize(wxSize(107, -1));
    m_face->SetMaxSize(wxSize(107, -1));
    m_face->SetToolTip(_("Change the font face"));
    m_upper->AddControl(m_face, wxString());
    m_upper->AddSpacer(5);
    m_size = new wxComboBox(m_upper, kxID_FONT_SIZE_BOX, _("12"), wxDefaultPosition, wxSize(42, -1),
                            kxFontSizeBoxItems(), wxVSCROLL | wxTE_PROCESS_ENTER);
    m_size->SetToolTip(_("Change the font size (pixel unit)"));
    m_upper->AddControl(m_size, wxString());
    ToolFrameAddTool(m_upper, 18238, wxTRANSLATE("Text Color"), "text_color", wxITEM_NORMAL);
    ToolFrameAddTool(m_upper, 18239, wxTRANSLATE("Highlight Color"), "highlight_color", wxITEM_NORMAL);
    ToolFrameAddTool(m_upper, kxID_FLOATING_TEXT_TOOLBAR, wxTRANSLATE("Floating Text Format Toolbar"),
                     "quick_toolbar", wxITEM_CHECK);
    m_upper->SetToolDropDown(18238, true);
    m_upper->SetToolDropDown(18239, true);
    m_upper->SetArtProvider(new CKXAuiToolBarArt_1);
    // Must follow the last tool and the art provider, since it computes the layout from them. It
    // can also resize the bar, so the fixed row size is set again afterwards.
    m_upper->Realize();
    m_upper->SetSize(row);

    m_lower = new wxAuiToolBar(this, wxID_ANY, wxPoint(0, kToolRowHeight), row, wxAUI_TB_HORZ_LAYOUT);
    ToolFrameAddBuiltInTool(m_lower, 18221, wxTRANSLATE("Bold"), "text_bold", wxITEM_CHECK);
    ToolFrameAddBuiltInTool(m_lower, 18222, wxTRANSLATE("Italic"), "text_italic", wxITEM_CHECK);
    ToolFrameAddBuiltInTool(m_lower, 18223, wxTRANSLATE("Underline"), "text_underline", wxITEM_CHECK);
    ToolFrameAddBuiltInTool(m_lower, 18224, wxTRANSLATE("Strikethrough"), "text_strikethrough", wxITEM_CHECK);
    m_lower->AddSeparator();
    ToolFrameAddBuiltInTool(m_lower, 18225, wxTRANSLATE("Align Left"), "text_align_left", wxITEM_CHECK);
    ToolFrameAddBuiltInTool(m_lower, 18227, wxTRANSLATE("Align Center"), "text_align_center", wxITEM_CHECK);
    ToolFrameAddBuiltInTool(m_lower, 18226, wxTRANSLATE("Align Right"), "text_align_right", wxITEM_CHECK);
    ToolFrameAddBuiltInTool(m_lower, 18228, wxTRANSLATE("Justify"), "text_justify", wxITEM_CHECK);
    m_lower->AddSeparator();
    ToolFrameAddBuiltInTool(m_lower, 18234, wxTRANSLATE("Decrease Indent"), "text_indent_less", wxITEM_NORMAL);
    ToolFrameAddBuiltInTool(m_lower, 18235, wxTRANSLATE("Increase Indent"), "text_indent_more", wxITEM_NORMAL);
    // A separate object from the upper bar's, because each toolbar deletes its own art provider.
    m_lower->SetArtProvider(new CKXAuiToolBarArt_2);
    m_lower->Realize();
    m_lower->SetSize(row);
}
