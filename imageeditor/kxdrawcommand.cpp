/*
 * Actions travel between a command and the document by pointer: doing a command hands them over,
 * undoing it pulls the same objects back off the end of the document's list, and whichever side
 * holds them must delete them. Beside that, composed pictures are written to temporary files and
 * read back, with a validity flag that is set once the whole file has been written and closed. A
 * cache owns those files by action index, so dropping an entry also removes its file from disk. A
 * list keeps the entries in order of use and a map points into it, and both change together under
 * one lock.
 */
#include "imageeditor/kxdrawcommand.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/image.h>

#include "common/kxuniquefd.h"
#include "core/kxfileutils.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtool.h"

// ---- command

CKXDrawCommand::CKXDrawCommand(CKXDrawingDoc* doc, bool canUndo, const wxString& name)
    : wxCommand(canUndo, name)
    , m_doc(doc)
{
}

CKXDrawCommand::~CKXDrawCommand()
{
    // Deletes what the command still holds; actions the document took have already left m_actions.
    ClearActions();
}

void CKXDrawCommand::AddAction(CKXDrawAction* action)
{
    if (action)
        m_actions.push_back(action);
}

void CKXDrawCommand::ClearActions()
{
    while (!m_actions.empty()) {
        delete m_actions.back();
        m_actions.pop_back();
    }
}

bool CKXDrawCommand::Do()
{
    if (!m_doc)
        return false;
    // An empty list succeeds before m_moved is reset, so calling Do again after a full Do leaves
    // the count that Undo relies on.
    if (m_actions.empty())
        return true;
    m_moved = 0;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_doc->AddAction(m_actions[i])) {
            // The document kept the ones before; this command holds only what it did not take.
            m_actions.erase(m_actions.begin(), m_actions.begin() + static_cast<std::ptrdiff_t>(i));
            return false;
        }
        // Counts as it goes, so after a refusal at index 2 m_moved is 2 and Undo can still take
        // those two back.
        ++m_moved;
    }
    // Forgets the pointers without deleting them, since the document owns the actions now.
    // ClearActions here would destroy actions in use.
    m_actions.clear();
    m_doc->UpdateAllViews();
    return true;
}

bool CKXDrawCommand::Undo()
{
    if (!m_doc)
        return false;
    if (m_moved <= 0)
        return true;
    const int n = m_doc->GetActionCount();
    // Checked before anything is touched, so a failed undo leaves both the document and this
    // command as they were.
    if (n < m_moved)
        return false;
    // Deletes any actions a refused Do left behind, so that the list will hold just what comes
    // back from the document.
    ClearActions();
    // The index stays fixed because each removal shifts the later actions down. With 5 actions and
    // m_moved 2, position 3 is removed twice, giving the fourth and then the fifth, in their
    // original order for a redo.
    const int position = n - m_moved;
    while (m_moved > 0) {
        if (CKXDrawAction* action = m_doc->RemoveAction(position))
            m_actions.push_back(action);
        --m_moved;
    }
    m_doc->UpdateAllViews();
    return true;
}

// ---- state file

namespace {

void PutLE32(unsigned char* out, std::int32_t value)
{
    // Shifts are done on the unsigned value, so the bytes come out the same on any host: 640 is
    // stored as 80 02 00 00 in hex.
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t GetLE32(const unsigned char* in)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

struct FileCloser
{
    void operator()(FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr OpenFile(const wxString& path, const char* mode)
{
    return FilePtr(std::fopen(path.utf8_str(), mode));
}

// A checkpoint's band of rows is about this many bytes of picture.
constexpr size_t kStateBandBytes = 256 * 1024;

// The whole of size bytes at offset, through interruptions and partial writes.
bool WriteAt(int fd, const unsigned char* data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t done = ::pwrite(fd, data, size, offset);
        if (done < 0 && errno == EINTR)
            continue;
        // Zero progress counts as failure too; otherwise the loop could spin forever.
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<size_t>(done);
        offset += done;
    }
    return true;
}

} // namespace

CKXDrawingStateFile::CKXDrawingStateFile() : m_path(kxCreatePrivateTempFileName("state")) {}

CKXDrawingStateFile::~CKXDrawingStateFile()
{
    if (!m_path.empty() && wxFileExists(m_path))
        wxRemoveFile(m_path);
}

void CKXDrawingStateFile::Write(const CKXGraphicsBitmap& bitmap)
{
    // Invalidated first, so every early return below leaves a file that Read refuses, even if an
    // earlier write had succeeded.
    m_valid = false;
    m_size = 0;
    const int w = bitmap.IsNull() ? 0 : bitmap.GetWidth();
    const int h = bitmap.IsNull() ? 0 : bitmap.GetHeight();
    if (w <= 0 || h <= 0 || m_path.empty())
        return;
    KXUniqueFd file(::open(m_path.utf8_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!file)
        return;
    const int fd = file.Get();
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    unsigned char header[8];
    PutLE32(header, w);
    PutLE32(header + 4, h);
    bool ok = WriteAt(fd, header, 8, 0);
    // The rows are unpremultiplied a band at a time straight from the picture into buffers
    // that stay in the cache while the kernel copies them, each band's colours and alpha to
    // their places in the two planes: no whole-picture copy is made on the way to the file.
    const int bandRows = std::max(1, static_cast<int>(kStateBandBytes / (4 * static_cast<size_t>(w))));
    std::vector<unsigned char> rgb(static_cast<size_t>(bandRows) * static_cast<size_t>(w) * 3);
    std::vector<unsigned char> alpha(static_cast<size_t>(bandRows) * static_cast<size_t>(w));
    const off_t alphaPlane = static_cast<off_t>(8 + pixels * 3);
    for (int y = 0; ok && y < h; y += bandRows) {
        const int rows = std::min(bandRows, h - y);
        const size_t band = static_cast<size_t>(rows) * static_cast<size_t>(w);
        const size_t before = static_cast<size_t>(y) * static_cast<size_t>(w);
        bitmap.GetStraightRows(y, rows, rgb.data(), alpha.data());
        // Offsets count from the top of the picture: at width 1000 the second band starts at y =
        // 65, so its colours go to 8 + 195000 and its alpha to 65000 bytes into the alpha plane.
        ok = WriteAt(fd, rgb.data(), band * 3, static_cast<off_t>(8 + before * 3)) &&
             WriteAt(fd, alpha.data(), band, alphaPlane + static_cast<off_t>(before));
    }
    // A short write (a full disk) is no checkpoint.
    ok = ::close(file.Release()) == 0 && ok;
    if (!ok)
        return;
    m_valid = true;
    m_size = 8 + 4 * static_cast<std::uint64_t>(pixels);
}

CKXGraphicsBitmap CKXDrawingStateFile::Read() const
{
    if (!m_valid)
        return CKXGraphicsBitmap();
    FilePtr file = OpenFile(m_path, "rb");
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return CKXGraphicsBitmap();
    const long length = std::ftell(file.get());
    if (length < 8 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return CKXGraphicsBitmap();
    unsigned char header[8];
    if (std::fread(header, 1, 8, file.get()) != 8)
        return CKXGraphicsBitmap();
    const std::int32_t w = GetLE32(header);
    const std::int32_t h = GetLE32(header + 4);
    if (w <= 0 || h <= 0)
        return CKXGraphicsBitmap();
    const std::uint64_t pixels = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    // The length must match the header exactly before any picture is allocated: 2 by 2 needs 24
    // bytes. Two positive 32-bit sides cannot overflow this 64-bit sum.
    if (static_cast<std::uint64_t>(length) != pixels * 4 + 8)
        return CKXGraphicsBitmap();
    wxImage image(w, h, true);
    if (!image.IsOk())
        return CKXGraphicsBitmap();
    // The image has no alpha plane until this call, and GetAlpha below needs one to read into.
    image.InitAlpha();
    if (std::fread(image.GetData(), 1, pixels * 3, file.get()) != pixels * 3 ||
        std::fread(image.GetAlpha(), 1, pixels, file.get()) != pixels)
        return CKXGraphicsBitmap();
    return CKXGraphicsBitmap(image);
}

// ---- state cache

CKXDrawingStateCache::CKXDrawingStateCache(unsigned capacity, std::uint64_t byteCapacity)
    : m_capacity(capacity)
    , m_byteCapacity(byteCapacity)
{
}

CKXDrawingStateCache::~CKXDrawingStateCache()
{
    Clear();
}

void CKXDrawingStateCache::Put(int key, std::unique_ptr<CKXDrawingStateFile> file)
{
    wxCriticalSectionLocker lock(m_lock);
    // An old entry under the same key goes first, with its bytes. A null file therefore just
    // erases the key.
    EraseLocked(key);
    if (!file)
        return;
    // The size is added here and read again on erasing, so a file must not be rewritten while it
    // is cached or m_bytes would drift.
    m_bytes += file->GetSize();
    m_use.emplace_front(key, std::move(file));
    m_index[key] = m_use.begin();
    TrimLocked();
}

void CKXDrawingStateCache::TrimLocked()
{
    // The newest entry stays even when it alone is over the byte cap.
    while (m_use.size() > 1 && (m_use.size() > m_capacity || m_bytes > m_byteCapacity))
        EraseLocked(m_use.back().first);
}

// The cache keeps ownership, and the lock ends with the call, so the pointer lasts only until the
// entry is replaced, trimmed, erased or cleared.
CKXDrawingStateFile* CKXDrawingStateCache::Get(int key, bool touch)
{
    wxCriticalSectionLocker lock(m_lock);
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    if (touch)
        m_use.splice(m_use.begin(), m_use, found->second);
    return found->second->second.get();
}

bool CKXDrawingStateCache::Has(int key)
{
    wxCriticalSectionLocker lock(m_lock);
    return m_index.count(key) != 0;
}

void CKXDrawingStateCache::Touch(int key)
{
    wxCriticalSectionLocker lock(m_lock);
    const auto found = m_index.find(key);
    if (found != m_index.end())
        m_use.splice(m_use.begin(), m_use, found->second);
}

void CKXDrawingStateCache::Erase(int key)
{
    wxCriticalSectionLocker lock(m_lock);
    EraseLocked(key);
}

// The caller must hold m_lock.
void CKXDrawingStateCache::EraseLocked(int key)
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return;
    // The size is taken while the file object still exists, and the list node goes before the
    // index entry that locates it.
    m_bytes -= found->second->second->GetSize();
    m_use.erase(found->second);
    m_index.erase(found);
}

void CKXDrawingStateCache::Clear()
{
    wxCriticalSectionLocker lock(m_lock);
    m_use.clear();
    m_index.clear();
    m_bytes = 0;
}

void CKXDrawingStateCache::SetCapacity(unsigned n)
{
    wxCriticalSectionLocker lock(m_lock);
    m_capacity = n;
    // A lower cap takes effect at once, deleting the surplus files here rather than at the next
    // Put.
    TrimLocked();
}

unsigned CKXDrawingStateCache::GetCount()
{
    wxCriticalSectionLocker lock(m_lock);
    return static_cast<unsigned>(m_use.size());
}

std::uint64_t CKXDrawingStateCache::GetBytes()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_bytes;
}
