/*
 * Hosts an HTML editing control under two toolbars and runs it in a modal dialog that edits one
 * piece of rich text. Toolbar, menu and key commands arrive as menu events at one handler that
 * forwards them to the editor, while update events read the editor's state back to check, enable
 * and fill the tools. The font boxes and the colour tools have handlers of their own, and the
 * panel remembers the last chosen colours. The entry functions near the end build a dialog, load
 * the page, run the dialog and write the caller's string only on success.
 */
#include "canvas/editing/kxhtmleditorpanel.h"

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include "canvas/editing/kxhtmldialogs.h"
#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxstylepages.h"
#include "core/kxfontnames.h"
#include "widgets/kxfontcombobox.h"
#include "widgets/toolbarex.h"

namespace {

// One row of a toolbar table. Separator rows carry a null label and icon, so the kind has to be
// tested before a row is passed to PanelAddTool.
struct PanelTool
{
    int id;
    // Untranslated text: wxTRANSLATE only marks it for extraction, and PanelAddTool looks the
    // translation up when the bar is built.
    const char* label;
    const char* icon;
    wxItemKind kind;
};

// Check tools of the format toolbar and the edit toolbar and the editor state they show.
struct PanelCheck
{
    int id;
    int toggle;    // command whose toggle state checks it, or -1
    int alignment; // alignment state that checks it, or -1
};

// Each row uses one of the two state columns and leaves the other at -1; 0 is a real value in
// both, so it cannot stand for "none". Alignment states do not follow the ids: 18227 (center) is
// state 1 and 18226 (right) is state 2.
constexpr PanelCheck kPanelChecks[] = {
    {18221, 0, -1},  {18222, 1, -1},  {18223, 2, -1},  {18224, 10, -1}, {18232, 11, -1}, {18233, 12, -1},
    {18246, 34, -1}, {18247, 35, -1}, {18225, -1, 0},  {18227, -1, 1},  {18226, -1, 2},  {18228, -1, 3},
};

// Tools enabled while an editor command is.
constexpr std::pair<int, int> kPanelEnables[] = {{16009, 13}, {16008, 14}, {16010, 15}, {18248, 15}, {16016, 17},
                                                 {16006, 18}, {16007, 19}, {18234, 4},  {18235, 3},  {18245, 32},
                                                 {18249, 25}, {18250, 26}};

// The translated label doubles as short and long help. With no disabled bitmap given, wxAUI
// derives the greyed icon itself.
void PanelAddTool(wxAuiToolBar* bar, const PanelTool& tool)
{
    const wxString text = wxGetTranslation(tool.label);
    const wxBitmap icon = kxRichTextIcon(tool.icon);
    bar->AddTool(tool.id, text, icon, wxNullBitmap, tool.kind, text, text, nullptr);
}

} // namespace

// The editor is created first because the spelling commands and the web event bindings need it,
// and the toolbars are built before the sizer that takes them in.
CKXHTMLEditorPanel::CKXHTMLEditorPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    m_editor = new wxHTMLEditor(19371, 5, this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    m_spelling.SetEditor(m_editor);
    m_editor->Bind(wxEVT_WEB_LOCATIONCHANGE, &CKXHTMLEditorPanel::OnLocationChange, this);
    m_editor->Bind(wxEVT_WEB_DOMCONTENTLOADED, &CKXHTMLEditorPanel::OnContentLoaded, this);
    m_editor->Bind(wxEVT_WEB_SHOWCONTEXTMENU, &CKXHTMLEditorPanel::OnContextMenu, this);
    const KXRichTextHooks& hooks = kxGetRichTextHooks();
    // Without a key profile hook the table is the one made for a null profile.
    const std::vector<wxAcceleratorEntry> keys = kxRichTextAccelerators(hooks.keyProfile ? hooks.keyProfile() : nullptr);
    // Accelerators reach the panel as menu commands, so a key ends in OnCommand just as a tool
    // click does. The table copies the entries, so the local vector may go out of scope.
    SetAcceleratorTable(wxAcceleratorTable(int(keys.size()), keys.data()));
    BuildToolBars();

    // Bound without an id, so it sees the commands of both toolbars too: wxEVT_TOOL is the same
    // event type as wxEVT_MENU. OnCommand skips the ids it does not know.
    Bind(wxEVT_MENU, &CKXHTMLEditorPanel::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CKXHTMLEditorPanel::OnUpdateUI, this);
    // A pick from the list and Enter in the box share one handler, which tells them apart by event
    // type.
    Bind(wxEVT_COMBOBOX, &CKXHTMLEditorPanel::OnFace, this, kxID_FONT_FACE_BOX);
    Bind(wxEVT_TEXT_ENTER, &CKXHTMLEditorPanel::OnFace, this, kxID_FONT_FACE_BOX);
    Bind(wxEVT_COMBOBOX, &CKXHTMLEditorPanel::OnSize, this, kxID_FONT_SIZE_BOX);
    Bind(wxEVT_TEXT_ENTER, &CKXHTMLEditorPanel::OnSize, this, kxID_FONT_SIZE_BOX);
    // The two colour tools have neighbouring ids, so one id range covers both; a tool added
    // between or beside them needs this range checked.
    Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CKXHTMLEditorPanel::OnColourDropDown, this, 18238, 18239);
    Bind(wxEVT_CHOICE, &CKXHTMLEditorPanel::OnColourChoice, this, 18238, 18239);
    // Bound last: their update rules run before the panel's catch-all.
    m_spelling.Connect(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_editBar, 0, wxEXPAND | wxALL, 3);
    sizer->Add(m_formatBar, 0, wxEXPAND | wxALL, 3);
    // Only the editor has a proportion, so it takes all extra height while the toolbars keep
    // theirs.
    sizer->Add(m_editor, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    Layout();
}

// The editor is a child window, destroyed by the base class after this body has run and the
// members are gone. Unbinding here keeps a late web event from calling into a half-destroyed
// panel, and the spelling commands disconnect while m_spelling still exists.
CKXHTMLEditorPanel::~CKXHTMLEditorPanel()
{
    m_spelling.Disconnect(this);
    m_editor->Unbind(wxEVT_WEB_SHOWCONTEXTMENU, &CKXHTMLEditorPanel::OnContextMenu, this);
    m_editor->Unbind(wxEVT_WEB_DOMCONTENTLOADED, &CKXHTMLEditorPanel::OnContentLoaded, this);
    m_editor->Unbind(wxEVT_WEB_LOCATIONCHANGE, &CKXHTMLEditorPanel::OnLocationChange, this);
}

// Editing is off from the moment a page starts to come in until it is there.
void CKXHTMLEditorPanel::OnLocationChange(wxCommandEvent&)
{
    m_editor->MakeEditable(false, "html");
}

// Ends the read-only phase that OnLocationChange began. It runs for each page that finishes
// loading, so the page given to SetHTML becomes editable here and not when that call returns.
void CKXHTMLEditorPanel::OnContentLoaded(wxCommandEvent&)
{
    m_editor->MakeEditable(true, "html");
}

// Fills both bars from local tables and sets the bar and box pointers that the other handlers use
// without a null check, so the constructor has to call it before any event can arrive.
void CKXHTMLEditorPanel::BuildToolBars()
{
    m_editBar = new wxToolBarEx(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    const PanelTool editTools[] = {
        {16009, wxTRANSLATE("Cut"), "cut", wxITEM_NORMAL},
        {16008, wxTRANSLATE("Copy"), "copy", wxITEM_NORMAL},
        {16010, wxTRANSLATE("Paste"), "paste_html", wxITEM_NORMAL},
        {18248, wxTRANSLATE("Paste Without Formatting"), "paste_plain", wxITEM_NORMAL},
        {16011, wxTRANSLATE("Delete"), "delete", wxITEM_NORMAL},
        {0, nullptr, nullptr, wxITEM_SEPARATOR},
        {16006, wxTRANSLATE("Undo"), "undo", wxITEM_NORMAL},
        {16007, wxTRANSLATE("Redo"), "redo", wxITEM_NORMAL},
        {0, nullptr, nullptr, wxITEM_SEPARATOR},
        {18243, wxTRANSLATE("Insert Symbol"), "text_symbol", wxITEM_NORMAL},
        {18240, wxTRANSLATE("Insert Hyperlink"), "link", wxITEM_NORMAL},
        {18241, wxTRANSLATE("Remove Hyperlink"), "unlink", wxITEM_NORMAL},
        {0, nullptr, nullptr, wxITEM_SEPARATOR},
        {18238, wxTRANSLATE("Text Color"), "text_color", wxITEM_NORMAL},
        {18239, wxTRANSLATE("Highlight Color"), "highlight_color", wxITEM_NORMAL},
        {0, nullptr, nullptr, wxITEM_SEPARATOR},
        {18246, wxTRANSLATE("Numbering"), "text_numbering", wxITEM_CHECK},
        {18247, wxTRANSLATE("Bullets"), "text_bullets", wxITEM_CHECK},
        {18233, wxTRANSLATE("Superscript"), "text_superscript", wxITEM_CHECK},
        {18232, wxTRANSLATE("Subscript"), "text_subscript", wxITEM_CHECK},
        {0, nullptr, nullptr, wxITEM_SEPARATOR},
        {18234, wxTRANSLATE("Decrease Indent"), "text_indent_less", wxITEM_NORMAL},
        {18235, wxTRANSLATE("Increase Indent"), "text_indent_more", wxITEM_NORMAL},
        {0, nullptr, nullptr, wxITEM_SEPARATOR},
        {18245, wxTRANSLATE("Remove Format"), "remove_format", wxITEM_NORMAL},
    };
    for (const PanelTool& tool : editTools) {
        if (tool.kind == wxITEM_SEPARATOR)
            m_editBar->AddSeparator();
        else
            PanelAddTool(m_editBar, tool);
    }
    // Replaces help texts that PanelAddTool took from the labels: the tooltip of 18243 differs
    // from its label, and the long help of 18243 and 18240 is emptied. The tools must already be
    // on the bar for this.
    m_editBar->SetToolShortHelp(18243, _("Insert Symbols"));
    m_editBar->SetToolLongHelp(18243, wxString());
    m_editBar->SetToolLongHelp(18240, wxString());
    // Splits each colour tool in two: the main part sends a menu command that applies the
    // remembered colour, the arrow sends the drop-down event that opens the colour panel.
    m_editBar->SetToolDropDown(18238, true);
    m_editBar->SetToolDropDown(18239, true);
    // Lays the bar out from what has been added so far, so it comes after the last tool and
    // setting.
    m_editBar->Realize();

    m_formatBar = new wxToolBarEx(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    // The width is measured from the translated word, so a longer translation still fits.
    m_formatBar->AddLabel(wxID_ANY, _("Font"), m_formatBar->GetLabelWidth(_("Font")));
    m_face = new CKXFontComboBox(m_formatBar, kxID_FONT_FACE_BOX, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                 nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "Font");
    // Equal minimum and maximum pin the width at 140 whatever the length of the font names; -1
    // leaves the height to the control.
    m_face->SetMinSize(wxSize(140, -1));
    m_face->SetMaxSize(wxSize(140, -1));
    m_formatBar->AddControl(m_face, wxString());
    m_formatBar->AddSpacer(10);
    m_formatBar->AddLabel(wxID_ANY, _("Size"), m_formatBar->GetLabelWidth(_("Size")));
    // The initial text is just a placeholder until OnUpdateUI shows the size at the caret.
    m_size = new wxComboBox(m_formatBar, kxID_FONT_SIZE_BOX, _("12"), wxDefaultPosition, wxSize(42, -1),
                            kxFontSizeBoxItems(), wxTE_PROCESS_ENTER | wxVSCROLL);
    m_formatBar->AddControl(m_size, wxString());
    m_formatBar->AddSeparator();
    // The alignment tools are check items, not a radio group. They exclude each other because
    // OnUpdateUI compares the one alignment state with a different number for each tool.
    const PanelTool formatTools[] = {
        {18249, wxTRANSLATE("Increase Font Size"), "increase_font_size", wxITEM_NORMAL},
        {18250, wxTRANSLATE("Decrease Font Size"), "decrease_font_size", wxITEM_NORMAL},
        {0, nullptr, nullptr, wxITEM_SEPARATOR},
        {18221, wxTRANSLATE("Bold"), "text_bold", wxITEM_CHECK},
        {18222, wxTRANSLATE("Italic"), "text_italic", wxITEM_CHECK},
        {18223, wxTRANSLATE("Underline"), "text_underline", wxITEM_CHECK},
        {18224, wxTRANSLATE("Strikethrough"), "text_strikethrough", wxITEM_CHECK},
        {0, nullptr, nullptr, wxITEM_SEPARATOR},
        {18225, wxTRANSLATE("Align Left"), "text_align_left", wxITEM_CHECK},
        {18227, wxTRANSLATE("Align Center"), "text_align_center", wxITEM_CHECK},
        {18226, wxTRANSLATE("Align Right"), "text_align_right", wxITEM_CHECK},
        {18228, wxTRANSLATE("Justify"), "text_justify", wxITEM_CHECK},
    };
    for (const PanelTool& tool : formatTools) {
        if (tool.kind == wxITEM_SEPARATOR)
            m_formatBar->AddSeparator();
        else
            PanelAddTool(m_formatBar, tool);
    }
    m_formatBar->Realize();
}

// The page gets about:blank as its address, so relative links in it have no real location to
// resolve against. True means that the editor took the page, not that it has finished loading.
bool CKXHTMLEditorPanel::SetHTML(const wxString& html)
{
    return m_editor->OpenHTML("about:blank", html);
}

wxString CKXHTMLEditorPanel::GetHTML()
{
    // Read first, select after: a key still arriving would replace a selection made before.
    const wxString html = kxEditedBodyHtml(m_editor);
    m_editor->EditSelectAll();
    return html;
}

bool CKXHTMLEditorPanel::IsModified()
{
    return m_editor->GetIsModified();
}

void CKXHTMLEditorPanel::ShowToolbars(bool show)
{
    // A box sizer gives hidden windows no room, so the editor gains the height of the bars at the
    // next layout.
    m_editBar->Show(show);
    m_formatBar->Show(show);
    // The width the toolbars needed is no minimum of the panel without them.
    SetMinSize(wxDefaultSize);
    // Drops the cached best size, which still counts the toolbars as they were before the change.
    InvalidateBestSize();
}

// Maps command ids to editor calls, whatever sent them. Unknown ids are skipped so that other
// handlers and the parent windows still get them; a new tool needs a case here as well as its row
// in a toolbar table.
void CKXHTMLEditorPanel::OnCommand(wxCommandEvent& event)
{
    wxHTMLEditor* e = m_editor;
    switch (event.GetId()) {
    case 16009: e->EditCut(); break;
    case 16008: e->EditCopy(); break;
    case 16010: e->EditPaste(); break;
    case 18248: e->EditPasteNoFormatting(); break;
    case 16011: e->EditDelete(); break;
    case 16016: e->EditSelectAll(); break;
    case 16006: e->EditUndo(); break;
    case 16007: e->EditRedo(); break;
    case 18221: e->EditBold(); break;
    case 18222: e->EditItalic(); break;
    case 18223: e->EditUnderline(); break;
    case 18224: e->EditStrikeThrough(); break;
    case 18225: e->EditAlignLeft(); break;
    case 18227: e->EditAlignCenter(); break;
    case 18226: e->EditAlignRight(); break;
    case 18228: e->EditAlignJustify(); break;
    case 18232: e->EditSubscript(); break;
    case 18233: e->EditSuperscript(); break;
    case 18234: e->EditOutdent(); break;
    case 18235: e->EditIndent(); break;
    case 18246: e->EditOrderedList(); break;
    case 18247: e->EditUnorderedList(); break;
    case 18245: e->EditRemoveFormat(); break;
    // The size steps also return the focus to the page, so typing continues in the text.
    case 18249: e->EditIncFontSize(); e->FocusPage(); break;
    case 18250: e->EditDecFontSize(); e->FocusPage(); break;
    case 18240: kxEditHyperlink(this, e); break;
    case 18241: e->EditRemoveLinks(); break;
    case 18243: kxShowSymbolDialog(this, e); break;
    // A click on the main part of a colour tool applies the stored colour again without opening
    // the panel.
    case 18238:
    case 18239: ApplyColour(event.GetId()); break;
    default: event.Skip(); break;
    }
}

// Answers one update event by the first rule that fits: check state, enabled state, the link tool,
// then the two boxes. An id that fits none leaves the event as it came.
void CKXHTMLEditorPanel::OnUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    for (const PanelCheck& check : kPanelChecks)
        if (check.id == id) {
            // For 18221 the toggle is 0, so command 0 is asked; for 18227 it is -1, so the tool is
            // checked when the alignment state equals 1.
            event.Check(check.toggle >= 0 ? m_editor->GetCommandToggleState(check.toggle)
                                          : m_editor->GetAlignmentState() == check.alignment);
            return;
        }
    // 16010 and 18248 both depend on command 15, so the two paste tools are enabled and disabled
    // together. 16016 is on neither toolbar, yet its row answers for other controls with that id.
    for (const auto& [tool, command] : kPanelEnables)
        if (tool == id) {
            event.Enable(m_editor->IsCommandEnable(command));
            return;
        }
    // Removing a link depends on the caret, not on an editor command: it is enabled while the
    // current link has an address. The text and target are fetched only because the call returns
    // all three.
    if (id == 18241) {
        wxString address, text, target;
        m_editor->GetCurrentLinkInfo(address, text, target);
        event.Enable(!address.empty());
        return;
    }
    // The boxes follow the caret only while the editor has the focus, so a value being typed
    // into a box stays.
    if (!kxHasFocusWithin(m_editor))
        return;
    // The id alone does not decide: the event must also come from the panel's own box before that
    // box is rewritten.
    if (id == kxID_FONT_FACE_BOX && event.GetEventObject() == m_face)
        kxShowCaretFace(m_face, m_editor->GetCurrentFontFace());
    else if (id == kxID_FONT_SIZE_BOX && event.GetEventObject() == m_size)
        kxShowCaretSize(m_size, m_editor->GetCurrentFontSize(), 1.0, KXSizeBoxReading::LeadingNumber);
}

void CKXHTMLEditorPanel::OnFace(wxCommandEvent& event)
{
    wxString face;
    if (event.GetEventType() == wxEVT_COMBOBOX) {
        // No selection is turned into an empty name, because wxNOT_FOUND cast to unsigned would be
        // an invalid index.
        face = m_face->GetSelection() == wxNOT_FOUND ? wxString() : m_face->GetString(unsigned(m_face->GetSelection()));
    } else {
        // A typed face counts only when the list holds it.
        face = event.GetString();
        // The comparison ignores case, so "arial" passes when the list holds "Arial". A name that
        // is not found leaves the text, the focus and the page as they are.
        if (m_face->FindString(face, false) == wxNOT_FOUND)
            return;
    }
    m_editor->EditFontFace(kxGetEnglishFontFaceName(face));
    // While the list is being navigated the focus stays in the box, otherwise the first step would
    // move the keyboard to the page. Enter returns to the page in every case.
    if (event.GetEventType() != wxEVT_COMBOBOX || !m_face->IsNavigating())
        m_editor->FocusPage();
}

void CKXHTMLEditorPanel::OnSize(wxCommandEvent& event)
{
    long size = 0;
    // Enter carries no list index, so it takes the wxNOT_FOUND path and reads the box text. A pick
    // is read from the list by its index, which is checked against the count first.
    const int chosen = event.GetEventType() == wxEVT_COMBOBOX ? event.GetSelection() : wxNOT_FOUND;
    const wxString text = chosen >= 0 && unsigned(chosen) < m_size->GetCount() ? m_size->GetString(unsigned(chosen))
                                                                              : m_size->GetValue();
    // What is no size is left in the box as typed, for the author to correct.
    if (!kxParseFontSizeBox(text, size))
        return;
    // The number goes out in CSS pixels: a box reading parsed as 14 becomes "14px".
    m_editor->EditFontSize(wxString::Format("%ldpx", size));
    m_editor->FocusPage();
}

void CKXHTMLEditorPanel::OnColourDropDown(wxCommandEvent& event)
{
    // The binding delivers the base event type, so the cast recovers the toolbar event that knows
    // which part was clicked. Only the arrow opens the panel.
    auto* tool = dynamic_cast<wxAuiToolBarEvent*>(&event);
    if (!tool || !tool->IsDropDownClicked())
        return;
    const bool highlight = event.GetId() == 18239;
    // The stored colour is passed as the current one, -1 meaning none chosen. The result is not
    // read here; OnColourChoice handles choice events for the same ids.
    kxPopupColourPanel(m_editBar, event.GetId(), highlight ? _("No Color") : _("Automatic"),
                       highlight ? m_highlightColour : m_textColour, nullptr);
}

void CKXHTMLEditorPanel::OnColourChoice(wxCommandEvent& event)
{
    const bool highlight = event.GetId() == 18239;
    long& stored = highlight ? m_highlightColour : m_textColour;
    // Any negative value becomes -1 and anything else keeps its low 24 bits: -5 gives -1 and
    // 0x01FF8040 gives 0xFF8040. Equal colours therefore compare equal with the stored value.
    const long colour = event.GetExtraLong() < 0 ? -1 : (event.GetExtraLong() & 0xffffff);
    if (colour != stored) {
        stored = colour;
        kxPaintColourTool(m_editBar, event.GetId(), highlight ? "highlight_color" : "text_color", colour);
    }
    // Applied even when the colour is unchanged, since the selection may be new text that does not
    // have it yet; only the repaint of the tool depends on a change.
    ApplyColour(event.GetId());
}

// Any id other than 18239 is taken as the text colour, so callers must pass one of the two colour
// tools.
void CKXHTMLEditorPanel::ApplyColour(int id)
{
    if (id == 18239)
        m_editor->EditHiliteColor(kxColourToHtml(m_highlightColour));
    else
        m_editor->EditFontColor(kxColourToHtml(m_textColour));
}

void CKXHTMLEditorPanel::OnContextMenu(wxCommandEvent& event)
{
    // PopupMenu returns only after the menu has closed, so a local owner keeps the menu alive long
    // enough. Its commands go to this panel and so to OnCommand.
    std::unique_ptr<wxMenu> menu = kxMakeRichTextContextMenu(m_editor, event.GetString());
    PopupMenu(menu.get(), ScreenToClient(wxGetMousePosition()) + wxPoint(1, 1));
}

CKXHTMLEditorDialog::CKXHTMLEditorDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                         const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    m_panel = new CKXHTMLEditorPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxCLIP_CHILDREN | wxBORDER_NONE | wxTAB_TRAVERSAL, "HTML Editor Panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND, 0);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK);
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    ok->SetDefault();
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // Fitting makes the natural size of the contents the minimum, toolbars included. The two calls
    // after it replace that with the requested size, so they have to follow it.
    SetSizerAndFit(sizer);
    SetMinSize(size);
    SetSize(size);
}

namespace {

constexpr long kHtmlEditorDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

// Decides whether OK on an unmodified page counts as a result.
enum class KXTakeText { WhenModified, OnEveryOk };

// Loads the page, runs the dialog and hands back the edited body after an OK (that changed it,
// when asked so).
bool RunHtmlEditorDialog(CKXHTMLEditorDialog& dialog, const wxString& page, wxString& html, KXTakeText take)
{
    // A page the editor refuses ends the call before any dialog is shown.
    if (!dialog.GetPanel()->SetHTML(page))
        return false;
    if (dialog.ShowModal() != wxID_OK || (take == KXTakeText::WhenModified && !dialog.GetPanel()->IsModified()))
        return false;
    // The only place that writes the caller's string, so it keeps its value on every false return.
    // A cleared text comes back as true with an empty string, so callers must test the result and
    // not the string.
    html = dialog.GetPanel()->GetHTML();
    return true;
}

// Declared ahead because the public functions call it before its definition in the later unnamed
// namespace block, which is the same namespace within this source.
bool EditHTMLInPlacedDialog(wxWindow* parent, const wxString& title, const wxString& page, const wxPoint& position,
                            wxString& html, KXTakeText take);

} // namespace

bool kxEditDefaultTextInDialog(wxWindow* parent, const wxString& page, wxString& html)
{
    CKXHTMLEditorDialog dialog(parent, wxID_ANY, _("Text Editor"), wxDefaultPosition, wxSize(460, 360),
                               kHtmlEditorDialogStyle, wxString());
    dialog.GetPanel()->ShowToolbars(false);
    // The constructor made 460 x 360 the minimum, so that is lowered before the dialog shrinks to
    // 360 x 240. The explicit layout is the one ShowToolbars leaves to its caller, and centring
    // waits for the final size.
    dialog.SetMinSize(wxSize(360, 240));
    dialog.SetSize(wxSize(360, 240));
    dialog.Layout();
    dialog.CentreOnParent();
    return RunHtmlEditorDialog(dialog, page, html, KXTakeText::WhenModified);
}

bool kxEditHTMLInDialog(wxWindow* parent, const wxString& title, const wxString& page, const wxPoint& position,
                        wxString& html)
{
    return EditHTMLInPlacedDialog(parent, title, page, position, html, KXTakeText::WhenModified);
}

bool kxEditTextToolHTMLInDialog(wxWindow* parent, const wxString& title, const wxString& page, const wxPoint& position,
                                wxString& html)
{
    return EditHTMLInPlacedDialog(parent, title, page, position, html, KXTakeText::OnEveryOk);
}

namespace {

bool EditHTMLInPlacedDialog(wxWindow* parent, const wxString& title, const wxString& page, const wxPoint& position,
                            wxString& html, KXTakeText take)
{
    CKXHTMLEditorDialog dialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(460, 360), kHtmlEditorDialogStyle,
                               wxString());
    // wxDefaultPosition is (-1, -1), so exactly that point cannot be requested; the dialog then
    // stays where the system puts it.
    if (position != wxDefaultPosition)
        dialog.Move(position);
    return RunHtmlEditorDialog(dialog, page, html, take);
}

} // namespace
