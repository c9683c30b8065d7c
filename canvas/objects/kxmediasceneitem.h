// The canvas items of audio and video objects: tooltips that tell duration, looping and
// pausing, their context menus, and for video the picture playing on the canvas in step
// with narration recording, decoded by the media reader into a preview surface of its own.
// GUI thread only.
#pragma once

#include <memory>

#include "canvas/objects/kximagesceneitem.h"
#include "canvas/scene/kxpreviewplayback.h"

class CKXCanvasPreviewVideoSurface;

// Hit test, double click and command handling shared with the image item.
class CKXAudioSceneItem : public CKXControlSceneItem
{
public:
    CKXAudioSceneItem(CKXControl* object, CKXProject* project);
    ~CKXAudioSceneItem() override;

    using CKXControlSceneItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    int GetToolbarMode() const override { return kxTOOLBAR_MODE_AUDIO; }
    // The Audio page alone; OK changes the resource in one step.
    void ShowProperties(const wxString& page) override;
};

class CKXVideoSceneItem : public CKXControlSceneItem
{
public:
    CKXVideoSceneItem(CKXControl* object, CKXProject* project);
    ~CKXVideoSceneItem() override;

    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXControlSceneItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void Invalidate(int what) override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    int GetToolbarMode() const override { return kxTOOLBAR_MODE_VIDEO; }
    // The Video page alone; OK changes the resource in one step.
    void ShowProperties(const wxString& page) override;
    // The video plays its own picture and sound on the preview surface.
    void OnPreviewState(int state) override;
    // The worker has made the first picture of this resource: a poster asked for while it was
    // being made is only its placeholder, so the next drawing asks again.
    void OnPreviewFrameReady(int resourceId);

    CKXCanvasPreviewVideoSurface* GetSurface() const { return m_surface.get(); }
    const CKXPreviewPlayback& GetPlayback() const { return m_playback; }

private:
    std::unique_ptr<CKXCanvasPreviewVideoSurface> m_surface;
    // Borrows the surface's player; declared after the surface so it goes first.
    CKXPreviewPlayback m_playback;
};

// "<name>\nDuration: ...\nLoop: Yes|No\nIgnore Pausing: Yes|No", or the hint to choose a
// source when the object has no resource.
wxString kxMediaItemToolTip(const CKXControl* object, const wxString& noSource);
