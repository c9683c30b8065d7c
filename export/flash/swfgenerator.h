// The SWF generator: turns an open project into the Flash movie, its launch pages and support
// files, and on request a SCORM package.
//
// One generator serves one export: construct, SetOptions, SetTemplate, SetProgressManager,
// optionally SetErrorMode, ExportSWF, read the result paths, delete. GUI thread only; the
// progress interface lets pending events run, which is how a cancel arrives. The template and
// the progress interface are not owned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "export/flash/kxflashoptions.h"

class CKXGraphicsBitmap;
class CKXProgressManager;
class CKXProject;
class CKXResourceItemInfo;
class KXSWFSpriteBuilder;
class CKXScormPackage;
class CKXSlide;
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
    // The errors of the last export that the user went on past, each naming what is missing
    // from the output; empty after a complete export.
    const wxArrayString& GetSkippedItems() const { return m_skipped; }

    // Services of the generator's steps.
    bool ReportError(const wxString& message);
    // A numbered file in a private folder of this export, removed at clean-up.
    wxString MakeTempFileName(const wxString& suffix);
    void ScaleRect(wxRect& rect) const;
    static wxString ReadTextFile(const wxString& path);
    static bool WriteTextFile(const wxString& path, const wxString& text);
    static wxString GetScormContentFolder() { return "FlashSimulation/"; }
    void CleanTempFiles(bool quiet);
    void Reset(bool quiet);

    // Services of the slide exporters. The definitions go to the movie at once; each returns
    // the new character id, 0 when the movie takes no more.
    CKXProject* GetProject() const { return m_project; }
    const KXFlashOptions& GetOptions() const { return m_options; }
    // A shape showing the bitmap at its size (with its alpha unless opaque).
    std::uint16_t DefineBitmapShape(const CKXGraphicsBitmap& bitmap, bool opaque = false);
    // The same from rows of native-endian premultiplied ARGB pixels.
    std::uint16_t DefinePixelsShape(int width, int height, const std::uint8_t* pixels, std::size_t stride, bool opaque);
    std::uint16_t DefineClip(const KXSWFSpriteBuilder& clip);
    // A definition whose body is made for the new id.
    std::uint16_t DefineTag(std::uint16_t code, const std::function<std::vector<std::uint8_t>(std::uint16_t)>& body);
    // Exports a defined character under a name the player attaches it by.
    bool ExportName(std::uint16_t id, const wxString& name);
    // Compiles script text into an action of the clip; false when it does not compile.
    bool AddClipScript(KXSWFSpriteBuilder& clip, const wxString& text);
    // Names of the click-effect clips exported so far, in export order.
    std::vector<wxString>& GetEffectNames() { return m_effectNames; }

    // Media of the slides: a sound defined in the movie (0 when the conversion failed and the
    // user went on), and a video file in the output's data folder.
    int ExportAudio(CKXResourceItemInfo* resource, std::uint16_t& sound);
    int ExportVideo(CKXResourceItemInfo* resource);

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
    int ExportSlideBackground(CKXSlide* slide, int index, CKXGraphicsBitmap& bitmap, KXSWFSpriteBuilder& holder);
    int ExportSlideMedia(std::vector<std::pair<CKXResourceItemInfo*, int>>& media, std::set<int>& audio,
                         std::set<int>& video);
    void ExportCaptionBackground(KXSWFSpriteBuilder& holder);
    // Runs a conversion to target on the converter thread, polling every 200 ms; kxSWF_OK,
    // kxSWF_STOPPED, or kxSWF_FAILED with the reason in error.
    int ConvertMedia(CKXResourceItemInfo* resource, const wxString& target, bool video, wxString& error);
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
    wxString m_tempFolder;
    std::vector<wxString> m_effectNames;
    std::unique_ptr<KXSWFSpriteBuilder> m_slideClip;
    int m_slideIndex = 0;
    unsigned m_tempCounter = 1;
    int m_errorMode = 2;
    wxArrayString m_skipped;
};
