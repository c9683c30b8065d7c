// Questions about the running system: the Windows version family (for code that still
// chooses looks by it), user account control, elevation, and impersonation. Here no
// Windows flag is ever set, there is no account control, and "elevated" means an
// effective user id of 0. Made on the stack where needed; the constructor classifies.
#pragma once

#include <wx/platinfo.h>
#include <wx/string.h>

// The running system as uname(2) describes it, read once on first use in this process: the
// toolkit's own queries start a shell and a program for each answer.
struct KXOSInfo
{
    wxString description; // "<system> <release> <machine>", as `uname -s -r -m` prints it
    int major = 0;
    int minor = 0;
    bool is64Bit = false;
};
const KXOSInfo& kxGetOSInfo();
// Parses the release ("6.8.0-45-generic") and machine ("x86_64") of a uname(2) answer.
KXOSInfo kxMakeOSInfo(const char* system, const char* release, const char* machine);

class CKXSystem
{
public:
    CKXSystem() { Init(); }

    void Init();
    // Classifies the version that info reports.
    void Init(const wxPlatformInfo& info);

    bool IsVistaOrLater() const { return m_vistaOrLater; }
    bool IsWindowsXP() const { return m_windowsXP; }
    bool IsWindowsVista() const { return m_windowsVista; }
    bool IsWindows7() const { return m_windows7; }

    // Account control exists only on Windows Vista and 7; never here.
    bool IsUACEnabled() const;
    bool IsElevated() const;
    // The process already runs as the logged-on user; nothing to do.
    void ImpersonateUser() const {}

private:
    bool m_vistaOrLater = false;
    bool m_windows2000 = false;
    bool m_windowsXP = false;
    bool m_windowsVista = false;
    bool m_windows7 = false;
    bool m_windows8 = false;
    bool m_otherWindows5 = false;
};
