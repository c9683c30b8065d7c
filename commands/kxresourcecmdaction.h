// The undo records of a change to one project resource (parameter 0 the item) or one base
// style (parameter 0 the style), neither owned; the values follow. Do swaps the model's value
// with the parameters, so doing it again undoes. Each step also trades the item's or style's
// uuid with a uuid parameter: caches keyed by it (thumbnails, waveforms) see a new revision
// after every step and the old one again after undo.
#pragma once

#include "commands/kxcommand.h"

enum
{
    kxRESOURCE_CMD_NAME = 5001,
    // Left, top, right, bottom.
    kxRESOURCE_CMD_MARGIN = 5002,
    kxRESOURCE_CMD_GROUP = 5003,
    // 1 slide background, 30 object background, 0x1800 cursor; combinations allowed.
    kxRESOURCE_CMD_USAGE = 5004,
    kxRESOURCE_CMD_HOTSPOT_MODE = 5005,
    kxRESOURCE_CMD_HOTSPOT = 5006,
    // Logical media, uuid, then the object or cursor stop whose slide plays it.
    kxRESOURCE_CMD_LOGICAL_MEDIA = 5007,
};

enum
{
    kxBASESTYLE_CMD_FILL = 8001,
    kxBASESTYLE_CMD_LINE = 8002,
    kxBASESTYLE_CMD_TEXT = 8003,
    kxBASESTYLE_CMD_SHADOW = 8004,
    kxBASESTYLE_CMD_NAME = 8005,
};

class KXResourceCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;

    bool Do() override;
    bool Undo() override { return Do(); }

private:
    bool Apply(CKXResourceItemInfo& item);
    bool SwapLogicalMedia(CKXResourceItemInfo& item);
};

class KXBaseStyleCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;

    bool Do() override;
    bool Undo() override { return Do(); }
};
