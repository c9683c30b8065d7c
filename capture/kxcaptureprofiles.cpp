/*
 * Describes capture profiles and manages the list of them. A profile is a set of capture settings
 * with a name and a description; it converts itself to and from JSON and renders an HTML summary
 * whose links name the setting behind each value. The list owns its profiles, fills itself from
 * the configuration or else from three built-ins, and writes them back on destruction. The profile
 * for replacing a screenshot is kept beside the list under its own key, with many of its fields
 * forced to fixed values on load.
 */
#include "capture/kxcaptureprofiles.h"

#include <portaudio.h>

#include <wx/intl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "core/kxversion.h"
#include "media/kxdevicemanager.h"
#include "platform/json/jsonvalue.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

constexpr const char kProfilesKey[] = "capture.profiles";
constexpr const char kReplaceScreenshotKey[] = "capture.profile.replacescreenshot";

// Inserts both arguments as they are, so text that may hold markup characters must be escaped by
// the caller, as GetSummaryHtml does with the audio device name.
wxString ProfileLink(const char* target, const wxString& text)
{
    return wxString::Format("<a href='%s'>%s</a>. ", target, text);
}

// Two entries joined by ", ", one of them alone, or "No".
wxString ProfileList(bool first, const wxString& firstText, bool second, const wxString& secondText)
{
    if (first && second)
        return firstText + ", " + secondText;
    if (first)
        return firstText;
    return second ? secondText : _("No");
}

} // namespace

KXCaptureProfile::KXCaptureProfile(const wxString& profileName, const wxString& profileDescription)
    : name(profileName), description(profileDescription)
{
}

// A missing or non-string name or description keeps its current value. A null or invalid value is
// refused before anything changes.
bool KXCaptureProfile::FromJSON(const wxJSONValue& value)
{
    if (!value.IsValid() || value.IsNull())
        return false;
    if (const wxJSONValue& n = value.ItemAt("name"); n.IsString())
        name = n.AsString();
    if (const wxJSONValue& d = value.ItemAt("description"); d.IsString())
        description = d.AsString();
    return KXCaptureSettings::FromJSON(value);
}

bool KXCaptureProfile::ToJSON(wxJSONValue& value) const
{
    value["name"] = name;
    value["description"] = description;
    return KXCaptureSettings::ToJSON(value);
}

wxString KXCaptureProfile::GetNameHtml() const
{
    // Escaped because a name such as "A<B" would otherwise be read as markup.
    return wxString::Format("<font color='black'><b>%s</b></font>", kxEscapeHTML(name, kxESCAPE_HTML_TEXT));
}

wxString KXCaptureProfile::YesNoText(bool yes)
{
    return yes ? _("Yes") : _("No");
}

wxString KXCaptureProfile::GetAudioInputText() const
{
    if (!recordaudio)
        return _("No");
    const int hostApi = Pa_GetDefaultHostApi();
    // A negative stored index stands for the default: PortAudio's default input device here, and
    // source 0 on the next line.
    const int device = audiodevice < 0 ? Pa_GetDefaultInputDevice() : audiodevice;
    const int source = audioinputsource < 0 ? 0 : audioinputsource;
    // Only devices of the default host API can match. The source is compared when a device has two
    // or more; with fewer, the stored source index does not matter.
    for (const KXAudioDevice& entry : KXAudioDeviceMan::Get().GetInputDevices())
        if (entry.hostApiIndex == hostApi && entry.deviceIndex == device
            && (entry.sourceCount < 2 || entry.sourceIndex == source))
            return entry.GetDisplayName();
    return _("No Input Device");
}

wxString KXCaptureProfile::GetSummaryHtml() const
{
    wxString html = "<font face='Tahoma, Verdana'>" + GetNameHtml() + "<br/>";
    html += _("Capture Mode: ") + ProfileLink("capmode", GetModeName());
    // Mode 1 is the one the full motion and movie profiles use; the rows for auto FMR and
    // automatic annotation are left out for it.
    if (capmode != 1) {
        html += _("Auto FMR: ")
                + ProfileLink("autoFMR", ProfileList(autoFMRDnD, _("Drag & Drop"), autoFMRWheel, _("Mouse Wheel")));
        html += _("Auto Annotation: ")
                + ProfileLink("autoannot", ProfileList(annotMouse, _("Mouse clicks"), annotKey, _("Key strokes")));
    }
    html += _("Auto Panning: ") + ProfileLink("autopan", YesNoText(autopan));
    html += _("Record Audio: ") + ProfileLink("recordaudio", kxEscapeHTML(GetAudioInputText(), kxESCAPE_HTML_TEXT));
    html += _("Mouse Cursor: ") + ProfileLink("mousecursor", GetCursorTypeName());
    // Without a captured cursor all its rows disappear. With a cursor in mode 1, the highlight row
    // is shown, but click sound and cursor path are not.
    if (cursorcaptype != 0) {
        html += _("Highlight Cursor: ") + ProfileLink("hilightcursor", YesNoText(cursorHighlight.type != -1));
        if (capmode != 1) {
            html += _("Click Sound") + ": " + ProfileLink("clicksound", YesNoText(clicksound));
            html += _("Use Simple Cursor Path") + ": " + ProfileLink("simplecursorpath", YesNoText(cursorsimplepath));
        }
    }
    html += _("Hotkeys: ") + ProfileLink("hotkeys", YesNoText(hkusehotkey));
    return html + "</font>";
}

// Gives null for a value that is not one of the three built-ins. Fields not assigned below keep
// the profile's defaults.
std::unique_ptr<KXCaptureProfile> kxMakeBuiltInProfile(int which)
{
    std::unique_ptr<KXCaptureProfile> p;
    switch (which) {
    case kxPROFILE_NORMAL_CAPTURE:
        p = std::make_unique<KXCaptureProfile>(_("Normal Capture"),
                                               _("Capture screenshots on mouse clicks, key presses or text typing"));
        break;
    case kxPROFILE_FULL_MOTION:
        p = std::make_unique<KXCaptureProfile>(_("Full Motion"), _("Record full motion video for demonstration"));
        break;
    case kxPROFILE_RECORD_MOVIE:
        p = std::make_unique<KXCaptureProfile>(_("Record Movie/Streaming Video"), _("Record movie or streaming video"));
        break;
    default:
        return nullptr;
    }
    // Normal capture gets mode 0, the annotations and a time base of 1/15 s; the other two get
    // mode 1, audio and 1/30 s.
    const bool smart = which == kxPROFILE_NORMAL_CAPTURE;
    p->capmode = smart ? 0 : 1;
    p->autoFMRDnD = false;
    p->autoFMRWheel = false;
    p->autopan = false;
    p->cursorcaptype = 1;
    p->rendercursor = true;
    p->clicksound = false;
    p->cursorsimplepath = smart;
    p->hkusehotkey = true;
    p->recordaudio = !smart;
    p->annotMouse = smart;
    p->simMouse = smart;
    p->annotMouseFailure = smart;
    p->annotKey = smart;
    p->simKey = smart;
    p->annotKeyFailure = smart;
    p->videoSettings.timeBaseNum = 1;
    p->videoSettings.timeBaseDen = smart ? 15 : 30;
    p->videoSettings.videoCodec = which == kxPROFILE_RECORD_MOVIE ? AV_CODEC_ID_MPEG2VIDEO : AV_CODEC_ID_FLASHSV;
    return p;
}

KXCaptureProfiles::KXCaptureProfiles()
{
    Load();
}

KXCaptureProfiles::~KXCaptureProfiles()
{
    // Must precede Clear, since Save writes an empty list as null and the stored profiles would be
    // gone.
    Save();
    Clear();
}

void KXCaptureProfiles::Clear()
{
    m_profiles.clear();
    // Also makes the next LoadReplaceScreenshotProfile read the configuration again, as that
    // returns early while a profile is present.
    m_replaceScreenshot.reset();
}

void KXCaptureProfiles::Load()
{
    Clear();
    LoadReplaceScreenshotProfile();
    const wxJSONValue stored = KXConfig::Get()->GetJSONValue(kProfilesKey);
    if (stored.IsValid() && !stored.IsNull() && stored.IsArray() && stored.Size() > 0) {
        for (int i = 0; i < stored.Size(); ++i) {
            auto profile = std::make_unique<KXCaptureProfile>();
            // An entry that FromJSON refuses is skipped, so a profile's index here can differ from
            // its index in the stored array.
            if (profile->FromJSON(stored.ItemAt(i)))
                m_profiles.push_back(std::move(profile));
        }
        return;
    }
    for (int which : {kxPROFILE_NORMAL_CAPTURE, kxPROFILE_FULL_MOTION, kxPROFILE_RECORD_MOVIE})
        m_profiles.push_back(kxMakeBuiltInProfile(which));
}

void KXCaptureProfiles::LoadReplaceScreenshotProfile()
{
    if (m_replaceScreenshot)
        return;
    auto p = std::make_unique<KXCaptureProfile>();
    // The result is ignored on purpose of the flow: with nothing stored the profile keeps its
    // defaults, and the assignments below apply either way.
    p->FromJSON(KXConfig::Get()->GetJSONValue(kReplaceScreenshotKey));
    // A screenshot is one picture of the screen: nothing that runs on, and no cursor.
    p->capmode = 0;
    p->autocap = 0;
    p->autopan = false;
    p->autoFMRDnD = false;
    p->autoFMRWheel = false;
    p->annotMouse = false;
    p->simMouse = false;
    p->annotKey = false;
    p->simKey = false;
    p->cursorcaptype = 0;
    p->hkfullmotionstart = 0;
    p->recordaudio = false;
    m_replaceScreenshot = std::move(p);
}

void KXCaptureProfiles::Save() const
{
    CKXConfigsTableMan* store = KXConfig::Get()->GetConfigTable();
    wxJSONValue list(wxJSONTYPE_ARRAY);
    for (const auto& profile : m_profiles) {
        wxJSONValue entry;
        if (profile->ToJSON(entry))
            list.Append(entry);
    }
    // An empty list is stored as null, so the next start makes the built-ins.
    store->SetJSON(CKXConfigsTableMan::Locked, kProfilesKey, list.Size() > 0 ? list : wxJSONValue(nullptr));
    // Stored as a single object, with the values forced at load included.
    if (m_replaceScreenshot) {
        wxJSONValue entry;
        if (m_replaceScreenshot->ToJSON(entry))
            store->SetJSON(CKXConfigsTableMan::Locked, kReplaceScreenshotKey, entry);
    }
}

// The list keeps ownership. Since it holds pointers, the profile stays at its address when others
// are inserted, moved or removed; the result is invalid once this profile is removed or the list
// is reloaded.
KXCaptureProfile* KXCaptureProfiles::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_profiles[static_cast<std::size_t>(index)].get() : nullptr;
}

void KXCaptureProfiles::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_profiles.erase(m_profiles.begin() + index);
}

// The target is the index the profile has afterwards. With A, B, C, moving 0 to 2 leaves B, C
// after the erase and gives B, C, A; moving 2 to 0 gives C, A, B. Indexes outside the list change
// nothing.
void KXCaptureProfiles::Move(int from, int to)
{
    if (from < 0 || from >= GetCount() || to < 0 || to >= GetCount() || from == to)
        return;
    auto profile = std::move(m_profiles[static_cast<std::size_t>(from)]);
    m_profiles.erase(m_profiles.begin() + from);
    m_profiles.insert(m_profiles.begin() + to, std::move(profile));
}

// Takes ownership; a null profile is ignored. Inserting X after index 0 of A, B gives A, X, B, and
// an index outside the list, such as -1, appends.
void KXCaptureProfiles::InsertAfter(std::unique_ptr<KXCaptureProfile> profile, int index)
{
    if (!profile)
        return;
    if (index >= 0 && index < GetCount())
        m_profiles.insert(m_profiles.begin() + index + 1, std::move(profile));
    else
        m_profiles.push_back(std::move(profile));
}

void KXCaptureProfiles::UpgradeProfiles()
{
    KXConfig* config = KXConfig::Get();
    wxJSONValue stored = config->GetJSONValue(kProfilesKey);
    // An empty or missing list needs no upgrade, because Load then makes all three built-ins. The
    // version is only read here, so each call under an older one appends another entry: run this
    // once per upgrade.
    if (!stored.IsArray() || stored.Size() < 1 || !(config->GetConfigVersion() < KXVersion(3, 6, 0)))
        return;
    // Streaming-video recording came with 3.6.0; older lists never had its profile.
    wxJSONValue entry;
    kxMakeBuiltInProfile(kxPROFILE_RECORD_MOVIE)->ToJSON(entry);
    stored.Append(entry);
    config->GetConfigTable()->SetJSON(CKXConfigsTableMan::Locked, kProfilesKey, stored);
    // The list takes the upgraded profiles up; at start-up this is where it is made, so the
    // shut-down stores it.
    Get()->Load();
}
