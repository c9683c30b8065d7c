// The exchanges the actions are made of: a model value and a parameter's value trade places,
// so the same call made again restores the first state.
#pragma once

#include <memory>

#include <wx/gdicmn.h>

#include "app/commands/kxcommandparam.h"
#include "model/styles/kxeffect.h"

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
