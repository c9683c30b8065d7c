/*
 * Opens project files for callers that need a project without a document window, and runs the
 * password dialogue around it. kxOpenProjectFile first looks for a project that is already open,
 * else loads one through kxOpenWithPassword and turns the resulting code into a project or a
 * message. The file picker remembers its last folder in the settings table.
 */
#include "document/kxprojectfiles.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxvaluetext.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectmanager.h"

std::optional<int> kxOpenWithPassword(const std::function<int(const wxString&)>& open, const wxString& prompt,
                                      wxWindow* messageParent, wxWindow* promptParent)
{
    KXDocumentUI& ui = kxGetDocumentUI();
    wxString password;
    // Ends on a code other than wrong password, or on Cancel. There is no limit on tries.
    for (;;) {
        const int code = open(password);
        if (code != kxERR_WRONG_PASSWORD)
            return code;
        // A key the file's check refuses is wrong, or the check's own bytes are damaged: no
        // byte tells the two apart.
        if (!password.empty())
            ui.Message(_("Incorrect password") + "\n" + _("The file is damaged or the password is wrong."),
                       kxPRODUCT_NAME, wxOK | wxCENTRE, messageParent);
        // The entered text goes back into password and is tried on the next round. An empty entry
        // brings the prompt again without the message.
        if (!ui.AskPassword(prompt, promptParent, password))
            return std::nullopt;
    }
}

wxString kxDamagedProjectText(const wxString& path)
{
    return wxString::Format(_("Could not open %s.\nThe file is damaged."), path);
}

wxArrayString kxSelectProjectFiles(wxWindow* parent)
{
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    // The last folder used comes first, then the configured project location, then the default
    // folder.
    const wxString folder = settings->GetString(
        "project.recentlocation", settings->GetString("project.location", KXConfig::Get()->GetDefaultProjectFolder()));
    const wxArrayString paths = kxGetDocumentUI().AskProjectFiles(parent, folder);
    if (!paths.empty())
        settings->SetString("project.recentlocation", wxFileName(paths[0]).GetPath(wxPATH_GET_VOLUME));
    return paths;
}

CKXProject* kxOpenProjectFile(const wxString& path, bool* loaded, wxWindow* parent)
{
    if (CKXProject* open = KXProjectManager::Get()->FindProject(path)) {
        *loaded = false;
        return open;
    }
    // Owned here until success, so each failing path below destroys it. loaded is true on those
    // paths as well: callers must test the returned pointer.
    auto project = std::make_unique<CKXProject>();
    *loaded = true;
    const std::optional<int> code = [&]() {
        // Lives only inside this lambda, so the progress is gone before a failure is told.
        CKXDocProgressManager progress(_("Opening project..."));
        auto openOnce = [&](const wxString& password) {
            if (wxWindow* main = kxGetDocumentUI().GetMainWindow())
                main->Update();
            // Ends with each try, which makes the other windows usable again before the password
            // prompt appears.
            wxWindowDisabler disabler(kxGetDocumentUI().GetMainWindow());
            project->SetProgressManager(&progress);
            const int result = project->Open(path, password);
            // The project must not keep a pointer to the progress object, which dies before it
            // does.
            project->SetProgressManager(nullptr);
            return result;
        };
        return kxOpenWithPassword(
            openOnce, wxString::Format(_("Project %s is protected. Please enter password to open: "), path), parent,
            parent);
    }();
    if (!code)
        return nullptr;
    auto tell = [parent](const wxString& text) {
        kxGetDocumentUI().Message(text, kxPRODUCT_NAME, wxOK | wxCENTRE, parent);
    };
    switch (*code) {
    case 0:
        return project.release();
    case kxERR_ACCESS_DENIED:
        tell(wxString::Format(_("Could not open project %s. Access denied!"), path));
        break;
    case kxERR_NEWER_VERSION: {
        // The format version is read from the project whose opening failed, so that object must
        // still exist here.
        const wxString version = kxGetPairedVersion(project->GetFormatVersion());
        tell(wxString::Format(_("Project %1$s was created using %2$s %3$s file format, you need %4$s %5$s or newer to "
                                "open"),
                              path, kxPRODUCT_NAME, version, kxPRODUCT_NAME, version));
        break;
    }
    case kxERR_UNREADABLE_FILE:
        tell(kxDamagedProjectText(path));
        break;
    default:
        tell(wxString::Format(_("Could not open %s."), path));
        break;
    }
    return nullptr;
}
