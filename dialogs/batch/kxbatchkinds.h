// dialogs/batch: the dialogs that apply one change to a range of slides, the slide-range and
// object-kind choosers they share, and the display-free rules behind them.
//
// The display-free part of the batch dialogs: which slides a range text names, the range
// text of a list of slides, the kinds of slide objects a batch works on with their stored
// JSON form, and which objects of a slide each kind choice takes. GUI thread, like the
// objects it walks.
#pragma once

#include <bitset>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <wx/string.h>

#include "commands/kxcommand.h"
#include "model/objects/kxcontrol.h"
#include "platform/json/jsonvalue.h"

// Every kind a batch dialog offers, in the order of the delete dialog's check list.
enum class KXBatchKind
{
    Shape,
    Spotlight,
    TextCaption,
    Feedback,
    Highlight,
    CursorPath,
    Image,
    ZoomArea,
    Video,
    ClosedCaption,
    Audio,
    MouseClick,
    MouseHover,
    Button,
    TextBox,
    KeyStroke,
    Question,
    Correct,
    Incorrect,
    Hint,
    Complete,
    Incomplete,
    Timeout,
    Count
};

// The check-box groups, in the order they are shown.
enum class KXBatchKindGroup
{
    Annotations,
    Interactions,
    Messages
};

// Untranslated check-box label, JSON member name and group of a kind.
const char* kxBatchKindLabel(KXBatchKind kind);
const char* kxBatchKindMember(KXBatchKind kind);
KXBatchKindGroup kxBatchKindGroup(KXBatchKind kind);

// The 23 kinds of the delete dialog and the 17 of the effects dialog, in the order shown.
std::span<const KXBatchKind> kxDeleteBatchKinds();
std::span<const KXBatchKind> kxEffectBatchKinds();

class CKXEffect;

class KXBatchKindSet
{
public:
    bool Has(KXBatchKind kind) const { return m_kinds.test(size_t(kind)); }
    void Set(KXBatchKind kind, bool on) { m_kinds.set(size_t(kind), on); }
    bool Any() const { return m_kinds.any(); }

    // One member per kind of kinds; a missing or non-boolean member (or a value that is no
    // object) reads as false.
    static KXBatchKindSet FromJSON(const wxJSONValue& value, std::span<const KXBatchKind> kinds);
    wxJSONValue ToJSON(std::span<const KXBatchKind> kinds) const;

private:
    std::bitset<size_t(KXBatchKind::Count)> m_kinds;
};

// Appends to out the objects of list, and of the objects inside them, that the batch effects
// take: buttons, text boxes and interaction areas only at the top level; a question's own
// objects are walked whether or not the question is taken.
void kxCollectEffectObjects(const KXBatchKindSet& kinds, const KXControlList& list, KXControlList& out);
// The same for the batch delete: objects at any depth; a question taken goes whole.
void kxCollectDeleteObjects(const KXBatchKindSet& kinds, const KXControlList& list, KXControlList& out);

// The slides a range text such as "1,3-6,9" names among count slides: sorted, distinct,
// 0-based. Spaces are ignored, pieces that do not read are skipped, numbers outside 1 to
// count are dropped; numbers too large for an int count as beyond the last slide.
std::vector<int> kxParseSlideRange(const wxString& text, int count);
// The range text of ascending 0-based positions: runs of three or more as "a-b".
wxString kxMakeSlideRangeText(const std::vector<int>& positions);

// The slides at indices that exist, in that order, then the project slide (the objects shown
// over several slides) when asked.
std::vector<CKXSlide*> kxBatchSlides(CKXProject* project, const std::vector<int>& indices, bool withProjectSlide);

// One undoable "Delete" of what kinds names on slides: per slide its objects (code 3, with the
// parent of an object inside another), its zoom-and-pan areas (5), cursor path (3010) and
// closed caption (3011). Not submitted; it may hold no action.
std::unique_ptr<KXCommand> kxBuildBatchDeleteCommand(KXCommandDocument* document, const std::vector<CKXSlide*>& slides,
                                                     const KXBatchKindSet& kinds);
// Appends to out the objects a batch takes from list, a slide's top-level objects.
using KXBatchObjectCollector = std::function<void(const KXControlList& list, KXControlList& out)>;
// One undoable "Change Transition Effects": per object collect takes, in slide order, its
// entrance (2032) and exit (2033) effect set to a copy of the given one (null: none).
std::unique_ptr<KXCommand> kxBuildBatchEffectsCommand(KXCommandDocument* document,
                                                      const std::vector<CKXSlide*>& slides,
                                                      const KXBatchObjectCollector& collect,
                                                      const CKXEffect* entrance, const CKXEffect* exit);
// Appends one 2005 per top-level object of slides, in slide order, that is no composite and
// whose base style is current (null: objects without one), giving it wanted (null: none).
// Both styles must already be the project's (KXCommand::ImportBaseStyle).
void kxAddBatchStyleActions(KXCommand& command, const std::vector<CKXSlide*>& slides, CKXBaseStyle* current,
                            CKXBaseStyle* wanted);
