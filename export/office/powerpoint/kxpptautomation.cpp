#include "export/office/powerpoint/kxpptautomation.h"

#include <wx/busyinfo.h>
#include <wx/intl.h>

#include "common/kxlog.h"
#include "export/office/automation/kxofficeobject.h"

namespace {

// The detected version, shared by every caller in the process; -1 until one succeeded.
int g_powerPointVersion = -1;

} // namespace

int kxParseOfficeMajorVersion(const wxString& version)
{
    long major = 0;
    if (version.empty() || !version.BeforeFirst('.').ToLong(&major, 10) || major < 0 || major > 1000)
        return -1;
    return static_cast<int>(major);
}

int kxDetectPowerPointVersion(wxWindow* parent)
{
    if (g_powerPointVersion >= 0)
        return g_powerPointVersion;
    wxBusyInfo busy(_("Detecting Microsoft PowerPoint..."), parent);
    KXLoggingOff quiet;
    KXOfficeObject app;
    if (!app.CreateInstance("Powerpoint.Application") || !app.IsOk())
        return g_powerPointVersion;
    const wxVariant version = app.GetProperty("Version");
    const int major = version.IsNull() ? -1 : kxParseOfficeMajorVersion(version.GetString());
    if (major >= 0)
        g_powerPointVersion = major;
    // Only the reference is let go: PowerPoint is never told to quit.
    return g_powerPointVersion;
}
