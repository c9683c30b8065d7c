// The image document: one picture file opened for editing through the document manager's
// invisible "*.png" template. The editing tools are not part of it yet; what it already does
// is what the project documents rely on: it holds the picture, its title, and, each time it
// saves as PNG, tells every open document which file changed (CKXResourceSavedEvent).
// GUI thread only.
#pragma once

#include <wx/docview.h>
#include <wx/event.h>
#include <wx/image.h>

class CKXResourceSavedEvent;
wxDECLARE_EVENT(kxEVT_RESOURCE_SAVED, CKXResourceSavedEvent);

// Sent (not queued) to every open document after an image document saved its picture.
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

class CKXDrawingDoc : public wxDocument
{
public:
    CKXDrawingDoc() = default;

    bool OnOpenDocument(const wxString& path) override;
    // Writes the picture as PNG, then tells the other documents.
    bool OnSaveDocument(const wxString& path) override;
    bool OnNewDocument() override;

    const wxImage& GetImage() const { return m_image; }
    void SetImage(const wxImage& image);

private:
    wxImage m_image;

    wxDECLARE_DYNAMIC_CLASS(CKXDrawingDoc);
};

// Has no window until the editor has one: the picture lives in its document.
class CKXDrawingView : public wxView
{
public:
    CKXDrawingView() = default;
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CKXDrawingView);
};

// The invisible image template ("*.png", view type "DrawingView"); the manager owns it.
wxDocTemplate* kxRegisterImageTemplate(wxDocManager* docManager);
// The image template of the manager, or null.
wxDocTemplate* kxFindImageTemplate(wxDocManager* docManager);
