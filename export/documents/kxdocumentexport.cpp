#include "export/documents/kxdocumentexport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "graphics/context/kxfreeimage.h"
#include "core/kxuserpaths.h"
#include "export/html5/kxpngoptimizer.h"
#include "export/html5/kxscormpackage.h"
#include "model/base/kxprogress.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"

namespace {

wxString ReadText(const wxJSONValue& options, const char* key, const wxString& fallback)
{
    const wxJSONValue& value = options.ItemAt(key);
    return value.IsString() ? value.AsString() : fallback;
}

wxString ProgramFolder()
{
    const KXConfig* config = KXConfig::Get();
    return config && !config->GetAppDir().empty() ? config->GetAppDir() : kxGetProgramDir();
}

} // namespace

void kxReadOption(const wxJSONValue& options, const char* key, bool& target)
{
    const wxJSONValue& value = options.ItemAt(key);
    if (value.IsBool())
        target = value.AsBool();
}

void kxReadOption(const wxJSONValue& options, const char* key, int& target)
{
    const wxJSONValue& value = options.ItemAt(key);
    if (value.IsInt())
        target = value.AsInt();
}

void kxReadOption(const wxJSONValue& options, const char* key, wxString& target)
{
    const wxJSONValue& value = options.ItemAt(key);
    if (value.IsString())
        target = value.AsString();
}

void KXDocumentImageOptions::Read(const wxJSONValue& options)
{
    kxReadOption(options, "show_cursor_path", showCursorPath);
    kxReadOption(options, "show_closed_caption", showClosedCaption);
    kxReadOption(options, "show_start_by_event_ctrl", showStartByEventCtrl);
    kxReadOption(options, "export_active_area", exportActiveArea);
    kxReadOption(options, "image.ratio", ratio);
    kxReadOption(options, "image.format", format);
    kxReadOption(options, "image.jpeg_quality", jpegQuality);
    kxReadOption(options, "image.png_opt_level", pngOptLevel);
    kxReadOption(options, "image.color_option", colorOption);
    kxReadOption(options, "generate_scorm", generateScorm);
    if (generateScorm && options.HasMember("scorm_options"))
        scormOptions = options.ItemAt("scorm_options");
}

void KXDocumentImageOptions::ReadOffice(const wxJSONValue& options, const char* colorKey)
{
    kxReadOption(options, "show_start_by_event_ctrl", showStartByEventCtrl);
    kxReadOption(options, "export_active_area", exportActiveArea);
    kxReadOption(options, "img_ratio", ratio);
    kxReadOption(options, "img_format", format);
    kxReadOption(options, "img_jpeg_quality", jpegQuality);
    kxReadOption(options, "img_png_opt_level", pngOptLevel);
    kxReadOption(options, colorKey, colorOption);
    kxReadOption(options, "generate_scorm", generateScorm);
    if (generateScorm && options.HasMember("scorm_options"))
        scormOptions = options.ItemAt("scorm_options");
}

std::uint32_t KXDocumentImageOptions::RenderFlags() const
{
    std::uint32_t flags = showClosedCaption ? 0x7FBEFDFFu : 0x7FBEDDFFu;
    if (!showCursorPath)
        flags &= ~std::uint32_t(kxSLIDE_CURSOR);
    flags &= ~std::uint32_t(kxSLIDE_ZOOM);
    if (!showStartByEventCtrl)
        flags &= ~std::uint32_t(kxSLIDE_HIDDEN);
    if (exportActiveArea)
        flags &= ~std::uint32_t(kxSLIDE_FULL);
    // The modifier-key badges belong to the editor only.
    flags &= ~0x02000000u;
    return flags;
}

wxRect kxScaleRect(double ratio, const wxRect& rect)
{
    const int left = static_cast<int>(std::ceil(rect.x * ratio));
    const int top = static_cast<int>(std::ceil(rect.y * ratio));
    const int right = static_cast<int>(std::floor((rect.x + rect.width - 1) * ratio));
    const int bottom = static_cast<int>(std::floor((rect.y + rect.height - 1) * ratio));
    return wxRect(left, top, right - left + 1, bottom - top + 1);
}

void KXSlideAreas::Measure(CKXProject* project, const KXDocumentImageOptions& options)
{
    m_project = project;
    m_activeArea = options.exportActiveArea;
    m_areas.clear();
    m_maxWidth = std::max(1, project->GetWidth());
    m_maxHeight = std::max(1, project->GetHeight());
    if (!m_activeArea)
        return;
    m_maxWidth = 1;
    m_maxHeight = 1;
    const std::uint32_t flags = options.showStartByEventCtrl ? 0x75BE1DFFu : 0x75BC1DFFu;
    KXProjectSlideRenderers projectItems;
    projectItems.Create(project);
    for (CKXSlide* slide : project->GetSlideList()) {
        CKXSlideRenderer renderer(slide, true, kxSLIDE_ALL_FLAGS);
        renderer.SetItems(projectItems.Items());
        renderer.SetFlags(flags);
        const wxRect rect = renderer.GetBoundingRect();
        m_areas[slide] = rect;
        if (rect.width > 0 && rect.height > 0) {
            m_maxWidth = std::max(m_maxWidth, rect.width);
            m_maxHeight = std::max(m_maxHeight, rect.height);
        }
    }
}

wxRect KXSlideAreas::Area(CKXSlide* slide) const
{
    if (m_activeArea) {
        const auto it = m_areas.find(slide);
        if (it != m_areas.end())
            return it->second;
    }
    return m_project ? wxRect(0, 0, m_project->GetWidth(), m_project->GetHeight()) : wxRect();
}

void kxRefreshSlideTimes(CKXProject* project)
{
    if (!project)
        return;
    for (CKXSlide* slide : project->GetSlideList())
        slide->SetCachedDuration(-1);
    project->SetTimingDirty(true);
    project->UpdateSlideStartTimes();
}

void KXProjectSlideRenderers::Create(CKXProject* project)
{
    Clear();
    CKXSlide* master = project ? project->GetProjectSlide() : nullptr;
    if (!master)
        return;
    for (CKXControl* control : master->GetControls()) {
        std::unique_ptr<CKXControlRenderer> item(KXControlFactory::Get()->CreateRenderer(control, project));
        if (!item)
            continue;
        m_items.push_back(item.get());
        m_owned.push_back(std::move(item));
    }
}

void KXProjectSlideRenderers::Clear()
{
    m_items.clear();
    m_owned.clear();
}

std::shared_ptr<fipImage> kxRenderDocumentSlide(CKXSlide* slide, const std::vector<CKXControlRenderer*>& items,
                                                const KXDocumentImageOptions& options, int number,
                                                const wxString& quantizeError, wxString& error)
{
    CKXSlideRenderer renderer(slide, true, kxSLIDE_ALL_FLAGS);
    renderer.SetItems(items);
    renderer.SetFlags(options.RenderFlags());
    renderer.SetCachesBackground(false);
    std::shared_ptr<fipImage> image = renderer.RenderToFipImage(options.Scale(), options.DrawsWithoutAlpha());
    if (!image || !image->isValid()) {
        error = wxString::Format(_("Couldn't export slide image: [%d]"), number);
        return nullptr;
    }
    const wxRect bounds = renderer.GetBoundingRect();
    if (!kxFinishDocumentSlide(*image, options.exportActiveArea ? &bounds : nullptr, options, quantizeError, error))
        return nullptr;
    return image;
}

bool kxFinishDocumentSlide(fipImage& image, const wxRect* crop, const KXDocumentImageOptions& options,
                           const wxString& quantizeError, wxString& error)
{
    if (crop) {
        const wxRect r = kxScaleRect(options.Scale(), *crop);
        if (r.width <= 0 || r.height <= 0 || !image.crop(r.x, r.y, r.x + r.width, r.y + r.height))
            return false;
    }
    if (options.colorOption == 1 && !image.colorQuantize(FIQ_WUQUANT)) {
        error = quantizeError;
        return false;
    }
    if (options.colorOption == 2 && !image.convertToGrayscale()) {
        error = _("Could not save as grayscale image.");
        return false;
    }
    return true;
}

bool kxSaveDocumentImage(fipImage& image, const wxString& path, const KXDocumentImageOptions& options)
{
    if (options.IsJPEG()) {
        // The JPEG writer takes no alpha channel.
        if (image.getBitsPerPixel() == 32 && !image.convertTo24Bits())
            return false;
        return image.save(FIF_JPEG, path.utf8_string().c_str(), (options.jpegQuality & 0x7F) | JPEG_SUBSAMPLING_420);
    }
    return image.save(FIF_PNG, path.utf8_string().c_str(), PNG_Z_BEST_COMPRESSION);
}

wxString kxAsciiName(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text)
        out += c.GetValue() > 127 ? wxUniChar('_') : c;
    return out;
}

wxString kxPackagePathBeside(const wxString& output)
{
    if (output.empty())
        return wxString();
    const wxFileName file(output);
    wxFileName package = wxFileName::DirName(file.GetPath(wxPATH_GET_VOLUME));
    package.AppendDir("SCORM_PACKAGE");
    package.SetName(file.GetName());
    package.SetExt("zip");
    return package.GetFullPath();
}

wxString kxPartPathBeside(const wxString& output, const wxString& ext)
{
    const wxFileName file(output);
    return wxFileName(file.GetPath(), wxString::Format(".%s.%ld.part.%s", file.GetName(), static_cast<long>(getpid()),
                                                       ext))
        .GetFullPath();
}

wxString kxDocumentProjectName(CKXProject* project)
{
    if (!project)
        return wxString();
    const wxString name = project->GetName();
    return name.empty() ? kxGetFileBaseName(project->GetFilePath()) : name;
}

wxString kxScormTemplateFolder(int version)
{
    return ProgramFolder() + (version == 1 ? "/templates/SCORM/SCORM12/" : "/templates/SCORM/SCORM2004/");
}

wxString kxDocumentScormErrorPrefix()
{
    return _("Generating SCORM package error.\nThe error message is: ");
}

wxString kxDocumentScormShortErrorPrefix()
{
    return _("Generating SCORM package error.\n");
}

CKXDocumentScorm::CKXDocumentScorm(const wxString& errorPrefix) : m_prefix(errorPrefix) {}

CKXDocumentScorm::~CKXDocumentScorm()
{
    Abandon();
}

bool CKXDocumentScorm::Begin(CKXProject* project, const wxJSONValue& settings, const wxString& kind,
                             const wxString& packagePath, wxString& error)
{
    Abandon();
    const wxString& prefix = m_prefix;
    const wxJSONValue& version = settings.ItemAt("scorm_version");
    const int scormVersion = version.IsInt() && version.AsInt() == 1 ? 1 : 2;
    const wxString name = kxDocumentProjectName(project);
    // The builder makes the package's folder itself, and names the cause when it cannot.
    const wxFileName target(packagePath);
    m_path = packagePath;
    m_tempPath = wxFileName(target.GetPath(), wxString::Format(".%s.%ld.part.zip", target.GetName(),
                                                               static_cast<long>(getpid())))
                     .GetFullPath();
    m_package = std::make_unique<CKXScormPackage>(m_tempPath, kxScormTemplateFolder(scormVersion), scormVersion);
    if (m_package->Create() != 0) {
        error = prefix + m_package->GetLastError();
        Abandon();
        return false;
    }
    const wxString identifier = ReadText(settings, "package_id", wxString()).Strip(wxString::both);
    m_package->SetIdentifier(identifier.empty() ? kxDefaultScormIdentifier(
                                                      name, project ? project->GetCreated() : wxDateTime())
                                                : identifier);
    m_package->SetVersion(ReadText(settings, "package_version", "1.0"));
    m_package->AddOrganization("org_1", ReadText(settings, "organization_title", name + " " + kind), "hierarchical",
                               true);
    return true;
}

bool CKXDocumentScorm::End(wxString& error)
{
    if (!m_package)
        return true;
    bool ok = m_package->WriteManifest() == 0 && m_package->Close() == 0;
    if (!ok)
        error = m_prefix + m_package->GetLastError();
    m_package.reset();
    if (ok && !wxRenameFile(m_tempPath, m_path, true)) {
        error = m_prefix + _("Could not create specified file. File access denied!");
        ok = false;
    }
    if (!ok)
        wxRemoveFile(m_tempPath);
    m_tempPath.clear();
    return ok;
}

void CKXDocumentScorm::Abandon()
{
    if (m_package) {
        m_package.reset();
        if (wxFileExists(m_tempPath))
            wxRemoveFile(m_tempPath);
    }
    m_tempPath.clear();
}

CKXDocumentGenerator::CKXDocumentGenerator(CKXProject* project) : m_project(project) {}

CKXDocumentGenerator::~CKXDocumentGenerator()
{
    DropOutput();
}

bool CKXDocumentGenerator::UpdateProgress(int value, const wxString& text)
{
    return !m_progress || m_progress->UpdateProgress(value, text);
}

wxString CKXDocumentGenerator::PackagePathIn(const wxString& folder) const
{
    if (!m_project)
        return wxString();
    wxFileName package = wxFileName::DirName(folder);
    package.AppendDir("SCORM_PACKAGE");
    package.SetName(kxGetFileBaseName(m_project->GetFilePath()));
    package.SetExt("zip");
    return package.GetFullPath();
}

bool CKXDocumentGenerator::StartRun(CKXProgressManager* progress, const wxString& kind, const wxString& packagePath)
{
    m_progress = progress;
    UpdateProgress(0, wxString());
    if (m_options.generateScorm) {
        m_scorm = std::make_unique<CKXDocumentScorm>(kxDocumentScormShortErrorPrefix());
        if (!m_scorm->Begin(m_project, m_options.scormOptions, kind, packagePath, m_errorMessage)) {
            m_scorm.reset();
            return false;
        }
    }
    kxRefreshSlideTimes(m_project);
    m_projectSlideRenderers.Create(m_project);
    return true;
}

bool CKXDocumentGenerator::FinishRun(bool ok)
{
    m_projectSlideRenderers.Clear();
    if (ok && !UpdateProgress(100, wxString())) {
        ok = false;
        m_errorMessage.clear();
    }
    if (ok)
        ok = CommitOutput();
    if (!ok) {
        m_scorm.reset();
        DropOutput();
    }
    return ok;
}

wxString CKXDocumentGenerator::StageOutput(const wxString& path)
{
    const wxString staged = kxPartPathBeside(path, wxFileName(path).GetExt());
    m_staged.emplace_back(staged, path);
    return staged;
}

void CKXDocumentGenerator::AfterCommit(std::function<void()> step)
{
    m_afterCommit.push_back(std::move(step));
}

bool CKXDocumentGenerator::CommitOutput()
{
    // A place that no file can take fails the run before any earlier file is replaced.
    for (const auto& [staged, path] : m_staged) {
        if (wxDirExists(path) || !wxFileExists(staged)) {
            m_errorMessage = wxString::Format(_("Couldn't write to: [%s]"), path);
            return false;
        }
    }
    while (!m_staged.empty()) {
        const auto& [staged, path] = m_staged.front();
        if (!kxRenameFileAtomic(staged, path, true)) {
            m_errorMessage = wxString::Format(_("Couldn't write to: [%s]"), path);
            return false;
        }
        m_staged.erase(m_staged.begin());
    }
    for (const auto& step : m_afterCommit)
        step();
    m_afterCommit.clear();
    return true;
}

void CKXDocumentGenerator::DropOutput()
{
    const wxLogNull quiet;
    for (const auto& [staged, path] : m_staged)
        if (wxFileExists(staged))
            wxRemoveFile(staged);
    m_staged.clear();
    m_afterCommit.clear();
}

bool CKXDocumentGenerator::EndPackage()
{
    if (!m_scorm)
        return true;
    const bool ok = m_scorm->End(m_errorMessage);
    m_scorm.reset();
    return ok;
}

CKXScormPackage* CKXDocumentGenerator::Package() const
{
    return m_scorm ? m_scorm->Package() : nullptr;
}

void CKXDocumentGenerator::LoadOptimizer()
{
    if (!m_options.LoadsOptimizer())
        return;
    m_optimizer = std::make_unique<CKXPNGOptimizer>(m_optimizerFolder);
    m_optimizer->Load();
}

bool CKXDocumentGenerator::OptimizePicture(const wxString& path, const wxString& status)
{
    if (!OptimizesPictures())
        return false;
    if (m_progress && !status.empty())
        m_progress->UpdateStatus(status);
    m_optimizer->Optimize(path, m_options.pngOptLevel);
    return true;
}

bool CKXDocumentGenerator::OptimizeSlidePicture(const wxString& path, const wxString& status)
{
    if (!m_optimizer || !m_optimizer->IsReady() || !m_options.Optimizes() || m_options.pngOptLevel == 0)
        return false;
    if (m_progress && !status.empty())
        m_progress->UpdateStatus(status);
    m_optimizer->OptimizeAtAnyLevel(path, m_options.pngOptLevel);
    return true;
}

bool CKXDocumentGenerator::PackageOutputFile(const wxString& output, const wxString& kind,
                                             const std::vector<wxString>& extraFiles)
{
    const wxJSONValue& settings = m_options.scormOptions;
    wxString itemTitle = kxDocumentProjectName(m_project);
    kxReadOption(settings, "item_title", itemTitle);
    CKXDocumentScorm scorm;
    if (!scorm.Begin(m_project, settings, kind, kxPackagePathBeside(output), m_errorMessage))
        return false;
    const wxString name = kxAsciiName(wxFileName(output).GetFullName());
    if (!scorm.Package()->AddFileItem(output, name, itemTitle, "asset", "org_1", false)) {
        m_errorMessage = kxDocumentScormErrorPrefix() + scorm.Package()->GetLastError();
        return false;
    }
    for (const wxString& extra : extraFiles)
        if (!scorm.Package()->AddResource(extra, "webcontent", "asset", wxString(), wxArrayString(), false)) {
            m_errorMessage = kxDocumentScormErrorPrefix() + scorm.Package()->GetLastError();
            return false;
        }
    return scorm.End(m_errorMessage);
}

bool CKXDocumentGenerator::OptimizesPictures() const
{
    return m_optimizer && m_optimizer->IsReady() && m_options.Optimizes() && m_options.pngOptLevel > 0;
}

bool CKXDocumentGenerator::OptimizeOfficePicture(const wxString& path, bool objectPicture, bool anyLevel)
{
    if (!m_optimizer || !m_optimizer->IsReady() || !m_options.LoadsOptimizer())
        return false;
    if (!objectPicture && !m_options.Optimizes())
        return false;
    if (!anyLevel && m_options.pngOptLevel < 1)
        return false;
    m_optimizer->OptimizeAtAnyLevel(path, m_options.pngOptLevel);
    return true;
}

bool CKXDocumentGenerator::RecompressesObjectPictures() const
{
    return m_optimizer && m_optimizer->IsReady() && m_options.LoadsOptimizer() && m_options.pngOptLevel > 0;
}

std::shared_ptr<fipImage> CKXDocumentGenerator::RenderSlide(CKXSlide* slide, int number,
                                                            const wxString& quantizeError)
{
    return kxRenderDocumentSlide(slide, m_projectSlideRenderers.Items(), m_options, number, quantizeError,
                                 m_errorMessage);
}
