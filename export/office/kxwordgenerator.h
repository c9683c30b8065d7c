// The Word document generator: an introduction page with the project's details, an optional
// table of contents, then the slides, either in a borderless table (a title row, the picture
// on a drawing canvas and the description, one block per slide or per group of slides) or by
// repeating a template whose numbered placeholders it fills. Page numbers go into the footer.
// Saved as ".docx" and, when asked, wrapped in a SCORM package beside it.
//
// One generator per export: construct, SetOptions, Generate once, read the results, destroy.
// The document is saved to a hidden file beside the output and renamed into place only once
// it was saved as a valid package, so a failed or stopped run leaves an earlier file as it was.
// GUI thread; it shows no window itself except the questions it must ask (through the
// document UI); progress and stop go through the progress manager.
#pragma once

#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "export/documents/kxdocumentexport.h"
#include "export/office/automation/kxword.h"
#include "platform/json/jsonvalue.h"

class CKXControl;
class wxImage;
struct KXOfficeFill;
struct KXOfficeLine;
struct KXOfficeShadow;
struct KXOfficeShape;
struct KXOfficeText;
class CKXProgressManager;
class CKXProject;
class CKXSlide;

// Full-width forms (U+FF01 to U+FF5E) folded to their ASCII characters.
wxString kxToHalfWidthAscii(const wxString& text);
// Whether a running Word has the document open (exact full name); never starts Word.
bool kxIsDocumentOpenInWord(const wxString& path);
// Closes the document in a running Word, and quits that Word when nothing else is open.
bool kxCloseDocumentInWord(const wxString& path, bool save);
// Whether text holds placeholder followed by no digit: "$SlideName1" is not in "$SlideName12".
bool kxHasPlaceholder(const wxString& text, const wxString& placeholder);

class CKXWordGenerator : public CKXDocumentGenerator
{
public:
    // Generate's results.
    static constexpr int kxDONE = 0;
    static constexpr int kxSTOPPED = 1;
    static constexpr int kxFAILED = -1;

    // "desc_pos" and "slide_per_page" values.
    enum DescPos { DESC_NONE = 0, DESC_TOP, DESC_LEFT, DESC_RIGHT, DESC_BOTTOM };
    enum PageMode { PAGE_ONE = 0, PAGE_TWO, PAGE_CONTIGUOUS, PAGE_COMPACT };

    explicit CKXWordGenerator(CKXProject* project = nullptr);
    ~CKXWordGenerator();

    void Reset();
    void SetOptions(const wxJSONValue& options);
    int Generate(CKXProgressManager* progress = nullptr);
    wxString GetLastError() const { return m_errorMessage; }
    // <output's folder>/SCORM_PACKAGE/<output's name>.zip; empty without an output.
    wxString GetSCORMPackagePath() const;
    wxString GetOutputFile() const { return m_outputFile; }

    // Word and the document.
    bool StartWord();
    void QuitWord();
    int GetWordVersion();
    bool NewDocument(const wxString& templatePath);
    void CloseDocument(bool save);
    bool SaveDocument(const wxString& path);
    bool SetOrientation(long orientation);
    bool AddPageNumbers(long alignment, bool first);
    bool AddTableOfContents();
    bool UpdateTablesOfContents();

    // The page and the document's statistics.
    bool SetPaperSize(long size);
    bool SetMargins(double top, double bottom, double left, double right);
    // The page's width and height in whole points; 0 without a page setup.
    long GetPageWidth();
    long GetPageHeight();
    // The same page read through the selection, with its margins; false without a selection.
    bool GetSelectionPageSetup(double& width, double& height, double& top, double& bottom, double& left, double& right);
    long GetPageCount();
    long GetLineCount();

    // Typing at the selection.
    bool TypeText(const wxString& text);
    bool TypeParagraph();
    bool InsertBreak(long type);
    bool InsertFile(const wxString& path);
    bool SetSelectionStyle(long style);
    bool SetSelectionFont(const wxString& name, double size, bool bold, bool italic);
    bool TypeStyledText(const wxString& text, const KXWordStyle& style);
    bool GoTo(long what, long which, long count, bool toLineEnd);
    bool DeleteLastCharacter();
    bool FindText(const wxString& text);

    // Tables: table n is the document's n-th; rows and columns count from 1.
    bool AddTable(long rows, long columns, bool borders, bool pageBreaks);
    bool GoToCell(long table, long row, long column);
    KXWordCell GetCell(long table, long row, long column);
    bool MergeRow(long table, long row);
    bool SetRowHeight(double height, long rule, long table, long row);
    bool SetCellKeep(long table, long row, long column, long keepWithNext, long keepTogether);
    bool SetColumnPreferredWidth(long table, long column, double width, long type);

    // Styles and shapes.
    KXWordStyle FindStyle(const wxString& name);
    KXWordStyle AddStyle(const wxString& name, long type, long base);
    KXWordShape FindCanvasByAltText(const wxString& text);

    // Layouts.
    bool WriteIntroduction();
    bool WriteTableOfContents();
    bool CreateSlideTable();
    bool ComputeLayoutSizes();
    int WriteTableLayout();
    int WriteSlideInCell(CKXSlide* slide, KXWordCell& cell);
    int WriteTemplateLayout();
    bool WriteXHTMLToRange(const wxString& xhtml, KXWordRange& range, double scale);

    // The slide on a drawing canvas.
    int ExportSlideToCanvas(CKXSlide* slide, KXWordShape& canvas, bool keepCanvasSize);
    // One slide object (a composite as one group of its parts); 0 also for an object left out.
    int WriteControlToCanvas(CKXControl* control, double ox, double oy, double sx, double sy, KXWordShape& canvas);

private:
    int WriteShapeToCanvas(const KXOfficeShape& shape, double ox, double oy, double sx, double sy,
                           KXWordCanvasItems& items);
    bool SaveObjectPicture(const wxImage& picture);
    bool SetShapeFill(KXWordShape& shape, const KXOfficeFill& fill);
    bool SetShapeLine(KXWordShape& shape, const KXOfficeLine& line, double scale);
    bool SetShapeShadow(KXWordShape& shape, const KXOfficeShadow& shadow, double scale);
    bool WriteShapeText(KXWordShape& shape, const KXOfficeText& text, double scale);
    int CreateTableDocument();
    int CreateDocument(bool table);
    int CreateTemplateDocument();
    int CreateSCORMPackage();
    void RemoveFiles();
    void MeasureSlides();
    wxRect GetSlideArea(CKXSlide* slide) const;
    wxString SlideName(CKXSlide* slide, int index) const;
    KXWordTable Table(long index) const;
    double PixelsToPoints(double pixels, bool vertical);

    // Options.
    wxString m_outputFile;
    wxString m_template;
    int m_descPos = DESC_LEFT;
    int m_slidePerPage = PAGE_ONE;
    double m_descColumnWidth = 20;
    bool m_tableOfContents = true;
    bool m_portrait = true;
    bool m_useTemplateLayout = false;
    bool m_useNativeObject = true;

    // Word.
    KXWordApplication m_app;
    KXWordDocument m_doc;
    int m_wordVersion = -1;

    // Table layout, in points; cells by (column, row) within a block.
    long m_imageColumn = 1;
    long m_imageRow = 1;
    long m_descColumn = 1;
    long m_descRow = 0;
    double m_titleRowHeight = 50;
    double m_descRowHeight = 0;
    double m_imageRowHeight = 0;
    double m_boxWidth = 0;
    double m_boxHeight = 0;

    // Slide pictures, in slide pixels.
    int m_maxWidth = 1;
    int m_maxHeight = 1;
    KXSlideAreas m_slideAreas;
    wxRect m_currentArea;
    KXProjectSlideRenderers m_projectItems;

    // Files.
    wxString m_slidePicturePath;
    wxString m_objectPicturePath;
    wxString m_savePath; // the hidden file the document is saved to before it is renamed
};
