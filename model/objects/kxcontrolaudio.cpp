/*
 * Reads, writes and copies the sound object through helpers shared by media objects, and keeps the
 * options for audio settings. Loading runs in a fixed order: identity, sound, layout, shared tail,
 * then the duration, so later steps override earlier ones. The options extend the base class's
 * reading and writing with three numbers stored under the same key prefix.
 */
#include "model/objects/kxcontrolaudio.h"

#include <wx/intl.h>

#include "core/kxconfigstable.h"
#include "media/kxmediaformat.h"
#include "model/objects/kxmediacontrolio.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonvalue.h"

CKXControlAudio::CKXControlAudio()
{
    SetRect(wxRect(50, 40, 48, 48));
    SetDuration(kxDURATION_MEDIA);
}

CKXControlAudio::CKXControlAudio(CKXProject* project) : CKXControlAudio()
{
    // The project's table is read after the defaults so that its values win. Only the show modes
    // reach the object.
    CKXControlOptions options(kxCONTROL_AUDIO);
    options.LoadDefaults();
    if (project)
        options.ReadFromConfig(project->GetConfigsTable());
    SetShowMode(options.GetShowMode());
}

wxString CKXControlAudio::GetKindName() const
{
    return _("Audio");
}

std::unique_ptr<CKXControl> CKXControlAudio::Clone() const
{
    return std::unique_ptr<CKXControl>(new CKXControlAudio(*this));
}

int CKXControlAudio::Save(wxJSONValue& json) const
{
    kxSaveMediaControl(*this, json, false);
    return 0;
}

int CKXControlAudio::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                          int build)
{
    kxLoadMediaControlIdentity(*this, json);
    int id = 0;
    CKXResourceItemInfo* sound = nullptr;
    // Without a readable id the sound stays null and SetResource leaves the object with none.
    // Versions 0 to 2 use the legacy lookup; version 3 onwards and the current format, whose major
    // is -1, use the other.
    if (json.ItemAt("resourceid").AsInt(id))
        sound = major >= 0 && major < 3 ? kxGetLegacyResourceItem(id, project)
                                        : kxGetResourceItem(id, project);
    SetResource(sound);
    kxLoadMediaControlLayout(*this, json, major, minor, build, 0, kxCTRL_VISIBLE);
    SetEntranceEffect(nullptr);
    SetExitEffect(nullptr);
    kxLoadMediaControlTail(*this, json, project, major, minor, build);
    // Set last, so whatever duration the helpers stored is replaced.
    SetDuration(kxDURATION_MEDIA);
    return 0;
}

// ---- options

CKXAudioOptions::CKXAudioOptions()
    : CKXControlOptions(kxCONTROL_NOTE), m_codec(kxGetMediaFormatValue(13))
{
    ResetAudio();
}

void CKXAudioOptions::ResetAudio()
{
    SetShowMode(kxSHOW_ALL);
    m_sampleRate = 44100;
    m_channels = 2;
    m_bitRate = 128000;
    m_sampleFormat = 1;
}

void CKXAudioOptions::ResetToBuiltIn()
{
    ResetAudio();
}

void CKXAudioOptions::ReadFromConfig(CKXConfigsTableMan* table)
{
    CKXControlOptions::ReadFromConfig(table);
    if (!table)
        return;
    // The present value is passed as the fallback for a key the table lacks.
    m_sampleRate = table->GetLong(GetConfigPrefix() + "samplerate", m_sampleRate);
    m_channels = table->GetLong(GetConfigPrefix() + "channels", m_channels);
    m_bitRate = table->GetLong(GetConfigPrefix() + "bitrate", m_bitRate);
}

void CKXAudioOptions::WriteToConfig(CKXConfigsTableMan* table)
{
    CKXControlOptions::WriteToConfig(table);
    if (!table)
        return;
    table->SetLong(GetConfigPrefix() + "samplerate", m_sampleRate);
    table->SetLong(GetConfigPrefix() + "channels", m_channels);
    table->SetLong(GetConfigPrefix() + "bitrate", m_bitRate);
}
