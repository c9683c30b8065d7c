/*
 * Connects event listeners to the cells of a list control. A row builds one cell per column, and
 * each data cell holds a pointer to the listener or action it reads. For an edit, CreateEditor
 * makes a control filled from the listener, fits it to the cell and wraps it in a CKXListCellEdit;
 * ApplyEdit later reads that control back into the listener and reports whether anything changed.
 * The type of the listener selects both the control and the way its value is read back, so the two
 * switches must stay in step.
 */
#include "editors/interaction/kxlistevtrows.h"

#include <charconv>

#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "model/objects/kxeventmanager.h"
#include "model/objects/kxsaction.h"
#include "widgets/kxinputuictrl.h"

namespace {

// Key and click values are stored as unsigned decimal text.
bool ReadKeyValue(const wxString& text, std::uint32_t& value)
{
    // The buffer must stay a named local, because from_chars works on pointers into it. The whole
    // text has to be used up: "65" gives 65, while an empty text, "65a", "-1" and 4294967296 fail
    // and leave value unchanged.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* end = utf8.data() + utf8.length();
    const auto [ptr, ec] = std::from_chars(utf8.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Turns each line feed into a space, so "a\nb" becomes "a b". It is applied both when the
// single-line editor is filled and when it is read back.
wxString OneLine(wxString text)
{
    text.Replace("\n", " ");
    return text;
}

// Made hidden, so the editor never flashes at its default place before it is fitted.
template <class Control, class... Args>
Control* MakeHidden(Control* control, wxWindow* parent, Args&&... args)
{
    control->Hide();
    control->Create(parent, wxID_ANY, std::forward<Args>(args)...);
    return control;
}

} // namespace

// ---- rows

CKXListEvtRow::CKXListEvtRow(CKXEventListener* listener, bool radio, bool checked)
    : CKXListMainRow(4), m_listener(listener)
{
    // Column order: check, value, points, actions. The number of cells matches the 4 given to the
    // base class.
    AddCell(new CKXListCheckCell(radio, checked));
    AddCell(new CKXListSingleCell(new CKXListCellDataEvtValue(listener)));
    AddCell(new CKXListSingleCell(new CKXListCellDataEvtPoint(listener, true)));
    AddCell(new CKXListEvtActionsCell(listener));
}

// A null listener gives an empty cell. The descriptions start without a project; SetProject
// supplies it afterwards.
CKXListEvtActionsCell::CKXListEvtActionsCell(CKXEventListener* listener) : m_listener(listener)
{
    const int count = listener ? listener->GetActionCount() : 0;
    for (int i = 0; i < count; ++i)
        InsertChild(new CKXListSingleCell(new CKXListCellDataEvtAction(listener->GetAction(i), nullptr)), -1);
}

void CKXListEvtActionsCell::SetProject(CKXProject* project)
{
    for (int i = 0; i < GetCount(); ++i) {
        CKXListCellData* data = GetChild(i)->GetData();
        // Type 3 is what CKXListCellDataEvtAction answers, and this test is what makes the
        // static_cast valid. Another cell data class answering 3 here would break it.
        if (data && data->GetType() == 3)
            static_cast<CKXListCellDataEvtAction*>(data)->SetProject(project);
    }
}

// ---- value

int CKXListCellDataEvtValue::GetContentKind() const
{
    switch (m_listener->GetType()) {
    case kxEVENT_TEXT_MULTILINE:
        return kRich;
    case kxEVENT_CHOICE:
        return kHtml;
    default:
        return kPlain;
    }
}

wxString CKXListCellDataEvtValue::GetText() const
{
    return m_listener->GetValueText();
}

// Creates the control far outside the visible area, fits it to the cell and only then shows it.
// Without a cell or an owner window nothing is created.
void CKXListCellDataEvtValue::CreateEditor(CKXListCell* cell, const wxRect& rect)
{
    wxWindow* parent = cell ? cell->GetOwner() : nullptr;
    if (!parent)
        return;
    const wxPoint away(-10000, -10000);
    wxWindow* editor = nullptr;
    switch (const int type = m_listener->GetType()) {
    case kxEVENT_MOUSE_CLICK:
    case kxEVENT_KEY_STROKE: {
        auto* input = MakeHidden(new CKXInputUICtrl(type == kxEVENT_MOUSE_CLICK ? kxINPUT_MOUSECLICK : kxINPUT_KEYSTROKE),
                                 parent, wxString(), away, wxDefaultSize, 0);
        // A stored value that is not a plain decimal number leaves the input control in its
        // initial state.
        if (std::uint32_t value = 0; ReadKeyValue(m_listener->GetValue(), value))
            input->SetKeyValue(value);
        PlaceEditor(input, parent, rect);
        editor = input;
        break;
    }
    case kxEVENT_TEXT_SINGLELINE:
        editor = MakeHidden(new wxTextCtrl, parent, OneLine(m_listener->GetValue()), away, wxDefaultSize, 0);
        PlaceEditor(editor, parent, rect);
        break;
    case kxEVENT_TEXT_MULTILINE:
        editor = MakeHidden(new wxTextCtrl, parent, m_listener->GetValue(), away, wxDefaultSize, wxTE_MULTILINE);
        // The multi-line editor takes the full cell rectangle and the font of the list, where the
        // other editors go through PlaceEditor.
        editor->SetSize(rect);
        editor->SetFont(parent->GetFont());
        break;
    case kxEVENT_INCORRECT: {
        auto* combo = MakeHidden(new wxComboBox, parent, wxString(), away, wxDefaultSize, kxListAttemptLabels(), 0);
        // Shows the same text as the cell does; the combo stays editable, so a number outside the
        // list can be typed.
        combo->SetValue(m_listener->GetValueText());
        combo->SetToolTip(_("Select one of predefined attempts or enter new one"));
        PlaceEditor(combo, parent, rect);
        editor = combo;
        break;
    }
    default:
        // Types without a case, kxEVENT_CHOICE among them, get no editor in the cell.
        return;
    }
    editor->Show();
    new CKXListCellEdit(editor, cell, rect);
}

// Compares the stored text before and after instead of tracking the control, so confirming an
// unchanged value returns false. A control of an unexpected class fails the dynamic_cast and
// leaves the listener alone.
bool CKXListCellDataEvtValue::ApplyEdit(wxWindow* editor)
{
    const wxString before = m_listener->GetValue();
    switch (m_listener->GetType()) {
    case kxEVENT_MOUSE_CLICK:
    case kxEVENT_KEY_STROKE:
        if (const auto* input = dynamic_cast<const CKXInputUICtrl*>(editor))
            m_listener->SetUnsignedValue(input->GetKeyValue());
        break;
    case kxEVENT_TEXT_SINGLELINE:
        if (const auto* text = dynamic_cast<const wxTextCtrl*>(editor))
            m_listener->SetValue(OneLine(text->GetValue()));
        break;
    case kxEVENT_TEXT_MULTILINE:
        if (const auto* text = dynamic_cast<const wxTextCtrl*>(editor))
            m_listener->SetValue(text->GetValue());
        break;
    case kxEVENT_INCORRECT:
        // An attempt that cannot be parsed is dropped without a message: the old value stays and
        // the result is false.
        if (const auto* combo = dynamic_cast<const wxComboBox*>(editor))
            if (int attempt = 0; kxParseAttempt(combo->GetValue(), attempt))
                m_listener->SetSignedValue(attempt);
        break;
    default:
        break;
    }
    return m_listener->GetValue() != before;
}

// ---- points

wxString CKXListCellDataEvtPoint::GetText() const
{
    // Points that are not editable show as an empty cell, not as 0.
    return m_editable ? wxString::Format("%d", m_listener->GetPoints()) : wxString();
}

void CKXListCellDataEvtPoint::CreateEditor(CKXListCell* cell, const wxRect& rect)
{
    wxWindow* parent = cell ? cell->GetOwner() : nullptr;
    if (!m_editable || !parent)
        return;
    auto* spin = MakeHidden(new wxSpinCtrl, parent, wxString(), wxPoint(-10000, -10000), wxDefaultSize, wxSP_ARROW_KEYS,
                            -10000, 10000, 0, wxS("wxSpinCtrl"));
    spin->SetValue(m_listener->GetPoints());
    PlaceEditor(spin, parent, rect);
    spin->Show();
    new CKXListCellEdit(spin, cell, rect);
}

bool CKXListCellDataEvtPoint::ApplyEdit(wxWindow* editor)
{
    const auto* spin = dynamic_cast<const wxSpinCtrl*>(editor);
    // Equal points return early, so the listener is written only for a real change.
    if (!spin || spin->GetValue() == m_listener->GetPoints())
        return false;
    m_listener->SetPoints(spin->GetValue());
    return true;
}

// ---- actions

wxString CKXListCellDataEvtAction::GetText() const
{
    return m_action ? m_action->GetDescription(m_project) : wxString();
}
