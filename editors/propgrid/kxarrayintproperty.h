// A list of integers in one grid row (wxArrayIntProperty), typed as "2, 3, 1" in the cell or
// edited in wxArrayIntEditorDialog through the cell's button. Every number lies within the
// property's minimum and maximum attributes (0 and 255 by default); a list equal to the
// current one is refused so that no change is reported. Numbers are separated by "," or, where
// the locale writes decimals with a comma, by ";". GUI thread only.
#pragma once

#include <wx/dynarray.h>
#include <wx/propgrid/props.h>

class wxArrayIntProperty : public wxPGProperty
{
public:
    wxArrayIntProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                       const wxArrayInt& value = wxArrayInt());

    void OnSetValue() override;
    wxString ValueToString(wxVariant& value, int flags = 0) const override;
    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
    bool DoSetAttribute(const wxString& name, wxVariant& value) override;

    // The text of list: the numbers joined by the delimiter and a blank.
    virtual void ArrayIntToString(wxString& target, const wxArrayInt& list, int precision, bool removeZeroes) const;

    wxChar GetDelimiter() const { return m_delimiter; }

protected:
    const wxPGEditor* DoGetEditorClass() const override { return wxPGEditor_TextCtrlAndButton; }

private:
    wxString m_display;
    int m_precision = -1;
    long m_minimum = 0;
    long m_maximum = 255;
    wxChar m_delimiter = ',';

    wxDECLARE_DYNAMIC_CLASS(wxArrayIntProperty);
};

// The list editor of wxArrayIntProperty: items that are not integers are refused. The property's
// range applies to typed text only; the dialog takes any integer.
class wxArrayIntEditorDialog : public wxPGArrayEditorDialog
{
public:
    wxArrayIntEditorDialog();
    wxArrayIntEditorDialog(wxWindow* parent, const wxString& message, const wxString& caption, const wxArrayInt& list,
                           long style = wxAEDIALOG_STYLE, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize);

    void SetDialogValue(const wxVariant& value) override;
    wxVariant GetDialogValue() const override;

    const wxArrayInt& GetArray() const { return m_array; }
    void SetArray(const wxArrayInt& list) { m_array = list; }
    void SetPrecision(int precision) { m_precision = precision; }

    wxString ArrayGet(size_t index) override;
    size_t ArrayGetCount() override { return m_array.size(); }
    bool ArrayInsert(const wxString& text, int index) override;
    bool ArraySet(size_t index, const wxString& text) override;
    void ArrayRemoveAt(int index) override;
    void ArraySwap(size_t first, size_t second) override;

private:
    // The number of text when it is a decimal integer an int can hold.
    bool ReadItem(const wxString& text, int& number) const;

    wxArrayInt m_array;
    wxString m_text;
    int m_precision = -1;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxArrayIntEditorDialog);
};
