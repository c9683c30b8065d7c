/*
 * Holds one kind's defaults and layers them: LoadDefaults resets the fields and reads the settings
 * store, and a further ReadFromConfig with the project's table overrides that. The table key comes
 * from the virtual GetConfigPrefix, so a derived class gets its own record through the same
 * reading and writing code. A field changes only when its member is present with the right type,
 * which is what lets the layers add up.
 */
#include "model/objects/kxcontroloptions.h"

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/styles/kxmovednotestyles.h"
#include "platform/json/jsonvalue.h"

namespace {

void TakeIntOption(const wxJSONValue& json, const char* key, int& field)
{
    const wxJSONValue& v = json.ItemAt(key);
    if (v.IsInt())
        field = v.AsInt();
}

} // namespace

CKXControlOptions::CKXControlOptions(int kind) : m_kind(kind)
{
    // The virtual ResetToBuiltIn would not reach a derived class from here, so a derived
    // constructor has to set its own values afterwards. The reset reads m_kind, which is already
    // initialised.
    ResetBase();
}

void CKXControlOptions::ResetBase()
{
    m_rect = wxRect(10, 10, 200, 150);
    m_duration = -1;
    m_autofit = false;
    // Sound is no use where the learner works alone: demonstration and tutorial only.
    m_showMode = m_kind == kxCONTROL_AUDIO ? kxSHOW_DEMO | kxSHOW_TUTORIAL : kxSHOW_ALL;
    m_style = -1;
    m_inEffect = 0;
    m_inEffectDuration = 500;
    m_inEffectDirection = 2;
    m_outEffect = 0;
    m_outEffectDuration = 500;
    m_outEffectDirection = 2;
}

void CKXControlOptions::ResetToBuiltIn()
{
    ResetBase();
}

void CKXControlOptions::LoadDefaults()
{
    ResetToBuiltIn();
    ReadFromConfig(KXSingleton<KXConfig>::Get()->GetConfigTable());
}

void CKXControlOptions::ReadFromConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    const wxJSONValue json = table->GetJSONValue(GetConfigKey());
    if (!json.IsObject())
        return;
    // Both start from the current size, so a record with only a width of 300 turns 200 x 150 into
    // 300 x 150.
    int width = m_rect.width, height = m_rect.height;
    TakeIntOption(json, "width", width);
    TakeIntOption(json, "height", height);
    m_rect.SetSize(wxSize(width, height));
    TakeIntOption(json, "duration", m_duration);
    const wxJSONValue& text = json.ItemAt("text");
    if (text.IsString())
        m_text = text.AsString();
    const wxJSONValue& autofit = json.ItemAt("autofit");
    if (autofit.IsBool())
        m_autofit = autofit.AsBool();
    TakeIntOption(json, "showmode", m_showMode);
    TakeIntOption(json, "style", m_style);
    // Toggles read their style on their own.
    m_style = kxMovedNoteStyleId(m_style);
    TakeIntOption(json, "ineff", m_inEffect);
    TakeIntOption(json, "ineffdur", m_inEffectDuration);
    TakeIntOption(json, "ineffdir", m_inEffectDirection);
    TakeIntOption(json, "outeff", m_outEffect);
    TakeIntOption(json, "outeffdur", m_outEffectDuration);
    TakeIntOption(json, "outeffdir", m_outEffectDirection);
}

void CKXControlOptions::WriteToConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    // Every member is written, also those still at their built-in value, so once stored they
    // override all layers read before this table.
    wxJSONValue json(wxJSONTYPE_OBJECT);
    json["width"] = m_rect.width;
    json["height"] = m_rect.height;
    json["duration"] = m_duration;
    json["text"] = m_text;
    json["autofit"] = m_autofit;
    json["showmode"] = m_showMode;
    json["style"] = m_style;
    json["ineff"] = m_inEffect;
    json["ineffdur"] = m_inEffectDuration;
    json["ineffdir"] = m_inEffectDirection;
    json["outeff"] = m_outEffect;
    json["outeffdur"] = m_outEffectDuration;
    json["outeffdir"] = m_outEffectDirection;
    table->SetJSON(CKXConfigsTableMan::Locked, GetConfigKey(), json);
}

wxString CKXControlOptions::GetConfigPrefix() const
{
    switch (m_kind) {
    case kxCONTROL_NOTE:
        return "core.note.";
    case kxCONTROL_IMAGE:
        return "core.image.";
    case kxCONTROL_AUDIO:
        return "core.audio.";
    case kxCONTROL_VIDEO:
        return "core.video.";
    // Kinds without a case share this one record unless their class overrides the prefix, as the
    // feedback options do.
    default:
        return "core.note.unknown.";
    }
}

void CKXControlOptions::SetEntranceEffect(int type, int duration, int direction)
{
    m_inEffect = type;
    m_inEffectDuration = duration;
    m_inEffectDirection = direction;
}

void CKXControlOptions::SetExitEffect(int type, int duration, int direction)
{
    m_outEffect = type;
    m_outEffectDuration = duration;
    m_outEffectDirection = direction;
}

void CKXControlOptions::ApplyEffects(CKXControl& control) const
{
    // Type 0 leaves the control's present effect alone; it does not remove it.
    if (m_inEffect != 0)
        control.SetEntranceEffect(
            std::make_unique<CKXEffect>(m_inEffect, m_inEffectDuration, m_inEffectDirection));
    if (m_outEffect != 0)
        control.SetExitEffect(
            std::make_unique<CKXEffect>(m_outEffect, m_outEffectDuration, m_outEffectDirection));
}
