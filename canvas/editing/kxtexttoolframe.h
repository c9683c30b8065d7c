// The floating text format toolbar: a borderless tool window of two 270-pixel rows beside the
// text being edited in place. Its tools send ordinary command events, which climb to the main
// frame and on to the project view, where the in-place editor acts on them. GUI thread only.
#pragma once

#include <wx/aui/auibar.h>
#include <wx/frame.h>

class CKXFontComboBox;
class wxComboBox;

// Upper row: a grey frame open at the bottom.
class CKXAuiToolBarArt_1 : public wxAuiDefaultToolBarArt
{
public:
    wxAuiToolBarArt* Clone() override { return new CKXAuiToolBarArt_1; }
    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
};

// Lower row: a grey frame open at the top.
class CKXAuiToolBarArt_2 : public wxAuiDefaultToolBarArt
{
public:
    wxAuiToolBarArt* Clone() override { return new CKXAuiToolBarArt_2; }
    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
};

class CKXTextEditToolFrame : public wxFrame
{
public:
    CKXTextEditToolFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style);

    wxAuiToolBar* GetLowerBar() const { return m_lower; }
    wxComboBox* GetSizeBox() const { return m_size; }

private:
    wxAuiToolBar* m_upper = nullptr;
    wxAuiToolBar* m_lower = nullptr;
    CKXFontComboBox* m_face = nullptr;
    wxComboBox* m_size = nullptr;
};
