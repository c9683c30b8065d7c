/*
 * Builds the Flash movie of a project, then the HTML files and SCORM package that go with it.
 * ExportSWF drives the run: it checks the player files, adds scripts, prebuilt clips and slides to
 * m_movie in playing order, saves the movie and goes on to the pages. Options and template have to
 * be set before it, because SetOptions and SetTemplate prepare their text forms. The Define
 * methods write character tags and return an id, with 0 for failure. The movie, temporary files
 * and effect names last until Reset.
 */
#include "export/flash/swfgenerator.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "core/kxtextutils.h"
#include "graphics/context/contextbase.h"
#include "export/flash/kxflashtemplate.h"
#include "export/html5/kxexportoutput.h"
#include "export/html5/kxexporttemplateparam.h"
#include "export/html5/kxscormpackage.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonwriter.h"
#include "platform/swf/kxascompiler.h"
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfcontent.h"
#include "platform/swf/kxswfshape.h"
#include "platform/swf/kxswfwriter.h"

namespace fs = std::filesystem;

namespace {

// Escaping modes of ReplaceTags: launch pages and HTML files, script files, "params.as".
constexpr int kTagsHTML = 1;
constexpr int kTagsScript = 2;

wxString Separated(const wxString& folder)
{
    // Folder members are kept with a trailing separator, so file names can be appended to them
    // directly.
    return folder.EndsWith(wxFILE_SEP_PATH) ? folder : folder + wxFILE_SEP_PATH;
}

// A package entry name made safe as a file name: its last part, with only letters, digits,
// ".", "-" and "_" kept.
wxString SanitisedFileName(const wxString& entryName)
{
    // AfterLast returns the whole string when the character is absent, so both separators can be
    // stripped in turn: "skins/my bar.swf" gives "my bar.swf", and the loop below turns that into
    // "my_bar.swf".
    wxString name = entryName.AfterLast('/').AfterLast('\\');
    for (wxString::iterator it = name.begin(); it != name.end(); ++it) {
        const wxUniChar c = *it;
        if (!(c.IsAscii() && (wxIsalnum(c) || c == '.' || c == '-' || c == '_')))
            *it = '_';
    }
    // Names such as "." and ".." consist of permitted characters only and pass the loop, so they
    // are replaced here together with the empty name.
    if (name.empty() || name.find_first_not_of('.') == wxString::npos)
        name = "toolbar.swf";
    return name;
}

} // namespace

CSWFGenerator::CSWFGenerator(int swfVersion) : m_swfVersion(swfVersion)
{
    // The program's current language is only the starting value; SetOptions replaces it with the
    // language of the export.
    if (KXLanguage* languages = KXLanguage::Get())
        m_languageName = languages->GetCurrentCanonicalName();
}

CSWFGenerator::~CSWFGenerator()
{
    Reset(true);
}

bool CSWFGenerator::SetOptions(const KXFlashOptions& options)
{
    m_options = options;
    SetLanguage(options.LanguageID);
    m_optionsText = options.ToJSON(wxJSONWRITER_STYLED | wxJSONWRITER_UNQUOTED_KEYS, true);
    return true;
}

// Turns the parameter values into text at once, so values changed in the template afterwards need
// another call to reach m_templateValuesText. The pointer itself is used again during the export
// for margins, toolbar and entry page, so the template has to outlive it.
void CSWFGenerator::SetTemplate(KXFlashTemplate* flashTemplate)
{
    m_template = flashTemplate;
    m_templateValuesText.clear();
    if (!flashTemplate)
        return;
    wxJSONValue values;
    flashTemplate->GetMovieParamValues(values);
    wxJSONWriter(wxJSONWRITER_STYLED | wxJSONWRITER_UNQUOTED_KEYS).Write(values, m_templateValuesText);
}

void CSWFGenerator::SetLanguage(int language)
{
    m_languageName = kxCanonicalLanguageName(language);
}

void CSWFGenerator::BuildLanguageEntries()
{
    // A catalogue of its own for the output language: the program's stays as it is.
    m_languageEntries = kxWritePlayerLanguageEntries(m_options.LanguageID, 3, wxJSONWRITER_UNQUOTED_KEYS);
}

wxString CSWFGenerator::GetStartPagePath() const
{
    return m_outputFolder + (m_template ? m_template->GetEntry() : wxString());
}

wxString CSWFGenerator::GetScormPackagePath() const
{
    // The package is named after the project file, so there is no path until a project is set; a
    // project "tour" gives "SCORM_PACKAGE/tour.zip" in the output folder.
    if (!m_project)
        return wxString();
    return m_outputFolder + "SCORM_PACKAGE" + wxFILE_SEP_PATH + kxGetFileBaseName(m_project->GetFilePath()) + ".zip";
}

// Returns true when the export should stop. Mode 1 records the message and goes on without asking;
// mode 2 shows it and stops whatever the answer; other modes follow the answer. Without a progress
// object there is nobody to ask, which counts as stop.
bool CSWFGenerator::ReportError(const wxString& message)
{
    if (m_errorMode != 1) {
        const bool goOn = m_progress ? m_progress->UpdateProgress(-1, message) : false;
        if (!goOn || m_errorMode == 2)
            return true;
    }
    // Gone on past: the export's end names what is missing instead of reporting plain success.
    m_skipped.Add(message);
    return false;
}

bool CSWFGenerator::Progress(int value, const wxString& text)
{
    // Without a progress object the export cannot be stopped, so the answer is true.
    return !m_progress || m_progress->UpdateProgress(value, text);
}

wxString CSWFGenerator::MakeTempFileName(const wxString& suffix)
{
    // Never the output folder: a failed export leaves nothing there, and nobody else can
    // swap a file the movie reads back.
    if (m_tempFolder.empty()) {
        const wxString base = kxGetPrivateTempDir();
        if (!base.empty()) {
            // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
            // folder's real name is read back from it. The folder is created on the first request
            // and shared by the later ones of the same export.
            std::string folder = (Separated(base) + "swf_XXXXXX").utf8_string();
            if (mkdtemp(folder.data()))
                m_tempFolder = Separated(wxString::FromUTF8(folder));
        }
    }
    const wxString path = m_tempFolder + wxString::Format("tmp_%u", m_tempCounter++) + suffix;
    // Registered before anything is written, so CleanTempFiles also removes a file that was left
    // half finished.
    m_tempFiles.push_back(path);
    return path;
}

void CSWFGenerator::ScaleRect(wxRect& rect) const
{
    const int r = m_options.ZoomRatio;
    if (r == 100)
        return;
    // The division drops fractions, so the rectangle is widened by a pixel on each side to cover
    // what was cut. At zoom 50, x = 101 and width = 33 become 50 - 1 = 49 and 16 + 2 = 18. At 100
    // nothing is lost and the rectangle stays as it is.
    rect.x = r * rect.x / 100 - 1;
    rect.y = r * rect.y / 100 - 1;
    rect.width = rect.width * r / 100 + 2;
    rect.height = rect.height * r / 100 + 2;
}

// A file that is missing, cannot be opened or has no text gives an empty string; callers that need
// to tell a required file from an empty one treat both as missing.
wxString CSWFGenerator::ReadTextFile(const wxString& path)
{
    wxFFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, "rb"))
        return wxString();
    wxString text;
    // The byte-order mark decides; without one UTF-8, and Latin-1 when the bytes are not UTF-8.
    wxMemoryBuffer bytes;
    char chunk[8192];
    std::size_t got = 0;
    while ((got = file.Read(chunk, sizeof chunk)) > 0)
        bytes.AppendData(chunk, got);
    const char* data = static_cast<const char*>(bytes.GetData());
    const std::size_t size = bytes.GetDataLen();
    std::size_t skip = 0;
    const wxBOM bom = wxConvAuto::DetectBOM(data, size);
    switch (bom) {
    case wxBOM_UTF8:
        skip = 3;
        break;
    case wxBOM_UTF16LE:
        // The mark itself is cut off, two bytes for UTF-16 and four for UTF-32, so it does not end
        // up as a character in the script.
        return wxString(data + 2, wxMBConvUTF16LE(), size - 2);
    case wxBOM_UTF16BE:
        return wxString(data + 2, wxMBConvUTF16BE(), size - 2);
    case wxBOM_UTF32LE:
        return wxString(data + 4, wxMBConvUTF32LE(), size - 4);
    case wxBOM_UTF32BE:
        return wxString(data + 4, wxMBConvUTF32BE(), size - 4);
    default:
        break;
    }
    text = wxString::FromUTF8(data + skip, size - skip);
    // FromUTF8 yields an empty string for invalid bytes. The size check keeps a file that holds
    // nothing but the mark out of the Latin-1 attempt.
    if (text.empty() && size > skip)
        text = wxString(data + skip, wxConvISO8859_1, size - skip);
    return text;
}

bool CSWFGenerator::WriteTextFile(const wxString& path, const wxString& text)
{
    if (!kxForceRemoveFile(path))
        return false;
    wxFFile file(path, "wb");
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // Close is part of the check because buffered bytes may reach the disk only then, and a full
    // disk would otherwise go unnoticed.
    if (!file.IsOpened() || file.Write(utf8.data(), utf8.length()) != utf8.length() || !file.Close()) {
        wxLogError(_("Could not write to file: %s"), path);
        return false;
    }
    return true;
}

void CSWFGenerator::CleanTempFiles(bool quiet)
{
    // Files are removed one by one because the toolbar's lies outside m_tempFolder; the folder
    // follows once the listed files are gone.
    for (const wxString& path : m_tempFiles) {
        if (!kxForceRemoveFile(path) && !quiet)
            wxLogWarning(_("Delete temp file failed: %s"), path);
    }
    m_tempFiles.clear();
    if (!m_tempFolder.empty()) {
        wxFileName::Rmdir(m_tempFolder, wxPATH_RMDIR_RECURSIVE);
        m_tempFolder.clear();
    }
}

// Returns the generator to its state between exports. It runs at the start and successful end of
// ExportSWF and in the destructor, so after a failed run the movie and temporary files stay until
// one of these comes round. Options and template are kept.
void CSWFGenerator::Reset(bool quiet)
{
    m_movie.reset();
    m_slideClip.reset();
    CleanTempFiles(quiet);
    m_effectNames.clear();
    DiscardSCORMPackage();
}

int CSWFGenerator::CheckPlayerFiles()
{
    // What the frames need, checked before anything is written to the output folder.
    if (ReadTextFile(m_templateFolder + "preloader.as").empty()) {
        wxLogError(_("Missing player file: %s"), m_templateFolder + "preloader.as");
        return kxSWF_SCRIPT_FAILED;
    }
    for (const char* clip : {"components.swf", "infobox.swf", "kxflashplayer.js"}) {
        if (!wxFileName::FileExists(m_templateFolder + clip)) {
            wxLogError(_("Missing player file: %s"), m_templateFolder + clip);
            return kxSWF_FAILED;
        }
    }
    return kxSWF_OK;
}

// Runs the whole export and returns kxSWF_OK or the code of the first step that failed. The order
// matters: arguments and player files are checked before the output folder is created, and the old
// movie is removed before the new one is built.
int CSWFGenerator::ExportSWF(CKXProject* project, const wxString& outputFolder, const wxString& fileName)
{
    Reset(true);
    if (!project || !project->IsStorageOpen() || !m_template)
        return kxSWF_FAILED;
    m_project = project;
    m_outputFolder = Separated(outputFolder);
    m_tempCounter = 1;
    m_errorMode = 2;
    m_skipped.Clear();
    // An override folder takes precedence over the one installed with the program.
    m_templateFolder = !m_templateFolderOverride.empty()
                           ? Separated(m_templateFolderOverride)
                           : Separated(KXConfig::Get()->GetAppDir() + wxFILE_SEP_PATH + "templates" +
                                       wxFILE_SEP_PATH + "flash");
    // The file name stays in the output folder.
    if (fileName.empty() || fileName.find_first_of("/\\") != wxString::npos || fileName == "." || fileName == "..")
        return kxSWF_FAILED;
    if (const int code = CheckPlayerFiles(); code != kxSWF_OK)
        return code;

    if (!wxFileName::DirExists(m_outputFolder) &&
        !wxFileName::Mkdir(m_outputFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        wxLogError(_("Cannot create output directory:\n%s"), outputFolder);
        return kxSWF_FAILED;
    }
    m_outputFile = m_outputFolder + fileName;
    // A folder that takes no files fails here, before any tag is written.
    if (!kxForceRemoveFile(m_outputFile) || !wxFileName::IsDirWritable(m_outputFolder)) {
        wxLogError(_("Could not write to output file: %s"), m_outputFile);
        return kxSWF_FAILED;
    }

    m_slideWidth = float(project->GetWidth()) * float(m_options.ZoomRatio) / 100.0f;
    m_slideHeight = float(project->GetHeight()) * float(m_options.ZoomRatio) / 100.0f;
    // Needed before AddLanguageScript, which only wraps the finished text.
    BuildLanguageEntries();
    if (m_options.scorm_ver != 0 && !InitializeSCORM())
        return kxSWF_SCORM_FAILED;

    try {
        if (!Progress(0, _("Preparing...")))
            return kxSWF_STOPPED;
        m_movie = std::make_unique<KXSWFMovie>(m_swfVersion);
        if (!m_movie->IsOk())
            return kxSWF_FAILED;
        m_movie->SetRate(float(m_options.FrameRate));
        m_movieWidth = m_slideWidth;
        m_movieHeight = m_slideHeight;
        // A slide list at position 1 or 2 widens the movie. List width and margins are added
        // unscaled: an 800 pixel project at zoom 50 gives 400, a list of 200 makes it 600, and
        // margins of 10 left and right 620.
        if (const auto pos = m_template->FindParam("SlideListPos"); pos && (pos->GetIndexValue() == 1 || pos->GetIndexValue() == 2)) {
            if (const auto width = m_template->FindParam("SlideListW"))
                m_movieWidth += float(width->GetIntValue());
        }
        int top = 0, left = 0, right = 0, bottom = 0;
        m_template->GetMargin(top, left, right, bottom);
        m_movieWidth += float(left + right);
        m_movieHeight += float(top + bottom);
        m_movie->SetDimension(m_movieWidth, m_movieHeight);
        m_movie->SetBackground(255, 255, 255);

        // The first frame holds only parameters, language texts and preloader, because a Flash
        // movie starts to play while it is still loading. Clips and player scripts follow in the
        // second frame, then the slides, and the start call comes last, when all it uses has been
        // defined. After a failure the remaining steps are skipped.
        int code = AddParamsScript();
        if (code == kxSWF_OK)
            code = AddLanguageScript();
        if (code == kxSWF_OK)
            code = AddPreloaderScript();
        if (code == kxSWF_OK && !m_movie->NextFrame())
            code = kxSWF_FAILED;
        if (code == kxSWF_OK)
            code = AddPrebuiltClips();
        if (code == kxSWF_OK)
            code = AddToolbarClip();
        if (code == kxSWF_OK)
            code = AddPlayerScripts();
        if (code == kxSWF_OK && !m_movie->NextFrame())
            code = kxSWF_FAILED;
        if (code == kxSWF_OK)
            code = ExportSlides();
        if (code == kxSWF_OK)
            code = AddStartAction();
        if (code != kxSWF_OK)
            return code;

        Progress(94, _("Saving movie..."));
        // Level 0, the uncompressed movie, is passed on as -1; 1 to 9 go through unchanged.
        const int level = m_options.CompressionLevel >= 1 ? m_options.CompressionLevel : -1;
        std::string error;
        if (!m_movie->Save(m_outputFile.utf8_string(), level, error)) {
            wxLogError(_("Could not write to output file: %s"), m_outputFile);
            return kxSWF_FAILED;
        }
    } catch (const std::exception&) {
        // AddScript's exception for an unwritable tag file ends here, whereas a script that does
        // not compile comes back as an ordinary return code.
        return kxSWF_FAILED;
    }

    // The package takes the movie by its path, so this has to wait until Save has written the
    // file.
    if (m_options.scorm_ver != 0 && !AddAssetToSCORMPackage(m_outputFile))
        return kxSWF_SCORM_FAILED;
    // The movie is already on disk at this point; stopping now ends the export before the HTML
    // files are created.
    if (!Progress(97, _("Creating HTML files...")))
        return kxSWF_STOPPED;
    if (const int code = CreateHTMLFiles(); code != kxSWF_OK)
        return code;
    if (m_options.scorm_ver != 0) {
        Progress(98, _("Generating SCORM package..."));
        if (!FinalizeSCORM())
            return kxSWF_SCORM_FAILED;
    }
    Progress(99, _("Cleanup..."));
    // Unlike the other calls, this one warns about temporary files that could not be removed.
    Reset(false);
    Progress(100, m_skipped.empty() ? _("Exported successfully") : _("Exported with missing objects"));
    return kxSWF_OK;
}

// Compiles the text and adds it to the movie's current frame. The two failures are kept apart: a
// compile error is logged under the name in what and returns false, while a tag that cannot be
// written throws up to ExportSWF.
bool CSWFGenerator::AddScript(const wxString& text, const wxString& what)
{
    std::string error;
    const auto code = kxCompileActionScript(text.utf8_string(), error);
    if (!code) {
        wxLogError("%s: %s", what, wxString::FromUTF8(error));
        return false;
    }
    if (!m_movie->AddAction(*code))
        throw std::runtime_error("the movie's tag file cannot be written");
    return true;
}

// Takes the id first because the body has to contain it. An empty body means the content could not
// be built; nothing is written then, and the id stays unused.
std::uint16_t CSWFGenerator::DefineTag(std::uint16_t code, const std::function<std::vector<std::uint8_t>(std::uint16_t)>& body)
{
    if (!m_movie)
        return 0;
    const std::uint16_t id = m_movie->NewCharacterId();
    if (!id)
        return 0;
    const std::vector<std::uint8_t> bytes = body(id);
    return !bytes.empty() && m_movie->AddTag(code, bytes) ? id : 0;
}

std::uint16_t CSWFGenerator::DefineBitmapShape(const CKXGraphicsBitmap& bitmap, bool opaque)
{
    cairo_surface_t* surface = bitmap.IsNull() ? nullptr : bitmap.GetSurface();
    if (!surface)
        return 0;
    return DefinePixelsShape(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                             cairo_image_surface_get_data(surface),
                             std::size_t(cairo_image_surface_get_stride(surface)), opaque);
}

std::uint16_t CSWFGenerator::DefinePixelsShape(int width, int height, const std::uint8_t* pixels, std::size_t stride,
                                               bool opaque)
{
    // A bitmap cannot be placed by itself in a SWF, so it takes two characters: the pixels, then a
    // shape filled with them. The bitmap goes first because the shape refers to its id. The caller
    // gets the shape's id.
    const std::uint16_t bitmapId = DefineTag(opaque ? kxSWFTagDefineBitsLossless : kxSWFTagDefineBitsLossless2,
                                             [&](std::uint16_t id) {
                                                 return kxSWFLosslessBitmap(id, width, height, pixels, stride, !opaque);
                                             });
    if (!bitmapId)
        return 0;
    return DefineTag(kxSWFTagDefineShape3,
                     [&](std::uint16_t id) { return kxSWFBitmapShape(id, bitmapId, width, height); });
}

// Writes the collected frames as one sprite. Whatever the clip places must have been defined
// before this call, since a SWF reader knows only characters it has already met.
std::uint16_t CSWFGenerator::DefineClip(const KXSWFSpriteBuilder& clip)
{
    if (!m_movie)
        return 0;
    const std::uint16_t id = m_movie->NewCharacterId();
    if (!id || !m_movie->AddTag(kxSWFTagDefineSprite, clip.Body(id)))
        return 0;
    return id;
}

bool CSWFGenerator::ExportName(std::uint16_t id, const wxString& name)
{
    // The export name is what lets ActionScript attach the clip at run time; an id of 0 from a
    // failed definition is refused.
    return m_movie && id && m_movie->AddTag(kxSWFTagExportAssets, kxSWFExportAssets({{id, name.utf8_string()}}));
}

bool CSWFGenerator::AddClipScript(KXSWFSpriteBuilder& clip, const wxString& text)
{
    std::string error;
    const auto code = kxCompileActionScript(text.utf8_string(), error);
    if (!code) {
        wxLogError("%s", wxString::FromUTF8(error));
        return false;
    }
    // The code lands in the clip's current frame and not on the main timeline, so it runs for each
    // instance of the clip.
    clip.AddAction(*code);
    return true;
}

int CSWFGenerator::AddParamsScript()
{
    wxString text = ReadTextFile(m_templateFolder + "params.as");
    ReplaceTags(text, kxESCAPE_SCRIPT_ALT);
    return AddScript(text, "params.as") ? kxSWF_OK : kxSWF_SCRIPT_FAILED;
}

int CSWFGenerator::AddLanguageScript()
{
    return AddScript("var Lang=" + m_languageEntries + ";", "Lang") ? kxSWF_OK : kxSWF_SCRIPT_FAILED;
}

int CSWFGenerator::AddPreloaderScript()
{
    const wxString text = ReadTextFile(m_templateFolder + "preloader.as");
    if (text.empty())
        return kxSWF_SCRIPT_FAILED;
    return AddScript(text, "preloader.as") ? kxSWF_OK : kxSWF_SCRIPT_FAILED;
}

int CSWFGenerator::AddPrebuiltClips()
{
    for (const char* name : {"components.swf", "infobox.swf"}) {
        const wxString path = m_templateFolder + name;
        std::string error;
        if (!wxFileName::FileExists(path) || !m_movie->AddPrebuiltClip(path.utf8_string(), error)) {
            // A file that has vanished since CheckPlayerFiles leaves error empty, so only the
            // loader's own messages are logged.
            if (!error.empty())
                wxLogError("%s", wxString::FromUTF8(error));
            return kxSWF_FAILED;
        }
    }
    return kxSWF_OK;
}

int CSWFGenerator::AddToolbarClip()
{
    const wxString toolbar = m_template->GetToolbar();
    // A toolbar is optional; a template without one simply adds no clip.
    if (toolbar.empty())
        return kxSWF_OK;
    // A private folder: the entry's bytes are the template's, its name must not pick the place.
    const wxString folder = kxGetPrivateTempDir();
    if (folder.empty())
        return kxSWF_FAILED;
    const wxString path = Separated(folder) + "tmp_" + SanitisedFileName(toolbar);
    m_tempFiles.push_back(path);
    if (!m_template->ExtractEntry(toolbar, path))
        return kxSWF_FAILED;
    std::string error;
    if (!m_movie->AddPrebuiltClip(path.utf8_string(), error)) {
        wxLogError("%s", wxString::FromUTF8(error));
        return kxSWF_FAILED;
    }
    return kxSWF_OK;
}

int CSWFGenerator::AddPlayerScripts()
{
    std::vector<wxString> scripts = {"kxplayer.lib.as", "kxplayer.handlers.as", "kxplayer.as"};
    // The JSON helper is added ahead of the SCORM script. Version 1 selects the 1.2 script and any
    // other non-zero value the 2004 one.
    if (m_options.scorm_ver != 0) {
        scripts.push_back("json.as");
        scripts.push_back(m_options.scorm_ver == 1 ? "scorm_1_2.as" : "scorm_2004.as");
    }
    for (const wxString& name : scripts) {
        if (!AddScript(ReadTextFile(m_templateFolder + name), name))
            return kxSWF_SCRIPT_FAILED;
    }
    return kxSWF_OK;
}

int CSWFGenerator::AddStartAction()
{
    // NextFrame closes the frame that holds the start call, the last step before the movie is
    // saved.
    if (!AddScript("Prez.InitialStart();", "Prez.InitialStart") || !m_movie->NextFrame())
        return kxSWF_FAILED;
    return kxSWF_OK;
}
