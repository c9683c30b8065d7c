#include "imageeditor/kxdrawingdoc.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

wxDEFINE_EVENT(kxEVT_RESOURCE_SAVED, CKXResourceSavedEvent);

wxIMPLEMENT_DYNAMIC_CLASS(CKXDrawingDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CKXDrawingView, wxView);

namespace {

constexpr const char kDrawingViewName[] = "DrawingView";

} // namespace

bool CKXDrawingDoc::OnNewDocument()
{
    // A picture is always opened from a file the project wrote.
    return false;
}

bool CKXDrawingDoc::OnOpenDocument(const wxString& path)
{
    wxImage image;
    {
        wxLogNull quiet;
        if (!image.LoadFile(path, wxBITMAP_TYPE_ANY))
            return false;
    }
    m_image = image;
    SetFilename(path, true);
    Modify(false);
    SetDocumentSaved(true);
    UpdateAllViews();
    return true;
}

void CKXDrawingDoc::SetImage(const wxImage& image)
{
    m_image = image;
    Modify(true);
}

bool CKXDrawingDoc::OnSaveDocument(const wxString& path)
{
    if (!m_image.IsOk())
        return false;
    m_image.SetOption("PngZL", 5);
    {
        wxLogNull quiet;
        if (!m_image.SaveFile(path, wxBITMAP_TYPE_PNG))
            return false;
    }
    Modify(false);
    SetFilename(path, true);
    if (wxDocManager* manager = GetDocumentManager()) {
        const wxList documents = manager->GetDocuments();
        for (wxObject* object : documents) {
            auto* doc = dynamic_cast<wxDocument*>(object);
            if (!doc || doc == this)
                continue;
            CKXResourceSavedEvent event(path);
            doc->ProcessEvent(event);
        }
    }
    return true;
}

bool CKXDrawingView::OnCreate(wxDocument*, long)
{
    return true;
}

bool CKXDrawingView::OnClose(bool)
{
    wxDocument* doc = GetDocument();
    return !doc || doc->Close();
}

wxDocTemplate* kxRegisterImageTemplate(wxDocManager* docManager)
{
    return new wxDocTemplate(docManager, _("Image"), "*.png", wxString(), "png", "Drawing Doc", kDrawingViewName,
                             wxCLASSINFO(CKXDrawingDoc), wxCLASSINFO(CKXDrawingView), wxTEMPLATE_INVISIBLE);
}

wxDocTemplate* kxFindImageTemplate(wxDocManager* docManager)
{
    if (!docManager)
        return nullptr;
    for (wxObject* object : docManager->GetTemplates()) {
        auto* docTemplate = dynamic_cast<wxDocTemplate*>(object);
        if (docTemplate && docTemplate->GetViewName() == kDrawingViewName)
            return docTemplate;
    }
    return nullptr;
}
