// The window of the image editor: shows the document's composed picture at a zoom, centred on
// a checkerboard in a scrolled area, turns window points into image pixels and back, feeds the
// current tool's manipulator and commits finished actions as undo steps. Keeps the drawing
// settings and stores them under "imageeditor.params".
// GUI thread only.
#pragma once

#include <memory>

#include <wx/bitmap.h>

#include "graphics/scene/scrolledwindowex.h"
#include "imageeditor/kxdrawtool.h"

class CKXDrawingDoc;
class CKXDrawingFrame;

class CKXDrawingCanvas : public wxScrolledWindowEx
{
public:
    CKXDrawingCanvas(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxVSCROLL | wxHSCROLL | wxBORDER_SUNKEN,
                     const wxString& name = wxASCII_STR(wxPanelNameStr));
    ~CKXDrawingCanvas() override;

    CKXDrawingDoc* GetDrawingDoc() const;

    // Geometry.
    wxPoint GetImageOffset(const wxSize& scaled) const;
    wxPoint CanvasToImage(const wxPoint& point) const;
    wxRect ImageToCanvas(const wxRect& rect) const;
    void RefreshImageRect(bool erase, const wxRect& rect);
    void UpdateVirtualSize();
    void RefreshImage();

    // Zoom, kept within 0.1 and 4.0.
    double GetZoom() const { return m_zoom; }
    double GetZoomForCommand(int id) const;
    void ZoomByCommand(int id);
    // point.x < 0: no anchor.
    void SetZoom(double factor, const wxPoint& point = wxPoint(-1, -1));

    // Tools.
    int GetTool() const { return m_tool; }
    void SetTool(int tool);
    void FinishTool(bool discard);
    void CommitAction();
    void Cut();
    void CopySelection();
    void Delete();
    void FlipSelection(bool horizontal);
    void RotateSelection(double degrees);
    bool CanCut() const;
    bool CanCopy() const;
    bool CanDelete() const;
    bool CanFlipSelection() const;
    bool CanRotateSelection() const;
    bool CanPaste() const;
    void Paste();
    void ImportImage();
    // Starts the image tool with a picture at the image point under window point (10, 10);
    // a picture over the editor's size limit is refused with a message.
    bool PlacePicture(const wxImage& image);
    CKXDrawManipulator* GetManipulator() const { return m_manipulator.get(); }

    // Drawing settings.
    CKXDrawSettings& GetDrawSettings() { return m_settings; }
    const CKXDrawSettings& GetDrawSettings() const { return m_settings; }
    int GetPenColour() const;
    int GetBrushColour() const;
    void SetPenColour(int value);
    void SetBrushColour(int value);
    int GetPenWidth() const { return m_settings.pen.GetWidth(); }
    int GetPenStyle() const { return m_settings.pen.GetStyle(); }
    void SetPenWidth(int width);
    void SetPenStyle(int style);
    int GetPickMode() const { return m_pickMode; }
    void SetPickMode(int mode);

    void OnDraw(wxDC& dc) override;

private:
    void LoadSettings();
    void SaveSettings() const;
    void DropTool();
    void ShowTooLarge();
    void SetStatus(const wxString& text) const;
    wxString ZoomStatus() const;

    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyEvent(wxKeyEvent& event);
    void OnPickColour(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    CKXDrawingFrame* m_frame = nullptr;
    CKXDrawSettings m_settings;
    wxBitmap m_checker;
    CKXGraphicsBitmap m_backBuffer;
    int m_tool = 0;
    std::unique_ptr<CKXDrawAction> m_action;
    std::unique_ptr<CKXDrawManipulator> m_manipulator;
    wxColour m_background{240, 240, 240, 255};
    double m_zoom = 1.0;
    int m_pickMode = 0;
    // The picking mode's cursor over the picture and beside it.
    wxCursor m_pickCursors[2];
};
