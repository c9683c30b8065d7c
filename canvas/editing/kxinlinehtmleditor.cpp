#include "canvas/editing/kxinlinehtmleditor.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/textentry.h>
#include <wx/webview.h>

#include <algorithm>
#include <cmath>

#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/menu.h>

#include "canvas/editing/kxhtmldialogs.h"
#include "widgets/kxcommandtable.h"
#include "canvas/editing/kxtexttoolframe.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfontnames.h"
#include "core/kxtextutils.h"
#include "graphics/render/kxhtmlrenderer.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "widgets/kxfontcombobox.h"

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

namespace {

constexpr const char* kQuickToolbarKey = "ui.text_editor.show_quick_toolbar";

CKXConfigsTableMan* InlineSettings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

int InlineRound(double value)
{
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

CKXSlideCanvas* InlineCanvasOf(CKXControlSceneItem* item)
{
    CKXSlideSceneGraph* graph = item ? item->GetSlideGraph() : nullptr;
    return graph ? dynamic_cast<CKXSlideCanvas*>(graph->GetView()) : nullptr;
}

// The text of a format toolbar box, also when the event carries none.
wxString InlineBoxText(const wxCommandEvent& event)
{
    if (event.GetEventType() != wxEVT_TEXT_ENTER)
        if (auto* entry = dynamic_cast<wxTextEntry*>(event.GetEventObject()))
            return entry->GetValue();
    return event.GetString();
}

} // namespace

CKXInlineHTMLEditor::CKXInlineHTMLEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style)
    : wxHTMLEditor(19371, 5, parent, id, pos, size, style)
    , m_spelling(this)
{
    if (CKXConfigsTableMan* settings = InlineSettings())
        m_showQuickToolbar = settings->GetBool(kQuickToolbarKey, true);
    Bind(wxEVT_UPDATE_UI, &CKXInlineHTMLEditor::PositionToolbar, this);
    Bind(wxEVT_WEB_LOCATIONCHANGE, &CKXInlineHTMLEditor::OnLocationChange, this);
    Bind(wxEVT_WEB_DOMEVENT, &CKXInlineHTMLEditor::OnContentResized, this);
    Bind(wxEVT_WEB_SHOWCONTEXTMENU, &CKXInlineHTMLEditor::OnContextMenu, this);
    Bind(wxEVT_CHAR_HOOK, &CKXInlineHTMLEditor::OnCharHook, this);
    // After PositionToolbar's handler, so that their update rules run first.
    m_spelling.Connect(this);
}

CKXInlineHTMLEditor::~CKXInlineHTMLEditor()
{
    m_spelling.Disconnect(this);
    Unbind(wxEVT_UPDATE_UI, &CKXInlineHTMLEditor::PositionToolbar, this);
    Unbind(wxEVT_WEB_LOCATIONCHANGE, &CKXInlineHTMLEditor::OnLocationChange, this);
    Unbind(wxEVT_WEB_DOMEVENT, &CKXInlineHTMLEditor::OnContentResized, this);
    Unbind(wxEVT_WEB_SHOWCONTEXTMENU, &CKXInlineHTMLEditor::OnContextMenu, this);
    Unbind(wxEVT_CHAR_HOOK, &CKXInlineHTMLEditor::OnCharHook, this);
    // Going with its window: the window's own teardown unbinds the table.
    ReturnViewCommands(false);
    if (m_toolFrame)
        m_toolFrame->Close(false);
    if (CKXConfigsTableMan* settings = InlineSettings())
        settings->SetBool(kQuickToolbarKey, m_showQuickToolbar);
}

void CKXInlineHTMLEditor::MakeToolFrame()
{
    if (m_toolFrameMade)
        return;
    m_toolFrameMade = true;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    long frameStyle = wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxBORDER_NONE | wxCLIP_CHILDREN;
    if (top)
        frameStyle |= wxFRAME_FLOAT_ON_PARENT;
    m_toolFrame = new CKXTextEditToolFrame(top, wxID_ANY, wxString(), wxDefaultPosition, wxSize(270, 50), frameStyle);
}

void CKXInlineHTMLEditor::SetOwnerItem(CKXControlSceneItem* item)
{
    m_owner = item;
    if (!item || !item->GetObject() || !item->GetRenderer())
        return;
    m_preferredText = item->GetRenderer()->GetPreferredTextRect();
    m_textBox = item->GetObject()->GetContentRect(true);
}

void CKXInlineHTMLEditor::ReplaceContent(const wxString& richText, const wxString& bodyCss)
{
    // A page of its own: text filled in by editing commands would leave them, and the last
    // edit's typing, to be undone in this edit. A page made ahead may still be loading.
    WaitUntilLoaded(30000);
    OpenHTML("about:blank", richText, bodyCss);
    MakeEditable(true, "html");
    // The caret's state, Undo's with it, is the new page's before anything asks for it.
    RunEditorScript("window.pelloraState ? window.pelloraState() : 'ok'");
}

void CKXInlineHTMLEditor::OnDOMContentLoaded()
{
    wxHTMLEditor::OnDOMContentLoaded();
    m_hiddenAbove = 0;
    SetScrollbars(false);
    if (CKXConfigsTableMan* settings = InlineSettings()) {
        if (const wxString language = settings->GetString("spellcheck.language", wxString()); !language.empty())
            SP_SetCurrentDictionary(language);
        SP_SetEnabled(settings->GetBool("spellcheck.enable", true));
    }
    // Every change of the text resizes the editor to it.
    wxDOMNode document = GetDOMDocument();
    for (const char* type : {"DOMSubtreeModified", "DOMNodeInserted", "DOMNodeRemoved", "DOMNodeRemovedFromDocument",
                             "DOMNodeInsertedIntoDocument", "DOMAttrModified", "DOMCharacterDataModified"})
        document.AddEventListener(type, this, wxID_ANY, false);
}

void CKXInlineHTMLEditor::BeginEdit()
{
    MakeToolFrame();
    // The owner may go in any of the waits for the page (another slide chosen, the object
    // deleted, the edit ended): then there is nothing to edit and nothing more to wait for.
    // Compared, not dereferenced, until it is known to be there.
    CKXControlSceneItem* const owner = m_owner;
    const auto gone = [this, owner] { return !owner || m_owner != owner; };
    WaitUntilLoaded(30000);
    if (gone())
        return;
    MakeEditable(true, "html");
    // The engine may still let the next key past the page, after one it handed back when the
    // last edit ended: that would be the first key typed now.
    WaitForTypedKeys(5000);
    if (gone())
        return;
    ClearModifiedState();
    if (gone())
        return;
    CKXSlideCanvas* canvas = InlineCanvasOf(m_owner);
    CKXControl* object = m_owner ? m_owner->GetObject() : nullptr;
    if (!canvas || !object)
        return;
    // Whether the text, unwrapped, fits the box: only then may an autofit object widen.
    wxString text = object->GetHtmlText();
    if (text.empty())
        text = "<br />";
    int width = 0;
    int height = 0;
    if (KXSingleton<KXHTMLRenderer>::Get()->MeasureHTML(kxMakeHtmlDocument(text, object->GetStyle().GetText()),
                                                         &width, &height, 2000, true))
        m_growWider = width <= m_textBox.width;
    CKXConfigsTableMan* settings = InlineSettings();
    SP_SetEnabled(settings ? settings->GetBool("spellcheck.enable", true) : true);
    UpdateSize();
    // Each script above lets the user's clicks in: one may have ended the edit or taken its item.
    if (!InlineCanvasOf(m_owner) || m_owner->GetObject() != object)
        return;
    Show();
    Raise();
    UpdateAccelerators();
    FocusPage();
    if (m_showQuickToolbar) {
        wxUpdateUIEvent place(GetId());
        PositionToolbar(place);
    }
    if (CKXSlideSceneGraph* graph = canvas->GetSlideGraph())
        graph->SetToolbarMode(kxTOOLBAR_MODE_TEXT_EDIT);
    TakeViewCommands();
}

void CKXInlineHTMLEditor::EndEdit()
{
    if (m_toolFrame && m_toolFrame->IsShown())
        m_toolFrame->Hide();
    // Symbol dialogs opened for this edit would insert into the next one.
    for (wxWindow* child : GetChildren())
        if (auto* symbols = dynamic_cast<CKXHTMLSymbolDlg*>(child))
            symbols->Hide();
    Hide();
    ReturnViewCommands(true);
    UpdateAccelerators();
    auto* canvas = dynamic_cast<CKXSlideCanvas*>(GetParent());
    if (CKXSlideSceneGraph* graph = canvas ? canvas->GetSlideGraph() : nullptr)
        graph->SetToolbarMode(kxTOOLBAR_MODE_OBJECT);
}

void CKXInlineHTMLEditor::TakeViewCommands()
{
    if (m_takenView)
        return;
    CKXSlideCanvas* canvas = InlineCanvasOf(m_owner);
    CKXSlideSceneGraph* graph = canvas ? canvas->GetSlideGraph() : nullptr;
    auto* doc = graph ? dynamic_cast<wxDocument*>(graph->GetDocument()) : nullptr;
    wxView* view = doc ? doc->GetFirstView() : nullptr;
    auto* table = dynamic_cast<KXCommandTableView*>(view);
    if (!table)
        return;
    table->DisconnectCommands();
    BindOnView(view, true);
    m_takenView = view;
}

void CKXInlineHTMLEditor::ReturnViewCommands(bool reconnect)
{
    wxView* view = m_takenView;
    m_takenView = nullptr;
    if (!view)
        return;
    BindOnView(view, false);
    if (reconnect)
        if (auto* table = dynamic_cast<KXCommandTableView*>(view))
            table->ConnectCommands();
}

void CKXInlineHTMLEditor::BindOnView(wxEvtHandler* view, bool bind)
{
    const auto each = [&](const auto& type, auto handler, int first, int last) {
        if (bind)
            view->Bind(type, handler, this, first, last);
        else
            view->Unbind(type, handler, this, first, last);
    };
    for (const auto& [first, last] : {std::pair{16006, 16011}, std::pair{16016, 16016}}) {
        each(wxEVT_MENU, &CKXInlineHTMLEditor::OnViewEditCommand, first, last);
        each(wxEVT_UPDATE_UI, &CKXInlineHTMLEditor::OnViewEditUpdate, first, last);
    }
    each(wxEVT_MENU, &CKXInlineHTMLEditor::OnViewFormatCommand, kxID_FORMAT_FIRST, kxID_FORMAT_LAST);
    each(wxEVT_UPDATE_UI, &CKXInlineHTMLEditor::OnViewFormatUpdate, kxID_FORMAT_FIRST, kxID_FORMAT_LAST);
    each(wxEVT_COMBOBOX, &CKXInlineHTMLEditor::OnViewFormatCommand, kxID_FORMAT_FONT_NAME, kxID_FORMAT_FONT_SIZE);
    each(wxEVT_TEXT_ENTER, &CKXInlineHTMLEditor::OnViewFormatCommand, kxID_FORMAT_FONT_NAME, kxID_FORMAT_FONT_SIZE);
    each(wxEVT_CHOICE, &CKXInlineHTMLEditor::OnViewFormatCommand, kxID_FORMAT_TEXT_COLOR, kxID_FORMAT_HIGHLIGHT_COLOR);
    each(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CKXInlineHTMLEditor::OnViewFormatCommand, kxID_FORMAT_TEXT_COLOR,
         kxID_FORMAT_HIGHLIGHT_COLOR);
}

void CKXInlineHTMLEditor::OnViewEditCommand(wxCommandEvent& event)
{
    ApplyEditCommand(event.GetId());
}

void CKXInlineHTMLEditor::OnViewEditUpdate(wxUpdateUIEvent& event)
{
    UpdateEditUI(event);
}

void CKXInlineHTMLEditor::OnViewFormatCommand(wxCommandEvent& event)
{
    if (m_owner && IsShown())
        ApplyFormatCommand(event);
}

// Ids the caret has no state for show the edited object's own.
void CKXInlineHTMLEditor::OnViewFormatUpdate(wxUpdateUIEvent& event)
{
    if (!UpdateFormatUI(event) && m_owner)
        m_owner->OnUpdateUI(event);
}

void CKXInlineHTMLEditor::MarkEnding(bool ending)
{
    // For the user the edit is over once its end begins: a save pressed while the page hands
    // over its text is the view's again, which waits for that text, and never the document
    // manager's, which would write the project without it.
    if (ending)
        ReturnViewCommands(true);
    m_endings = std::max(0, m_endings + (ending ? 1 : -1));
    if (m_endings > 0 || m_afterEnding.empty())
        return;
    // From the event loop, not from inside the click or key that ended the edit.
    CallAfter([this, waiting = std::move(m_afterEnding)] {
        for (const std::function<void()>& then : waiting)
            then();
    });
    m_afterEnding.clear();
}

void CKXInlineHTMLEditor::RunAfterEnding(std::function<void()> then)
{
    if (IsEnding())
        m_afterEnding.push_back(std::move(then));
    else
        then();
}

void CKXInlineHTMLEditor::OnLocationChange(wxCommandEvent&)
{
    // A page on its way in takes no keys; the edit that shows it makes it editable.
    MakeEditable(false, "html");
}

void CKXInlineHTMLEditor::OnContentResized(wxCommandEvent&)
{
    UpdateSize();
}

void CKXInlineHTMLEditor::UpdateSize()
{
    CKXControlSceneItem* const owner = m_owner;
    CKXSlideCanvas* canvas = InlineCanvasOf(owner);
    CKXControl* object = owner ? owner->GetObject() : nullptr;
    if (!canvas || !object)
        return;
    // The scripts below wait for the page, and the events that come in meanwhile may end the
    // edit or free its item (which leaves the editor idle): nothing found before a wait is used
    // after it unless the editor still edits that object.
    const auto stillEdited = [this, owner, object] { return m_owner == owner && owner->GetObject() == object; };
    double sx = 1;
    double sy = 1;
    canvas->GetScale(&sx, &sy);
    const wxRect box = canvas->SceneToViewRect(m_textBox);
    if (std::abs(GetTextZoom() - sx) > 0.0001)
        SetTextZoom(sx);
    const int mode = object->GetTextEditMode();
    const bool autofit = (object->GetFlags() & kxCTRL_AUTOFIT) != 0;
    const int maxWidth = InlineRound(TextWidthLimit(mode, autofit) * sx);
    int layoutWidth = 0;
    if (mode != kxTEXTEDIT_SINGLELINE && !autofit)
        layoutWidth = InlineRound(m_textBox.width * sx);
    SetContentLayout(layoutWidth, maxWidth);
    if (!stillEdited())
        return;
    wxSize size;
    if (GetPreferredContentSize(size))
        size.x = std::min(size.x + 8, maxWidth);
    else
        size = wxSize(InlineRound(m_preferredText.width * sx), InlineRound(m_preferredText.height * sy));
    double x = box.x;
    double y = box.y;
    CKXControlRenderer::AlignInBox(x, y, box.width, box.height, size.x, size.y, object->GetStyle().GetText());
    const wxRect natural(InlineRound(x), InlineRound(y), std::max(1, size.x), std::max(1, size.y));
    ShowPart(natural, canvas->GetClientSize().y);
    m_placedBox = box;
    m_placedHeight = canvas->GetClientSize().y;
    if (!autofit || !stillEdited())
        return;
    const wxRect outer = object->OuterRectFromContent(canvas->ViewToSceneRect(natural), true);
    if (outer == object->GetRect())
        return;
    SetOwnerRect(outer);
    if (CKXSlideSceneGraph* graph = owner->GetSlideGraph()) {
        wxRect dirty = graph->GetDirtyRect();
        dirty.Inflate(10);
        canvas->RefreshSceneRect(dirty);
        graph->ResetDirtyRect();
    }
}

void CKXInlineHTMLEditor::ShowPart(const wxRect& natural, int viewHeight)
{
    // Text that runs past the top or the bottom of the canvas would take the caret out of sight
    // with it: the editor keeps to what the canvas shows and its page scrolls inside it, to the
    // caret as the caret moves, the lines staying where they lie on the note.
    wxRect shown = natural;
    shown.y = std::max(natural.y, 0);
    shown.SetBottom(std::min(natural.GetBottom(), viewHeight - 1));
    if (shown.height < 1)
        shown = natural;
    SetSize(shown);
    const int hidden = shown.y - natural.y;
    if (hidden == m_hiddenAbove)
        return;
    // Taken before the view is waited for, which lets the next resize in meanwhile.
    const int by = hidden - m_hiddenAbove;
    m_hiddenAbove = hidden;
    // Scrolled once the page's viewport has the new height, which bounds how far it scrolls.
    ResizeBrowser(shown.width, shown.height);
    const double zoom = GetTextZoom() > 0 ? GetTextZoom() : 1.0;
    RunEditorScript(wxString::Format("window.scrollBy(0, %d); 'ok'", InlineRound(by / zoom)));
}

void CKXInlineHTMLEditor::FitOwnerToText(const wxString& text)
{
    CKXControl* object = m_owner ? m_owner->GetObject() : nullptr;
    if (!object || !(object->GetFlags() & kxCTRL_AUTOFIT))
        return;
    const int limit = TextWidthLimit(object->GetTextEditMode(), true);
    const CKXTextStyle* style = object->GetStyle().GetText();
    int width = 0;
    int height = 0;
    // Measured as it will be drawn, an answer's letter before its text.
    const wxString label = object->GetNumberingLabel();
    const wxString drawn = label.empty() ? text : "<span style=\"visibility:visible;\">" + label + "</span>" + text;
    if (!KXSingleton<KXHTMLRenderer>::Get()->MeasureHTML(kxMakeHtmlDocument(drawn.empty() ? wxString("<br />") : drawn, style),
                                                         &width, &height, limit, true) ||
        width <= 0 || height <= 0)
        return;
    double x = m_textBox.x;
    double y = m_textBox.y;
    CKXControlRenderer::AlignInBox(x, y, m_textBox.width, m_textBox.height, width, height, style);
    const wxRect outer = object->OuterRectFromContent(wxRect(InlineRound(x), InlineRound(y), width, height), true);
    if (outer == object->GetRect())
        return;
    m_owner->Refresh();
    SetOwnerRect(outer);
}

int CKXInlineHTMLEditor::TextWidthLimit(int mode, bool autofit) const
{
    if (mode == kxTEXTEDIT_SINGLELINE)
        return 2000;
    if (m_growWider && autofit)
        return std::max(mode == kxTEXTEDIT_RICH ? 220 : mode == kxTEXTEDIT_LABEL ? 600 : 2000, m_textBox.width);
    return m_textBox.width;
}

void CKXInlineHTMLEditor::SetOwnerRect(const wxRect& outer)
{
    m_owner->GetObject()->SetRect(outer);
    m_owner->Invalidate(kxCHANGE_GEOMETRY);
    m_owner->SetFlags(1);
    m_owner->Refresh();
    if (CKXSceneItem* group = m_owner->GetTopLevelGroup())
        group->ClearChangedFlag();
}

void CKXInlineHTMLEditor::PositionToolbar(wxUpdateUIEvent&)
{
    // The canvas scrolled or changed size: what of the text it shows changed with it.
    if (CKXSlideCanvas* canvas = InlineCanvasOf(m_owner); canvas && IsShown() && !m_resizePending &&
        (canvas->SceneToViewRect(m_textBox) != m_placedBox || canvas->GetClientSize().y != m_placedHeight)) {
        m_resizePending = true;
        CallAfter([this] {
            m_resizePending = false;
            UpdateSize();
        });
    }
    // Consumed whatever its id: the context menu's edit items thus show enabled.
    if (!m_showQuickToolbar || !m_toolFrame || !InlineCanvasOf(m_owner) || !GetParent())
        return;
    // Placed within the canvas the text is edited on, as it would be within the screen: on the
    // screen, the text of a note at the canvas's top put the toolbar over the window's own
    // toolbars.
    const wxPoint origin = ParentScreenOrigin();
    const wxPoint position = origin + kxComputeToolbarPosition(GetRect(), GetParent()->GetClientSize(),
                                                               m_toolFrame->GetSize());
    if (m_toolFrame->GetPosition() != position)
        m_toolFrame->Move(position);
    if (!m_toolFrame->IsShown())
        m_toolFrame->ShowWithoutActivating();
}

wxPoint CKXInlineHTMLEditor::ParentScreenOrigin()
{
    // Asking the display server where a window is takes a round trip, a cost on each idle
    // cycle (several per key typed): it is asked again once a window it depends on moved or
    // changed size, as the toolkit learns from the server.
    wxWindow* parent = GetParent();
    std::vector<wxRect> placement;
    for (wxWindow* window = parent; window; window = window->IsTopLevel() ? nullptr : window->GetParent())
        placement.push_back(window->GetRect());
    if (parent != m_originParent || placement != m_originPlacement) {
        m_originParent = parent;
        m_originPlacement = std::move(placement);
        m_parentOrigin = parent->ClientToScreen(wxPoint(0, 0));
    }
    return m_parentOrigin;
}

void CKXInlineHTMLEditor::ToggleQuickToolbar()
{
    m_showQuickToolbar = !m_showQuickToolbar;
    if (CKXConfigsTableMan* settings = InlineSettings())
        settings->SetBool(kQuickToolbarKey, m_showQuickToolbar);
    if (m_showQuickToolbar) {
        wxUpdateUIEvent place(GetId());
        PositionToolbar(place);
    } else if (m_toolFrame) {
        m_toolFrame->Hide();
    }
}

void CKXInlineHTMLEditor::UpdateAccelerators()
{
    // Idle, the editor's keys would be the canvas's: they stay the canvas's own.
    if (!IsShown()) {
        SetAcceleratorTable(wxNullAcceleratorTable);
        return;
    }
    const KXRichTextHooks& hooks = kxGetRichTextHooks();
    const std::vector<wxAcceleratorEntry> entries = kxRichTextAccelerators(hooks.keyProfile ? hooks.keyProfile() : nullptr);
    SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
}

void CKXInlineHTMLEditor::ReturnKeysToText()
{
    if (!m_owner || !IsShown())
        return;
    // A click on the floating toolbar, a window of its own, makes the window manager give that
    // window the keyboard; the window holding the text takes it back.
    if (wxWindow* top = wxGetTopLevelParent(this))
        top->Raise();
    FocusPage();
}

void CKXInlineHTMLEditor::OnCharHook(wxKeyEvent& event)
{
    // Escape leaves the text as typed, the object selected and the keyboard with the canvas,
    // where the arrows move it again: the way out of an edit without the mouse.
    if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers() || !m_owner || !IsShown()) {
        event.Skip();
        return;
    }
    // Not under the page's own key handling, which the end of the edit hides.
    CallAfter([this] {
        if (m_owner && IsShown())
            m_owner->EndTextEdit(true);
    });
}

void CKXInlineHTMLEditor::OnContextMenu(wxCommandEvent& event)
{
    if (!m_owner || !IsShown())
        return;
    std::unique_ptr<wxMenu> menu = kxMakeRichTextContextMenu(this, event.GetString());
    PopupMenu(menu.get(), ScreenToClient(wxGetMousePosition()) + wxPoint(1, 1));
}

void CKXInlineHTMLEditor::OnColourDropDown(wxCommandEvent& event, bool highlight)
{
    const long colour = highlight ? kxGetLastHighlightColour() : kxGetLastTextColour();
    auto* tool = dynamic_cast<wxAuiToolBarEvent*>(&event);
    if (!tool || !tool->IsDropDownClicked()) {
        // The button part repeats the last colour.
        if (highlight)
            EditHiliteColor(kxColourToHtml(colour));
        else
            EditFontColor(kxColourToHtml(colour));
        ReturnKeysToText();
        return;
    }
    auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
    kxPopupColourPanel(bar, event.GetId(), highlight ? _("No Color") : _("Automatic"), colour, bar);
}

void CKXInlineHTMLEditor::ApplyFormatCommand(wxCommandEvent& event)
{
    event.Skip(false);
    const wxEventType type = event.GetEventType();
    const int id = event.GetId();
    if (id == kxID_FORMAT_TEXT_COLOR || id == kxID_FORMAT_HIGHLIGHT_COLOR) {
        const bool highlight = id == kxID_FORMAT_HIGHLIGHT_COLOR;
        if (type != wxEVT_CHOICE) {
            OnColourDropDown(event, highlight);
            return;
        }
        const long colour = event.GetExtraLong();
        if (highlight) {
            kxSetLastHighlightColour(colour);
            EditHiliteColor(kxColourToHtml(kxGetLastHighlightColour()));
        } else {
            kxSetLastTextColour(colour);
            EditFontColor(kxColourToHtml(kxGetLastTextColour()));
        }
        ReturnKeysToText();
        return;
    }
    switch (id) {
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
    case kxID_FORMAT_FONT_NAME: {
        wxString face = InlineBoxText(event);
        if (type == wxEVT_COMBOBOX)
            if (auto* box = dynamic_cast<CKXFontComboBox*>(event.GetEventObject()))
                face = box->GetSelection() == wxNOT_FOUND ? wxString() : box->GetString(unsigned(box->GetSelection()));
        // A face the style could not hold is ignored: the selection keeps its face.
        EditFontFace(kxGetEnglishFontFaceName(face));
        // Arrow keys walking the list stay in the list.
        auto* list = dynamic_cast<CKXFontComboBox*>(event.GetEventObject());
        if (type != wxEVT_COMBOBOX || !list || !list->IsNavigating())
            ReturnKeysToText();
        return;
    }
    case kxID_FORMAT_FONT_SIZE: {
        long size = 0;
        // Text that is no size is left as typed: the box shows the caret's size again once
        // it no longer has the keyboard.
        if (kxParseFontSizeBox(InlineBoxText(event), size)) {
            EditFontSize(wxString::Format("%ldpx", size));
            ReturnKeysToText();
        }
        return;
    }
    // The dialogs take the keyboard for themselves.
    case kxID_FORMAT_HYPERLINK: kxEditHyperlink(this, this); return;
    case kxID_FORMAT_REMOVE_HYPERLINK: EditRemoveLinks(); break;
    case kxID_FORMAT_SYMBOL: kxShowSymbolDialog(this, this); return;
    case kxID_FLOATING_TEXT_TOOLBAR: ToggleQuickToolbar(); break;
    default: return;
    }
    ReturnKeysToText();
}

bool CKXInlineHTMLEditor::UpdateFormatUI(wxUpdateUIEvent& event)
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
    case kxID_FORMAT_GROW_FONT: event.Enable(IsCommandEnable(25)); return true;
    case kxID_FORMAT_SHRINK_FONT: event.Enable(IsCommandEnable(26)); return true;
    case kxID_FORMAT_HYPERLINK:
    case kxID_FORMAT_SYMBOL: event.Enable(true); return true;
    case kxID_FORMAT_REMOVE_HYPERLINK: {
        wxString address, text, target;
        GetCurrentLinkInfo(address, text, target);
        event.Enable(!address.empty());
        return true;
    }
    case kxID_FORMAT_FONT_NAME:
    case kxID_FORMAT_FONT_SIZE: {
        // Only the boxes' own events, and not while the user types into one.
        auto* box = dynamic_cast<wxComboBox*>(event.GetEventObject());
        auto* face = dynamic_cast<CKXFontComboBox*>(event.GetEventObject());
        if (event.GetId() == kxID_FORMAT_FONT_NAME && face && !kxHasFocusWithin(face))
            kxShowCaretFace(face, GetCurrentFontFace());
        else if (event.GetId() == kxID_FORMAT_FONT_SIZE && box && !kxHasFocusWithin(box))
            kxShowCaretSize(box, GetCurrentFontSize(), GetTextZoom(), KXSizeBoxReading::WholeText);
        return true;
    }
    case kxID_FORMAT_TEXT_COLOR:
    case kxID_FORMAT_HIGHLIGHT_COLOR: {
        const bool highlight = event.GetId() == kxID_FORMAT_HIGHLIGHT_COLOR;
        const long colour = highlight ? kxGetLastHighlightColour() : kxGetLastTextColour();
        auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
        wxAuiToolBarItem* tool = bar ? bar->FindTool(event.GetId()) : nullptr;
        if (tool && tool->GetUserData() != colour) {
            tool->SetUserData(colour);
            kxPaintColourTool(bar, event.GetId(), highlight ? "highlight_color" : "text_color", colour);
        }
        return true;
    }
    case kxID_FLOATING_TEXT_TOOLBAR: {
        auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
        if (bar && bar->FindTool(event.GetId())) {
            event.Check(m_showQuickToolbar);
            const wxString label = _("Floating Text Format Toolbar");
            bar->SetToolLabel(event.GetId(), label);
            bar->SetToolShortHelp(event.GetId(), label);
            bar->SetToolLongHelp(event.GetId(), label);
            bar->Refresh(false);
        }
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
