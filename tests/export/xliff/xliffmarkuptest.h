// Helpers of the inline markup tests: units written as compact XML text, and XLIFF text read
// back through the way back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "export/xliff/kxxliffmarkup.h"

namespace xlifftest {

// For readable failure messages.
inline std::string U(const wxString& text)
{
    return std::string(text.utf8_str());
}

inline wxString Compact(const wxXmlNode& node)
{
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(node));
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    wxString text = out.GetString();
    if (text.StartsWith("<?xml"))
        text = text.AfterFirst('>');
    return text.Strip(wxString::both);
}

inline wxString Out(const wxString& html, bool tmx, const wxString& baseId = "P")
{
    wxString text;
    for (const auto& unit : kxConvertHtmlToXliff(html, baseId, tmx))
        text += Compact(*unit);
    return text;
}

// The way back over a group holding the given XLIFF text; datatype "html" unless told.
inline wxString Back(const wxString& xliff, const wxString& datatype = "html")
{
    wxXmlDocument doc;
    wxStringInputStream in("<group datatype=\"" + datatype + "\">" + xliff + "</group>");
    wxLogNull quiet; // damaged input is expected in the randomised runs
    if (!doc.Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES))
        return "(unreadable test input)";
    return kxConvertXliffToHtml(doc.GetRoot());
}

// Out in the given style, then back from a group around the units.
inline wxString OutAndBack(const wxString& html, bool tmx)
{
    wxXmlNode group(wxXML_ELEMENT_NODE, "group");
    group.AddAttribute("datatype", "html");
    for (auto& unit : kxConvertHtmlToXliff(html, "S", tmx))
        group.AddChild(unit.release());
    return kxConvertXliffToHtml(&group);
}

} // namespace xlifftest
