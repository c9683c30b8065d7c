// One move-only owner per FFmpeg object type, so every early return frees what was made.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace kxav {

struct InputFormatDeleter
{
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
// A demuxer context; a custom AVIOContext set as pb stays with whoever made it.
using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatDeleter>;

struct OutputFormatDeleter
{
    // The muxer's file (pb) is closed by the writer before this runs, unless AVFMT_NOFILE.
    void operator()(AVFormatContext* p) const { avformat_free_context(p); }
};
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;

struct CodecContextDeleter
{
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

struct FrameDeleter
{
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct PacketDeleter
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

struct SwsDeleter
{
    void operator()(SwsContext* p) const { sws_freeContext(p); }
};
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;

struct SwrDeleter
{
    void operator()(SwrContext* p) const { swr_free(&p); }
};
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;

struct IOContextDeleter
{
    // The buffer may have been replaced by FFmpeg while reading, so free the current one.
    void operator()(AVIOContext* p) const
    {
        if (p)
            av_freep(&p->buffer);
        avio_context_free(&p);
    }
};
using IOContextPtr = std::unique_ptr<AVIOContext, IOContextDeleter>;

// AVDictionary is a pointer that FFmpeg replaces in place (av_dict_set takes AVDictionary**),
// so it is held by value rather than through unique_ptr.
class Dictionary
{
public:
    Dictionary() = default;
    ~Dictionary() { Clear(); }
    Dictionary(const Dictionary& other) { CopyFrom(other); }
    Dictionary& operator=(const Dictionary& other)
    {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    Dictionary(Dictionary&& other) noexcept : m_dict(other.m_dict) { other.m_dict = nullptr; }
    Dictionary& operator=(Dictionary&& other) noexcept
    {
        if (this != &other) {
            Clear();
            m_dict = other.m_dict;
            other.m_dict = nullptr;
        }
        return *this;
    }

    void Set(const char* key, const char* value) { av_dict_set(&m_dict, key, value, 0); }
    const char* Get(const char* key) const
    {
        const AVDictionaryEntry* e = av_dict_get(m_dict, key, nullptr, 0);
        return e ? e->value : nullptr;
    }
    int Count() const { return av_dict_count(m_dict); }
    // An empty dictionary never calls into the library: settings objects made at start-up
    // would otherwise load the media libraries long before any media is used.
    void Clear()
    {
        if (m_dict)
            av_dict_free(&m_dict);
    }
    AVDictionary* Get() const { return m_dict; }
    // For calls that consume or replace the dictionary (avcodec_open2 leaves unused entries).
    AVDictionary** Address() { return &m_dict; }

private:
    void CopyFrom(const Dictionary& other)
    {
        if (other.m_dict)
            av_dict_copy(&m_dict, other.m_dict, 0);
    }

    AVDictionary* m_dict = nullptr;
};

inline PacketPtr MakePacket() { return PacketPtr(av_packet_alloc()); }
inline FramePtr MakeFrame() { return FramePtr(av_frame_alloc()); }

} // namespace kxav
