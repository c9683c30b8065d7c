#include "export/office/kxexcelgenerator.h"

#include <unistd.h>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "core/kxfileutils.h"
#include "export/office/kxexcelshapes.h"
#include "export/html5/kxscormpackage.h"
#include "graphics/context/kxfreeimage.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"
#include "platform/office/kxopcpackage.h"

namespace {

// Excel's own renderer flags for a slide picture: the background, with or without the
// objects reaching outside the slide's own rectangle.
constexpr std::uint32_t SlideFlags = 0x7FBEFDFFu;
constexpr std::uint32_t ActiveAreaSlideFlags = 0x77BEFDFFu;

// The workbook format Excel saves to: Open XML for ".xlsx" in any case, else the classic
// binary workbook (which this system does not write).
long SaveFormat(const wxString& path, int version)
{
    return version >= 12 && kxGetFileExt(path) == "xlsx" ? 51 : -4143;
}

// Restores the log's state on every return of the run.
class LogOff
{
public:
    LogOff() : m_was(wxLog::EnableLogging(false)) {}
    ~LogOff() { wxLog::EnableLogging(m_was); }
    LogOff(const LogOff&) = delete;
    LogOff& operator=(const LogOff&) = delete;

private:
    bool m_was;
};

} // namespace

CKXExcelWrapper::CKXExcelWrapper(CKXProject* project) : CKXDocumentGenerator(project)
{
    m_options.jpegQuality = 80;
}

CKXExcelWrapper::~CKXExcelWrapper()
{
    RemovePictureFiles();
    if (!m_savePath.empty() && wxFileExists(m_savePath))
        wxRemoveFile(m_savePath);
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
    kxReadOption(options, "porttrait", m_portrait);
    kxReadOption(options, "use_native_object", m_useNativeObject);
    m_options.ReadOffice(options, "img_color_option");
}

wxString CKXExcelWrapper::GetSCORMPackagePath() const
{
    if (m_outputFile.empty())
        return wxString();
    const wxFileName output(m_outputFile);
    wxFileName package = wxFileName::DirName(output.GetPath());
    package.AppendDir("SCORM_PACKAGE");
    package.SetName(output.GetName());
    package.SetExt("zip");
    return package.GetFullPath();
}

bool CKXExcelWrapper::Update(int value, const wxString& text)
{
    return UpdateProgress(value, text);
}

int CKXExcelWrapper::Generate(CKXProgressManager* progress)
{
    LogOff quiet;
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
    if (SaveFormat(m_outputFile, 16) != 51) {
        m_errorMessage = BinaryFormatMessage();
        return kxFAILED;
    }
    const wxFileName output(m_outputFile);
    if (!wxFileExists(m_outputFile) && !wxDirExists(output.GetPath()) &&
        !wxFileName::Mkdir(output.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        m_errorMessage = _("Could not create output directory.");
        return kxFAILED;
    }
    if (IsWorkbookOpen(m_outputFile)) {
        const int answer =
            wxMessageBox(wxString::Format(_("%s is opening.\nDo you want to close it and continue?"), m_outputFile),
                         "Pellora", wxYES_NO);
        if (answer != wxYES)
            return kxSTOPPED;
        CloseOpenWorkbook(m_outputFile);
    }
    // The workbook goes to a hidden file beside the output; making it now tells whether the
    // folder can be written before Excel is started.
    m_savePath = wxFileName(output.GetPath(), wxString::Format(".%s.%ld.part.xlsx", output.GetName(),
                                                               static_cast<long>(getpid())))
                     .GetFullPath();
    {
        wxFile placeholder;
        if (!placeholder.Create(m_savePath, true, wxS_IRUSR | wxS_IWUSR)) {
            m_savePath.clear();
            m_errorMessage = _("Could not create specified output file. Access denied!");
            return kxFAILED;
        }
    }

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

    RemovePictureFiles();
    m_slidePicturePath = kxCreatePrivateTempFileName(m_options.IsJPEG() ? "jpg" : "png");
    m_objectPicturePath = kxCreatePrivateTempFileName("png");
    if (m_slidePicturePath.empty() || m_objectPicturePath.empty()) {
        m_errorMessage = _("Couldn't write image data");
        return kxFAILED;
    }
    if (m_options.LoadsOptimizer())
        LoadOptimizer();
    else
        m_options.pngOptLevel = -1;
    kxRefreshSlideTimes(m_project);
    m_projectItems.Create(m_project);

    const int result = ExportSlides();
    m_projectItems.Clear();
    if (result != kxDONE) {
        if (result == kxFAILED && m_errorMessage.empty())
            m_errorMessage = _("Error while generating Excel workbook");
        return result;
    }

    const wxString name = kxDocumentProjectName(m_project);
    if (!name.empty())
        m_sheet.SetName(name.Left(31));
    if (!Update(99, _("Saving...")))
        return kxSTOPPED;
    if (!SaveWorkbook(m_outputFile)) {
        m_errorMessage = _("Error while saving Excel workbook");
        return kxFAILED;
    }
    // The new workbook stays even when the user stops here: it is complete.
    if (!Update(100, _("Saving...")))
        return kxSTOPPED;
    if (m_options.generateScorm && !CreateSCORMPackage())
        return kxFAILED;
    return kxDONE;
}

bool CKXExcelWrapper::IsWorkbookOpen(const wxString& path)
{
    KXExcelApplication running;
    if (!running.GetInstance())
        return false;
    KXExcelWorkbooks books(running.GetWorkbooks());
    const long count = books.GetCount();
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
    for (long i = books.GetCount(); i >= 1; --i) {
        KXExcelWorkbook book(books.GetItem(i));
        if (book.GetFullName() == path)
            book.Close();
    }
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
    if (sheets.GetCount() < 1)
        KXExcelWorksheet(sheets.Add());
    m_sheet = KXExcelWorksheet(sheets.GetItem(1));
    m_cells = KXExcelRange(m_sheet.GetCells());
    return m_workbook.IsOk() && m_sheet.IsOk() && m_cells.IsOk();
}

int CKXExcelWrapper::GetExcelVersion()
{
    if (m_excelVersion >= 0)
        return m_excelVersion;
    if (!m_app.IsOk())
        return 0;
    long version = 0;
    if (!m_app.GetVersion().BeforeFirst('.').ToLong(&version, 10))
        return 0;
    m_excelVersion = static_cast<int>(version);
    return m_excelVersion;
}

bool CKXExcelWrapper::SaveWorkbook(const wxString& path)
{
    if (!m_workbook.IsOk() || m_savePath.empty())
        return false;
    m_app.SetDisplayAlerts(false);
    wxRemoveFile(m_savePath);
    m_workbook.SaveAs(m_savePath, SaveFormat(path, GetExcelVersion()));
    m_workbook.Close();
    m_workbook = KXExcelWorkbook();
    m_sheet = KXExcelWorksheet();
    m_cells = KXExcelRange();
    // Excel's answer to SaveAs is not reported; the file it left must open as a package.
    kxopc::Reader check;
    wxString why;
    if (!wxFileExists(m_savePath) || !check.Open(m_savePath, why) || !wxRenameFile(m_savePath, path, true))
        return false;
    m_savePath.clear();
    return true;
}

bool CKXExcelWrapper::CreateSCORMPackage()
{
    const wxJSONValue& settings = m_options.scormOptions;
    wxString itemTitle = kxDocumentProjectName(m_project);
    kxReadOption(settings, "item_title", itemTitle);
    CKXDocumentScorm scorm;
    if (!scorm.Begin(m_project, settings, _("WorkBook"), GetSCORMPackagePath(), m_errorMessage))
        return false;
    const wxString name = kxAsciiName(wxFileName(m_outputFile).GetFullName());
    if (!scorm.Package()->AddFileItem(m_outputFile, name, itemTitle, "asset", "org_1", false)) {
        m_errorMessage = _("Generating SCORM package error.\n") + scorm.Package()->GetLastError();
        return false;
    }
    return scorm.End(m_errorMessage);
}

void CKXExcelWrapper::RemovePictureFiles()
{
    for (wxString* path : {&m_slidePicturePath, &m_objectPicturePath}) {
        if (!path->empty() && wxFileExists(*path))
            wxRemoveFile(*path);
        path->clear();
    }
}

void CKXExcelWrapper::MeasureSlides()
{
    m_maxWidth = 1;
    m_maxHeight = 1;
    if (!m_options.exportActiveArea) {
        m_maxWidth = std::max(1, m_project->GetWidth());
        m_maxHeight = std::max(1, m_project->GetHeight());
        return;
    }
    m_slideAreas.clear();
    const std::uint32_t flags = m_options.showStartByEventCtrl ? 0x75BE1DFFu : 0x75BC1DFFu;
    KXProjectSlideRenderers projectItems;
    projectItems.Create(m_project);
    for (CKXSlide* slide : m_project->GetSlideList()) {
        CKXSlideRenderer renderer(slide, true, kxSLIDE_ALL_FLAGS);
        renderer.SetItems(projectItems.Items());
        renderer.SetFlags(flags);
        const wxRect rect = renderer.GetBoundingRect();
        m_slideAreas[slide] = rect;
        if (rect.width > 0 && rect.height > 0) {
            m_maxWidth = std::max(m_maxWidth, rect.width);
            m_maxHeight = std::max(m_maxHeight, rect.height);
        }
    }
}

wxRect CKXExcelWrapper::GetSlideArea(CKXSlide* slide) const
{
    if (m_options.exportActiveArea) {
        const auto it = m_slideAreas.find(slide);
        if (it != m_slideAreas.end())
            return it->second;
    }
    return wxRect(0, 0, m_project->GetWidth(), m_project->GetHeight());
}

int CKXExcelWrapper::ExportSlide(CKXSlide* slide, KXExcelRange& cell)
{
    const wxRect area = GetSlideArea(slide);
    const wxRect crop = m_options.exportActiveArea ? slide->GetActiveWindowRect() : area;
    m_currentArea = area;

    // The picture is the background only: the objects go over it on their own.
    CKXSlideRenderer renderer(slide, false, SlideFlags);
    if (m_options.exportActiveArea)
        renderer.SetFlags(ActiveAreaSlideFlags);
    std::shared_ptr<fipImage> image = renderer.RenderToFipImage(m_options.Scale());
    // A slide that cannot be drawn leaves its cell empty; the workbook goes on.
    if (!image || !image->isValid())
        return kxDONE;
    if (!kxFinishDocumentSlide(*image, m_options.exportActiveArea ? &crop : nullptr, m_options,
                               _("Could not save as 8-bit color image."), m_errorMessage))
        return kxFAILED;
    if (!kxSaveDocumentImage(*image, m_slidePicturePath, m_options)) {
        m_errorMessage = _("Couldn't write image data");
        return kxFAILED;
    }
    OptimizePicture(m_slidePicturePath);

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
            path = m_objectPicturePath;
            return kxSetPngSaveOptions(image, path);
        },
        [this] { return Update(m_step, wxString()); });
    const double ox = x0 - sx * area.x, oy = y0 - sy * area.y;
    const double pixelScale = sx * 96.0 / 72.0;
    auto write = [&](CKXControl* control) {
        KXOfficeShape shape;
        if (!builder.Describe(control, area, pixelScale, shape))
            return kxDONE;
        return writer.WriteControl(shape, ox, oy, sx, sy);
    };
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
    wxImage image = picture;
    // The optimiser recompresses what it gets: the file is written without compression then.
    const bool optimizes = m_options.LoadsOptimizer() && m_options.pngOptLevel >= 0;
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, optimizes ? 0 : 9);
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL, 9);
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG))
        return false;
    OptimizePicture(path);
    return true;
}

bool CKXExcelWrapper::AddPicture(const wxString& path, double left, double top, double width, double height)
{
    KXExcelShapes shapes(m_sheet.GetShapes());
    KXExcelShape picture(shapes.AddPicture(path, 0, -1, float(left), float(top), float(width), float(height)));
    return picture.IsOk() && picture.SetLockAspectRatio(-1) && picture.SetPlacement(2) && picture.SetLocked(true);
}
