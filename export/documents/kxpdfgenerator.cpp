/*
 * Generate drives the whole run: it checks the output place, prepares fonts and margins, writes
 * the introduction page, exports the slides, saves the PDF and then wraps it in a SCORM package if
 * asked. SetOptions fills the fields that these steps read, so it belongs before Generate. Slide
 * pictures pass through one temporary file, m_tempImage, which WriteSlideImage replaces on each
 * call. The renderers of the project slide's controls are built once in m_projectItems and lent to
 * every slide picture.
 */
#include "export/documents/kxpdfgenerator.h"

#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "graphics/context/kxfreeimage.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "core/kxtextutils.h"
#include "export/documents/kxdocumentexport.h"
#include "export/html5/kxpngoptimizer.h"
#include "export/html5/kxscormpackage.h"
#include "model/base/kxprogress.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"

namespace {

const char* const kDidot = "GFSDidot";
const char* const kJapanese = "SJIS";

// The font file in the fonts folder behind each family the generator uses.
wxString FontFile(const wxString& family)
{
    // A family name other than "SJIS" gets the Didot file, including one set through
    // SetFontFamilyName.
    return family == kJapanese ? "ipam.ttf" : "GFSDidot.otf";
}

bool ReadBool(const wxJSONValue& options, const char* key, bool& target)
{
    const wxJSONValue& value = options.ItemAt(key);
    // A missing key or a value of another type leaves the target as it was, so defaults and
    // earlier settings survive a partial record.
    if (!value.IsBool())
        return false;
    target = value.AsBool();
    return true;
}

void ReadLong(const wxJSONValue& options, const char* key, long& target)
{
    const wxJSONValue& value = options.ItemAt(key);
    if (value.IsInt())
        target = value.AsInt();
}

// Every character outside 7-bit ASCII becomes "_".
wxString ToAscii(const wxString& text)
{
    wxString result;
    // Goes by character and not by byte, so "Prüfung.pdf" becomes "Pr_fung.pdf" with a single
    // underscore. Different names can end up the same.
    for (const wxUniChar c : text)
        result += c.GetValue() < 128 ? wxString(c) : wxString("_");
    return result;
}

} // namespace

CKXPdfGenerator::CKXPdfGenerator(CKXProject* project) : KXPdfDocument(kPortrait), m_project(project)
{
    // Picks the font from the interface language; a later SetFontFamilyName overrides it.
    Init();
}

CKXPdfGenerator::~CKXPdfGenerator()
{
    // Generate removes the picture itself at the end of a run; this catches one that is still
    // there when the generator goes.
    if (!m_tempImage.empty() && wxFileExists(m_tempImage))
        wxRemoveFile(m_tempImage);
    kxWipeText(m_password);
}

wxString CKXPdfGenerator::FontFamilyFor(int toolkitLanguage)
{
    // Without a definite interface language the system's decides. If that is not known either,
    // info is null below and the Didot family is chosen.
    if (toolkitLanguage == wxLANGUAGE_DEFAULT || toolkitLanguage == wxLANGUAGE_UNKNOWN)
        toolkitLanguage = wxLocale::GetSystemLanguage();
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(toolkitLanguage);
    return info && info->CanonicalName.StartsWith("ja") ? kJapanese : kDidot;
}

void CKXPdfGenerator::Init()
{
    KXLanguage* languages = KXSingleton<KXLanguage>::Get();
    m_fontFamily = FontFamilyFor(kxMapLanguageToToolkit(languages->GetLanguage()));
}

wxString CKXPdfGenerator::GetDataRoot() const
{
    return m_dataRoot.empty() ? KXSingleton<KXConfig>::Get()->GetAppDir() : m_dataRoot;
}

void CKXPdfGenerator::SetOptions(const wxJSONValue& options)
{
    kxReadOption(options, "output_file", m_outputFile);
    kxReadOption(options, "desc_pos", m_descPos);
    kxReadOption(options, "slide_per_page", m_slidePerPage);
    kxReadOption(options, "desc_column_width", m_descColumnWidth);
    kxReadOption(options, "img_ratio", m_imgRatio);
    kxReadOption(options, "img_format", m_imgFormat);
    kxReadOption(options, "img_jpeg_quality", m_jpegQuality);
    kxReadOption(options, "img_png_opt_level", m_pngOptLevel);
    kxReadOption(options, "color_option", m_colorOption);
    ReadBool(options, "show_cursor_path", m_showCursorPath);
    ReadBool(options, "show_zoom_area", m_showZoomArea);
    ReadBool(options, "show_closed_caption", m_showClosedCaption);
    ReadBool(options, "show_start_by_event_ctrl", m_showStartByEvent);
    ReadBool(options, "add_bookmarks", m_addBookmarks);
    ReadBool(options, "export_active_area", m_exportActiveArea);
    kxReadOption(options, "page_orientation", m_orientation);
    ReadBool(options, "add_author_info", m_addAuthorInfo);
    ReadBool(options, "add_creator_info", m_addCreatorInfo);
    kxReadOption(options, "password", m_password);
    kxReadOption(options, "title", m_title);
    kxReadOption(options, "subject", m_subject);
    kxReadOption(options, "keyword", m_keyword);
    ReadBool(options, "generate_scorm", m_generateScorm);
    // Read after "generate_scorm" on purpose: the package options are taken only while packaging
    // is switched on.
    if (m_generateScorm && options.ItemAt("scorm_options").IsObject())
        m_scormOptions = options.ItemAt("scorm_options");
    kxReadOption(options, "slide_name_font_size", m_nameStyle.size);
    kxReadOption(options, "slide_name_line_spacing", m_nameStyle.spacing);
    ReadLong(options, "slide_name_font_color", m_nameStyle.colour);
    kxReadOption(options, "slide_desc_font_size", m_descStyle.size);
    kxReadOption(options, "slide_desc_line_spacing", m_descStyle.spacing);
    ReadLong(options, "slide_desc_font_color", m_descStyle.colour);
    kxReadOption(options, "group_title_font_size", m_groupStyle.size);
    kxReadOption(options, "group_title_line_spacing", m_groupStyle.spacing);
    ReadLong(options, "group_title_font_color", m_groupStyle.colour);
    // Values no dialog writes, but a stored record may hold: kept within what the layout
    // can draw.
    if (m_orientation != kLandscape)
        m_orientation = kPortrait;
    // A ratio of 0 would scale the picture to nothing.
    if (m_imgRatio < 1)
        m_imgRatio = 100;
    // Accepts 1 to 99; 0 or 100, for example, falls back to 20, the field's initial value.
    if (m_descColumnWidth < 1 || m_descColumnWidth > 99)
        m_descColumnWidth = 20;
}

std::uint32_t CKXPdfGenerator::GetRenderFlags() const
{
    // The two starting masks differ only in bit 0x2000, the closed caption. The other bits start
    // set and are cleared by the tests below. With the fields' initial values the result is
    // 0x7DBC1DFF.
    std::uint32_t flags = m_showClosedCaption ? 0x7FBEFDFFu : 0x7FBEDDFFu;
    if (!m_showCursorPath)
        flags &= ~0x8000u;
    if (!m_showZoomArea)
        flags &= ~0x4000u;
    if (!m_showStartByEvent)
        flags &= ~0x20000u;
    // Works the other way round from the tests above: the bit is cleared when the option is on.
    if (m_exportActiveArea)
        flags &= ~0x08000000u;
    return flags & ~0x02000000u;
}

wxString CKXPdfGenerator::GetSCORMPackagePath() const
{
    if (m_outputFile.empty())
        return wxString();
    const wxFileName pdf(m_outputFile);
    wxFileName package(pdf.GetPath(), pdf.GetName(), "zip");
    package.AppendDir("SCORM_PACKAGE");
    return package.GetFullPath();
}

bool CKXPdfGenerator::UpdateProgress(int value, const wxString& text)
{
    // Without a progress manager the run cannot be stopped, so the answer is always to go on.
    return !m_progress || m_progress->UpdateProgress(value, text);
}

bool CKXPdfGenerator::CheckOutputFile()
{
    // Writing is tried on a file of our own beside the output: an earlier PDF of the name
    // stays untouched until the new one is complete.
    const wxFileName output(m_outputFile);
    // Refuses a path that names an existing folder or that ends without a file name.
    if (wxFileName::DirExists(m_outputFile) || output.GetFullName().empty())
        return false;
    // Needed besides the probe below: replacing a file by renaming depends on the folder's
    // permissions, so a write-protected PDF could otherwise be replaced.
    if (wxFileName::FileExists(m_outputFile) && !wxFileName::IsFileWritable(m_outputFile))
        return false;
    wxLogNull quiet;
    const wxString probe = kxCreateTempFileBeside(m_outputFile);
    if (probe.empty())
        return false;
    wxRemoveFile(probe);
    return true;
}

int CKXPdfGenerator::Generate()
{
    m_lastError.clear();
    m_pdfWritten = false;
    if (!m_project) {
        m_lastError = _("Export unspecified project!");
        return kFailed;
    }
    if (m_outputFile.empty()) {
        m_lastError = _("Unspecified output file!");
        return kFailed;
    }
    // The folder is empty for a bare file name, which means the current folder, so there is
    // nothing to create.
    const wxString folder = wxFileName(m_outputFile).GetPath();
    if (!wxFileName::Exists(m_outputFile) && !folder.empty() && !wxFileName::DirExists(folder)) {
        wxLogNull quiet;
        if (!wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL)) {
            m_lastError = _("Could not create specified file path.");
            return kFailed;
        }
    }
    if (!CheckOutputFile()) {
        m_lastError = _("Could not create specified file. File access denied!");
        return kFailed;
    }
    // Set ahead of the work so that a failure without a text of its own, such as a failed crop in
    // WriteSlideImage, still has one. A stop and a saved PDF clear it again.
    m_lastError = _("Error while generating PDF document.");

    // Has to precede the first page, which already uses the font and margins set here.
    Prepare();
    int result = UpdateProgress(0, _("Preparing...")) ? kDone : kCancelled;
    if (result == kDone) {
        WriteIntroductionPage();
        ResetSlideTimes();
        LoadProjectSlideItems();
        result = ExportSlides();
        // Runs whatever the result was, so the renderers do not outlive the slides' export.
        ClearProjectSlideItems();
    }
    if (!m_tempImage.empty() && wxFileExists(m_tempImage))
        wxRemoveFile(m_tempImage);
    // A failed or stopped run ends here, before SaveAsFile is reached, so the output path is not
    // touched.
    if (result != kDone) {
        Discard();
        if (result == kCancelled)
            m_lastError.clear();
        return result;
    }

    // The information entries must be in the document before it is saved. Empty option texts are
    // left out, while the author is entered as the project holds it.
    if (!m_title.empty())
        SetInfoEntry("/Title", m_title);
    if (!m_subject.empty())
        SetInfoEntry("/Subject", m_subject);
    if (m_addAuthorInfo)
        SetInfoEntry("/Author", m_project->GetAuthor());
    if (!m_keyword.empty())
        SetInfoEntry("/Keywords", m_keyword);
    if (m_addCreatorInfo)
        SetInfoEntry("/Creator", "Pellora 4.1.0");
    if (!SaveAsFile(m_outputFile)) {
        // The writer's detail goes to the log; the caller sees the general text set before the
        // run.
        wxLogError("PDF: %s", GetError());
        return kFailed;
    }
    m_pdfWritten = true;
    m_lastError.clear();
    if (m_generateScorm) {
        // The answer is ignored: the PDF is already in place, and a stop at this point does not
        // hold back the package.
        UpdateProgress(100, wxString());
        if (!CreateSCORMPackage())
            return kFailed;
    }
    return kDone;
}

void CKXPdfGenerator::Prepare()
{
    // The search path comes first because FontFile gives bare file names.
    AddFontSearchPath(GetDataRoot() + "/fonts/");
    if (!AddFont(m_fontFamily, FontFile(m_fontFamily))) {
        // If the Japanese font cannot be added, Didot is tried and m_fontFamily changes with it,
        // so later SetFont calls name the font that was loaded. The first test avoids trying Didot
        // twice.
        if (m_fontFamily != kDidot && AddFont(kDidot, FontFile(kDidot))) {
            m_fontFamily = kDidot;
        } else {
            // The family name stays; the writer draws it in its default face.
            wxLogWarning(_("The font \"%s\" is missing from the program's fonts folder; the default font is used."),
                         FontFile(m_fontFamily));
        }
    }
    if (!m_password.empty())
        SetProtection(m_password);
    SetMargins(25.4, 25.4, 25.4);
    // Text breaks to a new page 25.4 above the bottom edge, which leaves room for the page number
    // that Footer puts at 15.
    SetAutoPageBreak(true, 25.4);
    // The optimiser belongs to format 15 alone. WriteSlideImage treats 17 as JPEG and everything
    // else as PNG, so another value gives PNG pictures that are not optimised.
    if (m_imgFormat == 15) {
        // Created once and kept for further runs, so the optimiser folder has to be set before the
        // first one.
        if (!m_optimizer)
            m_optimizer = std::make_unique<CKXPNGOptimizer>(m_optimizerFolder);
        m_optimizer->Load();
    }
}

void CKXPdfGenerator::SelectStyle(const TextStyle& style)
{
    SetFont(m_fontFamily, style.size);
    // Red is the lowest byte. The group style's initial 0xFF0000 therefore splits into 0, 0, 255,
    // which is blue.
    SetTextColour(int(style.colour & 0xFF), int((style.colour >> 8) & 0xFF), int((style.colour >> 16) & 0xFF));
}

void CKXPdfGenerator::WriteIntroductionPage()
{
    AddPage(m_orientation);
    SetTextColour(0, 0, 0);
    SetFont(m_fontFamily, 18);
    MultiCell(0, 20, m_project->GetName(), kNoBorder, kAlignLeft);
    Bookmark(_("Introduction"), 0, 0);
    Ln(GetLastHeight());
    SetFont(m_fontFamily, 12);
    const wxString rows[][2] = {{_("Name: "), m_project->GetName()},
                                {_("Description: "), m_project->GetDescription()},
                                {_("Author: "), m_project->GetAuthor()},
                                {_("Copyright: "), m_project->GetCopyright()}};
    for (const auto& row : rows) {
        // The label leaves the position at its right, so the value starts beside it and can wrap
        // over several lines.
        Cell(50, 5, row[0], kNoBorder, kRight, kAlignLeft);
        MultiCell(0, 5, row[1], kNoBorder, kAlignLeft);
        Ln();
    }
}

void CKXPdfGenerator::Footer()
{
    SetY(-15);
    // Sets its own colour and font, because the page's text may have left those of another style
    // selected.
    SetTextColour(0, 0, 0);
    SetFont(m_fontFamily, 12);
    Cell(0, 10, wxString::Format("%d", PageNo()), kNoBorder, kRight, kAlignCentre);
}

void CKXPdfGenerator::ResetSlideTimes()
{
    // Drops the cached durations before the timing is marked dirty and the start times are worked
    // out anew, so the update does not build on old values.
    for (CKXSlide* slide : m_project->GetSlideList())
        slide->SetCachedDuration(-1);
    m_project->SetTimingDirty(true);
    m_project->UpdateSlideStartTimes();
}

void CKXPdfGenerator::LoadProjectSlideItems()
{
    CKXSlide* master = m_project->GetProjectSlide();
    if (!master)
        return;
    for (CKXControl* control : master->GetControls()) {
        std::unique_ptr<CKXControlRenderer> item(KXControlFactory::Get()->CreateRenderer(control, m_project));
        // A control for which the factory gives no renderer is left out of the pictures without an
        // error.
        if (item)
            m_projectItems.push_back(std::move(item));
    }
}

void CKXPdfGenerator::ClearProjectSlideItems()
{
    m_projectItems.clear();
}

bool CKXPdfGenerator::WriteSlideImage(CKXSlide* slide, wxRect& bounds)
{
    // The previous picture goes only now, so the file stays available to the caller between two
    // calls.
    if (!m_tempImage.empty() && wxFileExists(m_tempImage))
        wxRemoveFile(m_tempImage);
    const bool jpeg = m_imgFormat == 17;
    m_tempImage = kxCreateTempFileName(jpeg ? "jpg" : "png");

    // Borrowed pointers: m_projectItems keeps ownership and must not be cleared while the renderer
    // is in use.
    std::vector<CKXControlRenderer*> items;
    for (auto& item : m_projectItems)
        items.push_back(item.get());
    CKXSlideRenderer renderer(slide, true, kxSLIDE_ALL_FLAGS);
    renderer.SetItems(items);
    renderer.SetFlags(GetRenderFlags());
    renderer.SetCachesBackground(false);
    // Measured at full size, while the picture is drawn at the scale below; a caller has to apply
    // the ratio itself.
    bounds = renderer.GetBoundingRect();
    const double scale = m_imgRatio / 100.0;
    const std::shared_ptr<fipImage> image = renderer.RenderToFipImage(scale);
    if (!image || !image->isValid()) {
        m_lastError = wxString::Format(_("Couldn't export slide: [%d]"), m_project->GetSlideIndex(slide) + 1);
        return false;
    }
    if (m_exportActiveArea) {
        // Brings the full-size bounds to the picture's scale. At a ratio of 50, bounds at (100,
        // 40) of 800 x 600 become (50, 20) of 400 x 300, and the crop gets the edges 50, 20, 450,
        // 320.
        const wxRect area = kxScaleRect(scale, bounds);
        if (!image->crop(area.x, area.y, area.x + area.width, area.y + area.height))
            return false;
    }
    if (m_colorOption == 1 && !image->colorQuantize(FIQ_WUQUANT)) {
        m_lastError = _("Could not save as 256 colors image.");
        return false;
    }
    if (m_colorOption == 2 && !image->convertToGrayscale()) {
        m_lastError = _("Could not save as grayscale image.");
        return false;
    }
    // JPEG holds no alpha channel, so a 32-bit picture has to lose it before saving. Pictures
    // reduced to 256 colours or greyscale have fewer bits and pass by.
    if (jpeg && image->getBitsPerPixel() == 32)
        image->convertTo24Bits();
    // The mask keeps the quality within the low seven bits, so an odd value cannot set other save
    // flags: 100 stays 100, and 228 also becomes 100.
    const int flags = jpeg ? ((m_jpegQuality & 0x7F) | JPEG_SUBSAMPLING_420) : PNG_Z_BEST_COMPRESSION;
    if (!image->save(jpeg ? FIF_JPEG : FIF_PNG, m_tempImage.utf8_string().c_str(), flags)) {
        m_lastError = _("Couldn't write image data");
        return false;
    }
    // Greyscale pictures skip the optimiser, and the pointer is null unless Prepare created it.
    if (!jpeg && m_colorOption != 2 && m_optimizer)
        m_optimizer->Optimize(m_tempImage, m_pngOptLevel);
    return true;
}

bool CKXPdfGenerator::CreateSCORMPackage()
{
    const wxString prefix = _("Generating SCORM package error.\nThe error message is: ");
    const wxJSONValue& options = m_scormOptions;
    // The fallback serves a missing or non-text value; an empty text counts as given and is used.
    const auto text = [&options](const char* key, const wxString& fallback) {
        const wxJSONValue& value = options.ItemAt(key);
        return value.IsString() ? value.AsString() : fallback;
    };
    // Only the integer 1 selects the first template set; a missing value, the text "1" or another
    // number means 2.
    const int version = options.ItemAt("scorm_version").IsInt() && options.ItemAt("scorm_version").AsInt() == 1 ? 1 : 2;
    wxString projectName = m_project->GetName();
    if (projectName.empty())
        projectName = kxGetFileBaseName(m_project->GetFilePath());
    const wxString templateFolder =
        GetDataRoot() + (version == 1 ? "/templates/SCORM/SCORM12/" : "/templates/SCORM/SCORM2004/");

    // Built under a hidden name and renamed once complete: a failure leaves no broken
    // package, and an older one stays.
    const wxFileName package(GetSCORMPackagePath());
    {
        wxLogNull quiet;
        if (!wxDirExists(package.GetPath()) &&
            !wxFileName::Mkdir(package.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
            m_lastError = prefix + _("Could not create specified file path.");
            return false;
        }
    }
    // Lies in the package's own folder, so the final rename stays on one file system. "Talk.zip"
    // in process 4321 is built as ".Talk.4321.part.zip", and the process number keeps two running
    // programs apart.
    const wxString temp = wxFileName(package.GetPath(), wxString::Format(".%s.%ld.part.zip", package.GetName(),
                                                                       static_cast<long>(getpid())))
                              .GetFullPath();
    bool ok = false;
    {
        // The block ends the package object's life before its file is renamed or removed.
        CKXScormPackage scorm(temp, templateFolder, version);
        ok = scorm.Create() == 0;
        if (ok) {
            scorm.AddOrganization("org_1", text("organization_title", projectName + " " + _("PDF Document")),
                                  "hierarchical", true);
            // Filed under "org_1", so that organization has to be added first. The PDF is read
            // from its final place, which is why packaging follows saving.
            ok = scorm.AddFileItem(m_outputFile, ToAscii(wxFileName(m_outputFile).GetFullName()),
                                   text("item_title", projectName), "asset", "org_1", false);
        }
        if (ok) {
            const wxString identifier = text("package_id", wxString()).Strip(wxString::both);
            // An identifier that is missing or only blanks is replaced by one made from the
            // project's name and creation time.
            scorm.SetIdentifier(identifier.empty()
                                    ? kxDefaultScormIdentifier(projectName, m_project->GetCreated())
                                    : identifier);
            scorm.SetVersion(text("package_version", "1.0"));
            // The manifest comes after the items, identifier and version it describes; if it
            // fails, Close is not called and the package counts as failed.
            ok = scorm.WriteManifest() == 0 && scorm.Close() == 0;
        }
        if (!ok)
            m_lastError = prefix + scorm.GetLastError();
    }
    // Replaces an older package of the name, and only after the new one has closed without error.
    if (ok && !wxRenameFile(temp, package.GetFullPath(), true)) {
        m_lastError = prefix + _("Could not create specified file. File access denied!");
        ok = false;
    }
    // Also covers a failed rename, where the finished package would otherwise stay behind under
    // its hidden name.
    if (!ok)
        wxRemoveFile(temp);
    return ok;
}
