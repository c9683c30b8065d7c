// The pages of the format dialogs. Each style page edits one part of a style (fill, line,
// text, shadow) and carries the base-style section: a preview of the whole base style and the
// chooser of another one. A page is loaded with LoadStyle (base style, own part), or in the
// base-style dialog with its single-part setter, and builds a new part on request; it never
// keeps the parts it is given. Choosing a base style queues the page's base-style event to
// itself (event object the page, client data the CKXBaseStyle), so the dialog passes it on
// after the chooser has closed. Document, base style and image are borrowed. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "graphics/context/contextbase.h"

class CKXARGBColorPicker;
class CKXARGBColorEvent;
class CKXBaseStyle;
class CKXDropShadow;
class CKXFillStyle;
class CKXGradientPanel;
class CKXLineStyle;
class CKXResourceItemInfo;
class CKXTextStyle;
class KXCommandDocument;
class wxBitmapButton;
class wxButton;
class wxBitmapComboBox;
class wxComboBox;
class CKXFontComboBox;
class wxChoice;
class wxRadioButton;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxStaticBoxSizer;

wxDECLARE_EVENT(KXEVT_FILL_BASESTYLE_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(KXEVT_LINE_BASESTYLE_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(KXEVT_TEXT_BASESTYLE_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(KXEVT_SHADOW_BASESTYLE_CHANGED, wxCommandEvent);

// The choosers the pages open live above the canvas; the project window installs them. Without
// them the buttons that open them are disabled.
struct KXStylePageHooks
{
    // sourceFilter: 1 library, 2 project, 0 the chooser's own; typeFilter: the style mask bit
    // (1 ordinary). True on OK with chosen set (null for none).
    std::function<bool(wxWindow* parent, KXCommandDocument* document, CKXBaseStyle* current, int sourceFilter,
                       int typeFilter, CKXBaseStyle*& chosen)>
        chooseBaseStyle;
    // sourceFilter as above. True on OK with chosen set (null for none).
    std::function<bool(wxWindow* parent, KXCommandDocument* document, CKXResourceItemInfo* current,
                       int sourceFilter, CKXResourceItemInfo*& chosen)>
        chooseImage;
    // typeFilter: 2 audio, 16 video. True on OK with chosen set (null for none).
    std::function<bool(wxWindow* parent, KXCommandDocument* document, const wxString& title,
                       CKXResourceItemInfo* current, int typeFilter, CKXResourceItemInfo*& chosen)>
        chooseMedia;
    // A picture the fill page stored in the resource library, for the library's windows.
    std::function<void(CKXResourceItemInfo* item)> libraryImageAdded;
};

KXStylePageHooks& kxGetStylePageHooks();

// The type filter of the base-style chooser: styles for shapes (not check boxes or radios).
inline constexpr int kxSTYLE_FILTER_SHAPE = 1;

// A 16-pixel icon of the program folder; invalid when there is none.
wxBitmap kxFormatIcon(const wxString& name);

// The open-file wildcard of pictures. GTK matches patterns case-sensitively, so each
// extension is given in both cases.
wxString kxImageFileWildcard();

// The icon of a colour tool with its bottom four rows painted in colour; the alpha is kept.
// An icon that cannot be read becomes a black 16 x 16 square first.
wxImage kxColourStripIcon(const wxBitmap& icon, const wxColour& colour);

// The off-screen picture of a base-style preview, drawn anew only when marked dirty.
struct KXPreviewCache
{
    CKXGraphicsBitmap bitmap;
    CKXGraphicsBrush background;
    bool dirty = true;
};

// What the four style pages share: the document, the base style, whether a part may be
// inherited, and the "Base Style" section with its preview and chooser.
class CKXStylePage : public wxPanel
{
public:
    void SetDocument(KXCommandDocument* document) { m_document = document; }
    KXCommandDocument* GetDocument() const { return m_document; }
    // Repaints the preview; posts nothing and leaves the page's own controls alone.
    void SetBaseStyle(CKXBaseStyle* base);
    CKXBaseStyle* GetBaseStyle() const { return m_baseStyle; }
    // False hides and clears "Inherit From Base Style" (a base style inherits from none).
    virtual void SetInheritAllowed(bool allowed);
    bool IsInheritAllowed() const { return m_inheritAllowed; }
    // The chooser of "Change Base Style..."; queues the page's event after OK.
    void ChangeBaseStyle();

    wxRadioButton* GetInheritChoice() const { return m_inherit; }
    wxWindow* GetBaseStyleSection() const { return m_baseSection; }
    wxWindow* GetPreviewArea() const { return m_previewArea; }
    // How often the preview was drawn anew rather than copied from the cache.
    int GetPreviewRenders() const { return m_previewRenders; }

protected:
    CKXStylePage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 wxEventType baseStyleEvent);
    ~CKXStylePage() override;

    // The section, built by the page's layout at the bottom of sizer.
    void AddBaseStyleSection(wxSizer* sizer, int proportion);
    // Shows a section exactly while its radio button is on; true when that changed.
    bool FollowChoice(wxWindow* section, const wxRadioButton* choice);

    wxRadioButton* m_inherit = nullptr;

private:
    void OnPaintPreview(wxPaintEvent& event);
    void OnUpdateBaseStyleSection(wxUpdateUIEvent& event);
    void OnUpdateChangeButton(wxUpdateUIEvent& event);

    KXCommandDocument* m_document = nullptr;
    CKXBaseStyle* m_baseStyle = nullptr;
    bool m_inheritAllowed = true;
    wxEventType m_baseStyleEvent;
    wxPanel* m_baseSection = nullptr;
    wxPanel* m_previewArea = nullptr;
    wxWindow* m_changeButton = nullptr;
    std::unique_ptr<KXPreviewCache> m_preview;
    int m_previewRenders = 0;
};

// ---- fill

class CKXFillPanelUI : public CKXStylePage
{
public:
    wxRadioButton* m_noFill;
    wxRadioButton* m_solidFill;
    wxRadioButton* m_gradientFill;
    wxRadioButton* m_imageFill;
    wxPanel* m_solidSection;
    CKXARGBColorPicker* m_solidColour;
    wxPanel* m_gradientSection;
    wxChoice* m_gradientType;
    wxStaticText* m_angleLabel;
    wxSpinCtrl* m_angle;
    CKXGradientPanel* m_stops;
    wxBitmapButton* m_addStop;
    wxBitmapButton* m_removeStop;
    wxStaticText* m_positionLabel;
    wxSpinCtrl* m_position;
    CKXARGBColorPicker* m_stopColour;
    wxPanel* m_imageSection;
    wxRadioButton* m_tile;
    wxRadioButton* m_stretch;
    wxButton* m_fromLibrary;
    wxButton* m_fromFile;
    wxSlider* m_opacitySlider;
    wxSpinCtrl* m_opacitySpin;
    wxSlider* m_hueSlider;
    wxSpinCtrl* m_hueSpin;
    CKXARGBColorPicker* m_imageBackground;

protected:
    CKXFillPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
};

class CKXFillPanel : public CKXFillPanelUI
{
public:
    CKXFillPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxSize(500, 534), long style = wxTAB_TRAVERSAL);
    ~CKXFillPanel() override;

    void LoadStyle(CKXBaseStyle* base, const CKXFillStyle* own);
    // Null: "Inherit From Base Style" where allowed, else "No Fill"; the sections keep values.
    void SetFillStyle(const CKXFillStyle* fill);
    // Null for "Inherit From Base Style"; the caller owns the fill.
    std::unique_ptr<CKXFillStyle> CreateFillStyle() const;

    CKXResourceItemInfo* GetImage() const { return m_image; }
    void AddStop();
    void RemoveStop();
    // "From File..." after the file dialog: stores the picture in the project (one undo step
    // "Add Image") or, without one, in the resource library. False, with a message, when the
    // file is no picture or cannot be stored; the page's image then stays.
    bool ImportImageFile(const wxString& path);

private:
    void OnStopPositionSpin(wxSpinEvent& event);
    void OnStopColourChanged(CKXARGBColorEvent& event);
    void OnStopSelected(wxCommandEvent& event);
    void OnStopDragged(wxScrollEvent& event);
    void OnUpdateStopControls(wxUpdateUIEvent& event);
    void OnUpdateRemoveStop(wxUpdateUIEvent& event);
    void OnUpdateSections(wxUpdateUIEvent& event);
    void OnImageFromLibrary(wxCommandEvent& event);
    void OnImageFromFile(wxCommandEvent& event);
    void OnOpacitySpin(wxCommandEvent& event);
    void OnHueSpin(wxCommandEvent& event);
    void OnOpacitySlider(wxCommandEvent& event);
    void OnHueSlider(wxCommandEvent& event);

    CKXResourceItemInfo* m_image = nullptr;
};

// ---- line

class CKXLinePanelUI : public CKXStylePage
{
public:
    wxRadioButton* m_noLine;
    wxRadioButton* m_solidLine;
    wxPanel* m_styleSection;
    wxSpinCtrl* m_width;
    wxChoice* m_cap;
    wxChoice* m_join;
    wxChoice* m_dash;
    wxPanel* m_colourSection;
    CKXARGBColorPicker* m_colour;

protected:
    CKXLinePanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
};

class CKXLinePanel : public CKXLinePanelUI
{
public:
    CKXLinePanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxSize(447, 534), long style = wxTAB_TRAVERSAL);
    ~CKXLinePanel() override;

    void LoadStyle(CKXBaseStyle* base, const CKXLineStyle* own);
    void SetLineStyle(const CKXLineStyle* line);
    // Null for "Inherit From Base Style" and for a page with no choice made.
    std::unique_ptr<CKXLineStyle> CreateLineStyle() const;

private:
    void OnUpdateSolidSection(wxUpdateUIEvent& event);
};

// ---- shadow

class CKXShadowPanelUI : public CKXStylePage
{
public:
    wxRadioButton* m_noShadow;
    wxRadioButton* m_customShadow;
    wxPanel* m_shadowSection;
    wxBitmapComboBox* m_presets;
    wxSpinCtrl* m_radius;
    wxStaticText* m_angleLabel;
    wxSpinCtrl* m_angle;
    wxSpinCtrl* m_distance;
    CKXARGBColorPicker* m_colour;

protected:
    CKXShadowPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
};

class CKXShadowPanel : public CKXShadowPanelUI
{
public:
    CKXShadowPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxSize(447, 534), long style = wxTAB_TRAVERSAL);
    ~CKXShadowPanel() override;

    void LoadStyle(CKXBaseStyle* base, const CKXDropShadow* own);
    void SetDropShadow(const CKXDropShadow* shadow);
    // "No Shadow" gives a hidden shadow that keeps the values; null for inherit or no choice.
    std::unique_ptr<CKXDropShadow> CreateDropShadow() const;
    // Selects the preset equal to the page's shadow, or none.
    void UpdatePresetSelection();
    // Applies preset index as choosing it in "Presets" does; other indexes change nothing.
    void ChoosePreset(int index);

private:
    void OnPresetSelected(wxCommandEvent& event);
    void OnValueSpin(wxSpinEvent& event);
    void OnColourChanged(CKXARGBColorEvent& event);
    void OnUpdateShadowSection(wxUpdateUIEvent& event);

    std::vector<CKXDropShadow> m_presetShadows;
};

// ---- text

// Toolbar art of the text page: a flat background in the parent's colour with a light grey
// frame; the rest as the default art draws it.
class CKXFlatAuiToolBarArt : public wxAuiDefaultToolBarArt
{
public:
    wxAuiToolBarArt* Clone() override { return new CKXFlatAuiToolBarArt; }
    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
};

enum : int
{
    kxID_TEXT_BOLD = 18221,
    kxID_TEXT_ITALIC = 18222,
    kxID_TEXT_UNDERLINE = 18223,
    kxID_TEXT_STRIKETHROUGH = 18224,
    kxID_TEXT_ALIGN_LEFT = 18225,
    kxID_TEXT_ALIGN_RIGHT = 18226,
    kxID_TEXT_ALIGN_CENTER = 18227,
    kxID_TEXT_JUSTIFY = 18228,
    kxID_TEXT_VALIGN_TOP = 18229,
    kxID_TEXT_VALIGN_MIDDLE = 18230,
    kxID_TEXT_VALIGN_BOTTOM = 18231,
    kxID_TEXT_COLOUR = 18238,
    kxID_TEXT_HIGHLIGHT = 18239,
};

class CKXTextPanelUI : public CKXStylePage
{
public:
    wxWindow* m_typeBox;
    wxRadioButton* m_custom;
    wxPanel* m_formatPanel;
    CKXFontComboBox* m_font;
    wxComboBox* m_size;
    wxAuiToolBar* m_formatBar;
    wxAuiToolBar* m_alignBar;
    wxPanel* m_spacingPanel;
    wxSpinCtrl* m_lineSpacing;
    wxSpinCtrl* m_spacingBefore;
    wxSpinCtrl* m_spacingAfter;

protected:
    CKXTextPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    wxStaticBoxSizer* m_typeSizer;
};

class CKXTextPanel : public CKXTextPanelUI
{
public:
    CKXTextPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxSize(415, 459), long style = wxTAB_TRAVERSAL);
    ~CKXTextPanel() override;

    // False also hides the whole "Text Style Type" box: a base style's text is always its own.
    void SetInheritAllowed(bool allowed) override;
    void LoadStyle(CKXBaseStyle* base, const CKXTextStyle* own);
    // A style: "Custom Style" with a copy of it. Null: "Inherit From Base Style" where allowed;
    // the page keeps the values it shows.
    void SetTextStyle(const CKXTextStyle* text);
    // A copy under "Custom Style", else null (the object takes its base style's text).
    std::unique_ptr<CKXTextStyle> GetTextStyle() const;
    // The style the controls edit.
    const CKXTextStyle& GetEditedStyle() const { return *m_style; }

private:
    void UpdateControls();
    void UpdateColourTool(int id);
    void SetAlignmentTools();
    void ApplyFace(const wxString& shown);
    // The size text as a whole decimal number of pixels, sign allowed; false for anything else.
    static bool ReadSize(const wxString& text, int& size);
    void OnUpdateFormatSection(wxUpdateUIEvent& event);
    void OnFontChosen(wxCommandEvent& event);
    void OnFontEnter(wxCommandEvent& event);
    void OnFontFocusLost(wxFocusEvent& event);
    void OnSizeChosen(wxCommandEvent& event);
    void OnSizeEnter(wxCommandEvent& event);
    void OnSizeFocusLost(wxFocusEvent& event);
    void OnTool(wxCommandEvent& event);
    void OnColourDropDown(wxAuiToolBarEvent& event);
    void OnColourChosen(wxCommandEvent& event);
    void OnSpacing(wxSpinEvent& event);
    void OpenColourPanel(wxAuiToolBar* bar, int id);

    std::unique_ptr<CKXTextStyle> m_style;
};

// ---- image

class CKXImagePanelUI : public wxPanel
{
public:
    wxSlider* m_opacitySlider;
    wxSpinCtrl* m_opacitySpin;
    wxSlider* m_hueSlider;
    wxSpinCtrl* m_hueSpin;
    wxButton* m_fromLibrary;
    wxButton* m_fromFile;

protected:
    CKXImagePanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CKXImagePanelUI() override;

    // Each lets the event pass.
    virtual void OnOpacityText(wxCommandEvent& event);
    virtual void OnOpacitySpin(wxSpinEvent& event);
    virtual void OnHueText(wxCommandEvent& event);
    virtual void OnHueSpin(wxSpinEvent& event);
    virtual void OnImageFromLibrary(wxCommandEvent& event);
    virtual void OnImageFromFile(wxCommandEvent& event);
};

// Which picture an image object shows, its opacity and its hue. A picture from a file goes
// into the project's resources at once (the later "Change Image" step refers to it).
class CKXImagePanel : public CKXImagePanelUI
{
public:
    CKXImagePanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxSize(447, 534), long style = wxTAB_TRAVERSAL);
    ~CKXImagePanel() override;

    void SetDocument(KXCommandDocument* document) { m_document = document; }
    KXCommandDocument* GetDocument() const { return m_document; }
    void SetImage(CKXResourceItemInfo* image) { m_image = image; }
    CKXResourceItemInfo* GetImage() const { return m_image; }
    void SetOpacity(int opacity);
    int GetOpacity() const;
    void SetHue(int hue);
    int GetHue() const;
    // "From File..." works only on a project whose file is open.
    bool CanImportFile() const;
    // "From File..." after the file dialog. False, with a message naming the file, when it is
    // no picture, too large or cannot be stored; the page's image then stays.
    bool ImportImageFile(const wxString& path);
    // The source the library chooser opens on: 1 library, 2 project.
    int GetLibrarySource() const;

private:
    void OnOpacityText(wxCommandEvent& event) override;
    void OnOpacitySpin(wxSpinEvent& event) override;
    void OnHueText(wxCommandEvent& event) override;
    void OnHueSpin(wxSpinEvent& event) override;
    void OnImageFromLibrary(wxCommandEvent& event) override;
    void OnImageFromFile(wxCommandEvent& event) override;
    void OnOpacitySlider(wxCommandEvent& event);
    void OnHueSlider(wxCommandEvent& event);

    KXCommandDocument* m_document = nullptr;
    CKXResourceItemInfo* m_image = nullptr;
};
