// Rich text as XLIFF 1.2 inline markup and back. The way out turns an HTML fragment into
// trans-units and groups whose sources carry the formatting as g/x elements or, in TMX style,
// as bpt/ept/ph holding the HTML tags themselves; the way back rebuilds an XHTML fragment
// from a group the export wrote (reading targets where there are any) and cleans it, since
// whatever a translation tool returns ends up in the editor and in every export.
//
// Both directions use one shared converter each and are not reentrant: GUI thread only.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/html/htmlpars.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

// One HTML tag and how it is marked up; the table ends with a record whose tag is empty.
struct KXHtmlTagInfo
{
    wxString tag; // upper case
    bool isInline = false;
    bool isEmpty = false;
    bool isUnit = false;
    bool isGroup = false;
    wxString ctype; // "ctype" of inline elements, "restype" of units and groups
};

// The first of the 112 records; they are in ascending order of their tags.
const KXHtmlTagInfo* kxGetHtmlTagTable();

// Splits an attribute text (name="value" name='value' name=value) into names and values. A
// quoted value left open at the end is not added, so the lists may differ in length: callers
// take pairs up to the shorter one.
void kxSplitHtmlParams(const wxString& text, wxArrayString& names, wxArrayString& values);

// The trans-units and groups of one HTML fragment, in document order; ids are baseId + ".n".
std::vector<std::unique_ptr<wxXmlNode>> kxConvertHtmlToXliff(const wxString& html, const wxString& baseId,
                                                             bool tmxStyle);

// The attributes of the HTML that the way out copies onto its elements (the "xhtml:" ones),
// by element id, with the element's ctype or restype. No schema declares them, so a file that
// holds them is no valid XLIFF 1.2: the export takes them off, and the way back takes them
// from the text as it was exported.
struct KXXliffElementAttributes
{
    wxString type;
    std::vector<std::pair<wxString, wxString>> attributes; // names with their "xhtml:"
};
using KXXliffAttributes = std::map<wxString, KXXliffElementAttributes>;
// Takes the "xhtml:" attributes off every element under nodes, into taken when given.
void kxTakeXhtmlAttributes(const std::vector<std::unique_ptr<wxXmlNode>>& nodes, KXXliffAttributes* taken = nullptr);

// The cleaned XHTML fragment of the children of a group with datatype "html"; empty for
// null, another datatype, or nothing left.
wxString kxConvertXliffToHtml(const wxXmlNode* element);
// The same for a group an export wrote of exportedHtml with baseId: an element without
// attributes of its own gets those its id had in the exported text, when its type is the same.
wxString kxConvertXliffToHtml(const wxXmlNode* element, const wxString& exportedHtml, const wxString& baseId);

// Whether a target holds a translation: translation tools write an empty or indented empty
// target for a unit nobody has translated yet.
bool kxIsXliffTargetBlank(const wxXmlNode* target);
// Whether some trans-unit under element has a target that is not blank.
bool kxHasXliffTranslation(const wxXmlNode* element);

// Whether test holds for some element under element, in document order; walks without
// recursion, since the depth of a hostile file is not bounded.
template <typename Test>
bool kxAnyXliffElement(const wxXmlNode* element, Test test)
{
    const wxXmlNode* node = element ? element->GetChildren() : nullptr;
    while (node) {
        if (node->GetType() == wxXML_ELEMENT_NODE) {
            if (test(*node))
                return true;
            if (node->GetChildren()) {
                node = node->GetChildren();
                continue;
            }
        }
        while (node && node != element && !node->GetNext())
            node = node->GetParent();
        node = node && node != element ? node->GetNext() : nullptr;
    }
    return false;
}

// Hashing and comparing the short names of the tag records in line: the toolkit's string hash
// and compare are calls of their own for a few characters.
struct KXShortNameHash
{
    size_t operator()(const wxString& name) const noexcept;
};
struct KXShortNameEqual
{
    bool operator()(const wxString& a, const wxString& b) const noexcept;
};

class KXHtml2XliffConverter : public wxHtmlParser
{
public:
    KXHtml2XliffConverter();
    ~KXHtml2XliffConverter() override;

    void InitParser(const wxString& source) override;
    void AddText(const wxString& text) override;
    wxObject* GetProduct() override { return nullptr; }

    wxString GenerateId();
    // The nodes of the last conversion, handed over; loose inline nodes wrapped in trans-units.
    std::vector<std::unique_ptr<wxXmlNode>> GetUnits();

    void SetBaseId(const wxString& baseId) { m_baseId = baseId; }
    void SetTmxStyle(bool tmx) { m_tmxStyle = tmx; }
    bool IsTmxStyle() const { return m_tmxStyle; }

private:
    friend class KXHtml2XliffTagHandler;

    wxXmlNode* LastMade(bool& blankAfter) const;
    // The g the content of wrapper may go on in, made last with the same type and attributes
    // (a blank between them joining as one); null when there is none.
    wxXmlNode* JoinableInline(const wxXmlNode& wrapper);
    // The same in TMX style: the rid of the pair made last with that type and opening code,
    // whose end code is taken off into ept to close the pair after the new content; empty
    // when there is none.
    wxString JoinableCode(const wxString& ctype, const wxString& opening, std::unique_ptr<wxXmlNode>& ept);

    // An empty list for a tag's content, and back when the content is placed: the lists keep
    // their room, so nested tags grow none of their own.
    std::vector<std::unique_ptr<wxXmlNode>> TakeList();
    void GiveBack(std::vector<std::unique_ptr<wxXmlNode>>& list);

    std::vector<std::unique_ptr<wxXmlNode>> m_nodes;
    std::vector<std::vector<std::unique_ptr<wxXmlNode>>> m_spareLists;
    wxString m_baseId;
    int m_idCounter = 0;
    bool m_tmxStyle = true;
    int m_depth = 0;        // tags being converted around the current one
    int m_preformatted = 0; // of them, those whose white space stands as written
};

class KXHtml2XliffTagHandler : public wxHtmlTagHandler
{
public:
    KXHtml2XliffTagHandler();
    ~KXHtml2XliffTagHandler() override;

    wxString GetSupportedTags() override;
    bool HandleTag(const wxHtmlTag& tag) override;
    void AddXhtmlAttributes(wxXmlNode* element, const wxHtmlTag& tag);

private:
    KXHtml2XliffConverter* Converter() const;

    std::map<wxString, size_t> m_tags;
    // The same records found by name for each tag met.
    std::unordered_map<wxString, size_t, KXShortNameHash, KXShortNameEqual> m_byName;
};

class KXXliff2HtmlConverter : public wxXmlDocument
{
public:
    KXXliff2HtmlConverter();

    void BuildDocument(const wxXmlNode* element);
    void ConvertNode(const wxXmlNode* node, wxXmlNode* parent);
    const KXHtmlTagInfo* FindTagByType(const wxXmlNode* element) const;
    // The element a tag text such as `<span style="x">` names, or null.
    wxXmlNode* ParseTagText(const wxString& text) const;
    void CopyAttributes(wxXmlNode* html, const wxXmlNode* xliff) const;
    void ClearIds(wxXmlNode* element) const;
    void PruneEmptyElements(wxXmlNode* element);
    wxString GetBodyHtml() const;
    // The attributes CopyAttributes falls back on for the next documents; null for none.
    void SetExportedAttributes(const KXXliffAttributes* attributes) { m_exported = attributes; }

private:
    void ConvertNode(const wxXmlNode* node, wxXmlNode* parent, int depth);
    // Drops what must not come back (scripts and plugins with their content, forms and
    // unknown elements leaving their content).
    void RemoveUnsafeElements(wxXmlNode* element);

    // The record of an element name, in any case; null for a name outside the table.
    const KXHtmlTagInfo* TagOfName(const wxString& name) const;

    std::unordered_map<wxString, size_t, KXShortNameHash, KXShortNameEqual> m_byCtype;
    std::map<wxString, size_t> m_byTag;
    std::unordered_map<wxString, size_t, KXShortNameHash, KXShortNameEqual> m_byLowerTag;
    std::vector<wxXmlNode*> m_open;
    const KXXliffAttributes* m_exported = nullptr;
};
