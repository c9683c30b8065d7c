/*
 * Keeps a caption track as a list of nodes with relative times: a node stores its gap after the
 * previous node's end and its duration, and absolute times come from summing from the front.
 * Changing one node therefore shifts those behind it. Loaded, cloned and extracted nodes all enter
 * a list through InsertNode, which numbers those without an id from the track's counter.
 * ExtractRange copies a time range into a new track and can cut it out of this one. The options
 * class moves the caption defaults to and from a settings table.
 */
#include "model/tracks/kxclosedcaption.h"

#include <algorithm>

#include "common/kxsingleton.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/base/kxjsonfields.h"
#include "model/styles/kxmovednotestyles.h"
#include "platform/json/jsonvalue.h"

// ---- node

CKXCaptionNode::CKXCaptionNode(const CKXCaptionNode& other)
    : text(other.text),
      gap(other.gap),
      duration(other.duration),
      voice(other.voice),
      speed(other.speed),
      volume(other.volume)
{
}

void CKXCaptionNode::Load(const wxJSONValue& json)
{
    kxReadJSONInt(json, "id", id);
    kxReadJSONInt(json, "duration", duration);
    kxReadJSONInt(json, "starttime", gap);
    // A stretch of time is never negative: one stored so is read as none.
    duration = std::max(0, duration);
    gap = std::max(0, gap);
    // Speed is not clamped like the times above, because a negative one has a meaning of its own.
    kxReadJSONInt(json, "speed", speed);
    kxReadJSONInt(json, "volume", volume);
    kxReadJSONString(json, "text", text);
    kxReadJSONString(json, "voice", voice);
}

void CKXCaptionNode::Save(wxJSONValue& json) const
{
    json["id"] = id;
    json["duration"] = duration;
    json["starttime"] = gap;
    json["text"] = text;
    json["voice"] = voice;
    json["speed"] = speed;
    json["volume"] = volume;
}

// ---- track

std::unique_ptr<CKXClosedCaption> CKXClosedCaption::Clone() const
{
    auto clone = std::make_unique<CKXClosedCaption>();
    // Node copies carry no id, so the new track numbers them from its own counter: ids 4 and 7
    // become 0 and 1.
    for (const auto& node : m_nodes)
        clone->InsertNode(node->Clone(), -1);
    return clone;
}

void CKXClosedCaption::InsertNode(std::unique_ptr<CKXCaptionNode> node, int index)
{
    if (!node)
        return;
    if (node->id < 0)
        node->id = m_nextNodeId++;
    // The cast turns a negative index into a huge one (-1 becomes 4294967295), so a single test
    // sends both negative and too large positions to the end.
    if (static_cast<unsigned>(index) >= m_nodes.size())
        m_nodes.push_back(std::move(node));
    else
        m_nodes.insert(m_nodes.begin() + index, std::move(node));
}

void CKXClosedCaption::AddNode(const wxString& text, int gap, int duration, int index)
{
    auto node = std::make_unique<CKXCaptionNode>();
    node->text = text;
    node->gap = gap;
    node->duration = duration;
    InsertNode(std::move(node), index);
}

CKXCaptionNode* CKXClosedCaption::NodeAt(int i) const
{
    // The same unsigned comparison as in InsertNode rejects both ends of the range. The accessors
    // by position rely on the null.
    return static_cast<unsigned>(i) < m_nodes.size() ? m_nodes[i].get() : nullptr;
}

wxString CKXClosedCaption::GetNodeText(int i) const
{
    const CKXCaptionNode* node = NodeAt(i);
    return node ? node->text : wxString();
}

void CKXClosedCaption::SetNodeText(int i, const wxString& text)
{
    if (CKXCaptionNode* node = NodeAt(i))
        node->text = text;
}

int CKXClosedCaption::GetNodeStartTime(int i) const
{
    const CKXCaptionNode* node = NodeAt(i);
    return node ? node->gap : 0;
}

void CKXClosedCaption::SetNodeStartTime(int i, int gap)
{
    if (CKXCaptionNode* node = NodeAt(i))
        node->gap = gap;
}

int CKXClosedCaption::GetNodeDuration(int i) const
{
    const CKXCaptionNode* node = NodeAt(i);
    return node ? node->duration : 0;
}

void CKXClosedCaption::SetNodeDuration(int i, int ms)
{
    if (CKXCaptionNode* node = NodeAt(i))
        node->duration = ms;
}

int CKXClosedCaption::GetDuration() const
{
    // Added up in 64 bits, so the running sum cannot overflow an int on the way.
    wxInt64 sum = 0;
    for (const auto& node : m_nodes)
        sum += static_cast<wxInt64>(node->gap) + node->duration;
    return static_cast<int>(sum);
}

wxInt64 CKXClosedCaption::GetNodeStart(int i) const
{
    wxInt64 start = 0;
    // Stops at the end of the list: a position past the last node yields the end of the track, a
    // negative one 0.
    for (int j = 0; j < i && j < static_cast<int>(m_nodes.size()); ++j)
        start += static_cast<wxInt64>(m_nodes[j]->gap) + m_nodes[j]->duration;
    const CKXCaptionNode* node = NodeAt(i);
    return node ? start + node->gap : start;
}

const CKXCaptionNode* CKXClosedCaption::GetNodeAt(wxInt64 time) const
{
    wxInt64 end = 0;
    for (const auto& node : m_nodes) {
        const wxInt64 start = end + node->gap;
        end = start + node->duration;
        // Both ends count, so where nodes of 0 to 1000 and 1000 to 2000 touch, time 1000 gives the
        // earlier one. A time inside a gap matches none.
        if (start <= time && time <= end)
            return node.get();
    }
    return nullptr;
}

void CKXClosedCaption::SaveNodes(wxJSONValue& json) const
{
    // Made an array up front, so a track without nodes is stored as an empty array, which
    // LoadNodes accepts.
    json = wxJSONValue(wxJSONTYPE_ARRAY);
    for (const auto& node : m_nodes) {
        wxJSONValue item(wxJSONTYPE_OBJECT);
        node->Save(item);
        json.Append(std::move(item));
    }
}

void CKXClosedCaption::LoadNodes(const wxJSONValue& json)
{
    DeleteNodes();
    if (!json.IsArray())
        return;
    for (int i = 0; i < json.Size(); ++i) {
        auto node = std::make_unique<CKXCaptionNode>();
        node->Load(json.ItemAt(i));
        InsertNode(std::move(node), -1);
    }
}

void CKXClosedCaption::Save(wxJSONValue& json) const
{
    json["nextnodeid"] = m_nextNodeId;
    json["visible"] = m_visible;
    json["locked"] = m_locked;
    SaveNodes(json["capnodes"]);
}

void CKXClosedCaption::Load(const wxJSONValue& json)
{
    // The counter has to be read before the nodes, because LoadNodes draws from it for entries
    // stored without an id.
    kxReadJSONInt(json, "nextnodeid", m_nextNodeId);
    kxReadJSONBool(json, "visible", m_visible);
    kxReadJSONBool(json, "locked", m_locked);
    if (const wxJSONValue* nodes = json.Find("capnodes"))
        LoadNodes(*nodes);
}

// Walks the nodes once, splitting each into the part inside the range and the part that stays.
// Cutting 2000 to 3500 from nodes at 1500-2500 and 3000-4000 copies 500 ms of each; the first
// keeps 1500-2000 and the second's remaining 500 ms then start at 2000.
std::unique_ptr<CKXClosedCaption> CKXClosedCaption::ExtractRange(int from, int to, bool cut)
{
    if (from < 0)
        from = 0;
    // A negative end means up to the end of the last node.
    if (to < 0)
        to = GetDuration();
    if (from >= to)
        return nullptr;
    auto result = std::make_unique<CKXClosedCaption>();
    const wxInt64 len = static_cast<wxInt64>(to) - from;
    // prev is the end of the previous node on the original time line, kept the end of the last
    // remaining node on the shortened one.
    wxInt64 prev = 0, kept = 0;
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        CKXCaptionNode& node = **it;
        // Start and end before any change.
        const wxInt64 g = prev + node.gap, b = g + node.duration;
        prev = b;
        wxInt64 h = 0, gap = node.gap, duration = node.duration;
        if (g < from && b <= from) {
            kept += gap + duration;
            ++it;
            continue;
        }
        // The first node beyond the range needs only a new gap; later ones are relative to it, so
        // the walk can end. Starting at 4000 with kept 2000 and a length of 1500, it gets a gap of
        // 500.
        if (g > to) {
            if (cut)
                node.gap = static_cast<int>(g - kept - len);
            break;
        }
        if (g < from) {
            // Covers a range ending inside the node as well as one reaching past it. For a node
            // 0-5000 and the range 1000-3000, 2000 are copied and max(3000, 1000) = 3000 stay.
            h = std::min(b - from, len);
            duration = std::max(duration - len, from - g);
        } else if (b <= to) {
            h = node.duration;
            duration = 0;
        } else {
            h = to - g;
            duration = b - to;
            // The rest of a node that sticks out behind the range moves up to start exactly at
            // from.
            gap = from - kept;
        }
        if (h > 0) {
            auto copy = node.Clone();
            copy->duration = static_cast<int>(h);
            if (result->m_nodes.empty())
                copy->gap = static_cast<int>(std::max<wxInt64>(g, from));
            result->InsertNode(std::move(copy), -1);
        }
        if (!cut) {
            ++it;
            continue;
        }
        node.gap = static_cast<int>(gap);
        node.duration = static_cast<int>(duration);
        if (duration != 0) {
            kept += gap + duration;
            ++it;
        } else {
            // A node with nothing left goes, and its gap is not added to kept, so the next
            // remaining node's gap is worked out without it.
            it = m_nodes.erase(it);
        }
    }
    if (result->m_nodes.empty())
        return nullptr;
    return result;
}

// ---- options

void CKXClosedCaptionOptions::ResetToBuiltIn()
{
    m_showMode = 3;
    m_style = 21;
}

void CKXClosedCaptionOptions::LoadDefaults()
{
    // Reset first, since ReadFromConfig keeps the current value for a key the table lacks.
    ResetToBuiltIn();
    ReadFromConfig(KXSingleton<KXConfig>::Get()->GetConfigTable());
}

void CKXClosedCaptionOptions::ReadFromConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    m_showMode = table->GetLong(GetConfigPrefix() + "showmode", m_showMode);
    m_style = kxMovedNoteStyleId(table->GetLong(GetConfigPrefix() + "style", m_style));
}

void CKXClosedCaptionOptions::WriteToConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    table->SetLong(GetConfigPrefix() + "showmode", m_showMode);
    table->SetLong(GetConfigPrefix() + "style", m_style);
}
