#include "app/kestrixapp.h"

#include "app/mainframe.h"
#include "core/kxuserpaths.h"
#include "kxplugin/kxpluginmanager.h"

#include <wx/filefn.h>

bool CKestrixApp::OnInit()
{
    SetAppName("Pellora");
    SetAppDisplayName("Pellora");

    m_pMainFrame = new CKXMainFrame();
    m_pMainFrame->Show();
    SetTopWindow(m_pMainFrame);

    KXPluginManager* plugin_manager = KXSingleton<KXPluginManager>::Get();
    plugin_manager->SetPluginPath(kxGetProgramDir() + wxFILE_SEP_PATH + "plugins");
    plugin_manager->Initialize();
    return true;
}

int CKestrixApp::OnExit()
{
    KXSingleton<KXPluginManager>::DestroyInstance();
    return wxApp::OnExit();
}
