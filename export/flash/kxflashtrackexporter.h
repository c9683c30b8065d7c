// The exporters of a slide's tracks for the Flash export: the cursor path (its clip of cursor
// pictures, its click sounds and the animated click-effect clips), the zoom-and-pan areas and
// the closed captions, each as the key of the slide's entry the player reads. The cursor path
// exporter lives for one slide; the others for one call. Click-effect clips are exported once
// per movie: the generator keeps their names. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "export/flash/kxflashctrlexporter.h"

class CKXClosedCaption;
class CKXCursor;
class CKXCursorPath;
class CKXCursorRenderer;
class CKXZoomArea;
class CSWFGenerator;
class KXSWFSpriteBuilder;
class wxJSONValue;

// "ctrl_cursor": the cursor clip's name inside the slide clip.
wxString kxMakeFlashCursorItemName();

class CKXFlashCursorStopExporter
{
public:
    CKXFlashCursorStopExporter(CKXCursor* cursor, CKXCursor* nextCursor, CSWFGenerator* generator);
    ~CKXFlashCursorStopExporter();
    CKXFlashCursorStopExporter(const CKXFlashCursorStopExporter&) = delete;
    CKXFlashCursorStopExporter& operator=(const CKXFlashCursorStopExporter&) = delete;

    bool WriteJSON(wxJSONValue& json);
    // The stop's cursor picture as a shape of rect's size; 0 when it has none or it fails
    // (failed tells which).
    std::uint16_t RenderImage(bool& failed);
    // The animated clip of the stop's click effect, exported from the movie under its name
    // unless an earlier stop exported the same effect.
    bool ExportClickEffect(KXSWFSpriteBuilder& holder);

    CKXResourceItemInfo* GetClickSound() const { return m_clickSound; }
    const wxRect& GetRect() const { return m_rect; }

private:
    CKXCursor* m_cursor;
    CKXCursor* m_nextCursor;
    CKXResourceItemInfo* m_clickSound = nullptr;
    std::unique_ptr<CKXCursorRenderer> m_renderer;
    wxRect m_rect;
    CSWFGenerator* m_generator;
};

class CKXFlashCursorPathExporter
{
public:
    CKXFlashCursorPathExporter(CKXCursorPath* path, CSWFGenerator* generator);
    ~CKXFlashCursorPathExporter();
    CKXFlashCursorPathExporter(const CKXFlashCursorPathExporter&) = delete;
    CKXFlashCursorPathExporter& operator=(const CKXFlashCursorPathExporter&) = delete;

    bool WriteJSON(wxJSONValue& json);
    // One frame per stop, each showing the last stop drawn so far.
    bool AddToSlideClip(KXSWFSpriteBuilder& slideClip);
    bool ExportClickEffects(KXSWFSpriteBuilder& holder);
    void CollectMedia(KXFlashMediaList& list);

private:
    CKXCursorPath* m_path;
    CSWFGenerator* m_generator;
    std::vector<std::unique_ptr<CKXFlashCursorStopExporter>> m_stops;
};

class CKXFlashZoomAreaExporter
{
public:
    CKXFlashZoomAreaExporter(CKXZoomArea* area, CSWFGenerator* generator) : m_area(area), m_generator(generator) {}
    bool WriteJSON(wxJSONValue& json);

private:
    CKXZoomArea* m_area;
    CSWFGenerator* m_generator;
};

class CKXFlashCaptionExporter
{
public:
    CKXFlashCaptionExporter(CKXClosedCaption* caption, CSWFGenerator* generator)
        : m_caption(caption), m_generator(generator)
    {
    }
    bool WriteJSON(wxJSONValue& json);

private:
    CKXClosedCaption* m_caption;
    CSWFGenerator* m_generator;
};
