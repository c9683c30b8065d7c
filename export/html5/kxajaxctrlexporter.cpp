// The per-object exporters: the factory, the keys every object carries, object images, and
// the kinds' own keys and images.
#include "export/html5/kxajaxctrlexporter.h"

#include <algorithm>

#include "core/kxsafehtml.h"
#include "core/kxtextutils.h"
#include "export/html5/kxajaxgenerator.h"
#include "graphics/context/contextbase.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxfeedbackrenderer.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxtextstyle.h"
#include "platform/json/jsonvalue.h"

namespace {

// Renderer bits an exported picture never shows: the editing outline, the audio icon and the
// video frame.
constexpr std::uint32_t kEditingOnlyFlags = 0x10000 | 0x200 | 0x400000;

} // namespace

// Top comes from y and left from x: a rectangle at x 10, y 20, sized 100 by 50, becomes t 20, l
// 10, w 100, h 50.
wxJSONValue kxAjaxRectJSON(const wxRect& rect)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    json["t"] = rect.y;
    json["l"] = rect.x;
    json["w"] = rect.width;
    json["h"] = rect.height;
    return json;
}

// Gives a context that draws slide coordinates into a bitmap covering just rect. The rect is in
// output pixels, already zoomed, while zoom is a percentage applied to what is drawn. Null means
// the context could not be made. Callers release the context before they use the bitmap.
std::unique_ptr<CKXGraphicsContext> kxAjaxMakeRectContext(CKXGraphicsBitmap& bitmap, const wxRect& rect, int zoom)
{
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
    if (!context || !context->IsOk())
        return nullptr;
    context->Translate(-rect.x, -rect.y);
    if (zoom != 100)
        context->Scale(zoom / 100.0, zoom / 100.0);
    return context;
}

void kxAjaxWriteCommonKeys(const CKXControl* c, wxJSONValue& json)
{
    json["id"] = c->GetId();
    json["kind"] = c->GetKind();
    json["startTime"] = c->GetStartTime();
    json["duration"] = c->GetDuration(kxDURATION_RESOLVE_MEDIA);
    json["showMode"] = c->GetShowMode();
}

void kxAjaxWriteEffects(const CKXControl* c, wxJSONValue& json)
{
    // A child with a start time of its own (0 or later) gets no effect keys; a top-level object,
    // or a child with a negative start, does. Audio has none in either case.
    if (c->GetKind() != kxCONTROL_AUDIO && (!c->GetParent() || c->GetStartTime() < 0)) {
        int entrance = -1;
        int exit = -1;
        c->GetEffectDurations(entrance, exit);
        const auto write = [&json](const CKXEffect* effect, int duration, const char* key) {
            // The durations start at -1, so an effect whose duration was not filled in is left out
            // just like a missing one.
            if (!effect || duration <= 0)
                return;
            wxJSONValue value(wxJSONTYPE_OBJECT);
            effect->Save(value);
            // Set after Save, so the duration computed for this object stands whatever the effect
            // wrote under that key.
            value["duration"] = duration;
            json[key] = value;
        };
        write(c->GetEntranceEffect(), entrance, "ineff");
        write(c->GetExitEffect(), exit, "outeff");
    }
}

// Falls back to the global id, so an object without a report id of its own can still be told apart
// in the results.
wxString kxAjaxReportId(const CKXControl* control)
{
    const wxString id = control->GetReportId();
    return id.empty() ? control->GetGlobalId() : id;
}

// Takes the vertical extent from the text and the horizontal one from the content area, so lines
// can use the full width. Text at 30, 12 sized 40 by 20 in content starting at x 5 and 200 wide
// gives 5, 12, 200 by 20. The result is not zoomed yet; the leaf exporter's WriteJSON does that.
wxRect kxAjaxLeafTextRect(CKXControlRenderer& renderer)
{
    wxRect text = renderer.GetPreferredTextRect();
    const wxRect content = renderer.GetContentRect(true);
    text.x = content.x;
    text.width = content.width;
    return text;
}

wxRect kxAjaxSingleLineTextRect(CKXControl* control, CKXControlRenderer* renderer, CKXProject* project)
{
    if (!renderer)
        return wxRect();
    wxRect text;
    if (control->GetHtmlText().empty()) {
        // An empty box still shows its caret line where typed text will go. The stand-in
        // letter goes into a copy: the live object belongs to the window, which may paint it
        // while an export runs on another thread.
        const std::unique_ptr<CKXControl> copy = control->Clone();
        copy->SetPlainText("a");
        // Declared after the copy, so it is destroyed first, while the control it was made for
        // still exists.
        const std::unique_ptr<CKXControlRenderer> measure(KXControlFactory::Get()->CreateRenderer(copy.get(), project));
        if (measure)
            text = kxAjaxLeafTextRect(*measure);
    } else {
        text = kxAjaxLeafTextRect(*renderer);
    }
    // The clip uses the live object's content area in both cases, so text taller than the box does
    // not reach outside it.
    return text.Intersect(renderer->GetContentRect(true));
}

wxString kxAjaxAccText(const wxString& text)
{
    // The escapes every template decodes; "<" and ">" are harmless inside a quoted attribute.
    wxString escaped = text;
    // The ampersand goes first. Done later, it would escape the other replacements again and turn
    // &quot; into &amp;quot;.
    escaped.Replace("&", "&amp;");
    escaped.Replace("\"", "&quot;");
    escaped.Replace("'", "&#39;");
    escaped.Replace("\n", "&#10;");
    return escaped;
}

// A multiline box takes typed text over its whole content area, a single-line box only along the
// height of one line.
wxRect kxAjaxTextInputRect(CKXControl* control, CKXControlRenderer* renderer, CKXProject* project)
{
    if (control->GetFlags() & kxCTRL_TEXT_MULTILINE)
        return renderer ? renderer->GetContentRect(true) : wxRect();
    return kxAjaxSingleLineTextRect(control, renderer, project);
}

// ---- keys both players read

void kxAjaxWriteNoteKeys(CKXControl* note, wxJSONValue& json)
{
    json["type"] = static_cast<const CKXNote*>(note)->GetNoteType();
    // The items of a sequence question report one by one.
    const CKXQuestionControl* question = kxFindParentQuestion(note);
    if (question && question->GetQuestionType() == kxQUESTION_SEQUENCE)
        json["reportid"] = kxAjaxReportId(note);
}

// Returns the input kind so that the caller can decide on further keys. Only a top-level mouse
// click or key stroke gets a report id here; for an input inside an answer, the answer exporter
// writes one.
int kxAjaxWriteInputKeys(const CKXControl* input, wxJSONValue& json)
{
    const int type = static_cast<const CKXInputCtrl*>(input)->GetInputKind();
    json["type"] = type;
    if (!input->GetParent() && (type == kxINPUT_MOUSE_CLICK || type == kxINPUT_KEY_STROKE))
        json["reportid"] = kxAjaxReportId(input);
    return type;
}

void kxAjaxWriteTextInputKeys(const CKXControl* input, wxJSONValue& json)
{
    // The two bits are cleared only in the exported number; the control keeps its flags.
    json["flags"] = static_cast<unsigned int>(input->GetFlags() & ~std::uint32_t(kxCTRL_IGNORE_PAUSING | kxCTRL_LOOP));
    if (!input->GetParent())
        json["reportid"] = kxAjaxReportId(input);
}

// Both keys are written only when true, so a reader has to take a missing key as false.
void kxAjaxWriteToggleKeys(const CKXControl* toggle, wxJSONValue& json)
{
    const auto* control = static_cast<const CKXToggleControl*>(toggle);
    if (control->GetToggleType() == 0)
        json["radio"] = true;
    if (control->IsChecked())
        json["checked"] = true;
}

// The fill type is tested before the cast, because only an image fill has an image to ask for.
// Null means there is no skin image, and callers then leave out the "image" key.
CKXResourceItemInfo* kxAjaxSkinImage(const CKXControl* control)
{
    const CKXFillStyle* fill = control->GetStyle().GetFill();
    if (fill && fill->GetType() == kxFILL_IMAGE)
        return static_cast<const CKXFillImageStyle*>(fill)->GetImage();
    return nullptr;
}

// The rectangle is passed in because a question's extent comes from its children and is known only
// after they have been written.
void kxAjaxWriteQuestionKeys(const CKXControl* question, const wxRect& rect, wxJSONValue& json)
{
    json["rect"] = kxAjaxRectJSON(rect);
    json["type"] = static_cast<const CKXQuestionControl*>(question)->GetQuestionType();
    json["reportid"] = kxAjaxReportId(question);
}

// ---- factory and common keys

namespace {

// Names the exporter class for each role that kxMakeCtrlExporter can choose. Images and buttons
// need no keys beyond the leaf ones and share that class.
struct AjaxExporters
{
    using Base = CKXAjaxCtrlExporter;
    using Note = CKXAjaxNoteCtrlExporter;
    using Image = CKXAjaxLeafCtrlExporter;
    using Button = CKXAjaxLeafCtrlExporter;
    using Audio = CKXAjaxAudioCtrlExporter;
    using Video = CKXAjaxVideoCtrlExporter;
    using Answer = CKXAjaxAnswerCtrlExporter;
    using Toggle = CKXAjaxToggleCtrlExporter;
    using Question = CKXAjaxQuestionCtrlExporter;
    using TextInput = CKXAjaxTxtInputCtrlExporter;
    using ComboBox = CKXAjaxCbBoxCtrlExporter;
    using Input = CKXAjaxInputCtrlExporter;
    using Feedback = CKXAjaxFeedbackCtrlExporter;
};

} // namespace

// A null control is passed on as kind -1. The result can be null, and the composite constructor
// tests for that before it keeps a child.
std::unique_ptr<CKXAjaxCtrlExporter> CKXAjaxCtrlExporter::Create(CKXControl* control, CKXAjaxGenerator* generator)
{
    return kxMakeCtrlExporter<AjaxExporters>(control ? control->GetKind() : -1, control, generator);
}

// Writes the keys shared by all objects; the derived exporters call it first and add their own. A
// failure in the events is reported through the result, but the remaining keys are still written.
bool CKXAjaxCtrlExporter::WriteJSON(wxJSONValue& json)
{
    CKXControl* c = m_control;
    kxAjaxWriteCommonKeys(c, json);
    bool result = true;
    if (c->GetEventManager()) {
        wxJSONValue evt(wxJSONTYPE_OBJECT);
        result = CKXAjaxEventExporter(c).WriteJSON(evt);
        if (result)
            json["evt"] = evt;
    }
    if (CKXResourceItemInfo* resource = c->GetResource()) {
        // Everything that is not a video uses the "audio" key, a button's click sound included.
        // "meddur" is the length of the media itself, while "duration" is how long the object
        // lasts.
        json[c->GetKind() == kxCONTROL_VIDEO ? "video" : "audio"] = resource->GetId();
        json["meddur"] = static_cast<long long>(resource->GetDuration());
    }
    kxAjaxWriteEffects(c, json);
    if (m_generator->GetOptions().UseAccText)
        json["acctext"] = kxAjaxAccText(c->GetAccText());
    return result;
}

// Files the object's own media under a type that depends on its kind: video, click sound for
// buttons and mouse click inputs, plain audio for the rest.
void CKXAjaxCtrlExporter::CollectResources(KXAjaxResourceList& list)
{
    CKXResourceItemInfo* resource = m_control->GetResource();
    if (!resource)
        return;
    int type = kxAJAX_RES_AUDIO;
    const int kind = m_control->GetKind();
    if (kind == kxCONTROL_VIDEO)
        type = kxAJAX_RES_VIDEO;
    else if (kind == kxCONTROL_BUTTON)
        type = kxAJAX_RES_CLICK_SOUND;
    else if (kind == kxCONTROL_INPUT && static_cast<CKXInputCtrl*>(m_control)->GetInputKind() == kxINPUT_MOUSE_CLICK)
        type = kxAJAX_RES_CLICK_SOUND;
    list.emplace_back(resource, type);
}

// ---- leaf objects

CKXAjaxLeafCtrlExporter::CKXAjaxLeafCtrlExporter(CKXControl* control, CKXAjaxGenerator* generator)
    : CKXAjaxCtrlExporter(control, generator),
      m_renderer(KXControlFactory::Get()->CreateRenderer(control, generator->GetProject()))
{
    // Without a renderer the rectangle stays as it was initialised. With one it is zoomed here
    // once, so later code must not scale m_rect again.
    if (m_renderer) {
        m_rect = m_renderer->GetBounds();
        generator->ScaleRect(m_rect);
    }
}

CKXAjaxLeafCtrlExporter::~CKXAjaxLeafCtrlExporter() = default;

// Decides two things that have to agree: WriteJSON sends the text as markup, and ExportImages
// leaves it out of the picture. If they differed, the text would show twice or not at all.
bool CKXAjaxLeafCtrlExporter::UsesHtmlText()
{
    return m_generator->GetOptions().usehtml;
}

wxRect CKXAjaxLeafCtrlExporter::LeafTextRect()
{
    return m_renderer ? kxAjaxLeafTextRect(*m_renderer) : wxRect();
}

wxRect CKXAjaxLeafCtrlExporter::SingleLineTextRect()
{
    return kxAjaxSingleLineTextRect(m_control, m_renderer.get(), m_generator->GetProject());
}

// The area WriteJSON reports for the text; the text input exporter puts its own rule in place of
// this one.
wxRect CKXAjaxLeafCtrlExporter::GetTextRect()
{
    return LeafTextRect();
}

bool CKXAjaxLeafCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXAjaxCtrlExporter::WriteJSON(json);
    json["rect"] = kxAjaxRectJSON(m_rect);
    if (UsesHtmlText()) {
        // A project file may carry any markup: the learner's page gets it without scripts.
        json["fshtml"] = kxSanitizeEditorHtml(m_control->GetHtmlText());
        const CKXTextStyle* style = m_control->GetStyle().GetText();
        json["fscss"] = style ? kxTextStyleToCss(style) : wxString("font: 18px/1.18 'Times New Roman',serif; color:#000000");
        wxRect text = GetTextRect();
        // Scaled before the offset because m_rect is already zoomed. At 50 percent, text at x 220
        // in an object at x 200 becomes 110 and 100, so "tr" gets l 10, relative to the object.
        m_generator->ScaleRect(text);
        text.Offset(-m_rect.x, -m_rect.y);
        json["tr"] = kxAjaxRectJSON(text);
    }
    return result;
}

// Draws the object into a bitmap the size of its zoomed rectangle. An object without an area needs
// no picture and counts as a success.
bool CKXAjaxLeafCtrlExporter::ExportImages()
{
    if (m_rect.IsEmpty())
        return true;
    if (!m_renderer)
        return false;
    CKXGraphicsBitmap bitmap(m_rect.width, m_rect.height);
    {
        // The inner block ends the context before the bitmap is written out.
        std::unique_ptr<CKXGraphicsContext> context = kxAjaxMakeRectContext(bitmap, m_rect, m_generator->GetOptions().GetZoomPercent());
        if (!context)
            return false;
        std::uint32_t flags = m_renderer->GetFlags() & ~kEditingOnlyFlags;
        if (UsesHtmlText())
            flags &= ~std::uint32_t(kxRENDER_TEXT);
        // The changed flags are not put back: the renderer belongs to this exporter, so a window's
        // own renderer is not affected.
        m_renderer->SetFlags(flags);
        m_renderer->Draw(*context);
    }
    return m_generator->WriteImage(bitmap, m_generator->GetObjectImageName(m_control->GetId(), false), false);
}

bool CKXAjaxNoteCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXAjaxLeafCtrlExporter::WriteJSON(json);
    kxAjaxWriteNoteKeys(m_control, json);
    return result;
}

bool CKXAjaxInputCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXAjaxLeafCtrlExporter::WriteJSON(json);
    const int type = kxAjaxWriteInputKeys(m_control, json);
    // Only the hint bit is exported, not the other flags. Without it, or for a key stroke, the key
    // is absent.
    if ((m_control->GetFlags() & kxCTRL_PLAYER_HINT) && type != kxINPUT_KEY_STROKE)
        json["flags"] = static_cast<unsigned int>(kxCTRL_PLAYER_HINT);
    return result;
}

bool CKXAjaxTxtInputCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXAjaxLeafCtrlExporter::WriteJSON(json);
    kxAjaxWriteTextInputKeys(m_control, json);
    return result;
}

// Used by the inherited WriteJSON for "tr", so that the typed text lines up with the drawn box.
wxRect CKXAjaxTxtInputCtrlExporter::GetTextRect()
{
    return kxAjaxTextInputRect(m_control, m_renderer.get(), m_generator->GetProject());
}

// ---- drop-down boxes and toggles

CKXAjaxSkinnedCtrlExporter::CKXAjaxSkinnedCtrlExporter(CKXControl* control, CKXAjaxGenerator* generator)
    : CKXAjaxLeafCtrlExporter(control, generator), m_fillImage(kxAjaxSkinImage(control))
{
}

// Adds the file behind the "image" id that the drop-down and toggle exporters write. At any zoom
// other than 100 it is requested as a scaled image.
void CKXAjaxSkinnedCtrlExporter::CollectResources(KXAjaxResourceList& list)
{
    CKXAjaxLeafCtrlExporter::CollectResources(list);
    if (m_fillImage)
        list.emplace_back(m_fillImage, m_generator->GetOptions().GetZoomPercent() != 100 ? kxAJAX_RES_IMAGE_SCALED
                                                                                        : kxAJAX_RES_IMAGE);
}

bool CKXAjaxCbBoxCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXAjaxLeafCtrlExporter::WriteJSON(json);
    if (m_fillImage)
        json["image"] = m_fillImage->GetId();
    // The correct item, so that the player can grade the box.
    const int choice = static_cast<CKXComboBoxCtrl*>(m_control)->GetChoice();
    // Item 0 is a valid choice, so only a negative value leaves the key out.
    if (choice >= 0)
        json["choice"] = choice;
    return result;
}

bool CKXAjaxToggleCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXAjaxLeafCtrlExporter::WriteJSON(json);
    kxAjaxWriteToggleKeys(m_control, json);
    if (m_fillImage)
        json["image"] = m_fillImage->GetId();
    return result;
}

// ---- media

bool CKXAjaxAudioCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXAjaxLeafCtrlExporter::WriteJSON(json);
    // All flags go out unmasked here, unlike those of text inputs.
    json["flags"] = static_cast<unsigned int>(m_control->GetFlags());
    return result;
}

bool CKXAjaxVideoCtrlExporter::WriteJSON(wxJSONValue& json)
{
    const bool result = CKXAjaxLeafCtrlExporter::WriteJSON(json);
    json["flags"] = static_cast<unsigned int>(m_control->GetFlags());
    if (CKXResourceItemInfo* resource = m_control->GetResource()) {
        const wxSize size = resource->GetSize();
        // The size of the media itself, not of the object on the slide. An unset wxSize holds -1,
        // which becomes 0 here.
        json["v_w"] = std::max(0, size.x);
        json["v_h"] = std::max(0, size.y);
    }
    return result;
}

// Writes two pictures per video: the first frame, taken from the resource table, and the end
// frame, drawn by the renderer. The end frame is sized from the control's own rectangle and not
// from the zoomed m_rect, so no scale is set on its context.
bool CKXAjaxVideoCtrlExporter::ExportImages()
{
    CKXProject* project = m_generator->GetProject();
    CKXResourceItemInfo* resource = m_control->GetResource();
    CKXGraphicsBitmap first;
    if (resource) {
        if (CKXResourcesTableMan* table = kxGetItemResourcesTable(resource, project->GetResourcesTable()))
            first = kxCopyBitmap(table->GetItemPreviewFrame(resource, true));
    }
    CKXGraphicsBitmap last;
    const wxRect r = m_control->GetRect();
    if (m_renderer && !r.IsEmpty()) {
        CKXGraphicsBitmap bitmap(r.width, r.height);
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        if (context && context->IsOk()) {
            context->Translate(-r.x, -r.y);
            // The frame the video ends on, without the exit effect over it.
            m_renderer->SetFlags(m_renderer->GetFlags() & ~(kEditingOnlyFlags | std::uint32_t(kxRENDER_EFFECTS)));
            // For a video of 8000, an object lasting 5000 ends on the frame at 5000. A duration of
            // -1, or 12000 without looping, becomes 8000; with looping 12000 is kept. Without a
            // resource the length is 0, so such durations become 0.
            int duration = m_control->GetDuration(kxDURATION_RESOLVE_MEDIA);
            const wxInt64 length = resource ? resource->GetDuration() : 0;
            // An object that lasts to the slide's end (or past its video) ends on the last frame.
            if (duration < 0 || (!(m_control->GetFlags() & kxCTRL_LOOP) && duration > length))
                duration = static_cast<int>(length);
            m_renderer->PrepareMedia();
            // DrawAtTime gets a time on the slide, so the start of the top-level object is added:
            // a start of 2000 and a duration of 5000 ask for 7000. The sum is made in 64 bits so
            // that it cannot overflow an int.
            m_renderer->DrawAtTime(*context, static_cast<wxInt64>(m_control->GetTopLevel()->GetStartTime()) + duration);
            m_renderer->ReleaseMedia();
            // Releases the context before the bitmap is handed on.
            context.reset();
            last = bitmap;
        }
    }
    // Replaces a missing or empty frame with one transparent pixel, so there is a valid picture to
    // write under either name.
    const auto orBlank = [](CKXGraphicsBitmap& bitmap) {
        if (bitmap.IsNull() || bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1)
            bitmap = CKXGraphicsBitmap(wxColour(0, 0, 0, 0), 1, 1);
    };
    orBlank(first);
    orBlank(last);
    const wxString base = m_generator->GetObjectImageName(m_control->GetId(), true);
    // If the first picture cannot be written, the second is not attempted.
    return m_generator->WriteImage(first, "vstart_" + base, true) && m_generator->WriteImage(last, "vend_" + base, true);
}

// ---- feedback

bool CKXAjaxFeedbackCtrlExporter::ExportImages()
{
    const int h = m_rect.height;
    // Below two pixels the pieces drawn with a height of h - 1 would vanish, so there is nothing
    // to draw and this is no error.
    if (m_rect.width < 2 || h < 2)
        return true;
    auto* renderer = dynamic_cast<CKXControlFeedbackRenderer*>(m_renderer.get());
    if (!renderer)
        return false;
    // Lays out one strip holding all the pieces. For h 31, t is 20 and the width 372 + 40 + 8 =
    // 420: the left piece fills 0 to 186, the two button states start at 188 and 211, and the
    // right end takes the last 15 pixels. Whoever cuts the strip apart depends on these offsets.
    const int t = (h - 1) * 2 / 3;
    const int width = 12 * h + 2 * t + 8;
    CKXGraphicsBitmap bitmap(width, h);
    {
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        if (!context || !context->IsOk())
            return false;
        // The left end and some body of a box twice the piece's width.
        context->PushState();
        // The clip lasts only until PopState. Left in force, it would cut off the button states,
        // which begin two pixels past it.
        context->Clip(0, 0, 6 * h, h);
        renderer->DrawKey(*context, wxRect(0, 0, 12 * h - 1, h - 1));
        context->PopState();
        // The two button states: left half, then right half marked.
        renderer->DrawMouse(*context, wxRect(6 * h + 2, 0, t, h - 1), true, false);
        renderer->DrawMouse(*context, wxRect(6 * h + t + 5, 0, t, h - 1), false, true);
        // The right end, at the strip's right edge.
        context->PushState();
        context->Clip(width - h / 2, 0, h / 2, h);
        // A box about as wide as it is high, of which only the right half passes the clip. For h
        // 31 it starts at 389, is 30 wide, and shows from 405 on.
        renderer->DrawKey(*context, wxRect(11 * h + 2 * t + 8, 0, h - 1, h - 1));
        context->PopState();
    }
    return m_generator->WriteImage(bitmap, m_generator->GetObjectImageName(m_control->GetId(), false), false);
}

// ---- composites

CKXAjaxCompCtrlExporter::CKXAjaxCompCtrlExporter(CKXControl* control, CKXAjaxGenerator* generator)
    : CKXAjaxCtrlExporter(control, generator)
{
    // Create builds nested composites in turn, so the whole tree of exporters exists after
    // construction. Children without an exporter are skipped, so positions in m_children need not
    // match those in the control's list.
    if (KXControlList* children = control->GetChildren()) {
        for (CKXControl* child : *children)
            if (std::unique_ptr<CKXAjaxCtrlExporter> exporter = Create(child, generator))
                m_children.push_back(std::move(exporter));
    }
}

bool CKXAjaxCompCtrlExporter::ExportImages()
{
    bool result = true;
    // The child is called before the earlier result is looked at, so one failure does not stop the
    // remaining pictures.
    for (const auto& child : m_children)
        result = child->ExportImages() && result;
    return result;
}

void CKXAjaxCompCtrlExporter::CollectResources(KXAjaxResourceList& list)
{
    // The composite's own sound comes first, then whatever its children use, at any depth.
    CKXAjaxCtrlExporter::CollectResources(list);
    for (const auto& child : m_children)
        child->CollectResources(list);
}

bool CKXAjaxCompCtrlExporter::WriteJSON(wxJSONValue& json)
{
    // Reset so that a repeated call does not join the new rectangle with the old one.
    m_rect = wxRect(0, 0, 0, 0);
    const bool result = CKXAjaxCtrlExporter::WriteJSON(json);
    const bool children = kxWriteEntries(m_children, json, "ctrls");
    // After the children wrote theirs: a nested composite knows its rectangle only then.
    for (const auto& child : m_children) {
        const wxRect& r = child->GetRect();
        // The first rectangle that is not empty is taken as it is, later ones are joined to it.
        // Children at 10, 10 sized 20 by 20 and at 50, 40 sized 10 by 10 give 10, 10, 50 by 40.
        if (!r.IsEmpty())
            m_rect = m_rect.IsEmpty() ? r : m_rect.Union(r);
    }
    return children && result;
}

bool CKXAjaxAnswerCtrlExporter::WriteJSON(wxJSONValue& json)
{
    // Calls the base exporter and passes over the composite one, so no "ctrls" list is written:
    // the input and the label go out through kxWriteAnswerParts instead.
    const bool result = CKXAjaxCtrlExporter::WriteJSON(json);
    const auto* answer = static_cast<CKXAnswerControl*>(m_control);
    const bool parts =
        kxWriteAnswerParts(answer->GetInput(), answer->GetLabel(), m_children, json, [](const CKXAjaxCtrlExporter&) {});
    json["reportid"] = kxAjaxReportId(m_control);
    return parts && result;
}

bool CKXAjaxQuestionCtrlExporter::WriteJSON(wxJSONValue& json)
{
    // Has to come before the question keys, because this call works out m_rect from the children.
    const bool result = CKXAjaxCompCtrlExporter::WriteJSON(json);
    kxAjaxWriteQuestionKeys(m_control, m_rect, json);
    return result;
}
