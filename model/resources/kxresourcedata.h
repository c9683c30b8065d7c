// Resources as media inputs: a single resource, or a composed medium built from segments of
// resources, opened as a media reader or listed as inputs of the composed reader. Ids 1 to
// 9999 are always resolved through the resource library's table.
//
// The file list belongs to the caller: every handle put into it keeps its file (and a
// temporary extract) on disk for as long as the caller keeps the list.
#pragma once

#include <memory>
#include <vector>

#include "graphics/context/contextbase.h"
#include "media/kxcomplexmediareader.h"
#include "model/resources/kxresourcefile.h"

class CKXLogicalMediaData;
class CKXMediaConverter;
class CKXMediaPlayer;
class CKXResourceItemInfo;
class CKXResourcesTableMan;

// The table that holds the item: the library's for ids 1 to 9999, else the given one.
CKXResourcesTableMan* kxGetItemResourcesTable(CKXResourceItemInfo* item, CKXResourcesTableMan* manager);

// One input per segment, in segment order. Each segment's source is, in this order of
// choice: a file handle appended to files (when files is given), the extracted file (with
// useExtractedFiles), the item's external file, or a stream over its blob.
void kxBuildMediaInputs(std::vector<KXMediaInput>& inputs, CKXLogicalMediaData* data, CKXResourcesTableMan* manager,
                        std::vector<CKXResourceFile>* files, bool useExtractedFiles);

// A reader over a single or composed resource. A failed open logs the reader's error.
bool kxOpenMediaReader(std::unique_ptr<CKXMediaSource>& reader, CKXResourceItemInfo* item,
                       CKXResourcesTableMan* manager, std::vector<CKXResourceFile>* files, bool useExtractedFiles);

// Opens a single or composed resource in the player (state 1 on success). The files it
// reads are appended to files, which the caller keeps until the player is closed. False for
// a null player, item or manager, or when the player cannot open the media.
bool kxOpenResourceInPlayer(CKXMediaPlayer* player, CKXResourceItemInfo* item, CKXResourcesTableMan* manager,
                            std::vector<CKXResourceFile>& files);

// Starts converting a single or composed resource into target with the converter's output
// settings; the resource files it opens are appended to files, which must outlive the run.
// False for a null converter, item or manager, or when the conversion does not start (the
// converter's GetLastError says why); with wait, also when it fails.
bool kxConvertResourceMedia(CKXMediaConverter* converter, const wxString& target, CKXResourceItemInfo* item,
                            CKXResourcesTableMan* manager, std::vector<CKXResourceFile>& files, bool wait = false);

// A decoded video frame at width x height (below 1: the frame's own) as a bitmap; empty for
// a null frame or when the conversion fails.
CKXGraphicsBitmap kxFrameToBitmap(const AVFrame* frame, int width, int height);
