// A C stream file that understands byte-order marks: it recognises the mark when a text is
// read whole and writes texts in UTF-8, UTF-16 or UTF-32 behind the matching mark.
// Failures are logged at error level with the system's error; nothing is thrown.
#pragma once

#include <cstdint>
#include <cstdio>

#include <wx/string.h>
#include <wx/strconv.h>

// Byte-order mark types, as stored and passed around by callers.
enum KXBOMType
{
    kxBOM_NONE = 0,
    kxBOM_UTF32BE = 1,
    kxBOM_UTF32LE = 2,
    kxBOM_UTF16BE = 3,
    kxBOM_UTF16LE = 4,
    kxBOM_UTF8 = 5,
};

// One owner per stream; used by one thread at a time.
class CKXFFile
{
public:
    CKXFFile() = default;
    ~CKXFFile();
    CKXFFile(const CKXFFile&) = delete;
    CKXFFile& operator=(const CKXFFile&) = delete;

    // mode is a C library mode ("r", "w+", "a+"...). An open object is closed first.
    bool Open(const wxString& path, const char* mode);
    bool Close();
    bool IsOpened() const { return m_fp != nullptr; }
    const wxString& GetName() const { return m_name; }

    // Reads the whole file. With automatic detection the mark picks the encoding (UTF-8
    // when there is none); otherwise a mark is skipped and conv decodes the rest.
    bool ReadAll(wxString* text, bool automatic, const wxMBConv* conv = nullptr);

    size_t Write(const void* bytes, size_t count);
    // The converted bytes up to the first zero byte; true when all were written.
    bool Write(const wxString& text, const wxMBConv& conv);
    // The mark of the type, then the text in that encoding. False for kxBOM_NONE.
    bool Write(const wxString& text, int bomType);
    // Length of the mark written; 0 when the type has none or the write failed.
    size_t WriteBOM(int bomType);

    bool Flush();
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    bool Seek(std::int64_t offset, int origin = 0);
    std::int64_t Tell();
    std::int64_t Length();

    static int DetectBOM(const void* bytes, size_t count);
    // Moves bytes past the mark of the type and lowers a known count (not -1) by its length.
    static void SkipBOM(const char*& bytes, std::int64_t& count, int bomType);
    static size_t GetBOMLength(int bomType);

private:
    FILE* m_fp = nullptr;
    wxString m_name;
};
