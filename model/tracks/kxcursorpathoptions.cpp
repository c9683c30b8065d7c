#include "model/tracks/kxcursorpathoptions.h"

#include "common/kxsingleton.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"

namespace {

// Key stems of the three click kinds, in the order they are stored.
struct ClickKeys
{
    const char* sound;
    const char* effect;
};
constexpr ClickKeys kLeftKeys{"leftclksound", "left_clk_"};
constexpr ClickKeys kLeftDoubleKeys{"leftdblclksound", "left_dbclk_"};
constexpr ClickKeys kRightKeys{"rightclksound", "right_clk_"};

} // namespace

CKXCursorPathOptions::CKXCursorPathOptions()
{
    ResetToBuiltIn();
}

void CKXCursorPathOptions::ResetToBuiltIn()
{
    m_showMode = 1;
    m_highlightType = -1;
    m_highlightColour = wxColour(255, 255, 0);
    m_highlightAlpha = 100;
    m_highlightSize = 16;
    m_cursorId = 113;
    m_straight = true;
    m_left = {131, 1, 20, wxColour(255, 0, 0, 80)};
    m_leftDouble = {133, 2, 20, wxColour(255, 0, 0, 80)};
    m_right = {132, 1, 20, wxColour(0, 128, 255, 80)};
}

void CKXCursorPathOptions::LoadDefaults()
{
    ResetToBuiltIn();
    ReadFromConfig(KXSingleton<KXConfig>::Get()->GetConfigTable());
}

void CKXCursorPathOptions::SetHighlightColour(const wxColour& colour)
{
    m_highlightColour = wxColour(colour.Red(), colour.Green(), colour.Blue());
}

void CKXCursorPathOptions::ReadFromConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    const wxString prefix = GetPrefix();
    m_showMode = table->GetInt(prefix + "showmode", m_showMode);
    m_highlightType = table->GetInt(prefix + "type", m_highlightType);
    SetHighlightColour(table->GetColour(prefix + "color", m_highlightColour));
    m_highlightAlpha = table->GetInt(prefix + "alpha", m_highlightAlpha);
    m_highlightSize = table->GetInt(prefix + "size", m_highlightSize);
    m_left.soundId = table->GetInt(prefix + kLeftKeys.sound, m_left.soundId);
    m_leftDouble.soundId = table->GetInt(prefix + kLeftDoubleKeys.sound, m_leftDouble.soundId);
    m_right.soundId = table->GetInt(prefix + kRightKeys.sound, m_right.soundId);
    m_cursorId = table->GetInt(prefix + "cursorid", m_cursorId);
    m_straight = table->GetBool(prefix + "straight", m_straight);
    for (auto [keys, click] : {std::pair{kLeftKeys, &m_left}, std::pair{kLeftDoubleKeys, &m_leftDouble},
                               std::pair{kRightKeys, &m_right}}) {
        const wxString stem = prefix + keys.effect;
        click->effectType = table->GetInt(stem + "effect", click->effectType);
        click->effectRadius = table->GetInt(stem + "radius", click->effectRadius);
        click->effectColour = table->GetColour(stem + "color", click->effectColour);
    }
}

void CKXCursorPathOptions::WriteToConfig(CKXConfigsTableMan* table) const
{
    if (!table)
        return;
    const wxString prefix = GetPrefix();
    table->SetLong(prefix + "showmode", m_showMode);
    table->SetLong(prefix + "type", m_highlightType);
    table->SetColour(prefix + "color", m_highlightColour);
    table->SetLong(prefix + "alpha", m_highlightAlpha);
    table->SetLong(prefix + "size", m_highlightSize);
    table->SetLong(prefix + kLeftKeys.sound, m_left.soundId);
    table->SetLong(prefix + kLeftDoubleKeys.sound, m_leftDouble.soundId);
    table->SetLong(prefix + kRightKeys.sound, m_right.soundId);
    table->SetLong(prefix + "cursorid", m_cursorId);
    table->SetBool(prefix + "straight", m_straight);
    for (auto [keys, click] : {std::pair{kLeftKeys, &m_left}, std::pair{kLeftDoubleKeys, &m_leftDouble},
                               std::pair{kRightKeys, &m_right}}) {
        const wxString stem = prefix + keys.effect;
        table->SetLong(stem + "effect", click->effectType);
        table->SetLong(stem + "radius", click->effectRadius);
        table->SetColour(stem + "color", click->effectColour);
    }
}

template <class Options>
auto* CKXCursorPathOptions::ClickOf(Options& options, int clickType)
{
    decltype(&options.m_left) click = nullptr;
    if (clickType == 1)
        click = &options.m_left;
    else if (clickType == 4)
        click = &options.m_leftDouble;
    else if (clickType == 3)
        click = &options.m_right;
    return click;
}

const KXClickDefaults& CKXCursorPathOptions::GetClick(int clickType) const
{
    static const KXClickDefaults kNone{0, 0, 20, wxColour()};
    const KXClickDefaults* click = ClickOf(*this, clickType);
    return click ? *click : kNone;
}

void CKXCursorPathOptions::SetClick(int clickType, const KXClickDefaults& click)
{
    if (KXClickDefaults* target = ClickOf(*this, clickType))
        *target = click;
}
