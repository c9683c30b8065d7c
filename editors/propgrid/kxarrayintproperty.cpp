/*
 * Keeps a list of integers as a property value and converts it to and from the text of one grid
 * cell. Typed text goes through StringToValue, which checks the range and refuses an unchanged
 * list; the cell's button opens a dialog that edits its own copy and hands it back on OK. Both
 * ways end in a new variant, after which OnSetValue rebuilds the cached cell text.
 */
#include "editors/propgrid/kxarrayintproperty.h"

#include <climits>

#include <wx/propgrid/propgrid.h>
#include <wx/tokenzr.h>

namespace {

// Decimal base-10 integer, the whole text.
bool ArrayIntReadLong(const wxString& text, long& number)
{
    return !text.empty() && text.ToLong(&number, 10);
}

wxArrayInt ArrayIntOf(const wxVariant& value)
{
    // A null variant reads as an empty list; extracting from it is not possible.
    wxArrayInt list;
    if (!value.IsNull())
        list << value;
    return list;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(wxArrayIntProperty, wxPGProperty);

wxArrayIntProperty::wxArrayIntProperty(const wxString& label, const wxString& name, const wxArrayInt& value)
    : wxPGProperty(label, name)
{
    // The delimiter must not be the locale's decimal separator.
    m_delimiter = wxString::Format("%.2f", 12.34).Find(',') != wxNOT_FOUND ? ';' : ',';
    // Comes after the delimiter is chosen, because SetValue runs OnSetValue, which already joins
    // the numbers with it.
    wxVariant variant;
    variant << value;
    SetValue(variant);
}

void wxArrayIntProperty::OnSetValue()
{
    ArrayIntToString(m_display, ArrayIntOf(m_value), m_precision, false);
}

void wxArrayIntProperty::ArrayIntToString(wxString& target, const wxArrayInt& list, int, bool) const
{
    target.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        target << list[i];
        if (i + 1 < list.size())
            target << m_delimiter << ' ';
    }
}

wxString wxArrayIntProperty::ValueToString(wxVariant& value, int flags) const
{
    // The same data pointer means the grid asks about the property's own value, for which the text
    // is cached. Other values, and requests for the full value, are formatted anew.
    if (!(flags & wxPG_FULL_VALUE) && value.GetData() == m_value.GetData())
        return m_display;
    wxString text;
    ArrayIntToString(text, ArrayIntOf(value), m_precision, false);
    return text;
}

bool wxArrayIntProperty::StringToValue(wxVariant& variant, const wxString& text, int) const
{
    wxArrayInt list;
    // The null character turns off wxSplit's escape handling, which would otherwise give a
    // backslash a special meaning. Blank pieces are skipped, so "2,,3," reads as 2 and 3.
    for (wxString piece : wxSplit(text, m_delimiter, '\0')) {
        piece.Trim(true).Trim(false);
        if (piece.empty())
            continue;
        long number = 0;
        // One bad number refuses the whole text. With the default limits "1, 256" fails, and
        // variant is left untouched.
        if (!ArrayIntReadLong(piece, number) || number < m_minimum || number > m_maximum)
            return false;
        list.push_back(static_cast<int>(number));
    }
    if (!m_value.IsNull() && ArrayIntOf(m_value) == list)
        return false;
    variant = wxVariant();
    variant << list;
    return true;
}

bool wxArrayIntProperty::DoSetAttribute(const wxString& name, wxVariant& value)
{
    // New limits apply to text typed from then on; the list already stored isn't checked again.
    if (name == wxPG_ATTR_MIN) {
        m_minimum = value.GetLong();
        return true;
    }
    if (name == wxPG_ATTR_MAX) {
        m_maximum = value.GetLong();
        return true;
    }
    return false;
}

bool wxArrayIntProperty::OnEvent(wxPropertyGrid* grid, wxWindow*, wxEvent& event)
{
    if (!grid || !grid->IsMainButtonEvent(event))
        return false;
    wxArrayIntEditorDialog dialog;
    dialog.SetPrecision(m_precision);
    // The array has to be in place before Create, which fills the dialog's list box from it.
    dialog.SetArray(ArrayIntOf(m_value));
    dialog.Create(grid, wxString(), GetLabel(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxOK | wxCANCEL | wxCENTRE);
    dialog.Move(grid->GetGoodEditorDialogPosition(this, dialog.GetSize()));
    // OK without an edit counts as no change, in line with StringToValue.
    if (dialog.ShowModal() != wxID_OK || !dialog.IsModified())
        return false;
    wxVariant value;
    value << dialog.GetArray();
    SetValueInEvent(value);
    return true;
}

// ---- dialog

wxIMPLEMENT_DYNAMIC_CLASS(wxArrayIntEditorDialog, wxPGArrayEditorDialog);

wxArrayIntEditorDialog::wxArrayIntEditorDialog() = default;

wxArrayIntEditorDialog::wxArrayIntEditorDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                                               const wxArrayInt& list, long style, const wxPoint& pos,
                                               const wxSize& size)
    : m_array(list)
{
    // The initializer has already set m_array, which Create reads to fill the list box.
    Create(parent, message, caption, style, pos, size);
}

void wxArrayIntEditorDialog::SetDialogValue(const wxVariant& value)
{
    m_array = ArrayIntOf(value);
}

wxVariant wxArrayIntEditorDialog::GetDialogValue() const
{
    wxVariant value;
    value << m_array;
    return value;
}

bool wxArrayIntEditorDialog::ReadItem(const wxString& text, int& number) const
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    long value = 0;
    // A long can be wider than an int, so 3000000000 may parse and must be refused before the
    // cast. On failure number keeps its value.
    if (!ArrayIntReadLong(trimmed, value) || value < INT_MIN || value > INT_MAX)
        return false;
    number = static_cast<int>(value);
    return true;
}

wxString wxArrayIntEditorDialog::ArrayGet(size_t index)
{
    return index < m_array.size() ? wxString::Format("%d", m_array[index]) : wxString();
}

bool wxArrayIntEditorDialog::ArrayInsert(const wxString& text, int index)
{
    int number = 0;
    if (!ReadItem(text, number))
        return false;
    // A negative index or one past the last item appends. Inserting 7 at index 1 of 2, 3 gives 2,
    // 7, 3.
    if (index < 0 || static_cast<size_t>(index) >= m_array.size())
        m_array.push_back(number);
    else
        m_array.insert(m_array.begin() + index, number);
    return true;
}

bool wxArrayIntEditorDialog::ArraySet(size_t index, const wxString& text)
{
    int number = 0;
    // An index out of range or unreadable text leaves the array as it was.
    if (index >= m_array.size() || !ReadItem(text, number))
        return false;
    m_array[index] = number;
    return true;
}

void wxArrayIntEditorDialog::ArrayRemoveAt(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_array.size())
        m_array.erase(m_array.begin() + index);
}

void wxArrayIntEditorDialog::ArraySwap(size_t first, size_t second)
{
    // Indexes out of range are ignored, as in ArrayRemoveAt.
    if (first < m_array.size() && second < m_array.size())
        std::swap(m_array[first], m_array[second]);
}
