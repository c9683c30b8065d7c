// The per-object exporters of the Flash export: for each top-level object of a slide, its
// entry in the slide data the player reads, its movie clip inside the slide's clip, and the
// audio or video resource it plays.
//
// The slide export makes one exporter per object with kxCreateFlashCtrlExporter and calls, in
// this order, WriteJSON, AddToClip and CollectMedia, then deletes it (a composite computes its
// rectangle while it writes its JSON). Definitions go to the movie as they are made; the
// exporter keeps nothing of them. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class CKXControl;
class CKXControlRenderer;
class CKXResourceItemInfo;
class CSWFGenerator;
class KXSWFSpriteBuilder;
class wxJSONValue;

// Media a slide plays: (resource, 2) for audio, (resource, 16) for video.
enum
{
    kxFLASH_MEDIA_AUDIO = 2,
    kxFLASH_MEDIA_VIDEO = 16,
};
using KXFlashMediaList = std::vector<std::pair<CKXResourceItemInfo*, int>>;

// "ctrl_" + the object's identifier: the name its clip has inside the slide clip.
wxString kxMakeFlashCtrlItemName(const CKXControl* control);
// The "evt" object of an interactive object.
bool kxWriteFlashEventJSON(CKXControl* control, wxJSONValue& json);

class CKXFlashCtrlExporter
{
public:
    virtual ~CKXFlashCtrlExporter() = default;
    CKXFlashCtrlExporter(const CKXFlashCtrlExporter&) = delete;
    CKXFlashCtrlExporter& operator=(const CKXFlashCtrlExporter&) = delete;

    // The keys every object carries.
    virtual bool WriteJSON(wxJSONValue& json);
    virtual void CollectMedia(KXFlashMediaList& list);
    // Builds the object's clip into the slide (or composite) clip, named and positioned;
    // true also when the object has nothing to show.
    bool AddToClip(KXSWFSpriteBuilder& parent);

    CKXControl* GetControl() const { return m_control; }
    const wxRect& GetRect() const { return m_rect; }

protected:
    CKXFlashCtrlExporter(CKXControl* control, CSWFGenerator* generator) : m_control(control), m_generator(generator) {}

    // The clip's id in clip, 0 for none; false when it could not be made.
    virtual bool CreateClip(std::uint16_t& clip) = 0;
    // Where the clip's item goes in its parent, in pixels.
    virtual wxPoint GetItemPosition() const { return wxPoint(0, 0); }

    CKXControl* m_control;
    CSWFGenerator* m_generator;
    wxRect m_rect{0, 0, 0, 0};
};

// The exporter of the object's kind; null for kinds the player does not show.
std::unique_ptr<CKXFlashCtrlExporter> kxCreateFlashCtrlExporter(CKXControl* control, CSWFGenerator* generator);

// An object shown as one picture.
class CKXFlashLeafCtrlExporter : public CKXFlashCtrlExporter
{
public:
    CKXFlashLeafCtrlExporter(CKXControl* control, CSWFGenerator* generator);
    ~CKXFlashLeafCtrlExporter() override;

    bool WriteJSON(wxJSONValue& json) override;
    // Whether the player draws the object's text itself, so the picture leaves it out.
    virtual bool HasTextLayer() { return false; }
    // Where the text sits, in slide pixels.
    virtual wxRect GetTextRect();

protected:
    bool CreateClip(std::uint16_t& clip) override;
    wxPoint GetItemPosition() const override { return m_rect.GetPosition(); }
    // Draws the object into a shape of rect's size; 0 when that fails.
    std::uint16_t RenderImage();

    std::unique_ptr<CKXControlRenderer> m_renderer;
};

class CKXFlashNoteCtrlExporter : public CKXFlashLeafCtrlExporter
{
public:
    using CKXFlashLeafCtrlExporter::CKXFlashLeafCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
};

// Click areas and buttons: the picture, then an invisible hit area in frame 2.
class CKXFlashButtonExporter : public CKXFlashLeafCtrlExporter
{
public:
    using CKXFlashLeafCtrlExporter::CKXFlashLeafCtrlExporter;

protected:
    bool CreateClip(std::uint16_t& clip) override;
};

class CKXFlashInputCtrlExporter : public CKXFlashButtonExporter
{
public:
    using CKXFlashButtonExporter::CKXFlashButtonExporter;
    bool WriteJSON(wxJSONValue& json) override;
};

class CKXFlashTxtInputCtrlExporter : public CKXFlashLeafCtrlExporter
{
public:
    using CKXFlashLeafCtrlExporter::CKXFlashLeafCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
    bool HasTextLayer() override { return true; }
    wxRect GetTextRect() override;
};

// Drop-down boxes and toggles may be skinned with an image resource.
class CKXFlashSkinnedCtrlExporter : public CKXFlashLeafCtrlExporter
{
public:
    CKXFlashSkinnedCtrlExporter(CKXControl* control, CSWFGenerator* generator);

protected:
    CKXResourceItemInfo* m_fillImage = nullptr;
};

class CKXFlashCbBoxCtrlExporter : public CKXFlashSkinnedCtrlExporter
{
public:
    using CKXFlashSkinnedCtrlExporter::CKXFlashSkinnedCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
    bool HasTextLayer() override { return true; }
    wxRect GetTextRect() override;
};

// One frame per state picture.
class CKXFlashToggleCtrlExporter : public CKXFlashSkinnedCtrlExporter
{
public:
    using CKXFlashSkinnedCtrlExporter::CKXFlashSkinnedCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;

protected:
    bool CreateClip(std::uint16_t& clip) override;
    bool CreateDrawnClip(std::uint16_t& clip);
};

class CKXFlashAudioCtrlExporter : public CKXFlashLeafCtrlExporter
{
public:
    using CKXFlashLeafCtrlExporter::CKXFlashLeafCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;

protected:
    bool CreateClip(std::uint16_t& clip) override;
};

// The player streams the video file into the clip's "video" item.
class CKXFlashVideoCtrlExporter : public CKXFlashAudioCtrlExporter
{
public:
    using CKXFlashAudioCtrlExporter::CKXFlashAudioCtrlExporter;

protected:
    bool CreateClip(std::uint16_t& clip) override;
};

// The player draws the message from its text and fill.
class CKXFlashFeedbackCtrlExporter : public CKXFlashLeafCtrlExporter
{
public:
    using CKXFlashLeafCtrlExporter::CKXFlashLeafCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
    bool HasTextLayer() override { return true; }

protected:
    bool CreateClip(std::uint16_t& clip) override;
};

class CKXFlashCompCtrlExporter : public CKXFlashCtrlExporter
{
public:
    CKXFlashCompCtrlExporter(CKXControl* control, CSWFGenerator* generator);
    ~CKXFlashCompCtrlExporter() override;

    bool WriteJSON(wxJSONValue& json) override;
    void CollectMedia(KXFlashMediaList& list) override;

protected:
    bool CreateClip(std::uint16_t& clip) override;
    void Widen(const CKXFlashCtrlExporter& child);

    std::vector<std::unique_ptr<CKXFlashCtrlExporter>> m_children;
};

class CKXFlashAnswerCtrlExporter : public CKXFlashCompCtrlExporter
{
public:
    using CKXFlashCompCtrlExporter::CKXFlashCompCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
};

class CKXFlashQuestionCtrlExporter : public CKXFlashCompCtrlExporter
{
public:
    using CKXFlashCompCtrlExporter::CKXFlashCompCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
};
