// A Flash template package (".mftpl"): the export template package with the Flash block of
// the manifest ("preview", "toolbar", "margin") and the movie's form of the parameter values.
// Entry names without the UTF-8 flag are CP437, as zip tools write them.
//
// The export dialog owns one for its lifetime, on the GUI thread; no locks.
#pragma once

#include "export/html5/kxexporttemplate.h"

class KXFlashTemplate : public KXExportTemplate
{
public:
    KXFlashTemplate();

    // Closes what was open and opens path; on failure closed, with no package path and the
    // reason in GetLastError.
    bool Open(const wxString& path);
    void Reset() { Close(); }

    wxString GetToolbar() const { return m_toolbar; }
    wxString GetPreview() const { return m_preview; }
    // Pixels added around the movie's slide area.
    void GetMargin(int& top, int& left, int& right, int& bottom) const;

    // Stored values by id into "params", typed by each parameter.
    void ApplyParamValues(const wxJSONValue& values) { SetParamValues(values); }
    // The object the movie reads for {$template_params}: choice indexes, typed values and
    // colours as 0xRRGGBB integers.
    void GetMovieParamValues(wxJSONValue& values) const;

protected:
    wxString TooLargeMessage(const wxString& entryName, std::size_t limit) const override;

private:
    wxString m_toolbar;
    wxString m_preview;
    int m_top = 0;
    int m_left = 0;
    int m_right = 0;
    int m_bottom = 0;
};
