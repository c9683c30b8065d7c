// Saves a rich-text buffer as an XHTML page whose formatting is inline CSS. Write-only.
// GUI thread; the per-save state lives in the handler, so one save at a time.
#pragma once

#include <wx/richtext/richtextbuffer.h>

#include <string>
#include <vector>

class KXRichTextXHTMLHandler : public wxRichTextFileHandler
{
    wxDECLARE_DYNAMIC_CLASS(KXRichTextXHTMLHandler);

public:
    static constexpr int kType = 10;

    KXRichTextXHTMLHandler(const wxString& name = "XHTML", const wxString& ext = "html",
                           int type = kType);

    bool CanHandle(const wxString& fileName) const override;
    bool CanSave() const override { return true; }
    bool CanLoad() const override { return false; }

protected:
    bool DoLoadFile(wxRichTextBuffer* buffer, wxInputStream& stream) override;
    bool DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream) override;

private:
    void WriteFontSpan(const wxRichTextAttr& style);
    void WriteParagraphStart(const wxRichTextAttr& style);
    void WriteRunStart(const wxRichTextAttr& base, const wxRichTextAttr& run);
    void WriteRunEnd(const wxRichTextAttr& run);
    void WriteImagePlaceholder(const wxRichTextImage& image);
    void CloseListLevels(int level);
    static wxString GetListStartTag(const wxRichTextAttr& style, int* kind);
    static wxString GetAlignmentName(const wxRichTextAttr& style);
    void Write(const wxString& text);

    wxRichTextBuffer* m_buffer = nullptr;
    std::string m_out;
    std::vector<int> m_listIndents;
    std::vector<int> m_listKinds; // 1 unordered, 0 ordered
    bool m_runSpan = false;
    bool m_runLink = false;       // the run's link passed the scheme check
    bool m_paragraphSpan = false; // an indented paragraph's font span is open
};

// The XHTML fragment of a text kept in the toolkit's rich-text XML, as the oldest project files
// hold their objects' texts; false, saying nothing, when the XML does not read.
bool kxRichTextXmlToXhtml(const wxString& xml, wxString& xhtml);
