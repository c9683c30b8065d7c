// The event by which a saved picture goes back to the project documents: sent (not queued) to
// every open document after an image document wrote its picture. Kept apart from the editor's
// windows so that display-free documents can handle it.
#pragma once

#include <wx/event.h>

class CKXResourceSavedEvent;
wxDECLARE_EVENT(kxEVT_RESOURCE_SAVED, CKXResourceSavedEvent);

class CKXResourceSavedEvent : public wxCommandEvent
{
public:
    explicit CKXResourceSavedEvent(const wxString& path = wxString())
        : wxCommandEvent(kxEVT_RESOURCE_SAVED, wxID_ANY)
    {
        SetString(path);
    }
    wxString GetPath() const { return GetString(); }
    wxEvent* Clone() const override { return new CKXResourceSavedEvent(*this); }
};
