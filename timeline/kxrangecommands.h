// The timeline's range and media commands: cut, copy, delete and crop to the range, split
// audio and video at the play head, split the slide, insert a freeze frame, and set or
// restore the volume. Each builds one KXCommand for undo (Copy Range fills the clipboard).
// When anything is selected on the timeline only the selected elements are touched and the
// slide keeps its length; locked elements never are.
//
// Every new resource a command needs is stored before the command changes anything: when one
// cannot be stored, the command is dropped whole and the user is told, so no media is lost.
// GUI thread only; the record lives for one command on the caller's stack.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "commands/kxcommand.h"

class CKXClosedCaption;
class CKXControl;
class CKXCursor;
class CKXCursorPath;
class CKXProject;
class CKXResourceItemInfo;
class CKXSlide;
class CKXZoomArea;

// The media a volume change applies to, as collected when the volume popup opens.
struct KXVolumeTargets
{
    std::vector<CKXControl*> slideMedia;
    std::vector<CKXControl*> projectSlideMedia;
    std::vector<CKXCursor*> clickSounds;
    bool anySelected = false;
    CKXSlide* slide = nullptr;

    bool IsEmpty() const { return slideMedia.empty() && projectSlideMedia.empty() && clickSounds.empty(); }
};

// Fills targets from the project's current slide (cleared first; no slide: nothing).
void kxCollectVolumeTargets(CKXProject* project, KXVolumeTargets& targets);

// Mode bits of a range edit.
enum
{
    kxRANGE_MODE_COPY = 1,
    kxRANGE_MODE_REMOVE = 2,
    kxRANGE_MODE_CROP = 8,
};

class KXTimelineRangeEdit
{
public:
    explicit KXTimelineRangeEdit(KXCommandDocument* document);
    ~KXTimelineRangeEdit();
    KXTimelineRangeEdit(const KXTimelineRangeEdit&) = delete;
    KXTimelineRangeEdit& operator=(const KXTimelineRangeEdit&) = delete;

    // Any timeline element of the current slide selected.
    bool HasSelection() const;
    // The range arithmetic on the element in m_oldStart/m_oldDuration over [a, b).
    void ClipElement(int a, int b, bool copy, bool remove);
    // The actions of the current mode over [a, b) (clamped to the slide), or null for an
    // empty range or when a new resource could not be stored (then failed is set).
    std::unique_ptr<KXCommand> BuildRangeCommand(int a, int b, bool leaveProjectSlide, bool selection);
    void ReleaseCollected();

    void CutRange(bool copy, bool remove);
    void CropToRange();
    void SplitMediaAtPlayHead();
    void SplitSlide();
    void InsertFreezeFrame();
    // percent -1 restores the original volume; empty targets: everything.
    void AdjustVolume(int percent, const KXVolumeTargets& targets);

    // Set when a command was dropped because a resource could not be stored.
    bool HasFailed() const { return m_failed; }

private:
    // The range of the document, or false when there is none to work on.
    bool GetRange(int& a, int& b) const;
    // The play head to split or freeze at, or -1.
    int GetPlayHead() const;
    void ClipObjects(KXCommand& command, const std::vector<CKXControl*>& objects, int a, int b, int v,
                     int w, bool selection, std::vector<CKXControl*>& copies,
                     std::vector<CKXControl*>& doomed);
    void ClipTracks(KXCommand& command, int a, int b, int h, bool selection,
                    std::vector<CKXZoomArea*>& doomedAreas);
    // Tells the user and marks the record failed.
    void ReportStoreFailure();
    void Submit(std::unique_ptr<KXCommand> command);

    int m_mode = 0;
    int m_oldStart = 0, m_oldDuration = 0;
    int m_newStart = 0, m_newDuration = 0;
    int m_copiedLength = 0;
    KXCommandDocument* m_document;
    CKXProject* m_project = nullptr;
    CKXSlide* m_slide = nullptr;
    std::vector<CKXControl*> m_slideCopies;
    std::vector<CKXControl*> m_projectSlideCopies;
    std::vector<CKXResourceItemInfo*> m_newResources;
    std::vector<CKXZoomArea*> m_zoomCopies;
    CKXClosedCaption* m_captionCopy = nullptr;
    CKXCursorPath* m_pathCopy = nullptr;
    // Built while removing or cropping, handed to the command.
    std::unique_ptr<CKXClosedCaption> m_newCaption;
    std::unique_ptr<CKXCursorPath> m_newPath;
    bool m_failed = false;
};
