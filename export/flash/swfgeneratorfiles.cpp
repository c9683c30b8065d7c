// The SWF generator's output files: template tags, the template's file entries, the launch
// pages, and the SCORM package.
#include "export/flash/swfgenerator.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "core/kxtextutils.h"
#include "export/flash/kxflashtemplate.h"
#include "export/html5/kxexportoutput.h"
#include "export/html5/kxscormpackage.h"
#include "export/html5/kxswfplayerfiles.h"
#include "model/project/kxproject.h"

namespace fs = std::filesystem;

// Collects the tags in a list whose order matters, then replaces them all in a single pass. mode
// tells what kind of text the tags stand in and chooses the escaping, so a page and a script need
// separate calls with their own mode.
bool CSWFGenerator::ReplaceTags(wxString& text, int mode)
{
    // The generator's own text values are escaped for where they stand, as the project's are.
    const auto escaped = [mode](const wxString& value) {
        return kxEscapeHTML(value, mode == kxESCAPE_HTML_TEXT ? kxESCAPE_ATTRIBUTE : kxESCAPE_SCRIPT);
    };
    std::vector<std::pair<wxString, wxString>> tags;
    // The stage size first: it wins over the project's slide size of the same names.
    tags.emplace_back("{$width}", wxString::Format("%0.0f", double(m_movieWidth)));
    // Rounded to whole pixels: a height of 719.6 is written as 720, so no decimal separator can
    // reach the page or script.
    tags.emplace_back("{$height}", wxString::Format("%0.0f", double(m_movieHeight)));
    tags.emplace_back("{$language}", escaped(m_languageName));
    // The page's lang attribute wants a BCP 47 tag; the movie keeps the project's own name.
    // Without a language of its own (id 0) the page is in the interface's, never unnamed.
    wxString languageTag = kxLanguageTag(m_languageName);
    if (KXLanguage* languages = KXLanguage::Get(); languageTag.empty() && languages)
        languageTag = kxLanguageTag(languages->GetCurrentCanonicalName());
    // Last resort, when neither the project's language nor the interface's gives a tag.
    if (languageTag.empty())
        languageTag = "en";
    tags.emplace_back("{$language_tag}", escaped(languageTag));
    tags.emplace_back("{$language_entries}", kxScriptSafeJSON(m_languageEntries));
    tags.emplace_back("{$output_swf_file}", escaped(wxFileName(m_outputFile).GetFullName()));
    std::vector<std::pair<wxString, wxString>> projectTags;
    // Variables go in after the stage size and language tags, so those keep precedence over a
    // project variable of the same name. For the same reason, the tags added below would lose to
    // one.
    if (m_project && m_project->GetTemplateVariables(text, mode, projectTags))
        tags.insert(tags.end(), projectTags.begin(), projectTags.end());
    // These values are JSON and stand in the text as data, so they go through kxScriptSafeJSON and
    // not through the string escaping above, which would change their quotes.
    tags.emplace_back("{$options}", kxScriptSafeJSON(m_optionsText));
    tags.emplace_back("{$template_params}", kxScriptSafeJSON(m_templateValuesText));
    tags.emplace_back("{$scorm_api_wrapper}",
                      m_options.scorm_ver != 0 ? "<script type=\"text/javascript\" src=\"player/APIWrapper.js\"></script>"
                                               : "");
    tags.emplace_back("{$scorm_version}",
                      m_options.scorm_ver == 0 ? "" : m_options.scorm_ver == 1 ? "SCORM1.2" : "SCORM2004");
    // One pass: a value holding "{$...}" (a project name, say) is never replaced again.
    text = kxReplaceTemplateVariables(text, tags);
    return true;
}

// Writes one entry of the template into the output folder. A "copy" entry is extracted as it is; a
// "process" entry of type "text" is read, has its tags replaced and is written as UTF-8. Other
// entries are skipped and count as success. m_template must be set and open, which CreateHTMLFiles
// checks before its loop.
int CSWFGenerator::ProcessTemplateFileItem(const KXTemplateFile& entry)
{
    const wxString action = entry.GetAction();
    const bool process = action == "process" && entry.GetType() == "text";
    if (!process && action != "copy")
        return kxSWF_OK;
    const auto failed = [&]() {
        const wxString last = m_template->GetLastError();
        if (!last.empty())
            wxLogError("Flash template error: %s", last);
        else
            wxLogError("Error while processing template item: %s", entry.GetSrc());
        return kxSWF_TEMPLATE_FAILED;
    };
    // The destination comes from the template, so it is resolved against the output folder and
    // turned down before anything on the disk is touched.
    const wxString path = kxResolveOutputPath(m_outputFolder, entry.GetDest());
    if (path.empty()) {
        wxLogError(_("Invalid destination [%s] of template entry [%s]"), entry.GetDest(), entry.GetSrc());
        return kxSWF_TEMPLATE_FAILED;
    }
    // The folder must exist before the write, and an old file that cannot be removed ends the
    // entry here instead of being mixed up with the new one.
    if (!kxMakeFolderFor(path) || !kxForceRemoveFile(path))
        return kxSWF_TEMPLATE_FAILED;
    if (!process)
        return m_template->ExtractEntry(entry.GetSrc(), path) ? kxSWF_OK : failed();

    wxString text;
    if (!m_template->ReadEntryText(entry.GetSrc(), text))
        return failed();
    // The extension chooses the escaping. The test is "contains", so data.JSON, lowered to json,
    // is handled as a script just like main.js; index.html gets the HTML mode.
    ReplaceTags(text, wxFileName(path).GetExt().Lower().Contains("js") ? kTagsScript : kTagsHTML);
    text.Replace("{$operation_modes}", wxString::Format("%d", m_options.OperationModes));
    // Binary mode keeps line ends as the template has them. The length is counted in UTF-8 bytes,
    // not characters, and Close is part of the test because buffered data may fail to reach the
    // disk only then.
    wxFFile file(path, "wb");
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (!file.IsOpened() || file.Write(utf8.data(), utf8.length()) != utf8.length() || !file.Close())
        return kxSWF_TEMPLATE_FAILED;
    return kxSWF_OK;
}

// Writes the player files, then a launch page for each selected operation mode, then the
// template's own entries. The first failure ends the run with its code and leaves the files
// written so far. For a SCORM export InitializeSCORM must have run before, since the Add calls
// succeed without doing anything while there is no package.
int CSWFGenerator::CreateHTMLFiles()
{
    const wxString player = m_outputFolder + "player" + wxFILE_SEP_PATH;
    if (!wxFileName::DirExists(player))
        wxFileName::Mkdir(player, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (!wxCopyFile(m_templateFolder + "kxflashplayer.js", player + "kxflashplayer.js", true))
        return kxSWF_FAILED;
    if (m_options.scorm_ver != 0 && !AddAssetToSCORMPackage(player + "kxflashplayer.js"))
        return kxSWF_SCORM_FAILED;
    // The pages play the movie in the SWF player they carry: no browser has a plug-in now.
    wxArrayString playerFiles;
    // playerFiles receives the copied files, so that each can be registered as an asset; a page
    // launched from the package needs them beside it.
    if (!kxCopySwfPlayer(m_outputFolder, "player/swfplayer", &playerFiles))
        return kxSWF_FAILED;
    for (const wxString& file : playerFiles)
        if (m_options.scorm_ver != 0 && !AddAssetToSCORMPackage(file))
            return kxSWF_SCORM_FAILED;

    const int modes = m_options.OperationModes;
    // OperationModes is a bit mask; with no bit set, the page template is not even read.
    if (modes != 0) {
        wxString page = ReadTextFile(m_templateFolder + "kxflashplayer.html");
        if (page.empty())
            return kxSWF_TEMPLATE_FAILED;
        // The tags common to the pages are replaced once. {$player_mode} has to survive this call,
        // as it differs per page and is filled in on each copy below.
        ReplaceTags(page, kTagsHTML);
        for (int i = 0; i < 4; ++i) {
            const KXOperationMode& mode = kxOperationModes[i];
            if (!(modes & mode.bit))
                continue;
            wxString text = page;
            text.Replace("{$player_mode}", wxString::Format("%d", mode.bit));
            const wxString path = m_outputFolder + mode.page + ".html";
            if (!WriteTextFile(path, text))
                return kxSWF_TEMPLATE_FAILED;
            if (m_options.scorm_ver != 0) {
                // When this is the only selected mode, the item title stands alone. With two modes
                // and an item named Course, each page is titled "Course - " plus the translated
                // mode title, so a learner can tell them apart.
                const wxString title = modes == mode.bit
                                           ? m_options.scorm_item
                                           : m_options.scorm_item + " - " + wxGetTranslation(wxString::FromUTF8(mode.title));
                // The slot i pairs the page with kxOperationModes[i]; FinalizeSCORM reads the ids
                // back by the same index.
                if (!AddItemToSCORMPackage(path, mode.organization, title, m_pageResourceIds[i]))
                    return kxSWF_SCORM_FAILED;
            }
        }
    }

    if (!m_template || !m_template->IsOpen()) {
        wxLogError("Index template error: %s", m_template ? m_template->GetLastError() : wxString());
        return kxSWF_TEMPLATE_FAILED;
    }
    for (int i = 0; i < m_template->GetFileCount(); ++i) {
        const std::unique_ptr<KXTemplateFile> entry = m_template->GetFile(i);
        if (!entry)
            continue;
        if (const int code = ProcessTemplateFileItem(*entry); code != kxSWF_OK)
            return code;
    }
    return kxSWF_OK;
}

// Drops an unfinished package together with its temporary file. The package object goes first, so
// that it no longer has the file in use when it is removed. With nothing to drop it does nothing,
// so it can be called at any time.
void CSWFGenerator::DiscardSCORMPackage()
{
    m_scormPackage.reset();
    if (!m_scormTempPath.empty())
        kxForceRemoveFile(m_scormTempPath);
    m_scormTempPath.clear();
}

// Starts the package: temporary zip, identifier, version, one organization per selected mode, and
// the API wrapper as first asset. With scorm_ver 0 it succeeds and leaves m_scormPackage null,
// which turns the other SCORM methods into no-ops. After a failure the temporary path stays set,
// so the next DiscardSCORMPackage removes the file.
bool CSWFGenerator::InitializeSCORM()
{
    DiscardSCORMPackage();
    if (m_options.scorm_ver == 0)
        return true;
    const wxString templateFolder = KXConfig::Get()->GetAppDir() +
                                    (m_options.scorm_ver == 1 ? "/templates/SCORM/SCORM12/" : "/templates/SCORM/SCORM2004/");
    // The zip is written beside its place and renamed there once its manifest is in.
    const wxString target = GetScormPackagePath();
    // The folder has to exist before a file can be made in it. Being in the same folder also means
    // the same volume, which the atomic rename in FinalizeSCORM depends on.
    if (!kxMakeFolderFor(target) || (m_scormTempPath = kxCreateTempFileBeside(target)).empty()) {
        wxLogError("Generating SCORM package error.\n%s", _("Could not create output file."));
        return false;
    }
    m_scormPackage = std::make_unique<CKXScormPackage>(m_scormTempPath, templateFolder, m_options.scorm_ver);
    if (m_scormPackage->Create() != 0) {
        wxLogError("Generating SCORM package error.\n%s", m_scormPackage->GetLastError());
        return false;
    }
    // A blank identifier would give every course the same one; the project's own is unique.
    const wxString identifier = m_options.scorm_package_id.Strip(wxString::both);
    m_scormPackage->SetIdentifier(identifier.empty()
                                      ? kxDefaultScormIdentifier(m_project ? m_project->GetName() : wxString(),
                                                                 m_project ? m_project->GetCreated() : wxDateTime())
                                      : identifier);
    m_scormPackage->SetVersion(m_options.scorm_package_ver.empty() ? wxString("1.0") : m_options.scorm_package_ver);
    // Organizations come before any page, because AddItemToSCORMPackage refers to them by the same
    // mode.organization name.
    const int modes = m_options.OperationModes;
    for (const KXOperationMode& mode : kxOperationModes) {
        if (!(modes & mode.bit))
            continue;
        const wxString title = modes == mode.bit ? m_options.scorm_org
                                                 : m_options.scorm_org + " - " + wxGetTranslation(wxString::FromUTF8(mode.title));
        m_scormPackage->AddOrganization(mode.organization, title, "hierarchical", true);
    }
    // Ids and assets of an earlier run must not be linked into this package. The clearing has to
    // precede the APIWrapper.js asset below, or that one would be lost from the list.
    for (wxString& id : m_pageResourceIds)
        id.clear();
    m_scormAssets.Clear();

    const wxString player = m_outputFolder + "player" + wxFILE_SEP_PATH;
    // The result is not tested here: if the folder could not be made, the copy below fails.
    wxFileName::Mkdir(player, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (!wxCopyFile(templateFolder + "APIWrapper.js", player + "APIWrapper.js", true))
        return false;
    return AddAssetToSCORMPackage(player + "APIWrapper.js");
}

// Adds a file of the output folder to the package, keeping its subfolder, and notes its id for
// FinalizeSCORM. A file at player/swfplayer/a.js goes to FlashSimulation/player/swfplayer/, one in
// the output's root to FlashSimulation/. A path outside the output folder is an error.
bool CSWFGenerator::AddAssetToSCORMPackage(const wxString& path)
{
    if (!m_scormPackage)
        return true;
    const wxString relative = kxRelativeToFolder(m_outputFolder, path);
    if (relative.empty()) {
        wxLogError(_("Error while adding resource to SCORM package. Invalid input file path!"));
        return false;
    }
    wxString folder = GetScormContentFolder();
    if (relative.Contains("/"))
        folder += relative.BeforeLast('/') + "/";
    if (!m_scormPackage->AddResource(path, "webcontent", "asset", folder, wxArrayString(), false)) {
        wxLogError(_("Generating SCORM package error.\n") + "%s", m_scormPackage->GetLastError());
        return false;
    }
    // AddResource is given no id, so it is worked out here from the same path and folder. Both
    // calls must use the same values, or the dependencies would point at nothing.
    m_scormAssets.Add(kxMakeScormResourceId(path, folder));
    return true;
}

// Adds a launch page as a "sco", the SCORM kind that is launched and talks to the learning system,
// where the assets are plain files. resourceId is written only on success; it stays as it was on
// an error or without a package.
bool CSWFGenerator::AddItemToSCORMPackage(const wxString& pagePath, const wxString& organization,
                                          const wxString& title, wxString& resourceId)
{
    if (!m_scormPackage)
        return true;
    const wxString relative = kxRelativeToFolder(m_outputFolder, pagePath);
    if (relative.empty()) {
        wxLogError(_("Error while adding item to SCORM package. Invalid input file path!"));
        return false;
    }
    wxString folder = GetScormContentFolder();
    if (relative.Contains("/"))
        folder += relative.BeforeLast('/') + "/";
    if (!m_scormPackage->AddItem(pagePath, title, "sco", organization, folder, false)) {
        wxLogError(_("Generating SCORM package error.\n") + "%s", m_scormPackage->GetLastError());
        return false;
    }
    resourceId = kxMakeScormResourceId(pagePath, folder);
    return true;
}

// Links the assets to the pages, completes the zip and moves it to its final name. It must come
// after every asset and page has been added, since the manifest is written here.
bool CSWFGenerator::FinalizeSCORM()
{
    if (!m_scormPackage)
        return true;
    // The message is logged first, because DiscardSCORMPackage destroys the object that holds it.
    const auto failed = [this]() {
        wxLogError(_("Generating SCORM package error.\n") + "%s", m_scormPackage->GetLastError());
        DiscardSCORMPackage();
        return false;
    };
    // Each selected page depends on every asset: two pages and five assets make ten dependencies.
    for (int i = 0; i < 4; ++i) {
        if (!(m_options.OperationModes & kxOperationModes[i].bit))
            continue;
        for (const wxString& asset : m_scormAssets)
            if (!m_scormPackage->AddDependency(m_pageResourceIds[i], asset))
                return failed();
    }
    if (m_scormPackage->WriteManifest() != 0 || m_scormPackage->Close() != 0)
        return failed();
    // The package object is let go before its file gets other permissions and a new name.
    m_scormPackage.reset();
    std::error_code ec;
    // A temporary file may be readable by its owner only, so the finished package gets the usual
    // 0644 rights. The error code overload does not throw, and a failure here does not spoil the
    // package.
    fs::permissions(kxToFsPath(m_scormTempPath),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                    ec);
    const bool ok = kxRenameFileAtomic(m_scormTempPath, GetScormPackagePath(), true);
    if (!ok) {
        wxLogError("Generating SCORM package error.\n%s", _("Could not create output file."));
        kxForceRemoveFile(m_scormTempPath);
    }
    // Cleared on both outcomes: the temporary file has by now been renamed or removed, and a later
    // DiscardSCORMPackage must not go after that name.
    m_scormTempPath.clear();
    return ok;
}
