// The exchanges the actions are made of: a model value and a parameter's value trade places,
// so the same call made again restores the first state.
#pragma once

#include <memory>

#include <wx/gdicmn.h>

#include "commands/kxcommandparam.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxstyle.h"

// The parameter's object goes to the model and the model's previous one into the parameter,
// which owns it from then on. A wrong tag, or an object the parameter does not own (the model
// may hold it already), is refused.
template <class T, class Exchange>
bool kxSwapOwned(KXCommandParam& param, int tag, T* (KXCommandParam::*get)() const,
               void (KXCommandParam::*set)(T*, bool), Exchange exchange)
{
    T* held = (param.*get)();
    if (param.GetTag() != tag || (held && !param.Owns()))
        return false;
    std::unique_ptr<T> old = exchange(std::unique_ptr<T>(held));
    (param.*set)(old.release(), true);
    return true;
}

template <class Get, class Set>
void kxSwapLong(KXCommandParam& param, Get get, Set set)
{
    const long old = long(get());
    set(param.GetLong());
    param.SetLong(old);
}

template <class Get, class Set>
void kxSwapBool(KXCommandParam& param, Get get, Set set)
{
    const bool old = get();
    set(param.GetBool());
    param.SetBool(old);
}

template <class Get, class Set>
void kxSwapString(KXCommandParam& param, Get get, Set set)
{
    const wxString old = get();
    set(param.GetString());
    param.SetString(old);
}

// The four parameters from first on (x, y, width, height) receive current; the rectangle they
// held is returned.
inline wxRect kxSwapRect(const KXCommandParamList& params, size_t first, const wxRect& current)
{
    const wxRect next(int(params[first]->GetLong()), int(params[first + 1]->GetLong()),
                      int(params[first + 2]->GetLong()), int(params[first + 3]->GetLong()));
    params[first]->SetLong(current.x);
    params[first + 1]->SetLong(current.y);
    params[first + 2]->SetLong(current.width);
    params[first + 3]->SetLong(current.height);
    return next;
}

// The duration or direction of the effect `effectParam` names trades places with `value`;
// refused when the parameter holds no effect.
inline bool kxSwapEffectValue(const KXCommandParam& effectParam, KXCommandParam& value, bool duration)
{
    CKXEffect* effect = effectParam.GetEffect();
    if (!effect)
        return false;
    if (duration)
        kxSwapLong(value, [&] { return effect->GetDuration(); }, [&](long v) { effect->SetDuration(int(v)); });
    else
        kxSwapLong(value, [&] { return effect->GetDirection(); }, [&](long v) { effect->SetDirection(int(v)); });
    return true;
}

// One of the four parts of a style's data trades places with the part the parameter holds;
// the parameter's tag names the part (kxPARAM_FILL, _LINE, _TEXT_STYLE or _SHADOW).
inline bool kxSwapStylePart(KXCommandParam& value, CKXStyleData& data)
{
    switch (value.GetTag()) {
    case kxPARAM_FILL:
        return kxSwapOwned(value, kxPARAM_FILL, &KXCommandParam::GetFill, &KXCommandParam::SetFill,
                           [&](std::unique_ptr<CKXFillStyle> next) {
                               std::unique_ptr<CKXFillStyle> old = data.DetachFill();
                               data.SetFill(std::move(next));
                               return old;
                           });
    case kxPARAM_LINE:
        return kxSwapOwned(value, kxPARAM_LINE, &KXCommandParam::GetLine, &KXCommandParam::SetLine,
                           [&](std::unique_ptr<CKXLineStyle> next) {
                               std::unique_ptr<CKXLineStyle> old = data.DetachLine();
                               data.SetLine(std::move(next));
                               return old;
                           });
    case kxPARAM_TEXT_STYLE:
        return kxSwapOwned(value, kxPARAM_TEXT_STYLE, &KXCommandParam::GetTextStyle,
                           &KXCommandParam::SetTextStyle, [&](std::unique_ptr<CKXTextStyle> next) {
                               std::unique_ptr<CKXTextStyle> old = data.DetachText();
                               data.SetText(std::move(next));
                               return old;
                           });
    case kxPARAM_SHADOW:
        return kxSwapOwned(value, kxPARAM_SHADOW, &KXCommandParam::GetShadow,
                           &KXCommandParam::SetShadow, [&](std::unique_ptr<CKXDropShadow> next) {
                               std::unique_ptr<CKXDropShadow> old = data.DetachShadow();
                               data.SetShadow(std::move(next));
                               return old;
                           });
    default:
        return false;
    }
}

// The part a code of the fill, line, text, shadow run (first the fill's) is about.
inline int kxStylePartTag(int code, int fillCode)
{
    static constexpr int tags[] = {kxPARAM_FILL, kxPARAM_LINE, kxPARAM_TEXT_STYLE, kxPARAM_SHADOW};
    const int i = code - fillCode;
    return i >= 0 && i < 4 ? tags[i] : kxPARAM_NONE;
}

// A selection mark set to the parameter's value (select), or cleared when the parameter is
// true (deselect); either way the parameter is negated for the way back.
template <class Item>
void kxSwapSelectionMark(Item& item, KXCommandParam& value, bool select)
{
    const bool given = value.GetBool();
    if (select)
        item.SetSelected(given);
    else if (given)
        item.SetSelected(false);
    value.SetBool(!given);
}
