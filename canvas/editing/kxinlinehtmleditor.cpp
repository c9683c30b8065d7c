#include "canvas/editing/kxinlinehtmleditor.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/textentry.h>
#include <wx/webview.h>

#include "canvas/editing/kxhtmldialogs.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxfontnames.h"
#include "core/kxtextutils.h"
#include "model/objects/kxcontrol.h"

KXEditorKeyHold::KXEditorKeyHold(wxWindow* source) : m_source(source)
{
    if (!m_source)
        return;
    m_source->SetFocus();
    m_source->Bind(wxEVT_KEY_DOWN, &KXEditorKeyHold::OnKey, this);
    m_source->Bind(wxEVT_KEY_UP, &KXEditorKeyHold::OnKey, this);
}

KXEditorKeyHold::~KXEditorKeyHold()
{
    Stop();
}

void KXEditorKeyHold::Stop()
{
    if (!m_source)
        return;
    m_source->Unbind(wxEVT_KEY_DOWN, &KXEditorKeyHold::OnKey, this);
    m_source->Unbind(wxEVT_KEY_UP, &KXEditorKeyHold::OnKey, this);
    m_source = nullptr;
}

void KXEditorKeyHold::OnKey(wxKeyEvent& event)
{
    unsigned state = 0;
    const int modifiers = event.GetModifiers();
    if (modifiers & wxMOD_CONTROL)
        state |= GDK_CONTROL_MASK;
    if (modifiers & wxMOD_SHIFT)
        state |= GDK_SHIFT_MASK;
    if (modifiers & wxMOD_ALT)
        state |= GDK_MOD1_MASK;
    m_keys.push_back({event.GetEventType() == wxEVT_KEY_DOWN, event.GetRawKeyCode(), event.GetRawKeyFlags(), state});
    // Not skipped: neither the canvas nor a menu accelerator sees the key.
}

void KXEditorKeyHold::Release(wxWebView* view)
{
    Stop();
    auto* widget = view ? static_cast<GtkWidget*>(view->GetNativeBackend()) : nullptr;
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window) {
        m_keys.clear();
        return;
    }
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr;
    for (const HeldKey& key : m_keys) {
        GdkEvent* event = gdk_event_new(key.press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = key.state;
        event->key.keyval = key.keyval;
        event->key.hardware_keycode = static_cast<guint16>(key.keycode);
        if (keyboard)
            gdk_event_set_device(event, keyboard);
        gtk_widget_event(widget, event);
        gdk_event_free(event);
    }
    m_keys.clear();
}

CKXInlineHTMLEditor::CKXInlineHTMLEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style)
    : wxHTMLEditor(19371, 5, parent, id, pos, size, style)
{
}

void CKXInlineHTMLEditor::ReplaceContent(const wxString& richText, const wxString& bodyCss)
{
    EditSelectAll();
    EditDelete();
    RunEditorScript("document.body.innerHTML = ''; document.body.setAttribute('style', " + kxJsStringLiteral(bodyCss) +
                    "); 'ok'");
    EditInsertHTML(richText);
}

void CKXInlineHTMLEditor::ShowForEditing()
{
    WaitUntilLoaded(30000);
    MakeEditable(true, "html");
    ClearModifiedState();
    // The owner may have gone while the page loaded: then there is nothing to edit.
    auto* canvas = dynamic_cast<CKXSlideCanvas*>(GetParent());
    CKXControl* object = m_owner ? m_owner->GetObject() : nullptr;
    if (!canvas || !object)
        return;
    wxRect rect = canvas->SceneToViewRect(object->GetRect());
    if (rect.width < 1)
        rect.width = 1;
    if (rect.height < 1)
        rect.height = 1;
    SetSize(rect);
    Show();
    Raise();
    GetWebView()->SetFocus();
    if (CKXSlideSceneGraph* graph = canvas->GetSlideGraph())
        graph->SetToolbarMode(kxTOOLBAR_MODE_TEXT_EDIT);
}

void CKXInlineHTMLEditor::HideEditor()
{
    // Symbol dialogs opened for this edit would insert into the next one.
    for (wxWindow* child : GetChildren())
        if (auto* symbols = dynamic_cast<CKXHTMLSymbolDlg*>(child))
            symbols->Hide();
    Hide();
    auto* canvas = dynamic_cast<CKXSlideCanvas*>(GetParent());
    if (CKXSlideSceneGraph* graph = canvas ? canvas->GetSlideGraph() : nullptr)
        graph->SetToolbarMode(kxTOOLBAR_MODE_OBJECT);
}

namespace {

// The text of a format toolbar box, also when the event carries none.
wxString InlineBoxText(const wxCommandEvent& event)
{
    if (event.GetEventType() != wxEVT_TEXT_ENTER)
        if (auto* entry = dynamic_cast<wxTextEntry*>(event.GetEventObject()))
            return entry->GetValue();
    return event.GetString();
}

// "#rrggbb" of a drop-down colour, empty for its extra entry (-1).
wxString InlineColour(long colour)
{
    return colour < 0 ? wxString() : wxString::Format("#%06lx", colour & 0xffffff);
}

} // namespace

void CKXInlineHTMLEditor::ApplyFormatCommand(wxCommandEvent& event)
{
    event.Skip(false);
    switch (event.GetId()) {
    case kxID_FORMAT_BOLD: EditBold(); break;
    case kxID_FORMAT_ITALIC: EditItalic(); break;
    case kxID_FORMAT_UNDERLINE: EditUnderline(); break;
    case kxID_FORMAT_STRIKETHROUGH: EditStrikeThrough(); break;
    case kxID_FORMAT_ALIGN_LEFT: EditAlignLeft(); break;
    case kxID_FORMAT_ALIGN_RIGHT: EditAlignRight(); break;
    case kxID_FORMAT_ALIGN_CENTER: EditAlignCenter(); break;
    case kxID_FORMAT_JUSTIFY: EditAlignJustify(); break;
    case kxID_FORMAT_SUBSCRIPT: EditSubscript(); break;
    case kxID_FORMAT_SUPERSCRIPT: EditSuperscript(); break;
    case kxID_FORMAT_OUTDENT: EditOutdent(); break;
    case kxID_FORMAT_INDENT: EditIndent(); break;
    case kxID_FORMAT_HORIZONTAL_LINE: EditInsertHR(); break;
    case kxID_FORMAT_REMOVE_FORMAT: EditRemoveFormat(); break;
    case kxID_FORMAT_NUMBERED_LIST: EditOrderedList(); break;
    case kxID_FORMAT_BULLETED_LIST: EditUnorderedList(); break;
    case kxID_FORMAT_PASTE_PLAIN: EditPasteNoFormatting(); break;
    case kxID_FORMAT_GROW_FONT: EditIncFontSize(); break;
    case kxID_FORMAT_SHRINK_FONT: EditDecFontSize(); break;
    case kxID_FORMAT_FONT_NAME:
        // A face the style could not hold is ignored: the selection keeps its face.
        EditFontFace(kxGetEnglishFontFaceName(InlineBoxText(event)));
        break;
    case kxID_FORMAT_FONT_SIZE: {
        long size = 0;
        if (InlineBoxText(event).ToLong(&size, 10))
            EditFontSize(wxString::Format("%ldpx", size));
        break;
    }
    case kxID_FORMAT_TEXT_COLOR: {
        const long colour = event.GetExtraLong();
        kxSetLastTextColour(colour);
        EditFontColor(InlineColour(colour));
        break;
    }
    case kxID_FORMAT_HIGHLIGHT_COLOR: EditHiliteColor(InlineColour(event.GetExtraLong())); break;
    case kxID_FORMAT_HYPERLINK: kxEditHyperlink(this, this); break;
    case kxID_FORMAT_REMOVE_HYPERLINK: EditRemoveLinks(); break;
    case kxID_FORMAT_SYMBOL: kxShowSymbolDialog(this, this); break;
    default: break;
    }
}

bool CKXInlineHTMLEditor::UpdateFormatUI(wxUpdateUIEvent& event) const
{
    switch (event.GetId()) {
    case kxID_FORMAT_BOLD: event.Check(GetCommandToggleState(0)); return true;
    case kxID_FORMAT_ITALIC: event.Check(GetCommandToggleState(1)); return true;
    case kxID_FORMAT_UNDERLINE: event.Check(GetCommandToggleState(2)); return true;
    case kxID_FORMAT_STRIKETHROUGH: event.Check(GetCommandToggleState(10)); return true;
    case kxID_FORMAT_SUBSCRIPT: event.Check(GetCommandToggleState(11)); return true;
    case kxID_FORMAT_SUPERSCRIPT: event.Check(GetCommandToggleState(12)); return true;
    case kxID_FORMAT_NUMBERED_LIST: event.Check(GetCommandToggleState(34)); return true;
    case kxID_FORMAT_BULLETED_LIST: event.Check(GetCommandToggleState(35)); return true;
    case kxID_FORMAT_ALIGN_LEFT: event.Check(GetAlignmentState() == 0); return true;
    case kxID_FORMAT_ALIGN_CENTER: event.Check(GetAlignmentState() == 1); return true;
    case kxID_FORMAT_ALIGN_RIGHT: event.Check(GetAlignmentState() == 2); return true;
    case kxID_FORMAT_JUSTIFY: event.Check(GetAlignmentState() == 3); return true;
    case kxID_FORMAT_INDENT: event.Enable(IsCommandEnable(3)); return true;
    case kxID_FORMAT_OUTDENT: event.Enable(IsCommandEnable(4)); return true;
    case kxID_FORMAT_REMOVE_FORMAT: event.Enable(IsCommandEnable(32)); return true;
    case kxID_FORMAT_HYPERLINK:
    case kxID_FORMAT_SYMBOL: event.Enable(true); return true;
    case kxID_FORMAT_REMOVE_HYPERLINK: {
        wxString address, text, target;
        GetCurrentLinkInfo(address, text, target);
        event.Enable(!address.empty());
        return true;
    }
    default: return false;
    }
}

bool CKXInlineHTMLEditor::ApplyEditCommand(int id)
{
    if (!m_owner || !IsShown())
        return false;
    switch (id) {
    case 16006: EditUndo(); return true;
    case 16007: EditRedo(); return true;
    case 16008: EditCopy(); return true;
    case 16009: EditCut(); return true;
    case 16010: EditPaste(); return true;
    case 16011: EditDelete(); return true;
    case 16016: EditSelectAll(); return true;
    default: return false;
    }
}

bool CKXInlineHTMLEditor::UpdateEditUI(wxUpdateUIEvent& event) const
{
    if (!m_owner || !IsShown())
        return false;
    static const std::pair<int, int> kRules[] = {{16006, 18}, {16007, 19}, {16008, 14}, {16009, 13},
                                                 {16010, 15}, {16016, 17}};
    for (const auto& [id, command] : kRules)
        if (event.GetId() == id) {
            event.Enable(IsCommandEnable(command));
            return true;
        }
    if (event.GetId() == 16011) {
        event.Enable(true);
        return true;
    }
    return false;
}
