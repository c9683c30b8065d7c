// The display-free part of the batch insertion: the entries of its object-type choice and
// what one OK puts into each chosen slide, as the actions of one "Insert" command. Objects
// take their ids from their slide's counter; zoom-and-pan areas and closed captions change
// only when the command runs, while new cursor paths are set at once and their actions are
// recorded already applied, so a command that holds them is to be submitted. GUI thread, like
// the objects it builds.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

class CKXProject;
class KXCommand;

// The object-type choice, in the order shown.
enum class KXInsertItem
{
    MouseClick,
    TextBox,
    KeyStroke,
    MouseHover,
    Feedback,
    Shape,
    TextCaption,
    Highlight,
    Spotlight,
    Correct,
    Incorrect,
    Complete,
    Incomplete,
    Timeout,
    CursorPath,
    ZoomNPan,
    ClosedCaption,
    Count
};

// The untranslated label of an entry.
const char* kxInsertItemLabel(KXInsertItem item);

// Asks the author whether to go on (the question's text); true for yes.
using KXAskToGoOn = std::function<bool(const wxString& question)>;

// Appends to command what the entry inserts into the slides at indices (0-based, ascending;
// indices without a slide are skipped). False when the author declined to replace the
// slides' cursor paths or closed captions: the command must then be discarded unrun.
bool kxAddBatchInsertActions(KXCommand& command, CKXProject* project, const std::vector<int>& indices,
                             KXInsertItem item, const KXAskToGoOn& ask);

// The three track insertions behind kxAddBatchInsertActions.
bool kxAddBatchCursorPaths(KXCommand& command, CKXProject* project, const std::vector<int>& indices,
                           const KXAskToGoOn& ask);
void kxAddBatchZoomAreas(KXCommand& command, CKXProject* project, const std::vector<int>& indices);
bool kxAddBatchClosedCaptions(KXCommand& command, CKXProject* project, const std::vector<int>& indices,
                              const KXAskToGoOn& ask);
