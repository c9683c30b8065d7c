// Turns one open project into a printable PDF handout: an introduction page with the
// project's name, description, author and copyright, then every slide as a picture with its
// name and description in one of four page modes and five description places, page numbers
// in the footer, outlines, the information entries asked for, an optional opening password
// and an optional SCORM package around the finished PDF.
//
// The generator never shows a window: progress and the user's stop go through a
// CKXProgressManager the caller hands in. GUI thread (the slide renderer may start the HTML
// renderer program), or one thread of a windowless run.
//
// Files: the PDF is written under a temporary name beside the output and renamed over it
// only when complete, so a failed or stopped run leaves an earlier file of that name as it
// was. A failed SCORM package leaves the finished PDF in place. The password goes into the
// document's protection and nowhere else.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "platform/json/jsonvalue.h"
#include "platform/pdf/kxpdfdocument.h"

class CKXControlRenderer;
class CKXPNGOptimizer;
class CKXProgressManager;
class CKXProject;
class CKXSlide;

class CKXPdfGenerator : public KXPdfDocument
{
public:
    // Generate's results.
    enum
    {
        kDone = 0,
        kFailed = 1,
        kCancelled = 2,
    };

    explicit CKXPdfGenerator(CKXProject* project);
    ~CKXPdfGenerator() override;

    // Takes each key only when present with its type; others keep their values.
    void SetOptions(const wxJSONValue& options);
    void SetProgress(CKXProgressManager* progress) { m_progress = progress; }
    int Generate();

    wxString GetLastError() const { return m_lastError; }
    wxString GetOutputFile() const { return m_outputFile; }
    // The folder of the PDF, then "SCORM_PACKAGE", then the PDF's base name with "zip".
    wxString GetSCORMPackagePath() const;
    bool IsGenerateSCORM() const { return m_generateScorm; }
    // True once the PDF is in place, also when its SCORM package failed afterwards.
    bool IsPdfWritten() const { return m_pdfWritten; }

    // "SJIS" for a Japanese interface, else "GFSDidot" (toolkit language identifiers).
    static wxString FontFamilyFor(int toolkitLanguage);
    void SetFontFamilyName(const wxString& family) { m_fontFamily = family; }
    // Where the "fonts" and "templates" folders are; empty: the program folder.
    void SetDataRoot(const wxString& root) { m_dataRoot = root; }
    // Where the PNG optimiser library lies; empty: the program folder.
    void SetOptimizerFolder(const wxString& folder) { m_optimizerFolder = folder; }
    std::uint32_t GetRenderFlags() const;

    // Option values as the run uses them.
    int GetDescPos() const { return m_descPos; }
    int GetSlidePerPage() const { return m_slidePerPage; }
    int GetImageRatio() const { return m_imgRatio; }
    int GetImageFormat() const { return m_imgFormat; }
    int GetPageOrientation() const { return m_orientation; }
    bool GetAddBookmarks() const { return m_addBookmarks; }

protected:
    void Footer() override;

private:
    struct Layout
    {
        double descX = 0;
        double descWidth = 0;
        double descHeight = 0;
        double picX = 0;
        double picWidth = 0;
        double picHeight = 0;
        double contentWidth = 0;
    };
    struct TextStyle
    {
        int size;
        int spacing; // thousandths of the line height
        long colour; // red + green * 256 + blue * 65536
        double LineHeight() const { return size * 0.353 * spacing / 1000.0; }
    };

    void Init();
    wxString GetDataRoot() const;
    void Prepare();
    void WriteIntroductionPage();
    void ResetSlideTimes();
    void LoadProjectSlideItems();
    void ClearProjectSlideItems();
    int ExportSlides();
    void ComputeImageSize();
    void ComputeLayout();
    // 0 drawn, 1 failed.
    int DrawBlock(CKXSlide* slide, const wxString& title, const wxArrayString& names,
                  const wxArrayString& descriptions, double& endY);
    // The slide's picture into the temporary image file; bounds: its bounding rectangle in
    // pixels. False stops the run, with the reason in the last error.
    bool WriteSlideImage(CKXSlide* slide, wxRect& bounds);
    bool CreateSCORMPackage();
    bool UpdateProgress(int value, const wxString& text);
    bool CheckOutputFile();
    void SelectStyle(const TextStyle& style);
    void PageBreak(double x);

    CKXProject* m_project;
    CKXProgressManager* m_progress = nullptr;
    wxString m_outputFile;
    wxString m_lastError;
    wxString m_fontFamily;
    wxString m_dataRoot;
    wxString m_optimizerFolder;
    std::unique_ptr<CKXPNGOptimizer> m_optimizer;
    wxString m_tempImage;
    bool m_pdfWritten = false;

    int m_descPos = 1;
    int m_slidePerPage = 0;
    int m_descColumnWidth = 20;
    int m_imgRatio = 100;
    int m_imgFormat = 15;
    int m_jpegQuality = 100;
    int m_pngOptLevel = 0;
    int m_colorOption = 0;
    bool m_showCursorPath = false;
    bool m_showZoomArea = false;
    bool m_showClosedCaption = false;
    bool m_showStartByEvent = false;
    bool m_addBookmarks = true;
    bool m_exportActiveArea = false;
    int m_orientation = kPortrait;
    bool m_addAuthorInfo = true;
    bool m_addCreatorInfo = true;
    wxString m_password;
    wxString m_title;
    wxString m_subject;
    wxString m_keyword;
    bool m_generateScorm = false;
    wxJSONValue m_scormOptions;
    TextStyle m_nameStyle{14, 1200, 0};
    TextStyle m_descStyle{12, 1200, 0};
    TextStyle m_groupStyle{16, 1200, 0xFF0000};

    std::vector<std::unique_ptr<CKXControlRenderer>> m_projectItems;
    wxSize m_imageSize;
    Layout m_layout;
    bool m_firstBlock = true;
};
