// Questions about the running system: the Windows version family (for code that still
// chooses looks by it), user account control, elevation, and impersonation. Here no
// Windows flag is ever set, there is no account control, and "elevated" means an
// effective user id of 0. Made on the stack where needed; the constructor classifies.
#pragma once

#include <wx/platinfo.h>

class CKXSystem
{
public:
    CKXSystem() { Init(); }

    void Init() { Init(wxPlatformInfo::Get()); }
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
