// The web view library's data (its backend and window names, its event types), looked up at
// run time so that a program can bind the library on first use.
#pragma once

#include <wx/webview.h>

#include "platform/lazyload/kxlazyload.h"

inline wxString kxWebViewDataString(const char* name, const char* fallback)
{
    const auto* text = static_cast<const char*>(kxLazyData("web", name));
    return wxString::FromAscii(text ? text : fallback);
}

inline wxString kxWebViewBackend()
{
    return kxWebViewDataString("wxWebViewBackendDefault", "");
}

inline wxString kxWebViewName()
{
    return kxWebViewDataString("wxWebViewNameStr", "wxWebView");
}

// wxEVT_NULL when the library is not there.
inline wxEventTypeTag<wxWebViewEvent> kxWebViewEventType(const char* name)
{
    const auto* tag = static_cast<const wxEventTypeTag<wxWebViewEvent>*>(kxLazyData("web", name));
    return wxEventTypeTag<wxWebViewEvent>(tag ? wxEventType(*tag) : wxEVT_NULL);
}
