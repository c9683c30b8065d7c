// Where new objects and slide tracks go and what they start with, for the single inserts of
// the project view and the batch insertion alike: the feedback notes of a new interaction
// object, a new shape tied to the slide's action, a two-stop cursor path between the
// neighbouring slides' paths, and the closed captions made from a slide's description.
// Display-free; GUI thread, like the objects it builds.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>

class CKXClosedCaption;
class CKXControl;
class CKXCursorPath;
class CKXCursorPathOptions;
class CKXInputOptions;
class CKXNote;
class CKXNoteOptions;
class CKXProject;
class CKXSlide;

// 30 degrees: the bend of a curved cursor path's stop.
inline constexpr double kxCURVED_PATH_ANGLE = 0.5235987755982988;

// Text boxes, buttons and click, hover or key-stroke areas: what a slide's action is.
bool kxIsActionKind(int kind);
// The first top-level object of one of those kinds; null for none or no slide.
CKXControl* kxFirstActionObject(const CKXSlide* slide);
// The top-left corner plus half the width and half the height, each halved toward zero.
wxPoint kxRectCentre(const wxRect& rect);

// Makes a new note of a note type with the defaults it takes.
using KXNoteMaker = std::function<std::unique_ptr<CKXNote>(int noteType)>;

// The correct, incorrect and hint notes the options ask for, in that order, stacked right of
// the object's top edge; the object's event manager shows them on correct and incorrect and
// shows and hides the hint on rollover and rollout. Each note takes its id from nextId before
// the actions refer to it. Empty when the object has no event manager.
std::vector<std::unique_ptr<CKXNote>> kxMakeInteractionMessages(CKXControl& object, const CKXInputOptions& options,
                                                                const KXNoteMaker& makeNote,
                                                                const std::function<int()>& nextId);

// Gives a new shape note the slide's generated action text, fits it to the text and snaps it
// to the action's centre, as the options ask. Text and snap only while the slide holds an
// action and no shape note yet. True when the shape was snapped.
bool kxPrepareNewShape(CKXNote& shape, const CKXSlide& slide, const CKXNoteOptions& options, CKXProject* project);

// Where a new cursor path of a slide starts and ends: its own path's ends, else (10, 10) and
// (400, 400); the start moves to the end of the previous slide's path, else to the centre of
// that slide's action; the end moves to the centre of the slide's own action, else to the
// start of the next slide's path. Any argument may be null; a path without stops counts as
// none.
struct KXPathEnds
{
    wxPoint start{10, 10};
    wxPoint end{400, 400};
};
KXPathEnds kxNewCursorPathEnds(const CKXCursorPath* own, const CKXSlide* slide, const CKXCursorPath* previousPath,
                               const CKXSlide* previous, const CKXCursorPath* nextPath);

// Delays the path's first stop so that the path ends 1000 ms before a slide of slideDuration
// ms does; a path too long for that keeps its start.
void kxTimeNewCursorPath(CKXCursorPath& path, int slideDuration);
// A two-stop path with the default cursor, bend and left click, timed as above.
std::unique_ptr<CKXCursorPath> kxMakeNewCursorPath(CKXProject* project, const KXPathEnds& ends,
                                                   const CKXCursorPathOptions& options, int slideDuration);

// One caption over the slide's stored duration holding its description as plain text (then
// its name when nameFallback, then "Type your closed caption here"), spoken with the voice,
// volume and speed of the settings store.
std::unique_ptr<CKXClosedCaption> kxMakeSlideCaptions(const CKXSlide& slide, CKXProject* project, bool nameFallback);
