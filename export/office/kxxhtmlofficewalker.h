// The walk of an XHTML rich-text fragment that the Word and the PowerPoint writers share: the
// format and style rules of the run being written, the scale and pixel factors, and the tags
// both targets treat alike (FONT, P, BR, B, I, U, SUB, SUP, A, IMG, HTML, HEAD, BODY, DIV,
// SPAN). A writer derives from CKXXHTMLOfficeWalker, gives its handlers a base of its own
// derived from CKXXHTMLOfficeTagHandler, registers the shared handlers on that base with its
// list handlers (UL, OL, LI), and turns each run of text into its target's objects. Tags
// without a handler are dropped and their text kept. One walker per fragment, one thread.
#pragma once

#include <wx/html/htmlpars.h>
#include <wx/html/htmltag.h>

#include "export/office/kxofficetextstyle.h"

class CKXXHTMLOfficeWalker : public wxHtmlParser
{
public:
    ~CKXXHTMLOfficeWalker() override;

    void SetScale(double scale) { m_scale = scale; }
    double GetScale() const { return m_scale; }
    // Points per pixel; the horizontal one converts "px" lengths.
    void SetPixelFactors(double horizontal, double vertical)
    {
        m_pixelFactorX = horizontal;
        m_pixelFactorY = vertical;
    }

    void InitParser(const wxString& source) override;
    wxObject* GetProduct() override { return nullptr; }

    // The walk's state, read and changed by the tag handlers.
    KXOfficeTextFormat& Format() { return m_format; }
    KXOfficeTextStyle& Style() { return m_style; }
    struct State
    {
        bool subscript = false;
        bool superscript = false;
        bool inHyperlink = false;
        wxString hyperlinkAddress;
        long listLevel = 0;
        bool paragraphPending = false;
        bool pendingSpace = false;
    };
    State& Walk() { return m_state; }

    // The alignment a P element gives its content; current is what holds it.
    virtual long ParagraphAlignment(const wxHtmlTag& tag, long current) const = 0;

protected:
    // The target's value for bold, italic and underline comes from its style rules.
    explicit CKXXHTMLOfficeWalker(KXOfficeTextTarget target);

    // The run's text with its spaces folded; empty when nothing is left to write.
    wxString FoldRun(const wxString& input);

    KXOfficeTextFormat m_format;
    State m_state;
    double m_scale = 1.0;
    double m_pixelFactorX = 1.0;
    double m_pixelFactorY = 1.0;
    KXOfficeTextStyle m_style;
};

// The tags both targets treat alike.
enum class KXOfficeSharedTag
{
    Font,
    Paragraph,
    LineBreak,
    Bold,
    Italic,
    Underline,
    Hyperlink,
    Image,
    Html,
    Head,
    Body,
    Div,
    Span,
    Subscript,
    Superscript,
};

// The base of the walkers' tag handlers: the STYLE attribute of an element holds for its
// content only.
class CKXXHTMLOfficeTagHandler : public wxHtmlTagHandler
{
public:
    CKXXHTMLOfficeWalker& Walker() const { return *static_cast<CKXXHTMLOfficeWalker*>(GetParser()); }

    virtual bool SetStyleProperty(const wxString& name, const wxString& value)
    {
        return Walker().Style().SetStyleProperty(name, value);
    }

protected:
    static bool HasContent(const wxHtmlTag& tag) { return tag.HasEnding() && tag.GetBeginIter() != tag.GetEndIter1(); }
    // Walks the content, inside the element's STYLE when it has one.
    void WalkStyled(const wxHtmlTag& tag);
    // An element that only scopes its STYLE; an empty one changes nothing.
    bool WalkContent(const wxHtmlTag& tag)
    {
        if (!HasContent(tag))
            return false;
        WalkStyled(tag);
        return true;
    }
    // The content walked with field set to value, the old value put back after.
    template <class Field, class Value> bool WalkWith(const wxHtmlTag& tag, Field& field, Value value, bool styled)
    {
        if (!HasContent(tag))
            return false;
        const Field saved = field;
        field = value;
        if (styled)
            WalkStyled(tag);
        else
            ParseInner(tag);
        field = saved;
        return true;
    }

    static wxString SharedTagName(KXOfficeSharedTag tag);
    bool HandleSharedTag(KXOfficeSharedTag tag, const wxHtmlTag& element);

private:
    bool WalkFont(const wxHtmlTag& tag);
    bool WalkParagraph(const wxHtmlTag& tag);
    bool WalkHyperlink(const wxHtmlTag& tag);
    bool WalkDiv(const wxHtmlTag& tag);
};

// A shared tag handled on Base, a target's handler base.
template <class Base, KXOfficeSharedTag Tag> class CKXXHTMLOfficeSharedTagHandler : public Base
{
public:
    wxString GetSupportedTags() override { return Base::SharedTagName(Tag); }
    bool HandleTag(const wxHtmlTag& tag) override { return this->HandleSharedTag(Tag, tag); }
};

// UL and OL on Base: one list level deeper, with the list-style-type rules; the target writes
// the marks in its HandleTag.
template <class Base> class CKXXHTMLOfficeListTagHandler : public Base
{
public:
    explicit CKXXHTMLOfficeListTagHandler(bool ordered) : m_ordered(ordered) {}
    wxString GetSupportedTags() override { return m_ordered ? "OL" : "UL"; }
    bool SetStyleProperty(const wxString& name, const wxString& value) override
    {
        if (Base::SetStyleProperty(name, value))
            return true;
        return this->Walker().Style().SetListStyleProperty(name, value, m_ordered);
    }

protected:
    bool m_ordered;
};

template <class Base> class CKXXHTMLOfficeItemTagHandler : public Base
{
public:
    wxString GetSupportedTags() override { return "LI"; }
    // An item's own marker ("'a) '") gives the marks around its list's number or its bullet.
    bool SetStyleProperty(const wxString& name, const wxString& value) override
    {
        if (Base::SetStyleProperty(name, value))
            return true;
        return this->Walker().Style().SetItemMarkerProperty(name, value);
    }
};
