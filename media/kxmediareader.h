// Media sources: the interface every audio and video input offers, the FFmpeg reader of one
// file or stored resource, and the custom input seam for data that is not a file.
#pragma once

#include <cfloat>
#include <deque>
#include <memory>
#include <mutex>

#include <wx/string.h>

#include "media/kxavptr.h"
#include "media/kxmediasettings.h"

// Custom input for the reader (a resource blob in a project database, a memory buffer).
class CKXMediaIOContext
{
public:
    virtual ~CKXMediaIOContext() = default;
    // The I/O context made by the last Open; null before. Stays owned by this object.
    virtual AVIOContext* GetIOContext() = 0;
    // (Re)makes a read-only I/O context over the data, from its start.
    virtual bool Open() = 0;
    // A new, unprepared context over the same data.
    virtual std::unique_ptr<CKXMediaIOContext> Clone() const = 0;
};

// Base for contexts that only supply reads and seeks; it owns the AVIOContext.
class CKXStreamIOContext : public CKXMediaIOContext
{
public:
    AVIOContext* GetIOContext() override { return m_avio.get(); }
    bool Open() override;

protected:
    // Restart at the data's beginning; called by Open.
    virtual bool Rewind() = 0;
    // Bytes read (0 at the end) or -1 on failure.
    virtual int Read(uint8_t* buffer, int size) = 0;
    // whence is SEEK_SET, SEEK_CUR or SEEK_END; the new position or -1.
    virtual int64_t Seek(int64_t offset, int whence) = 0;
    // Total size in bytes, -1 when unknown.
    virtual int64_t Size() = 0;

private:
    static int ReadPacket(void* opaque, uint8_t* buf, int size);
    static int64_t SeekPacket(void* opaque, int64_t offset, int whence);

    kxav::IOContextPtr m_avio;
};

// Times are milliseconds. Read results: > 0 a frame is ready, 0 none this call (call
// again), < 0 end of input or error. Failures leave a text for GetLastError.
class CKXMediaSource
{
public:
    virtual ~CKXMediaSource() = default;
    virtual void Close() = 0;
    // To the key frame at or before ms.
    virtual bool Seek(double ms) = 0;
    virtual bool Reopen() = 0;
    virtual bool IsValid() = 0;
    virtual bool HasAudio() = 0;
    virtual bool HasVideo() = 0;
    virtual int ReadVideoData() = 0;
    virtual int ReadAudioData() = 0;
    virtual double GetAudioPosition() = 0;
    virtual double GetVideoPosition() = 0;
    virtual double GetDuration() = 0;
    virtual int GetAudioPacketCount() = 0;
    virtual int GetVideoPacketCount() = 0;
    // The next frames decoded are the ones that cover ms.
    virtual bool SeekExact(double ms) = 0;
    virtual wxString GetLastError() = 0;
    virtual void GetStreamInfo(KXMediaSettings& settings, bool detailed) = 0;
    // The frame of the last successful read of that kind; owned by the source and
    // overwritten by the next read. Meant for the thread that read it.
    virtual AVFrame* GetAudioFrame() = 0;
    virtual AVFrame* GetVideoFrame() = 0;
};

// Reads one input through FFmpeg, demultiplexing on demand: a read of one kind keeps the
// other kind's packets queued (at most about 200) for the other reader thread. Every
// operation but GetStreamInfo and the frame getters is serialised by one recursive lock.
class CKXMediaReader : public CKXMediaSource
{
public:
    CKXMediaReader();
    ~CKXMediaReader() override;
    CKXMediaReader(const CKXMediaReader&) = delete;
    CKXMediaReader& operator=(const CKXMediaReader&) = delete;

    // path is empty for custom input. The reader owns io whether the open succeeds or not.
    bool Open(const wxString& path, std::unique_ptr<CKXMediaIOContext> io = nullptr);
    int64_t GetStreamSize();

    void Close() override;
    bool Seek(double ms) override;
    bool Reopen() override;
    bool IsValid() override;
    bool HasAudio() override;
    bool HasVideo() override;
    int ReadVideoData() override;
    int ReadAudioData() override;
    double GetAudioPosition() override;
    double GetVideoPosition() override;
    double GetDuration() override;
    int GetAudioPacketCount() override;
    int GetVideoPacketCount() override;
    bool SeekExact(double ms) override;
    wxString GetLastError() override;
    void GetStreamInfo(KXMediaSettings& settings, bool detailed) override;
    AVFrame* GetAudioFrame() override { return m_audio.frame.get(); }
    AVFrame* GetVideoFrame() override { return m_video.frame.get(); }

    static constexpr double kNoTime = DBL_MAX;
    static constexpr size_t kMaxQueuedPackets = 200;

private:
    struct Stream
    {
        AVStream* stream = nullptr;
        kxav::CodecContextPtr codec;
        kxav::FramePtr frame;
        std::deque<kxav::PacketPtr> packets;
        double position = kNoTime;
        double predicted = 0.0;
        bool draining = false; // end of input reached, decoder is being emptied
    };

    void CloseInput();
    bool DoOpen(const wxString& path, std::unique_ptr<CKXMediaIOContext> io);
    bool OpenDecoder(Stream& s, bool audio);
    bool ReadNextPacket();
    int Decode(Stream& s, bool audio);
    void OnVideoFrame();
    void OnAudioFrame();
    bool SeekInput(double ms, int64_t target);
    bool Fail(const wxString& text);

    std::recursive_mutex m_lock;
    kxav::InputFormatPtr m_format;
    Stream m_audio;
    Stream m_video;
    double m_duration = 0.0;
    wxString m_path;
    wxString m_lastError;
    std::unique_ptr<CKXMediaIOContext> m_io;
};
