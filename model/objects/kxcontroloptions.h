// The defaults a new object of one kind takes (size, duration, text, show mode, base style,
// effects). One JSON object per kind under "<prefix>defaults": the settings store holds the
// author's, every project a copy of its own. Built-in values, then the settings store, then
// the project's table, each overriding only the members it holds.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class CKXConfigsTableMan;
class CKXControl;

class CKXControlOptions
{
public:
    explicit CKXControlOptions(int kind);
    CKXControlOptions(const CKXControlOptions&) = default;
    CKXControlOptions& operator=(const CKXControlOptions&) = default;
    virtual ~CKXControlOptions() = default;

    // A null table, a missing key or a value that is no object change nothing; a member of
    // the wrong JSON type is skipped.
    virtual void ReadFromConfig(CKXConfigsTableMan* table);
    virtual void WriteToConfig(CKXConfigsTableMan* table);
    // Every field back to its built-in value except the text.
    virtual void ResetToBuiltIn();
    // Built-in values overridden by the settings store's.
    virtual void LoadDefaults();
    virtual wxString GetConfigPrefix() const;

    wxString GetConfigKey() const { return GetConfigPrefix() + "defaults"; }

    int GetKind() const { return m_kind; }
    // Only the size is stored; the position is the built-in one.
    const wxRect& GetRect() const { return m_rect; }
    void SetRect(const wxRect& rect) { m_rect = rect; }
    int GetDuration() const { return m_duration; }
    void SetDuration(int ms) { m_duration = ms; }
    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    bool IsAutofit() const { return m_autofit; }
    void SetAutofit(bool autofit) { m_autofit = autofit; }
    int GetShowMode() const { return m_showMode; }
    void SetShowMode(int mode) { m_showMode = mode; }
    // A base-style id; -1 none.
    int GetStyle() const { return m_style; }
    void SetStyle(int id) { m_style = id; }

    // Type 0 means no effect.
    int GetEntranceEffectType() const { return m_inEffect; }
    int GetEntranceEffectDuration() const { return m_inEffectDuration; }
    int GetEntranceEffectDirection() const { return m_inEffectDirection; }
    void SetEntranceEffect(int type, int duration, int direction);
    int GetExitEffectType() const { return m_outEffect; }
    int GetExitEffectDuration() const { return m_outEffectDuration; }
    int GetExitEffectDirection() const { return m_outEffectDirection; }
    void SetExitEffect(int type, int duration, int direction);
    // Gives a new object the entrance and exit effects these defaults name (type 0: none).
    void ApplyEffects(CKXControl& control) const;

private:
    // The base record's own reset, safe to call while constructing.
    void ResetBase();

    wxRect m_rect;
    int m_duration;
    wxString m_text;
    bool m_autofit;
    int m_showMode;
    int m_style;
    int m_kind;
    int m_inEffect;
    int m_inEffectDuration;
    int m_inEffectDirection;
    int m_outEffect;
    int m_outEffectDuration;
    int m_outEffectDirection;
};
