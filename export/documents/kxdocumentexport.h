// What the HTML slide-show and images generators share: their image options, the renderer's
// flag word, the whole-pixel scaling of the active area, the project slide's renderers, one
// slide turned into a picture file, and the SCORM package both build step by step.
// GUI thread or one worker; nothing here shows a window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "platform/json/jsonvalue.h"

class CKXControlRenderer;
class CKXProject;
class CKXScormPackage;
class CKXSlide;
class fipImage;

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
    bool IsJPEG() const { return format == kxDOC_FORMAT_JPEG; }
    // Only an exact PNG code loads the optimiser; greyscale pictures are never handed to it.
    bool LoadsOptimizer() const { return format == kxDOC_FORMAT_PNG; }
    bool Optimizes() const { return LoadsOptimizer() && colorOption != 2; }
    double Scale() const { return ratio / 100.0; }
    std::uint32_t RenderFlags() const;
};

// The rectangle at a scale in whole pixels, inner edges rounded inwards.
wxRect kxScaleRect(double ratio, const wxRect& rect);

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
// Saves with the options' encoder settings (JPEG quality keeps its low seven bits).
bool kxSaveDocumentImage(fipImage& image, const wxString& path, const KXDocumentImageOptions& options);

// Characters outside 7-bit ASCII become "_": the names a package stores.
wxString kxAsciiName(const wxString& text);

// A document export's SCORM package: opened before the export writes its files, closed with
// its manifest at the end. The zip is built under a hidden name beside its place and renamed
// only when complete, so a failure or an abandoned package leaves no zip and an older one stays.
class CKXDocumentScorm
{
public:
    CKXDocumentScorm();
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
    wxString m_path;
    wxString m_tempPath;
};

// The project's name, or its file's base name when it has none.
wxString kxDocumentProjectName(CKXProject* project);
// The folder of SCORM package templates for a version (1 = 1.2, else 2004), ending with "/".
wxString kxScormTemplateFolder(int version);
