/*
 * Holds the state and behaviour shared by the objects on a slide: JSON load and save, timing,
 * resource and style references, id remapping, geometry, text fitting and accessible text. Slide
 * and project data are reached through function pointers installed with kxSetSlideAccess, so an
 * object without a slide, or without those pointers, counts as not live. Resource references are
 * counted while the object is live: SetResource adjusts them then, and AddResourceRefs and
 * ReleaseResourceRefs cover the moments it joins or leaves a project. Load turns older layouts
 * into the current fields step by step, and later steps rely on the style, rectangle and flags
 * read before them. Timing queries start from the stored duration, whose special values stand for
 * the slide's end or the media's length.
 */
#include "model/objects/kxcontrol.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <wx/intl.h>
#include <wx/textctrl.h>

#include "core/kxtextutils.h"
#include "core/kxvaluetext.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxmovednotestyles.h"
#include "platform/json/jsonvalue.h"

namespace {

// Installed once at start-up by the slide code; read on every timing or reference query.
std::atomic<int (*)(const CKXSlide*)> g_slideId{nullptr};
std::atomic<CKXProject* (*)(const CKXSlide*)> g_slideProject{nullptr};
std::atomic<int (*)(const CKXSlide*)> g_slideDuration{nullptr};
std::atomic<KXRichTextConverter> g_richText{nullptr};

int SlideId(const CKXSlide* slide)
{
    // The acquire load pairs with the exchange in kxSetSlideAccess. With no slide or no function
    // installed the id is 0, so callers need no check of their own.
    auto fn = g_slideId.load(std::memory_order_acquire);
    return slide && fn ? fn(slide) : 0;
}

CKXProject* SlideProject(const CKXSlide* slide)
{
    // Null here is what IsLive reads as "not in a project", which turns reference counting off in
    // SetResource.
    auto fn = g_slideProject.load(std::memory_order_acquire);
    return slide && fn ? fn(slide) : nullptr;
}

int SlideDuration(const CKXSlide* slide)
{
    auto fn = g_slideDuration.load(std::memory_order_acquire);
    return slide && fn ? fn(slide) : 0;
}

int TakeInt(const wxJSONValue& json, const char* key, int& field)
{
    // The result tells callers whether a number was read. They preset the field with the default
    // that a missing key should leave.
    return json.ItemAt(key).AsInt(field);
}

void TakeString(const wxJSONValue& json, const char* key, wxString& field)
{
    json.ItemAt(key).AsString(field);
}

int RoundHalfAway(double value)
{
    // Halves go away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int>(std::lround(value));
}

// An image fill stretched over the object whose picture has a size: its border insets.
bool StretchedImageInsets(const CKXStyle& style, double& left, double& top, double& right,
                          double& bottom, int& imageWidth, int& imageHeight)
{
    // The out parameters are written just before the true return, so callers may read them only
    // after a true result.
    const CKXFillStyle* fill = style.GetFill();
    if (!fill || fill->GetType() != kxFILL_IMAGE)
        return false;
    const auto* image = static_cast<const CKXFillImageStyle*>(fill);
    if (image->GetMode() != 1 || !image->GetImage())
        return false;
    // Callers divide by the picture's width and height, so a picture with no size must be turned
    // down here.
    const wxSize size = image->GetImage()->GetSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    // GetMargin hands the values over as top, left, right, bottom, while this function's own
    // parameters run left, top, right, bottom. Keep the two orders apart when editing.
    int t = 0, l = 0, r = 0, b = 0;
    image->GetImage()->GetMargin(t, l, r, b);
    left = l;
    top = t;
    right = r;
    bottom = b;
    imageWidth = size.x;
    imageHeight = size.y;
    return true;
}

// (opacity << 24) | RGB of a colour text; black for a text that names no colour.
std::uint32_t LegacyARGB(const wxJSONValue& json, const char* key, int opacity)
{
    // Opacity must already lie in 0 to 255, as LoadLegacyStyle clamps it. Opacity 128 with pure
    // red gives 0x80FF0000. The cast to unsigned comes before the shift because 255 << 24 does not
    // fit a signed 32-bit int.
    const wxColour colour = kxJsonGetColour(json, key, wxColour(0, 0, 0));
    return (static_cast<std::uint32_t>(opacity) << 24) | (colour.Red() << 16) |
           (colour.Green() << 8) | colour.Blue();
}

} // namespace

KXSlideAccess kxSetSlideAccess(const KXSlideAccess& access)
{
    // The previous functions are returned so that a caller can install them again later.
    KXSlideAccess old;
    old.getId = g_slideId.exchange(access.getId, std::memory_order_acq_rel);
    old.getProject = g_slideProject.exchange(access.getProject, std::memory_order_acq_rel);
    old.getDuration = g_slideDuration.exchange(access.getDuration, std::memory_order_acq_rel);
    return old;
}

KXRichTextConverter kxSetRichTextConverter(KXRichTextConverter converter)
{
    // A null converter is allowed: Load then keeps old rich text as it was stored.
    return g_richText.exchange(converter, std::memory_order_acq_rel);
}

CKXControl::CKXControl() = default;

// Event manager and effects are deep copies, so the two objects never share them. The resource
// pointer is copied without AddRef, and slide and parent are not taken over; the references are
// taken through AddResourceRefs once the copy is put to use.
CKXControl::CKXControl(const CKXControl& other)
    : CKXBase(other),
      CKXResourceStyleClient(other),
      m_id(other.m_id),
      m_name(other.m_name),
      m_startTime(other.m_startTime),
      m_duration(other.m_duration),
      m_rect(other.m_rect),
      m_htmlText(other.m_htmlText),
      m_margins(other.m_margins),
      m_flags(other.m_flags),
      m_showMode(other.m_showMode),
      m_reportId(other.m_reportId),
      m_itemRole(other.m_itemRole),
      m_itemText(other.m_itemText),
      m_style(other.m_style),
      m_resource(other.m_resource),
      m_storedForm(other.m_storedForm)
{
    if (other.m_eventManager)
        m_eventManager = std::make_unique<CKXEventManager>(*other.m_eventManager);
    if (other.m_entranceEffect)
        m_entranceEffect = other.m_entranceEffect->Clone();
    if (other.m_exitEffect)
        m_exitEffect = other.m_exitEffect->Clone();
}

// References were dropped when the slide detached the object.
CKXControl::~CKXControl() = default;

wxString CKXControl::GetKindName() const
{
    // Translated text. MakeAccName builds its fallback from it, so that name follows the program's
    // language.
    return _("Object");
}

bool CKXControl::IsLive() const
{
    return SlideProject(m_slide) != nullptr;
}

CKXControl* CKXControl::GetTopLevel()
{
    // An object without a parent is its own top level, so the result is never null.
    CKXControl* control = this;
    while (control->m_parent)
        control = control->m_parent;
    return control;
}

wxString CKXControl::GetGlobalId() const
{
    // Object 7 on slide 12 gives "12_7"; without a slide it is plain "7". Object ids need the
    // slide's id in front to be told apart across slides.
    if (m_slide)
        return wxString::Format("%d_%d", SlideId(m_slide), m_id);
    return wxString::Format("%d", m_id);
}

void CKXControl::SetPlainText(const wxString& text)
{
    // The stored text is HTML, so characters that mean markup are escaped first and show up as
    // typed.
    m_htmlText = kxEscapeHTML(text, kxESCAPE_HTML_TEXT);
}

void CKXControl::SetMargins(int top, int left, int right, int bottom)
{
    // A negative value leaves that side as it is: (-1, 5, -1, -1) changes the left margin alone.
    if (top >= 0)
        m_margins.top = top;
    if (left >= 0)
        m_margins.left = left;
    if (right >= 0)
        m_margins.right = right;
    if (bottom >= 0)
        m_margins.bottom = bottom;
}

// ---- JSON

int CKXControl::Save(wxJSONValue& json) const
{
    json["id"] = m_id;
    json["name"] = m_name;
    json["kind"] = GetKind();
    // The key is left out when there is no resource; Load reads a missing key as none.
    if (m_resource)
        json["resourceid"] = m_resource->GetId();
    wxJSONValue& style = json["style"];
    // The value is made an object before the style fills it, so the key holds an object even when
    // the style writes nothing into it.
    style = wxJSONValue(wxJSONTYPE_OBJECT);
    m_style.Save(style);
    wxJSONValue& rect = json["rect"];
    rect["t"] = m_rect.y;
    rect["l"] = m_rect.x;
    rect["w"] = m_rect.width;
    rect["h"] = m_rect.height;
    wxJSONValue& margin = json["margin"];
    margin["t"] = m_margins.top;
    margin["l"] = m_margins.left;
    margin["r"] = m_margins.right;
    margin["b"] = m_margins.bottom;
    json["htmltext"] = m_htmlText;
    json["starttime"] = m_startTime;
    json["duration"] = m_duration;
    json["flags"] = m_flags;
    json["showmode"] = m_showMode;
    json["irole"] = m_itemRole;
    json["itext"] = m_itemText;
    json["reportid"] = m_reportId;
    // Left out when there is no effect, since Load takes a missing key to mean none.
    if (m_entranceEffect) {
        wxJSONValue& effect = json["ineff"];
        effect = wxJSONValue(wxJSONTYPE_OBJECT);
        m_entranceEffect->Save(effect);
    }
    if (m_exitEffect) {
        wxJSONValue& effect = json["outeff"];
        effect = wxJSONValue(wxJSONTYPE_OBJECT);
        m_exitEffect->Save(effect);
    }
    if (m_eventManager) {
        wxJSONValue& manager = json["evtman"];
        manager = wxJSONValue(wxJSONTYPE_OBJECT);
        m_eventManager->Save(manager);
    }
    // Automatic accessible texts are worked out from name and content when asked for, so just the
    // hand-written ones are stored. Load tests the same flag before it reads them.
    if (!(m_flags & kxCTRL_AUTO_ACCTEXT)) {
        json["accname"] = m_accName;
        json["accdesc"] = m_accDescription;
    }
    return 0;
}

// Files before format 3 kept the style as loose keys; the resource id named the picture of
// an image fill rather than a resource of the object.
void CKXControl::LoadLegacyStyle(const wxJSONValue& json, CKXProject* project)
{
    // One opacity served the whole object in these files. It goes into the fill and the line
    // alike, as the alpha of their colours.
    int opacity = 255;
    TakeInt(json, "opacity", opacity);
    opacity = std::clamp(opacity, 0, 255);
    // A missing key means transparent. A background colour therefore counts only when the file
    // says "not transparent" and also holds a colour text.
    const wxJSONValue& transparentValue = json.ItemAt("bgtransparent");
    const bool transparent = transparentValue.IsValid() ? transparentValue.AsBool() : true;
    const bool hasBackColour = !transparent && json.ItemAt("bgcolor").IsString();

    // The number belongs to the fill from here on, so the object itself ends up with no resource.
    // A live object gives its reference back before the pointer is cleared.
    if (m_resource && IsLive())
        m_resource->Release();
    m_resource = nullptr;

    int resourceId = 0;
    if (TakeInt(json, "resourceid", resourceId) && resourceId >= 1) {
        // The oldest files numbered the library's pictures below 2000 and kept the user's
        // library items themselves.
        CKXResourceItemInfo* item = kxGetLegacyResourceItem(resourceId, project);
        auto fill = std::make_unique<CKXFillImageStyle>();
        fill->SetImage(item);
        // Mode 1 is the one StretchedImageInsets looks for, so a converted picture also insets the
        // content by its borders.
        fill->SetMode(1);
        int hue = 0;
        if (TakeInt(json, "hue", hue))
            fill->SetHue(hue);
        fill->SetAlpha(static_cast<std::uint8_t>(opacity));
        if (hasBackColour)
            fill->SetBackColour(LegacyARGB(json, "bgcolor", opacity));
        m_style.GetOwn().SetFill(std::move(fill));
    } else if (hasBackColour) {
        m_style.GetOwn().SetFill(
            std::make_unique<CKXFillSolidStyle>(LegacyARGB(json, "bgcolor", opacity)));
    }

    // The own line is set even when the file names no border: width 0 and colour 0, which is fully
    // transparent. Load reads this line's width again when it corrects the rectangle.
    auto line = std::make_unique<CKXLineSolidStyle>();
    int width = 0;
    TakeInt(json, "borderwidth", width);
    line->SetWidth(width);
    line->SetColour(json.ItemAt("bordercolor").IsString() ? LegacyARGB(json, "bordercolor", opacity)
                                                          : 0);
    m_style.GetOwn().SetLine(std::move(line));
}

int CKXControl::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                     int build)
{
    TakeInt(json, "id", m_id);
    TakeString(json, "name", m_name);

    // A negative major stands for data in the current layout, as with the -1 values passed to the
    // style below, so it must not count as older than 3.
    const bool beforeV3 = major >= 0 && major < 3;
    if (beforeV3) {
        LoadLegacyStyle(json, project);
    } else {
        int resourceId = 0;
        // Going through SetResource keeps the reference counts right when a live object is loaded
        // again. A missing id clears the resource.
        SetResource(TakeInt(json, "resourceid", resourceId) ? kxGetResourceItem(resourceId, project)
                                                           : nullptr);
        const wxJSONValue& style = json.ItemAt("style");
        if (style.IsValid())
            m_style.Load(style, project, -1, -1, -1);
        // A toggle's own styles are the ones at the moved ids.
        if (GetKind() != kxCONTROL_TOGGLE)
            kxTakeMovedNoteStyle(m_style, project);
    }

    const wxJSONValue& rect = json.ItemAt("rect");
    if (rect.IsObject()) {
        // Starts from zeros, so a side missing from a stored rectangle becomes 0. When the whole
        // rectangle is missing, the object keeps the one it had.
        wxRect r(0, 0, 0, 0);
        TakeInt(rect, "t", r.y);
        TakeInt(rect, "l", r.x);
        TakeInt(rect, "w", r.width);
        TakeInt(rect, "h", r.height);
        // No size is below nothing: a negative one is drawn as a missing one.
        r.width = std::max(0, r.width);
        r.height = std::max(0, r.height);
        m_rect = r;
    }
    // Needs both the line set by LoadLegacyStyle and the rectangle read just above. A border of 5
    // deflates by 2 on each side, so a width of 100 becomes 96. Newer files must skip this, or
    // their objects would shrink at each load.
    if (beforeV3) {
        // The rectangle was stored around the outside of the border.
        const CKXLineStyle* line = m_style.GetLine();
        if (line && line->GetType() == kxLINE_SOLID) {
            const int width = static_cast<const CKXLineSolidStyle*>(line)->GetWidth();
            if (width > 1)
                m_rect.Deflate(width / 2);
        }
    }

    const wxJSONValue& margin = json.ItemAt("margin");
    if (margin.IsObject()) {
        TakeInt(margin, "t", m_margins.top);
        TakeInt(margin, "l", m_margins.left);
        TakeInt(margin, "r", m_margins.right);
        TakeInt(margin, "b", m_margins.bottom);
    }

    TakeString(json, "htmltext", m_htmlText);
    // The old rich text is recognised by its closing tag, with trailing white space trimmed for
    // the test. If the text does not match, no converter is installed or the conversion fails, the
    // stored text stays untouched.
    if (major >= 0 && major <= 2 && minor < 2) {
        wxString xml = m_htmlText;
        xml.Trim(true);
        wxString xhtml;
        const KXRichTextConverter convert = g_richText.load(std::memory_order_acquire);
        if (convert && xml.EndsWith("</richtext>") && convert(xml, xhtml))
            m_htmlText = xhtml;
    }

    TakeInt(json, "starttime", m_startTime);
    TakeInt(json, "duration", m_duration);

    const wxJSONValue& flags = json.ItemAt("flags");
    // Before 3.2.0 visibility and lock were separate keys, so they are laid over the flags after
    // those are read. An object without these keys is visible and unlocked.
    if (kxIsFormatOlderThan(major, minor, build, KXVersion(3, 2, 0))) {
        m_flags = flags.IsUInt() ? flags.AsUInt() : 0;
        const wxJSONValue& visible = json.ItemAt("visible");
        SetVisible(visible.IsBool() ? visible.AsBool() : true);
        const wxJSONValue& locked = json.ItemAt("locked");
        SetLocked(locked.IsBool() ? locked.AsBool() : false);
    } else {
        // Without stored flags the object must still show, so visible is the default rather than
        // 0.
        m_flags = flags.IsUInt() ? flags.AsUInt() : kxCTRL_VISIBLE;
    }
    // Runs after the flags are read and before the accessible texts are, because the automatic bit
    // set here decides whether those keys are looked at below.
    if (kxIsFormatOlderThan(major, minor, build, KXVersion(3, 8, 1)))
        m_flags = (m_flags & ~kxCTRL_PLAYER_HINT) | kxCTRL_AUTO_ACCTEXT;

    // Bits of no playback mode leave the kind's own default.
    if (int showMode = 0; TakeInt(json, "showmode", showMode) && (showMode & ~kxSHOW_ALL) == 0)
        m_showMode = showMode;
    const wxJSONValue& role = json.ItemAt("irole");
    if (role.IsUInt())
        m_itemRole = role.AsUInt();
    TakeString(json, "itext", m_itemText);
    TakeString(json, "reportid", m_reportId);

    // A missing key removes an effect the object already had, while most fields above keep their
    // value. The fade of 500 is just a starting object for Load to fill in.
    const auto loadEffect = [&](const char* key, std::unique_ptr<CKXEffect>& effect) {
        const wxJSONValue& value = json.ItemAt(key);
        if (!value.IsValid()) {
            effect.reset();
            return;
        }
        if (!effect)
            effect = std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, kxEFFECT_DIR_LEFT);
        effect->Load(value, project, major, minor, build);
    };
    loadEffect("ineff", m_entranceEffect);
    loadEffect("outeff", m_exitEffect);

    // No manager is created here. The events are read only by an object that already has one when
    // Load is called.
    const wxJSONValue& manager = json.ItemAt("evtman");
    if (manager.IsValid() && m_eventManager)
        m_eventManager->Load(manager, project, major, minor, build);

    if (!(m_flags & kxCTRL_AUTO_ACCTEXT)) {
        TakeString(json, "accname", m_accName);
        TakeString(json, "accdesc", m_accDescription);
    }
    return 0;
}

// ---- timing

void CKXControl::SetDuration(int ms)
{
    // Zero and up is a length in milliseconds and kxDURATION_MEDIA is kept. Other negative values
    // become "until the slide ends", so no stray negative length gets into the timing sums.
    m_duration = ms >= 0 || ms == kxDURATION_MEDIA ? ms : kxDURATION_SLIDE_END;
}

int CKXControl::GetDuration(int mode) const
{
    // The mode bits say how far the special values are resolved. kxDURATION_STORED wins over the
    // others and returns the field as it is. Otherwise the media length comes first, because the
    // loop test needs a real length, and the slide's end last.
    int duration = m_duration;
    if (mode & kxDURATION_STORED)
        return duration;
    if ((mode & kxDURATION_RESOLVE_MEDIA) && duration == kxDURATION_MEDIA)
        duration = m_resource ? static_cast<int>(m_resource->GetDuration()) : 0;
    // A looping object with a positive length runs to the slide's end. A length of 0 has nothing
    // to repeat and stays 0.
    const bool loopsToEnd = (mode & kxDURATION_LOOP_TO_END) && (m_flags & kxCTRL_LOOP) &&
                            duration > 0;
    if (duration != kxDURATION_SLIDE_END && !loopsToEnd)
        return duration;
    // Without a slide, or when the caller did not ask for it, the special value itself is
    // returned. Callers that compute with the result have to expect it.
    if (!(mode & kxDURATION_RESOLVE_SLIDE) || !m_slide)
        return kxDURATION_SLIDE_END;
    // An object hidden until a show action shows it gets a nominal three seconds.
    if (m_startTime < 0)
        return 3000;
    // The rest of the slide after the start: on a slide of 10000 ms an object starting at 4000
    // gets 6000.
    return SlideDuration(m_slide) - m_startTime;
}

bool CKXControl::IsActiveAt(wxInt64 time) const
{
    // A negative start means the object waits for a show action, so it is active at no time on the
    // timeline.
    if (m_startTime < 0 || time < m_startTime)
        return false;
    int duration = m_duration;
    if (duration == kxDURATION_MEDIA)
        duration = m_resource ? static_cast<int>(m_resource->GetDuration()) : 0;
    // Such an object counts as active at any time from its start on; the slide's own length is not
    // checked here.
    if (duration == kxDURATION_SLIDE_END || ((m_flags & kxCTRL_LOOP) && duration > 0))
        return true;
    // The end itself still counts: start 1000 and duration 500 cover 1000 to 1500. The sum is made
    // in 64 bits, so a late start with a long duration cannot overflow.
    return static_cast<wxInt64>(m_startTime) + duration >= time;
}

void CKXControl::GetEffectDurations(int& entrance, int& exit) const
{
    // -1 stands for "no effect", which differs from an effect of length 0.
    entrance = exit = -1;
    if (!m_entranceEffect && !m_exitEffect)
        return;
    // The entrance is served first and the exit gets what is left. With 1000 ms, an entrance of
    // 700 and an exit of 500, the results are 700 and 300.
    int duration = GetDuration(kxDURATION_RESOLVED);
    if (m_entranceEffect) {
        entrance = std::min(duration, std::max(0, m_entranceEffect->GetDuration()));
        duration -= entrance;
    }
    if (m_exitEffect)
        exit = std::min(duration, std::max(0, m_exitEffect->GetDuration()));
}

int CKXControl::GetPauseTime() const
{
    // -1 means the object never pauses: it has no event manager, or its stored duration is 0.
    if (!m_eventManager || m_duration == 0)
        return -1;
    int duration = GetDuration(kxDURATION_RESOLVED);
    if (m_exitEffect && m_exitEffect->GetDuration() > 0) {
        // The end of the object for pausing is where its exit effect begins. With 1000 ms, an
        // entrance of 800 and an exit of 500, the exit is cut to 200 and the end is 800. When the
        // entrance leaves no room, the full duration stands.
        int exit = m_exitEffect->GetDuration();
        const int entrance = m_entranceEffect ? m_entranceEffect->GetDuration() : 0;
        const int room = entrance > 0 ? duration - entrance : duration;
        exit = std::min(exit, room);
        if (exit > 0)
            duration -= exit;
    }
    const int pause = m_eventManager->GetPause();
    // A pause beyond that end is pulled back to it: with an end of 800, a pause at 300 stays and
    // one at 900 becomes 800.
    return pause != kxPAUSE_AT_END && duration >= pause ? pause : duration;
}

// ---- ownership of parts

std::unique_ptr<CKXEventManager>
CKXControl::SetEventManager(std::unique_ptr<CKXEventManager> manager)
{
    // On a slide the outgoing manager's show targets are withdrawn before the incoming one's are
    // entered. In the other order, a target named by both would be withdrawn last.
    if (m_slide && m_eventManager)
        m_eventManager->UpdateShowTargets(m_slide, false);
    if (m_slide && manager)
        manager->UpdateShowTargets(m_slide, true);
    // After the swap the parameter holds the old manager, which passes to the caller. Either side
    // may be null.
    std::swap(m_eventManager, manager);
    return manager;
}

std::unique_ptr<CKXEffect> CKXControl::SetEntranceEffect(std::unique_ptr<CKXEffect> effect)
{
    // The caller receives the previous effect and owns it; passing null takes the effect away.
    std::swap(m_entranceEffect, effect);
    return effect;
}

std::unique_ptr<CKXEffect> CKXControl::SetExitEffect(std::unique_ptr<CKXEffect> effect)
{
    std::swap(m_exitEffect, effect);
    return effect;
}

void CKXControl::SetResource(CKXResourceItemInfo* resource)
{
    // Releasing and re-taking the same item would mark it changed for nothing.
    if (resource == m_resource)
        return;
    // An object outside a project holds no references, so the pointer is changed without counting.
    if (IsLive()) {
        if (m_resource)
            m_resource->Release();
        if (resource)
            resource->AddRef();
    }
    m_resource = resource;
}

void CKXControl::AddResourceRefs()
{
    // Takes the references without asking IsLive, for both the resource and the style. Each call
    // needs its matching ReleaseResourceRefs, or the counts drift.
    if (m_resource)
        m_resource->AddRef();
    m_style.AddResourceRefs();
}

void CKXControl::ReleaseResourceRefs()
{
    if (m_resource)
        m_resource->Release();
    m_style.ReleaseResourceRefs();
}

void CKXControl::GetUsedResources(KXResStyleMap& map)
{
    m_style.GetUsedResources(map);
    if (m_resource) {
        // Each item is entered as its own replacement, which RemapResources reads as "no change".
        // Whoever holds the map overwrites the values that are to be swapped.
        map[m_resource] = m_resource;
        m_resource->GetUsedResources(map);
    }
}

void CKXControl::RemapResources(KXResStyleMap& map)
{
    m_style.RemapResources(map);
    if (!m_resource)
        return;
    const auto it = map.find(m_resource);
    // Not in the map, or mapped to itself, means keep. A null replacement is different: it clears
    // the resource.
    if (it == map.end() || it->second == m_resource)
        return;
    auto* resource = static_cast<CKXResourceItemInfo*>(it->second);
    SetResource(resource);
    if (resource)
        resource->RemapResources(map);
}

void CKXControl::GetUsedStyles(KXResStyleMap& map)
{
    // An object without a base style enters a null key, so code walking the map must allow for it.
    CKXBaseStyle* base = m_style.GetBaseStyle();
    map[base] = base;
}

void CKXControl::RemapStyles(KXResStyleMap& map)
{
    const auto it = map.find(m_style.GetBaseStyle());
    if (it != map.end())
        m_style.SetBaseStyle(static_cast<CKXBaseStyle*>(it->second));
}

bool CKXControl::UsesBaseStyle(const CKXBaseStyle* baseStyle, bool) const
{
    return m_style.GetBaseStyle() == baseStyle;
}

bool CKXControl::UsesResource(const CKXResourceItemInfo* resource, bool) const
{
    // A picture can be used in three places: as the object's resource, in its own style, or in the
    // base style it inherits from. The last one is checked separately because the own data does
    // not include it.
    if (resource == m_resource || m_style.GetOwn().UsesImage(resource))
        return true;
    const CKXBaseStyle* base = m_style.GetBaseStyle();
    return base && base->GetData().UsesImage(resource);
}

// ---- tree and ids

int CKXControl::AddChildControl(CKXControl*, int)
{
    // A plain object takes no children, and -1 reports the refusal.
    return -1;
}

int CKXControl::DetachChildControl(CKXControl*)
{
    return -1;
}

int CKXControl::CollectSelected(KXControlList& list, int)
{
    // The result is the number of objects added to the list, here 0 or 1.
    if (!m_selected)
        return 0;
    list.push_back(this);
    return 1;
}

void CKXControl::RegisterIds(KXIdMap& idMap)
{
    // -1 marks an id that is in use but has no new number yet. The new numbers must be filled in
    // before RemapIds runs.
    if (m_id > 0)
        idMap[m_id] = -1;
}

void CKXControl::RemapIds(KXIdMap& idMap)
{
    // Relies on RegisterIds having entered this id and on a new number being set since; an entry
    // still at -1 would become the object's id. The events are remapped with the same map, so that
    // they go on naming the same objects.
    if (m_id > 0)
        m_id = idMap[m_id];
    if (m_eventManager)
        m_eventManager->RemapIds(idMap);
}

// ---- geometry

void CKXControl::FitInto(int maxWidth, int maxHeight)
{
    // An object that already fits keeps its size and position; it is never enlarged. A scaled one
    // is placed at 0,0, so the caller has to position it.
    int width = m_rect.width, height = m_rect.height;
    if (width <= maxWidth && height <= maxHeight)
        return;
    // Nothing sensible fits into an empty box, and the ratios below would divide by zero.
    if (maxWidth <= 0 || maxHeight <= 0 || width <= 0 || height <= 0)
        return;
    // The side that is too long for the box's shape sets the scale. 400 by 200 into 100 by 100 has
    // ratio 2 against 1, so the width becomes 100 and the height 50.
    const double ratio = static_cast<double>(width) / height;
    if (ratio > static_cast<double>(maxWidth) / maxHeight) {
        if (width >= maxWidth)
            width = maxWidth;
        height = static_cast<int>(width / ratio);
    } else {
        if (height >= maxHeight)
            height = maxHeight;
        width = static_cast<int>(height * ratio);
    }
    m_rect = wxRect(0, 0, width, height);
}

wxRect CKXControl::GetContentRect(bool withMargins) const
{
    wxRect r = m_rect;
    double left, top, right, bottom;
    int imageWidth, imageHeight;
    if (StretchedImageInsets(m_style, left, top, right, bottom, imageWidth, imageHeight)) {
        // The picture's borders stretch with the object. A picture 100 wide with borders of 10 on
        // an object 300 wide takes 30 from each side and leaves 240. The two sides are summed
        // before rounding, so the width is rounded once.
        const double l = r.width * left / imageWidth, rr = r.width * right / imageWidth;
        const double t = r.height * top / imageHeight, b = r.height * bottom / imageHeight;
        r.x += RoundHalfAway(l);
        r.y += RoundHalfAway(t);
        r.width -= RoundHalfAway(l + rr);
        r.height -= RoundHalfAway(t + b);
    }
    if (withMargins) {
        r.x += m_margins.left;
        r.y += m_margins.top;
        r.width -= m_margins.left + m_margins.right;
        r.height -= m_margins.top + m_margins.bottom;
    }
    return r;
}

wxRect CKXControl::OuterRectFromContent(const wxRect& rect, bool withMargins) const
{
    // Undoes GetContentRect in reverse order: margins first, then the picture's borders. A change
    // to one of the two needs the same change in the other.
    wxRect r = rect;
    if (withMargins) {
        r.x -= m_margins.left;
        r.y -= m_margins.top;
        r.width += m_margins.left + m_margins.right;
        r.height += m_margins.top + m_margins.bottom;
    }
    double left, top, right, bottom;
    int imageWidth, imageHeight;
    if (!StretchedImageInsets(m_style, left, top, right, bottom, imageWidth, imageHeight))
        return r;
    // The share of the width left to the content. With borders of 10 and 10 on a picture 100 wide
    // it is 0.8, so a content width of 240 grows back to 300 and its left edge moves out by 30.
    const double across = 1.0 - (left + right) / imageWidth;
    const double down = 1.0 - (top + bottom) / imageHeight;
    // Borders that cover the whole picture leave no content to grow from.
    if (across <= 0 || down <= 0)
        return r;
    const double w = r.width / across, h = r.height / down;
    const double x = r.x - left * w / imageWidth, y = r.y - top * h / imageHeight;
    return wxRect(RoundHalfAway(x), RoundHalfAway(y), RoundHalfAway(w), RoundHalfAway(h));
}

void CKXControl::GetTextLayout(int& width, int& height, int& widthLimit) const
{
    // Width comes in as the content width and goes out as the width to lay out with, 0 leaving it
    // to the measuring up to the limit. In the default case width and limit stay as the caller set
    // them, so both must be initialised.
    switch (GetTextEditMode()) {
    case kxTEXTEDIT_SINGLELINE:
        width = 0;
        widthLimit = 2000;
        break;
    case kxTEXTEDIT_RICH:
    case kxTEXTEDIT_LABEL:
        widthLimit = width;
        if (m_flags & kxCTRL_AUTOFIT)
            width = 0;
        break;
    default:
        break;
    }
    height = 0;
}

wxString CKXControl::NumberingLabelOf(const CKXControl*) const
{
    // An empty label sends the search in GetNumberingLabel on to the next ancestor.
    return wxString();
}

wxString CKXControl::GetNumberingLabel() const
{
    // The nearest ancestor that has a label for this object wins. The object itself is handed over
    // at each level, not the child in between.
    for (const CKXControl* ancestor = m_parent; ancestor; ancestor = ancestor->GetParent()) {
        const wxString label = ancestor->NumberingLabelOf(this);
        if (!label.empty())
            return label;
    }
    return wxString();
}

wxString CKXControl::GetDrawnHtmlText() const
{
    // The label is added for drawing and measuring and never written back to the stored text, so
    // saving and the accessible texts leave it out.
    const wxString label = GetNumberingLabel();
    if (label.empty())
        return m_htmlText;
    return "<span style=\"visibility:visible;\">" + label + "</span>" + m_htmlText;
}

void CKXControl::FitToText()
{
    // Starts from the content rectangle, whose top left corner stays where it is; the outer
    // rectangle is then rebuilt around the measured size.
    wxRect r = GetContentRect(true);
    int width = r.width, height = 0, limit = 0;
    // GetTextLayout reads the autofit flag from the object, so it is switched on for this one call
    // and the old flags are put back straight after.
    const std::uint32_t flags = m_flags;
    m_flags |= kxCTRL_AUTOFIT;
    GetTextLayout(width, height, limit);
    m_flags = flags;
    // Measured as drawn: an answer's letter takes room on its first line.
    const wxString drawn = GetDrawnHtmlText();
    // Empty text is measured as one line break, so the object keeps the height of a line instead
    // of collapsing.
    const wxString text = drawn.empty() ? wxString("<br />") : drawn;
    const wxString page = kxMakeHtmlDocument(text, m_style.GetText());
    // If measuring fails, the object keeps its rectangle.
    if (!kxGetHTMLRenderClient().Measure(page, width, height, limit, false))
        return;
    r.width = width;
    r.height = height;
    m_rect = OuterRectFromContent(r, true);
}

// ---- accessibility

wxString CKXControl::MakeAccName() const
{
    // A name given by the author comes first, then the media item's default name for audio and
    // video, and last the kind with the id, such as "Object_7".
    if (!m_name.empty())
        return m_name;
    const int kind = GetKind();
    if ((kind == kxCONTROL_AUDIO || kind == kxCONTROL_VIDEO) && m_resource) {
        const wxString name = m_resource->MakeDefaultName();
        if (!name.empty())
            return name;
    }
    return GetKindName() + wxString::Format("_%d", m_id);
}

wxString CKXControl::GetAccName() const
{
    return (m_flags & kxCTRL_AUTO_ACCTEXT) ? MakeAccName() : m_accName;
}

wxString CKXControl::GetAccDescription() const
{
    // The automatic description follows the current text at each call, so it needs no update when
    // the text changes.
    return (m_flags & kxCTRL_AUTO_ACCTEXT) ? kxHtmlToPlainText(m_htmlText) : m_accDescription;
}

wxString CKXControl::GetAccText() const
{
    // Automatic text prefers the content and falls back to the made-up name when there is none.
    // Hand-written name and description are joined with a space, which is left out when either is
    // empty.
    if (m_flags & kxCTRL_AUTO_ACCTEXT) {
        const wxString text = kxHtmlToPlainText(m_htmlText);
        return text.empty() ? MakeAccName() : text;
    }
    if (m_accName.empty())
        return m_accDescription;
    if (m_accDescription.empty())
        return m_accName;
    return m_accName + " " + m_accDescription;
}

wxString CKXControl::HtmlFromRichTextAttr(const wxString& text, const wxTextAttr& format)
{
    wxString style;
    if (format.HasFont()) {
        // The parts follow the order the CSS font shorthand demands: style and weight, then size,
        // then family. A bold 12 point Swiss font without a face name gives "font: bold 12pt
        // sans-serif;".
        style << "font:";
        if (format.GetFontStyle() == wxFONTSTYLE_ITALIC)
            style << " italic";
        else if (format.GetFontStyle() == wxFONTSTYLE_SLANT)
            style << " oblique";
        if (format.GetFontWeight() == wxFONTWEIGHT_LIGHT)
            style << " lighter";
        else if (format.GetFontWeight() == wxFONTWEIGHT_BOLD)
            style << " bold";
        style << " " << format.GetFontSize() << "pt";
        // The face is the author's text: it must not end the style attribute.
        if (!format.GetFontFaceName().empty())
            style << " '" << kxEscapeHTML(format.GetFontFaceName(), kxESCAPE_ATTRIBUTE) << "',";
        // A generic family ends the list in every case. It completes the comma after the face name
        // and is the fallback where that face is not installed.
        switch (format.GetFontFamily()) {
        case wxFONTFAMILY_DECORATIVE:
            style << " fantasy";
            break;
        case wxFONTFAMILY_SCRIPT:
            style << " cursive";
            break;
        case wxFONTFAMILY_SWISS:
            style << " sans-serif";
            break;
        case wxFONTFAMILY_MODERN:
        case wxFONTFAMILY_TELETYPE:
            style << " monospace";
            break;
        default:
            style << " serif";
            break;
        }
        style << ";";
        // The font shorthand cannot carry underlining, so it is a property of its own.
        if (format.GetFontUnderlined())
            style << "text-decoration: underline;";
    }
    if (format.HasTextColour())
        style << "color:" << format.GetTextColour().GetAsString(wxC2S_HTML_SYNTAX) << ";";
    if (format.HasBackgroundColour())
        style << "background-color:"
              << format.GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX) << ";";
    if (format.HasAlignment()) {
        switch (format.GetAlignment()) {
        case wxTEXT_ALIGNMENT_LEFT:
            style << "text-align:left;";
            break;
        case wxTEXT_ALIGNMENT_CENTRE:
            style << "text-align:center;";
            break;
        case wxTEXT_ALIGNMENT_RIGHT:
            style << "text-align:right;";
            break;
        case wxTEXT_ALIGNMENT_JUSTIFIED:
            style << "text-align:justify;";
            break;
        default:
            break;
        }
    }
    // Escape first, then turn line ends into breaks; the other way round the breaks would be
    // escaped and show as text.
    wxString body = kxEscapeHTML(text, kxESCAPE_HTML_TEXT);
    body.Replace("\n", "<br />");
    if (style.empty())
        return "<span>" + body + "</span>";
    return "<span style=\"" + style + "\">" + body + "</span>";
}
