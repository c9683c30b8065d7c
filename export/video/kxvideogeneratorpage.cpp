// The video generator's companions: the player page beside a Flash video and the SCORM
// package of the video (or of the page with its files).
#include <unistd.h>

#include <functional>
#include <string>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "core/kxtextutils.h"
#include "export/html5/kxscormpackage.h"
#include "export/video/kxvideogenerator.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxsliderenderer.h"

namespace {

// The page's script and look, and the FLV reader it plays the video through (with its
// licences): no plug-in needed.
const char* const kPlayerFiles[] = {"mediaplayer.css", "mediaplayer.js", "video-js.png", "mpegts.js",
                                    "mpegts.js.LICENSE.txt", "mpegts.LICENSE.txt"};

// Characters outside ASCII become "_": the name a package stores.
wxString ToAscii(const wxString& text)
{
    // One underscore stands for each character, so "Übung.flv" becomes "_bung.flv". Names that
    // differ only in such characters come out equal.
    wxString out;
    for (wxUniChar c : text)
        out += c.GetValue() > 127 ? wxUniChar('_') : c;
    return out;
}

// A file name as a relative URL: everything but the unreserved characters percent-encoded
// from UTF-8, so the value also needs no escaping inside an attribute.
wxString UrlEncode(const wxString& name)
{
    // Works on the UTF-8 bytes, not on characters, so one letter may give several escapes: "My
    // é.flv" becomes "My%20%C3%A9.flv".
    wxString out;
    const wxScopedCharBuffer utf8 = name.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i) {
        // Without the cast a byte such as 0xC3 would be negative where char is signed, and would
        // format to more than two hex digits.
        const auto c = static_cast<unsigned char>(utf8.data()[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            out += wxUniChar(c);
        else
            out += wxString::Format("%%%02X", c);
    }
    return out;
}

// Written under a temporary name beside the target and renamed over it: a reader never sees
// half a file, and a failure leaves an older one whole.
bool WriteReplacing(const wxString& path, const std::function<bool(const wxString& temp)>& write)
{
    // The temporary file sits in the target's own folder so that the rename stays on one file
    // system. The process id keeps two running programs apart: for "/out/index.html" and process
    // 4711 it is "/out/.index.html.4711.part". The callback must have closed the file before it
    // returns true.
    const wxFileName name(path);
    const wxString temp = wxFileName(name.GetPath(), wxString::Format(".%s.%ld.part", name.GetFullName(),
                                                                     static_cast<long>(getpid())))
                              .GetFullPath();
    // The rename is tried only after a successful write. If either step fails the temporary file
    // goes and the target is untouched.
    if (!write(temp) || !wxRenameFile(temp, path, true)) {
        wxRemoveFile(temp);
        return false;
    }
    return true;
}

// Stores the text as UTF-8 without a byte order mark. An empty text is a success and gives an
// empty file.
bool WriteText(const wxString& path, const wxString& text)
{
    return WriteReplacing(path, [&text](const wxString& temp) {
        wxFile file;
        if (!file.Create(temp, true, wxS_DEFAULT))
            return false;
        const wxScopedCharBuffer utf8 = text.utf8_str();
        const bool written = file.Write(utf8.data(), utf8.length()) == utf8.length();
        // Close comes first in the expression so that the file is closed even after a short write.
        // A failing close counts as a failed write, since buffered data may be lost then.
        return file.Close() && written;
    });
}

// A missing or unreadable source makes the copy fail, which leaves an existing target as it was.
bool CopyReplacing(const wxString& from, const wxString& to)
{
    return WriteReplacing(to, [&from](const wxString& temp) { return wxCopyFile(from, temp, true); });
}

} // namespace

wxString CKXVideoGenerator::GetTemplatesRoot() const
{
    // The empty second argument makes the whole application path count as a folder, so its last
    // part isn't taken for a file name. The result has no trailing separator; callers append
    // "/flv" or "/SCORM/...".
    return wxFileName(KXSingleton<KXConfig>::Get()->GetAppDir(), wxString()).GetPathWithSep() + "templates";
}

// Reads m_captionTrack and m_posterFile, so both must be settled before the page text is made;
// WriteFlashVideoPage does that in this order. An empty member means the page has no captions or
// no poster.
void CKXVideoGenerator::PageTags(bool package, std::vector<std::pair<wxString, wxString>>& tags) const
{
    const wxString video = wxFileName(m_outputFile).GetFullName();
    // Browsers read captions from WebVTT: the page names the track written beside it.
    const wxString caption = m_captionTrack.empty() ? wxString() : wxFileName(m_captionTrack).GetFullName();
    const wxString poster = m_posterFile.empty() ? wxString() : wxFileName(m_posterFile).GetFullName();
    wxString language = m_project ? m_project->GetExtendedInfo().GetLanguage() : wxString();
    KXLanguage* languages = KXSingleton<KXLanguage>::Get();
    if (language.empty())
        language = languages->GetCurrentCanonicalName();
    wxString languageName;
    // Finds the display name through two parallel lists, the canonical names and the language
    // names at the same index. The second bound covers lists of unequal length. A language that
    // isn't found leaves the name empty.
    if (const wxLanguageInfo* info = wxLocale::FindLanguageInfo(language)) {
        const wxArrayString canonical = languages->GetCanonicalNames();
        const wxArrayString names = languages->GetLanguageNames();
        for (size_t i = 0; i < canonical.size() && i < names.size(); ++i)
            if (canonical[i].IsSameAs(info->CanonicalName, false))
                languageName = names[i];
    }
    // ToAscii has to run before UrlEncode. The other way round the text would already be plain
    // ASCII, and the page would ask for "%C3%9Cbung.flv" while the package holds "_bung.flv".
    const auto name = [package](const wxString& file) { return UrlEncode(package ? ToAscii(file) : file); };
    // Without captions the two comment tags become "<!--" and "-->", which turns whatever the
    // template has between them into an HTML comment. The poster skips ToAscii because
    // CreateSCORMPackage also stores it under its unchanged name.
    tags = {{"{$video_file}", name(video)},
            {"{$image}", UrlEncode(poster)},
            {"{$caption_open_comment}", caption.empty() ? "<!--" : ""},
            {"{$caption_close_comment}", caption.empty() ? "-->" : ""},
            {"{$caption_file}", caption.empty() ? wxString() : name(caption)},
            {"{$language}", kxEscapeHTML(kxLanguageTag(language), kxESCAPE_ATTRIBUTE)},
            {"{$language_name}", kxEscapeHTML(languageName, kxESCAPE_ATTRIBUTE)},
            {"{$width}", wxString::Format("%d", m_settings.width)},
            {"{$height}", wxString::Format("%d", m_settings.height)}};
}

bool CKXVideoGenerator::MakePageText(bool package, wxString& text) const
{
    // A template that can't be read is the one failure here. Without a project the page still gets
    // its own tags, just not the project's variables.
    if (!kxReadUtf8File(wxFileName(GetTemplatesRoot() + "/flv", "index.html").GetFullPath(), text))
        return false;
    // One pass over the template: a value is never read again for tags, so a file or project
    // name holding "{$...}" stays as it is.
    std::vector<std::pair<wxString, wxString>> tags;
    PageTags(package, tags);
    if (m_project) {
        std::vector<std::pair<wxString, wxString>> variables;
        if (m_project->GetTemplateVariables(text, kxESCAPE_ATTRIBUTE, variables))
            tags.insert(tags.end(), variables.begin(), variables.end());
    }
    text = kxReplaceTemplateVariables(text, tags);
    return true;
}

// The order matters: player files, caption track and poster come first, the page last, because its
// tags are filled from the members set on the way. Player files and track are listed in
// m_createdFiles for clean-up and packaging. Poster and page are left out of that list, as
// CreateSCORMPackage adds them by itself and would otherwise add them twice.
bool CKXVideoGenerator::WriteFlashVideoPage(const wxString& videoFile, const wxString& folder)
{
    if (!m_project || !wxFileExists(videoFile) || !wxFileName(videoFile).IsOk())
        return false;
    // A bare file name has no folder part, so with no folder given either the page has nowhere to
    // go and the call fails.
    const wxString target = folder.empty() ? wxFileName(videoFile).GetPath() : folder;
    if (target.empty())
        return false;
    // Creates just the last level of the folder; its parent has to exist.
    if (!wxDirExists(target) && !wxFileName::Mkdir(target, wxS_DIR_DEFAULT))
        return false;

    const wxString source = GetTemplatesRoot() + "/flv";
    for (const char* name : kPlayerFiles) {
        const wxString copy = wxFileName(target, name).GetFullPath();
        if (!CopyReplacing(wxFileName(source, name).GetFullPath(), copy)) {
            DeleteCreatedFiles();
            return false;
        }
        // Recorded after the copy succeeded, so a failure further on removes the files that were
        // really put there.
        m_createdFiles.Add(copy);
    }

    // Cleared first, so that a track from an earlier call doesn't show up in this page. The new
    // one takes the subtitle file's name: "lesson.srt" gives "lesson.vtt".
    m_captionTrack.clear();
    if (!m_subtitleFile.empty()) {
        const wxString track = wxFileName(target, wxFileName(m_subtitleFile).GetName() + ".vtt").GetFullPath();
        if (!WriteCaptionTrack(track)) {
            DeleteCreatedFiles();
            return false;
        }
        m_captionTrack = track;
        m_createdFiles.Add(track);
    }

    // The poster is optional: if the image is missing or can't be written, m_posterFile stays
    // empty and the page is made without it. This differs from the player files and the track,
    // whose failure ends the call.
    m_posterFile.clear();
    const wxJSONValue& embed = m_embedOptions;
    const wxJSONValue& fromFile = embed.ItemAt("from_file");
    const wxJSONValue& fromProject = embed.ItemAt("from_project");
    const wxJSONValue& slideIndex = embed.ItemAt("slide_index");
    // from_file takes precedence. When it is set but the image doesn't exist, the slide is not
    // tried instead.
    if (fromFile.IsBool() && fromFile.AsBool()) {
        const wxJSONValue& image = embed.ItemAt("image_file");
        if (image.IsString() && wxFileExists(image.AsString())) {
            // The name is fixed and the extension is kept in lower case, so "Cover.JPG" is copied
            // to "poster.jpg".
            const wxString poster =
                wxFileName(target, "poster." + wxFileName(image.AsString()).GetExt().Lower()).GetFullPath();
            if (CopyReplacing(image.AsString(), poster))
                m_posterFile = poster;
        }
    } else if (fromProject.IsBool() && fromProject.AsBool() && slideIndex.IsInt()) {
        if (CKXSlide* slide = m_project->GetSlide(slideIndex.AsInt())) {
            CKXSlideRenderer renderer(slide, true, 0x7FBEFDFFu);
            const wxImage picture = renderer.RenderToImage(1.0);
            const wxString poster = wxFileName(target, "poster.png").GetFullPath();
            if (picture.IsOk() && WriteReplacing(poster, [&picture](const wxString& temp) {
                    // The type is passed explicitly because the temporary name ends in ".part",
                    // from which wxImage could not tell the format.
                    return picture.SaveFile(temp, wxBITMAP_TYPE_PNG);
                }))
                m_posterFile = poster;
        }
    }

    wxString text;
    if (!MakePageText(false, text) || !WriteText(wxFileName(target, "index.html").GetFullPath(), text)) {
        DeleteCreatedFiles();
        return false;
    }
    return true;
}

wxArrayString CKXVideoGenerator::GetPageFileNames()
{
    wxArrayString names;
    names.Add("index.html");
    for (const char* name : kPlayerFiles)
        names.Add(name);
    return names;
}

// Files already gone are skipped, so a repeated call does no harm. The list itself keeps its
// entries.
void CKXVideoGenerator::DeleteCreatedFiles()
{
    for (const wxString& file : m_createdFiles)
        if (wxFileExists(file))
            wxRemoveFile(file);
}

// With pageMade the package's item is the page, and the video, captions, player files and poster
// are its dependencies; WriteFlashVideoPage must have succeeded on this object before. Otherwise
// the video itself is the item and the subtitle file its one possible dependency.
bool CKXVideoGenerator::CreateSCORMPackage(bool pageMade)
{
    const wxString prefix = _("Generating SCORM package error.\nThe error message is: ");
    const auto fail = [this, &prefix](const wxString& detail) {
        m_error = prefix + detail;
        return false;
    };
    const wxJSONValue& options = m_scormOptions;
    const auto text = [&options](const char* key, const wxString& fallback) {
        const wxJSONValue& value = options.ItemAt(key);
        return value.IsString() ? value.AsString() : fallback;
    };
    // Exactly the integer 1 selects the SCORM 1.2 templates. A missing member, another type or
    // another number gives SCORM 2004.
    const int version = options.ItemAt("scorm_version").IsInt() && options.ItemAt("scorm_version").AsInt() == 1 ? 1 : 2;
    wxString projectName = m_project ? m_project->GetName() : wxString();
    // An unnamed project takes the name of its file without folder and extension. The result is
    // the fallback for both titles and feeds the default package identifier.
    if (projectName.empty() && m_project)
        projectName = wxFileName(m_project->GetFilePath()).GetName();
    const wxString templateFolder =
        GetTemplatesRoot() + (version == 1 ? "/SCORM/SCORM12/" : "/SCORM/SCORM2004/");

    // Built under a hidden name and renamed only once complete: a failure leaves no broken
    // package under the real name, and an older one stays.
    const wxString packagePath = GetSCORMPackagePath();
    const wxFileName package(packagePath);
    if (!wxDirExists(package.GetPath()) && !wxFileName::Mkdir(package.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return fail(_("Could not create specified file path."));
    // For "lesson.zip" and process 4711 this is ".lesson.4711.part.zip", in the same folder so
    // that the final rename doesn't cross file systems.
    const wxString temp = wxFileName(package.GetPath(), wxString::Format(".%s.%ld.part.zip", package.GetName(),
                                                                       static_cast<long>(getpid())))
                              .GetFullPath();
    bool ok = false;
    {
        // The inner block destroys the package object before the file is renamed or removed below.
        // The lambda lets each failing step return at once and still reach that one clean-up.
        CKXScormPackage scorm(temp, templateFolder, version);
        const auto packageFail = [&]() { return fail(scorm.GetLastError()); };
        ok = [&]() {
            if (scorm.Create() != 0)
                return packageFail();
            scorm.AddOrganization("org_1", text("organization_title", projectName), "hierarchical", true);
            const wxString itemTitle = text("item_title", projectName);
            const wxString videoName = ToAscii(wxFileName(m_outputFile).GetFullName());
            // A subtitle file that was never written or has gone is treated as no captions, not as
            // an error.
            const wxString captionName =
                m_subtitleFile.empty() || !wxFileExists(m_subtitleFile)
                    ? wxString()
                    : ToAscii(wxFileName(m_subtitleFile).GetFullName());
            wxString itemId;
            wxArrayString dependencies;
            const auto addFile = [&](const wxString& path, const wxString& name) {
                if (!scorm.AddFile(path, name, "asset", false, "webcontent"))
                    return false;
                // The identifier is derived from the stored name, as itemId is below, so the name
                // passed here must be the one given to AddFile.
                dependencies.Add(kxMakeScormIdentifier(name));
                return true;
            };
            if (pageMade) {
                wxString page;
                if (!MakePageText(true, page))
                    return fail(_("Could not read HTML index file"));
                // The page beside the video uses the real file names, so the package needs its own
                // text with the ASCII ones. It is written under another name to leave index.html
                // alone, and stored in the package as "index.html".
                const wxString ansiPage = wxFileName(wxFileName(m_outputFile).GetPath(), "index_ansi.html").GetFullPath();
                if (!WriteText(ansiPage, page))
                    return fail(_("Could not write HTML index file"));
                const bool added = scorm.AddFileItem(ansiPage, "index.html", itemTitle, "asset", "org_1", false);
                // Removed before the result is looked at, so that a failed add doesn't leave it
                // behind either.
                wxRemoveFile(ansiPage);
                if (!added)
                    return packageFail();
                itemId = kxMakeScormIdentifier("index.html");
                // ASCII names as the package's page names them (the caption track is named
                // after the video).
                for (const wxString& file : m_createdFiles)
                    if (!addFile(file, ToAscii(wxFileName(file).GetFullName())))
                        return packageFail();
                if (!addFile(m_outputFile, videoName))
                    return packageFail();
                if (!captionName.empty() && !addFile(m_subtitleFile, captionName))
                    return packageFail();
                if (!m_posterFile.empty() && !addFile(m_posterFile, wxFileName(m_posterFile).GetFullName()))
                    return packageFail();
            } else {
                if (!scorm.AddFileItem(m_outputFile, videoName, itemTitle, "asset", "org_1", false))
                    return packageFail();
                itemId = kxMakeScormIdentifier(videoName);
                if (!captionName.empty() && !addFile(m_subtitleFile, captionName))
                    return packageFail();
            }
            for (const wxString& dependency : dependencies)
                if (!scorm.AddDependency(itemId, dependency))
                    return packageFail();
            // An identifier of blanks counts as none: "  abc " becomes "abc", while "   " falls
            // back to the default made from the project's name and creation time.
            const wxString identifier = text("package_id", wxString()).Strip(wxString::both);
            scorm.SetIdentifier(identifier.empty()
                                    ? kxDefaultScormIdentifier(projectName, m_project ? m_project->GetCreated()
                                                                                      : wxDateTime())
                                    : identifier);
            scorm.SetVersion(text("package_version", "1.0"));
            // The manifest has to be written before the package is closed; if writing it fails,
            // Close isn't called here.
            if (scorm.WriteManifest() != 0 || scorm.Close() != 0)
                return packageFail();
            return true;
        }();
    }
    // A failed rename turns the result into a failure, so the finished but unplaced package is
    // removed as well.
    if (ok && !wxRenameFile(temp, packagePath, true))
        ok = fail(_("Could not create specified file. File access denied!"));
    if (!ok)
        wxRemoveFile(temp);
    return ok;
}
