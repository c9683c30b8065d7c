#include "app/kestrixapp.h"

#include "app/mainframe.h"
#include "kxplugin/kxpluginmanager.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

bool CKestrixApp::OnInit()
{
    SetAppName("Pellora");
    SetAppDisplayName("Pellora");

    m_pMainFrame = new CKXMainFrame();
    m_pMainFrame->Show();
    SetTopWindow(m_pMainFrame);

    wxFileName plugins(wxStandardPaths::Get().GetExecutablePath());
    plugins.AppendDir("plugins");
    KXPluginManager* plugin_manager = KXSingleton<KXPluginManager>::Get();
    plugin_manager->SetPluginPath(plugins.GetPath(wxPATH_GET_VOLUME));
    plugin_manager->Initialize();
    return true;
}

int CKestrixApp::OnExit()
{
    KXSingleton<KXPluginManager>::DestroyInstance();
    return wxApp::OnExit();
}
