// The generator's template files with their tags, and its SCORM and Handbook outputs.
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/intl.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxtextutils.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxexportoutput.h"
#include "export/html5/kxexporttemplate.h"
#include "export/html5/kxscormpackage.h"
#include "export/html5/kxziparchiver.h"
#include "graphics/context/contextbase.h"
#include "model/project/kxproject.h"
#include "model/render/kxsliderenderer.h"

#include "graphics/context/kxfreeimage.h"

namespace fs = std::filesystem;

// Joins the output folder, a fixed subfolder and the project file's base name. A project file
// Demo.abc exported to /out gives /out/SCORM_PACKAGE/Demo.zip. InitSCORMPackage makes the
// temporary file beside this path and FinalizeSCORMPackage renames onto it, so the result must not
// change between the two calls.
wxString CKXAjaxGenerator::GetSCORMPackagePath() const
{
    if (!m_project)
        return wxString();
    wxFileName path(m_outputFolder + wxFILE_SEP_PATH + "SCORM_PACKAGE", wxFileName(m_project->GetFilePath()).GetName(),
                    "zip");
    return path.GetFullPath();
}

wxString CKXAjaxGenerator::GetHandbookPath() const
{
    if (!m_project)
        return wxString();
    // HTML5 wins when both formats are exported, so there is one Handbook path per export.
    const wxString folder = m_options.ExportHTML5 ? "HTML5" : "AJAX";
    wxFileName path(m_outputFolder + wxFILE_SEP_PATH + folder, wxFileName(m_project->GetFilePath()).GetName(), "hcz");
    return path.GetFullPath();
}

wxString CKXAjaxGenerator::RelativeToOutput(const wxString& path) const
{
    return kxRelativeToFolder(m_outputFolder, path);
}

// Each step that puts a file into the output folder has to call this, because RemoveWrittenFiles
// deletes what was recorded and not what it finds on disk. Noting the same path twice is harmless,
// since the set keeps one entry.
void CKXAjaxGenerator::NoteWrittenFile(const wxString& path)
{
    m_writtenFiles.insert(path);
}

// Works in two passes: first it deletes the recorded files and collects the folders above them,
// then it removes those folders that have become empty. The output folder itself is never
// collected.
void CKXAjaxGenerator::RemoveWrittenFiles()
{
    const fs::path root = kxToFsPath(m_outputFolder).lexically_normal();
    std::set<fs::path, std::greater<>> folders;
    for (const wxString& file : m_writtenFiles) {
        kxForceRemoveFile(file);
        // Climbs from the file's folder up to the root. With root /out, the file /out/a/b/c.png
        // adds /out/a/b and /out/a. The length test ends the climb where the equality test cannot,
        // for example for a path outside the root or a root spelled with a trailing separator.
        for (fs::path folder = kxToFsPath(file).lexically_normal().parent_path();
             folder != root && folder.string().size() > root.string().size(); folder = folder.parent_path())
            folders.insert(folder);
    }
    for (const wxString& file : m_stagedFiles)
        kxForceRemoveFile(file);
    // Deepest first; a folder that still holds something of the user's stays.
    for (const fs::path& folder : folders) {
        // The error_code overloads do not throw. A folder that cannot be examined counts as not
        // empty and is left in place. symlink_status does not follow links, so a symbolic link to
        // a folder is not taken for a folder.
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_empty(folder, ec))
            fs::remove(folder, ec);
    }
    m_writtenFiles.clear();
}

wxString CKXAjaxGenerator::ResolveDestination(const KXTemplateFile& entry)
{
    const wxString path = kxResolveOutputPath(m_outputFolder, entry.GetDest());
    // An empty path is the only sign of failure. Callers return false at once and rely on the
    // error text set here.
    if (path.empty())
        m_errorText =
            wxString::Format(_("Invalid destination [%s] of template entry [%s]"), entry.GetDest(), entry.GetSrc());
    return path;
}

bool CKXAjaxGenerator::WriteTextFile(const wxString& path, const wxString& text)
{
    wxFFile file(path, "w");
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // Close is part of the test because buffered data may reach the disk only then, so a full disk
    // can show up after a Write that seemed to succeed. Empty text writes zero bytes and counts as
    // success.
    if (!file.IsOpened() || file.Write(utf8.data(), utf8.length()) != utf8.length() || !file.Close()) {
        m_errorText = wxString::Format(_("Could not write to file: %s"), path);
        return false;
    }
    NoteWrittenFile(path);
    return true;
}

// True means "go on with the next entry", and that includes entries that are skipped: the action
// "none", players that are switched off, and actions or types not handled here. False comes with
// m_errorText set, except when CopyZipEntryToFile stops because of a cancel.
bool CKXAjaxGenerator::ProcessTemplateFile(const KXTemplateFile& entry)
{
    const wxString action = entry.GetAction();
    const wxString src = entry.GetSrc();
    if (action == "none")
        return true;
    // The player filters come before the action is looked at, so a disabled player's files are
    // left out whether they would be copied or processed.
    if (!m_options.UseFlashPlayer && (src.EndsWith("mediaplayer.flash.js") || src.EndsWith("mediaplayer.swf")))
        return true;
    if (!m_options.UseSilverlight &&
        (src.EndsWith("mediaplayer.silverlight.js") || src.EndsWith("mediaplayer.xaml")))
        return true;
    if (action == "copy")
        return CopyZipEntryToFile(entry);
    if (action != "process" || entry.GetType() != "text")
        return true;

    const wxString path = ResolveDestination(entry);
    if (path.empty())
        return false;
    // Tested on the template's own destination and for both separators, since the resolved path
    // always contains folders. Files without a folder part go to m_stagedFiles as well.
    const bool inFolder = entry.GetDest().Contains("/") || entry.GetDest().Contains("\\");
    const wxFileName destination(path);
    if (destination.FileExists())
        kxForceRemoveFile(path);
    wxString source;
    if (!m_template->ReadEntryText(src, source)) {
        m_errorText = wxString::Format(_("Error reading template entry:\n[%s]"), src);
        if (!m_template->GetLastError().empty())
            m_errorText += "\n" + m_template->GetLastError();
        return false;
    }
    // Any extension containing "js" gets script escaping, so app.js and data.json both do, while
    // page.html is escaped as HTML text.
    const int kind = destination.GetExt().Lower().Contains("js") ? kxESCAPE_SCRIPT : kxESCAPE_HTML_TEXT;
    const wxString tagError = wxString::Format(_("Error while processing application-defined tags in file:\n%s"), src);
    if (!kxMakeFolderFor(path)) {
        m_errorText = wxString::Format(_("Could not write to file: %s"), path);
        return false;
    }

    if (destination.GetFullName() != "kxplayer.html") {
        wxString text = source;
        if (!ReplaceTags(text, kind, -1)) {
            m_errorText = tagError;
            return false;
        }
        // The file must be on disk before it is registered below, because the Handbook and the
        // SCORM package are given its path and not its text.
        if (!WriteTextFile(path, text))
            return false;
        if (!inFolder)
            m_stagedFiles.Add(path);
        // The m_handbook test is needed: AddFileToHandbook fails without a Handbook, whereas
        // AddSCORMAsset just returns true without a package.
        if (m_handbook && !AddFileToHandbook(path, false))
            return false;
        // index.html is written and goes into the Handbook, but is kept out of the SCORM package.
        if (m_scormPackage && destination.GetFullName() != "index.html" && !AddSCORMAsset(path, false))
            return false;
        return true;
    }

    // The player page becomes one start page per operation mode.
    wxString titleBase;
    if (m_scormPackage) {
        titleBase = m_options.GetScormItemTitle();
        if (titleBase.empty())
            titleBase = m_project->GetName();
        if (titleBase.empty())
            titleBase = wxFileName(m_project->GetFilePath()).GetName();
    }
    // The low four bits select the modes. If exactly one is set, modes equals that mode's bit and
    // the title stays plain, such as "Course". With two or more, each title gets the mode's name
    // appended, as in "Course - " plus the name, to tell the items apart.
    const int modes = m_options.opmodes & 15;
    for (int i = 0; i < 4; ++i) {
        const KXOperationMode& mode = kxOperationModes[i];
        wxFileName page(destination);
        page.SetName(mode.page);
        const wxString pagePath = page.GetFullPath();
        // Deleting comes before the mode test on purpose: a start page left by an earlier export
        // with more modes is removed even if its mode is not selected now.
        if (page.FileExists())
            kxForceRemoveFile(pagePath);
        if (!(m_options.opmodes & mode.bit))
            continue;
        // Each mode starts from the untouched source, because ReplaceTags changes the text in
        // place and the initial mode tag would be gone after the first page.
        wxString text = source;
        if (!ReplaceTags(text, kind, mode.bit)) {
            m_errorText = tagError;
            return false;
        }
        if (!WriteTextFile(pagePath, text))
            return false;
        if (!inFolder)
            m_stagedFiles.Add(pagePath);
        if (m_handbook && !AddFileToHandbook(pagePath, false))
            return false;
        if (m_scormPackage) {
            const wxString title =
                modes == mode.bit ? titleBase : titleBase + " - " + wxGetTranslation(wxString::FromUTF8(mode.title));
            // Slot i of m_startPageIds belongs to entry i of kxOperationModes.
            // FinalizeSCORMPackage uses the same index to attach the assets to this page.
            if (!AddSCORMItem(pagePath, mode.organization, title, m_startPageIds[i]))
                return false;
        }
    }
    return true;
}

bool CKXAjaxGenerator::ReplaceTags(wxString& text, int kind)
{
    return ReplaceTags(text, kind, -1);
}

// Builds the list of tags and values, then replaces them in a single call. An initialMode below
// zero leaves {$initial_mode} out of the list; only the start pages pass a mode bit. False also
// comes back after a cancel.
bool CKXAjaxGenerator::ReplaceTags(wxString& text, int kind, int initialMode)
{
    if (!m_project || IsCancelled())
        return false;
    std::vector<std::pair<wxString, wxString>> tags;
    const int zoom = m_options.GetZoomPercent();
    // Integer arithmetic, multiplied before it is divided: a width of 805 at 50 percent gives
    // 40250 / 100 = 402, with the fraction dropped.
    tags.emplace_back("{$width}", wxString::Format("%d", m_project->GetWidth() * zoom / 100));
    tags.emplace_back("{$height}", wxString::Format("%d", m_project->GetHeight() * zoom / 100));
    tags.emplace_back("{$language}", m_languageName);
    tags.emplace_back("{$language_entries}", kxScriptSafeJSON(m_languageEntriesText));
    std::vector<std::pair<wxString, wxString>> projectTags;
    if (!m_project->GetTemplateVariables(text, kind, projectTags))
        return false;
    // The zoomed size above comes first and wins over the project's own.
    tags.insert(tags.end(), projectTags.begin(), projectTags.end());
    // The JSON texts are members filled by earlier export steps, so those must have run before a
    // template file that uses these tags is processed.
    tags.emplace_back("{$slides_data}", kxScriptSafeJSON(m_slidesDataText));
    tags.emplace_back("{$options}", kxScriptSafeJSON(m_playerOptionsText));
    tags.emplace_back("{$template_params}", kxScriptSafeJSON(m_templateParamsText));
    tags.emplace_back("{$export_scorm}", m_scormPackage ? "true" : "false");
    tags.emplace_back("{$scorm_api_wrapper}",
                      m_scormPackage ? "<script type=\"text/javascript\" src=\"player/APIWrapper.js\"></script>"
                                     : "");
    tags.emplace_back("{$scorm_sco_functions}",
                      m_scormPackage ? "<script type=\"text/javascript\" src=\"player/SCOFunctions.js\"></script>"
                                     : "");
    tags.emplace_back("{$cc_bgimg}", GetCaptionBackgroundName());
    if (initialMode >= 0)
        tags.emplace_back("{$initial_mode}", wxString::Format("%d", initialMode));
    text = kxReplaceTemplateVariables(text, tags);
    return true;
}

bool CKXAjaxGenerator::CopyZipEntryToFile(const KXTemplateFile& entry)
{
    // A cancel returns false without touching m_errorText.
    if (IsCancelled())
        return false;
    const wxString path = ResolveDestination(entry);
    if (path.empty())
        return false;
    const bool inFolder = entry.GetDest().Contains("/") || entry.GetDest().Contains("\\");
    // The order matters and the chain stops at the first failure: the folder must exist, an old
    // file must be gone, and only then is the entry extracted.
    if (!kxMakeFolderFor(path) || (wxFileName::FileExists(path) && !kxForceRemoveFile(path)) ||
        !m_template->ExtractEntry(entry.GetSrc(), path)) {
        m_errorText = wxString::Format(_("Couldn't copy from entry [%s] to [%s]"), entry.GetSrc(), path);
        return false;
    }
    NoteWrittenFile(path);
    if (!inFolder)
        m_stagedFiles.Add(path);
    if (m_handbook && !AddFileToHandbook(path, false))
        return false;
    if (m_scormPackage && !AddSCORMAsset(path, false))
        return false;
    return true;
}

// Can be called when there is nothing to discard. The package object is released before its file
// is deleted, and clearing the path keeps a later call from deleting that name again.
void CKXAjaxGenerator::DiscardSCORMPackage()
{
    m_scormPackage.reset();
    if (!m_scormTempPath.empty())
        kxForceRemoveFile(m_scormTempPath);
    m_scormTempPath.clear();
}

bool CKXAjaxGenerator::InitSCORMPackage()
{
    // Runs even if SCORM is switched off now, so that nothing remains from a previous run.
    DiscardSCORMPackage();
    if (m_options.scorm_ver == 0)
        return true;
    // Version 1 selects the SCORM 1.2 templates; any other nonzero value selects SCORM 2004.
    const wxString templateFolder = KXConfig::Get()->GetAppDir() +
                                    (m_options.scorm_ver == 1 ? "/templates/SCORM/SCORM12/" : "/templates/SCORM/SCORM2004/");
    // Written beside its place and renamed there once whole.
    const wxString target = GetSCORMPackagePath();
    // A temporary file in the target's own folder is on the same file system, which the atomic
    // rename at the end depends on.
    if (!kxMakeFolderFor(target) || (m_scormTempPath = kxCreateTempFileBeside(target)).empty()) {
        m_errorText = _("Generating SCORM package error.\n") + _("Could not create output file.");
        return false;
    }
    m_scormPackage = std::make_unique<CKXScormPackage>(m_scormTempPath, templateFolder, m_options.scorm_ver);
    if (m_scormPackage->Create() != 0) {
        m_errorText = _("Generating SCORM package error.\n") + m_scormPackage->GetLastError();
        return false;
    }
    // An identifier made up only of spaces counts as empty and gets the default built from the
    // project's name and creation time.
    const wxString identifier = m_options.GetScormPackageId().Strip(wxString::both);
    m_scormPackage->SetIdentifier(identifier.empty()
                                      ? kxDefaultScormIdentifier(m_project->GetName(), m_project->GetCreated())
                                      : identifier);
    m_scormPackage->SetVersion(m_options.GetScormPackageVersion());
    const int modes = m_options.opmodes & 15;
    // One organization per selected mode, created before any page exists. AddSCORMItem later names
    // the same mode.organization to place its start page.
    for (const KXOperationMode& mode : kxOperationModes) {
        if (!(m_options.opmodes & mode.bit))
            continue;
        const wxString org = m_options.GetScormOrganization();
        const wxString title =
            modes == mode.bit ? org : org + " - " + wxGetTranslation(wxString::FromUTF8(mode.title));
        m_scormPackage->AddOrganization(mode.organization, title, "hierarchical", true);
    }
    // Both lists may hold values from a previous export. They have to be cleared before the
    // scripts below are added, since AddSCORMAsset appends to m_scormAssets.
    for (wxString& id : m_startPageIds)
        id.clear();
    m_scormAssets.Clear();

    const wxString player = m_outputFolder + wxFILE_SEP_PATH + "player";
    wxFileName::Mkdir(player, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The script names and the player folder must match the script paths that ReplaceTags writes
    // into the pages.
    for (const char* script : {"APIWrapper.js", "SCOFunctions.js"}) {
        const wxString copy = player + wxFILE_SEP_PATH + script;
        if (wxCopyFile(templateFolder + script, copy, true))
            NoteWrittenFile(copy);
        if (!AddSCORMAsset(copy, false))
            return false;
    }
    return true;
}

bool CKXAjaxGenerator::FinalizeSCORMPackage()
{
    if (!m_scormPackage)
        return true;
    // The error text is fetched first, because discarding destroys the package that holds it.
    const auto failed = [this]() {
        m_errorText = _("Generating SCORM package error.\n") + m_scormPackage->GetLastError();
        DiscardSCORMPackage();
        return false;
    };
    // Makes every selected start page depend on every asset: 2 modes and 30 assets give 60
    // dependencies. This has to wait until all files are registered and must precede
    // WriteManifest.
    for (int i = 0; i < 4; ++i) {
        if (!(m_options.opmodes & kxOperationModes[i].bit))
            continue;
        for (const wxString& asset : m_scormAssets)
            if (!m_scormPackage->AddDependency(m_startPageIds[i], asset))
                return failed();
    }
    if (m_scormPackage->WriteManifest() != 0 || m_scormPackage->Close() != 0)
        return failed();
    m_scormPackage.reset();
    // A cancelled export leaves no package; an earlier one stays until replaced.
    if (IsCancelled()) {
        // The package object is already gone here, but m_scormTempPath is still set, so this
        // deletes the temporary file. The result is true because a cancel is not reported as an
        // error.
        DiscardSCORMPackage();
        return true;
    }
    bool ok = true;
    {
        std::error_code ec;
        // Gives the package ordinary file rights: the owner reads and writes, everyone else reads.
        // A failure is ignored, as the package itself is still complete.
        fs::permissions(kxToFsPath(m_scormTempPath),
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read,
                        ec);
        ok = kxRenameFileAtomic(m_scormTempPath, GetSCORMPackagePath(), true);
        if (!ok)
            m_errorText = _("Generating SCORM package error.\n") + _("Could not create output file.");
    }
    if (!ok)
        kxForceRemoveFile(m_scormTempPath);
    m_scormTempPath.clear();
    return ok;
}

bool CKXAjaxGenerator::AddSCORMAsset(const wxString& path, bool report)
{
    if (!m_scormPackage)
        return true;
    const wxString relative = RelativeToOutput(path);
    if (relative.empty()) {
        m_errorText = _("Error while adding resource to SCORM package. Invalid input file path!");
        if (report)
            ReportCompleted(m_errorText);
        return false;
    }
    // The package keeps the folder layout of the output under its own prefix: data/img_0.1.png
    // goes to AJAX/data/, and a file directly in the output folder goes to AJAX/.
    wxString folder = GetScormPackageFolder();
    if (relative.Contains("/"))
        folder += relative.BeforeLast('/') + "/";
    if (!m_scormPackage->AddResource(path, "webcontent", "asset", folder, wxArrayString(), false)) {
        m_errorText = _("Generating SCORM package error.\n") + m_scormPackage->GetLastError();
        if (report)
            ReportCompleted(m_errorText);
        return false;
    }
    // The id is derived from the same path and folder that AddResource was given, and
    // FinalizeSCORMPackage passes it to AddDependency. Change one of the two calls and the other
    // must follow.
    m_scormAssets.Add(kxMakeScormResourceId(path, folder));
    return true;
}

bool CKXAjaxGenerator::AddSCORMItem(const wxString& path, const wxString& organizationId, const wxString& title,
                                    wxString& resourceId)
{
    if (!m_scormPackage)
        return true;
    const wxString relative = RelativeToOutput(path);
    if (relative.empty()) {
        m_errorText = _("Error while adding item to SCORM package. Invalid input file path!");
        return false;
    }
    wxString folder = GetScormPackageFolder();
    if (relative.Contains("/"))
        folder += relative.BeforeLast('/') + "/";
    if (!m_scormPackage->AddItem(path, title, "sco", organizationId, folder, false)) {
        m_errorText = _("Generating SCORM package error.\n") + m_scormPackage->GetLastError();
        return false;
    }
    // Set only on success; on failure the caller's id keeps its value.
    resourceId = kxMakeScormResourceId(path, folder);
    return true;
}

bool CKXAjaxGenerator::AddFileToHandbook(const wxString& path, bool report)
{
    const wxString relative = RelativeToOutput(path);
    // The relative path becomes the name inside the archive. A missing Handbook, a file outside
    // the output folder and a failed add all end in the same error.
    if (m_handbook && !relative.empty() && m_handbook->AddFile(path, relative))
        return true;
    m_errorText = wxString::Format(_("Could not add file [%s] to Handbook."), path);
    if (report)
        ReportCompleted(m_errorText);
    return false;
}

// The thumbnail is optional: each failure just returns or is ignored, sets no error text and does
// not stop the export.
void CKXAjaxGenerator::CreateHandbookThumbnail()
{
    if (!m_handbook || !m_project)
        return;
    const KXHandbookThumbnail& thumb = m_options.thumbnail;
    std::shared_ptr<fipImage> image;
    if (thumb.thumb_type == 1) {
        if (CKXSlide* slide = m_project->GetSlide(thumb.thumb_slide_idx)) {
            CKXSlideRenderer renderer(slide, true, kxSLIDE_ALL_FLAGS);
            image = renderer.RenderToFipImage(1.0);
        }
    } else if (thumb.thumb_type == 2 && !thumb.thumb_file.empty()) {
        const std::string file = thumb.thumb_file.utf8_string();
        // FreeImage recognises the format by the file's content, so a wrong extension does not
        // matter. image is assigned only after a successful load, which lets the check below cover
        // both sources.
        const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(file.c_str(), 0);
        auto loaded = std::make_shared<fipImage>();
        if (format != FIF_UNKNOWN && loaded->load(file.c_str()))
            image = loaded;
    }
    if (!image || !image->isValid())
        return;
    const wxString temp = kxCreatePrivateTempFileName("png");
    if (temp.empty())
        return;
    // Whatever the source format, the picture is stored as PNG under the fixed name default.png.
    // The temporary file is deleted after AddFile returns, and also when saving failed.
    if (image->save(FIF_PNG, temp.utf8_string().c_str(), 0))
        m_handbook->AddFile(temp, "default.png");
    kxForceRemoveFile(temp);
}
