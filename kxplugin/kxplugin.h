// The base class of plug-in objects. A plug-in library links against kxplugin and exports
//   extern "C" KXPlugin* kxCreatePluginInstance();
#pragma once

#include <wx/string.h>

#define KXPLUGIN_API __attribute__((visibility("default")))

// Nine free texts for the plug-in's own use; the manager only copies them.
class KXPLUGIN_API KXPluginInfo
{
public:
    wxString m_strName;
    wxString m_strVersion;
    wxString m_strAuthor;
    wxString m_strCompany;
    wxString m_strCopyright;
    wxString m_strDescription;
    wxString m_strWebsite;
    wxString m_strEmail;
    wxString m_strLicense;
};

class KXPLUGIN_API KXPlugin
{
public:
    KXPlugin() = default;
    KXPlugin(const KXPlugin&) = default;
    KXPlugin& operator=(const KXPlugin&) = default;
    virtual ~KXPlugin() = default;

    // true keeps the plug-in loaded; on false the manager calls OnUnload and drops it.
    virtual bool OnLoad() = 0;
    virtual void OnUnload() = 0;

    KXPluginInfo GetPluginInfo() const { return m_info; }
    void SetLocation(const wxString& location) { m_strLocation = location; }
    wxString GetLocation() const { return m_strLocation; }

protected:
    KXPluginInfo m_info;
    wxString m_strLocation; // folder of the plug-in's library, set before OnLoad
};

typedef KXPlugin* (*KXCreatePluginInstanceFunc)();
