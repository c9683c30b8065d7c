// The system's output media formats: a stored key per container with its default encoders.
#pragma once

#include <cstdint>

#include <wx/string.h>

struct KXMediaFormat
{
    int32_t key; // 0 ends the table
    bool audioOnly;
    wxString displayName;
    wxString link;
    wxString extension; // without the dot
    int32_t videoCodec; // FFmpeg codec id; 0 = none
    int32_t audioCodec;
};

// Built once, thread-safe; ends with the key-0 entry; lives until exit.
const KXMediaFormat* kxGetMediaFormatTable();
wxString kxGetMediaFormatText(int key);
// MPEG-4 part 2 is answered as H.264 when this FFmpeg has an H.264 encoder.
int kxGetMediaFormatVideoCodec(int key);
int kxGetMediaFormatValue(int key);
// Key of the file name's extension, compared without regard to case; 0 when none matches.
int kxGetMediaFormatKey(const wxString& fileName);
