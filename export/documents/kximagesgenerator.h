// Writes one picture per slide into a folder ("Slide_1.png", ... with "Slide" translated), in
// PNG or JPEG at a scale, optionally cropped to the active area and reduced to 256 colours or
// greyscale, and on request packs the pictures into a SCORM package.
//
// One generator per export: construct, SetOptions, Run once, then read the results. Runs on
// the calling thread; progress and the user's stop come through the progress manager.
#pragma once

#include <memory>

#include <wx/string.h>

#include "export/documents/kxdocumentexport.h"
#include "platform/json/jsonvalue.h"

class CKXDocumentScorm;
class CKXPNGOptimizer;
class CKXProgressManager;
class CKXProject;

class CKXImagesGenerator
{
public:
    explicit CKXImagesGenerator(CKXProject* project);
    ~CKXImagesGenerator();
    CKXImagesGenerator(const CKXImagesGenerator&) = delete;
    CKXImagesGenerator& operator=(const CKXImagesGenerator&) = delete;

    // False when "output.location" is missing.
    bool SetOptions(wxJSONValue options);
    // 0 on success; -1 on failure (text in GetErrorMessage) or stop (empty text).
    int Run(CKXProgressManager* progress = nullptr);
    wxString GetErrorMessage() const { return m_errorMessage; }
    wxString GetOutputLocation() const { return m_outputLocation; }
    wxString GetSCORMPackagePath() const;
    bool IsGenerateSCORM() const { return m_options.generateScorm; }
    // Where the optimiser library is looked for; empty (the default) is the program folder.
    void SetOptimizerFolder(const wxString& folder) { m_optimizerFolder = folder; }

private:
    bool UpdateProgress(int value, const wxString& text);
    bool InitSCORMPackage();
    bool FinalizeSCORMPackage();
    bool ExportSlides();
    bool ExportSlide(CKXSlide* slide, int index);

    CKXProject* m_project;
    CKXProgressManager* m_progress = nullptr;
    wxString m_outputLocation;
    wxString m_errorMessage;
    KXDocumentImageOptions m_options;
    KXProjectSlideRenderers m_projectSlideRenderers;
    std::unique_ptr<CKXDocumentScorm> m_scorm;
    std::unique_ptr<CKXPNGOptimizer> m_optimizer;
    wxString m_optimizerFolder;
};
