// What the HTML slide-show and images generators share: their image options, the renderer's
// flag word, the whole-pixel scaling of the active area, the project slide's renderers, one
// slide turned into a picture file, and the SCORM package both build step by step.
// GUI thread or one worker; nothing here shows a window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "platform/json/jsonvalue.h"

class CKXControlRenderer;
class CKXPNGOptimizer;
class CKXProgressManager;
class CKXProject;
class CKXScormPackage;
class CKXSlide;
class fipImage;

// An options record's member copied into target only when present with target's type (an
// integer must fit 32 signed bits); otherwise target keeps its value.
void kxReadOption(const wxJSONValue& options, const char* key, bool& target);
void kxReadOption(const wxJSONValue& options, const char* key, int& target);
void kxReadOption(const wxJSONValue& options, const char* key, wxString& target);

// Renderer flags of an Office export's slide picture: the background and the slide's objects,
// with or without what reaches outside the slide's own rectangle.
inline constexpr std::uint32_t kxOFFICE_SLIDE_FLAGS = 0x7FBEFDFFu;
inline constexpr std::uint32_t kxOFFICE_ACTIVE_AREA_SLIDE_FLAGS = 0x77BEFDFFu;

// Image format codes of the options: the toolkit's bitmap types.
inline constexpr int kxDOC_FORMAT_PNG = 15;
inline constexpr int kxDOC_FORMAT_JPEG = 17;

// The rendering and picture members of a document export's options. Each key is taken only
// when present with its type (an integer must fit 32 signed bits); otherwise the member keeps
// its value.
struct KXDocumentImageOptions
{
    bool showClosedCaption = false;
    bool showCursorPath = false;
    bool showStartByEventCtrl = false;
    bool exportActiveArea = false;
    int ratio = 100;
    int format = kxDOC_FORMAT_PNG;
    int jpegQuality = 100;
    int pngOptLevel = 0;
    int colorOption = 0; // 0 true colour, 1 palette of 256, 2 greyscale
    bool generateScorm = false;
    wxJSONValue scormOptions; // read only when generateScorm is on

    void Read(const wxJSONValue& options);
    // The same members under the Office exports' keys ("img_ratio", ...); colorKey names the
    // colour option, which the two Office exports spell differently.
    void ReadOffice(const wxJSONValue& options, const char* colorKey);
    bool IsJPEG() const { return format == kxDOC_FORMAT_JPEG; }
    // Only an exact PNG code loads the optimiser; greyscale pictures are never handed to it.
    bool LoadsOptimizer() const { return format == kxDOC_FORMAT_PNG; }
    bool Optimizes() const { return LoadsOptimizer() && colorOption != 2; }
    // True-colour JPEG pictures are drawn without alpha: the writer would drop it anyway, and
    // making it and converting it away cost a copy of every slide.
    bool DrawsWithoutAlpha() const { return IsJPEG() && colorOption == 0; }
    double Scale() const { return ratio / 100.0; }
    std::uint32_t RenderFlags() const;
};

// The rectangle at a scale in whole pixels, inner edges rounded inwards.
wxRect kxScaleRect(double ratio, const wxRect& rect);

// Each slide's export area and the largest picture of a run, in slide pixels: with the active
// area the bounds of what each slide shows, else the whole project for every slide.
class KXSlideAreas
{
public:
    void Measure(CKXProject* project, const KXDocumentImageOptions& options);
    wxRect Area(CKXSlide* slide) const;
    int MaxWidth() const { return m_maxWidth; }
    int MaxHeight() const { return m_maxHeight; }

private:
    CKXProject* m_project = nullptr;
    bool m_activeArea = false;
    std::map<const CKXSlide*, wxRect> m_areas;
    int m_maxWidth = 1;
    int m_maxHeight = 1;
};

// The cached durations dropped and the start times computed again.
void kxRefreshSlideTimes(CKXProject* project);

// The renderers of the project slide's objects, drawn over every slide, owned for one run.
class KXProjectSlideRenderers
{
public:
    void Create(CKXProject* project);
    void Clear();
    const std::vector<CKXControlRenderer*>& Items() const { return m_items; }

private:
    std::vector<std::unique_ptr<CKXControlRenderer>> m_owned;
    std::vector<CKXControlRenderer*> m_items;
};

// One slide as a finished picture: rendered at the options' scale, cropped to the active area
// when asked, its colours reduced. Null on failure with the text in error (left as it was when
// the crop fails). number is the slide's 1-based position, quantizeError the exporter's text.
std::shared_ptr<fipImage> kxRenderDocumentSlide(CKXSlide* slide, const std::vector<CKXControlRenderer*>& items,
                                                const KXDocumentImageOptions& options, int number,
                                                const wxString& quantizeError, wxString& error);
// A rendered slide finished as kxRenderDocumentSlide does: cropped to crop (slide pixels, null
// for none) at the options' scale, its colours reduced. False when the crop fails (error left
// as it was) or with the reduction's text in error.
bool kxFinishDocumentSlide(fipImage& image, const wxRect* crop, const KXDocumentImageOptions& options,
                           const wxString& quantizeError, wxString& error);
// Saves with the options' encoder settings (JPEG quality keeps its low seven bits).
bool kxSaveDocumentImage(fipImage& image, const wxString& path, const KXDocumentImageOptions& options);

// Characters outside 7-bit ASCII become "_": the names a package stores.
wxString kxAsciiName(const wxString& text);

// What every failure of a document export's SCORM package begins with.
wxString kxDocumentScormErrorPrefix();
// The shorter form the slide-show and images exports give their package's failures.
wxString kxDocumentScormShortErrorPrefix();

// A document export's SCORM package: opened before the export writes its files, closed with
// its manifest at the end. The zip is built under a hidden name beside its place and renamed
// only when complete, so a failure or an abandoned package leaves no zip and an older one stays.
class CKXDocumentScorm
{
public:
    // errorPrefix: what each failure text starts with.
    explicit CKXDocumentScorm(const wxString& errorPrefix = kxDocumentScormErrorPrefix());
    ~CKXDocumentScorm();
    CKXDocumentScorm(const CKXDocumentScorm&) = delete;
    CKXDocumentScorm& operator=(const CKXDocumentScorm&) = delete;

    // kind: the translated export kind of the default organisation title. False with the
    // reason in error.
    bool Begin(CKXProject* project, const wxJSONValue& settings, const wxString& kind, const wxString& packagePath,
               wxString& error);
    // Null before Begin and after End.
    CKXScormPackage* Package() const { return m_package.get(); }
    // Writes the manifest, closes and renames the zip into place; true without a package.
    bool End(wxString& error);
    void Abandon();

private:
    std::unique_ptr<CKXScormPackage> m_package;
    wxString m_prefix;
    wxString m_path;
    wxString m_tempPath;
};

// The SCORM package of an exported document: <output's folder>/SCORM_PACKAGE/<output's
// name>.zip; empty without an output.
wxString kxPackagePathBeside(const wxString& output);
// The hidden file beside output that a document is written to before it is renamed into
// place: ".<name>.<process>.part.<ext>".
wxString kxPartPathBeside(const wxString& output, const wxString& ext);

// The project's name, or its file's base name when it has none.
wxString kxDocumentProjectName(CKXProject* project);
// The folder of SCORM package templates for a version (1 = 1.2, else 2004), ending with "/".
wxString kxScormTemplateFolder(int version);

// What the HTML slide-show and images generators do alike around their own output: progress
// and stop, the package begun before and closed after, the slide times and project slide
// renderers of a run, the pictures rendered and optimised. One run per object.
// A run writes its files under hidden names beside their places and renames them into place
// only once it has succeeded, so a stop or failure leaves an earlier export as it was.
class CKXDocumentGenerator
{
public:
    CKXDocumentGenerator(const CKXDocumentGenerator&) = delete;
    CKXDocumentGenerator& operator=(const CKXDocumentGenerator&) = delete;

    // The last failure's text; empty after a stop.
    wxString GetErrorMessage() const { return m_errorMessage; }
    bool IsGenerateSCORM() const { return m_options.generateScorm; }
    // Where the optimiser library is looked for; empty (the default) is the program folder.
    void SetOptimizerFolder(const wxString& folder) { m_optimizerFolder = folder; }

protected:
    explicit CKXDocumentGenerator(CKXProject* project);
    ~CKXDocumentGenerator();

    // False once the user stopped.
    bool UpdateProgress(int value, const wxString& text);
    // <folder>/SCORM_PACKAGE/<project file's base name>.zip; empty without a project.
    wxString PackagePathIn(const wxString& folder) const;
    // Progress at 0, the package begun when asked for (kind: the organisation title's), fresh
    // slide times and the project slide's renderers; false when the package cannot be begun.
    bool StartRun(CKXProgressManager* progress, const wxString& kind, const wxString& packagePath);
    // The renderers dropped and, after success, progress at 100 (a stop there fails the run
    // without a text) and the staged files put in place; a failed run drops its package and
    // its staged files. The run's result.
    bool FinishRun(bool ok);
    // The hidden name beside path that the run writes path's content to.
    wxString StageOutput(const wxString& path);
    // A step run after the staged files are in place (adding them to the package by their
    // own names), in the order given.
    void AfterCommit(std::function<void()> step);
    // Removes the staged files not yet in place.
    void DropOutput();
    // The package's manifest written and the zip put in place; true without a package.
    bool EndPackage();
    // Null unless a package is being built.
    CKXScormPackage* Package() const;
    // Loads the optimiser when the options ask for PNG.
    void LoadOptimizer();
    // Hands a saved picture to the optimiser when the options call for it, showing status
    // first when given; true when it did.
    bool OptimizePicture(const wxString& path, const wxString& status = wxString());
    // The slide-show and images exports' form: the picture goes to the optimiser at any level
    // but 0, a negative one too (what such a level means is the library's to decide).
    bool OptimizeSlidePicture(const wxString& path, const wxString& status = wxString());
    // Whether OptimizePicture would hand a PNG to the optimiser: it is loaded, the options
    // allow it and their level is 1 or more.
    bool OptimizesPictures() const;
    // An Office export's picture handed to the optimiser once it is loaded for PNG: a slide
    // picture unless it is greyscale, an object picture always (it keeps its own colours
    // whatever the slides' option); from level 1 on, or at any level with anyLevel (the
    // workbook export hands its pictures over even at "None"). True when it did.
    bool OptimizeOfficePicture(const wxString& path, bool objectPicture, bool anyLevel);
    // Whether an object picture reaches the optimiser at a level that rewrites it, so that it
    // need not be compressed first.
    bool RecompressesObjectPictures() const;
    std::shared_ptr<fipImage> RenderSlide(CKXSlide* slide, int number, const wxString& quantizeError);
    // The Office exports' package: output, saved already, as the one item (titled "item_title",
    // else the project's name) of a package at kxPackagePathBeside(output); kind goes into the
    // default organisation title; extraFiles travel along as plain resources in the package's
    // root. False with the reason in m_errorMessage.
    bool PackageOutputFile(const wxString& output, const wxString& kind,
                           const std::vector<wxString>& extraFiles = {});

    CKXProject* m_project;
    CKXProgressManager* m_progress = nullptr;
    wxString m_errorMessage;
    KXDocumentImageOptions m_options;

private:
    // Every staged file in place, or false with the first place that cannot take its file.
    bool CommitOutput();

    KXProjectSlideRenderers m_projectSlideRenderers;
    std::vector<std::pair<wxString, wxString>> m_staged; // hidden name, place
    std::vector<std::function<void()>> m_afterCommit;
    std::unique_ptr<CKXDocumentScorm> m_scorm;
    std::unique_ptr<CKXPNGOptimizer> m_optimizer;
    wxString m_optimizerFolder;
};
