/*
 * Feeds a resource blob to FFmpeg through callbacks. Open measures the blob under the table's lock
 * and records the size in a ReadState; ReadPacket and Seek then work from that state, so the size
 * stays fixed until the next Open. Seek merely moves the position, and ReadPacket fetches the
 * bytes.
 */
#include "model/resources/kxresourcedbcontext.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <wx/thread.h>

#include "core/kxsqlitedb.h"
#include "model/resources/kxresourcestable.h"
#include "core/kxsectionlock.h"

namespace {

wxSQLiteBlob OpenDataBlob(CKXResourcesTableMan* table, int id)
{
    return table->GetDatabase()->OpenBlob(id, "data", "resources", wxEmptyString, false);
}

} // namespace

CKXResourceDBContext::CKXResourceDBContext(CKXResourcesTableMan* table, int resourceId)
    : m_table(table), m_resourceId(resourceId)
{
}

CKXResourceDBContext::~CKXResourceDBContext() = default;

bool CKXResourceDBContext::Open()
{
    // The I/O context goes before the read state it points at.
    m_io.reset();
    m_state.reset();

    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer)
        return false;
    auto state = std::make_unique<ReadState>(ReadState{m_table, m_resourceId, 0, 0});
    if (m_table) {
        CKXSectionLock lock(m_table->GetSection());
        wxSQLiteBlob blob = OpenDataBlob(m_table, m_resourceId);
        if (blob.IsOk())
            state->size = blob.GetSize();
    }
    // The raw state pointer stays valid below, because moving a unique_ptr does not move its
    // object.
    AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, state.get(), &ReadPacket, nullptr, &Seek);
    if (!io) {
        // No context has taken the buffer over, so it is freed by hand.
        av_free(buffer);
        return false;
    }
    m_state = std::move(state);
    m_io.reset(io);
    return true;
}

std::unique_ptr<CKXMediaIOContext> CKXResourceDBContext::Clone() const
{
    return std::make_unique<CKXResourceDBContext>(m_table, m_resourceId);
}

int CKXResourceDBContext::ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* state = static_cast<ReadState*>(opaque);
    // With 10000 bytes, position 8192 and size 4096, n is 1808. A null table leaves size at 0, so
    // the end is reported before the table is used.
    const int n = std::min(size, state->size - state->position);
    if (n < 0)
        return AVERROR(EIO);
    // FFmpeg takes 0 from a read callback as a protocol fault, so the end is said as such.
    if (n == 0)
        return AVERROR_EOF;
    CKXSectionLock lock(state->table->GetSection());
    wxSQLiteBlob blob = OpenDataBlob(state->table, state->resourceId);
    if (!blob.IsOk() || !blob.Read(buffer, n, state->position))
        return AVERROR(EIO);
    state->position += n;
    return n;
}

int64_t CKXResourceDBContext::Seek(void* opaque, int64_t offset, int whence)
{
    auto* state = static_cast<ReadState*>(opaque);
    int64_t base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = state->position;
        break;
    case SEEK_END:
        base = state->size;
        break;
    case AVSEEK_SIZE:
        return state->size;
    default:
        return AVERROR(EINVAL);
    }
    // Checked before adding, so no offset can overflow the sum.
    if (offset < -base || offset > state->size - base)
        return -1;
    // For size 100, SEEK_END with -20 lands on 80.
    state->position = static_cast<int32_t>(base + offset);
    return state->position;
}
