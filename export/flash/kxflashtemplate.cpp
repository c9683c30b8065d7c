#include "export/flash/kxflashtemplate.h"

#include <wx/intl.h>

KXFlashTemplate::KXFlashTemplate() : KXExportTemplate("CP437")
{
    // The export shows the text of the most recent failure, whatever succeeded since.
    SetReadClearsError(false);
}

bool KXFlashTemplate::Open(const wxString& path)
{
    m_toolbar.clear();
    m_preview.clear();
    m_top = m_left = m_right = m_bottom = 0;
    if (!KXExportTemplate::Open(path)) {
        Close();
        return false;
    }
    const wxJSONValue& tpl = GetManifest().ItemAt("template");
    if (tpl.ItemAt("toolbar").IsValid())
        m_toolbar = tpl.ItemAt("toolbar").AsString();
    if (tpl.ItemAt("preview").IsValid())
        m_preview = tpl.ItemAt("preview").AsString();
    const wxJSONValue& margin = tpl.ItemAt("margin");
    m_top = margin.ItemAt("t").AsInt();
    m_left = margin.ItemAt("l").AsInt();
    m_right = margin.ItemAt("r").AsInt();
    m_bottom = margin.ItemAt("b").AsInt();
    return true;
}

void KXFlashTemplate::GetMargin(int& top, int& left, int& right, int& bottom) const
{
    top = m_top;
    left = m_left;
    right = m_right;
    bottom = m_bottom;
}

void KXFlashTemplate::GetMovieParamValues(wxJSONValue& values) const
{
    // The movie gets a value for every record, even one the template left without an id.
    GetTypedParamValues(
        values,
        [](const wxColour& c) { return wxJSONValue(c.IsOk() ? c.Red() * 65536 + c.Green() * 256 + c.Blue() : 0); },
        true);
}

wxString KXFlashTemplate::TooLargeMessage(const wxString& entryName, std::size_t) const
{
    // The package is unusable as a whole when its manifest is; a single entry fails its read.
    if (entryName == "manifest.json")
        return wxString::Format(_("Template file corrupted:%s"), GetTemplatePath());
    return wxString::Format(_("Template file corrupted:\n%s"), GetTemplatePath());
}
