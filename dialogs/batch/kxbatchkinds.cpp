/*
 * Ties the check boxes of the batch dialogs to objects and slides, and builds the commands that
 * act on them. One table gives each kind its label, JSON member and group, and BatchKindOf sorts
 * an object into a kind so that the collectors can test it against a KXBatchKindSet. Slide ranges
 * are converted between 1-based text and 0-based indices, which kxBatchSlides resolves to slides.
 * The builders then record one or more actions per match and leave the slides unchanged until the
 * command runs.
 */
#include "dialogs/batch/kxbatchkinds.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <wx/intl.h>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "core/kxvaluetext.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxeffect.h"
#include "model/tracks/kxclosedcaption.h"

namespace {

// Rows are found by position alone, so a new kind needs its row at the same place as its
// enumerator.
struct BatchKindRow
{
    const char* label;
    // The key under which KXBatchKindSet stores the check box. Renaming it makes values stored
    // under the old name read as unchecked.
    const char* member;
    KXBatchKindGroup group;
};

// Indexed by KXBatchKind.
constexpr std::array<BatchKindRow, size_t(KXBatchKind::Count)> kBatchKindRows{{
    {wxTRANSLATE("Shape"), "shape", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Spotlight"), "spotlight", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Text Caption"), "textcaption", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Feedback"), "feedback", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Highlight"), "highlight", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Cursor Path"), "cursor_path", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Image"), "image", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Zoom-n-Pan"), "zoom_area", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Video"), "video", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Closed Caption"), "closed_caption", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Audio"), "audio", KXBatchKindGroup::Annotations},
    {wxTRANSLATE("Mouse Click"), "mouse_click", KXBatchKindGroup::Interactions},
    {wxTRANSLATE("Mouse Hover"), "mouse_hover", KXBatchKindGroup::Interactions},
    {wxTRANSLATE("Button"), "button", KXBatchKindGroup::Interactions},
    {wxTRANSLATE("Text Box"), "text_box", KXBatchKindGroup::Interactions},
    {wxTRANSLATE("Key Stroke"), "key_stroke", KXBatchKindGroup::Interactions},
    {wxTRANSLATE("Question"), "question", KXBatchKindGroup::Interactions},
    {wxTRANSLATE("Correct"), "correct", KXBatchKindGroup::Messages},
    {wxTRANSLATE("Incorrect"), "incorrect", KXBatchKindGroup::Messages},
    {wxTRANSLATE("Hint"), "hint", KXBatchKindGroup::Messages},
    {wxTRANSLATE("Complete"), "complete", KXBatchKindGroup::Messages},
    {wxTRANSLATE("Incomplete"), "incomplete", KXBatchKindGroup::Messages},
    {wxTRANSLATE("Timeout"), "timeout", KXBatchKindGroup::Messages},
}};

using K = KXBatchKind;
// Holds each kind of the table, in table order.
constexpr K kDeleteKinds[] = {K::Shape,      K::Spotlight, K::TextCaption, K::Feedback,  K::Highlight, K::CursorPath,
                              K::Image,      K::ZoomArea,  K::Video,       K::ClosedCaption, K::Audio, K::MouseClick,
                              K::MouseHover, K::Button,    K::TextBox,     K::KeyStroke, K::Question,  K::Correct,
                              K::Incorrect,  K::Hint,      K::Complete,    K::Incomplete, K::Timeout};
// Leaves out spotlights, feedback, cursor paths, zoom areas, closed captions and audio. The list
// serves both kxEffectBatchKinds and the filter in kxCollectEffectObjects, so a kind added here is
// also collected, provided the collector's switch handles its object.
constexpr K kEffectKinds[] = {K::Shape,      K::TextCaption, K::Highlight, K::Image,     K::Video,    K::MouseClick,
                              K::MouseHover, K::Button,      K::TextBox,   K::KeyStroke, K::Question, K::Correct,
                              K::Incorrect,  K::Hint,        K::Complete,  K::Incomplete, K::Timeout};

// Question titles, answer labels and retry messages belong to their question: no kind.
std::optional<KXBatchKind> BatchKindOfNote(int noteType)
{
    switch (noteType) {
    case kxNOTE_SHAPE: return K::Shape;
    case kxNOTE_HINT: return K::Hint;
    case kxNOTE_TEXT_CAPTION: return K::TextCaption;
    case kxNOTE_HIGHLIGHT: return K::Highlight;
    case kxNOTE_CORRECT: return K::Correct;
    case kxNOTE_INCORRECT: return K::Incorrect;
    case kxNOTE_INCOMPLETE: return K::Incomplete;
    case kxNOTE_TIMEOUT: return K::Timeout;
    case kxNOTE_COMPLETE: return K::Complete;
    case kxNOTE_SPOTLIGHT: return K::Spotlight;
    default: return std::nullopt;
    }
}

std::optional<KXBatchKind> BatchKindOfInput(int inputKind)
{
    switch (inputKind) {
    case kxINPUT_MOUSE_CLICK: return K::MouseClick;
    case kxINPUT_KEY_STROKE: return K::KeyStroke;
    case kxINPUT_MOUSE_HOVER: return K::MouseHover;
    default: return std::nullopt;
    }
}

// The kind an object counts as for the check lists; none for kinds no box names.
std::optional<KXBatchKind> BatchKindOf(const CKXControl& object)
{
    switch (object.GetKind()) {
    case kxCONTROL_NOTE: {
        // An object whose class does not match its kind code gets no kind and is left alone by the
        // collectors.
        const auto* note = dynamic_cast<const CKXNote*>(&object);
        return note ? BatchKindOfNote(note->GetNoteType()) : std::nullopt;
    }
    case kxCONTROL_INPUT: {
        // An area's note type is its input kind.
        const auto* area = dynamic_cast<const CKXNote*>(&object);
        return area ? BatchKindOfInput(area->GetNoteType()) : std::nullopt;
    }
    case kxCONTROL_IMAGE: return K::Image;
    case kxCONTROL_AUDIO: return K::Audio;
    case kxCONTROL_VIDEO: return K::Video;
    case kxCONTROL_QUESTION: return K::Question;
    case kxCONTROL_TEXTINPUT: return K::TextBox;
    case kxCONTROL_BUTTON: return K::Button;
    case kxCONTROL_FEEDBACK: return K::Feedback;
    default: return std::nullopt;
    }
}

// An object without a kind is not taken, even when every box is checked.
bool IsTaken(const KXBatchKindSet& kinds, const CKXControl& object)
{
    const std::optional<KXBatchKind> kind = BatchKindOf(object);
    return kind && kinds.Has(*kind);
}

// Digits only; a number past the range of int64 saturates, so that it stays beyond any slide.
std::optional<std::int64_t> ReadSlideNumber(const std::string& text)
{
    // Signs and white space fail here, as does an empty piece, so from_chars meets nothing but
    // digits below.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::int64_t>::max();
    return end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

} // namespace

const char* kxBatchKindLabel(KXBatchKind kind)
{
    // The kind indexes the table directly and must be below Count; the same holds for the member
    // and the group.
    return kBatchKindRows[size_t(kind)].label;
}

const char* kxBatchKindMember(KXBatchKind kind)
{
    return kBatchKindRows[size_t(kind)].member;
}

KXBatchKindGroup kxBatchKindGroup(KXBatchKind kind)
{
    return kBatchKindRows[size_t(kind)].group;
}

std::span<const KXBatchKind> kxDeleteBatchKinds()
{
    return kDeleteKinds;
}

std::span<const KXBatchKind> kxEffectBatchKinds()
{
    return kEffectKinds;
}

KXBatchKindSet KXBatchKindSet::FromJSON(const wxJSONValue& value, std::span<const KXBatchKind> kinds)
{
    KXBatchKindSet set;
    if (!value.IsObject())
        return set;
    // Only the kinds in the span are read, and a missing member counts as unchecked.
    for (const KXBatchKind kind : kinds)
        set.Set(kind, kxJsonGetBool(value, kxBatchKindMember(kind), false));
    return set;
}

wxJSONValue KXBatchKindSet::ToJSON(std::span<const KXBatchKind> kinds) const
{
    wxJSONValue value(wxJSONTYPE_OBJECT);
    // Unchecked kinds are written too, as false, so reading back with the same span restores each
    // of its boxes.
    for (const KXBatchKind kind : kinds)
        value[kxBatchKindMember(kind)] = Has(kind);
    return value;
}

void kxCollectEffectObjects(const KXBatchKindSet& checked, const KXControlList& list, KXControlList& out)
{
    // Kinds outside the effects list (spotlights, audio, feedback) are never taken.
    KXBatchKindSet kinds;
    for (const KXBatchKind kind : kEffectKinds)
        kinds.Set(kind, checked.Has(kind));
    for (CKXControl* object : list) {
        switch (object->GetKind()) {
        case kxCONTROL_NOTE:
        case kxCONTROL_IMAGE:
        case kxCONTROL_VIDEO:
            if (IsTaken(kinds, *object))
                out.push_back(object);
            break;
        case kxCONTROL_QUESTION:
            // The question and its parts are judged separately. With Question and Correct checked,
            // both the question and a Correct message inside it are collected; with Correct alone,
            // only the message is.
            if (IsTaken(kinds, *object))
                out.push_back(object);
            if (const KXControlList* children = object->GetChildren())
                kxCollectEffectObjects(kinds, *children, out);
            break;
        case kxCONTROL_TEXTINPUT:
        case kxCONTROL_BUTTON:
        case kxCONTROL_INPUT:
            // Inside a parent these controls are left out, although the recursion above reaches
            // them: a button in a question gets no effect of its own.
            if (!object->GetParent() && IsTaken(kinds, *object))
                out.push_back(object);
            break;
        default:
            break;
        }
    }
}

void kxCollectDeleteObjects(const KXBatchKindSet& kinds, const KXControlList& list, KXControlList& out)
{
    for (CKXControl* object : list) {
        // Skipping the children of a taken object keeps them from being removed a second time.
        // When a question is not taken its children are still searched, so a checked Hint inside
        // it is collected by itself.
        if (IsTaken(kinds, *object)) {
            // A question goes with everything inside it.
            out.push_back(object);
            continue;
        }
        // Only composites have children.
        if (const KXControlList* children = object->GetChildren())
            kxCollectDeleteObjects(kinds, *children, out);
    }
}

// Marks slides in a table and reads it out at the end, so the result is ascending and free of
// duplicates whatever order the text has. With 8 slides, "6, 2-4, 3" gives 1, 2, 3, 5. Pieces that
// cannot be read are skipped without affecting the others.
std::vector<int> kxParseSlideRange(const wxString& text, int count)
{
    std::vector<int> indices;
    if (count < 1)
        return indices;
    std::string compact;
    for (const char c : text.utf8_string())
        if (c != ' ')
            compact.push_back(c);
    std::vector<bool> taken(size_t(count), false);
    size_t begin = 0;
    // begin may equal the size, after a trailing comma or for empty text; that gives one empty
    // piece, and the step past it ends the loop.
    while (begin <= compact.size()) {
        size_t end = compact.find(',', begin);
        if (end == std::string::npos)
            end = compact.size();
        const std::string piece = compact.substr(begin, end - begin);
        begin = end + 1;
        if (piece.empty())
            continue;
        const size_t dash = piece.find('-');
        // Without a dash, substr takes the whole piece. A piece that starts with a dash, such as
        // "-3", has an empty first number and is skipped.
        const std::optional<std::int64_t> first = ReadSlideNumber(piece.substr(0, dash));
        if (!first)
            continue;
        std::int64_t last = *first;
        // A range without an end, such as "5-", means slide 5 alone. In "1-2-3" the second number
        // would be "2-3", which is not all digits, so the whole piece is skipped.
        if (dash != std::string::npos && dash + 1 < piece.size()) {
            const std::optional<std::int64_t> to = ReadSlideNumber(piece.substr(dash + 1));
            if (!to)
                continue;
            last = *to;
        }
        // Clamped first: a range as long as the number type allows costs no more than the
        // slides there are.
        const std::int64_t from = std::max<std::int64_t>(*first, 1);
        const std::int64_t to = std::min<std::int64_t>(last, count);
        // Runs zero times for a reversed range such as "5-3" and for one wholly past the last
        // slide. "0-2" has been clamped to 1 to 2 and marks indices 0 and 1.
        for (std::int64_t n = from; n <= to; ++n)
            taken[size_t(n - 1)] = true;
    }
    for (int i = 0; i < count; ++i)
        if (taken[size_t(i)])
            indices.push_back(i);
    return indices;
}

// Expects ascending positions, since only neighbours that rise by one are joined. Positions 0, 1,
// 2, 4, 6, 7 become "1-3,5,7,8": a run of three or more is written with a dash, a pair as two
// numbers.
wxString kxMakeSlideRangeText(const std::vector<int>& positions)
{
    wxString text;
    size_t start = 0;
    while (start < positions.size()) {
        size_t end = start + 1;
        while (end < positions.size() && positions[end] == positions[end - 1] + 1)
            ++end;
        const int first = positions[start] + 1;
        const size_t length = end - start;
        if (length >= 3)
            text << first << '-' << first + int(length) - 1 << ',';
        else if (length == 2)
            text << first << ',' << first + 1 << ',';
        else
            text << first << ',';
        start = end;
    }
    // Drops the trailing comma; for an empty list there is no comma and BeforeLast returns an
    // empty string.
    return text.BeforeLast(',');
}

std::vector<CKXSlide*> kxBatchSlides(CKXProject* project, const std::vector<int>& indices, bool withProjectSlide)
{
    std::vector<CKXSlide*> slides;
    if (!project)
        return slides;
    for (const int index : indices)
        if (CKXSlide* slide = project->GetSlide(index))
            slides.push_back(slide);
    // The project slide has no index in the list, so it is added separately, after the numbered
    // slides.
    if (withProjectSlide && project->GetProjectSlide())
        slides.push_back(project->GetProjectSlide());
    return slides;
}

std::unique_ptr<KXCommand> kxBuildBatchDeleteCommand(KXCommandDocument* document, const std::vector<CKXSlide*>& slides,
                                                     const KXBatchKindSet& kinds)
{
    // The command is returned even when nothing matched; it then holds no actions.
    auto command = std::make_unique<KXCommand>(document, true, _("Delete"), nullptr);
    for (CKXSlide* slide : slides) {
        KXControlList objects;
        // Collected into a list first, then turned into actions that only refer to the objects,
        // which stay in their slides until the command runs.
        kxCollectDeleteObjects(kinds, slide->GetControls(), objects);
        for (CKXControl* object : objects) {
            auto remove = std::make_unique<KXCommandAction>(kxCMD_REMOVE_CONTROL, false);
            remove->AddControlParam(object, false);
            remove->AddLongParam(-1);
            remove->AddSlideParam(slide, false);
            // Only an object inside a composite carries its parent, so that the removal is aimed
            // at the parent's children and not at the slide's own list.
            if (CKXControl* parent = object->GetParent())
                remove->AddControlParam(parent, false);
            command->AddAction(std::move(remove));
        }
        if (kinds.Has(KXBatchKind::ZoomArea)) {
            // Zoom areas are not in the control list the collector walks, so they get their own
            // removals, one for each area.
            for (const auto& area : slide->GetZoomAreas()) {
                auto remove = std::make_unique<KXCommandAction>(kxCMD_REMOVE_ZOOMAREA, false);
                remove->AddPlainRecordParam(area.get(), false);
                remove->AddLongParam(-1);
                remove->AddSlideParam(slide, false);
                command->AddAction(std::move(remove));
            }
        }
        // Swapping in nothing detaches the slide's path or captions into the action.
        if (slide->GetCursorPath() && kinds.Has(KXBatchKind::CursorPath)) {
            auto remove = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CURSOR_PATH, false);
            remove->AddSlideParam(slide, false);
            remove->AddParam().InitCursorPath(nullptr, true);
            command->AddAction(std::move(remove));
        }
        // Every slide has a caption track; only one with captions has anything to delete.
        const CKXClosedCaption* captions = slide->GetClosedCaption();
        if (captions && !captions->GetNodes().empty() && kinds.Has(KXBatchKind::ClosedCaption)) {
            auto remove = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLOSED_CAPTION, false);
            remove->AddSlideParam(slide, false);
            remove->AddClosedCaptionParam(nullptr, true);
            command->AddAction(std::move(remove));
        }
    }
    return command;
}

std::unique_ptr<KXCommand> kxBuildBatchEffectsCommand(KXCommandDocument* document,
                                                      const std::vector<CKXSlide*>& slides,
                                                      const KXBatchObjectCollector& collect,
                                                      const CKXEffect* entrance, const CKXEffect* exit)
{
    auto command = std::make_unique<KXCommand>(document, true, _("Change Transition Effects"), nullptr);
    for (CKXSlide* slide : slides) {
        KXControlList objects;
        // The callback alone decides which objects change; nothing is filtered here.
        collect(slide->GetControls(), objects);
        for (CKXControl* object : objects) {
            // Each object gets two actions, one for the entrance and one for the exit. A null
            // effect is not skipped but recorded as null.
            for (const auto& [code, effect] : {std::pair{int(kxCTRL_CMD_ENTRANCE_EFFECT), entrance},
                                               std::pair{int(kxCTRL_CMD_EXIT_EFFECT), exit}}) {
                auto change = std::make_unique<CKXControlCmdAction>(code, false);
                change->AddControlParam(object, false);
                // Each action is given its own clone, because the caller keeps the original and
                // many objects share it.
                change->AddParam().InitEffect(effect ? effect->Clone().release() : nullptr, true);
                command->AddAction(std::move(change));
            }
        }
    }
    return command;
}

// Appends to the caller's command and leaves the objects as they are. Only the slides' own lists
// are walked, and an object is changed only if it uses the current style.
void kxAddBatchStyleActions(KXCommand& command, const std::vector<CKXSlide*>& slides, CKXBaseStyle* current,
                            CKXBaseStyle* wanted)
{
    for (CKXSlide* slide : slides) {
        for (CKXControl* object : slide->GetControls()) {
            // A composite's parts are styled by the composite's own rules, not by a batch.
            if (object->GetChildren() || !object->UsesBaseStyle(current, false))
                continue;
            auto change = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_BASE_STYLE, false);
            change->AddControlParam(object, false);
            change->AddBaseStyleParam(wanted);
            command.AddAction(std::move(change));
        }
    }
}
