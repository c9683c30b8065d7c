// Resource data through the caches of a resources table, and resources as media inputs.
#include "model/resources/kxresourcedata.h"

#include <mutex>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "core/kxfileutils.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "model/resources/kxlogicalmedia.h"
#include "media/kxmediaconverter.h"
#include "model/resources/kxresourcedbcontext.h"
#include "model/resources/kxresourcestable.h"
#include "core/kxsectionlock.h"
#include "model/library/kxtemplatemanager.h"

namespace {

// Decoding and encoding run on the GUI thread and the resource task thread alike.
void EnsureImageHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] { wxInitAllImageHandlers(); });
}

bool EncodeImage(const wxImage& image, int imageType, int pngLevel, wxMemoryOutputStream& out)
{
    EnsureImageHandlers();
    wxImage copy = image;
    if (imageType == wxBITMAP_TYPE_PNG)
        copy.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, pngLevel);
    wxLogNull quiet;
    return copy.SaveFile(out, static_cast<wxBitmapType>(imageType)) && out.GetLength() > 0;
}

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
        return static_cast<const unsigned char*>(stream.GetOutputStreamBuffer()->GetBufferStart());
    }
    int Size() const { return static_cast<int>(stream.GetLength()); }
};

} // namespace

wxImage CKXResourcesTableMan::LoadItemImage(CKXResourceItemInfo* item)
{
    if (!item || item->GetType() != kxRESOURCE_IMAGE)
        return wxImage();
    CKXSectionLock lock(m_section);
    wxImage image = m_imageCache.Get(item->GetId(), true);
    if (image.IsOk())
        return image;

    wxSQLiteResultSet rows = m_db->Query(wxString::Format("SELECT [data] FROM [resources] WHERE ([id] = %d);", item->GetId()));
    if (rows.Next()) {
        int len = 0;
        const unsigned char* data = rows.GetBlob("data", len);
        if (data && len > 0) {
            EnsureImageHandlers();
            wxLogNull quiet;
            wxMemoryInputStream in(data, static_cast<size_t>(len));
            image.LoadFile(in, wxBITMAP_TYPE_ANY);
        }
    }
    item->SetSizeFromImage(image);
    if (image.IsOk())
        m_imageCache.Put(item->GetId(), image);
    return image;
}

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

    AssignId(item);
    item->SetType(kxRESOURCE_IMAGE);
    item->SetSizeFromImage(image);
    item->SetUuid(kxNewUuid());
    SetEncodedFormat(item, imageType);
    item->SetFile(wxString());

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
    item->SetDataSize(static_cast<wxUint32>(encoded.Size()));
    m_items[item->GetId()].reset(item);
    item->SetNeedsBackup(true);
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
    item->SetSizeFromImage(image);
    item->SetUuid(kxNewUuid());
    SetEncodedFormat(item, imageType);
    item->SetFile(wxString());

    CKXSectionLock lock(m_section);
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
    item->SetDataSize(static_cast<wxUint32>(encoded.Size()));
    item->SetNeedsBackup(true);
    // A file extracted from the old bytes is stale now.
    m_fileCache.Remove(item->GetId());
    m_imageCache.Put(item->GetId(), image);
    return true;
}

CKXResourceFile CKXResourcesTableMan::ExtractToTempFile(CKXResourceItemInfo* item)
{
    const wxString path = kxCreatePrivateTempFileName(kxSanitiseFileNamePart(item->GetFormat()));
    if (path.empty())
        return CKXResourceFile();
    if (!ExtractItemToFile(item, path)) {
        wxLogNull quiet;
        wxRemoveFile(path);
        return CKXResourceFile();
    }
    CKXResourceFile file(path, false);
    m_fileCache.Put(item->GetId(), file);
    return file;
}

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

wxString CKXResourcesTableMan::GetItemFilePath(CKXResourceItemInfo* item)
{
    if (!item)
        return wxString();
    CKXSectionLock lock(m_section);
    if (CKXResourceFile* cached = m_fileCache.Peek(item->GetId()))
        return cached->IsEmpty() ? wxString() : cached->GetFileName();
    if (!item->GetFile().empty()) {
        CKXResourceFile file = GetItemFile(item);
        return file.IsEmpty() ? wxString() : file.GetFileName();
    }
    CKXResourceFile file = ExtractToTempFile(item);
    return file.IsEmpty() ? wxString() : file.GetFileName();
}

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
    CKXSectionLock lock(table->GetSection());
    return table->GetItemFile(item);
}

} // namespace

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
        input.end = static_cast<double>(segment.start) + segment.duration;
        input.freeze = segment.freeze;
        input.volume = segment.volume;
        CKXResourceItemInfo* item = segment.resource;
        CKXResourcesTableMan* table = kxGetItemResourcesTable(item, manager);
        if (item && table) {
            if (files) {
                CKXResourceFile file = table->GetResourceFile(item);
                files->push_back(file);
                input.path = file.GetFileName();
            } else if (useExtractedFiles) {
                input.path = table->GetItemFilePath(item);
            } else if (CKXResourceFile file = ExternalFile(table, item); !file.IsEmpty()) {
                input.path = file.GetFileName();
            } else {
                input.io = std::make_unique<CKXResourceDBContext>(table, item->GetId());
            }
        }
        inputs.push_back(std::move(input));
    }
}

bool kxOpenMediaReader(std::unique_ptr<CKXMediaSource>& reader, CKXResourceItemInfo* item,
                       CKXResourcesTableMan* manager, std::vector<CKXResourceFile>* files, bool useExtractedFiles)
{
    reader.reset();
    if (!item || !manager)
        return false;
    if (CKXLogicalMediaData* data = item->GetLogicalMediaData()) {
        std::vector<KXMediaInput> inputs;
        kxBuildMediaInputs(inputs, data, manager, files, useExtractedFiles);
        auto complex = std::make_unique<CKXComplexMediaReader>();
        if (!complex->Open(std::move(inputs))) {
            wxLogMessage("%s", complex->GetLastError());
            return false;
        }
        reader = std::move(complex);
        return true;
    }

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
    if (width < 1 || height < 1) {
        width = frame->width;
        height = frame->height;
    }
    kxav::SwsPtr scaler(sws_getContext(frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), width, height,
                                       AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return CKXGraphicsBitmap();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) != height)
        return CKXGraphicsBitmap();
    // Video is opaque, so its straight BGRA is premultiplied already.
    return CKXGraphicsBitmap(pixels.data(), width, height);
}

CKXGraphicsBitmap CKXResourcesTableMan::GetMediaPreviewBitmap(CKXResourceItemInfo* item, bool synchronous)
{
    if (!item)
        return CKXGraphicsBitmap();
    if (CKXGraphicsBitmap* cached = m_previewCache.Peek(item->GetId()))
        return *cached;
    if (!synchronous || item->GetType() != kxRESOURCE_VIDEO)
        return CKXGraphicsBitmap();
    // An empty entry marks a video that gave no frame.
    m_previewCache.Put(item->GetId(), CKXGraphicsBitmap());
    std::unique_ptr<CKXMediaSource> reader;
    if (!kxOpenMediaReader(reader, item, this, nullptr, true) || !reader->HasVideo())
        return CKXGraphicsBitmap();
    int read = 0;
    for (int i = 0; i < 500 && read <= 0; ++i) {
        read = reader->ReadVideoData();
        if (read < 0)
            break;
    }
    if (read <= 0) {
        wxLogMessage("Could not get preview frame for resource %s", kxUuidToString(item->GetUuid()));
        return CKXGraphicsBitmap();
    }
    CKXGraphicsBitmap bitmap = kxFrameToBitmap(reader->GetVideoFrame(), 0, 0);
    if (!bitmap.IsNull())
        m_previewCache.Put(item->GetId(), bitmap);
    return bitmap;
}
