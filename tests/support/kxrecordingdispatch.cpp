/*
 * Records every call, refused ones too, and replies from a table keyed by lower-case name, so case
 * does not matter. The table holds one reference to each object stored as an answer.
 */
#include "tests/support/kxrecordingdispatch.h"

KXRecordingDispatch::~KXRecordingDispatch()
{
    for (auto& [name, v] : m_answers)
        if (KXDispatch* p = kxVariantDispatch(v))
            p->Release();
}

bool KXRecordingDispatch::Invoke(const wxString& member, int flags, const std::vector<wxVariant>& args,
                                 wxVariant& result, wxString& error)
{
    m_calls.push_back({member, flags, args});
    result.MakeNull();
    const wxString key = member.Lower();
    // A refusal wins over an answer to the same name; a member with neither succeeds with a null
    // result.
    if (m_refused.count(key)) {
        error = "Unknown name.";
        return false;
    }
    const auto it = m_answers.find(key);
    if (it != m_answers.end()) {
        result = it->second;
        // The caller gets its own reference, apart from the table's.
        if (KXDispatch* p = kxVariantDispatch(result))
            p->AddRef();
    }
    return true;
}

void KXRecordingDispatch::Answer(const wxString& member, const wxVariant& value)
{
    wxVariant& slot = m_answers[member.Lower()];
    if (KXDispatch* p = kxVariantDispatch(slot))
        p->Release();
    slot = value;
    if (KXDispatch* p = kxVariantDispatch(slot))
        p->AddRef();
}

void KXRecordingDispatch::Refuse(const wxString& member)
{
    m_refused[member.Lower()] = true;
}
