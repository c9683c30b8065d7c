// A question's answers in the order they lie on the slide, and the label ("A) ", "1) ")
// each answer's text is drawn after. The question owns the list; the members are its
// answer objects, not owned.
#pragma once

#include <vector>

#include <wx/string.h>

class CKXControl;

enum
{
    kxNUMBERING_UPPER = 1,
    kxNUMBERING_LOWER = 2,
    kxNUMBERING_DECIMAL = 3, // any other value numbers too
};

class CKXAnswerList
{
public:
    void Add(CKXControl* control) { m_members.push_back(control); }
    // Every entry of the object.
    void Remove(CKXControl* control);
    // Empty for an object not in the list, and past the 26th letter.
    wxString GetLabel(const CKXControl* control) const;
    // Whether two neighbours stand against the sort order.
    bool IsOutOfOrder() const;
    // Stable: members on the same corner keep their order.
    void Sort();

    void SetNumberingStyle(int style) { m_numberingStyle = style; }
    // 0 top to bottom then left to right; 1 to 7 the other seven reading orders.
    void SetSortOrder(int order) { m_sortOrder = order; }
    void SetSeparator(const wxString& separator) { m_separator = separator; }
    const std::vector<CKXControl*>& GetMembers() const { return m_members; }

private:
    bool Before(const CKXControl* a, const CKXControl* b) const;

    int m_numberingStyle = kxNUMBERING_UPPER;
    int m_sortOrder = 0;
    std::vector<CKXControl*> m_members;
    wxString m_separator = ")";
};
