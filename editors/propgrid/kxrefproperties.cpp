/*
 * Implements the rows whose value is an object pointer held in a wxVariant, and the button that
 * edits them. Each pointer travels with a type name and is handed back only under that name, on
 * which the later static_casts rely. A click on a library row queues a request holding a snapshot
 * of the value; CKXPropGridManager handles it later, runs the picker and stores the answer through
 * the grid. The event and gradient rows pass the click on and change no value themselves, while
 * the HTML row runs its editor at once and returns the new text to the grid.
 */
#include "editors/propgrid/kxrefproperties.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "core/kxtextutils.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "model/objects/kxcontrol.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxstyle.h"

const char kxVT_IMAGE_RESOURCE[] = "kx_vt_image_resource";
const char kxVT_MEDIA_RESOURCE[] = "kx_vt_media_resource";
const char kxVT_BASE_STYLE[] = "kx_vt_base_style";
const char kxVT_CONTROL[] = "kx_vt_control";

wxDEFINE_EVENT(kxEVT_PROPGRID_RESOURCE_STYLE, CKXPropGridResourceStyleEvent);

namespace {

// The grid's identifier of a primary editor control.
constexpr int kRefPropPrimaryId = 2;
constexpr long kRefPropDialogStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;

wxPGEditor*& RefPropButtonEditor()
{
    static wxPGEditor* editor = nullptr;
    return editor;
}

} // namespace

// The variant does not own the item. A null item still gives a non-null variant, which
// kxGetReference reads back as null.
wxVariant kxMakeReference(void* item, const wxString& name)
{
    return wxVariant(item, name);
}

void* kxGetReference(const wxVariant& value, const wxString& name)
{
    // The name acts as the type tag: a pointer stored under another name gives null instead of
    // being cast to the wrong class.
    if (value.IsNull() || value.GetType() != "void*" || value.GetName() != name)
        return nullptr;
    return value.GetVoidPtr();
}

// Follows item, so it must still be alive. Null and names without an id here, such as
// kxVT_CONTROL, give -1.
int kxGetReferenceId(void* item, const wxString& name)
{
    if (!item)
        return -1;
    if (name == kxVT_BASE_STYLE)
        return static_cast<CKXBaseStyle*>(item)->GetId();
    if (name == kxVT_IMAGE_RESOURCE || name == kxVT_MEDIA_RESOURCE)
        return static_cast<CKXResourceItemInfo*>(item)->GetId();
    return -1;
}

// ---- request event

wxIMPLEMENT_DYNAMIC_CLASS(CKXPropGridResourceStyleEvent, wxCommandEvent);

CKXPropGridResourceStyleEvent::CKXPropGridResourceStyleEvent() : wxCommandEvent(wxEVT_NULL, 0) {}

// The item's id is read now, while the click is handled. The manager later compares both pointer
// and id with the row's current item, so a different item at the same address does not pass for
// this one.
CKXPropGridResourceStyleEvent::CKXPropGridResourceStyleEvent(int id, const wxString& propertyName,
                                                             const wxVariant& value, const wxString& valueType)
    : wxCommandEvent(kxEVT_PROPGRID_RESOURCE_STYLE, id)
    , m_value(value)
    , m_propertyName(propertyName)
    , m_valueType(valueType)
    , m_itemId(kxGetReferenceId(kxGetReference(value, valueType), valueType))
{
}

// ---- button editor

wxIMPLEMENT_DYNAMIC_CLASS(wxPGButtonEditor, wxPGEditor);

wxPGWindowList wxPGButtonEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                                const wxSize& size) const
{
    auto* button = new wxButton();
    // Hidden before Create, so that the button first appears with its font and disabled state
    // already set.
    button->Hide();
    button->Create(grid->GetPanel(), kRefPropPrimaryId, _("Click to edit"), pos, size, 0);
    button->SetFont(grid->GetFont());
    if (property->HasFlag(wxPG_PROP_READONLY))
        button->Disable();
    button->Show();
    return wxPGWindowList(button);
}

wxPGEditor* wxPGButtonEditor::Register()
{
    // Registers a single editor for all grids; later calls return the same one.
    if (!RefPropButtonEditor())
        RefPropButtonEditor() = wxPropertyGrid::RegisterEditorClass(new wxPGButtonEditor, true);
    return RefPropButtonEditor();
}

wxPGEditor* wxPGButtonEditor::Get()
{
    return Register();
}

// ---- button-edited properties

bool CKXButtonEditedProperty::StringToValue(wxVariant& variant, const wxString&, int) const
{
    // Button text cannot name an object, so no text is ever accepted as a value.
    variant.MakeNull();
    return false;
}

const wxPGEditor* CKXButtonEditedProperty::DoGetEditorClass() const
{
    return wxPGButtonEditor::Get();
}

bool CKXButtonEditedProperty::IsButtonClick(wxPropertyGrid* grid, wxEvent& event) const
{
    // The id is the one CreateControls gave the button. Without a document the click is ignored.
    return m_document && grid && event.GetEventType() == wxEVT_BUTTON && event.GetId() == kRefPropPrimaryId;
}

CKXLibProperty::CKXLibProperty(const wxString& label, const wxString& name, const char* valueType, int filter)
    : CKXButtonEditedProperty(label, name), m_valueType(valueType), m_filter(filter)
{
    SetValue(wxVariant());
}

wxString CKXLibProperty::ValueToString(wxVariant& value, int) const
{
    // Tested before the value is read, so the item pointer is not followed once the document is
    // unbound.
    if (!GetDocument())
        return wxString();
    void* item = kxGetReference(value, m_valueType);
    if (!item)
        return _("None");
    if (wxString(m_valueType) == kxVT_BASE_STYLE)
        return static_cast<CKXBaseStyle*>(item)->GetName();
    return static_cast<CKXResourceItemInfo*>(item)->MakeDefaultName();
}

bool CKXLibProperty::OnEvent(wxPropertyGrid* grid, wxWindow*, wxEvent& event)
{
    if (!IsButtonClick(grid, event) || !GetGrid())
        return false;
    auto* request = new CKXPropGridResourceStyleEvent(event.GetId(), GetName(), GetValue(), m_valueType);
    // An image request keeps the event's default integer, 0.
    if (wxString(m_valueType) != kxVT_IMAGE_RESOURCE)
        request->SetInt(m_filter);
    // The manager drops the request if it follows another document by the time the event arrives.
    request->SetRequestDocument(GetDocument());
    request->SetEventObject(grid);
    // The queue takes ownership of the request. Returning false tells the grid that nothing has
    // changed yet; the manager sets the value after the picker closes.
    wxQueueEvent(grid->GetEventHandler(), request);
    return false;
}

wxIMPLEMENT_DYNAMIC_CLASS(CKXLibImageProperty, wxPGProperty);

CKXLibImageProperty::CKXLibImageProperty(const wxString& label, const wxString& name)
    : CKXLibProperty(label, name, kxVT_IMAGE_RESOURCE, 0)
{
}

wxIMPLEMENT_DYNAMIC_CLASS(CKXLibMediaProperty, wxPGProperty);

// 18 is 2 | 16, audio and video together. It equals neither one, so the picker request gets type
// filter 0 and the general media title.
CKXLibMediaProperty::CKXLibMediaProperty(const wxString& label, const wxString& name)
    : CKXLibProperty(label, name, kxVT_MEDIA_RESOURCE, 18)
{
}

CKXResourceItemInfo* CKXLibMediaProperty::GetResourceItem() const
{
    return static_cast<CKXResourceItemInfo*>(GetReferencedItem());
}

wxIMPLEMENT_DYNAMIC_CLASS(CKXLibStyleProperty, wxPGProperty);

// 0xFFFF has bit 0 set, so the manager accepts a confirmed answer without a style; with that bit
// clear it would ignore one.
CKXLibStyleProperty::CKXLibStyleProperty(const wxString& label, const wxString& name)
    : CKXLibProperty(label, name, kxVT_BASE_STYLE, 0xFFFF)
{
}

wxIMPLEMENT_DYNAMIC_CLASS(CKXEvtManagerProperty, wxPGProperty);

CKXEvtManagerProperty::CKXEvtManagerProperty(const wxString& label, const wxString& name)
    : CKXButtonEditedProperty(label, name)
{
}

bool CKXEvtManagerProperty::OnEvent(wxPropertyGrid* grid, wxWindow*, wxEvent& event)
{
    if (!IsButtonClick(grid, event))
        return false;
    auto* control = static_cast<CKXControl*>(kxGetReference(GetValue(), kxVT_CONTROL));
    const auto& edit = KXPropGridEntries::Get().editEvents;
    // Runs inside the click. The editor submits its own commands, so the row reports no change.
    if (control && edit)
        edit(kxFindPropGridHostWindow(grid), GetDocument(), control);
    return false;
}

wxIMPLEMENT_DYNAMIC_CLASS(CKXGradientStopsProperty, wxPGProperty);

CKXGradientStopsProperty::CKXGradientStopsProperty(const wxString& label, const wxString& name)
    : CKXButtonEditedProperty(label, name)
{
}

bool CKXGradientStopsProperty::OnEvent(wxPropertyGrid* grid, wxWindow*, wxEvent& event)
{
    if (!IsButtonClick(grid, event))
        return false;
    if (wxWindow* window = kxFindPropGridHostWindow(grid))
        wxQueueEvent(window->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, kFillEditCommand));
    return false;
}

// ---- rich text

wxIMPLEMENT_DYNAMIC_CLASS(CKXHTMLStringProperty, wxStringProperty);

CKXHTMLStringProperty::CKXHTMLStringProperty(const wxString& label, const wxString& name, const wxString& value)
    : wxStringProperty(label, name, value)
{
}

wxString CKXHTMLStringProperty::TrimEditedHTML(const wxString& html)
{
    // EndsWith writes the remainder only on a match, so other text stays as it is. One break is
    // removed at most: "a<br><br>" becomes "a<br>".
    wxString text = html;
    text.EndsWith("<br>", &text);
    return text;
}

bool CKXHTMLStringProperty::OnEvent(wxPropertyGrid* grid, wxWindow*, wxEvent& event)
{
    if (!grid || !grid->IsMainButtonEvent(event))
        return false;
    const auto& edit = KXPropGridEntries::Get().editHTML;
    wxString html;
    // Where the grid puts an editor dialog of the editor's size next to this row.
    const wxPoint place = grid->GetGoodEditorDialogPosition(this, wxSize(460, 360));
    if (!edit || !edit(grid, GetLabel(), kxWrapHTMLPage(GetValueAsString()), place, html))
        return false;
    // Hands the text to the grid as a pending value; returning true makes the grid commit it like
    // a typed edit.
    SetValueInEvent(wxVariant(TrimEditedHTML(html)));
    return true;
}
