#include "commands/kxtrackcmdaction.h"

#include "commands/kxcmdswap.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonvalue.h"

namespace {

// The number of values after the captions or area each code takes; -1 any.
int TrackValueCount(int code)
{
    switch (code) {
    case kxCAPTION_CMD_NODE_TEXT:
    case kxCAPTION_CMD_NODE_START:
    case kxCAPTION_CMD_NODE_DURATION:
    case kxZOOM_CMD_POSITION:
        return 2;
    case kxCAPTION_CMD_NODES:
    case kxCAPTION_CMD_VISIBLE:
    case kxCAPTION_CMD_LOCKED:
    case kxCAPTION_CMD_SELECT:
    case kxCAPTION_CMD_DESELECT:
    case kxZOOM_CMD_SCALE:
    case kxZOOM_CMD_START_TIME:
    case kxZOOM_CMD_DURATION:
    case kxZOOM_CMD_VISIBLE:
    case kxZOOM_CMD_LOCKED:
    case kxZOOM_CMD_SHOW_MODE:
    case kxZOOM_CMD_SELECT:
    case kxZOOM_CMD_DESELECT:
        return 1;
    default:
        return -1;
    }
}

// Whether the parameters fit the code: notifications and unknown codes carry anything.
bool CountFits(const KXCommandAction& action)
{
    const int expected = TrackValueCount(action.GetCode());
    return expected < 0 || action.GetParamCount() - 1 == size_t(expected);
}

// Notifications change nothing: they may carry the captions or area alone.
bool IsTrackNotice(int code)
{
    return TrackValueCount(code) < 0;
}

} // namespace

// ---- KXClosedCaptionCmdAction

bool KXClosedCaptionCmdAction::Do()
{
    if (GetParamCount() == 0 || !GetParam(0)->GetClosedCaption())
        return false;
    CKXClosedCaption& captions = *GetParam(0)->GetClosedCaption();
    const int code = GetCode();
    if (code >= 10001 && code <= 10008)
        MarkSlideChanged(captions.GetSlide(), code == kxCAPTION_CMD_NODES ||
                                                  code == kxCAPTION_CMD_NODE_START ||
                                                  code == kxCAPTION_CMD_NODE_DURATION);
    if (ConsumeApplied())
        return true;
    return CountFits(*this) && (IsTrackNotice(code) || Apply(captions));
}

bool KXClosedCaptionCmdAction::Apply(CKXClosedCaption& captions)
{
    KXCommandParam& value = *GetParam(1);
    const int node = int(value.GetLong());
    switch (GetCode()) {
    case kxCAPTION_CMD_NODES: {
        if (value.GetTag() != kxPARAM_JSON)
            return false;
        wxJSONValue old;
        captions.SaveNodes(old);
        captions.LoadNodes(value.GetJSON());
        value.SetJSON(old);
        return true;
    }
    case kxCAPTION_CMD_NODE_TEXT:
        kxSwapString(*GetParam(2), [&] { return captions.GetNodeText(node); },
                     [&](const wxString& v) { captions.SetNodeText(node, v); });
        return true;
    case kxCAPTION_CMD_NODE_START:
        kxSwapLong(*GetParam(2), [&] { return captions.GetNodeStartTime(node); },
                   [&](long v) { captions.SetNodeStartTime(node, int(v)); });
        return true;
    case kxCAPTION_CMD_NODE_DURATION:
        kxSwapLong(*GetParam(2), [&] { return captions.GetNodeDuration(node); },
                   [&](long v) { captions.SetNodeDuration(node, int(v)); });
        return true;
    case kxCAPTION_CMD_VISIBLE:
        kxSwapBool(value, [&] { return captions.IsVisible(); },
                   [&](bool v) { captions.SetVisible(v); });
        return true;
    case kxCAPTION_CMD_LOCKED:
        kxSwapBool(value, [&] { return captions.IsLocked(); },
                   [&](bool v) { captions.SetLocked(v); });
        return true;
    case kxCAPTION_CMD_SELECT:
    case kxCAPTION_CMD_DESELECT:
        kxSwapSelectionMark(captions, value, GetCode() == kxCAPTION_CMD_SELECT);
        return true;
    default:
        return true;
    }
}

// ---- KXZoomAreaCmdAction

bool KXZoomAreaCmdAction::Do()
{
    if (GetParamCount() == 0 || !GetParam(0)->GetPlainRecord())
        return false;
    CKXZoomArea& area = *GetParam(0)->GetPlainRecord();
    const int code = GetCode();
    if (code >= 11001 && code <= 11009)
        MarkSlideChanged(area.GetSlide(),
                         code == kxZOOM_CMD_START_TIME || code == kxZOOM_CMD_DURATION);
    if (ConsumeApplied())
        return true;
    return CountFits(*this) && (IsTrackNotice(code) || Apply(area));
}

bool KXZoomAreaCmdAction::Apply(CKXZoomArea& area)
{
    KXCommandParam& value = *GetParam(1);
    switch (GetCode()) {
    case kxZOOM_CMD_POSITION: {
        int x = 0, y = 0;
        area.GetPosition(&x, &y);
        area.SetPosition(int(value.GetLong()), int(GetParam(2)->GetLong()));
        value.SetLong(x);
        GetParam(2)->SetLong(y);
        return true;
    }
    case kxZOOM_CMD_SCALE:
        kxSwapLong(value, [&] { return area.GetScale(); }, [&](long v) { area.SetScale(int(v)); });
        return true;
    case kxZOOM_CMD_START_TIME:
        kxSwapLong(value, [&] { return area.GetStartTime(); },
                   [&](long v) { area.SetStartTime(int(v)); });
        return true;
    case kxZOOM_CMD_DURATION:
        kxSwapLong(value, [&] { return area.GetDuration(); },
                   [&](long v) { area.SetDuration(int(v)); });
        return true;
    case kxZOOM_CMD_VISIBLE:
        kxSwapBool(value, [&] { return area.IsVisible(); }, [&](bool v) { area.SetVisible(v); });
        return true;
    case kxZOOM_CMD_LOCKED:
        kxSwapBool(value, [&] { return area.IsLocked(); }, [&](bool v) { area.SetLocked(v); });
        return true;
    case kxZOOM_CMD_SHOW_MODE:
        kxSwapLong(value, [&] { return area.GetShowMode(); },
                   [&](long v) { area.SetShowMode(int(v)); });
        return true;
    case kxZOOM_CMD_SELECT:
    case kxZOOM_CMD_DESELECT:
        kxSwapSelectionMark(area, value, GetCode() == kxZOOM_CMD_SELECT);
        return true;
    default:
        return true;
    }
}
