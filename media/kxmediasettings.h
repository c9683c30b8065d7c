// The output media settings record: what a writer is asked for and what a source describes.
// Codec, pixel-format and sample-format numbers are this FFmpeg's; stored settings hold the
// older codec numbers and go through kxCodecIdFromStored / kxCodecIdToStored (kxmediautils.h).
#pragma once

#include <cstdint>
#include <map>

#include <wx/string.h>
#include <wx/variant.h>

#include "media/kxavptr.h"

// Parameter maps: "bit_rate", "gop_size", "qmin", "qmax", "global_quality" are read as
// long integers by the writer; sources also put "codec_name", "frame_rate" and the like.
using KXMediaParams = std::map<wxString, wxVariant>;

struct KXMediaSettings
{
    KXMediaSettings() { Init(); }
    KXMediaSettings(const KXMediaSettings& other) { Copy(other); }
    KXMediaSettings& operator=(const KXMediaSettings& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ~KXMediaSettings() { Destroy(); }

    void Init();
    // Every scalar -1 (take it from the source), the time base 0/0; maps untouched.
    void SetUnspecified();
    // Deep copy: the maps and dictionaries are copied, never shared.
    void Assign(const KXMediaSettings& other);
    void Copy(const KXMediaSettings& other) { Assign(other); }
    void Destroy();

    // Reads a parameter as a long; false when the key is absent or not a number.
    static bool GetParam(const KXMediaParams& params, const wxString& key, long& value);

    int32_t audioCodec;
    int32_t videoCodec;
    int32_t width;
    int32_t height;
    int32_t timeBaseNum;
    int32_t timeBaseDen;
    int32_t pixelFormat;
    int32_t sampleRate;
    int32_t channels;
    uint64_t channelLayout;
    int32_t sampleFormat;
    kxav::Dictionary videoCodecOptions;
    kxav::Dictionary audioCodecOptions;
    KXMediaParams videoParams;
    KXMediaParams audioParams;
};
