/*
 * Exports a project as an HTML slide show: one picture per slide or slide group, an index page
 * made from a template, and the script and style sheet that go with it. Run drives the steps in a
 * fixed order, since ExportSlides collects in m_slidesHtml the markup that WriteIndexFile puts
 * into the page. Files are first written to staged paths and take their final names when the run
 * is finished, while messages, links and the SCORM package use the final paths. Package entries
 * are therefore queued with AfterCommit. SetOptions has to come first, as it supplies the output
 * and template folders.
 */
#include "export/documents/kxhtmlgenerator.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <string>
#include <utility>
#include <vector>

#include "common/kxbomfile.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "graphics/context/kxfreeimage.h"
#include "core/kxtextutils.h"
#include "export/html5/kxscormpackage.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

namespace {

// Slide names and file names as page text.
wxString Esc(const wxString& text)
{
    return kxEscapeHTML(text, kxESCAPE_HTML_TEXT);
}

} // namespace

wxString kxHTMLNavigationGuide()
{
    // Arguments are matched by position: one heading, eight pairs of term and key, then a last
    // term with four lines, 22 texts in all. A new entry needs its placeholders and texts at the
    // same place in both lists.
    return wxString::Format(
        "<div class=\"slide\"><h1>%s</h1><div style=\"padding: 0 100px;\"><dl><dt>%s</dt><dd>%s</dd><dt>%s</dt>"
        "<dd>%s</dd><dt>%s</dt><dd>%s</dd><dt>%s</dt><dd>%s</dd><dt>%s</dt><dd>%s</dd><dt>%s</dt><dd>%s</dd>"
        "<dt>%s</dt><dd>%s</dd><dt>%s</dt><dd>%s</dd><dt>%s</dt><dd>%s<br/>%s<br/>%s<br/>%s</dd></dl></div></div>",
        _("Navigation Guidelines"), _("Full screen"), _("F11 key"), _("Next Slide"), _("Page down key, Return key"),
        _("Previous Slide"), _("Page up key"), _("Next Item"), _("Single mouse click, Right Arrow key, Space bar"),
        _("Previous Item"), _("Left Arrow key"), _("First Slide"), _("Home key"), _("Last Slide"), _("End key"),
        _("Font size"), _("Use +/- key to increase/decrease font size"), _("Miscellaneous"),
        _("C-key: navigates to Table of Content"), _("M-key: Mouse navigation on/off"),
        _("P-key: Print mode / Show all Slides"), _("S-key: Statusbar off/on"));
}

CKXHTMLGenerator::CKXHTMLGenerator(CKXProject* project) : CKXDocumentGenerator(project) {}

bool CKXHTMLGenerator::SetOptions(wxJSONValue options)
{
    // Both folders are required. The check comes before any assignment, so a refused record leaves
    // the generator unchanged.
    if (!options.HasMember("output.location") || !options.HasMember("template.location"))
        return false;
    m_outputDir = options.ItemAt("output.location").AsString();
    m_templateDir = options.ItemAt("template.location").AsString();
    const wxJSONValue& guide = options.ItemAt("show.navguide");
    // A value of another type is ignored and the flag keeps what it had.
    if (guide.IsBool())
        m_showNavGuide = guide.AsBool();
    const wxJSONValue& compact = options.ItemAt("compact");
    if (compact.IsBool())
        m_compact = compact.AsBool();
    m_options.Read(options);
    return true;
}

wxString CKXHTMLGenerator::GetIndexFilePath()
{
    // Built on first use, so the path can be asked for before a run. WriteIndexFile later stores
    // the path of the page it wrote.
    if (m_indexFilePath.empty())
        m_indexFilePath = wxFileName(m_outputDir, "index.html").GetFullPath();
    return m_indexFilePath;
}

int CKXHTMLGenerator::Run(CKXProgressManager* progress)
{
    if (!StartRun(progress, _("HTML Slides Show"), GetSCORMPackagePath()))
        return -1;
    bool ok = ExportSlides();
    // The && chain stops at the first failure, so no page is written when a picture or template
    // file failed.
    ok = ok && CopyTemplateFiles() && WriteIndexFile();
    // Called after success and failure alike, with the result passed in. The package is ended only
    // after this step, because its entries are added by the queued callbacks.
    if (!FinishRun(ok)) {
        RemoveOutputFiles();
        return -1;
    }
    return EndPackage() ? 0 : -1;
}

void CKXHTMLGenerator::AddResource(const wxString& path, const wxString& folder)
{
    // Packed once the file is in place, under its own name.
    AfterCommit([this, path, folder] {
        CKXScormPackage* package = Package();
        // Without a package nothing is done. A resource that cannot be added is logged and does
        // not fail the export.
        if (package && !package->AddResource(path, "webcontent", "asset", folder, wxArrayString(), false))
            wxLogError("%s", package->GetLastError());
    });
}

bool CKXHTMLGenerator::ExportSlides()
{
    if (!m_project) {
        m_errorMessage = "Project is not ready!";
        return false;
    }
    // An empty file name makes wxFileName treat the whole output path as a folder, and the
    // separator is added where needed: "out" gives "out/images" on Unix.
    const wxString imageDir = wxFileName(m_outputDir, wxString()).GetPathWithSep() + "images";
    if (!wxDirExists(imageDir)) {
        // Not reported here: the first picture that cannot be saved says where.
        wxLogNull quiet;
        wxFileName::Mkdir(imageDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    LoadOptimizer();
    int n = 0;
    {
        wxCriticalSectionLocker lock(m_project->GetLock());
        // Read once and used as the limit for the whole loop. With 0 slides the loop body, which
        // divides by n, is never entered.
        n = m_project->GetSlideCount();
    }
    int i = 0;
    while (i < n) {
        // With 4 slides the first reports 1 * 100 / 4 = 25 percent. In compact mode the value
        // jumps, because i moves on by a whole group.
        if (!UpdateProgress((i + 1) * 100 / n, wxString::Format(_("Exporting slide %d..."), i + 1))) {
            // No message is left behind when progress says stop, which tells this case from a
            // failure that has a text to show.
            m_errorMessage.clear();
            return false;
        }
        CKXSlide* slide = m_project->GetSlide(i);
        // Index of the first slide not yet covered by this block; the compact branch moves it
        // further.
        int next = i + 1;
        if (!slide) {
            i = next;
            continue;
        }
        wxString name = slide->GetName();
        if (name.empty())
            name = kxFormatSlideName(i);
        if (!m_compact) {
            m_slidesHtml += "<div class='slide'><h1>" + Esc(name) + "</h1>";
        } else {
            // A group is headed by its title, with each slide name below it. A slide without a
            // title uses its own name for both headings.
            const wxString title = slide->GetGroupTitle();
            m_slidesHtml += "<div class='slide'><h1>" + Esc(title.empty() ? name : title) + "</h1>";
            m_slidesHtml += "<h2>" + Esc(name) + "</h2>";
            // Gathers the following slides with the same title. For the titles A, A, B the first
            // pass takes indexes 0 and 1, stops at 2 with next set back to 2, and the picture
            // becomes slide_2; the next pass starts at B.
            while (next < n) {
                CKXSlide* other = m_project->GetSlide(next);
                ++next;
                if (!other)
                    continue;
                // The test for an empty title is needed because two untitled slides would
                // otherwise compare equal and be merged.
                if (other->GetGroupTitle().empty() || other->GetGroupTitle() != title) {
                    // Undoes the increment above, so that this slide opens the next block instead
                    // of being lost.
                    --next;
                    break;
                }
                const wxString otherName = other->GetName();
                // next has already moved on, so next - 1 is the index of this slide.
                m_slidesHtml += "<h2>" + Esc(otherName.empty() ? kxFormatSlideName(next - 1) : otherName) + "</h2>";
                // The last slide of the group is the one that gets rendered, so one picture stands
                // for the whole group.
                slide = other;
            }
        }
        if (!ExportSlide(slide, next, imageDir))
            return false;
        i = next;
    }
    return true;
}

bool CKXHTMLGenerator::ExportSlide(CKXSlide* slide, int number, const wxString& imageDir)
{
    const std::shared_ptr<fipImage> image = RenderSlide(slide, number, _("Could not save as 8-bit color image."));
    if (!image)
        return false;
    const wxString fileName = wxString::Format(m_options.IsJPEG() ? "slide_%d.jpeg" : "slide_%d.png", number);
    const wxString path = wxFileName(imageDir, fileName).GetFullPath();
    // Saving and optimizing work on the staged file, while the error text and the page name the
    // final one.
    const wxString staged = StageOutput(path);
    if (!kxSaveDocumentImage(*image, staged, m_options)) {
        m_errorMessage = wxString::Format(_("Couldn't write to: [%s]"), path);
        return false;
    }
    OptimizeSlidePicture(staged);
    // The picture is the slide itself: a reader without it is told what it shows, in the words
    // the author gave for that, else by the slide's name as its heading has it.
    wxString described = slide->IsAutoAccText() ? slide->GetName() : slide->GetAccText();
    if (described.empty())
        described = kxFormatSlideName(number - 1);
    // Closes two elements: the div opened here and the slide div that ExportSlides opened before
    // the headings.
    m_slidesHtml += "<div><img src='images/" + Esc(fileName) + "' alt='" + Esc(described) + "'></div></div>";
    AddResource(path, "images/");
    return true;
}

bool CKXHTMLGenerator::CopyTemplateFiles()
{
    if (!m_project) {
        m_errorMessage = "Project is not ready!";
        return false;
    }
    if (!wxDirExists(m_outputDir))
        wxFileName::Mkdir(m_outputDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (const char* name : {"slideshow.js", "slideshow.css"}) {
        const wxString source = wxFileName(m_templateDir, name).GetFullPath();
        const wxString copy = wxFileName(m_outputDir, name).GetFullPath();
        // The source is checked first, so no output is staged for a template file that does not
        // exist.
        if (!wxFileExists(source) || !kxCopyFileAtomic(source, StageOutput(copy), true)) {
            m_errorMessage = wxString::Format(_("Couldn't copy file [%s]"), source);
            return false;
        }
        AddResource(copy, wxString());
    }
    return true;
}

bool CKXHTMLGenerator::WriteIndexFile()
{
    const wxString templateFile = wxFileName(m_templateDir, "template.html").GetFullPath();
    if (!wxFileExists(templateFile)) {
        m_errorMessage = wxString::Format(_("Template file not exists: [%s]"), templateFile);
        return false;
    }
    if (!wxDirExists(m_outputDir))
        wxFileName::Mkdir(m_outputDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString page = wxFileName(m_outputDir, "index.html").GetFullPath();
    wxString text;
    if (!kxReadUtf8File(templateFile, text)) {
        m_errorMessage = _("Cannot read from template file");
        return false;
    }
    // The result can be ignored: it is false only without a project, and CopyTemplateFiles has
    // already stopped the run in that case.
    ReplaceTags(text);
    // Saved through a private temporary file; readable afterwards as the rest of the export,
    // for a web server running as another user.
    const wxString staged = StageOutput(page);
    if (!kxSaveTextFile(staged, text, kxBOM_NONE) || !kxSetCreatedFileMode(staged)) {
        m_errorMessage = wxString::Format(_("Could not write to file: %s"), page);
        return false;
    }
    m_indexFilePath = page;

    // Runs once the page has its final name. The item title comes from the SCORM options if it is
    // a string there, else from the project name; a failure is only logged.
    AfterCommit([this, page] {
        if (CKXScormPackage* package = Package()) {
            const wxJSONValue& title = m_options.scormOptions.ItemAt("item_title");
            const wxString itemTitle = title.IsString() ? title.AsString() : kxDocumentProjectName(m_project);
            if (!package->AddItem(page, itemTitle, "asset", "org_1", wxString(), false))
                wxLogError("%s", package->GetLastError());
        }
    });
    return true;
}

// The language of the project's texts, as a page names it for readers and screen readers: the
// project's own, else the interface's.
wxString CKXHTMLGenerator::PageLanguage() const
{
    wxString language = m_project->GetExtendedInfo().GetLanguage();
    if (language.empty())
        language = KXSingleton<KXLanguage>::Get()->GetCurrentCanonicalName();
    const wxString tag = kxLanguageTag(language);
    // Falls back to English so that the language attribute is never empty.
    return tag.empty() ? wxString("en") : tag;
}

bool CKXHTMLGenerator::ReplaceTags(wxString& text) const
{
    if (!m_project)
        return false;
    // One pass: what goes in (a slide name, a variable's value) is never read for tags again.
    std::vector<std::pair<wxString, wxString>> tags = {
        {"{$width}", wxString::Format("%d", m_project->GetWidth() * m_options.ratio / 100)},
        {"{$height}", wxString::Format("%d", m_project->GetHeight() * m_options.ratio / 100)},
        {"{$language}", kxEscapeHTML(PageLanguage(), kxESCAPE_ATTRIBUTE)},
        {"$HTML_SLIDES$", m_slidesHtml},
        {"$NAVIGATION_GUIDELINES$", m_showNavGuide ? kxHTMLNavigationGuide() : wxString()}};
    std::vector<std::pair<wxString, wxString>> variables;
    // The template text is passed in before anything is replaced, so variables are looked up in
    // the template itself and not in slide names.
    if (m_project->GetTemplateVariables(text, kxESCAPE_HTML_TEXT, variables))
        tags.insert(tags.end(), variables.begin(), variables.end());
    text = kxReplaceTemplateVariables(text, tags);
    return true;
}

void CKXHTMLGenerator::RemoveOutputFiles()
{
    DropOutput();
}
