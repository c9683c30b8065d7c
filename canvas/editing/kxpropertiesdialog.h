// The format dialog of slide objects: a notebook of style pages (fill, line, text, shadow),
// each loaded with the object's own part and its base style, each giving back the part as
// the author left it. A page the author did not touch gives back a part equal to the one it
// was loaded with, so callers record only real changes. GUI thread only.
#pragma once

#include <memory>

#include <wx/dialog.h>
#include <wx/panel.h>

class CKXBaseStyle;
class CKXDropShadow;
class CKXFillStyle;
class CKXLineStyle;
class CKXTextStyle;
class KXCommandDocument;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxNotebook;
class wxSpinCtrl;

class CKXFillPanel : public wxPanel
{
public:
    explicit CKXFillPanel(wxWindow* parent);
    void Load(const CKXFillStyle* own, CKXBaseStyle* base);
    // A new part (null when the object had none and nothing was chosen).
    std::unique_ptr<CKXFillStyle> CreateFillStyle() const;
    CKXBaseStyle* GetBaseStyle() const { return m_base; }
    // What the controls do: a solid fill of the colour (0xAARRGGBB), or none.
    void ChooseSolid(std::uint32_t argb);
    void ChooseNone();
    void Reset();

private:
    void OnControls();

    std::unique_ptr<CKXFillStyle> m_current;
    CKXBaseStyle* m_base = nullptr;
    wxChoice* m_type;
    wxColourPickerCtrl* m_colour;
    bool m_loading = false;
};

class CKXLinePanel : public wxPanel
{
public:
    explicit CKXLinePanel(wxWindow* parent);
    void Load(const CKXLineStyle* own, CKXBaseStyle* base);
    std::unique_ptr<CKXLineStyle> CreateLineStyle() const;
    void ChooseSolid(std::uint32_t argb, int width);
    void ChooseNone();
    void Reset();

private:
    void OnControls();

    std::unique_ptr<CKXLineStyle> m_current;
    wxChoice* m_type;
    wxColourPickerCtrl* m_colour;
    wxSpinCtrl* m_width;
    bool m_loading = false;
};

class CKXTextPanel : public wxPanel
{
public:
    explicit CKXTextPanel(wxWindow* parent);
    void Load(const CKXTextStyle* own, CKXBaseStyle* base);
    std::unique_ptr<CKXTextStyle> GetTextStyle() const;
    void ChooseBold(bool bold);
    void ChooseSize(int points);
    void Reset();

private:
    void OnControls();
    // The part the controls change: the own part, or a copy of the base style's.
    CKXTextStyle& Editable();

    std::unique_ptr<CKXTextStyle> m_current;
    CKXBaseStyle* m_base = nullptr;
    wxCheckBox* m_bold;
    wxCheckBox* m_italic;
    wxCheckBox* m_underline;
    wxSpinCtrl* m_size;
    wxColourPickerCtrl* m_colour;
    bool m_loading = false;
};

class CKXShadowPanel : public wxPanel
{
public:
    explicit CKXShadowPanel(wxWindow* parent);
    void Load(const CKXDropShadow* own, CKXBaseStyle* base);
    // Null when the shadow is off.
    std::unique_ptr<CKXDropShadow> CreateDropShadow() const;
    void ChooseShadow(bool on);
    void Reset();

private:
    std::unique_ptr<CKXDropShadow> m_current;
    wxCheckBox* m_show;
    bool m_loading = false;
};

class CKXPropertiesDialog : public wxDialog
{
public:
    CKXPropertiesDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    CKXFillPanel* CreateFillPage();
    CKXLinePanel* CreateLinePage();
    CKXTextPanel* CreateTextPage();
    CKXShadowPanel* CreateShadowPage();
    // By translated title, ignoring case; false when there is no such page.
    bool SelectPage(const wxString& title);
    wxString GetSelectedPageTitle() const;
    void Activate();
    void SetTarget(KXCommandDocument* document) { m_document = document; }
    KXCommandDocument* GetTarget() const { return m_document; }
    // Forgets what the pages were loaded with.
    void Reset();

    CKXFillPanel* GetFillPanel() const { return m_fill; }
    CKXLinePanel* GetLinePanel() const { return m_line; }
    CKXTextPanel* GetTextPanel() const { return m_text; }
    CKXShadowPanel* GetShadowPanel() const { return m_shadow; }

private:
    wxNotebook* m_book;
    CKXFillPanel* m_fill = nullptr;
    CKXLinePanel* m_line = nullptr;
    CKXTextPanel* m_text = nullptr;
    CKXShadowPanel* m_shadow = nullptr;
    KXCommandDocument* m_document = nullptr;
};
