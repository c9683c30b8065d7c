#include "common/kxsystem.h"

#include <unistd.h>

#include <wx/log.h>

void CKXSystem::Init(const wxPlatformInfo& info)
{
    m_vistaOrLater = m_windows2000 = m_windowsXP = m_windowsVista = false;
    m_windows7 = m_windows8 = m_otherWindows5 = false;
    if (!(info.GetOperatingSystemId() & wxOS_WINDOWS))
        return;

    const int major = info.GetOSMajorVersion();
    const int minor = info.GetOSMinorVersion();
    const bool is64 = info.GetBitness() == wxBITNESS_64;
    if (major == 5) {
        if (minor == 0)
            m_windows2000 = true;
        else if (minor == 1 || (minor == 2 && is64))
            m_windowsXP = true;
        else
            m_otherWindows5 = true;
    } else if (major == 6) {
        m_vistaOrLater = true;
        if (minor == 0)
            m_windowsVista = true;
        else if (minor == 1)
            m_windows7 = true;
        else if (minor == 2)
            m_windows8 = true;
        else
            wxLogMessage("Unknown Windows Version: Major: %d, Minor: %d", 6, minor);
    }
}

bool CKXSystem::IsUACEnabled() const
{
    return false;
}

bool CKXSystem::IsElevated() const
{
    return geteuid() == 0;
}
