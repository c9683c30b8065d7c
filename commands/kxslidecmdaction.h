// The undo record of a change to one slide as a whole. Parameter 0 is the slide (not owned);
// the values follow. Do swaps the slide's value with the parameters, so doing it again undoes.
#pragma once

#include "commands/kxcommand.h"

enum
{
    kxSLIDE_CMD_NAME = 3001,
    kxSLIDE_CMD_DESCRIPTION = 3002,
    kxSLIDE_CMD_GROUP_TITLE = 3003,
    kxSLIDE_CMD_BG_IMAGE = 3004,
    kxSLIDE_CMD_BG_RECT = 3005,
    kxSLIDE_CMD_ACTIVE_WINDOW = 3006,
    kxSLIDE_CMD_BG_COLOUR = 3007,
    kxSLIDE_CMD_DURATION = 3008,
    kxSLIDE_CMD_CONTROL_ORDER = 3009,
    kxSLIDE_CMD_CURSOR_PATH = 3010,
    kxSLIDE_CMD_CLOSED_CAPTION = 3011,
    kxSLIDE_CMD_EFFECT = 3012,
    kxSLIDE_CMD_EFFECT_DURATION = 3013,
    kxSLIDE_CMD_EFFECT_DIRECTION = 3014,
    kxSLIDE_CMD_AUTO_ACCTEXT = 3015,
    kxSLIDE_CMD_ACC_NAME = 3016,
    kxSLIDE_CMD_ACC_DESCRIPTION = 3017,
    kxSLIDE_CMD_TIMELINE_NOTICE = 3019,
    kxSLIDE_CMD_CLEAR_SELECTION = 3020,
    kxSLIDE_CMD_SELECT = 3021,
    // Old start, end and position, then the new ones.
    kxSLIDE_CMD_TIMELINE_RANGE = 3022,
};

class CKXSlideCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;

    bool Do() override;
    bool Undo() override { return Do(); }

private:
    bool Apply(CKXSlide& slide);
    void ClearSelection(CKXSlide& slide);
    void SwapTimelineRange(CKXSlide& slide);
};
