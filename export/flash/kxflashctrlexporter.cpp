// The per-object exporters of the Flash export: the factory, the keys every object carries,
// the interaction object, and the kinds' own keys and clips.
#include "export/flash/kxflashctrlexporter.h"

#include <algorithm>
#include <cmath>

#include "core/kxkeynames.h"
#include "core/kxsafehtml.h"
#include "export/flash/swfgenerator.h"
#include "export/html5/kxajaxctrlexporter.h"
#include "graphics/context/contextbase.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxinteractiverenderers.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxtextstyle.h"
#include "platform/json/jsonvalue.h"
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfcontent.h"
#include "platform/swf/kxswfshape.h"

namespace {

// Renderer bits an exported picture never shows: the editing outline, the audio icon and the
// video frame.
constexpr std::uint32_t kEditingOnlyFlags = 0x10000 | 0x200 | 0x400000;

// The player's mouse code for a left click; the stored value keeps its modifiers on top.
constexpr unsigned long kLeftClick = 1;
// Compared with the low 24 bits only, so a right click with modifiers matches too.
constexpr unsigned long kRightClick = 3;

// A rectangle with its corner at the clip's origin, in twips, 20 to the pixel: 100 pixels become
// 2000. The colour is written as RGBA, so the final 00 makes it fully transparent, yet the player
// still hits it with the mouse. Callers treat an id of 0 as failure.
std::uint16_t InvisibleRect(CSWFGenerator& generator, const wxSize& size)
{
    return generator.DefineTag(kxSWFTagDefineShape3, [&size](std::uint16_t id) {
        return kxSWFRectShape(id, size.x * 20, size.y * 20, 0xFFFFFF00);
    });
}

// A listener's value as the Flash player compares it.
wxString PlayerEventValue(int type, const wxString& value)
{
    unsigned long v = 0;
    // The low 24 bits hold the button and the top 8 the modifiers. 0x01000003 (16777219) becomes
    // 0x01000001 (16777217): the button changes, the modifier stays. Text that is not a number,
    // and other buttons, pass through unchanged.
    if (type == kxEVENT_MOUSE_CLICK) {
        // The player has no right button: a right click arrives as a left one.
        if (value.ToCULong(&v, 10) && (v & 0xFFFFFF) == kRightClick)
            return wxString::Format("%lu", (v & 0xFF000000UL) | kLeftClick);
        return value;
    }
    if (type == kxEVENT_KEY_STROKE) {
        // Unlike a mouse value, a key value that does not parse is replaced, so the player gets a
        // number in either case.
        if (!value.ToCULong(&v, 10))
            return "0";
        // Only the key part is translated; the top 8 bits are put back unchanged when the value is
        // rebuilt below.
        int key = kxKeyCodeToVirtualKey(int(v & 0xFFFFFF));
        // The player reads the main keyboard's codes for ";", "=" and "-", also from the keypad.
        if (key == 59)
            key = 186;
        else if (key == 107)
            key = 187;
        else if (key == 109)
            key = 189;
        return wxString::Format("%lu", static_cast<unsigned long>(kxMakeKeyValue(int((v >> 24) & 0xFF), key)));
    }
    return value;
}

} // namespace

wxString kxMakeFlashCtrlItemName(const CKXControl* control)
{
    return wxString::Format("ctrl_%d", control->GetId());
}

// Fills json with the object's scoring and timing settings and its listeners, grouped by event
// type. An object without an event manager leaves json untouched and still counts as success.
bool kxWriteFlashEventJSON(CKXControl* control, wxJSONValue& json)
{
    const CKXEventManager* manager = control->GetEventManager();
    if (!manager)
        return true;
    const int mode = manager->GetMode();
    const int flags = manager->GetFlags();
    // mod packs the mode and the flags into one number for the player. Mode 1 with flags 5 gives 4
    // + 1 + 8 = 13.
    int mod = mode == 4 ? 16 : mode == 1 ? 4 : 0;
    if (flags & 1)
        mod += 1;
    if (flags & 2)
        mod += 2;
    if (flags & 4)
        mod += 8;
    int submit = manager->GetSubmit();
    // An object inside a composite gets none of the attempt, wait and time limit keys, and its own
    // submit setting is replaced. In mode 0 without flags its mod is 12 + 32 = 44.
    if (control->GetParent()) {
        mod += 12;
        if (mode == 0 || mode == 1)
            mod += 32;
        submit = kxSUBMIT_BY_ACTION;
    } else {
        json["atp"] = manager->GetAttempts();
        // In this branch bit 16 means mode 4 and nothing else, since the other parts add up to 4 +
        // 1 + 2 + 8 = 15 at most. Mode 4 therefore writes neither key. A negative pause or timeout
        // means the key is left out, while 0 is written.
        if (!(mod & 16)) {
            if (control->GetPauseTime() >= 0)
                json["startWait"] = control->GetPauseTime();
            // The limit is multiplied by 1000, so 30 is written as 30000; the pause above goes out
            // as stored.
            if (manager->GetTimeout() >= 0)
                json["timeLimit"] = manager->GetTimeout() * 1000;
        }
    }
    json["mod"] = mod;
    json["submit"] = submit;
    json["pt"] = manager->GetPoints();
    for (int i = 0; i < manager->GetListenerCount(); ++i) {
        const CKXEventListener* listener = manager->GetListener(i);
        int type = listener->GetType();
        wxJSONValue entry(wxJSONTYPE_OBJECT);
        // Uses the listener's real type, so this has to stay ahead of the folding of types below.
        entry["val"] = PlayerEventValue(type, listener->GetValue());
        entry["pt"] = listener->GetPoints();
        wxJSONValue acts(wxJSONTYPE_ARRAY);
        for (int a = 0; a < listener->GetActionCount(); ++a)
            CKXAjaxEventExporter::WriteActions(listener->GetAction(a), acts);
        entry["acts"] = acts;
        // The types from kxEVENT_TEXT to kxEVENT_CHOICE share one key, so their listeners end up
        // in the same array.
        if (type >= kxEVENT_TEXT && type <= kxEVENT_CHOICE)
            type = kxEVENT_TEXT;
        const wxString key = wxString::Format("e_%d", type);
        // The first listener of a type creates the array and later ones append, so listeners of
        // one key keep the order they have in the manager.
        if (!json.HasMember(key))
            json[key] = wxJSONValue(wxJSONTYPE_ARRAY);
        json[key].Append(std::move(entry));
    }
    return true;
}

namespace {

// The table of types kxMakeCtrlExporter chooses from. Image is the plain leaf exporter, as a
// picture adds no keys or frames of its own. A new exporter class has to be entered here to take
// part in the choice.
struct FlashExporters
{
    using Base = CKXFlashCtrlExporter;
    using Note = CKXFlashNoteCtrlExporter;
    using Image = CKXFlashLeafCtrlExporter;
    using Button = CKXFlashButtonExporter;
    using Audio = CKXFlashAudioCtrlExporter;
    using Video = CKXFlashVideoCtrlExporter;
    using Answer = CKXFlashAnswerCtrlExporter;
    using Toggle = CKXFlashToggleCtrlExporter;
    using Question = CKXFlashQuestionCtrlExporter;
    using TextInput = CKXFlashTxtInputCtrlExporter;
    using ComboBox = CKXFlashCbBoxCtrlExporter;
    using Input = CKXFlashInputCtrlExporter;
    using Feedback = CKXFlashFeedbackCtrlExporter;
};

} // namespace

std::unique_ptr<CKXFlashCtrlExporter> kxCreateFlashCtrlExporter(CKXControl* control, CSWFGenerator* generator)
{
    // A null control is passed on as kind -1, which avoids calling GetKind through a null pointer.
    return kxMakeCtrlExporter<FlashExporters>(control ? control->GetKind() : -1, control, generator);
}

// ---- every object

bool CKXFlashCtrlExporter::WriteJSON(wxJSONValue& json)
{
    CKXControl* c = m_control;
    kxAjaxWriteCommonKeys(c, json);
    bool result = true;
    // The "evt" key appears only for objects with an event manager; its absence marks an object
    // without interaction.
    if (c->GetEventManager()) {
        wxJSONValue evt(wxJSONTYPE_OBJECT);
        result = kxWriteFlashEventJSON(c, evt);
        json["evt"] = evt;
    }
    if (CKXResourceItemInfo* resource = c->GetResource())
        json[c->GetKind() == kxCONTROL_VIDEO ? "video" : "audio"] = resource->GetId();
    kxAjaxWriteEffects(c, json);
    return result;
}

void CKXFlashCtrlExporter::CollectMedia(KXFlashMediaList& list)
{
    // Tests the kind just as WriteJSON does, so the media type listed here agrees with the key
    // written there. Change both together.
    if (CKXResourceItemInfo* resource = m_control->GetResource())
        list.emplace_back(resource, m_control->GetKind() == kxCONTROL_VIDEO ? kxFLASH_MEDIA_VIDEO : kxFLASH_MEDIA_AUDIO);
}

bool CKXFlashCtrlExporter::AddToClip(KXSWFSpriteBuilder& parent)
{
    std::uint16_t clip = 0;
    // The id and the result are separate answers. An object with nothing to show gives true with
    // id 0, and a button or composite may give false with a usable id, which is still placed so
    // that the rest of it appears.
    const bool result = CreateClip(clip);
    if (clip) {
        const wxPoint at = GetItemPosition();
        // Positions go from pixels to twips: an item at (15, 10) is placed at (300, 200). The name
        // is how the player finds the clip belonging to a data entry.
        parent.Place(clip, kxMakeFlashCtrlItemName(m_control).utf8_string(), at.x * 20, at.y * 20);
    }
    return result;
}

// ---- pictures

CKXFlashLeafCtrlExporter::CKXFlashLeafCtrlExporter(CKXControl* control, CSWFGenerator* generator)
    : CKXFlashCtrlExporter(control, generator),
      m_renderer(KXControlFactory::Get()->CreateRenderer(control, generator->GetProject()))
{
    // Bounds are scaled once, here, so m_rect is in exported pixels from then on. Without a
    // renderer it stays empty, and the clip methods that test for an empty rectangle then make
    // nothing and report success.
    if (m_renderer) {
        m_rect = m_renderer->GetBounds();
        generator->ScaleRect(m_rect);
    }
}

CKXFlashLeafCtrlExporter::~CKXFlashLeafCtrlExporter() = default;

wxRect CKXFlashLeafCtrlExporter::GetTextRect()
{
    return m_renderer ? kxAjaxLeafTextRect(*m_renderer) : wxRect();
}

bool CKXFlashLeafCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXFlashCtrlExporter::WriteJSON(json);
    json["rect"] = kxAjaxRectJSON(m_rect);
    // Goes with RenderImage, which drops the text from the picture under the same condition;
    // otherwise the text would show twice or not at all.
    if (HasTextLayer()) {
        json["fshtml"] = kxSanitizeEditorHtml(m_control->GetHtmlText());
        wxJSONValue format(wxJSONTYPE_OBJECT);
        kxSaveSimpleTextStyle(format, m_control->GetStyle().GetText());
        json["fsformat"] = format;
        wxRect text = GetTextRect();
        // GetTextRect gives unscaled coordinates while m_rect is already scaled, so scaling must
        // come before the offset. A scaled text corner at (30, 25) in an object at (20, 20) is
        // written as (10, 5), relative to the object.
        m_generator->ScaleRect(text);
        text.Offset(-m_rect.x, -m_rect.y);
        json["tr"] = kxAjaxRectJSON(text);
    }
    return result;
}

std::uint16_t CKXFlashLeafCtrlExporter::RenderImage()
{
    if (!m_renderer || m_rect.IsEmpty())
        return 0;
    CKXGraphicsBitmap bitmap(m_rect.width, m_rect.height);
    {
        // The context lives in an inner scope so that drawing has ended before the bitmap is read
        // for the shape.
        std::unique_ptr<CKXGraphicsContext> context =
            kxAjaxMakeRectContext(bitmap, m_rect, m_generator->GetOptions().ZoomRatio);
        if (!context)
            return 0;
        // The reduced flags stay set on the renderer after the call; it belongs to this exporter
        // alone.
        std::uint32_t flags = m_renderer->GetFlags() & ~kEditingOnlyFlags;
        if (HasTextLayer())
            flags &= ~std::uint32_t(kxRENDER_TEXT);
        m_renderer->SetFlags(flags);
        m_renderer->Draw(*context);
    }
    return m_generator->DefineBitmapShape(bitmap);
}

bool CKXFlashLeafCtrlExporter::CreateClip(std::uint16_t& clip)
{
    // Nothing to show is a success: clip keeps its 0, and AddToClip places nothing.
    if (m_rect.IsEmpty())
        return true;
    const std::uint16_t image = RenderImage();
    if (!image)
        return false;
    KXSWFSpriteBuilder builder;
    builder.Place(image);
    builder.NextFrame();
    clip = m_generator->DefineClip(builder);
    return clip != 0;
}

bool CKXFlashNoteCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXFlashLeafCtrlExporter::WriteJSON(json);
    kxAjaxWriteNoteKeys(m_control, json);
    return result;
}

// Frame 1 shows the picture alone and frame 2 the hit area alone.
bool CKXFlashButtonExporter::CreateClip(std::uint16_t& clip)
{
    if (m_rect.IsEmpty())
        return true;
    const std::uint16_t image = RenderImage();
    const std::uint16_t hit = InvisibleRect(*m_generator, m_rect.GetSize());
    KXSWFSpriteBuilder builder;
    // Place returns the value Remove needs later. A failed picture leaves it 0, and the clip is
    // built with the hit area only.
    const std::uint16_t shown = image ? builder.Place(image) : 0;
    builder.NextFrame();
    // Items stay on display from frame to frame until removed, so without this the picture would
    // show in frame 2 as well.
    if (shown)
        builder.Remove(shown);
    if (hit)
        builder.Place(hit);
    builder.NextFrame();
    clip = m_generator->DefineClip(builder);
    // The clip id is already set even if this is false, so a button lacking its picture is still
    // placed, while the failure is reported.
    return image && hit && clip;
}

bool CKXFlashInputCtrlExporter::WriteJSON(wxJSONValue& json)
{
    // Only the keys are added here; the two-frame clip is inherited from the button exporter.
    const bool result = CKXFlashLeafCtrlExporter::WriteJSON(json);
    kxAjaxWriteInputKeys(m_control, json);
    return result;
}

bool CKXFlashTxtInputCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXFlashLeafCtrlExporter::WriteJSON(json);
    kxAjaxWriteTextInputKeys(m_control, json);
    return result;
}

wxRect CKXFlashTxtInputCtrlExporter::GetTextRect()
{
    return kxAjaxTextInputRect(m_control, m_renderer.get(), m_generator->GetProject());
}

// ---- drop-down boxes and toggles

CKXFlashSkinnedCtrlExporter::CKXFlashSkinnedCtrlExporter(CKXControl* control, CSWFGenerator* generator)
    : CKXFlashLeafCtrlExporter(control, generator), m_fillImage(kxAjaxSkinImage(control))
{
}

bool CKXFlashCbBoxCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXFlashLeafCtrlExporter::WriteJSON(json);
    if (m_fillImage)
        json["resID"] = m_fillImage->GetId();
    // The correct item: without it the movie can never grade the box right.
    const int choice = static_cast<CKXComboBoxCtrl*>(m_control)->GetChoice();
    // A negative choice means that no item is set, and the key is left out; 0 is a valid item.
    if (choice >= 0)
        json["choice"] = choice;
    return result;
}

wxRect CKXFlashCbBoxCtrlExporter::GetTextRect()
{
    return kxAjaxSingleLineTextRect(m_control, m_renderer.get(), m_generator->GetProject());
}

bool CKXFlashToggleCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXFlashLeafCtrlExporter::WriteJSON(json);
    kxAjaxWriteToggleKeys(m_control, json);
    if (m_fillImage)
        json["resID"] = m_fillImage->GetId();
    return result;
}

bool CKXFlashToggleCtrlExporter::CreateClip(std::uint16_t& clip)
{
    if (m_rect.IsEmpty())
        return true;
    // The state pictures are available only from a toggle renderer; any other renderer ends in
    // failure, not in the drawn fallback.
    auto* renderer = dynamic_cast<CKXToggleCtrlRenderer*>(m_renderer.get());
    if (!renderer)
        return false;
    std::vector<CKXGraphicsBitmap> states;
    // The zoom is a percentage and is passed as a factor: 150 becomes 1.5. If the renderer
    // supplies no state pictures, the toggle is drawn from shapes instead.
    if (!renderer->GetStateBitmaps(states, m_rect.GetSize(), m_generator->GetOptions().ZoomRatio / 100.0))
        return CreateDrawnClip(clip);
    KXSWFSpriteBuilder builder;
    std::uint16_t shown = 0;
    for (const CKXGraphicsBitmap& state : states) {
        const std::uint16_t image = m_generator->DefineBitmapShape(state);
        if (!image)
            return false;
        // Takes the previous state off first, so each frame shows exactly one picture.
        if (shown)
            builder.Remove(shown);
        shown = builder.Place(image);
        builder.NextFrame();
    }
    clip = m_generator->DefineClip(builder);
    return clip != 0;
}

bool CKXFlashToggleCtrlExporter::CreateDrawnClip(std::uint16_t& clip)
{
    // A toggle without a state picture of its own: a box, or a round button, drawn in the
    // picture's frame order (checked and unchecked, normal, hover and pressed).
    const bool radio = static_cast<CKXToggleControl*>(m_control)->GetToggleType() == 0;
    // The box is 3 pixels smaller than the shorter side, but at least 6, in twips. A 100 by 20
    // rectangle gives side = 17 * 20 = 340 and top = (400 - 340) / 2 = 30: vertically centred, at
    // the left edge. If the minimum makes it taller than the rectangle, top is held at 0.
    const std::int32_t side = std::max(6, std::min(m_rect.width, m_rect.height) - 3) * 20;
    const std::int32_t top = std::max(0, m_rect.height * 20 - side) / 2;
    const auto polygon = [&](double inset, std::uint32_t fill, std::uint16_t line) {
        std::vector<KXSWFPoint> points;
        // r is the distance from the centre to an edge. The round shape is a 24-sided polygon of
        // that radius. The square starts at 45 degrees and multiplies r by the square root of 2 to
        // reach its corners: with side 340 and inset 10, r is 160 and the first corner's x is 170
        // + 160 = 330.
        const double r = side / 2.0 - inset, cx = side / 2.0, cy = top + side / 2.0;
        const int corners = radio ? 24 : 4;
        for (int i = 0; i < corners; ++i) {
            const double a = (radio ? 0.0 : M_PI / 4) + 2 * M_PI * i / corners;
            const double k = radio ? 1.0 : M_SQRT2;
            points.push_back({std::int32_t(std::lround(cx + k * r * std::cos(a))), std::int32_t(std::lround(cy + k * r * std::sin(a)))});
        }
        return m_generator->DefineTag(kxSWFTagDefineShape3, [&](std::uint16_t id) {
            return kxSWFPolygonShape(id, points, fill, line, 0x5A5F66FF);
        });
    };
    const std::uint32_t faces[3] = {0xFFFFFFFF, 0xE8F0FCFF, 0xD0DCF0FF};
    std::uint16_t mark = 0;
    if (radio) {
        // An inset of 28% from the edge leaves a dot with a radius of 22% of the side, drawn
        // without an outline.
        mark = polygon(side * 0.28, 0x202020FF, 0);
    } else {
        const std::int32_t s = side;
        // The check mark's corners are percentages of the side, offset by top to match the box.
        // Multiplying before dividing keeps the integer results accurate: with side 340 the first
        // x is 6800 / 100 = 68.
        const std::vector<KXSWFPoint> tick = {{s * 20 / 100, top + s * 50 / 100}, {s * 40 / 100, top + s * 68 / 100},
                                              {s * 80 / 100, top + s * 24 / 100}, {s * 88 / 100, top + s * 32 / 100},
                                              {s * 40 / 100, top + s * 84 / 100}, {s * 12 / 100, top + s * 58 / 100}};
        mark = m_generator->DefineTag(kxSWFTagDefineShape3,
                                      [&](std::uint16_t id) { return kxSWFPolygonShape(id, tick, 0x202020FF); });
    }
    // An invisible cover of the whole rectangle, so that a click anywhere on it counts.
    const std::uint16_t hit = InvisibleRect(*m_generator, m_rect.GetSize());
    if (!mark || !hit)
        return false;
    KXSWFSpriteBuilder builder;
    // Three faces, each checked and then unchecked, make six frames; the player picks a state by
    // frame, so the order of both loops matters.
    for (const std::uint32_t face : faces) {
        // The outline is 20 twips wide, one pixel, and is centred on the edge. An inset of 10
        // keeps its outer half inside the side's square. One shape per face serves both of its
        // frames.
        const std::uint16_t box = polygon(10, face, 20);
        if (!box)
            return false;
        for (const bool checked : {true, false}) {
            const std::uint16_t shown = builder.Place(box);
            const std::uint16_t marked = checked ? builder.Place(mark) : 0;
            const std::uint16_t cover = builder.Place(hit);
            builder.NextFrame();
            // The frame is closed before its items are removed, so the next one starts empty and
            // does not inherit the check mark or the old face.
            builder.Remove(shown);
            if (marked)
                builder.Remove(marked);
            builder.Remove(cover);
        }
    }
    clip = m_generator->DefineClip(builder);
    return clip != 0;
}

// ---- media and feedback

bool CKXFlashAudioCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXFlashLeafCtrlExporter::WriteJSON(json);
    // The video exporter inherits this method, so videos carry the key too.
    json["flags"] = static_cast<unsigned int>(m_control->GetFlags());
    return result;
}

bool CKXFlashAudioCtrlExporter::CreateClip(std::uint16_t& clip)
{
    // The player's handle on the sound: a clip with one empty frame, whatever the size.
    KXSWFSpriteBuilder builder;
    builder.NextFrame();
    clip = m_generator->DefineClip(builder);
    return clip != 0;
}

bool CKXFlashVideoCtrlExporter::CreateClip(std::uint16_t& clip)
{
    if (m_rect.IsEmpty())
        return true;
    const wxSize size = m_rect.GetSize();
    // The stream's size is given in pixels, unlike the shapes, which use twips.
    const std::uint16_t stream = m_generator->DefineTag(kxSWFTagDefineVideoStream, [&size](std::uint16_t id) {
        return kxSWFEmptyVideoStream(id, size.x, size.y);
    });
    if (!stream)
        return false;
    KXSWFSpriteBuilder builder;
    builder.Place(stream, "video");
    builder.NextFrame();
    clip = m_generator->DefineClip(builder);
    return clip != 0;
}

bool CKXFlashFeedbackCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXFlashLeafCtrlExporter::WriteJSON(json);
    // Opaque white stands in for a missing fill and for any fill that is not solid, such as a
    // gradient.
    std::uint32_t colour = 0xFFFFFFFF;
    const CKXFillStyle* fill = m_control->GetStyle().GetFill();
    if (fill && fill->GetType() == kxFILL_SOLID)
        colour = static_cast<const CKXFillSolidStyle*>(fill)->GetColour();
    // Here alpha is in the top byte, not the lowest as in the shape colours above. 0x80FF0000
    // gives fillRGB 0xFF0000 (16711680) and fillA 128.
    json["fillRGB"] = static_cast<unsigned int>(colour & 0xFFFFFF);
    json["fillA"] = static_cast<unsigned int>(colour >> 24);
    return result;
}

bool CKXFlashFeedbackCtrlExporter::CreateClip(std::uint16_t& clip)
{
    if (m_rect.IsEmpty())
        return true;
    KXSWFSpriteBuilder builder;
    // One empty frame is enough: the player fills in the message from the keys written by
    // WriteJSON.
    builder.NextFrame();
    clip = m_generator->DefineClip(builder);
    return clip != 0;
}

// ---- composites

CKXFlashCompCtrlExporter::CKXFlashCompCtrlExporter(CKXControl* control, CSWFGenerator* generator)
    : CKXFlashCtrlExporter(control, generator)
{
    // Children whose kind has no exporter are skipped, so m_children can be shorter than the
    // object's own list. Nested composites build their children the same way, through the factory.
    if (KXControlList* children = control->GetChildren()) {
        for (CKXControl* child : *children)
            if (std::unique_ptr<CKXFlashCtrlExporter> exporter = kxCreateFlashCtrlExporter(child, generator))
                m_children.push_back(std::move(exporter));
    }
}

CKXFlashCompCtrlExporter::~CKXFlashCompCtrlExporter() = default;

void CKXFlashCompCtrlExporter::Widen(const CKXFlashCtrlExporter& child)
{
    const wxRect& r = child.GetRect();
    // Empty children are ignored, and the first one with a size replaces the empty start value
    // instead of being joined to the origin. (10, 10, 20, 20) and (40, 10, 10, 30) give (10, 10,
    // 40, 30).
    if (!r.IsEmpty())
        m_rect = m_rect.IsEmpty() ? r : m_rect.Union(r);
}

bool CKXFlashCompCtrlExporter::WriteJSON(wxJSONValue& json)
{
    // Starts again from nothing, so that a second call does not build on the old rectangle.
    m_rect = wxRect(0, 0, 0, 0);
    const bool result = CKXFlashCtrlExporter::WriteJSON(json);
    const bool children = kxWriteEntries(m_children, json, "ctrls");
    // After the children wrote theirs: a nested composite knows its rectangle only then.
    for (const auto& child : m_children)
        Widen(*child);
    // Both parts have already run by now, so a failure in one does not keep the other out of the
    // data.
    return children && result;
}

void CKXFlashCompCtrlExporter::CollectMedia(KXFlashMediaList& list)
{
    CKXFlashCtrlExporter::CollectMedia(list);
    for (const auto& child : m_children)
        child->CollectMedia(list);
}

bool CKXFlashCompCtrlExporter::CreateClip(std::uint16_t& clip)
{
    KXSWFSpriteBuilder builder;
    bool result = true;
    // The call stands before && so that every child is added even after one has failed. The
    // composite itself is placed at (0, 0), so children keep their slide coordinates at any depth.
    for (const auto& child : m_children)
        result = child->AddToClip(builder) && result;
    builder.NextFrame();
    clip = m_generator->DefineClip(builder);
    return result && clip != 0;
}

bool CKXFlashAnswerCtrlExporter::WriteJSON(wxJSONValue& json)
{
    m_rect = wxRect(0, 0, 0, 0);
    // Calls the common writer, not the composite's: the children go out below through
    // kxWriteAnswerParts, told apart by the answer's input and label. The rectangle is widened
    // through the callback, hence the reset above.
    const bool result = CKXFlashCtrlExporter::WriteJSON(json);
    const auto* answer = static_cast<CKXAnswerControl*>(m_control);
    const bool parts = kxWriteAnswerParts(answer->GetInput(), answer->GetLabel(), m_children, json,
                                          [this](const CKXFlashCtrlExporter& child) { Widen(child); });
    json["reportid"] = kxAjaxReportId(m_control);
    return parts && result;
}

bool CKXFlashQuestionCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXFlashCompCtrlExporter::WriteJSON(json);
    // Must follow the composite's writer, which is what computes m_rect; earlier it would still be
    // empty.
    kxAjaxWriteQuestionKeys(m_control, m_rect, json);
    return result;
}
