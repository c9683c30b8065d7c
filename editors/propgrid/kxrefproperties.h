// Properties whose value is chosen or edited outside the grid cell: a library image, audio or
// video item, or base style (CKXLibImageProperty, CKXLibMediaProperty, CKXLibStyleProperty),
// the events of an interactive object (CKXEvtManagerProperty), the stops of a gradient fill
// (CKXGradientStopsProperty) and a piece of rich text (CKXHTMLStringProperty). The first five
// show a single "Click to edit" button (wxPGButtonEditor) and refuse typed text. The library
// properties do not open their picker: they queue a CKXPropGridResourceStyleEvent, which the
// panel's manager answers and writes back by the property's name. GUI thread only.
#pragma once

#include <wx/event.h>
#include <wx/propgrid/editors.h>
#include <wx/propgrid/props.h>

class CKXResourceItemInfo;
class KXCommandDocument;

// Names of the reference values: a "void*" variant with this name, not owning its pointer.
extern const char kxVT_IMAGE_RESOURCE[]; // CKXResourceItemInfo, an image
extern const char kxVT_MEDIA_RESOURCE[]; // CKXResourceItemInfo, audio or video
extern const char kxVT_BASE_STYLE[];     // CKXBaseStyle
extern const char kxVT_CONTROL[];        // CKXControl

wxVariant kxMakeReference(void* item, const wxString& name);
// The pointer when value is a non-null reference of that name, else null.
void* kxGetReference(const wxVariant& value, const wxString& name);
// The identifier of a library item or base style referenced by a value of that name; -1 when
// there is none.
int kxGetReferenceId(void* item, const wxString& name);

wxDECLARE_EVENT(kxEVT_PROPGRID_RESOURCE_STYLE, CKXPropGridResourceStyleEvent);

// A library property's request for its picker. The integer is the property's filter. The
// value's pointer may be gone by the time the event is handled: the handler checks it against
// the property, found again by name, and the identifier and document recorded here.
class CKXPropGridResourceStyleEvent : public wxCommandEvent
{
public:
    CKXPropGridResourceStyleEvent();
    CKXPropGridResourceStyleEvent(int id, const wxString& propertyName, const wxVariant& value,
                                  const wxString& valueType);

    wxEvent* Clone() const override { return new CKXPropGridResourceStyleEvent(*this); }

    wxString GetPropertyName() const { return m_propertyName; }
    wxVariant GetValue() const { return m_value; }
    wxString GetValueType() const { return m_valueType; }
    // The referenced item's identifier when the request was made; -1 for none.
    int GetItemId() const { return m_itemId; }
    KXCommandDocument* GetRequestDocument() const { return m_document; }
    void SetRequestDocument(KXCommandDocument* document) { m_document = document; }

private:
    wxVariant m_value;
    wxString m_propertyName;
    wxString m_valueType;
    int m_itemId = -1;
    KXCommandDocument* m_document = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(CKXPropGridResourceStyleEvent);
};

// One push button, "Click to edit", in place of the value cell.
class wxPGButtonEditor : public wxPGEditor
{
public:
    wxString GetName() const override { return "Button"; }
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override;
    void UpdateControl(wxPGProperty*, wxWindow*) const override {}
    // The click reaches the property through the grid.
    bool OnEvent(wxPropertyGrid*, wxPGProperty*, wxWindow*, wxEvent&) const override { return false; }

    // Registers the editor once per process; the registered instance.
    static wxPGEditor* Register();
    static wxPGEditor* Get();

private:
    wxDECLARE_DYNAMIC_CLASS(wxPGButtonEditor);
};

// The shared part of the five button-edited classes.
class CKXButtonEditedProperty : public wxPGProperty
{
public:
    CKXButtonEditedProperty(const wxString& label, const wxString& name) : wxPGProperty(label, name) {}

    void SetDocument(KXCommandDocument* document) { m_document = document; }
    KXCommandDocument* GetDocument() const { return m_document; }

    // Typed text never changes the value.
    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
    wxString ValueToString(wxVariant&, int = 0) const override { return wxString(); }

protected:
    const wxPGEditor* DoGetEditorClass() const override;
    // A click of the grid's button by a property that has a document.
    bool IsButtonClick(wxPropertyGrid* grid, wxEvent& event) const;

private:
    KXCommandDocument* m_document = nullptr;
};

// The image, media and style properties.
class CKXLibProperty : public CKXButtonEditedProperty
{
public:
    CKXLibProperty(const wxString& label, const wxString& name, const char* valueType, int filter);

    // Media: 2 audio, 16 video, 18 both; styles: the base-style type mask.
    void SetFilter(int filter) { m_filter = filter; }
    int GetFilter() const { return m_filter; }
    const char* GetValueType() const { return m_valueType; }
    // The referenced item, or null.
    void* GetReferencedItem() const { return kxGetReference(GetValue(), m_valueType); }

    wxString ValueToString(wxVariant& value, int flags = 0) const override;
    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;

private:
    const char* m_valueType;
    int m_filter;
};

class CKXLibImageProperty : public CKXLibProperty
{
public:
    CKXLibImageProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL);
    wxDECLARE_DYNAMIC_CLASS(CKXLibImageProperty);
};

class CKXLibMediaProperty : public CKXLibProperty
{
public:
    CKXLibMediaProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL);
    CKXResourceItemInfo* GetResourceItem() const;
    wxDECLARE_DYNAMIC_CLASS(CKXLibMediaProperty);
};

class CKXLibStyleProperty : public CKXLibProperty
{
public:
    CKXLibStyleProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL);
    wxDECLARE_DYNAMIC_CLASS(CKXLibStyleProperty);
};

// Opens the event editor on the referenced object.
class CKXEvtManagerProperty : public CKXButtonEditedProperty
{
public:
    CKXEvtManagerProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL);
    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
    wxDECLARE_DYNAMIC_CLASS(CKXEvtManagerProperty);
};

// Asks the project window to open the selected object's format dialog at its Fill page.
class CKXGradientStopsProperty : public CKXButtonEditedProperty
{
public:
    // The command the project window receives.
    static constexpr int kFillEditCommand = 19370;

    CKXGradientStopsProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL);
    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
    wxDECLARE_DYNAMIC_CLASS(CKXGradientStopsProperty);
};

// Rich text typed in the cell or edited in the HTML editor.
class CKXHTMLStringProperty : public wxStringProperty
{
public:
    CKXHTMLStringProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                          const wxString& value = wxString());
    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
    // What the editor gives back becomes the value: one trailing "<br>" goes.
    static wxString TrimEditedHTML(const wxString& html);

protected:
    const wxPGEditor* DoGetEditorClass() const override { return wxPGEditor_TextCtrlAndButton; }

    wxDECLARE_DYNAMIC_CLASS(CKXHTMLStringProperty);
};
