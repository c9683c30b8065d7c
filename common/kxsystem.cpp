#include "common/kxsystem.h"

#include <cstdio>

#include <sys/utsname.h>
#include <unistd.h>

#include <wx/log.h>

KXOSInfo kxMakeOSInfo(const char* system, const char* release, const char* machine)
{
    KXOSInfo info;
    info.description = wxString::FromUTF8(system) + " " + wxString::FromUTF8(release) + " " + wxString::FromUTF8(machine);
    if (std::sscanf(release, "%d.%d", &info.major, &info.minor) < 1)
        info.major = info.minor = 0;
    // The toolkit's own test of a 64-bit system.
    const wxString arch = wxString::FromUTF8(machine);
    info.is64Bit = arch.Contains("64") || arch.Contains("alpha");
    return info;
}

const KXOSInfo& kxGetOSInfo()
{
    static const KXOSInfo info = [] {
        struct utsname names = {};
        if (uname(&names) != 0)
            return KXOSInfo{};
        return kxMakeOSInfo(names.sysname, names.release, names.machine);
    }();
    return info;
}

void CKXSystem::Init()
{
    const KXOSInfo& os = kxGetOSInfo();
    Init(wxPlatformInfo(wxPORT_BASE, -1, -1, wxOS_UNIX_LINUX, os.major, os.minor,
                        os.is64Bit ? wxBITNESS_64 : wxBITNESS_32));
}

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
