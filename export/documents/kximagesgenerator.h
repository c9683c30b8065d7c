// Writes one picture per slide into a folder ("Slide_1.png", ... with "Slide" translated), in
// PNG or JPEG at a scale, optionally cropped to the active area and reduced to 256 colours or
// greyscale, and on request packs the pictures into a SCORM package.
//
// One generator per export: construct, SetOptions, Run once, then read the results. Runs on
// the calling thread; progress and the user's stop come through the progress manager.
#pragma once

#include <wx/string.h>

#include "export/documents/kxdocumentexport.h"
#include "platform/json/jsonvalue.h"

class CKXProgressManager;
class CKXProject;

class CKXImagesGenerator : public CKXDocumentGenerator
{
public:
    explicit CKXImagesGenerator(CKXProject* project);

    // False when "output.location" is missing.
    bool SetOptions(wxJSONValue options);
    // 0 on success; -1 on failure (text in GetErrorMessage) or stop (empty text).
    int Run(CKXProgressManager* progress = nullptr);
    wxString GetOutputLocation() const { return m_outputLocation; }
    wxString GetSCORMPackagePath() const { return PackagePathIn(m_outputLocation); }

private:
    bool ExportSlides();
    bool ExportSlide(CKXSlide* slide, int index);

    wxString m_outputLocation;
};
