// A dispatch that writes down every call it receives and answers from a table the test
// fills: the member's canned result, or null. Object arguments are recorded as the pointers
// they were; their reference is the caller's to end.
#pragma once

#include <map>
#include <vector>

#include "platform/office/kxdispatch.h"

struct KXRecordedCall
{
    wxString member;
    int flags = 0;
    std::vector<wxVariant> args;
};

class KXRecordingDispatch : public KXDispatch
{
public:
    // One reference, for the caller.
    static KXRecordingDispatch* Create() { return new KXRecordingDispatch(); }

    bool Invoke(const wxString& member, int flags, const std::vector<wxVariant>& args, wxVariant& result,
                wxString& error) override;

    // What member answers from now on (case-insensitive). An object answer gets a new reference
    // each time it is handed out.
    void Answer(const wxString& member, const wxVariant& value);
    // Makes member fail, as an unknown member does.
    void Refuse(const wxString& member);

    const std::vector<KXRecordedCall>& Calls() const { return m_calls; }
    const KXRecordedCall* Last() const { return m_calls.empty() ? nullptr : &m_calls.back(); }
    void Clear() { m_calls.clear(); }

    // References currently held on this object (for lifetime checks).
    unsigned long RefCount() { AddRef(); return Release(); }

private:
    KXRecordingDispatch() = default;
    ~KXRecordingDispatch() override;

    std::vector<KXRecordedCall> m_calls;
    std::map<wxString, wxVariant> m_answers;
    std::map<wxString, bool> m_refused;
};
