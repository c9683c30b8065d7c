// The per-object exporters of the HTML5 export: for each object of a slide, the JSON object
// the player reads, the images it shows, and the media resources the generator also writes.
//
// The generator asks the factory (CKXAjaxCtrlExporter::Create) for one exporter per object and
// calls, in this order, WriteJSON, ExportImages and CollectResources, then deletes it. An
// exporter owns nothing of its object or generator; a leaf owns the object's renderer, a
// composite its children's exporters. Everything runs on the generator's worker thread; the
// only state kept across objects is the generator's list of click-effect images.
//
// Rectangles in the JSON are {"t", "l", "w", "h"} in output pixels after the generator's
// zoom scaling (ScaleRect); keys that do not apply are left out, and booleans are written
// only when true.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>

#include "model/objects/kxcontrolkinds.h"
#include "platform/json/jsonvalue.h"

class CKXAjaxGenerator;
class CKXControl;
class CKXControlRenderer;
class CKXGraphicsBitmap;
class CKXGraphicsContext;
class CKXProject;
class CKXResourceItemInfo;
class CKXSAction;

// What the generator writes besides the objects: 0 an image as stored, 1 an image scaled by
// the zoom, 2 audio, 3 audio that is also a click sound, 4 video.
enum
{
    kxAJAX_RES_IMAGE = 0,
    kxAJAX_RES_IMAGE_SCALED = 1,
    kxAJAX_RES_AUDIO = 2,
    kxAJAX_RES_CLICK_SOUND = 3,
    kxAJAX_RES_VIDEO = 4,
};
using KXAjaxResourceList = std::vector<std::pair<CKXResourceItemInfo*, int>>;

// {"t", "l", "w", "h"} of a rectangle.
wxJSONValue kxAjaxRectJSON(const wxRect& rect);
// Escaped for a quoted HTML attribute, line feeds included, so that it stays one line.
wxString kxAjaxAccText(const wxString& text);
// "id", "kind", "startTime", "duration" (a media length resolved) and "showMode".
void kxAjaxWriteCommonKeys(const CKXControl* control, wxJSONValue& json);
// Each exporter's entry (WriteJSON) appended to an array under key; false when any of them
// answered false, though every one is written.
template <class Exporters>
bool kxWriteEntries(const Exporters& exporters, wxJSONValue& json, const wxString& key)
{
    wxJSONValue entries(wxJSONTYPE_ARRAY);
    bool result = true;
    for (const auto& exporter : exporters) {
        wxJSONValue value(wxJSONTYPE_OBJECT);
        result = exporter->WriteJSON(value) && result;
        entries.Append(std::move(value));
    }
    json[key] = entries;
    return result;
}
// "ineff" and "outeff" of an object with their clipped lengths: not for audio, and inside a
// composite only for an object that starts before it.
void kxAjaxWriteEffects(const CKXControl* control, wxJSONValue& json);
// A context on bitmap that draws the slide's rect into it, scaled by zoom percent; null when
// none can be made.
std::unique_ptr<CKXGraphicsContext> kxAjaxMakeRectContext(CKXGraphicsBitmap& bitmap, const wxRect& rect, int zoom);
// The identifier a result is reported under: the object's own, else its global one.
wxString kxAjaxReportId(const CKXControl* control);
// Where an object's text sits, in slide pixels: the preferred text rectangle's height, the
// content's left and width.
wxRect kxAjaxLeafTextRect(CKXControlRenderer& renderer);
// The same for a single-line box, kept inside the content, measured with a stand-in letter on
// a copy of the object while the box is empty.
wxRect kxAjaxSingleLineTextRect(CKXControl* control, CKXControlRenderer* renderer, CKXProject* project);
// A text box's: its content when it takes several lines, else as a single-line box.
wxRect kxAjaxTextInputRect(CKXControl* control, CKXControlRenderer* renderer, CKXProject* project);

// The keys of an object's own kind that the HTML5 and the Flash players read alike.
// A note's type, and its report id when it is an item of a sequence question.
void kxAjaxWriteNoteKeys(CKXControl* note, wxJSONValue& json);
// An action area's type, and its report id when a top-level click or key stroke; the type.
int kxAjaxWriteInputKeys(const CKXControl* input, wxJSONValue& json);
// A text box's flags the player uses, and its report id when top-level.
void kxAjaxWriteTextInputKeys(const CKXControl* input, wxJSONValue& json);
// "radio" and "checked" of a check box or radio button, each only when true.
void kxAjaxWriteToggleKeys(const CKXControl* toggle, wxJSONValue& json);
// The picture a drop-down box or toggle is drawn with, when its fill is one.
CKXResourceItemInfo* kxAjaxSkinImage(const CKXControl* control);
// A question's rectangle (its parts' union), type and report id.
void kxAjaxWriteQuestionKeys(const CKXControl* question, const wxRect& rect, wxJSONValue& json);
// An answer's action area under "act" and label under "note" (the first child that is each),
// written by their exporters; written(child) follows each. False when any write failed.
template <class Exporters, class Written>
bool kxWriteAnswerParts(const CKXControl* input, const CKXControl* label, const Exporters& children, wxJSONValue& json,
                        Written written)
{
    bool result = true;
    bool haveInput = false;
    bool haveLabel = false;
    for (const auto& child : children) {
        const char* key = nullptr;
        if (!haveInput && child->GetControl() == input) {
            key = "act";
            haveInput = true;
        } else if (!haveLabel && child->GetControl() == label) {
            key = "note";
            haveLabel = true;
        }
        if (!key)
            continue;
        wxJSONValue value(wxJSONTYPE_OBJECT);
        result = child->WriteJSON(value) && result;
        written(*child);
        json[key] = value;
    }
    return result;
}

// The exporter of each kind of object the players show, from a set of exporter classes (Base,
// Note, Image, Button, Audio, Video, Answer, Toggle, Question, TextInput, ComboBox, Input,
// Feedback, each made from the object and the generator); null for the other kinds.
template <class Set, class Generator>
std::unique_ptr<typename Set::Base> kxMakeCtrlExporter(int kind, CKXControl* control, Generator* generator)
{
    if (!control || !generator)
        return nullptr;
    switch (kind) {
    case kxCONTROL_NOTE:
        return std::make_unique<typename Set::Note>(control, generator);
    case kxCONTROL_IMAGE:
        return std::make_unique<typename Set::Image>(control, generator);
    case kxCONTROL_BUTTON:
        return std::make_unique<typename Set::Button>(control, generator);
    case kxCONTROL_AUDIO:
        return std::make_unique<typename Set::Audio>(control, generator);
    case kxCONTROL_VIDEO:
        return std::make_unique<typename Set::Video>(control, generator);
    case kxCONTROL_ANSWER:
        return std::make_unique<typename Set::Answer>(control, generator);
    case kxCONTROL_TOGGLE:
        return std::make_unique<typename Set::Toggle>(control, generator);
    case kxCONTROL_QUESTION:
        return std::make_unique<typename Set::Question>(control, generator);
    case kxCONTROL_TEXTINPUT:
        return std::make_unique<typename Set::TextInput>(control, generator);
    case kxCONTROL_COMBOBOX:
        return std::make_unique<typename Set::ComboBox>(control, generator);
    case kxCONTROL_INPUT:
        return std::make_unique<typename Set::Input>(control, generator);
    case kxCONTROL_FEEDBACK:
        return std::make_unique<typename Set::Feedback>(control, generator);
    default:
        return nullptr;
    }
}

class CKXAjaxCtrlExporter
{
public:
    // The exporter of the object's kind; null for kinds the player has no use for.
    static std::unique_ptr<CKXAjaxCtrlExporter> Create(CKXControl* control, CKXAjaxGenerator* generator);

    virtual ~CKXAjaxCtrlExporter() = default;
    CKXAjaxCtrlExporter(const CKXAjaxCtrlExporter&) = delete;
    CKXAjaxCtrlExporter& operator=(const CKXAjaxCtrlExporter&) = delete;

    virtual bool ExportImages() = 0;
    // The keys every object carries; false when its interaction could not be written.
    virtual bool WriteJSON(wxJSONValue& json);
    // The object's own media resource.
    virtual void CollectResources(KXAjaxResourceList& list);

    CKXControl* GetControl() const { return m_control; }
    const wxRect& GetRect() const { return m_rect; }

protected:
    CKXAjaxCtrlExporter(CKXControl* control, CKXAjaxGenerator* generator)
        : m_control(control), m_generator(generator)
    {
    }

    CKXControl* m_control;
    CKXAjaxGenerator* m_generator;
    wxRect m_rect{0, 0, 0, 0};
};

// An object drawn as one image.
class CKXAjaxLeafCtrlExporter : public CKXAjaxCtrlExporter
{
public:
    CKXAjaxLeafCtrlExporter(CKXControl* control, CKXAjaxGenerator* generator);
    ~CKXAjaxLeafCtrlExporter() override;

    bool ExportImages() override;
    bool WriteJSON(wxJSONValue& json) override;
    // Whether the player draws the object's text itself, so the image leaves it out.
    virtual bool UsesHtmlText();
    // Where the text sits, in slide pixels.
    virtual wxRect GetTextRect();

protected:
    // The leaf rule: the preferred text rectangle's height, the content's left and width.
    wxRect LeafTextRect();
    wxRect SingleLineTextRect();

    std::unique_ptr<CKXControlRenderer> m_renderer;
};

class CKXAjaxNoteCtrlExporter : public CKXAjaxLeafCtrlExporter
{
public:
    using CKXAjaxLeafCtrlExporter::CKXAjaxLeafCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
};

class CKXAjaxInputCtrlExporter : public CKXAjaxLeafCtrlExporter
{
public:
    using CKXAjaxLeafCtrlExporter::CKXAjaxLeafCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
};

class CKXAjaxTxtInputCtrlExporter : public CKXAjaxLeafCtrlExporter
{
public:
    using CKXAjaxLeafCtrlExporter::CKXAjaxLeafCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
    bool UsesHtmlText() override { return true; }
    wxRect GetTextRect() override;
};

// Drop-down boxes and toggles are drawn by the player from their skin image (a resource).
class CKXAjaxSkinnedCtrlExporter : public CKXAjaxLeafCtrlExporter
{
public:
    CKXAjaxSkinnedCtrlExporter(CKXControl* control, CKXAjaxGenerator* generator);
    bool ExportImages() override { return true; }
    void CollectResources(KXAjaxResourceList& list) override;

protected:
    // The image of the object's image fill, or null.
    CKXResourceItemInfo* m_fillImage = nullptr;
};

class CKXAjaxCbBoxCtrlExporter : public CKXAjaxSkinnedCtrlExporter
{
public:
    using CKXAjaxSkinnedCtrlExporter::CKXAjaxSkinnedCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
    bool UsesHtmlText() override { return true; }
    wxRect GetTextRect() override { return SingleLineTextRect(); }
};

class CKXAjaxToggleCtrlExporter : public CKXAjaxSkinnedCtrlExporter
{
public:
    using CKXAjaxSkinnedCtrlExporter::CKXAjaxSkinnedCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
    bool UsesHtmlText() override { return false; }
};

class CKXAjaxAudioCtrlExporter : public CKXAjaxLeafCtrlExporter
{
public:
    using CKXAjaxLeafCtrlExporter::CKXAjaxLeafCtrlExporter;
    bool ExportImages() override { return true; }
    bool WriteJSON(wxJSONValue& json) override;
    bool UsesHtmlText() override { return false; }
};

class CKXAjaxVideoCtrlExporter : public CKXAjaxLeafCtrlExporter
{
public:
    using CKXAjaxLeafCtrlExporter::CKXAjaxLeafCtrlExporter;
    // The first frame and the frame the object ends on, as JPEG.
    bool ExportImages() override;
    bool WriteJSON(wxJSONValue& json) override;
    bool UsesHtmlText() override { return false; }
};

class CKXAjaxFeedbackCtrlExporter : public CKXAjaxLeafCtrlExporter
{
public:
    using CKXAjaxLeafCtrlExporter::CKXAjaxLeafCtrlExporter;
    // One strip of pieces the player stretches into a box of any width with two buttons.
    bool ExportImages() override;
    bool UsesHtmlText() override { return true; }
};

// A composite: its children's exporters nested under "ctrls".
class CKXAjaxCompCtrlExporter : public CKXAjaxCtrlExporter
{
public:
    CKXAjaxCompCtrlExporter(CKXControl* control, CKXAjaxGenerator* generator);

    bool ExportImages() override;
    bool WriteJSON(wxJSONValue& json) override;
    void CollectResources(KXAjaxResourceList& list) override;

protected:
    std::vector<std::unique_ptr<CKXAjaxCtrlExporter>> m_children;
};

class CKXAjaxAnswerCtrlExporter : public CKXAjaxCompCtrlExporter
{
public:
    using CKXAjaxCompCtrlExporter::CKXAjaxCompCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
};

class CKXAjaxQuestionCtrlExporter : public CKXAjaxCompCtrlExporter
{
public:
    using CKXAjaxCompCtrlExporter::CKXAjaxCompCtrlExporter;
    bool WriteJSON(wxJSONValue& json) override;
};

// The interaction of an object ("evt") and the actions of its events. Keeps no state: the
// Flash export calls WriteActions on its own thread.
class CKXAjaxEventExporter
{
public:
    explicit CKXAjaxEventExporter(CKXControl* control) : m_control(control) {}

    bool WriteJSON(wxJSONValue& json) const;
    // Appends the action, or each action of a list, to the array; nothing for null.
    static void WriteActions(const CKXSAction* action, wxJSONValue& array);

private:
    CKXControl* m_control;
};
