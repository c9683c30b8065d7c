/*
 * Builds an Excel workbook from a project by driving a hidden Excel. Generate checks the output
 * path, reserves a hidden save file, starts Excel, opens a workbook on the template, has the
 * slides exported, then saves and optionally packages the result. For a slide, ExportSlide places
 * a background picture and WriteControls lays the objects over it as shapes, both using the same
 * origin and scale. The wrappers for application, workbook, sheet and cells are shared state that
 * StartExcel and CreateWorkbook must fill first. A run that ends early leaves its temporary files
 * and Excel to the destructor.
 */
#include "export/office/kxexcelgenerator.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "common/kxlog.h"
#include "core/kxfileutils.h"
#include "export/html5/kxscormpackage.h"
#include "export/office/kxexcelshapes.h"
#include "export/office/kxofficesavefile.h"
#include "graphics/context/kxfreeimage.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"

namespace {

// Excel's own renderer flags for a slide picture: the background, with or without the
// objects reaching outside the slide's own rectangle.
constexpr std::uint32_t SlideFlags = 0x7FBEFDFFu;
// The same set less one bit, 0x08000000; ExportSlide switches to it when the active area is
// exported.
constexpr std::uint32_t ActiveAreaSlideFlags = 0x77BEFDFFu;

// The workbook format Excel saves to: Open XML for ".xlsx" in any case, else the classic
// binary workbook (which this system does not write).
long SaveFormat(const wxString& path, int version)
{
    // Both conditions must hold: "a.xlsx" with version 16 gives 51, while "a.xls" with 16, or
    // "a.xlsx" with 11, gives -4143.
    return version >= 12 && kxGetFileExt(path) == "xlsx" ? 51 : -4143;
}

} // namespace

CKXExcelWrapper::CKXExcelWrapper(CKXProject* project) : CKXDocumentGenerator(project)
{
    // A starting value, in place before SetOptions reads the user's choices.
    m_options.jpegQuality = 80;
}

CKXExcelWrapper::~CKXExcelWrapper()
{
    RemovePictureFiles();
    // SaveWorkbook clears m_savePath once the file is in place, so a path still set here belongs
    // to a run that was stopped or failed.
    if (!m_savePath.empty() && wxFileExists(m_savePath))
        wxRemoveFile(m_savePath);
    // The references to Excel's objects are given up from the innermost outwards before Quit, so
    // that none of them outlives the request to close.
    m_cells = KXExcelRange();
    m_sheet = KXExcelWorksheet();
    m_workbook = KXExcelWorkbook();
    if (m_app.IsOk())
        m_app.Quit();
}

wxString CKXExcelWrapper::BinaryFormatMessage()
{
    return _("Excel 97-2003 workbooks (.xls) are not written; choose an .xlsx file.");
}

void CKXExcelWrapper::SetOptions(const wxJSONValue& options)
{
    kxReadOption(options, "template", m_template);
    kxReadOption(options, "output_file", m_outputFile);
    kxReadOption(options, "desc_pos", m_descPos);
    kxReadOption(options, "slide_per_page", m_slidePerPage);
    kxReadOption(options, "desc_column_width", m_descColumnPercent);
    // The key is looked up exactly as spelled here, so it can change only together with the code
    // that fills the options.
    kxReadOption(options, "porttrait", m_portrait);
    kxReadOption(options, "use_native_object", m_useNativeObject);
    m_options.ReadOffice(options, "img_color_option");
}

wxString CKXExcelWrapper::GetSCORMPackagePath() const
{
    return kxPackagePathBeside(m_outputFile);
}

bool CKXExcelWrapper::Update(int value, const wxString& text)
{
    return UpdateProgress(value, text);
}

// Returns kxDONE, kxSTOPPED when the user ended the run, or kxFAILED, for which callers read
// m_errorMessage. The checks that need no new Excel come first, so a bad path is reported without
// the wait for it to start.
int CKXExcelWrapper::Generate(CKXProgressManager* progress)
{
    KXLoggingOff quiet;
    m_errorMessage.clear();
    m_progress = progress;
    if (!m_project) {
        m_errorMessage = _("Export unspecified project!");
        return kxFAILED;
    }
    if (m_outputFile.empty()) {
        m_errorMessage = _("Unspecified output file!");
        return kxFAILED;
    }
    // Excel is not running yet and its version is unknown; 16 satisfies the version test, so the
    // extension alone decides.
    if (SaveFormat(m_outputFile, 16) != 51) {
        m_errorMessage = BinaryFormatMessage();
        return kxFAILED;
    }
    if (!kxMakeOfficeOutputFolder(m_outputFile)) {
        m_errorMessage = _("Could not create output directory.");
        return kxFAILED;
    }
    if (IsWorkbookOpen(m_outputFile)) {
        const int answer =
            wxMessageBox(wxString::Format(_("%s is opening.\nDo you want to close it and continue?"), m_outputFile),
                         "Pellora", wxYES_NO);
        // Declining counts as a stop, not a failure, so no error text is set.
        if (answer != wxYES)
            return kxSTOPPED;
        // Excel keeps the file of an open workbook in use, which would block the replacement at
        // the end of the run.
        CloseOpenWorkbook(m_outputFile);
    }
    // The workbook goes to a hidden file beside the output; making it now tells whether the
    // folder can be written before Excel is started.
    m_savePath = kxReserveOfficeSaveFile(m_outputFile);
    if (m_savePath.empty()) {
        m_errorMessage = _("Could not create specified output file. Access denied!");
        return kxFAILED;
    }

    // The two start-up steps report 0 and 1, so m_step is 2 when the slides begin.
    m_step = 0;
    if (!Update(0, _("Preparing...")))
        return kxSTOPPED;
    if (!Update(m_step++, _("Starting Microsoft Excel...")))
        return kxSTOPPED;
    if (!StartExcel()) {
        m_errorMessage = _("Could not start Microsoft Excel.\nMake sure it is installed.");
        return kxFAILED;
    }
    if (!Update(m_step++, _("Creating new workbook...")))
        return kxSTOPPED;
    if (!CreateWorkbook(m_template)) {
        m_errorMessage = _("Could not create new workbook.");
        return kxFAILED;
    }

    // A second run on the same generator would otherwise lose the names of the first run's files
    // and leave them on disk.
    RemovePictureFiles();
    // The extension follows the chosen slide format, while object pictures are PNG in either case,
    // as kxSetPngSaveOptions writes them.
    m_slidePicturePath = kxCreatePrivateTempFileName(m_options.IsJPEG() ? "jpg" : "png");
    m_objectPicturePath = kxCreatePrivateTempFileName("png");
    if (m_slidePicturePath.empty() || m_objectPicturePath.empty()) {
        m_errorMessage = _("Couldn't write image data");
        return kxFAILED;
    }
    // Without the optimizer the level is forced to -1, whatever the options said.
    if (m_options.LoadsOptimizer())
        LoadOptimizer();
    else
        m_options.pngOptLevel = -1;
    kxRefreshSlideTimes(m_project);
    m_projectItems.Create(m_project);

    // The result is kept rather than returned at once, so that m_projectItems is cleared on a stop
    // or failure too.
    const int result = ExportSlides();
    m_projectItems.Clear();
    if (result != kxDONE) {
        // A message already set, such as ExportSlide's with the slide number, says more and is
        // kept.
        if (result == kxFAILED && m_errorMessage.empty())
            m_errorMessage = _("Error while generating Excel workbook");
        return result;
    }

    // A name Excel refuses (too long, or with a character a sheet name cannot hold) leaves
    // the sheet its own.
    m_sheet.SetName(kxDocumentProjectName(m_project));
    if (!Update(99, _("Saving...")))
        return kxSTOPPED;
    if (!SaveWorkbook(m_outputFile)) {
        m_errorMessage = _("Error while saving Excel workbook");
        return kxFAILED;
    }
    // The new workbook stays even when the user stops here: it is complete.
    if (!Update(100, _("Saving...")))
        return kxSTOPPED;
    // The package is made from the file at m_outputFile, so it has to wait for SaveWorkbook. A
    // stop at the last progress step skips it, and a failure here still leaves the saved workbook
    // in place.
    if (m_options.generateScorm && !CreateSCORMPackage())
        return kxFAILED;
    return kxDONE;
}

bool CKXExcelWrapper::IsWorkbookOpen(const wxString& path)
{
    // Attaches to an Excel that is already running and does not start one; with none running, no
    // workbook can be open.
    KXExcelApplication running;
    if (!running.GetInstance())
        return false;
    KXExcelWorkbooks books(running.GetWorkbooks());
    const long count = books.GetCount();
    // Excel numbers its collections from 1, so count itself is a valid index.
    for (long i = 1; i <= count; ++i)
        if (KXExcelWorkbook(books.GetItem(i)).GetFullName() == path)
            return true;
    return false;
}

void CKXExcelWrapper::CloseOpenWorkbook(const wxString& path)
{
    KXExcelApplication running;
    if (!running.GetInstance())
        return;
    KXExcelWorkbooks books(running.GetWorkbooks());
    // Runs downwards because closing a workbook renumbers those after it: with three open, closing
    // number 2 makes the old 3 the new 2, which has already been looked at.
    for (long i = books.GetCount(); i >= 1; --i) {
        KXExcelWorkbook book(books.GetItem(i));
        if (book.GetFullName() == path)
            book.Close();
    }
    // This is the user's own Excel, so it is closed only when no other workbook is left in it.
    if (books.GetCount() == 0)
        running.Quit();
}

bool CKXExcelWrapper::StartExcel()
{
    return m_app.CreateInstance() && m_app.SetVisible(false);
}

bool CKXExcelWrapper::CreateWorkbook(const wxString& templatePath)
{
    KXExcelWorkbooks books(m_app.GetWorkbooks());
    m_workbook = KXExcelWorkbook(books.Add(templatePath));
    KXExcelWorksheets sheets(m_workbook.GetWorksheets());
    // A template may hold no worksheet, for instance just chart sheets. The temporary wrapper
    // releases the new sheet's reference at once; the sheet stays in the workbook and is fetched
    // as item 1 below.
    if (sheets.GetCount() < 1)
        KXExcelWorksheet(sheets.Add());
    m_sheet = KXExcelWorksheet(sheets.GetItem(1));
    m_cells = KXExcelRange(m_sheet.GetCells());
    // One test at the end is enough: a step on an empty wrapper sends nothing and yields another
    // empty one.
    return m_workbook.IsOk() && m_sheet.IsOk() && m_cells.IsOk();
}

int CKXExcelWrapper::GetExcelVersion()
{
    if (m_excelVersion >= 0)
        return m_excelVersion;
    if (!m_app.IsOk())
        return 0;
    long version = 0;
    // A version text of "16.0" is cut to "16" and gives 16. The failure result 0 is not stored, so
    // a later call asks again.
    if (!m_app.GetVersion().BeforeFirst('.').ToLong(&version, 10))
        return 0;
    m_excelVersion = static_cast<int>(version);
    return m_excelVersion;
}

bool CKXExcelWrapper::SaveWorkbook(const wxString& path)
{
    if (!m_workbook.IsOk() || m_savePath.empty())
        return false;
    // Excel is hidden, so a prompt during SaveAs would wait for an answer nobody can give.
    m_app.SetDisplayAlerts(false);
    // The reserved file was just a placeholder. With it gone, a SaveAs that writes nothing leaves
    // no empty file to be taken for the workbook.
    wxRemoveFile(m_savePath);
    // The format follows the final name in path, not that of the hidden file actually written.
    m_workbook.SaveAs(m_savePath, SaveFormat(path, GetExcelVersion()));
    // Excel must let go of the file before it can be moved to its final name.
    m_workbook.Close();
    m_workbook = KXExcelWorkbook();
    m_sheet = KXExcelWorksheet();
    m_cells = KXExcelRange();
    // On failure m_savePath stays set, which lets the destructor remove the hidden file.
    if (!kxCommitOfficeSaveFile(m_savePath, path))
        return false;
    m_savePath.clear();
    return true;
}

bool CKXExcelWrapper::CreateSCORMPackage()
{
    return PackageOutputFile(m_outputFile, _("WorkBook"));
}

void CKXExcelWrapper::RemovePictureFiles()
{
    // The names are emptied along with the cache, so a repeated call finds nothing to do; Generate
    // and the destructor both rely on that.
    m_slidePictures.Clear();
    for (wxString* path : {&m_slidePicturePath, &m_objectPicturePath}) {
        if (!path->empty() && wxFileExists(*path))
            wxRemoveFile(*path);
        path->clear();
    }
}

void CKXExcelWrapper::MeasureSlides()
{
    // Has to run before GetSlideArea, which looks up the areas measured here.
    m_slideAreas.Measure(m_project, m_options);
    m_maxWidth = m_slideAreas.MaxWidth();
    m_maxHeight = m_slideAreas.MaxHeight();
}

wxRect CKXExcelWrapper::GetSlideArea(CKXSlide* slide) const
{
    return m_slideAreas.Area(slide);
}

int CKXExcelWrapper::ExportSlide(CKXSlide* slide, KXExcelRange& cell)
{
    const wxRect area = GetSlideArea(slide);
    // Without the active-area option crop equals area, so the picture offsets below come to zero.
    const wxRect crop = m_options.exportActiveArea ? slide->GetActiveWindowRect() : area;
    m_currentArea = area;

    // The picture is the background only: the objects go over it on their own.
    CKXSlideRenderer renderer(slide, false, SlideFlags);
    if (m_options.exportActiveArea)
        renderer.SetFlags(ActiveAreaSlideFlags);
    renderer.SetCachesBackground(false);
    std::shared_ptr<fipImage> image = renderer.RenderToFipImage(m_options.Scale(), m_options.DrawsWithoutAlpha());
    if (!image || !image->isValid()) {
        // Slides are counted from 1 for the user: index 0 is reported as [1].
        m_errorMessage = wxString::Format(_("Couldn't export slide: [%d]"), m_project->GetSlideIndex(slide) + 1);
        return kxFAILED;
    }
    if (!kxFinishDocumentSlide(*image, m_options.exportActiveArea ? &crop : nullptr, m_options,
                               _("Could not save as 8-bit color image."), m_errorMessage))
        return kxFAILED;
    // A picture an earlier slide showed is not encoded again: the workbook stores equal bytes
    // once, and the encoding is most of a slide's time.
    KXEncodedPictureCache::Key key{};
    // The key is made from the finished image, after cropping and colour changes. An image that
    // gets no key is encoded afresh and not kept.
    const bool keyed = KXEncodedPictureCache::MakeKey(*image, key);
    if (!keyed || !m_slidePictures.WriteTo(key, m_slidePicturePath)) {
        if (!kxSaveDocumentImage(*image, m_slidePicturePath, m_options)) {
            m_errorMessage = _("Couldn't write image data");
            return kxFAILED;
        }
        // Optimizing comes before Keep, so a repeated slide gets the smaller file without that
        // work being done again.
        OptimizeOfficePicture(m_slidePicturePath, false, true);
        if (keyed)
            m_slidePictures.Keep(key, m_slidePicturePath);
    }

    // x0 and y0 are where the slide area's top left corner lands on the sheet. With x0 = 10, sx =
    // 0.75, area.x = 0 and crop.x = 40, the picture's left edge is 10 + 30 = 40, and a crop width
    // of 200 becomes 150.
    const double x0 = cell.GetLeft() + m_imageInset;
    const double y0 = cell.GetTop() + m_imageInset;
    double sx = 0;
    double sy = 0;
    GetImageScale(sx, sy);
    if (!cell.SetStyle("Slide Image"))
        return kxFAILED;
    if (!AddPicture(m_slidePicturePath, x0 + sx * (crop.x - area.x), y0 + sy * (crop.y - area.y), crop.width * sx,
                    crop.height * sy))
        return kxFAILED;
    // The controls follow the picture because Excel stacks later shapes above earlier ones.
    return WriteControls(slide, x0, y0, sx, sy, area);
}

int CKXExcelWrapper::WriteControls(CKXSlide* slide, double x0, double y0, double sx, double sy, const wxRect& area)
{
    KXExcelShapes shapes(m_sheet.GetShapes());
    if (!shapes.IsOk())
        return kxFAILED;
    const CKXOfficeShapeBuilder builder(m_project, {m_useNativeObject, m_options.showStartByEventCtrl});
    CKXExcelShapeWriter writer(
        shapes, GetExcelVersion(),
        [this](const wxImage& image, wxString& path) {
            // All object pictures share one path, each overwriting the last, so a file has to be
            // used before the next image is saved.
            path = m_objectPicturePath;
            return kxSetPngSaveOptions(image, path);
        },
        [this] { return Update(m_step, wxString()); });
    // Moves the origin so that ox + sx * x gives x0 at x = area.x: with x0 = 10, sx = 0.75 and
    // area.x = -20, ox is 25 and 25 - 15 = 10.
    const double ox = x0 - sx * area.x, oy = y0 - sy * area.y;
    // Converts the scale from points to pixels at 96 per inch: sx = 0.75 gives 1.0, and 0.375
    // gives 0.5.
    const double pixelScale = sx * 96.0 / 72.0;
    auto write = [&](CKXControl* control) {
        KXOfficeShape shape;
        // A control without a description is skipped and counts as done, so it does not end the
        // slide.
        if (!builder.Describe(control, area, pixelScale, shape))
            return kxDONE;
        return writer.WriteControl(shape, ox, oy, sx, sy);
    };
    // The project slide's controls go first and so lie beneath the slide's own; those outside this
    // slide's time range are left out.
    if (CKXSlide* projectSlide = m_project->GetProjectSlide()) {
        for (CKXControl* control : projectSlide->GetControls())
            if (slide->IsControlInTimeRange(control))
                if (const int result = write(control); result != kxDONE)
                    return result;
    }
    for (CKXControl* control : slide->GetControls())
        if (const int result = write(control); result != kxDONE)
            return result;
    return kxDONE;
}

bool CKXExcelWrapper::kxSetPngSaveOptions(const wxImage& picture, const wxString& path)
{
    if (!picture.IsOk())
        return false;
    // The options are set on a copy, which leaves the caller's image as it was.
    wxImage image = picture;
    // The optimiser recompresses what it gets: the file is written without compression then.
    // Only a level from 1 on is sure to rewrite it.
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, RecompressesObjectPictures() ? 0 : 9);
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL, 9);
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG))
        return false;
    OptimizeOfficePicture(path, true, true);
    return true;
}

bool CKXExcelWrapper::AddPicture(const wxString& path, double left, double top, double width, double height)
{
    KXExcelShapes shapes(m_sheet.GetShapes());
    // Link 0 and save -1 make Excel store the picture in the workbook instead of pointing to the
    // file, so the temporary file can be overwritten for the next slide and deleted later.
    KXExcelShape picture(shapes.AddPicture(path, 0, -1, float(left), float(top), float(width), float(height)));
    // Placement 2 is Excel's xlMove: the picture moves with its cells but keeps its size. The
    // first setting refused makes the result false, though the picture is already on the sheet.
    return picture.IsOk() && picture.SetLockAspectRatio(-1) && picture.SetPlacement(2) && picture.SetLocked(true);
}
