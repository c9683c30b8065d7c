#include "media/kxmediaformat.h"

#include <vector>

#include <wx/filename.h>
#include <wx/intl.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

std::vector<KXMediaFormat> BuildTable()
{
    const int none = AV_CODEC_ID_NONE;
    return {
        {1, false, _("AVI"), "https://en.wikipedia.org/wiki/Audio_Video_Interleave", "avi", AV_CODEC_ID_MSMPEG4V2, AV_CODEC_ID_WMAV2},
        {2, false, _("Windows Media Video (WMV)"), "https://en.wikipedia.org/wiki/Windows_Media_Video", "wmv", AV_CODEC_ID_WMV2, AV_CODEC_ID_WMAV2},
        {3, false, _("MPEG Video"), "https://en.wikipedia.org/wiki/MPEG-1", "mpg", AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MP3},
        {4, false, _("MP4"), "https://en.wikipedia.org/wiki/MPEG-4_Part_14", "mp4", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC},
        {5, false, _("Flash Video"), "https://en.wikipedia.org/wiki/Flash_Video", "flv", AV_CODEC_ID_FLV1, AV_CODEC_ID_MP3},
        {6, false, _("WebM Video"), "https://en.wikipedia.org/wiki/WebM", "webm", AV_CODEC_ID_VP8, AV_CODEC_ID_VORBIS},
        {8, false, _("Matroska"), "https://en.wikipedia.org/wiki/Matroska", "mkv", AV_CODEC_ID_FLASHSV, AV_CODEC_ID_MP3},
        {7, false, _("OGG Theora"), "https://en.wikipedia.org/wiki/Theora", "ogv", AV_CODEC_ID_THEORA, AV_CODEC_ID_VORBIS},
        {11, true, _("MP3"), "https://en.wikipedia.org/wiki/MP3", "mp3", none, AV_CODEC_ID_MP3},
        {15, true, _("Speex"), "https://en.wikipedia.org/wiki/Speex", "wav", none, AV_CODEC_ID_SPEEX},
        {12, true, _("Windows Media Audio"), "https://en.wikipedia.org/wiki/Windows_Media_Audio", "wma", none, AV_CODEC_ID_WMAV2},
        {13, true, _("OGG Vorbis"), "https://en.wikipedia.org/wiki/Vorbis", "ogg", none, AV_CODEC_ID_VORBIS},
        {14, true, _("Advanced Audio Coding"), "https://en.wikipedia.org/wiki/Advanced_Audio_Coding", "aac", none, AV_CODEC_ID_AAC},
        {16, true, _("SUN Sound File"), "https://en.wikipedia.org/wiki/Au_file_format", "au", none, AV_CODEC_ID_PCM_S16BE},
        {0, true, wxString(), wxString(), wxString(), none, none},
    };
}

const KXMediaFormat* Find(int key)
{
    for (const KXMediaFormat* f = kxGetMediaFormatTable(); f->key != 0; ++f)
        if (f->key == key)
            return f;
    return nullptr;
}

} // namespace

const KXMediaFormat* kxGetMediaFormatTable()
{
    // A function-local static is initialised once even when threads race for it.
    static const std::vector<KXMediaFormat> table = BuildTable();
    return table.data();
}

wxString kxGetMediaFormatText(int key)
{
    const KXMediaFormat* f = Find(key);
    return f ? f->extension : wxString();
}

int kxGetMediaFormatVideoCodec(int key)
{
    const KXMediaFormat* f = Find(key);
    if (!f)
        return 0;
    if (f->videoCodec == AV_CODEC_ID_MPEG4 && avcodec_find_encoder(AV_CODEC_ID_H264))
        return AV_CODEC_ID_H264;
    return f->videoCodec;
}

int kxGetMediaFormatValue(int key)
{
    const KXMediaFormat* f = Find(key);
    return f ? f->audioCodec : 0;
}

int kxGetMediaFormatKey(const wxString& fileName)
{
    const wxString ext = wxFileName(fileName).GetExt();
    if (ext.empty())
        return 0;
    for (const KXMediaFormat* f = kxGetMediaFormatTable(); f->key != 0; ++f)
        if (ext.CmpNoCase(f->extension) == 0)
            return f->key;
    return 0;
}
