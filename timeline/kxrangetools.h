// Which of the timeline toolbar's range tools apply: one mask for the nine tools, worked out
// from the play head, the range and the content (only the selected content when anything
// is selected). Display-free.
#pragma once

class CKXTimeLineSceneGraph;

enum
{
    kxRANGE_COPY = 0x01,
    kxRANGE_DELETE = 0x02,
    kxRANGE_CROP = 0x04,
    kxRANGE_SPLIT_MEDIA = 0x08,
    kxRANGE_JOIN = 0x10,
    kxRANGE_FREEZE = 0x20,
    kxRANGE_VOLUME = 0x40,
    kxRANGE_SPLIT_SLIDE = 0x80,
};

// The enable mask; 0 without a document, project or current slide.
int kxComputeRangeToolMask(const CKXTimeLineSceneGraph* graph);
// Whether the tool with that command id is enabled under the mask (Cut needs Copy and Delete).
bool kxIsRangeToolEnabled(int mask, int id);
