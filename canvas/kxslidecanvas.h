// The slide canvas of a project window: a scene view of the project's current slide with its
// zoom. It follows its document as an observer, so the slide it shows is always the
// project's current one. GUI thread only.
#pragma once

#include "app/commands/kxdocobserver.h"
#include "graphics/scene/sceneview.h"

class CKXSlide;

class CKXSlideCanvas : public CKXSceneViewWindow, public KXDocObserver
{
public:
    CKXSlideCanvas(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxHSCROLL | wxVSCROLL,
                   const wxString& name = wxASCII_STR(wxPanelNameStr));
    // Leaves its document's observers.
    ~CKXSlideCanvas() override;

    // Null without a document, a project or a current slide.
    CKXSlide* GetSlide() const;
    // 1.0 is 100 %.
    double GetZoom() const;
    // The factor a zoom command asks for at the current zoom; -1 for any other id.
    double ZoomForCommand(int commandId) const;
    // Zooms around the centre to the command's factor when that is above 0.
    void ZoomByCommand(int commandId);
    // The project window's view became the active one.
    void OnViewActivated();

    // ---- KXDocObserver
    void SetDocument(KXCommandDocument* document) override;
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override;
    KXCommandDocument* GetDocument() const { return m_document; }

private:
    KXCommandDocument* m_document = nullptr;
};
