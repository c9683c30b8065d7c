// The SWF generator: turns an open project into the Flash movie, its launch pages and support
// files, and on request a SCORM package.
//
// One generator serves one export: construct, SetOptions, SetTemplate, SetProgressManager,
// optionally SetErrorMode, ExportSWF, read the result paths, delete. GUI thread only; the
// progress interface lets pending events run, which is how a cancel arrives. The template and
// the progress interface are not owned.
#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "export/flash/kxflashoptions.h"

class CKXProgressManager;
class CKXProject;
class CKXScormPackage;
class KXFlashTemplate;
class KXSWFMovie;
class KXTemplateFile;

// Result codes of the generator's steps.
enum
{
    kxSWF_OK = 0,
    kxSWF_FAILED = 0x5000000,
    kxSWF_STOPPED = 0x5000001,
    kxSWF_SCRIPT_FAILED = 0x5000007,
    kxSWF_TEMPLATE_FAILED = 0x5000008,
    kxSWF_SCORM_FAILED = 0x5000009,
};

class CSWFGenerator
{
public:
    explicit CSWFGenerator(int swfVersion = 9);
    virtual ~CSWFGenerator();
    CSWFGenerator(const CSWFGenerator&) = delete;
    CSWFGenerator& operator=(const CSWFGenerator&) = delete;

    bool SetOptions(const KXFlashOptions& options);
    void SetTemplate(KXFlashTemplate* flashTemplate);
    void SetProgressManager(CKXProgressManager* progress) { m_progress = progress; }
    // 0 ask at each error, 1 go on without asking, 2 stop at the first error.
    void SetErrorMode(int mode) { m_errorMode = mode; }
    // Where the player files are read from, with a trailing separator; <program
    // folder>/templates/flash/ when never set.
    void SetTemplateFolder(const wxString& folder) { m_templateFolderOverride = folder; }

    int ExportSWF(CKXProject* project, const wxString& outputFolder, const wxString& fileName);

    wxString GetOutputFolder() const { return m_outputFolder; }
    wxString GetStartPagePath() const;
    wxString GetScormPackagePath() const;

    // Services of the generator's steps.
    bool ReportError(const wxString& message);
    wxString MakeTempFileName(const wxString& suffix);
    void ScaleRect(wxRect& rect) const;
    static wxString ReadTextFile(const wxString& path);
    static bool WriteTextFile(const wxString& path, const wxString& text);
    static wxString GetScormContentFolder() { return "FlashSimulation/"; }
    void CleanTempFiles(bool quiet);
    void Reset(bool quiet);

    // Output files and launch pages.
    bool ReplaceTags(wxString& text, int mode);
    int ProcessTemplateFileItem(const KXTemplateFile& entry);
    int CreateHTMLFiles();

    // SCORM package.
    bool InitializeSCORM();
    bool AddAssetToSCORMPackage(const wxString& path);
    bool AddItemToSCORMPackage(const wxString& pagePath, const wxString& organization, const wxString& title,
                               wxString& resourceId);
    bool FinalizeSCORM();

private:
    void SetLanguage(int language);
    void BuildLanguageEntries();
    int CheckPlayerFiles();
    int AddParamsScript();
    int AddLanguageScript();
    int AddPreloaderScript();
    int AddPrebuiltClips();
    int AddToolbarClip();
    int AddPlayerScripts();
    int ExportSlides();
    int AddStartAction();
    // Compiles script text and adds it to the current frame; false with the reason logged.
    bool AddScript(const wxString& text, const wxString& what);
    bool Progress(int value, const wxString& text);
    void DiscardSCORMPackage();

    CKXProject* m_project = nullptr;
    CKXProgressManager* m_progress = nullptr;
    wxString m_templateFolder;
    wxString m_templateFolderOverride;
    wxString m_outputFolder;
    wxString m_outputFile;
    std::unique_ptr<CKXScormPackage> m_scormPackage;
    wxString m_scormTempPath;
    wxString m_pageResourceIds[4];
    wxArrayString m_scormAssets;
    KXFlashTemplate* m_template = nullptr;
    wxString m_templateValuesText;
    KXFlashOptions m_options;
    wxString m_optionsText;
    float m_slideWidth = 500;
    float m_slideHeight = 500;
    float m_movieWidth = 500;
    float m_movieHeight = 500;
    wxString m_languageName;
    wxString m_languageEntries;
    std::unique_ptr<KXSWFMovie> m_movie;
    int m_swfVersion;
    std::vector<wxString> m_tempFiles;
    unsigned m_tempCounter = 1;
    int m_errorMode = 2;
};
