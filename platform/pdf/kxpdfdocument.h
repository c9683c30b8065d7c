// A PDF writer over Cairo's PDF surface and Pango: A4 pages measured in millimetres, margins
// and a cursor, single-line and wrapped cells with line counting, pictures (a JPEG file goes
// into the document as it is), outlines, and header and footer hooks. Fonts come from files
// the caller names, resolved through a font configuration of the document's own, so the
// program's fonts folder decides what a family looks like whatever the system has installed.
//
// Saving runs the finished document through qpdf: the information dictionary then holds only
// the entries set here (Cairo's own producer and dates are dropped) and a password protects
// the document with AES-256. The file is written under a temporary name beside the target and
// renamed over it only when complete, so a failure keeps an earlier file of that name.
//
// Display-free; one document is used by one thread at a time. The password lives only in
// this object and is wiped when it goes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

class KXPdfDocument
{
public:
    enum
    {
        kPortrait = 1,
        kLandscape = 2,
    };
    // Cell borders and where the cursor goes after a cell.
    enum
    {
        kNoBorder = 0,
        kFrame = 1,
    };
    enum
    {
        kRight = 0,   // beside the cell
        kNextLine = 1, // to the left margin of the next line
        kBelow = 2,   // under the cell, same x
    };
    enum Align
    {
        kAlignLeft,
        kAlignCentre,
        kAlignRight,
    };

    explicit KXPdfDocument(int orientation = kPortrait);
    virtual ~KXPdfDocument();
    KXPdfDocument(const KXPdfDocument&) = delete;
    KXPdfDocument& operator=(const KXPdfDocument&) = delete;

    // Fonts: family is the name the document's callers use; file is looked up in the search
    // folders. False (nothing registered) when no folder holds the file or it is no font.
    void AddFontSearchPath(const wxString& folder);
    bool AddFont(const wxString& family, const wxString& file);
    bool HasFont(const wxString& family) const;
    // A family never added draws in the default face.
    void SetFont(const wxString& family, double sizePt);
    void SetFontSize(double sizePt);
    wxString GetFontFamily() const { return m_family; }
    double GetFontSize() const { return m_fontSize; }
    // The face that draws the family: the font file's own family name, or the default face.
    wxString GetFontFace(const wxString& family) const;

    void SetTextColour(int red, int green, int blue);

    // Page geometry, millimetres.
    void SetMargins(double left, double top, double right);
    void SetAutoPageBreak(bool on, double bottomMargin);
    double GetLeftMargin() const { return m_left; }
    double GetTopMargin() const { return m_top; }
    double GetRightMargin() const { return m_right; }
    double GetBreakMargin() const { return m_bottom; }
    double GetPageWidth() const { return m_pageWidth; }
    double GetPageHeight() const { return m_pageHeight; }
    int PageNo() const { return m_page; }

    // Ends the current page (its footer first) and starts one in the orientation, the cursor
    // at the top-left margins, then runs the header.
    void AddPage(int orientation = 0);
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    void SetX(double x);
    // Also puts x back to the left margin; a negative y counts from the bottom edge.
    void SetY(double y);
    void SetXY(double x, double y);
    // To the left margin and down by h, or by the last cell's height when h is negative.
    void Ln(double h = -1);
    double GetLastHeight() const { return m_lastHeight; }

    // One line of text in a box of width w (0: to the right margin) and height h. A cell
    // that would cross the page-break line starts a new page first.
    void Cell(double w, double h, const wxString& text, int border = kNoBorder, int ln = kRight,
              Align align = kAlignLeft);
    // Text wrapped to the width, one cell of height h per line; afterwards the cursor is at
    // the left margin under the last line.
    void MultiCell(double w, double h, const wxString& text, int border = kNoBorder, Align align = kAlignLeft);
    // The lines MultiCell would draw for the text at the width, in the current font.
    int LineCount(double w, const wxString& text);
    // A PNG or JPEG file placed at (x, y) in a box of w x h. False when the file cannot be
    // read as either.
    bool Image(const wxString& file, double x, double y, double w, double h);
    // An outline entry at y of the current page (negative: the cursor's y), nested under the
    // last entry of the level above.
    void Bookmark(const wxString& title, int level = 0, double y = -1);

    // The information dictionary, written in the order set; nothing else goes in.
    void SetInfoEntry(const wxString& key, const wxString& value);
    // Opening password, also the owner's; print, modify, copy and annotate are allowed.
    // Empty: no protection.
    void SetProtection(const wxString& password);

    // Finishes the document and writes it; false with GetError after a failure.
    bool SaveAsFile(const wxString& path);
    // Finishes the document and drops it.
    void Discard();
    wxString GetError() const { return m_error; }

protected:
    virtual void Header() {}
    virtual void Footer() {}

private:
    struct Cairo;
    struct Layout;

    void EnsurePage();
    void EndPage();
    void ApplyFont(Layout& layout) const;
    std::vector<wxString> SplitLines(double w, const wxString& text);
    bool Finish();

    struct CloseFile
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    // Declared first, so it is closed last: Cairo's surface writes the rest of an unsaved
    // document into it as it goes.
    std::unique_ptr<std::FILE, CloseFile> m_spool; // the document as Cairo writes it
    std::unique_ptr<Cairo> m_cairo;
    std::vector<std::pair<wxString, wxString>> m_info;
    std::string m_password;
    std::vector<wxString> m_fontPath;
    std::vector<std::pair<wxString, wxString>> m_faces; // family, face
    std::vector<int> m_outlines;                       // last outline id per level
    wxString m_family;
    wxString m_error;
    double m_fontSize = 12;
    double m_textColour[3] = {0, 0, 0};
    double m_drawColour[3] = {0, 0, 0};
    int m_orientation;
    int m_page = 0;
    double m_pageWidth;
    double m_pageHeight;
    double m_left = 10;
    double m_top = 10;
    double m_right = 10;
    double m_bottom = 20;
    bool m_autoBreak = true;
    bool m_inFooter = false;
    bool m_finished = false;
    double m_x = 0;
    double m_y = 0;
    double m_lastHeight = 0;
};
