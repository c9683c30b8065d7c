#include "model/objects/kxanswerlist.h"

#include <algorithm>

#include "model/objects/kxcontrol.h"

void CKXAnswerList::Remove(CKXControl* control)
{
    std::erase(m_members, control);
}

wxString CKXAnswerList::GetLabel(const CKXControl* control) const
{
    const auto it = std::find(m_members.begin(), m_members.end(), control);
    if (it == m_members.end())
        return wxString();
    const int i = static_cast<int>(it - m_members.begin());
    wxString label;
    if (m_numberingStyle == kxNUMBERING_UPPER || m_numberingStyle == kxNUMBERING_LOWER) {
        if (i <= 25)
            label = wxUniChar((m_numberingStyle == kxNUMBERING_UPPER ? 'A' : 'a') + i);
    } else {
        label = wxString::Format("%d", i + 1);
    }
    if (!label.empty())
        label << m_separator << " ";
    return label;
}

// Whether a sorts strictly before b: the primary axis first, the secondary breaks ties.
bool CKXAnswerList::Before(const CKXControl* a, const CKXControl* b) const
{
    const wxPoint p = a->GetRect().GetTopLeft(), q = b->GetRect().GetTopLeft();
    // Each order as (rows first?, ascending y?, ascending x?).
    struct Order
    {
        bool yFirst, yUp, xUp;
    };
    static constexpr Order orders[] = {
        {true, true, true},   // 0 top to bottom, then left to right
        {false, true, true},  // 1 left to right, then top to bottom
        {true, true, false},  // 2 top to bottom, then right to left
        {false, true, false}, // 3 right to left, then top to bottom
        {true, false, true},  // 4 bottom to top, then left to right
        {false, false, true}, // 5 left to right, then bottom to top
        {true, false, false}, // 6 bottom to top, then right to left
        {false, false, false}, // 7 right to left, then bottom to top
    };
    const Order& o = orders[m_sortOrder >= 1 && m_sortOrder <= 7 ? m_sortOrder : 0];
    const auto less = [](int u, int v, bool up) { return up ? u < v : u > v; };
    if (o.yFirst) {
        if (p.y != q.y)
            return less(p.y, q.y, o.yUp);
        return less(p.x, q.x, o.xUp);
    }
    if (p.x != q.x)
        return less(p.x, q.x, o.xUp);
    return less(p.y, q.y, o.yUp);
}

bool CKXAnswerList::IsOutOfOrder() const
{
    for (std::size_t i = 1; i < m_members.size(); ++i)
        if (Before(m_members[i], m_members[i - 1]))
            return true;
    return false;
}

void CKXAnswerList::Sort()
{
    std::stable_sort(m_members.begin(), m_members.end(),
                     [this](const CKXControl* a, const CKXControl* b) { return Before(a, b); });
}
