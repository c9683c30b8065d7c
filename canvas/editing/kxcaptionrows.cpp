/*
 * Caption times exist in two forms here: rows hold absolute start and end times as text, while the
 * node array holds each caption's gap after the previous end and its length. FromJSON sums gaps
 * and lengths into absolute times, and ToJSON checks the order and takes the differences again.
 * Add, Remove and Move edit the row list and return the index to select, so a caller that shows
 * the rows has to refresh its view afterwards. Cells may hold text that is no number, and each
 * method handles that case itself.
 */
#include "canvas/editing/kxcaptionrows.h"

#include <algorithm>

#include <wx/intl.h>

namespace {

wxString TimeText(wxInt64 ms)
{
    return wxString::Format("%lld", static_cast<long long>(ms));
}

// Removes the ids from a copy, so the argument keeps them. A value that is no array comes back
// unchanged.
wxJSONValue WithoutIds(const wxJSONValue& nodes)
{
    wxJSONValue copy = nodes;
    if (copy.IsArray())
        for (int i = 0; i < copy.Size(); ++i)
            copy[i].Remove("id");
    return copy;
}

} // namespace

// Writes value only on success, so a caller's preset survives unusable text; Add relies on this to
// start at 0. Negative numbers parse here and are turned down by the order checks in Validate and
// ToJSON.
bool KXCaptionRows::ParseTime(const wxString& text, wxInt64& value)
{
    long long parsed = 0;
    if (text.empty() || !text.ToLongLong(&parsed, 10))
        return false;
    value = parsed;
    return true;
}

long KXCaptionRows::ParseLevel(const wxString& text, long fallback)
{
    long value = 0;
    return text.ToLong(&value, 10) ? value : fallback;
}

// Equal times pass: rows 0 to 1000 and 1000 to 1000 are in order, because only a smaller start or
// end fails.
bool KXCaptionRows::Validate(wxString& message) const
{
    if (m_rows.empty()) {
        message = _("You must have at least one caption.");
        return false;
    }
    wxInt64 previousEnd = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const wxString prefix = wxString::Format(_("Invalid data at row %d. "), int(i + 1));
        wxInt64 start = 0;
        wxInt64 end = 0;
        // The order of the tests matters: each time is parsed before it is compared, and the end
        // is not looked at until the start has passed.
        const wxString failure = !ParseTime(m_rows[i].start, start) ? _("\"Start time\" should be a time stamp in millisecond.")
                                 : start < previousEnd ? _("\"Start time\" should be greater than \"End time\" of previous caption.")
                                 : !ParseTime(m_rows[i].end, end) ? _("\"End time\" should be a time stamp in millisecond.")
                                 : end < start ? _("\"End time\" should be greater than \"Start time\".")
                                               : wxString();
        if (!failure.empty()) {
            message = prefix + failure;
            return false;
        }
        previousEnd = end;
    }
    return true;
}

// Rows 500 to 1500 and 2000 to 2600 become starttime 500, duration 1000 and starttime 500,
// duration 600. The array is built aside and moved into nodes last, so a failure leaves nodes as
// it was.
bool KXCaptionRows::ToJSON(wxJSONValue& nodes) const
{
    if (m_rows.empty())
        return false;
    wxJSONValue array(wxJSONTYPE_ARRAY);
    wxInt64 previousEnd = 0;
    for (const KXCaptionRow& row : m_rows) {
        wxInt64 start = 0;
        wxInt64 end = 0;
        if (!ParseTime(row.start, start) || start < previousEnd || !ParseTime(row.end, end) || end < start)
            return false;
        wxJSONValue node(wxJSONTYPE_OBJECT);
        node["starttime"] = static_cast<long long>(start - previousEnd);
        node["duration"] = static_cast<long long>(end - start);
        node["text"] = row.text;
        node["voice"] = row.voice;
        // A speed or volume that is no number is left out of the node; FromJSON then fills in the
        // default.
        long level = 0;
        if (row.speed.ToLong(&level, 10))
            node["speed"] = level;
        if (row.volume.ToLong(&level, 10))
            node["volume"] = level;
        array.Append(std::move(node));
        previousEnd = end;
    }
    nodes = std::move(array);
    return true;
}

void KXCaptionRows::FromJSON(const wxJSONValue& nodes)
{
    m_rows.clear();
    if (!nodes.IsArray())
        return;
    wxInt64 runningEnd = 0;
    for (int i = 0; i < nodes.Size(); ++i) {
        const wxJSONValue& node = nodes[i];
        KXCaptionRow row;
        const wxInt64 start = runningEnd + node["starttime"].AsInt64();
        runningEnd = start + node["duration"].AsInt64();
        row.start = TimeText(start);
        row.end = TimeText(runningEnd);
        row.text = node["text"].AsString();
        row.voice = node.HasMember("voice") ? node["voice"].AsString() : wxString();
        row.speed = wxString::Format("%ld", node.HasMember("speed") ? node["speed"].AsLong() : kDefaultSpeed);
        row.volume = wxString::Format("%ld", node.HasMember("volume") ? node["volume"].AsLong() : kDefaultVolume);
        m_rows.push_back(std::move(row));
    }
}

// With row 0 ending at 1000 selected, the new caption runs from 1000 to 2000 and a row at 1500 to
// 2500 moves to 2500 to 3500. An index past the last row appends, as a negative one does.
size_t KXCaptionRows::Add(int selected, const wxString& voice, long speed, long volume)
{
    KXCaptionRow row;
    row.voice = voice;
    row.speed = wxString::Format("%ld", speed);
    row.volume = wxString::Format("%ld", volume);
    wxInt64 start = 0;
    size_t at = m_rows.size();
    if (selected >= 0 && size_t(selected) < m_rows.size()) {
        at = size_t(selected) + 1;
        ParseTime(m_rows[size_t(selected)].end, start);
        // Later captions make room for the new one.
        for (size_t i = at; i < m_rows.size(); ++i) {
            wxInt64 time = 0;
            if (ParseTime(m_rows[i].start, time))
                m_rows[i].start = TimeText(time + kNewCaptionLength);
            if (ParseTime(m_rows[i].end, time))
                m_rows[i].end = TimeText(time + kNewCaptionLength);
        }
    } else if (!m_rows.empty()) {
        ParseTime(m_rows.back().end, start);
    }
    row.start = TimeText(start);
    row.end = TimeText(start + kNewCaptionLength);
    m_rows.insert(m_rows.begin() + std::ptrdiff_t(at), std::move(row));
    return at;
}

// Removing rows 1 and 3 of five returns 1; removing row 4 of five returns 3, the new last row.
int KXCaptionRows::Remove(std::vector<int> selected)
{
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [this](int i) { return i < 0 || size_t(i) >= m_rows.size(); }),
                   selected.end());
    if (selected.empty())
        return m_rows.empty() ? -1 : 0;
    const int first = selected.front();
    // Erasing from the highest index down keeps the lower indices pointing at the same rows.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        m_rows.erase(m_rows.begin() + *it);
    if (m_rows.empty())
        return -1;
    return std::min(first, int(m_rows.size()) - 1);
}

// Swaps everything but the times, then lets ExchangeRowTimes give each caption its own length back
// in the new place.
int KXCaptionRows::Move(int a, bool down)
{
    if (a < 0 || size_t(a) >= m_rows.size())
        return a;
    const int other = down ? a + 1 : a - 1;
    if (other < 0 || size_t(other) >= m_rows.size())
        return a;
    const size_t upper = size_t(std::min(a, other));
    KXCaptionRow& u = m_rows[upper];
    KXCaptionRow& l = m_rows[upper + 1];
    std::swap(u.text, l.text);
    std::swap(u.voice, l.voice);
    std::swap(u.speed, l.speed);
    std::swap(u.volume, l.volume);
    ExchangeRowTimes(upper);
    return other;
}

// Rows 0 to 1000 and 1500 to 3500 become 0 to 2000 and 2500 to 3500: the outer bounds and the gap
// of 500 stay. If a time is no number or the four are out of order, the times stay as they are.
void KXCaptionRows::ExchangeRowTimes(size_t u)
{
    if (u + 1 >= m_rows.size())
        return;
    wxInt64 s0 = 0, e0 = 0, s1 = 0, e1 = 0;
    if (!ParseTime(m_rows[u].start, s0) || !ParseTime(m_rows[u].end, e0) || !ParseTime(m_rows[u + 1].start, s1) ||
        !ParseTime(m_rows[u + 1].end, e1))
        return;
    if (e0 < s0 || s1 < e0 || e1 < s1)
        return;
    m_rows[u].end = TimeText(s0 + (e1 - s1));
    m_rows[u + 1].start = TimeText(e1 - (e0 - s0));
    m_rows[u + 1].end = TimeText(e1);
}

bool kxSameCaptionNodes(const wxJSONValue& a, const wxJSONValue& b)
{
    return WithoutIds(a).IsSameAs(WithoutIds(b));
}
