// A duration row in ms whose -1 means "until the end of the slide": it shows those words
// instead of "-1 ms", and takes them back as typed, as well as "-1" or a number of ms.
#pragma once

#include <wx/intl.h>
#include <wx/propgrid/props.h>

class CKXDurationProperty : public wxIntProperty
{
public:
    CKXDurationProperty(const wxString& label, const wxString& name, long value) : wxIntProperty(label, name, value)
    {
        SetAttribute(wxPG_ATTR_MIN, -1L);
    }

    static wxString UntilTheEnd() { return _("Until the end of the slide"); }

    wxString ValueToString(wxVariant& value, int flags = 0) const override
    {
        if (!value.IsNull() && value.GetType() == "long" && value.GetLong() == -1)
            return UntilTheEnd();
        return wxIntProperty::ValueToString(value, flags) + " " + _("ms");
    }

    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override
    {
        wxString typed = text;
        typed.Trim().Trim(false);
        if (typed.CmpNoCase(UntilTheEnd()) == 0) {
            typed = "-1";
        } else if (typed.EndsWith(_("ms"))) {
            typed.RemoveLast(_("ms").length());
            typed.Trim();
        }
        return wxIntProperty::StringToValue(variant, typed, flags);
    }
};
