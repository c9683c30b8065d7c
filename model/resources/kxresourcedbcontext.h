// FFmpeg input over a resource blob of a project or library database: the media reader
// streams audio and video straight out of the [resources] table, with no temporary copy.
//
// Every read opens the blob, reads and closes it under the owning table's lock, so no blob
// handle outlives a callback and other threads may write the database between reads.
// Positions are 32-bit: a blob read this way must be smaller than 2 GiB.
#pragma once

#include <cstdint>
#include <memory>

#include "media/kxmediareader.h"

class CKXResourcesTableMan;

class CKXResourceDBContext : public CKXMediaIOContext
{
public:
    // Handed to FFmpeg as the opaque pointer of one I/O context.
    struct ReadState
    {
        CKXResourcesTableMan* table;
        int32_t resourceId;
        int32_t position;
        int32_t size; // 0 when the blob could not be opened
    };

    static constexpr int kBufferSize = 0x400000;

    // The table is borrowed and must outlive the context and every reader using it.
    CKXResourceDBContext(CKXResourcesTableMan* table, int resourceId);
    ~CKXResourceDBContext() override;
    CKXResourceDBContext(const CKXResourceDBContext&) = delete;
    CKXResourceDBContext& operator=(const CKXResourceDBContext&) = delete;

    // Null before Open.
    AVIOContext* GetIOContext() override { return m_io.get(); }
    // Frees the previous I/O context (its buffer and read state too) and starts again at 0.
    // False only when FFmpeg cannot allocate; a missing row gives an empty stream.
    bool Open() override;
    std::unique_ptr<CKXMediaIOContext> Clone() const override;

    CKXResourcesTableMan* GetResourcesTable() const { return m_table; }
    int GetResourceId() const { return m_resourceId; }

    // FFmpeg's callbacks. Read: bytes read, AVERROR_EOF at the end, a negative error on
    // failure. Seek: the new position, the size for AVSEEK_SIZE, or a negative error.
    static int ReadPacket(void* state, uint8_t* buffer, int size);
    static int64_t Seek(void* state, int64_t offset, int whence);

private:
    // Declared first, so it is destroyed after FFmpeg's context that points at it.
    std::unique_ptr<ReadState> m_state;
    kxav::IOContextPtr m_io;
    CKXResourcesTableMan* m_table;
    int m_resourceId;
};
