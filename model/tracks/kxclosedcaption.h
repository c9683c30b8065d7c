// A slide's closed captions: a sequence of caption entries, each a piece of HTML shown at the
// bottom of the slide for a stretch of its time line, with the voice, rate and volume the
// text-to-speech conversion reads it with. Node i starts at the sum of every earlier node's
// gap and duration plus its own gap; the node shown at a time is the first one whose start
// and end (both included) enclose it.
//
// The slide owns its track; a track owns its nodes. Used on the thread that owns the project.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "model/base/kxresourcestyleclient.h"

class CKXConfigsTableMan;
class CKXProject;
class CKXSlide;
class wxJSONValue;

class CKXCaptionNode
{
public:
    CKXCaptionNode() = default;
    // Every field but the id: the copy has none yet.
    CKXCaptionNode(const CKXCaptionNode& other);
    CKXCaptionNode& operator=(const CKXCaptionNode&) = delete;

    std::unique_ptr<CKXCaptionNode> Clone() const { return std::make_unique<CKXCaptionNode>(*this); }

    wxString GetText() const { return text; }
    void SetStartTime(int ms) { gap = ms; }
    int GetId() const { return id; }

    // Members of the wrong type keep the field.
    void Load(const wxJSONValue& json);
    void Save(wxJSONValue& json) const;

    wxString text;
    int gap = 0; // after the end of the previous node (the slide's start for the first)
    int duration = 0;
    wxString voice; // empty: the speech engine's default voice
    int speed = 45; // negative: the engine's default
    int volume = 90;
    int id = -1;
};

class CKXClosedCaption final : public CKXResourceStyleClient
{
public:
    using NodeList = std::vector<std::unique_ptr<CKXCaptionNode>>;

    CKXClosedCaption() = default;
    explicit CKXClosedCaption(CKXProject*) {}
    CKXClosedCaption(const CKXClosedCaption&) = delete;
    CKXClosedCaption& operator=(const CKXClosedCaption&) = delete;

    // Visible, unlocked, on no slide; the nodes copied and numbered from 0.
    std::unique_ptr<CKXClosedCaption> Clone() const;

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // View state: never stored or copied.
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    CKXSlide* GetSlide() const { return m_slide; }
    void SetSlide(CKXSlide* slide) { m_slide = slide; }
    int GetNextNodeId() const { return m_nextNodeId; }

    NodeList& GetNodes() { return m_nodes; }
    const NodeList& GetNodes() const { return m_nodes; }
    // A node without id gets the next one. An index outside the list (negative included)
    // appends. Null is ignored.
    void InsertNode(std::unique_ptr<CKXCaptionNode> node, int index);
    void AddNode(const wxString& text, int gap, int duration, int index);
    // The id counter keeps counting.
    void DeleteNodes() { m_nodes.clear(); }

    // By position: getters answer empty or 0 and setters do nothing for a missing node.
    wxString GetNodeText(int i) const;
    void SetNodeText(int i, const wxString& text);
    int GetNodeStartTime(int i) const;
    void SetNodeStartTime(int i, int gap);
    int GetNodeDuration(int i) const;
    void SetNodeDuration(int i, int ms);

    // The sum of every node's gap and duration.
    int GetDuration() const;
    // The node shown at a time of the slide, or null.
    const CKXCaptionNode* GetNodeAt(wxInt64 time) const;
    // Start of node i on the slide's time line (64-bit sums).
    wxInt64 GetNodeStart(int i) const;

    void Save(wxJSONValue& json) const;
    // Without "capnodes" the nodes stay as they are.
    void Load(const wxJSONValue& json);
    void SaveNodes(wxJSONValue& json) const;
    // A value that is no array leaves the track empty.
    void LoadNodes(const wxJSONValue& json);

    // The parts of the nodes inside [from, to) as a new track (the first copy's gap is its
    // absolute start, not yet relative to from), or null when none lies there; with cut the
    // range is also taken out of this track and what follows moves earlier by its length.
    std::unique_ptr<CKXClosedCaption> ExtractRange(int from, int to, bool cut);

    // Captions refer to no resources and no base styles.
    void GetUsedResources(KXResStyleMap&) override {}
    void RemapResources(KXResStyleMap&) override {}
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

private:
    CKXCaptionNode* NodeAt(int i) const;

    bool m_visible = true;
    bool m_locked = false;
    bool m_selected = false;
    NodeList m_nodes;
    CKXSlide* m_slide = nullptr;
    int m_nextNodeId = 0;
};

// Program-wide defaults of the captions of new projects, under "core.closedcaption.".
class CKXClosedCaptionOptions
{
public:
    CKXClosedCaptionOptions() = default;
    CKXClosedCaptionOptions(const CKXClosedCaptionOptions&) = default;
    CKXClosedCaptionOptions& operator=(const CKXClosedCaptionOptions&) = default;
    virtual ~CKXClosedCaptionOptions() = default;

    // Each key the table holds replaces its field; nothing without a table.
    virtual void ReadFromConfig(CKXConfigsTableMan* table);
    virtual void WriteToConfig(CKXConfigsTableMan* table);
    virtual void ResetToBuiltIn();
    // Built-in values overridden by the settings store's.
    virtual void LoadDefaults();
    virtual wxString GetConfigPrefix() const { return wxS("core.closedcaption."); }

    // Playback modes in which captions appear (the show-mode bits of objects).
    int GetShowMode() const { return m_showMode; }
    void SetShowMode(int mode) { m_showMode = mode; }
    // The base style of captions.
    int GetStyle() const { return m_style; }
    void SetStyle(int id) { m_style = id; }

private:
    int m_showMode = 3;
    int m_style = 21;
};
