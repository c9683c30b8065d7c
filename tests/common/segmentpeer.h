// The other program's view of a segment file: a second mapping of it, through which a test
// plays a peer that misbehaves (holds a lock, scribbles over the list).
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/kxrenderprotocol.h"

// Owns the mapping and the segment object opened on top of it. When the file cannot be opened,
// measured or mapped, the object stays empty and tests false; Segment() may be called only when it
// tests true.
class SegmentPeer
{
public:
    explicit SegmentPeer(const std::string& name)
    {
        const int fd = ::open(kxSharedSegmentPath(name).c_str(), O_RDWR | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        m_size = static_cast<std::size_t>(st.st_size);
        // MAP_SHARED makes writes visible to the other mappings of the file. The mapping stays
        // valid after its descriptor is closed.
        void* map = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED)
            return;
        m_map = static_cast<char*>(map);
        // The managed segment starts behind the header, so address and length both shift by its
        // size. Bytes() and Size() still cover the header.
        m_segment = std::make_unique<KXRenderSegment>(boost::interprocess::open_only, m_map + kKXSegmentHeaderSize,
                                                      m_size - kKXSegmentHeaderSize);
    }
    ~SegmentPeer()
    {
        // The segment object refers to the mapped memory, so it must go before munmap; left to
        // member destruction, it would go after.
        m_segment.reset();
        if (m_map)
            ::munmap(m_map, m_size);
    }
    SegmentPeer(const SegmentPeer&) = delete;
    SegmentPeer& operator=(const SegmentPeer&) = delete;

    explicit operator bool() const { return m_segment != nullptr; }
    KXRenderSegment& Segment() { return *m_segment; }
    char* Bytes() { return m_map; }
    std::size_t Size() const { return m_size; }

private:
    char* m_map = nullptr;
    std::size_t m_size = 0;
    std::unique_ptr<KXRenderSegment> m_segment;
};
