// Turns a project into a static HTML slide show: one picture per slide (per run of slides of
// one group in compact mode) under "images", and "index.html" made from the template page
// with its placeholders filled, beside copies of the template's "slideshow.js" and
// "slideshow.css"; optionally also a SCORM package of all of it.
//
// One generator per export: construct, SetOptions, Run once, then read the results. Runs on
// the calling thread; progress and the user's stop come through the progress manager. A run
// that fails or is stopped removes exactly the files it wrote and leaves an earlier export's
// files as they were.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "export/documents/kxdocumentexport.h"
#include "platform/json/jsonvalue.h"

class CKXProgressManager;
class CKXProject;

class CKXHTMLGenerator : public CKXDocumentGenerator
{
public:
    explicit CKXHTMLGenerator(CKXProject* project);

    // False when "output.location" or "template.location" is missing.
    bool SetOptions(wxJSONValue options);
    // 0 on success; -1 on failure (text in GetErrorMessage) or stop (empty text).
    int Run(CKXProgressManager* progress = nullptr);
    wxString GetIndexFilePath();
    wxString GetSCORMPackagePath() const { return PackagePathIn(m_outputDir); }

private:
    bool ExportSlides();
    bool ExportSlide(CKXSlide* slide, int number, const wxString& imageDir);
    bool CopyTemplateFiles();
    bool WriteIndexFile();
    bool ReplaceTags(wxString& text) const;
    wxString PageLanguage() const;
    void RemoveOutputFiles();
    void AddResource(const wxString& path, const wxString& folder);

    wxString m_templateDir;
    wxString m_outputDir;
    wxString m_indexFilePath;
    bool m_showNavGuide = false;
    bool m_compact = false;
    wxString m_slidesHtml;
};

// The navigation guide block of the page, its texts translated.
wxString kxHTMLNavigationGuide();
