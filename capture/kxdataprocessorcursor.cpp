// The data processor's cursor steps at the end of a Smart Capture: the recorded cursor
// pictures become image resources, and every slide without video gets a cursor path that
// follows the recorded movement during its span, with the clicks on it.
#include "capture/kxdataprocessor.h"

#include <cmath>

#include <wx/log.h>

#include "capture/kxcapturesettings.h"
#include "model/interactive/kxinputctrl.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorpathoptions.h"

namespace {

constexpr int kCursorImageKind = 4;
constexpr int kCursorImageSubtype = 2048;
constexpr int kCursorPngLevel = 5;
// The last stop of a slide waits this long before the slide ends.
constexpr int kLastStopWait = 300;
// The first move of a simplified path runs at least this fast, pixels per second.
constexpr int kSimplePathSpeed = 80;

} // namespace

void KXDataProcessor::AddRecordedMouseShapes()
{
    for (KXCursorShape* shape : m_cursorRecorder.GetShapeList().GetShapes()) {
        if (!shape)
            continue;
        // A standard shape is shared by every capture of the session and still carries the
        // number of its picture in an earlier capture's project: this project has its own.
        shape->SetResourceId(0);
        if (shape->GetWidth() + shape->GetHeight() <= 0 || shape->IsEmpty())
            continue;
        const CKXGraphicsBitmap bitmap = shape->GetBitmap();
        if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
            continue;
        const wxImage image = bitmap.ConvertToImage();
        if (!image.IsOk())
            continue;
        auto item = std::make_unique<CKXResourceItemInfo>(kCursorImageKind, kCursorImageSubtype);
        item->SetHotspot(shape->GetHotspot().x, shape->GetHotspot().y);
        item->SetCursorType(shape->GetKind() == KXCursorShape::kCustom ? -1 : shape->GetKind());
        if (!m_resources.AddImageItem(item.get(), image, wxBITMAP_TYPE_PNG, kCursorPngLevel)) {
            wxLogMessage("Could not add cursor to project resource");
            continue;
        }
        shape->SetResourceId(item.release()->GetId());
    }
}

void KXDataProcessor::ProcessMouseMovement()
{
    KXCursorEventList& points = m_cursorRecorder.GetPointMap();
    points.Simplify(5);
    if (points.GetCount() == 0) {
        wxLogMessage("No cursor stop recorded!");
        return;
    }
    const CKXCursorPathOptions& options = m_options.cursor;
    // The sound goes by what the user did: a release or a wheel turn marks its point as a
    // click yet makes no click sound.
    const auto clickSound = [this](int actionClass) -> CKXResourceItemInfo* {
        switch (actionClass) {
        case 1:
            return m_options.leftClickSound;
        case 3:
            return m_options.rightClickSound;
        case 4:
            return m_options.doubleClickSound;
        default:
            return nullptr;
        }
    };

    bool haveLast = false; // a stop ended the previous slide
    const KXCursorEvent* lastPoint = nullptr;
    for (CKXSlide* slide : m_project.GetSlideList()) {
        if (slide->FindControlByKind(kxCONTROL_VIDEO)) {
            haveLast = false;
            continue;
        }
        auto path = std::make_unique<CKXCursorPath>(&m_project);
        const int spanStart = slide->GetStartTime();
        const int spanEnd = spanStart + slide->GetStoredDuration();
        const wxRect area = slide->GetCaptureRect();
        const auto* input = dynamic_cast<const CKXInputCtrl*>(slide->FindControlByKind(kxCONTROL_INPUT));
        const bool clickArea = input && input->GetInputKind() == 1;
        std::unique_ptr<CKXCursor> pending; // L while it is not on the path yet
        bool first = true;
        for (const auto& [time, event] : points.GetEvents()) {
            const KXCursorEvent* g = event.get();
            if (!g || g->time < spanStart)
                continue;
            if (g->time > spanEnd)
                break;
            // The cursor continues from where the previous slide left it.
            wxPoint q = first && haveLast && lastPoint ? wxPoint(lastPoint->x, lastPoint->y) : wxPoint(g->x, g->y);
            q -= area.GetTopLeft();
            q.x = std::clamp(q.x, 0, std::max(area.width, 0));
            q.y = std::clamp(q.y, 0, std::max(area.height, 0));
            if (pending && !first) {
                const long long dx = q.x - pending->GetPosition().x;
                const long long dy = q.y - pending->GetPosition().y;
                const long long d = dx * dx + dy * dy;
                if (d == 0)
                    pending->SetStartTime(g->time - lastPoint->time);
                if (d <= 99 && !g->keep)
                    continue;
                pending->SetDuration(g->time - lastPoint->time - pending->GetStartTime());
            }
            auto stop = std::make_unique<CKXCursor>(q);
            // Each slide's path stands alone: its first stop names the picture even when the
            // pointer kept the one it had on the previous slide.
            if (g->state && g->shape && g->shape->GetResourceId() > 0 &&
                (first || !lastPoint->shape || lastPoint->shape->GetResourceId() != g->shape->GetResourceId()))
                stop->SetImage(m_resources.GetItemById(g->shape->GetResourceId()));
            if (g->kind != 0 && g->time != spanStart && clickArea) {
                const int type = g->kind == 3 ? 3 : (g->kind == 4 ? 4 : 1);
                const KXClickDefaults& defaults = options.GetClick(type);
                auto click = std::make_unique<CKXClickPoint>(type);
                click->SetEffectType(defaults.effectType);
                click->SetEffectRadius(defaults.effectRadius);
                if (defaults.effectColour.IsOk())
                    click->SetColour(defaults.effectColour);
                if (m_settings.clicksound)
                    click->SetSound(clickSound(g->kind));
                stop->SetClickPoint(std::move(click));
            }
            if (pending && !first) {
                CKXCursor* m = path->GetLastCursor();
                if (m_settings.cursorsimplepath && m && !pending->GetClickPoint()) {
                    m->SetStartTime(m->GetStartTime() + pending->GetStartTime());
                    m->SetDuration(m->GetDuration() + pending->GetDuration());
                } else {
                    path->InsertCursor(std::move(pending), -1);
                }
            }
            pending = std::move(stop);
            first = false;
            lastPoint = g;
        }
        if (pending) {
            pending->SetDuration(spanEnd - lastPoint->time);
            pending->SetStartTime(kLastStopWait);
            path->InsertCursor(std::move(pending), -1);
            haveLast = true;
        }
        if (path->GetCount() < 2)
            continue;
        CKXCursor* f = path->GetFirstCursor();
        CKXCursor* l = path->GetLastCursor();
        if (m_settings.cursorsimplepath && f != l) {
            const double distance = std::hypot(double(l->GetPosition().x - f->GetPosition().x),
                                               double(l->GetPosition().y - f->GetPosition().y));
            const int m = static_cast<int>(distance * 1000 / kSimplePathSpeed);
            if (m < f->GetDuration()) {
                f->SetStartTime(f->GetStartTime() + f->GetDuration() - m);
                f->SetDuration(m);
            }
        }
        // Sounds of the options project come along into the capture project.
        if (CKXProject* source = m_settings.insertProject; source && source != &m_project)
            m_project.ImportSlideResources(path.get(), source, nullptr, nullptr);
        slide->DetachCursorPath();
        path->SetHighlight(m_settings.cursorHighlight);
        slide->SetCursorPath(std::move(path));
    }
}
