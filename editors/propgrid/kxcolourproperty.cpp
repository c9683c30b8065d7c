/*
 * Turns colours into text and back for two grid properties that share one fixed table of names and
 * values. Text read by the plain property yields a bare colour, while the project property yields
 * the picked entry together with its colour and offers one more choice after the custom entry.
 * Reading tries the form with four numbers first and then the names; the project property tests
 * its own label before it hands over to the plain one. The special entries are found by counting
 * back from the end of the choice list, so the order of the choices matters.
 */
#include "editors/propgrid/kxcolourproperty.h"

#include <cstdio>

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

namespace {

// Lies outside the table rows 0 to 18, so StandardColour gives no colour for it and it cannot be
// taken for a named entry.
constexpr long kColourPropProjectValue = 0x7FFFFFFF;
// The property flag that hides the custom entry.
constexpr int kColourPropHideCustom = wxPG_PROP_CLASS_SPECIFIC_2;

bool ColourPropEditorIsChoice(const wxPGEditor* editor)
{
    return editor == wxPGEditor_Choice || editor == wxPGEditor_ChoiceAndButton || editor == wxPGEditor_ComboBox;
}

} // namespace

// A label's position is also its choice value and its row in kStandardColourValues, so both tables
// must keep the same order. The closing null ends the list for the toolkit.
const char* const CKXColourProperty::kStandardColourLabels[kStandardColourCount + 1] = {
    "Black", "Maroon", "Navy",   "Purple", "Teal", "Gray", "Green", "Olive", "Brown",  "Blue",
    "Fuchsia", "Red", "Orange", "Silver", "Lime", "Aqua", "Yellow", "White", "Custom", nullptr};

// Red sits in the lowest byte: Orange, 0x1C94F7, is red 247, green 148 and blue 28.
const unsigned long CKXColourProperty::kStandardColourValues[kStandardColourCount] = {
    0x000000, 0x000080, 0x800000, 0x800080, 0x808000, 0x808080, 0x008000, 0x008080, 0x517CA6, 0xFF0000,
    0xFF00FF, 0x0000FF, 0x1C94F7, 0xC0C0C0, 0x00FF00, 0xFFFF00, 0x00FFFF, 0xFFFFFF, 0x000000};

wxIMPLEMENT_DYNAMIC_CLASS(CKXColourProperty, wxSystemColourProperty);

wxPGChoices& CKXColourProperty::SharedChoices()
{
    static wxPGChoices choices;
    // The toolkit only reads a cache: it is filled here, once.
    if (!choices.IsOk() || choices.GetCount() == 0)
        for (int i = 0; i < kStandardColourCount; ++i)
            choices.Add(kStandardColourLabels[i], i);
    return choices;
}

CKXColourProperty::CKXColourProperty(const wxString& label, const wxString& name, const wxColour& colour)
    : wxSystemColourProperty(label, name, kStandardColourLabels, nullptr, &SharedChoices(),
                             colour.IsOk() ? colour : *wxWHITE)
{
    SetValue(WXVARIANT(colour.IsOk() ? colour : *wxWHITE));
    m_flags |= wxPG_PROP_TRANSLATE_CUSTOM;
}

wxColour CKXColourProperty::StandardColour(int index)
{
    if (index < 0 || index >= kStandardColourCount)
        return wxNullColour;
    const unsigned long rgb = kStandardColourValues[index];
    return wxColour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, 255);
}

wxColour CKXColourProperty::GetColour(int index) const
{
    // The toolkit passes choice values, the pages choice indices; the two agree on the table.
    const int value = index >= 0 && static_cast<unsigned>(index) < m_choices.GetCount()
                          ? m_choices.GetValue(static_cast<unsigned>(index))
                          : index;
    return StandardColour(value);
}

wxVariant CKXColourProperty::DoTranslateVal(wxColourPropertyValue& value) const
{
    // The entry type is dropped here, so a typed name is kept as its colour alone.
    return WXVARIANT(value.m_colour);
}

wxString CKXColourProperty::ValueToString(wxVariant& value, int flags) const
{
    if (!ColourPropEditorIsChoice(GetEditorClass()))
        flags |= wxPG_PROPERTY_SPECIFIC;
    const wxColourPropertyValue pair = GetVal(&value);
    int index;
    // For the current value the selected index decides. Turning the custom entry into -1 makes
    // ColourToString write the numbers instead of the word "Custom".
    if (flags & wxPG_VALUE_IS_CURRENT) {
        index = GetIndex();
        if (index == GetCustomColourIndex() && !(m_flags & kColourPropHideCustom))
            index = -1;
    } else {
        index = m_choices.Index(static_cast<int>(pair.m_type));
    }
    if (index >= 0 && index < kStandardColourCount - 1)
        return kStandardColourLabels[index];
    return ColourToString(pair.m_colour, index, flags);
}

bool CKXColourProperty::StringToValue(wxVariant& variant, const wxString& text, int flags) const
{
    (void)flags;
    const int customIndex = GetCustomColourIndex();
    const wxString customLabel =
        customIndex >= 0 && static_cast<unsigned>(customIndex) < m_choices.GetCount() ? m_choices.GetLabel(customIndex)
                                                                                       : wxString();
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);

    bool read = false;
    wxColour colour;
    if (trimmed != customLabel && trimmed.StartsWith("(")) {
        wxString packed = trimmed;
        packed.Replace(" ", "");
        const size_t commas = static_cast<size_t>(packed.Freq(','));
        if (commas == 3) {
            int r = -1, g = -1, b = -1, a = -1;
            // The fields start at -1, so one that cannot be read becomes 255 after the mask:
            // "(10,20,30,)" gives alpha 255. Numbers above 255 wrap, so 256 becomes 0, and %i also
            // accepts hexadecimal such as 0x10.
            std::sscanf(packed.utf8_str().data(), "(%i,%i,%i,%i)", &r, &g, &b, &a);
            colour.Set(static_cast<unsigned char>(r & 0xFF), static_cast<unsigned char>(g & 0xFF),
                       static_cast<unsigned char>(b & 0xFF), static_cast<unsigned char>(a & 0xFF));
            read = true;
        } else if (commas == 2) {
            // Three numbers are not a colour of this property: only a label could match.
            trimmed = "rgb" + packed;
        }
    }
    // The word "Custom" names no particular colour, so the text is refused and variant is left as
    // it was.
    if (!read && m_choices.GetCount() > 0 && !(m_flags & kColourPropHideCustom) && trimmed == customLabel)
        return false;

    wxColourPropertyValue pair;
    if (read) {
        pair.Init(wxPG_COLOUR_CUSTOM, colour);
    } else {
        int found = -1;
        for (int i = 0; i < kStandardColourCount && found < 0; ++i) {
            if (trimmed == kStandardColourLabels[i])
                found = i;
        }
        if (found < 0)
            return false;
        pair.Init(found, StandardColour(found));
    }
    variant = DoTranslateVal(pair);
    return true;
}

// ---- project colour

wxIMPLEMENT_DYNAMIC_CLASS(CKXProjectColourProperty, CKXColourProperty);

CKXProjectColourProperty::CKXProjectColourProperty(const wxString& label, const wxString& name, const wxColour& colour)
    : CKXColourProperty(label, name, colour), m_projectColour(0, 0, 255)
{
    // An own copy: the shared list of the plain colour property stays as it is.
    wxPGChoices own = m_choices.Copy();
    // Must stay the last entry: GetProjectSettingIndex and GetCustomColourIndex count back from
    // the end, which gives 19 and 18 here.
    own.Add(_("Project's Setting"), kColourPropProjectValue);
    m_choices.Assign(own);
}

wxColour CKXProjectColourProperty::GetColour(int index) const
{
    // Tested before the base class is asked, because the choice value of this entry has no row in
    // the colour table.
    if (index == GetProjectSettingIndex())
        return m_projectColour;
    return CKXColourProperty::GetColour(index);
}

wxVariant CKXProjectColourProperty::DoTranslateVal(wxColourPropertyValue& value) const
{
    // Keeps the entry type beside the colour, so that the choice is not reduced to a plain colour.
    return wxSystemColourProperty::DoTranslateVal(value);
}

bool CKXProjectColourProperty::StringToValue(wxVariant& variant, const wxString& text, int flags) const
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed == m_choices.GetLabel(static_cast<unsigned>(GetProjectSettingIndex()))) {
        wxColourPropertyValue pair(static_cast<wxUint32>(GetProjectSettingIndex()), m_projectColour);
        variant = DoTranslateVal(pair);
        return true;
    }
    return CKXColourProperty::StringToValue(variant, text, flags);
}

void CKXProjectColourProperty::SetColourValue(wxUint32 rgb)
{
    SetIndex(-1);
    if (rgb > 0xFFFFFF) {
        SetValue(WXVARIANT(m_projectColour));
        // SetValue picks an index from the colour, so this index has to be set after it. With the
        // default blue the row would otherwise show "Blue", which has the same colour.
        SetIndex(GetProjectSettingIndex());
        return;
    }
    SetValue(WXVARIANT(wxColour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, 255)));
}
