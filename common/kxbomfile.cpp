#include "common/kxbomfile.h"

#include <climits>
#include <cstring>
#include <memory>

#include <wx/convauto.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

struct BOMRow
{
    int type;
    const char* bytes;
    size_t length;
};

// Ended by a row without bytes, so a lookup of an unknown type finds no mark.
constexpr BOMRow kBOMTable[] = {
    {kxBOM_UTF32BE, "\x00\x00\xFE\xFF", 4},
    {kxBOM_UTF32LE, "\xFF\xFE\x00\x00", 4},
    {kxBOM_UTF16BE, "\xFE\xFF", 2},
    {kxBOM_UTF16LE, "\xFF\xFE", 2},
    {kxBOM_UTF8, "\xEF\xBB\xBF", 3},
    {kxBOM_NONE, nullptr, 0},
};

const BOMRow& FindBOM(int type)
{
    const BOMRow* row = kBOMTable;
    while (row->bytes && row->type != type)
        ++row;
    return *row;
}

std::unique_ptr<wxMBConv> MakeConverter(int type)
{
    switch (type) {
    case kxBOM_UTF32BE: return std::make_unique<wxMBConvUTF32BE>();
    case kxBOM_UTF32LE: return std::make_unique<wxMBConvUTF32LE>();
    case kxBOM_UTF16BE: return std::make_unique<wxMBConvUTF16BE>();
    case kxBOM_UTF16LE: return std::make_unique<wxMBConvUTF16LE>();
    default: return nullptr;
    }
}

} // namespace

CKXFFile::~CKXFFile()
{
    Close();
}

bool CKXFFile::Open(const wxString& path, const char* mode)
{
    if (m_fp)
        Close();
    m_fp = fopen(path.fn_str(), mode);
    if (!m_fp) {
        wxLogSysError(_("Can't open file '%s'"), path);
        return false;
    }
    m_name = path;
    return true;
}

bool CKXFFile::Close()
{
    if (!m_fp)
        return true;
    // The stream is gone even when fclose fails; keeping it would close it twice.
    FILE* fp = m_fp;
    m_fp = nullptr;
    if (fclose(fp) != 0) {
        wxLogSysError(_("Can't close file '%s'"), m_name);
        return false;
    }
    return true;
}

bool CKXFFile::ReadAll(wxString* text, bool automatic, const wxMBConv* conv)
{
    if ((!conv && !automatic) || !text || !m_fp)
        return false;
    const std::int64_t length = Length();
    if (length < 0 || length > UINT32_MAX)
        return false;

    clearerr(m_fp);
    std::unique_ptr<char[]> buf(new char[static_cast<size_t>(length) + 1]);
    const size_t got = fread(buf.get(), 1, static_cast<size_t>(length), m_fp);
    if (ferror(m_fp)) {
        wxLogSysError(_("Read error on file '%s'"), m_name);
        return false;
    }
    buf[got] = '\0';

    const char* start = buf.get();
    std::int64_t count = static_cast<std::int64_t>(got);
    const int bom = DetectBOM(start, got);
    wxConvAuto autoConv;
    const wxMBConv* decoder = &autoConv;
    if (!automatic) {
        SkipBOM(start, count, bom);
        decoder = conv;
    }
    if (count == static_cast<std::int64_t>(automatic ? GetBOMLength(bom) : 0)) {
        text->clear();
        return true;
    }
    size_t outLen = 0;
    const wxWCharBuffer wide = decoder->cMB2WC(start, static_cast<size_t>(count), &outLen);
    // An undecodable file must not look like an empty one to a caller that rewrites it.
    if (outLen == 0)
        return false;
    text->assign(wide.data(), outLen);
    return true;
}

size_t CKXFFile::Write(const void* bytes, size_t count)
{
    if (!bytes || !m_fp)
        return 0;
    const size_t written = fwrite(bytes, 1, count, m_fp);
    if (written < count)
        wxLogSysError(_("Write error on file '%s'"), m_name);
    return written;
}

bool CKXFFile::Write(const wxString& text, const wxMBConv& conv)
{
    if (text.empty())
        return true;
    size_t outLen = 0;
    const wxCharBuffer bytes = conv.cWC2MB(text.wc_str(), wxNO_LEN, &outLen);
    if (outLen == 0)
        return false; // not convertible: nothing written, and said so
    const size_t count = strlen(bytes.data());
    return Write(bytes.data(), count) == count;
}

bool CKXFFile::Write(const wxString& text, int bomType)
{
    const BOMRow& bom = FindBOM(bomType);
    if (!bom.bytes)
        return false;
    if (Write(bom.bytes, bom.length) != bom.length)
        return false;
    if (text.empty())
        return true;

    std::unique_ptr<wxMBConv> own = MakeConverter(bomType);
    const wxMBConv& conv = own ? *own : static_cast<const wxMBConv&>(wxConvUTF8);
    size_t outLen = 0;
    const wxCharBuffer bytes = conv.cWC2MB(text.wc_str(), text.length(), &outLen);
    if (outLen == 0)
        return false; // not convertible: only the mark is in the file
    return Write(bytes.data(), outLen) == outLen;
}

size_t CKXFFile::WriteBOM(int bomType)
{
    const BOMRow& bom = FindBOM(bomType);
    if (!bom.bytes || bom.length == 0)
        return 0;
    return Write(bom.bytes, bom.length) < bom.length ? 0 : bom.length;
}

bool CKXFFile::Flush()
{
    if (!m_fp)
        return true;
    if (fflush(m_fp) != 0) {
        wxLogSysError(_("Failed to flush the file '%s'"), m_name);
        return false;
    }
    return true;
}

bool CKXFFile::Seek(std::int64_t offset, int origin)
{
    if (!m_fp)
        return false;
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    if (offset < INT32_MIN || offset > INT32_MAX) {
        wxLogError(_("Seek error on file '%s' (large files not supported by stdio)"), m_name);
        return false;
    }
    if (fseeko(m_fp, static_cast<off_t>(offset), whence) != 0) {
        wxLogSysError(_("Seek error on file '%s'"), m_name);
        return false;
    }
    return true;
}

std::int64_t CKXFFile::Tell()
{
    if (!m_fp)
        return -1;
    const off_t pos = ftello(m_fp);
    if (pos == -1) {
        wxLogSysError(_("Can't find current position in file '%s'"), m_name);
        return -1;
    }
    return pos;
}

std::int64_t CKXFFile::Length()
{
    const std::int64_t pos = Tell();
    if (pos == -1)
        return -1;
    if (!Seek(0, 2))
        return -1;
    const std::int64_t length = Tell();
    Seek(pos, 0);
    return length;
}

int CKXFFile::DetectBOM(const void* bytes, size_t count)
{
    if (!bytes || count < 2)
        return kxBOM_NONE;
    const auto* b = static_cast<const unsigned char*>(bytes);
    switch (b[0]) {
    case 0x00:
        return count >= 4 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF ? kxBOM_UTF32BE : kxBOM_NONE;
    case 0xEF:
        return count >= 3 && b[1] == 0xBB && b[2] == 0xBF ? kxBOM_UTF8 : kxBOM_NONE;
    case 0xFE:
        return b[1] == 0xFF ? kxBOM_UTF16BE : kxBOM_NONE;
    case 0xFF:
        if (b[1] != 0xFE)
            return kxBOM_NONE;
        return count >= 4 && b[2] == 0x00 && b[3] == 0x00 ? kxBOM_UTF32LE : kxBOM_UTF16LE;
    default:
        return kxBOM_NONE;
    }
}

size_t CKXFFile::GetBOMLength(int bomType)
{
    return FindBOM(bomType).length;
}

void CKXFFile::SkipBOM(const char*& bytes, std::int64_t& count, int bomType)
{
    const size_t length = GetBOMLength(bomType);
    bytes += length;
    if (count != -1)
        count -= static_cast<std::int64_t>(length);
}
