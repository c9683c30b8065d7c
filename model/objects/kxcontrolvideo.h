// The video object: a video of the project or of the library played inside the object's
// rectangle from its start for the length of the video (its common resource). Files of old
// versions stored freeze frames on the object; reading such an object turns them into a new
// composed video resource once, so the saved object only refers to that resource.
#pragma once

#include <utility>
#include <vector>

#include "model/objects/kxcontrol.h"

class CKXControlVideo : public CKXControl
{
public:
    // Keeps its aspect ratio and lasts as long as its video.
    CKXControlVideo();
    // With the show modes and effects of the video defaults (settings store, then the
    // project's own; the project may be null).
    explicit CKXControlVideo(CKXProject* project);

    int GetKind() const override { return kxCONTROL_VIDEO; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    // The common reader; the duration is always the video's.
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;
    bool HasFillFormat() const override { return false; }
    bool HasLineFormat() const override { return false; }
    bool HasTextFormat() const override { return false; }

private:
    CKXControlVideo(const CKXControlVideo& other) = default;

    // Freezes at (start, length) positions of the stored video, sorted by start.
    void ConvertFreezes(const std::vector<std::pair<int, int>>& freezes, CKXProject* project);
};
