/*
 * Exchanges one value of a resource item or base style with the command's parameters, and its uuid
 * along with it, so each further run reverses the one before. Both Do methods check parameter 0,
 * mark the target as changed, use up a pending applied flag and only then check the parameter
 * count and swap. Tags that could refuse the step are tested before the first value changes, so a
 * refusal leaves values and uuid alone, though the change marks remain.
 */
#include "commands/kxresourcecmdaction.h"

#include "commands/kxcmdswap.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstyle.h"
#include "model/tracks/kxcursorpath.h"

namespace {

// The number of values after the item or style each code takes; -1 any.
int ResourceValueCount(int code)
{
    // The counts include the uuid: a margin is four sides plus uuid, 5, and a hotspot is x, y and
    // uuid, 3. Logical media is media, uuid and owner, also 3.
    switch (code) {
    case kxRESOURCE_CMD_NAME:
    case kxRESOURCE_CMD_GROUP:
    case kxRESOURCE_CMD_USAGE:
    case kxRESOURCE_CMD_HOTSPOT_MODE:
    case kxBASESTYLE_CMD_FILL:
    case kxBASESTYLE_CMD_LINE:
    case kxBASESTYLE_CMD_TEXT:
    case kxBASESTYLE_CMD_SHADOW:
    case kxBASESTYLE_CMD_NAME:
        return 2;
    case kxRESOURCE_CMD_HOTSPOT:
    case kxRESOURCE_CMD_LOGICAL_MEDIA:
        return 3;
    case kxRESOURCE_CMD_MARGIN:
        return 5;
    default:
        return -1;
    }
}

// The exchange every change makes besides its own; refused unless the parameter is a uuid.
template <class Owner>
bool SwapUuid(KXCommandParam& param, Owner& owner)
{
    if (param.GetTag() != kxPARAM_UUID)
        return false;
    const boost::uuids::uuid old = owner.GetUuid();
    owner.SetUuid(param.GetUuid());
    param.SetUuid(old);
    return true;
}

template <class Owner>
void MarkChanged(Owner& owner)
{
    owner.SetModified(true);
    owner.SetNeedsBackup(true);
}

// The slide that plays a resource through an object or a cursor stop; null for anything else.
CKXSlide* OwnerSlide(const KXCommandParam& owner)
{
    // A nested object is traced to its top-level object, which is the one asked for the slide.
    if (CKXControl* control = owner.GetControl())
        return control->GetTopLevel()->GetSlide();
    if (CKXCursor* stop = owner.GetCursor())
        return stop->GetPath() ? stop->GetPath()->GetSlide() : nullptr;
    return nullptr;
}

} // namespace

// ---- KXResourceCmdAction

bool KXResourceCmdAction::Do()
{
    if (GetParamCount() == 0 || !GetParam(0)->GetResourceItem())
        return false;
    CKXResourceItemInfo& item = *GetParam(0)->GetResourceItem();
    const int code = GetCode();
    // Marked before the applied check, because a change already in the model needs the marks as
    // well.
    if (code >= 5000 && code <= 5008)
        MarkChanged(item);
    if (ConsumeApplied())
        return true;
    const int expected = ResourceValueCount(code);
    // Codes without a count have nothing to swap and succeed; this also keeps -1 out of the
    // unsigned comparison below.
    if (expected < 0)
        return true;
    if (GetParamCount() - 1 != size_t(expected))
        return false;
    return Apply(item);
}

bool KXResourceCmdAction::Apply(CKXResourceItemInfo& item)
{
    // Branches off first because the last parameter here is the owner, not the uuid that the swap
    // below expects at the end.
    if (GetCode() == kxRESOURCE_CMD_LOGICAL_MEDIA)
        return SwapLogicalMedia(item);
    // Comes before any value is written, so a parameter of the wrong kind refuses the step with
    // the item's value untouched.
    if (!SwapUuid(*GetParams().back(), item))
        return false;
    KXCommandParam& value = *GetParam(1);
    switch (GetCode()) {
    case kxRESOURCE_CMD_NAME: {
        const wxString next = value.GetString();
        value.SetString(item.MakeDefaultName());
        item.SetName(next);
        return true;
    }
    case kxRESOURCE_CMD_MARGIN: {
        // Parameters left, top, right, bottom; the item's order is top, left, right, bottom.
        int top = 0, left = 0, right = 0, bottom = 0;
        item.GetMargin(top, left, right, bottom);
        // Parameters 10, 20, 30, 40 mean left 10 and top 20, so the call passes 20, 10, 30, 40.
        // The old sides were read above and go back in parameter order.
        item.SetMargin(int(GetParam(2)->GetLong()), int(GetParam(1)->GetLong()),
                       int(GetParam(3)->GetLong()), int(GetParam(4)->GetLong()));
        GetParam(1)->SetLong(left);
        GetParam(2)->SetLong(top);
        GetParam(3)->SetLong(right);
        GetParam(4)->SetLong(bottom);
        return true;
    }
    case kxRESOURCE_CMD_GROUP:
        kxSwapLong(value, [&] { return item.GetGroupId(); }, [&](long v) { item.SetGroupId(int(v)); });
        return true;
    case kxRESOURCE_CMD_USAGE:
        kxSwapLong(value, [&] { return item.GetSubType(); }, [&](long v) { item.SetSubType(int(v)); });
        return true;
    case kxRESOURCE_CMD_HOTSPOT_MODE:
        kxSwapLong(value, [&] { return item.HasHotspot(); },
                   [&](long v) { item.SetHasHotspot(int(v)); });
        return true;
    default: { // kxRESOURCE_CMD_HOTSPOT
        int x = 0, y = 0;
        item.GetHotspot(x, y);
        item.SetHotspot(int(GetParam(1)->GetLong()), int(GetParam(2)->GetLong()));
        GetParam(1)->SetLong(x);
        GetParam(2)->SetLong(y);
        return true;
    }
    }
}

// Parameters: item, logical media, uuid, owner.
bool KXResourceCmdAction::SwapLogicalMedia(CKXResourceItemInfo& item)
{
    KXCommandParam& media = *GetParam(1);
    // The item takes over the media, so the parameter must own it unless it is null. The uuid swap
    // stands last in the chain: media that is refused leaves the uuid alone.
    if (media.GetTag() != kxPARAM_LOGICAL_MEDIA || (media.GetLogicalMedia() && !media.Owns()) ||
        !SwapUuid(*GetParam(2), item))
        return false;
    kxSwapOwned(media, kxPARAM_LOGICAL_MEDIA, &KXCommandParam::GetLogicalMedia,
                &KXCommandParam::SetLogicalMedia, [&](std::unique_ptr<CKXLogicalMediaData> next) {
                    // The item gives back its former media as a raw pointer; wrapping it at once
                    // lets the parameter own it until the next run.
                    return std::unique_ptr<CKXLogicalMediaData>(item.SetLogicalMediaData(next.release()));
                });
    const CKXLogicalMediaData* now = item.GetLogicalMediaData();
    // The duration follows the media now in place, and is -1 when the swap left none.
    item.SetDuration(now ? now->GetDuration() : -1);
    MarkSlideChanged(OwnerSlide(*GetParam(3)), true);
    // The caches are cleared by the item's id, which stays the same through the uuid swap. Without
    // a document, project or table the swap still counts as done.
    if (CKXProject* project = GetDocument() ? GetDocument()->GetProject() : nullptr)
        if (CKXResourcesTableMan* table = project->GetResourcesTable())
            table->RemoveFromCaches(item.GetId());
    return true;
}

// ---- KXBaseStyleCmdAction

bool KXBaseStyleCmdAction::Do()
{
    if (GetParamCount() == 0 || !GetParam(0)->GetBaseStyle())
        return false;
    CKXBaseStyle& style = *GetParam(0)->GetBaseStyle();
    const int code = GetCode();
    if (code >= 8000 && code <= 8006)
        MarkChanged(style);
    if (ConsumeApplied())
        return true;
    const int expected = ResourceValueCount(code);
    // Other codes end here as successes, before their count of -1 could be compared.
    if (code < kxBASESTYLE_CMD_FILL || code > kxBASESTYLE_CMD_NAME)
        return true;
    // The uuid tag is tested ahead of the value swap, so the SwapUuid at the end cannot refuse
    // once the style has changed.
    if (GetParamCount() - 1 != size_t(expected) || GetParam(2)->GetTag() != kxPARAM_UUID)
        return false;
    KXCommandParam& value = *GetParam(1);
    if (code == kxBASESTYLE_CMD_NAME) {
        kxSwapString(value, [&] { return style.GetName(); },
                     [&](const wxString& v) { style.SetName(v); });
    } else if (value.GetTag() != kxStylePartTag(code, kxBASESTYLE_CMD_FILL) ||
               !kxSwapStylePart(value, style.GetData())) {
        return false;
    }
    // The part goes through the data, not the style's own setters, which would give the
    // style a fresh uuid where undo must bring back the old one.
    return SwapUuid(*GetParam(2), style);
}
