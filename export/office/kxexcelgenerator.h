// The Excel workbook generator: one worksheet holding, for each slide, a title row, its
// description and a picture of the slide, laid out to fit the printed page (one or two slides
// a page, one contiguous run, or one block per group of slides), saved as ".xlsx" and, when
// asked, wrapped in a SCORM package beside it. The slide's objects lie over its picture as
// native shapes, or as pictures of their own when native objects are off.
//
// One generator per export: construct, SetOptions, Generate once, read the results, destroy.
// The workbook is written to a hidden file beside the output and renamed into place only once
// it was saved as a valid package, so a failed or stopped run leaves an earlier file as it was.
// GUI thread; it shows no window itself (progress and stop go through the progress manager).
#pragma once

#include <map>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "export/documents/kxdocumentexport.h"
#include "export/documents/kxpicturecache.h"
#include "export/office/automation/kxexcel.h"
#include "platform/json/jsonvalue.h"

class CKXProgressManager;
class CKXProject;
class CKXSlide;

class CKXExcelWrapper : public CKXDocumentGenerator
{
public:
    // Generate's results.
    static constexpr int kxDONE = 0;
    static constexpr int kxSTOPPED = 1;
    static constexpr int kxFAILED = 2;

    // "desc_pos" and "slide_per_page" values.
    enum DescPos { DESC_NONE = 0, DESC_TOP, DESC_LEFT, DESC_RIGHT, DESC_BOTTOM };
    enum PageMode { PAGE_ONE = 0, PAGE_TWO, PAGE_CONTIGUOUS, PAGE_COMPACT };

    explicit CKXExcelWrapper(CKXProject* project);
    ~CKXExcelWrapper();

    // Why a binary (".xls") output is refused.
    static wxString BinaryFormatMessage();

    void SetOptions(const wxJSONValue& options);
    int Generate(CKXProgressManager* progress = nullptr);
    wxString GetLastError() const { return m_errorMessage; }
    // <output's folder>/SCORM_PACKAGE/<output's name>.zip; empty without an output.
    wxString GetSCORMPackagePath() const;

private:
    // Run steps.
    bool Update(int value, const wxString& text);
    bool IsWorkbookOpen(const wxString& path);
    void CloseOpenWorkbook(const wxString& path);
    bool StartExcel();
    bool CreateWorkbook(const wxString& templatePath);
    int GetExcelVersion();
    bool SaveWorkbook(const wxString& path);
    bool CreateSCORMPackage();
    void RemovePictureFiles();

    // Slide pictures.
    void MeasureSlides();
    wxRect GetSlideArea(CKXSlide* slide) const;
    int ExportSlide(CKXSlide* slide, KXExcelRange& cell);
    // The slide's objects over its picture, as native shapes or pictures of their own.
    int WriteControls(CKXSlide* slide, double x0, double y0, double sx, double sy, const wxRect& area);
    // An object picture written as PNG (and optimised) to the object-picture file.
    bool kxSetPngSaveOptions(const wxImage& image, const wxString& path);
    bool AddPicture(const wxString& path, double left, double top, double width, double height);

    // Worksheet layout.
    int ExportSlides();
    int CreatePreliminaryLayout();
    int CreateStyles();
    bool SetPageOrientation();
    bool SetColumnWidth(long column, double width);
    double GetColumnWidth(long column) const;
    bool FindStyle(const wxString& name) const;
    bool AddStyle(const wxString& name);
    void GetPrintableArea(double& width, double& height, double& top, double& left, double& right,
                          double& bottom);
    void CalculateLayout();
    void GetImageScale(double& sx, double& sy) const;
    KXExcelRange Cell(long row, long column) const;

    // Options.
    wxString m_template;
    wxString m_outputFile;
    int m_descPos = DESC_TOP;
    int m_slidePerPage = PAGE_CONTIGUOUS;
    int m_descColumnPercent = 20;
    bool m_portrait = true;
    bool m_useNativeObject = true;

    // Excel.
    KXExcelApplication m_app;
    KXExcelWorkbook m_workbook;
    KXExcelWorksheet m_sheet;
    KXExcelRange m_cells;
    int m_excelVersion = -1;

    // Layout, in points unless named otherwise.
    double m_usableWidth = 0;
    double m_usableHeight = 0;
    double m_titleRowHeight = 50;
    double m_descRowHeight = 0;
    double m_descColumnWidth = 0;
    double m_imageColumnWidth = 0;
    double m_imageRowHeight = 0;
    double m_spacing = 10;
    double m_imageInset = 0;
    long m_descColumn = 1;
    long m_imageColumn = 1;
    int m_maxWidth = 1; // pixels
    int m_maxHeight = 1;
    KXSlideAreas m_slideAreas;
    wxRect m_currentArea;
    KXProjectSlideRenderers m_projectItems;

    // Files and progress.
    wxString m_slidePicturePath;
    KXEncodedPictureCache m_slidePictures; // this run's, by what they show
    wxString m_objectPicturePath;
    wxString m_savePath; // the hidden file the workbook is saved to before it is renamed
    int m_step = 0;
};
