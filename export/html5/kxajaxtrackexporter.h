// The exporters of a slide's tracks: its cursor path (with the cursor images and the
// click-effect strips), its zoom-and-pan areas and its closed captions. They run on the
// generator's worker thread; the cursor path exporter lives until its JSON is in the slide,
// the others for one call. Click-effect strips are written once per export: the generator
// keeps the names already written.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "export/html5/kxajaxctrlexporter.h"

class CKXAjaxGenerator;
class CKXClickPoint;
class CKXClosedCaption;
class CKXCursor;
class CKXCursorPath;
class CKXCursorRenderer;
class CKXProject;
class CKXZoomArea;
class wxJSONValue;

// "eff_<type>_<RGBA>_<radius>.png" (red in the low byte); empty without a click or effect.
wxString kxGetClickEffectImageName(const CKXClickPoint* click);

// {"t": y, "l": x}.
wxJSONValue kxAjaxPointJSON(int x, int y);
// The keys of a cursor stop both players read: its image rect, position, hot spot (scaled by
// zoom percent), "start", "move", "stop", and the click's time and sound. The last stop (no
// next) stays while its click sounds or shows, or to the slide's end (start -1) when the path
// says so.
void kxWriteCursorStopJSON(CKXCursor* cursor, CKXCursor* next, CKXResourceItemInfo* clickSound, const wxRect& rect,
                           const wxPoint& hotspot, int zoom, wxJSONValue& json);
// A zoom-and-pan area: its position scaled by zoom percent, scale, times and show mode.
void kxWriteZoomAreaJSON(CKXZoomArea* area, int zoom, wxJSONValue& json);
// The caption's nodes that show a box, each timed on the slide, with its text under textKey
// and its box passed through scale.
wxJSONValue kxCaptionNodesJSON(CKXClosedCaption* caption, CKXProject* project,
                               const std::function<void(wxRect&)>& scale, const wxString& textKey);

// One stop of a cursor path.
class CKXAjaxCursorExporter
{
public:
    CKXAjaxCursorExporter(CKXCursor* cursor, CKXCursor* next, int index, CKXAjaxGenerator* generator);
    ~CKXAjaxCursorExporter();
    CKXAjaxCursorExporter(const CKXAjaxCursorExporter&) = delete;
    CKXAjaxCursorExporter& operator=(const CKXAjaxCursorExporter&) = delete;

    bool WriteJSON(wxJSONValue& json);
    bool ExportCursorImage();
    bool ExportClickEffect();
    CKXResourceItemInfo* GetClickSound() const { return m_clickSound; }

private:
    CKXCursor* m_cursor;
    CKXCursor* m_next;
    CKXResourceItemInfo* m_clickSound = nullptr;
    std::unique_ptr<CKXCursorRenderer> m_renderer;
    int m_index;
    wxRect m_rect;
    CKXAjaxGenerator* m_generator;
};

class CKXAjaxCursorPathExporter
{
public:
    CKXAjaxCursorPathExporter(CKXCursorPath* path, CKXAjaxGenerator* generator);
    ~CKXAjaxCursorPathExporter();
    CKXAjaxCursorPathExporter(const CKXAjaxCursorPathExporter&) = delete;
    CKXAjaxCursorPathExporter& operator=(const CKXAjaxCursorPathExporter&) = delete;

    bool WriteJSON(wxJSONValue& json);
    // Each runs over every stop, also after a failure; true when all succeeded.
    bool ExportCursorImages();
    bool ExportClickEffects();
    void CollectClickSounds(KXAjaxResourceList& list);

private:
    CKXCursorPath* m_path;
    CKXAjaxGenerator* m_generator;
    std::vector<std::unique_ptr<CKXAjaxCursorExporter>> m_cursors;
};

class CKXAjaxZoomAreaExporter
{
public:
    CKXAjaxZoomAreaExporter(CKXZoomArea* area, CKXAjaxGenerator* generator) : m_area(area), m_generator(generator) {}
    bool WriteJSON(wxJSONValue& json);

private:
    CKXZoomArea* m_area;
    CKXAjaxGenerator* m_generator;
};

class CKXAjaxClosedCaptionExporter
{
public:
    CKXAjaxClosedCaptionExporter(CKXClosedCaption* caption, CKXAjaxGenerator* generator)
        : m_caption(caption), m_generator(generator)
    {
    }
    bool WriteJSON(wxJSONValue& json);

private:
    CKXClosedCaption* m_caption;
    CKXAjaxGenerator* m_generator;
};
