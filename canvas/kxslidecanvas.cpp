/*
 * Turns zoom command ids into scale factors and applies them around the middle of the client area.
 * The slide is looked up through the document and its project on each call instead of being kept,
 * and a new document, a document update or an activated view asks for a repaint.
 */
#include "canvas/kxslidecanvas.h"

#include <memory>

#include "model/project/kxproject.h"

namespace {

enum : int
{
    kZoom25Id = 16036,
    kZoom400Id = 16045,
    kZoomResetId = 16046,
    kZoomInId = 16047,
    kZoomOutId = 16048,
};

constexpr double kFixedZooms[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0, 4.0};
constexpr double kZoomStep = 0.1;

} // namespace

CKXSlideCanvas::CKXSlideCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : CKXSceneViewWindow(parent, id, pos, size, style, name)
{
    SetSceneGraph(new CKXSceneGraph(this));
}

CKXSlideCanvas::~CKXSlideCanvas()
{
    // The document outlives its windows; it must not call a canvas that is gone.
    if (m_document)
        m_document->RemoveObserver(this);
}

CKXSlide* CKXSlideCanvas::GetSlide() const
{
    const CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    return project ? project->GetCurrentSlide() : nullptr;
}

double CKXSlideCanvas::GetZoom() const
{
    double x = 1.0;
    double y = 1.0;
    GetScale(&x, &y);
    // The horizontal scale stands for both axes.
    return x;
}

double CKXSlideCanvas::ZoomForCommand(int commandId) const
{
    // These ids index kFixedZooms directly, so ids and entries must keep the same order and count:
    // 16039 gives index 3, which is 1.0.
    if (commandId >= kZoom25Id && commandId <= kZoom400Id)
        return kFixedZooms[commandId - kZoom25Id];
    switch (commandId) {
    case kZoomResetId:
        return 1.0;
    case kZoomInId:
        return GetZoom() + kZoomStep;
    case kZoomOutId:
        return GetZoom() - kZoomStep;
    default:
        return -1.0;
    }
}

void CKXSlideCanvas::ZoomByCommand(int commandId)
{
    const double zoom = ZoomForCommand(commandId);
    // Zooming out from 0.1 gives 0 and an unknown id gives -1; both leave the zoom unchanged.
    if (zoom <= 0)
        return;
    const wxSize size = GetClientSize();
    SetZoom(zoom, wxPoint(size.x / 2, size.y / 2));
}

void CKXSlideCanvas::OnViewActivated()
{
    Refresh(false);
}

void CKXSlideCanvas::SetDocument(KXCommandDocument* document)
{
    m_document = document;
    Refresh(false);
}

void CKXSlideCanvas::OnDocumentUpdated(const CKXUpdateViewInfo&)
{
    Refresh(false);
}
