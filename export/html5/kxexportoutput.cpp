/*
 * Settles where an export's files go and which page to open afterwards, and prepares text for the
 * player. Two functions convert between a destination relative to the output folder and a full
 * path, and both answer an unacceptable path with an empty string, which callers must test for.
 * The player's language entries come from a catalogue loaded just for the call, found by the
 * language's canonical name.
 */
#include "export/html5/kxexportoutput.h"

#include <filesystem>
#include <system_error>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "export/html5/kxplayerlanguage.h"
#include "export/html5/kxziparchiver.h"
#include "platform/json/jsonwriter.h"

namespace fs = std::filesystem;

// wxTRANSLATE only marks the labels for extraction, so whoever shows one must still translate it.
const KXOperationMode kxOperationModes[4] = {
    {1, "demo", "demo", wxTRANSLATE("Demonstration")},
    {2, "tutorial", "tuto", wxTRANSLATE("Tutorial")},
    {4, "practice", "prac", wxTRANSLATE("Practice")},
    {8, "test", "test", wxTRANSLATE("Test")},
};

wxString kxOutputViewPage(const wxString& entry, const wxString& outputFolder, int modes)
{
    if (!entry.empty() && wxFileName::FileExists(entry))
        return entry;
    // The table's order decides: with modes 12, an existing Practice page wins over the Test page.
    for (const KXOperationMode& mode : kxOperationModes) {
        const wxString page = wxFileName(outputFolder, wxString(mode.page) + ".html").GetFullPath();
        if ((modes & mode.bit) && wxFileName::FileExists(page))
            return page;
    }
    return wxString();
}

wxString kxScriptSafeJSON(const wxString& json)
{
    wxString safe = json;
    // Keeps "</script>" inside a string from ending the surrounding script element. In JSON a "<"
    // can occur only within strings, where the escape reads back as the same character.
    safe.Replace("<", "\\u003c");
    return safe;
}

bool kxMakeFolderFor(const wxString& path)
{
    const wxFileName name(path);
    return name.DirExists() || wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}

wxString kxResolveOutputPath(const wxString& outputFolder, const wxString& destination)
{
    wxString name = destination;
    name.Replace("\\", "/");
    if (!kxIsContainedRelativePath(name))
        return wxString();
    fs::path path = kxToFsPath(outputFolder);
    // Checks each level on the way down: for "a/b.png" first the folder a, then the file. Parts
    // that do not exist yet pass, since the error goes to ec and is not thrown.
    for (const fs::path& part : fs::path(name.utf8_string())) {
        path /= part;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(path, ec)))
            return wxString();
    }
    return wxString::FromUTF8(path.string());
}

wxString kxRelativeToFolder(const wxString& folder, const wxString& path)
{
    // Works on the text of the paths alone, so neither has to exist.
    const fs::path relative =
        kxToFsPath(path).lexically_normal().lexically_relative(kxToFsPath(folder).lexically_normal());
    const wxString name = wxString::FromUTF8(relative.generic_string());
    return kxIsContainedRelativePath(name) ? name : wxString();
}

wxString kxCanonicalLanguageName(int language)
{
    KXLanguage* languages = KXLanguage::Get();
    wxString name = languages ? languages->GetCanonicalName(language) : wxString();
    if (name.empty()) {
        const int toolkit = kxMapLanguageToToolkit(language);
        if (toolkit != wxLANGUAGE_UNKNOWN)
            name = wxLocale::GetLanguageCanonicalName(toolkit);
    }
    return name;
}

wxString kxWritePlayerLanguageEntries(int language, int kind, int writerFlags)
{
    wxJSONValue entries(wxJSONTYPE_OBJECT);
    // A local catalogue leaves the application's own language untouched. Without a canonical name
    // it stays empty, and the entries are still requested.
    wxTranslations catalogue;
    if (KXConfig* config = KXConfig::Get(); config && !config->GetAppDir().empty())
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(config->GetAppDir() + wxFILE_SEP_PATH + "locales");
    const wxString name = kxCanonicalLanguageName(language);
    if (!name.empty()) {
        wxLogNull quiet;
        catalogue.SetLanguage(name);
        catalogue.AddCatalog("messages");
    }
    kxGetPlayerLanguageEntries(entries, kind, &catalogue);
    wxString text;
    wxJSONWriter(writerFlags).Write(entries, text);
    return text;
}
