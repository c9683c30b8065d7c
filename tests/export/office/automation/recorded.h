// A wrapper over a fresh recording dispatch, which the test keeps a reference on.
#pragma once

#include "tests/support/kxrecordingdispatch.h"

template <class W>
struct Recorded
{
    Recorded() : rec(KXRecordingDispatch::Create()), wrapper((rec->AddRef(), rec)) {}
    ~Recorded() { rec->Release(); }
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;
    const KXRecordedCall& Last() const { return *rec->Last(); }

    KXRecordingDispatch* rec;
    W wrapper;
};
