/*
 * Starts an Office application through automation, takes the major number from its version text
 * and closes it again, with one process-wide cache slot per application. Both detectors pass their
 * slot, their automation object and two small callbacks to the shared probe, which answers from
 * the slot without starting anything once it holds zero or more.
 */
#include "export/office/kxofficeversion.h"

#include <memory>

#include <wx/busyinfo.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "export/office/automation/kxexcel.h"
#include "export/office/automation/kxword.h"

namespace {

int g_excelVersion = -1;
int g_wordVersion = -1;

} // namespace

int kxDetectOfficeVersion(wxWindow* parent, const wxString& busyText, int& cache, KXOfficeObject& app,
                          const wxString& progId, const std::function<wxString()>& readVersion,
                          const std::function<void()>& quit)
{
    if (cache >= 0)
        return cache;
    // A program that does not start is an answer here, not an error for the log to show.
    wxLogNull quiet;
    std::unique_ptr<wxBusyInfo> busy;
    if (parent)
        busy = std::make_unique<wxBusyInfo>(busyText, parent);
    if (!app.CreateInstance(progId) || !app.IsOk()) {
        app.SetDispatch(nullptr);
        return cache;
    }
    long major = 0;
    // "16.0" is cut to "16" and stored as 16; text that does not parse, or a negative number,
    // leaves the cache as it was.
    if (readVersion().BeforeFirst('.').ToLong(&major, 10) && major >= 0)
        cache = static_cast<int>(major);
    // The probe started this instance itself, so it closes it even when the version did not parse.
    quit();
    app.SetDispatch(nullptr);
    return cache;
}

int kxDetectExcelVersion(wxWindow* parent)
{
    KXExcelApplication app;
    return kxDetectOfficeVersion(
        parent, _("Detecting Microsoft Excel..."), g_excelVersion, app, "Excel.Application",
        [&app] { return app.GetVersion(); }, [&app] { app.Quit(); });
}

void kxResetExcelVersion()
{
    g_excelVersion = -1;
}

int kxDetectWordVersion(wxWindow* parent)
{
    KXWordApplication app;
    return kxDetectOfficeVersion(
        parent, _("Detecting Microsoft Word..."), g_wordVersion, app, "Word.Application",
        [&app] { return app.GetVersion(); }, [&app] { app.Quit(0); });
}
