/*
 * Puts up a notice window that stays readable while its caller keeps the GUI thread busy: the
 * frame is laid out from its first message, then shown and painted at once. Later messages go
 * straight to the same static text.
 */
#include "widgets/kxbusyinfo.h"

#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/utils.h>

KXInfoFrame::KXInfoFrame(wxWindow* parent, const wxString& message)
    : wxFrame(parent, wxID_ANY, "Busy", wxDefaultPosition, wxDefaultSize,
              wxSIMPLE_BORDER | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP)
{
    SetBackgroundColour(*wxCYAN);
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    m_text = new wxStaticText(panel, wxID_ANY, message);
    m_text->SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_DEFAULT)));
    panel->SetCursor(*wxHOURGLASS_CURSOR);
    m_text->SetCursor(*wxHOURGLASS_CURSOR);

    // Measured with the text's own font: the control's cached best size may predate it.
    const wxSize best = m_text->GetTextExtent(message);
    // A text 200 by 18 gives the smallest client area, 400 by 80; one 500 wide gives a width of
    // 560.
    SetClientSize(std::max(best.GetWidth(), 340) + 60, std::max(best.GetHeight(), 40) + 40);
    const wxSize client = GetClientSize();
    panel->SetSize(5, 5, client.GetWidth() - 10, client.GetHeight() - 10);
    m_text->SetSize(best);
    m_text->CentreOnParent(wxVERTICAL);
    Centre(wxBOTH);
}

void KXInfoFrame::SetMessage(const wxString& text)
{
    m_text->SetLabel(text);
}

KXBusyInfo::KXBusyInfo(const wxString& message, wxWindow* parent)
    : m_frame(new KXInfoFrame(parent, message))
{
    m_frame->Show(true);
    m_frame->Refresh();
    // Update paints what Refresh marked right away; left to the event loop, the paint would wait
    // until the blocking work is over.
    m_frame->Update();
}

KXBusyInfo::~KXBusyInfo()
{
    m_frame->Hide();
    m_frame->Close();
}

void KXBusyInfo::SetMessage(const wxString& text)
{
    m_frame->SetMessage(text);
}
