// Resource data through the caches of a resources table, and resources as media inputs.
#include "model/resources/kxresourcedata.h"

#include <algorithm>
#include <mutex>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "core/kxfileutils.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "graphics/image/kxresize.h"
#include "model/resources/kxlogicalmedia.h"
#include "media/kxmediaconverter.h"
#include "media/kxmediaplayer.h"
#include "model/resources/kxresourcedbcontext.h"
#include "model/resources/kxresourcestable.h"
#include "core/kxsectionlock.h"
#include "model/library/kxtemplatemanager.h"

namespace {

// Decoding and encoding run on the GUI thread and the resource task thread alike.
void EnsureImageHandlers()
{
    // A function-local static, so every caller shares one flag. A second thread that arrives while
    // the first is still registering handlers waits in call_once and never decodes with half a
    // handler list.
    static std::once_flag once;
    std::call_once(once, [] { wxInitAllImageHandlers(); });
}

// Encodes into memory so that callers can finish the slow and fallible part before they change the
// item or the database. pngLevel only matters for PNG.
bool EncodeImage(const wxImage& image, int imageType, int pngLevel, wxMemoryOutputStream& out)
{
    EnsureImageHandlers();
    // The level is set as an option on the image itself. wxImage separates shared data before it
    // changes an option, so the caller's picture does not pick it up.
    wxImage copy = image;
    if (imageType == wxBITMAP_TYPE_PNG)
        copy.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, pngLevel);
    wxLogNull quiet;
    // An encoder that reports success but writes nothing counts as a failure, so no empty blob
    // gets bound.
    return copy.SaveFile(out, static_cast<wxBitmapType>(imageType)) && out.GetLength() > 0;
}

// Any other image type leaves the item's format as it was.
void SetEncodedFormat(CKXResourceItemInfo* item, int imageType)
{
    if (imageType == wxBITMAP_TYPE_PNG)
        item->SetFormat("png");
    else if (imageType == wxBITMAP_TYPE_JPEG)
        item->SetFormat("jpeg");
}

// The bytes of an encoded image, for binding.
struct Encoded
{
    wxMemoryOutputStream stream;
    const unsigned char* Data() const
    {
        // Points into the stream's own buffer without a copy: valid only while this struct lives
        // and nothing more is written to the stream.
        return static_cast<const unsigned char*>(stream.GetOutputStreamBuffer()->GetBufferStart());
    }
    int Size() const { return static_cast<int>(stream.GetLength()); }
};

} // namespace

// Returns the decoded picture from the cache, or reads and decodes the blob with the section held
// throughout. With keep false a freshly decoded picture is not cached, so a one-off look does not
// push others out. An invalid image means a null item, another resource type or bytes that do not
// decode.
wxImage CKXResourcesTableMan::LoadItemImage(CKXResourceItemInfo* item, bool keep)
{
    if (!item || item->GetType() != kxRESOURCE_IMAGE)
        return wxImage();
    CKXSectionLock lock(m_section);
    wxImage image = m_imageCache.Get(item->GetId(), true);
    if (image.IsOk())
        return image;
    image = DecodeImageData(ReadImageData(item->GetId()));
    item->SetSizeFromImage(image);
    if (image.IsOk() && keep)
        m_imageCache.Put(item->GetId(), image);
    return image;
}

// Takes no lock itself; its callers hold the section. A missing row, a NULL blob and a zero-length
// blob all give an empty vector.
std::vector<unsigned char> CKXResourcesTableMan::ReadImageData(int id)
{
    std::vector<unsigned char> bytes;
    wxSQLiteResultSet rows = m_db->Query(wxString::Format("SELECT [data] FROM [resources] WHERE ([id] = %d);", id));
    if (rows.Next()) {
        int len = 0;
        const unsigned char* data = rows.GetBlob("data", len);
        // The bytes are copied because SQLite's blob memory does not outlive the statement that
        // produced it.
        if (data && len > 0)
            bytes.assign(data, data + len);
    }
    return bytes;
}

// Uses nothing of the table, which is what lets DoMakeSurface run it without the section.
wxImage CKXResourcesTableMan::DecodeImageData(const std::vector<unsigned char>& bytes)
{
    wxImage image;
    if (bytes.empty())
        return image;
    EnsureImageHandlers();
    wxLogNull quiet;
    // The stream reads the vector in place, so bytes must stay alive and unchanged until LoadFile
    // returns. The type is found from the data, not from the item's stored format.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    image.LoadFile(in, wxBITMAP_TYPE_ANY);
    return image;
}

// First step of the surface path: the task leads to DoMakeSurface, which queues its result in
// m_readySurfaces, and TakeItemSurface hands it out from there.
void CKXResourcesTableMan::RequestItemSurface(CKXResourceItemInfo* item)
{
    if (item && item->GetType() == kxRESOURCE_IMAGE)
        m_tasks.AddTask(item, CKXResourceTaskThread::kSurface);
}

bool CKXResourcesTableMan::IsItemSurfacePending(const CKXResourceItemInfo* item) const
{
    return item && m_tasks.HasTask(item->GetId(), CKXResourceTaskThread::kSurface);
}

// Changes the queue without locking: call it with the section held.
void CKXResourcesTableMan::DropReadySurface(int id)
{
    std::erase_if(m_readySurfaces, [id](const ReadySurface& ready) { return ready.id == id; });
}

// Hands a ready surface over once: it leaves the queue, so a second call gets a null bitmap until
// another is made. Null also means that none was ready or that it showed an older picture.
CKXGraphicsBitmap CKXResourcesTableMan::TakeItemSurface(CKXResourceItemInfo* item)
{
    if (!item || item->GetType() != kxRESOURCE_IMAGE)
        return CKXGraphicsBitmap();
    // Converting here too would do the worker's work twice.
    m_tasks.FinishOrDropTask(item->GetId(), CKXResourceTaskThread::kSurface);
    // Taken only after the task call above. DoMakeSurface needs this section to publish its
    // result, so waiting for it with the section held could block both threads.
    CKXSectionLock lock(m_section);
    CKXGraphicsBitmap surface;
    const auto ready = std::find_if(m_readySurfaces.begin(), m_readySurfaces.end(),
                                    [&](const ReadySurface& made) { return made.id == item->GetId(); });
    if (ready != m_readySurfaces.end()) {
        // Another picture under the same id (an edited image) is not the one it shows.
        if (ready->uuid == item->GetUuid())
            surface = ready->bitmap;
        // Removed whether it matched or not: a stale surface can never become valid again, since
        // each new picture gets a new uuid.
        m_readySurfaces.erase(ready);
    }
    return surface;
}

// Works in three stages: it snapshots the uuid and the picture or its bytes under the section,
// decodes and converts without it, then takes it again to publish. The slow middle stage therefore
// does not hold up other threads that need the table.
void CKXResourcesTableMan::DoMakeSurface(CKXResourceItemInfo* item)
{
    if (!item || item->GetType() != kxRESOURCE_IMAGE)
        return;
    const int id = item->GetId();
    std::vector<unsigned char> bytes;
    boost::uuids::uuid uuid;
    wxImage image;
    {
        CKXSectionLock lock(m_section);
        // Remembers which picture this work is for. UpdateImageItem sets a new uuid under the same
        // section, so comparing the two later shows whether the item was replaced in between.
        uuid = item->GetUuid();
        image = m_imageCache.Get(id, false);
        if (!image.IsOk())
            bytes = ReadImageData(id);
    }
    // Pixels of a picture the cache shares are only read here; its handle is let go under the
    // section below.
    const bool decoded = !image.IsOk();
    if (decoded)
        image = DecodeImageData(bytes);
    CKXGraphicsBitmap surface;
    if (image.IsOk())
        surface = CKXGraphicsBitmap(image);
    CKXSectionLock lock(m_section);
    // An item replaced meanwhile has a new picture: the one made here is the old one. The
    // decoded picture goes into the cache only with its surface, so that no drawing that finds
    // it converts it a second time meanwhile.
    if (image.IsOk() && item->GetUuid() == uuid) {
        // Another thread may have loaded and cached the same picture while the section was free;
        // its entry is then kept.
        if (decoded && !m_imageCache.Contains(id)) {
            item->SetSizeFromImage(image);
            m_imageCache.Put(id, image);
        }
        if (!surface.IsNull()) {
            // Dropping the old entry of this id comes before the size check, so a replacement does
            // not evict a neighbour. With room for three and 1, 2, 3 queued, a new 2 first leaves
            // 1, 3; the size is then two, nothing is popped, and the queue ends as 1, 3, 2.
            DropReadySurface(id);
            if (m_readySurfaces.size() == kReadySurfaces)
                m_readySurfaces.pop_front();
            m_readySurfaces.push_back(ReadySurface{id, uuid, surface});
        }
    }
    // Both locals were declared before the lock, so they would be destroyed after it is released.
    // Their handles share uncounted-by-lock data with the queue and the cache, so they are let go
    // here, while the section is still held.
    surface = CKXGraphicsBitmap();
    image.UnRef();
}

// Encodes the picture, inserts a new row and registers the item. On success the table owns the
// item; on false it was not put into m_items and still belongs to the caller.
bool CKXResourcesTableMan::AddImageItem(CKXResourceItemInfo* item, const wxImage& image, int imageType, int pngLevel)
{
    if (!item)
        return false;
    item->SetDeleted(false);
    CKXSectionLock lock(m_section);
    if (!image.IsOk())
        return false;
    Encoded encoded;
    if (!EncodeImage(image, imageType, pngLevel, encoded.stream))
        return false;

    // The id has to exist before the statement is built, as it is written into the SQL and later
    // keys both m_items and the image cache.
    AssignId(item);
    item->SetType(kxRESOURCE_IMAGE);
    item->SetSizeFromImage(image);
    item->SetUuid(kxNewUuid());
    SetEncodedFormat(item, imageType);
    // The picture now lives in the blob. An empty file name is what sends GetItemFilePath and
    // SaveItemToFile to the blob and not to an external file.
    item->SetFile(wxString());

    // Only integers are formatted into the SQL. Name, hint and uuid are bound, so quotes in a name
    // cannot break the statement.
    wxSQLiteStatement stmt = m_db->Prepare(wxString::Format(
        "INSERT INTO [resources] ([id], [name], [deleted], [type], [subtype], [groupid], [hint], [data], [uuid]) "
        "VALUES(%d, ?, %d, %d, %d, %d, ?, ?, ?);",
        item->GetId(), item->IsDeleted() ? 1 : 0, item->GetType(), item->GetSubType(), item->GetGroupId()));
    stmt.Bind(1, item->GetName());
    stmt.Bind(2, item->GetHintText());
    stmt.Bind(3, encoded.Data(), encoded.Size());
    stmt.Bind(4, kxUuidToString(item->GetUuid()));
    if (kxExecuteWrite(m_db, stmt) != 1)
        return false;
    item->SetDataSize(wxUint64(encoded.Size()));
    // Ownership passes to the table here, only after the row was written.
    m_items[item->GetId()].reset(item);
    item->SetNeedsBackup(true);
    // The cache gets the picture as passed in, not one decoded from the blob. For a JPEG that
    // means the pixels from before compression until the entry is dropped and reloaded.
    m_imageCache.Put(item->GetId(), image);
    return true;
}

bool CKXResourcesTableMan::UpdateImageItem(CKXResourceItemInfo* item, const wxImage& image, int imageType,
                                           int pngLevel)
{
    if (!item || !image.IsOk())
        return false;
    // Encoding is the slow part; it runs before the lock so other threads are not held up.
    Encoded encoded;
    if (!EncodeImage(image, imageType, pngLevel, encoded.stream))
        return false;
    // The resources worker reads the item's uuid and size under the section.
    CKXSectionLock lock(m_section);
    item->SetSizeFromImage(image);
    // The new uuid also makes a surface still being converted from the old picture worthless:
    // DoMakeSurface finds the mismatch and discards it.
    item->SetUuid(kxNewUuid());
    SetEncodedFormat(item, imageType);
    item->SetFile(wxString());
    wxSQLiteStatement stmt = m_db->Prepare(wxString::Format(
        "UPDATE [resources] SET [name] = ?, [deleted] = %d, [type] = %d, [subtype] = %d, [groupid] = %d, "
        "[hint] = ?, [data] = ?, [uuid] = ? WHERE ([id] = %d);",
        item->IsDeleted() ? 1 : 0, item->GetType(), item->GetSubType(), item->GetGroupId(), item->GetId()));
    stmt.Bind(1, item->MakeDefaultName());
    stmt.Bind(2, item->GetHintText());
    stmt.Bind(3, encoded.Data(), encoded.Size());
    stmt.Bind(4, kxUuidToString(item->GetUuid()));
    if (kxExecuteWrite(m_db, stmt) != 1)
        return false;
    item->SetDataSize(wxUint64(encoded.Size()));
    item->SetNeedsBackup(true);
    // A file extracted from the old bytes is stale now, and so is a surface made of them.
    m_fileCache.Remove(item->GetId());
    DropReadySurface(item->GetId());
    // Replaces the old picture under this id; otherwise LoadItemImage would go on returning it.
    m_imageCache.Put(item->GetId(), image);
    return true;
}

// Writes the blob to a new temporary file and caches its handle. Call it with the section held, as
// both callers here do. An empty handle means that no name could be made or the extract failed.
CKXResourceFile CKXResourcesTableMan::ExtractToTempFile(CKXResourceItemInfo* item)
{
    // The item's format becomes part of a file name, so it is cleaned of unsuitable characters
    // first.
    const wxString path = kxCreatePrivateTempFileName(kxSanitiseFileNamePart(item->GetFormat()));
    if (path.empty())
        return CKXResourceFile();
    if (!ExtractItemToFile(item, path)) {
        wxLogNull quiet;
        // A failed extract may have left part of a file behind.
        wxRemoveFile(path);
        return CKXResourceFile();
    }
    CKXResourceFile file(path, false);
    // The cache keeps a handle of its own, so the extract stays on disk after the caller drops the
    // returned one.
    m_fileCache.Put(item->GetId(), file);
    return file;
}

// Looks for a file in order of cost: a cached handle, the item's external file, then a new
// extract. The returned handle keeps the file on disk while the caller holds it, whatever the
// cache does meanwhile.
CKXResourceFile CKXResourcesTableMan::GetResourceFile(CKXResourceItemInfo* item)
{
    if (!item)
        return CKXResourceFile();
    CKXSectionLock lock(m_section);
    CKXResourceFile file = m_fileCache.Get(item->GetId(), true);
    if (!file.IsEmpty())
        return file;
    file = GetItemFile(item);
    if (!file.IsEmpty())
        return file;
    return ExtractToTempFile(item);
}

// Gives only a path. For an extract, the cache's handle is what keeps the file there once this
// returns, so a caller that needs it for longer should hold the handle from GetResourceFile.
wxString CKXResourcesTableMan::GetItemFilePath(CKXResourceItemInfo* item)
{
    if (!item)
        return wxString();
    CKXSectionLock lock(m_section);
    // A cached but empty handle ends the search with an empty path; no new extract is tried.
    if (CKXResourceFile* cached = m_fileCache.Peek(item->GetId()))
        return cached->IsEmpty() ? wxString() : cached->GetFileName();
    if (!item->GetFile().empty()) {
        CKXResourceFile file = GetItemFile(item);
        return file.IsEmpty() ? wxString() : file.GetFileName();
    }
    CKXResourceFile file = ExtractToTempFile(item);
    return file.IsEmpty() ? wxString() : file.GetFileName();
}

// Copies an existing file if there is one, cached extract or external, and otherwise writes the
// blob straight to path without making a temporary file first. An existing target is overwritten
// by the copies.
bool CKXResourcesTableMan::SaveItemToFile(CKXResourceItemInfo* item, const wxString& path)
{
    CKXSectionLock lock(m_section);
    if (!item)
        return false;
    wxLogNull quiet;
    if (item->GetFile().empty()) {
        CKXResourceFile* cached = m_fileCache.Peek(item->GetId());
        if (!cached)
            return ExtractItemToFile(item, path);
        return !cached->IsEmpty() && wxCopyFile(cached->GetFileName(), path, true);
    }
    CKXResourceFile file = GetItemFile(item);
    return !file.IsEmpty() && wxCopyFile(file.GetFileName(), path, true);
}

// --- media inputs ----------------------------------------------------------------------

namespace {

// The external-file map is guarded by the table's section like the rest of the table.
CKXResourceFile ExternalFile(CKXResourcesTableMan* table, CKXResourceItemInfo* item)
{
    // Held only for the lookup. The returned handle stays usable after the section is released.
    CKXSectionLock lock(table->GetSection());
    return table->GetItemFile(item);
}

} // namespace

// A null item gives the passed manager, which may itself be null, so callers that allow this check
// the result.
CKXResourcesTableMan* kxGetItemResourcesTable(CKXResourceItemInfo* item, CKXResourcesTableMan* manager)
{
    if (item && item->IsTemplateResource())
        return KXTemplateManager::Get()->GetResourcesTable();
    return manager;
}

void kxBuildMediaInputs(std::vector<KXMediaInput>& inputs, CKXLogicalMediaData* data, CKXResourcesTableMan* manager,
                        std::vector<CKXResourceFile>* files, bool useExtractedFiles)
{
    inputs.clear();
    if (!data)
        return;
    inputs.reserve(data->GetSegments().size());
    for (const KXMediaSegment& segment : data->GetSegments()) {
        KXMediaInput input;
        input.start = segment.start;
        // Start and length are added as doubles, so the sum cannot overflow an int. A segment with
        // start 2000 and duration 500 ends at 2500. A freeze gets the same sum, though it shows
        // only the frame at start.
        input.end = static_cast<double>(segment.start) + segment.duration;
        input.freeze = segment.freeze;
        input.volume = segment.volume;
        CKXResourceItemInfo* item = segment.resource;
        CKXResourcesTableMan* table = kxGetItemResourcesTable(item, manager);
        // A segment without a resource or table still adds an input, with neither path nor stream,
        // so inputs and segments keep matching one to one.
        if (item && table) {
            if (files) {
                CKXResourceFile file = table->GetResourceFile(item);
                // The handle goes to the caller's list because the input carries only a path, and
                // the local handle ends with this block.
                files->push_back(file);
                input.path = file.GetFileName();
            } else if (useExtractedFiles) {
                input.path = table->GetItemFilePath(item);
            } else if (CKXResourceFile file = ExternalFile(table, item); !file.IsEmpty()) {
                input.path = file.GetFileName();
            } else {
                // Reached only when there is no file at all. The input owns this stream and takes
                // it along when it is moved.
                input.io = std::make_unique<CKXResourceDBContext>(table, item->GetId());
            }
        }
        // Moved because an input holds its stream in a unique_ptr and cannot be copied.
        inputs.push_back(std::move(input));
    }
}

bool kxOpenMediaReader(std::unique_ptr<CKXMediaSource>& reader, CKXResourceItemInfo* item,
                       CKXResourcesTableMan* manager, std::vector<CKXResourceFile>* files, bool useExtractedFiles)
{
    // Cleared first, so every false return leaves the caller with a null reader and not the
    // previous one.
    reader.reset();
    if (!item || !manager)
        return false;
    if (CKXLogicalMediaData* data = item->GetLogicalMediaData()) {
        std::vector<KXMediaInput> inputs;
        kxBuildMediaInputs(inputs, data, manager, files, useExtractedFiles);
        auto complex = std::make_unique<CKXComplexMediaReader>();
        // The inputs, with any blob streams in them, pass to the reader here. If it fails, they
        // are freed along with it.
        if (!complex->Open(std::move(inputs))) {
            wxLogMessage("%s", complex->GetLastError());
            return false;
        }
        reader = std::move(complex);
        return true;
    }

    // Kept in a local until it has opened, so the caller never sees a reader that failed. The
    // choice of source below follows the same order as kxBuildMediaInputs.
    auto single = std::make_unique<CKXMediaReader>();
    CKXResourcesTableMan* table = kxGetItemResourcesTable(item, manager);
    bool opened = false;
    if (files) {
        CKXResourceFile file = table->GetResourceFile(item);
        files->push_back(file);
        opened = single->Open(file.GetFileName());
    } else if (useExtractedFiles) {
        opened = single->Open(table->GetItemFilePath(item));
    } else if (CKXResourceFile file = ExternalFile(table, item); !file.IsEmpty()) {
        opened = single->Open(file.GetFileName());
    } else {
        opened = single->Open(wxString(), std::make_unique<CKXResourceDBContext>(table, item->GetId()));
    }
    if (!opened) {
        wxLogMessage("%s", single->GetLastError());
        return false;
    }
    reader = std::move(single);
    return true;
}

bool kxOpenResourceInPlayer(CKXMediaPlayer* player, CKXResourceItemInfo* item, CKXResourcesTableMan* manager,
                            std::vector<CKXResourceFile>& files)
{
    if (!player || !item || !manager)
        return false;
    if (CKXLogicalMediaData* data = item->GetLogicalMediaData()) {
        std::vector<KXMediaInput> inputs;
        // With a file list given, the last argument has no effect: each segment that has a
        // resource and a table is asked for a file handle and none is streamed from the database.
        kxBuildMediaInputs(inputs, data, manager, &files, false);
        return player->Open(std::move(inputs));
    }
    CKXResourceFile file = kxGetItemResourcesTable(item, manager)->GetResourceFile(item);
    files.push_back(file);
    return player->Open(file.GetFileName());
}

bool kxConvertResourceMedia(CKXMediaConverter* converter, const wxString& target, CKXResourceItemInfo* item,
                            CKXResourcesTableMan* manager, std::vector<CKXResourceFile>& files, bool wait)
{
    if (!converter || !item || !manager)
        return false;
    if (CKXLogicalMediaData* data = item->GetLogicalMediaData()) {
        std::vector<KXMediaInput> inputs;
        kxBuildMediaInputs(inputs, data, manager, &files, false);
        return converter->ConvertSource(std::move(inputs), target, wait);
    }
    CKXResourceFile file = kxGetItemResourcesTable(item, manager)->GetResourceFile(item);
    files.push_back(file);
    return converter->ConvertFile(file.GetFileName(), target, wait);
}

CKXGraphicsBitmap kxFrameToBitmap(const AVFrame* frame, int width, int height)
{
    if (!frame || frame->width < 1 || frame->height < 1)
        return CKXGraphicsBitmap();
    // One value below 1 switches both to the frame's own size. Asking for 320 x 0 of a 1920 x 1080
    // frame gives 1920 x 1080, not a scaled height.
    if (width < 1 || height < 1) {
        width = frame->width;
        height = frame->height;
    }
    kxav::SwsPtr scaler(sws_getContext(frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), width, height,
                                       AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return CKXGraphicsBitmap();
    // The cast comes first so that the whole product is computed as size_t. A 1920 x 1080 frame
    // needs 8,294,400 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    // sws_scale returns the number of rows it wrote; fewer than asked for would leave part of the
    // picture unfilled.
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) != height)
        return CKXGraphicsBitmap();
    // Video is opaque, so its straight BGRA is premultiplied already.
    return CKXGraphicsBitmap(pixels.data(), width, height);
}

// --- thumbnails and preview frames -----------------------------------------------------

namespace {

// Draws a new bitmap with its own pixels, so the result shares no handle count with the source.
CKXGraphicsBitmap CopyPixels(const CKXGraphicsBitmap& bitmap)
{
    if (bitmap.IsNull())
        return CKXGraphicsBitmap();
    CKXGraphicsBitmap copy(bitmap.GetWidth(), bitmap.GetHeight());
    copy.CopyPixelsFrom(bitmap);
    return copy;
}

// Bitmap handles count their users without a lock, so what a cache keeps is never shared
// with another thread: callers get a copy of the pixels, taken under the cache's lock, and
// stored bitmaps are copies made under it (Store).
CKXGraphicsBitmap CopyCached(CKXThumbnailCache& cache, int id, bool& found)
{
    CKXGraphicsBitmap copy;
    // The copy is made inside the callback, under the cache's lock. found tells an absent entry
    // from a cached one, which the bitmap alone might not.
    found = cache.Visit(id, true, [&copy](const CKXGraphicsBitmap& bitmap) { copy = CopyPixels(bitmap); });
    return copy;
}

void Store(CKXThumbnailCache& cache, int id, const CKXGraphicsBitmap& bitmap)
{
    cache.PutMade(id, [&bitmap] { return CopyPixels(bitmap); });
}

// Found, the entry counts as just used: a queued task whose result was made meanwhile stands
// for a request, and that result must not be the next one evicted.
bool IsCached(CKXThumbnailCache& cache, int id)
{
    return cache.Visit(id, true, [](const CKXGraphicsBitmap&) {});
}

// Marks an id as handled before the work starts. If the work then fails, the placeholder stays,
// and later requests find it and do not repeat a hopeless extraction.
void StorePlaceholder(CKXThumbnailCache& cache, int id)
{
    cache.PutMade(id, [] { return CKXGraphicsBitmap(kxTHUMBNAIL_WIDTH, kxTHUMBNAIL_HEIGHT); });
}

// The first decoded picture of a video, within 500 reads; null without one.
const AVFrame* ReadFirstFrame(CKXMediaSource& reader)
{
    if (!reader.HasVideo())
        return nullptr;
    // A positive result is a picture, a negative one ends the search, and zero means to read on.
    // The limit stops a stream that never yields a picture. The returned frame belongs to the
    // reader, so use it before the reader is destroyed.
    for (int i = 0; i < 500; ++i) {
        const int read = reader.ReadVideoData();
        if (read > 0)
            return reader.GetVideoFrame();
        if (read < 0)
            break;
    }
    return nullptr;
}

} // namespace

// Shrinks to the thumbnail limits and keeps the proportions; a smaller picture keeps its size and
// is never enlarged. Very thin pictures can round down to nothing: at ten times kxTHUMBNAIL_WIDTH
// wide and 5 high, the height becomes 0.5, cut to 0, and the result is false.
bool kxFitThumbnailSize(int width, int height, int& fitWidth, int& fitHeight)
{
    fitWidth = width;
    fitHeight = height;
    if (width > kxTHUMBNAIL_WIDTH || height > kxTHUMBNAIL_HEIGHT) {
        // A picture wider in proportion than the thumbnail box is limited by its width, any other
        // by its height. The other side then always fits.
        if (static_cast<double>(width) / height > static_cast<double>(kxTHUMBNAIL_WIDTH) / kxTHUMBNAIL_HEIGHT) {
            fitWidth = kxTHUMBNAIL_WIDTH;
            fitHeight = static_cast<int>(static_cast<double>(height * kxTHUMBNAIL_WIDTH) / width);
        } else {
            fitHeight = kxTHUMBNAIL_HEIGHT;
            fitWidth = static_cast<int>(static_cast<double>(width * kxTHUMBNAIL_HEIGHT) / height);
        }
    }
    return fitWidth >= 1 && fitHeight >= 1;
}

// Never waits for an extraction: if nothing is cached it returns a null bitmap and, with request,
// queues a task. A placeholder counts as found, so a failed thumbnail is not queued again on each
// call.
CKXGraphicsBitmap CKXResourcesTableMan::GetItemThumbnail(CKXResourceItemInfo* item, bool request)
{
    if (!item)
        return CKXGraphicsBitmap();
    bool found = false;
    CKXGraphicsBitmap bitmap = CopyCached(m_thumbnailCache, item->GetId(), found);
    if (!found && request)
        m_tasks.AddTask(item, CKXResourceTaskThread::kThumbnail);
    return bitmap;
}

CKXGraphicsBitmap CKXResourcesTableMan::GetItemPreviewFrame(CKXResourceItemInfo* item, bool now)
{
    if (!item)
        return CKXGraphicsBitmap();
    bool found = false;
    CKXGraphicsBitmap bitmap = CopyCached(m_previewCache, item->GetId(), found);
    if (found)
        return bitmap;
    if (!now) {
        m_tasks.AddTask(item, CKXResourceTaskThread::kPreviewFrame);
        return bitmap;
    }
    // Runs on the calling thread and puts its result into the cache, from where it is copied
    // below. If decoding fails, that copy is the placeholder.
    DoExtractMediaPreviewFrame(item);
    return CopyCached(m_previewCache, item->GetId(), found);
}

void CKXResourcesTableMan::DoExtractThumbnail(CKXResourceItemInfo* item)
{
    if (!item || IsCached(m_thumbnailCache, item->GetId()))
        return;
    const int id = item->GetId();
    StorePlaceholder(m_thumbnailCache, id);
    int width = 0, height = 0;
    if (item->GetType() == kxRESOURCE_IMAGE) {
        // Held to the end of the image branch, including the resize, because the picture shares
        // its data with the image cache.
        CKXSectionLock lock(m_section);
        wxImage image = m_imageCache.Get(id, true);
        if (!image.IsOk()) {
            // Bytes that do not decode must not wipe the size the item was stored with: the
            // library shows it, and a thumbnail that failed is no reason to forget it.
            image = DecodeImageData(ReadImageData(id));
            if (image.IsOk()) {
                item->SetSizeFromImage(image);
                m_imageCache.Put(id, image);
            }
        }
        if (!image.IsOk() || !kxFitThumbnailSize(image.GetWidth(), image.GetHeight(), width, height))
            return;
        wxImage source = image;
        if (!image.HasAlpha()) {
            // A copy: the decoded image is shared through the image cache.
            source = image.Copy();
            // A mask colour, if there is one, becomes transparent alpha here; otherwise the
            // picture becomes fully opaque.
            source.InitAlpha();
        }
        const wxImage thumbnail = width == image.GetWidth() && height == image.GetHeight()
                                    ? source.Copy()
                                    : kxResizeImage(source, width, height, 2);
        if (thumbnail.IsOk())
            m_thumbnailCache.PutMade(id, [&thumbnail] { return CKXGraphicsBitmap(thumbnail); });
    } else if (item->GetType() == kxRESOURCE_VIDEO) {
        std::unique_ptr<CKXMediaSource> reader;
        // Opens the video through an extracted or external file and keeps no handles of its own. A
        // composed track goes the same way, segment by segment.
        if (!kxOpenMediaReader(reader, item, this, nullptr, true) || !reader->HasVideo())
            return;
        const AVFrame* frame = ReadFirstFrame(*reader);
        if (!frame) {
            wxLogMessage("Could not get thumbnail for resource %s", kxUuidToString(item->GetUuid()));
            return;
        }
        if (!kxFitThumbnailSize(frame->width, frame->height, width, height)) {
            wxLogMessage("Invalid thumbnail size %d %d", width, height);
            return;
        }
        const CKXGraphicsBitmap bitmap = kxFrameToBitmap(frame, width, height);
        if (bitmap.IsNull())
            wxLogMessage("Invalid thumbnail");
        else
            Store(m_thumbnailCache, id, bitmap);
    }
}

void CKXResourcesTableMan::DoExtractMediaPreviewFrame(CKXResourceItemInfo* item)
{
    if (!item || item->GetType() != kxRESOURCE_VIDEO || IsCached(m_previewCache, item->GetId()))
        return;
    const int id = item->GetId();
    StorePlaceholder(m_previewCache, id);
    std::unique_ptr<CKXMediaSource> reader;
    if (!kxOpenMediaReader(reader, item, this, nullptr, true))
        return;
    const AVFrame* frame = ReadFirstFrame(*reader);
    if (!frame) {
        wxLogMessage("Could not get preview frame for resource %s", kxUuidToString(item->GetUuid()));
        return;
    }
    // Zero for both sides keeps the frame's full size, unlike the thumbnail.
    const CKXGraphicsBitmap bitmap = kxFrameToBitmap(frame, 0, 0);
    if (!bitmap.IsNull())
        Store(m_previewCache, id, bitmap);
}

// Adding ignores null and a handler already listed, so nobody is notified twice and one removal is
// enough.
void CKXResourcesTableMan::ChangeListeners(std::vector<wxEvtHandler*>& list, wxEvtHandler* handler, bool add)
{
    CKXSectionLock lock(m_section);
    if (!add)
        std::erase(list, handler);
    else if (handler && std::find(list.begin(), list.end(), handler) == list.end())
        list.push_back(handler);
}

void CKXResourcesTableMan::NotifyListeners(CKXResourceTaskThread::Kind kind, int id)
{
    const wxEventType type = kind == CKXResourceTaskThread::kThumbnail ? kxEVT_RESOURCE_THUMBNAIL
                             : kind == CKXResourceTaskThread::kSurface ? kxEVT_RESOURCE_IMAGE
                                 : kxEVT_RESOURCE_PREVIEW_FRAME;
    wxCommandEvent event(type, 0);
    event.SetInt(id);
    // Held across the loop, so a handler taken out by ChangeListeners gets no event afterwards.
    // AddPendingEvent only queues a copy for later, so no handler code runs under the section.
    CKXSectionLock lock(m_section);
    for (wxEvtHandler* handler : kind == CKXResourceTaskThread::kPreviewFrame ? m_previewListeners
                                                                              : m_thumbnailListeners)
        handler->AddPendingEvent(event);
}

// For a surface the decoded picture goes too, since DoMakeSurface may have cached it together with
// the surface.
void CKXResourcesTableMan::DropTaskResult(int id, CKXResourceTaskThread::Kind kind)
{
    if (kind == CKXResourceTaskThread::kSurface) {
        CKXSectionLock lock(m_section);
        m_imageCache.Remove(id);
        DropReadySurface(id);
        return;
    }
    (kind == CKXResourceTaskThread::kThumbnail ? m_thumbnailCache : m_previewCache).Remove(id);
}

void CKXResourcesTableMan::PauseTasks()
{
    // Pausing comes before the wait; the other way round, the next queued task could start as soon
    // as the running one ended.
    m_tasks.SetPaused(true);
    m_tasks.WaitForRunningTask(false);
}

void CKXResourcesTableMan::ResumeTasks()
{
    m_tasks.SetPaused(false);
}

void CKXResourcesTableMan::CancelQueuedTasks(bool all)
{
    if (all) {
        m_tasks.Cancel([](int) { return true; });
        return;
    }
    // Ids are gathered under the section and used after it is released, so the section is not held
    // while the task queue is being worked on.
    std::vector<int> deleted;
    {
        CKXSectionLock lock(m_section);
        for (const auto& [id, item] : m_items)
            if (item->IsDeleted())
                deleted.push_back(id);
    }
    // The binary search needs ascending ids. They are in that order because m_items is walked by
    // key, so keep it an ordered map or sort the list first.
    m_tasks.Cancel([&deleted](int id) { return std::binary_search(deleted.begin(), deleted.end(), id); });
}

void CKXResourcesTableMan::CancelTasks(bool all)
{
    // The queue is emptied before the wait, so only the task already running is left to wait for.
    CancelQueuedTasks(all);
    m_tasks.WaitForRunningTask(true);
}

KXPausedResourceTasks::KXPausedResourceTasks(CKXResourcesTableMan* table) : m_table(table)
{
    m_table->PauseTasks();
}

KXPausedResourceTasks::~KXPausedResourceTasks()
{
    // Runs on every way out of the scope, early returns and exceptions included, so tasks cannot
    // stay paused by accident. The table must outlive this object.
    m_table->ResumeTasks();
}

void CKXResourcesTableMan::ReservePreviewFrames(std::uint32_t count)
{
    // Only ever grows the cache: with room for 50, a request for 20 changes nothing and evicts
    // nothing.
    if (m_previewCache.GetCapacity() < count)
        m_previewCache.SetCapacity(count);
}
