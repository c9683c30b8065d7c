// Draws a video object: without a time, a poster (the video's preview frame) or a dark box;
// at a time of the slide, the video's frame for that time, decoded through the media reader.
// Playing forward decodes frame after frame; the reader seeks only on a backward move or a
// jump of more than five seconds. A looping object wraps the time into the video's length.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/kxavptr.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourcefile.h"

class CKXControlVideo;
class CKXMediaSource;
class CKXResourceItemInfo;
class CKXResourcesTableMan;

enum : std::uint32_t
{
    kxRENDER_VIDEO_STATIC = 0x400,   // Draw shows the poster or the box
    kxRENDER_VIDEO_BADGE = 0x400000, // the video badge in the bottom-right corner
    kxRENDER_SYNC_POSTER = 0x4000000, // extract a missing poster at once instead of waiting
    kxRENDER_VIDEO_DEFAULT_FLAGS = 0x7FBFFFFF, // all but the badge
};

// What drawing at a time keeps between calls: the open reader and the last frame.
struct CKXVideoFrameSource
{
    static constexpr double kUnset = DBL_MAX;

    CKXVideoFrameSource();
    ~CKXVideoFrameSource();
    CKXVideoFrameSource(const CKXVideoFrameSource&) = delete;
    CKXVideoFrameSource& operator=(const CKXVideoFrameSource&) = delete;

    // Kept open while the reader reads them.
    std::vector<CKXResourceFile> files;
    std::unique_ptr<CKXMediaSource> source;
    double currentTime = kUnset; // ms into the video of the frame in the frame bitmap
    double nextTime = kUnset;    // ms of the frame the decoder holds after it
    // The converted frame, BGRA, rows packed.
    std::vector<std::uint8_t> picture;
    int pictureWidth = 0;
    int pictureHeight = 0;
    kxav::SwsPtr scaler;
    CKXGraphicsBitmap frame;
    CKXGraphicsBitmap poster;
    CKXGraphicsBitmap badge;
    bool mediaTried = false;
    bool mediaOpen = false;
    bool posterTried = false;
};

class CKXVideoRenderer : public CKXControlRenderer
{
public:
    CKXVideoRenderer(CKXControlVideo* video, CKXProject* project);
    ~CKXVideoRenderer() override;

    void DrawAtTime(CKXGraphicsContext& context, wxInt64 time) override;
    void Draw(CKXGraphicsContext& context) override;
    // kxCHANGE_MEDIA drops the poster and closes the video.
    void Invalidate(int changes) override;
    bool NeedsRedraw(wxInt64 time0, wxInt64 time1) override;
    // Opens the video once, until ReleaseMedia.
    void PrepareMedia() override;
    void ReleaseMedia() override;
    CKXGraphicsBitmap RenderBitmap() override { return CKXGraphicsBitmap(); }
    // Asks for the poster again at the next Draw.
    void ResetPoster() { m_source->posterTried = false; }

private:
    void DrawBox(CKXGraphicsContext& context);
    // Decodes up to the frame shown at p (ms into the video) and converts it.
    void DecodeTo(double p);
    void ConvertCurrentFrame();
    CKXResourcesTableMan* TableOf(CKXResourceItemInfo* item) const;
    CKXGraphicsBitmap GetPoster(CKXResourceItemInfo* item);

    CKXControlVideo* m_video;
    std::unique_ptr<CKXVideoFrameSource> m_source;
};

// Where a time p (ms into a looping object's span) falls in a video of length ms: p itself
// up to length, then wrapped into (0, length].
double kxWrapLoopTime(double p, double length);
