/*
 * Fills, copies and empties the settings record that tells a writer what to produce. Init gives
 * defaults, SetUnspecified marks scalars as open, and Assign makes a copy that shares no variant
 * data with its source.
 */
#include "media/kxmediasettings.h"

namespace {

// wxVariant shares its data by reference count; Unshare gives each copy its own.
void CopyUnshared(const KXMediaParams& from, KXMediaParams& to)
{
    // The target is emptied first, so copying a map onto itself would lose its entries.
    to.clear();
    for (const auto& [key, value] : from) {
        wxVariant copy(value);
        copy.Unshare();
        // This assignment shares the data with the local copy, which releases it at the end of the
        // pass and leaves the map as sole owner.
        to[key] = copy;
    }
}

} // namespace

void KXMediaSettings::Init()
{
    audioCodec = -1;
    videoCodec = -1;
    width = -1;
    height = -1;
    timeBaseNum = 1;
    timeBaseDen = 1000;
    pixelFormat = AV_PIX_FMT_YUV420P;
    sampleRate = 44100;
    channels = 2;
    channelLayout = 0;
    sampleFormat = AV_SAMPLE_FMT_S16;
    videoCodecOptions.Clear();
    audioCodecOptions.Clear();
    videoParams.clear();
    audioParams.clear();
    // The L suffix makes these long variants, the type GetParam reads.
    videoParams["qmin"] = 5L;
    videoParams["qmax"] = 5L;
}

void KXMediaSettings::SetUnspecified()
{
    audioCodec = -1;
    videoCodec = -1;
    width = -1;
    height = -1;
    timeBaseNum = 0;
    timeBaseDen = 0;
    pixelFormat = -1;
    sampleRate = -1;
    channels = -1;
    // All bits set stands for "not given"; the writer treats it like 0.
    channelLayout = static_cast<uint64_t>(-1);
    sampleFormat = -1;
}

void KXMediaSettings::Assign(const KXMediaSettings& other)
{
    audioCodec = other.audioCodec;
    videoCodec = other.videoCodec;
    width = other.width;
    height = other.height;
    timeBaseNum = other.timeBaseNum;
    timeBaseDen = other.timeBaseDen;
    pixelFormat = other.pixelFormat;
    sampleRate = other.sampleRate;
    channels = other.channels;
    channelLayout = other.channelLayout;
    sampleFormat = other.sampleFormat;
    videoCodecOptions = other.videoCodecOptions;
    audioCodecOptions = other.audioCodecOptions;
    CopyUnshared(other.videoParams, videoParams);
    CopyUnshared(other.audioParams, audioParams);
}

void KXMediaSettings::Destroy()
{
    videoCodecOptions.Clear();
    audioCodecOptions.Clear();
    videoParams.clear();
    audioParams.clear();
}

bool KXMediaSettings::GetParam(const KXMediaParams& params, const wxString& key, long& value)
{
    auto it = params.find(key);
    // A null variant counts as absent, and value then stays untouched.
    if (it == params.end() || it->second.IsNull())
        return false;
    return it->second.Convert(&value);
}
