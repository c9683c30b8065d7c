// A scoped hold on a critical section that may be absent.
#pragma once

#include <wx/thread.h>

// Tables borrow their owner's section (project or library), and a table only one thread uses
// has none; the sections are re-entrant, so locked operations may call each other.
class CKXSectionLock
{
public:
    explicit CKXSectionLock(wxCriticalSection* section) : m_section(section)
    {
        if (m_section)
            m_section->Enter();
    }
    ~CKXSectionLock()
    {
        if (m_section)
            m_section->Leave();
    }
    CKXSectionLock(const CKXSectionLock&) = delete;
    CKXSectionLock& operator=(const CKXSectionLock&) = delete;

private:
    wxCriticalSection* m_section;
};
