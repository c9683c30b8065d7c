// The properties of one image resource: name, uses (slide background, object background,
// cursor), group and hot-spot corner, cursor hot spot, and the text margins, typed or dragged
// on a preview. OK writes them back: a project resource through one undoable command, a user
// library resource straight into the library file followed by a library notice. Preset library
// resources (ids 1 to 1999) open read-only. GUI thread only.
#pragma once

#include <array>

#include <wx/bitmap.h>
#include <wx/dialog.h>

class CKXResourceItemInfo;
class KXCommandDocument;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxNotebook;
class wxScrolledWindow;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

// Text margins in the item's order: top, left, right, bottom.
struct KXTextMargins
{
    int top = 0, left = 0, right = 0, bottom = 0;
    bool operator==(const KXTextMargins&) const = default;
};

// The "hotspot" values of the corner choice, by index (0 none).
inline constexpr std::array<int, 5> kxHOTSPOT_CORNERS = {0, 0x81, 0x404, 0x110, 0x820};
// The choice index a stored value shows: the first corner all of whose bits are set, tested
// bottom-right, bottom-left, top-right, top-left.
int kxHotspotCornerIndex(int value);
// A typed margin cut back so that it and the opposite one fit in extent, and raised to 0.
int kxClampMargin(int value, int opposite, int extent);
// The image margins in pixels of a picture scaled by sx, sy (truncated).
KXTextMargins kxScaleMargins(const KXTextMargins& margins, double sx, double sy);

class CKXImageResourcePropDlg : public wxDialog
{
public:
    // document: the project's document for a project resource, null for a library one.
    CKXImageResourcePropDlg(CKXResourceItemInfo* item, KXCommandDocument* document, wxWindow* parent,
                            wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxSize(460, 420),
                            long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXImageResourcePropDlg() override;

    void SetResource(CKXResourceItemInfo* item);
    // Writes the values of the controls; false only without an item.
    bool SaveChanges();

    // The controls, for the page that opens the dialog and for tests.
    wxTextCtrl* GetNameCtrl() const { return m_name; }
    wxCheckBox* GetUseCheck(int index) const { return m_uses[size_t(index)]; }
    wxComboBox* GetGroupCtrl() const { return m_group; }
    wxChoice* GetCornerCtrl() const { return m_corner; }
    wxSpinCtrl* GetHotspotSpin(int index) const { return m_hotspot[size_t(index)]; }
    // 0 top, 1 left, 2 right, 3 bottom.
    wxSpinCtrl* GetMarginSpin(int index) const { return m_marginSpins[size_t(index)]; }
    wxButton* GetOkButton() const { return m_ok; }
    const KXTextMargins& GetMargins() const { return m_margins; }
    wxScrolledWindow* GetPreview() const { return m_preview; }
    // The handle 0..7 of the current text rectangle at point (unscrolled preview
    // coordinates), 8 for none.
    int HitTestHandle(const wxPoint& point) const;

private:
    void BuildGeneralPage(wxNotebook* book);
    void BuildMarginPage(wxNotebook* book);
    bool IsPreset() const;
    bool FitMode() const;
    // The shown bitmap's rectangle in the preview's virtual area, and its text rectangle.
    wxRect BitmapRect() const;
    wxRect TextRect() const;
    void UpdateMarginSpins();
    // Scales the picture to fit the preview's client size, and the text margins with it.
    void FitToPreview();
    void RecomputeFitted();
    void OnPreviewPaint(wxPaintEvent& event);
    void OnPreviewLeftDown(wxMouseEvent& event);
    void OnPreviewLeftUp(wxMouseEvent& event);
    void OnPreviewMotion(wxMouseEvent& event);
    void OnMarginSpin(wxSpinEvent& event);
    void OnButtonOK(wxCommandEvent& event);

    CKXResourceItemInfo* m_item = nullptr;
    KXCommandDocument* m_document;
    wxBitmap m_actual;
    wxBitmap m_fitted;
    KXTextMargins m_margins;
    KXTextMargins m_fittedMargins;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    int m_dragHandle = 8;
    wxPoint m_dragStart;
    KXTextMargins m_dragMargins;
    bool m_dragging = false;
    wxBitmap m_checkerboard;

    wxNotebook* m_book = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxButton* m_reset = nullptr;
    wxStaticText* m_sizeLabel = nullptr;
    std::array<wxCheckBox*, 3> m_uses{};
    wxComboBox* m_group = nullptr;
    wxChoice* m_corner = nullptr;
    std::array<wxSpinCtrl*, 2> m_hotspot{};
    wxChoice* m_mode = nullptr;
    wxScrolledWindow* m_preview = nullptr;
    std::array<wxSpinCtrl*, 4> m_marginSpins{};
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    wxWindow* m_generalPage = nullptr;
};
