// Colour properties of the Properties panel: CKXColourProperty, a colour with alpha chosen
// among nineteen named colours ("Custom" last) or typed as "(r,g,b,a)", and
// CKXProjectColourProperty, which adds "Project's Setting" for the colour the project gives.
// Text is read and written with the English colour names, whatever the interface language.
// GUI thread only.
#pragma once

#include <wx/propgrid/advprops.h>

class CKXColourProperty : public wxSystemColourProperty
{
public:
    // The standard colours, 0x00BBGGRR; the last row is "Custom".
    static constexpr int kStandardColourCount = 19;
    static const char* const kStandardColourLabels[kStandardColourCount + 1];
    static const unsigned long kStandardColourValues[kStandardColourCount];

    // An invalid colour becomes white.
    CKXColourProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                      const wxColour& colour = *wxWHITE);

    wxString ValueToString(wxVariant& value, int flags = 0) const override;
    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
    wxColour GetColour(int index) const override;
    // "Custom", the last entry.
    int GetCustomColourIndex() const override { return static_cast<int>(m_choices.GetCount()) - 1; }

    // The list every instance shares.
    static wxPGChoices& SharedChoices();

protected:
    const wxPGEditor* DoGetEditorClass() const override { return wxPGEditor_TextCtrlAndButton; }
    wxVariant DoTranslateVal(wxColourPropertyValue& value) const override;
    // The stored colour of standard row index, alpha 255.
    static wxColour StandardColour(int index);

    wxDECLARE_DYNAMIC_CLASS(CKXColourProperty);
};

class CKXProjectColourProperty : public CKXColourProperty
{
public:
    CKXProjectColourProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                             const wxColour& colour = *wxWHITE);

    // What "Project's Setting" stands for; blue until set. Nothing is redrawn.
    void SetProjectColour(const wxColour& colour) { m_projectColour = colour; }
    // 0x00BBGGRR; above 0xFFFFFF selects "Project's Setting".
    void SetColourValue(wxUint32 rgb);
    int GetProjectSettingIndex() const { return static_cast<int>(m_choices.GetCount()) - 1; }

    int GetCustomColourIndex() const override { return static_cast<int>(m_choices.GetCount()) - 2; }
    wxColour GetColour(int index) const override;
    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;

protected:
    wxVariant DoTranslateVal(wxColourPropertyValue& value) const override;

private:
    wxColour m_projectColour;

    wxDECLARE_DYNAMIC_CLASS(CKXProjectColourProperty);
};
